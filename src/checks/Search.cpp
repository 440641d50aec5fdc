#include "checks/Search.h"

#include "checks/RunGuard.h"
#include "checks/SearchForms.h"
#include "editor/text/NotePadString.h"
#include "editor/text/StringBuffer.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/CaseMapping.h"
#include "platform/MessageBox.h"

#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// What a search looks in and for. The text between two positions is read
// where it lies; a key found whatever its case is compared unit by unit
// where the units that fold into one of its units stand, never in a
// case-changed copy of the text: a replace run reads the whole text once.
struct TSearched {
  const TStringBuffer &Text;
  const QString &Key;
  // Null when case matters.
  const CaseMapping::TFinder *Folded;
  QStringView Between(qsizetype from, qsizetype to) const {
    return Text.View(int32_t(from), int32_t(to - from));
  }
  qsizetype IndexIn(QStringView text, qsizetype from) const {
    return Folded ? Folded->IndexOf(text, from) : text.indexOf(Key, from);
  }
  // The last match in `text` that starts at or before `from`.
  qsizetype LastIndexIn(QStringView text, qsizetype from) const {
    return Folded ? Folded->LastIndexOf(text, from) : text.lastIndexOf(Key, from);
  }
};

// A search reads the text in windows that double as it goes on, so that a
// match near the caret costs a small window and a far one about twice its
// distance: a replace run reads the text about once, not once a match.
constexpr qsizetype FirstWindow = 256;

qsizetype FirstWindowFor(qsizetype keyLength) {
  return std::max(FirstWindow, 4 * keyLength);
}

// The first match of the folded key inside [from, to), or -1.
qsizetype FindDown(const TSearched &search, qsizetype from, qsizetype to) {
  const qsizetype keyLength = search.Key.size();
  for (qsizetype window = FirstWindowFor(keyLength); to - from >= keyLength; window *= 2) {
    const qsizetype end = std::min(to, from + window);
    const qsizetype found = search.IndexIn(search.Between(from, end), 0);
    if (found >= 0)
      return from + found;
    if (end == to)
      break;
    // A match that the window's end cuts starts in the next window.
    from = end - keyLength + 1;
  }
  return -1;
}

// The last match of the folded key inside [from, to), or -1.
qsizetype FindUp(const TSearched &search, qsizetype from, qsizetype to) {
  const qsizetype keyLength = search.Key.size();
  for (qsizetype window = FirstWindowFor(keyLength); to - from >= keyLength; window *= 2) {
    const qsizetype start = std::max(from, to - window);
    const QStringView text = search.Between(start, to);
    const qsizetype found = search.LastIndexIn(text, text.size());
    if (found >= 0)
      return start + found;
    if (start == from)
      break;
    to = start + keyLength - 1;
  }
  return -1;
}

// A replace-all run reads this many code units ahead at a time and makes
// the replacements in them together.
constexpr qsizetype StretchAhead = 1 << 18;

// The matches that replacing one after another would meet from `from` on
// (upward: from `to` back, the last first), none overlapping: those of the
// first stretch ahead that holds any.
std::vector<int32_t> MatchesAhead(const TSearched &search, qsizetype from, qsizetype to,
                                  bool upward) {
  std::vector<int32_t> starts;
  const qsizetype keyLength = search.Key.size();
  const qsizetype stretch = std::max(StretchAhead, 4 * keyLength);
  while (starts.empty() && to - from >= keyLength) {
    const qsizetype start = upward ? std::max(from, to - stretch) : from;
    const qsizetype end = upward ? to : std::min(to, from + stretch);
    const QStringView text = search.Between(start, end);
    if (upward) {
      // A negative start would count from the end: the scan stops first.
      for (qsizetype at = search.LastIndexIn(text, text.size()); at >= 0;
           at = at >= keyLength ? search.LastIndexIn(text, at - keyLength) : -1)
        starts.push_back(int32_t(start + at));
    } else {
      for (qsizetype at = search.IndexIn(text, 0); at >= 0;
           at = search.IndexIn(text, at + keyLength))
        starts.push_back(int32_t(start + at));
    }
    if (upward ? start == from : end == to)
      break;
    // A match that the stretch's edge cuts lies in the next stretch.
    if (upward)
      to = start + keyLength - 1;
    else
      from = end - keyLength + 1;
  }
  return starts;
}
}  // namespace

TSearch::TSearch(QWidget *mainForm, TNotePad *editor)
    : FEditor(editor), FMainForm(mainForm), FOptions(std::make_unique<TSearchOptions>()) {}

TSearch::~TSearch() = default;

QString TSearch::EncodeSearchEscapes(const QString &text) {
  QString result = text;
  result.replace(u'\n', u"\\n"_s);
  result.replace(u'\t', u"\\t"_s);
  return result;
}

QString TSearch::DecodeSearchEscapes(const QString &text) {
  QString result = text;
  result.replace(u"\\n"_s, u"\n"_s);
  result.replace(u"\\t"_s, u"\t"_s);
  return result;
}

TSearch::TRegion TSearch::GetSearchRegion() {
  TRegion region;
  const int length = FEditor->TextLength();
  TNotePadMarkupEditor markupEditor(*FEditor);
  THtmlMethod::NormalizeSelection(markupEditor);
  int caret = FEditor->SelectionStart();
  if (FOptions->Direction == 0)
    caret += FEditor->SelectionLength();
  FEditor->Select(caret, 0);
  region.Caret = caret;
  if (FOptions->StartPos != 0) {
    region.Start = 1;
    region.Length = length;
  } else if (FOptions->Direction == 0) {
    region.Start = std::clamp(caret, 0, length) + 1;
    region.Length = length - (region.Start - 1);
  } else {
    region.Start = 1;
    region.Length = std::clamp(caret, 0, length);
  }
  return region;
}

bool TSearch::MatchAndSelect(const TRegion &region) {
  const QString &key = FOptions->SearchText;
  qsizetype found = -1;
  // An empty text would match everywhere; it finds nothing.
  if (!key.isEmpty()) {
    const std::optional<CaseMapping::TFinder> folded = Folded();
    const TSearched search{FEditor->NotePadString()->InternalSB(), key,
                           folded ? &*folded : nullptr};
    const qsizetype from = region.Start - 1;
    const qsizetype to = from + region.Length;
    found = FOptions->Direction == 0 ? FindDown(search, from, to) : FindUp(search, from, to);
  }
  if (found >= 0) {
    FEditor->Select(int(found), int(key.size()));
  }
  FEditor->ScrollToCaret();
  return found >= 0;
}

QString TSearch::FoldedKey() const {
  const QString &key = FOptions->SearchText;
  return FOptions->MatchCase ? key : CaseMapping::UpperCase(key);
}

std::optional<CaseMapping::TFinder> TSearch::Folded() const {
  if (FOptions->MatchCase)
    return std::nullopt;
  return CaseMapping::TFinder(FoldedKey(), CaseMapping::TCase::Upper);
}

void TSearch::ReplaceSelection() {
  FEditor->SetSelectedText(FOptions->ReplaceText);
  ++FOptions->Count;
}

int TSearch::AskConfirm() {
  // The question waits for the user while the window's events run.
  const uint64_t textBefore = FEditor->EditCount();
  const int answer = ConfirmWithMatchInView();
  return StopIfTextChangedElsewhere(textBefore) ? int(caEnd) : answer;
}

// The user answers for the match on screen: a run's hold on the view is let
// go before the question, so that the view scrolls to the selected match and
// follows the editor while the question waits, and taken again for the rest
// of the run. The whole match is brought into view, not only the caret at
// its end: on a long line the caret's margin alone can leave the match's
// first letters behind the left edge.
int TSearch::ConfirmWithMatchInView() {
  const bool held = FViewHeld;
  if (held)
    ReleaseRunView();
  FEditor->ScrollSelectionIntoView();
  const int answer = ConfirmAnswer();
  if (held)
    HoldRunView();
  return answer;
}

void TSearch::HoldRunView() {
  FEditor->HoldView();
  FViewHeld = true;
  FShowNextStretch = true;
}

void TSearch::ReleaseRunView() {
  FViewHeld = false;
  FEditor->ReleaseView();
}

int TSearch::ConfirmAnswer() {
  const bool replaceAllEnabled = !FOptions->ReplaceAll;
  if (ConfirmReplace)
    return ConfirmReplace(replaceAllEnabled);
  TConfirmReplaceForm form(FMainForm);
  form.AllReplaceButton->setEnabled(replaceAllEnabled);
  form.exec();
  return form.Answer;
}

bool TSearch::FindAndReplaceOnce() {
  if (!MatchAndSelect(GetSearchRegion()))
    return false;
  TSearchOptions &options = *FOptions;
  options.StartPos = 0;
  if (!options.ReplaceMode)
    return true;
  bool replaced = true;
  if (options.Confirm) {
    options.Skip = false;
    switch (AskConfirm()) {
      case caEnd:
        options.Cancel = true;
        replaced = false;
        break;
      case caReplaceAndNext:
        ReplaceSelection();
        options.Skip = true;
        break;
      case caReplaceAll:
        ReplaceSelection();
        options.ReplaceAll = true;
        options.Confirm = false;
        break;
      case caHighSpeedReplaceAll:
        ReplaceSelection();
        options.ReplaceAll = true;
        options.HighSpeed = true;
        options.Confirm = false;
        break;
      default:
        options.Skip = true;
        replaced = false;
        break;
    }
  } else {
    ReplaceSelection();
  }
  // Upward, the caret goes back before the inserted text so that the next
  // upward search does not see it.
  if (replaced && options.Direction == 1)
    FEditor->Select(FEditor->SelectionStart() - int(options.ReplaceText.size()), 0);
  return true;
}

bool TSearch::ReplaceMatchesAhead() {
  const TRegion region = GetSearchRegion();
  TSearchOptions &options = *FOptions;
  const QString &key = options.SearchText;
  std::vector<int32_t> starts;
  if (!key.isEmpty()) {
    const std::optional<CaseMapping::TFinder> folded = Folded();
    const TSearched search{FEditor->NotePadString()->InternalSB(), key,
                           folded ? &*folded : nullptr};
    const qsizetype from = region.Start - 1;
    const qsizetype to = from + region.Length;
    starts = MatchesAhead(search, from, to, options.Direction == 1);
  }
  if (starts.empty()) {
    FEditor->ScrollToCaret();
    return false;
  }
  options.StartPos = 0;
  const int replaced = FEditor->ReplaceEach(starts, int(key.size()), options.ReplaceText);
  if (std::exchange(FShowNextStretch, false))
    FMessagesClock.invalidate();
  if (replaced > 0) {
    options.Count += replaced;
  } else {
    // A match that a row's wrap cuts is replaced as a step of its own.
    FEditor->Select(starts.front(), int(key.size()));
    ReplaceSelection();
  }
  if (options.Direction == 1)
    FEditor->Select(FEditor->SelectionStart() - int(options.ReplaceText.size()), 0);
  FEditor->ScrollToCaret();
  return true;
}

// The steps after replace-all was answered need no answer: they are made
// together, unless a line break in either text changes the rows they span.
// A carriage return counts: a single edit turns it into a line feed.
bool TSearch::ReplacesAhead() const {
  const TSearchOptions &options = *FOptions;
  const auto breaksLines = [](const QString &text) {
    return text.contains(u'\n') || text.contains(u'\r');
  };
  return options.ReplaceMode && options.ReplaceAll && !options.Confirm &&
         !breaksLines(options.SearchText) && !breaksLines(options.ReplaceText);
}

bool TSearch::RunStep() {
  return ReplacesAhead() ? ReplaceMatchesAhead() : FindAndReplaceOnce();
}

void TSearch::ReplaceAllFast() {
  const TRegion region = GetSearchRegion();
  const TSearchOptions &options = *FOptions;
  const QString &key = options.SearchText;
  if (key.isEmpty() || options.Cancel)
    return;
  const QString regionText =
      TNotePadMarkupEditor(*FEditor).TextRange(region.Start - 1, region.Length);
  const QString foldedKey = FoldedKey();
  const QString foldedRegion = options.MatchCase ? regionText : CaseMapping::UpperCase(regionText);
  // Text that a replacement produces is never searched again, so one pass
  // over the region builds the result.
  QString result;
  result.reserve(regionText.size());
  qsizetype from = 0;
  int count = 0;
  for (qsizetype at = foldedRegion.indexOf(foldedKey); at >= 0;
       at = foldedRegion.indexOf(foldedKey, from)) {
    result.append(QStringView(regionText).mid(from, at - from));
    result.append(options.ReplaceText);
    from = at + key.size();
    ++count;
  }
  if (count == 0)
    return;
  result.append(QStringView(regionText).mid(from));
  FOptions->Count += count;
  QString text = FEditor->Text();
  text.replace(region.Start - 1, region.Length, result);
  FEditor->SetText(text);
  FEditor->Select(region.Start - 1 + int(result.size()), 0);
  FEditor->ScrollToCaret();
}

void TSearch::ReportReplaceCount() {
  // A run stopped by a change the user did not make in it leaves the text
  // partly replaced: that is told whatever the result setting.
  if (std::exchange(FStoppedByOtherChange, false)) {
    // A save asked for during the run was meant for the text the run was
    // working on: the editor may now hold another tab's, or a reloaded one.
    const bool commandsDropped = !std::exchange(FCommandsAfterRun, {}).empty();
    MessageBox(FMainForm,
               u"置換の途中で編集中のテキストがほかの操作で変わったため、置換を中断しました。\r\n"_s
               u"中断までに "_s +
                   QString::number(FOptions->Count) + u" 個の置換を行いました。"_s +
                   (commandsDropped ? u"\r\n置換中に押された保存は行っていません。"_s : QString()),
               u"KEST LINE"_s, MB_OK | MB_ICONWARNING);
    return;
  }
  if (FOptions->ShowResult && FOptions->ReplaceAll)
    MessageBox(FMainForm, QString::number(FOptions->Count) + u" 個の置換を行いました。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
}

void TSearch::ResetOptions() {
  TSearchOptions &options = *FOptions;
  options.StartPos = 0;
  options.Direction = 0;
  options.SearchText.clear();
  options.ReplaceText.clear();
  options.MatchCase = false;
  options.ReplaceMode = false;
  options.ReplaceAll = false;
  options.Confirm = true;
  options.Count = 0;
  options.ShowResult = false;
  options.Replacing = false;
  options.Busy = false;
  options.Cancel = false;
  options.Skip = false;
}

QString TSearch::OfferedText() const {
  const QString selected = FEditor->SelectedText();
  if (!selected.isEmpty())
    return selected;
  return WordAtCaret ? WordAtCaret() : FEditor->GetWordFromCaret();
}

// The selection collapses to its start, so that a selected occurrence is
// found again by the run the dialog starts.
void TSearch::CollapseSelectionForRun() {
  TNotePadMarkupEditor markupEditor(*FEditor);
  THtmlMethod::NormalizeSelection(markupEditor);
  FEditor->Select(FOptions->StartPos == 1 ? 0 : FEditor->SelectionStart(), 0);
}

void TSearch::FinishRun() {
  FOptions->Busy = false;
}

void TSearch::LetMessagesRun() {
  // Each turn of the window's events repaints the editor and may run a slice
  // of its background work: milliseconds, far more than a replacement takes.
  // A few turns a second keep the window alive and Escape heard.
  constexpr qint64 TurnIntervalMs = 50;
  if (FMessagesClock.isValid() && !FMessagesClock.hasExpired(TurnIntervalMs))
    return;
  FMessagesClock.start();
  // The window shows how far the run got.
  FEditor->FlushHeldView();
  const uint64_t textBefore = FEditor->EditCount();
  if (ProcessMessages) {
    ProcessMessages();
  } else {
    TRunGuard guard;
    guard.OnEscape = [this] { FOptions->Cancel = true; };
    guard.OnCommand = [this](QObject *command) { KeepCommandForAfterRun(command); };
    guard.ProcessMessages();
  }
  StopIfTextChangedElsewhere(textBefore);
}

void TSearch::KeepCommandForAfterRun(QObject *command) {
  auto *action = qobject_cast<QAction *>(command);
  if (!action || !CommandAfterRun || !CommandAfterRun(action))
    return;
  // Pressed twice, a save is still done once.
  if (std::find(FCommandsAfterRun.begin(), FCommandsAfterRun.end(), action) ==
      FCommandsAfterRun.end())
    FCommandsAfterRun.emplace_back(action);
}

void TSearch::RunCommandsAfterRun() {
  for (const QPointer<QAction> &action : std::exchange(FCommandsAfterRun, {}))
    if (action)
      action->trigger();
}

// Events run inside a run may hand the editor another document (a file
// handed over or dropped, a tab switch or close) or change its text (a
// reload): the run stops as Escape stops it, never going on in a text it did
// not start in.
bool TSearch::StopIfTextChangedElsewhere(uint64_t textBefore) {
  if (FEditor->EditCount() == textBefore)
    return false;
  FOptions->Cancel = true;
  FStoppedByOtherChange = true;
  return true;
}

void TSearch::ShowSearchDialog(const std::optional<QString> &text) {
  if (FOptions->Busy)
    return;
  TSearchForm form(FMainForm, FOptions.get());
  form.Mode = 0;
  form.FromText = text ? *text : OfferedText();
  form.SearchHighlight = [this](const QString &value) { FEditor->SetSearchText(value); };
  form.exec();
  if (!form.Run)
    return;
  CollapseSelectionForRun();
  FOptions->Busy = true;
  FindAndReplaceOnce();
  FinishRun();
}

void TSearch::ShowReplaceDialog(const std::optional<QString> &searchText,
                                const std::optional<QString> &replacement) {
  if (FOptions->Busy)
    return;
  ResetOptions();
  TSearchForm form(FMainForm, FOptions.get());
  form.Mode = 1;
  form.FromText = searchText ? *searchText : OfferedText();
  if (replacement)
    form.ToText = *replacement;
  form.SearchHighlight = [this](const QString &value) { FEditor->SetSearchText(value); };
  form.exec();
  if (!form.Run)
    return;
  CollapseSelectionForRun();
  TSearchOptions &options = *FOptions;
  options.Busy = true;
  options.Replacing = true;
  FStoppedByOtherChange = false;
  HoldRunView();
  bool found = false;
  do {
    LetMessagesRun();
    if (options.Cancel) {
      found = false;
    } else if (options.HighSpeed) {
      ReplaceAllFast();
      found = false;
    } else {
      found = RunStep();
    }
  } while (found && (options.ReplaceAll || options.Skip));
  options.Replacing = false;
  FinishRun();
  // With the run over, the view and the panels follow its last state.
  ReleaseRunView();
  ReportReplaceCount();
  RunCommandsAfterRun();
}

void TSearch::FindNext() {
  TSearchOptions &options = *FOptions;
  if (options.SearchText.isEmpty() || options.Busy)
    return;
  options.Busy = true;
  options.StartPos = 0;
  if (options.ReplaceMode) {
    // "Replace all" answered one run; a repeat is a new run, pressed maybe
    // far from the editor, and asks again before its first replacement.
    options.Confirm = true;
    options.ReplaceAll = false;
    options.HighSpeed = false;
    options.Skip = false;
    options.Cancel = false;
    options.Replacing = true;
    FStoppedByOtherChange = false;
    HoldRunView();
    bool found = false;
    do {
      LetMessagesRun();
      found = !options.Cancel && RunStep();
    } while (found && options.ReplaceAll);
    options.Replacing = false;
    ReleaseRunView();
    ReportReplaceCount();
  } else {
    FindAndReplaceOnce();
  }
  FinishRun();
  RunCommandsAfterRun();
}

void TSearch::FindToTop() {
  if (FOptions->SearchText.isEmpty())
    return;
  FOptions->Direction = 1;
  FindNext();
}

void TSearch::FindToBottom() {
  if (FOptions->SearchText.isEmpty())
    return;
  FOptions->Direction = 0;
  FindNext();
}

void TSearch::QuickSearch(const QString &text) {
  if (FOptions->Busy)
    return;
  ResetOptions();
  FOptions->SearchText = text;
  FEditor->SetSearchText(text);
  FOptions->Busy = true;
  FindAndReplaceOnce();
  FinishRun();
}
