// The strip side of the histories: which history the header control shows,
// its sections, their hint, and re-insertion of a clicked entry.
#include "checks/HeaderControl.h"
#include "checks/MultiHistory.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"

#include <QWidget>

// The hooks capture this object, so it must exist for as long as the header can raise events.
// FMode starts as ClipMode, which is why the last call passes the check in Refresh.
TMultiHistory::TMultiHistory(QWidget *owner, THeaderControl *header, TNotePad *editor,
                             THtmlMethod *htmlMethod)
    : FOwner(owner), FHeader(header), FEditor(editor), FHtmlMethod(htmlMethod) {
  if (FHeader) {
    FHeader->OnResize = [this] { FitSections(); };
    FHeader->OnSectionClick = [this](int index) { SectionClick(index); };
    FHeader->OnMouseLeave = [this] { HeaderMouseLeave(); };
    FHeader->OnMouseMove = [this](int x) { HeaderMouseMove(x); };
  }
  Refresh(ClipMode);
}

// FMode has to change first: Refresh returns at once for a mode that is not the one shown.
void TMultiHistory::SetMode(int mode) {
  FMode = mode;
  Refresh(mode);
}

void TMultiHistory::SwitchHistory(bool other) {
  // The modes are 0 and 1, so 1 minus the default is the other one: with ClipMode (1) as default
  // it gives InsertMode (0).
  const int wanted = other ? 1 - FDefaultMode : FDefaultMode;
  if (wanted != FMode)
    SetMode(wanted);
}

// Kind 1 with `href=` and `a.html` gives `href="a.html"`; kind 2 with `color` and `red` gives
// `color:red`; a tag pair is simply joined.
QString TMultiHistory::InsertLogCaption(const TInsertLog &entry) {
  switch (entry.Kind) {
    case 1: return entry.Start + QLatin1Char('"') + entry.End + QLatin1Char('"');
    case 2: return entry.Start + QLatin1Char(':') + entry.End;
    default: return entry.Start + entry.End;
  }
}

void TMultiHistory::Refresh(int mode) {
  if (mode != FMode || !FHeader)
    return;
  // Painting is held back until the new sections are in, so the emptied strip does not flicker.
  FHeader->setUpdatesEnabled(false);
  FHeader->ClearSections();
  const auto icon = [this](int index) { return MiniIcon ? MiniIcon(index) : QIcon(); };
  if (FMode == ClipMode) {
    // Section numbers equal entry indices, which SectionClick relies on. Ten sections take the
    // icons 48 to 57, just below TagIcon.
    for (int i = 0; i < int(ClipLogs.size()) && i < MaxSections; ++i)
      FHeader->AddSection(ClipLogs[size_t(i)].Text, icon(FirstClipIcon + i));
  } else {
    for (int i = 0; i < int(InsertLogs.size()) && i < MaxSections; ++i) {
      const TInsertLog &entry = InsertLogs[size_t(i)];
      FHeader->AddSection(InsertLogCaption(entry), icon(entry.Kind == 2 ? CssIcon : TagIcon));
    }
  }
  FHeader->setUpdatesEnabled(true);
  FitSections();
}

void TMultiHistory::FitSections() {
  if (!FHeader || FHeader->SectionCount() == 0)
    return;
  // The check above keeps this from dividing by zero. The division drops the remainder: 205 pixels
  // over 10 sections gives 20 each and leaves 5 unused.
  const int width = FHeader->width() / FHeader->SectionCount();
  for (int i = 0; i < FHeader->SectionCount(); ++i)
    FHeader->SetSectionWidth(i, width);
}

void TMultiHistory::SectionClick(int index) {
  if (!FEditor)
    return;
  if (FMode == ClipMode) {
    if (index >= 0 && index < int(ClipLogs.size()))
      FEditor->SetSelectedText(ClipLogs[size_t(index)].Text);
    return;
  }
  LogMenuClick(index);
}

void TMultiHistory::LogMenuClick(int index) {
  // The index comes from a menu built earlier; the history may have changed since.
  if (index < 0 || index >= int(InsertLogs.size()))
    return;
  ReinsertEntry(InsertLogs[size_t(index)]);
}

void TMultiHistory::ReinsertEntry(const TInsertLog &chosen) {
  if (!FEditor || !FHtmlMethod)
    return;
  // The setters below record the entry again, which may move it in the list.
  const TInsertLog entry = chosen;
  TNotePadMarkupEditor editor(*FEditor);
  int start = 0;
  int length = 0;
  switch (entry.Kind) {
    case 0:
      if (!entry.End.isEmpty())
        FHtmlMethod->InsertTagPair(editor, entry.Start, entry.End, FEditor->SelectedText(), true,
                                   true);
      else
        FHtmlMethod->InsertSingleTag(editor, entry.Start, true, true);
      break;
    case 1:
      // FindEnclosingPair fills `start` and `length` for the setter; when it finds no pair, the
      // click changes nothing.
      if (THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("<"),
                                         QStringLiteral(">")))
        FHtmlMethod->SetTagAttribute(editor, entry.Start, entry.End, start, length);
      break;
    case 2:
      if (THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("{"),
                                         QStringLiteral("}")))
        FHtmlMethod->SetRuleProperty(editor, entry.Start, entry.End, start, length);
      break;
    default: break;
  }
}

void TMultiHistory::HeaderMouseMove(int x) {
  if (!FHeader)
    return;
  const int index = FHeader->SectionAtX(x);
  if (index < 0)
    return;
  const int left = FHeader->sectionViewportPosition(index);
  const QPoint centre(left + FHeader->sectionSize(index) / 2, 0);
  const QPoint at = FHeader->mapToGlobal(centre);
  // The point depends on the section, not on `x`, so moves within one section end here and the
  // hint is not shown again for each of them.
  if (at == FLastHintPoint)
    return;
  FLastHintPoint = at;
  if (ShowHint)
    ShowHint(FHeader->SectionText(index), at);
}

void TMultiHistory::HeaderMouseLeave() {
  // Forgetting the point lets the hint appear again when the mouse comes back to the same section.
  FLastHintPoint = QPoint();
  if (ShowHint)
    ShowHint(QString(), QPoint());
}
