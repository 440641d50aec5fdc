// The smart edit object: its popup, settings, data files and row lists.
#include "assist/SmartEdit.h"

#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "platform/DataLines.h"
#include "platform/IniSettings.h"

#include <QFrame>
#include <QListWidget>
#include <QPalette>

using namespace Qt::StringLiterals;

const QString VendorPrefixes = u"-moz- -webkit- -o- -ms-"_s;

namespace {

int ReadSetting(const char *section, const char *key, int defaultValue) {
  return Settings().ReadIniInteger(u"Kestline.ini"_s, QString::fromLatin1(section),
                                   QString::fromLatin1(key), defaultValue);
}

}  // namespace

// The HTML helper and the host are kept by reference and must outlive this object; hooks set on
// the host later are still seen. The editor must not be null, as its text is reached below, while
// a null owner is allowed and only fixes the scale at 1.
TSmartEdit::TSmartEdit(QWidget *owner, TNotePad *editor, THtmlMethod &html, TAssistHost &host,
                       QString smartEditFolder)
    : Editor(editor),
      FOwner(owner),
      FHtml(html),
      FHost(host),
      FFolder(std::move(smartEditFolder)),
      FMarkup(*editor),
      FEditorAlive(editor) {
  PopupPanel = new QFrame(owner);
  PopupPanel->setObjectName(u"SmartEditPopupPanel"_s);
  PopupPanel->setFrameShape(QFrame::NoFrame);
  PopupPanel->setAutoFillBackground(true);
  QPalette palette = PopupPanel->palette();
  palette.setColor(QPalette::Window, QColor(217, 217, 217));
  PopupPanel->setPalette(palette);
  // Neither the panel nor its list takes keyboard focus, so typing goes on in the editor while the
  // popup is open.
  PopupPanel->setFocusPolicy(Qt::NoFocus);
  // Only the width follows the screen: 350 pixels at 96 dpi become 525 at 144 dpi, while the
  // height stays 130.
  const double scale = owner ? owner->logicalDpiX() / 96.0 : 1.0;
  PopupPanel->resize(static_cast<int>(350 * scale), 130);
  PopupPanel->hide();
  PopupList = new QListWidget(PopupPanel);
  PopupList->setObjectName(u"SmartEditPopupList"_s);
  PopupList->setFrameShape(QFrame::NoFrame);
  PopupList->setFocusPolicy(Qt::NoFocus);
  // The inset of one pixel on each side leaves the panel's grey visible as a border; at 96 dpi the
  // list is 348 by 128.
  PopupList->setGeometry(1, 1, PopupPanel->width() - 2, PopupPanel->height() - 2);
  PopupList->setToolTip(u"次項目選択：↓\n上項目選択：次項目選択後に↑\n決定：Enter"_s);
  PlacePopup(nullptr, false);  // installs the row drawing
  // The written closers keep their places through every edit of the text
  // shown, which is the active document's.
  editor->NotePadString()->OnSpanChanged = [this](int32_t position, int32_t removed,
                                                  int32_t inserted) {
    WrittenClosers.SpanChanged(DocumentId(), position, removed, inserted);
  };
  LoadSettings();
  BuildCssUnits();
}

TSmartEdit::~TSmartEdit() {
  // The callback captures this object, so it must be taken off a living editor. If the editor went
  // first, the QPointer is null and there is nothing to undo.
  if (FEditorAlive)
    FEditorAlive->NotePadString()->OnSpanChanged = nullptr;
  FreeCssUnits();
  // The list is a child of the panel and is deleted with it.
  delete PopupPanel;
}

// Reads the switches first and the data files after them. Every switch here is on when its entry
// is missing, except UseColorName.
void TSmartEdit::LoadSettings() {
  UseSmartEdit = ReadSetting("SMARTEDIT", "UseSmartEdit", 1) != 0;
  UseSmartEditOnlyHtmlFiles = ReadSetting("SMARTEDIT", "UseSmartEditOnlyHtmlFiles", 1) != 0;
  CloseTag = ReadSetting("SMARTEDIT", "CloseTag", 1) != 0;
  UseColorName = ReadSetting("HTML", "UseColorName", 0) != 0;
  UseSmartIndent = ReadSetting("SMARTEDIT", "UseSmartIndent", 1) != 0;
  UseTab = ReadSetting("SMARTEDIT", "UseTab", 1) != 0;
  UseIndent = ReadSetting("SMARTEDIT", "UseIndent", 1) != 0;
  UseWheelInput = ReadSetting("SMARTEDIT", "UseWheelInput", 1) != 0;
  seCloseCssKakko = ReadSetting("SMARTEDIT", "seCloseCssKakko", 1) != 0;
  seCloseCssComment = ReadSetting("SMARTEDIT", "seCloseCssComment", 1) != 0;
  seMultilineCssComment = ReadSetting("SMARTEDIT", "seMultilineCssComment", 1) != 0;
  seCssAttrValueReturn = ReadSetting("SMARTEDIT", "seCssAttrValueReturn", 1) != 0;
  seCloseCssSemiColon = ReadSetting("SMARTEDIT", "seCloseCssSemiColon", 1) != 0;
  // A width of 0 or less would divide by zero or repeat blanks a negative
  // number of times.
  TabSpaceCount = std::max(1, ReadSetting("CARET", "TabSpaceCount", 4));
  InsertQuoteInUrlFunc = ReadSetting("STYLESHEET", "InsertQuoteInUrlFunc", 1) != 0;

  QStringList lines;
  // A failed read keeps the lines of an earlier load but lowers the flag, and CollectCandidates
  // goes by the flag.
  HtmlDataLoaded = DataLines::Read(FFolder + u"/sedit_html.dat"_s, lines);
  if (HtmlDataLoaded)
    HtmlData = lines;
  CssDataLoaded = LoadCssData();
  if (DataLines::Read(FFolder + u"/zen_html.dat"_s, lines))
    ZenHtmlData = lines;
  if (DataLines::Read(FFolder + u"/zen_css.dat"_s, lines))
    ZenCssData = lines;
}

// Starts from an empty table so that loading again doesn't double the rows. True means at least
// one usable property was read; on false CollectCandidates offers no CSS rows.
bool TSmartEdit::LoadCssData() {
  CssData.clear();
  QStringList lines;
  if (!DataLines::Read(FFolder + u"/sedit_css.dat"_s, lines))
    return false;
  // The first line is the header, whatever its shape: dropping it before the
  // field count keeps a short header from costing the first property.
  for (int i = 1; i < lines.size(); ++i) {
    // An empty line counts as no fields, so it is logged and skipped like a line that is too
    // short.
    const QStringList fields = lines[i].isEmpty() ? QStringList() : lines[i].split(u'\t');
    if (fields.size() < 10) {
      if (FHost.Log)
        FHost.Log(4, u"スマートエディット"_s, u"sedit_css.dat"_s, u"データエラー"_s,
                  u"CSS補完機能は動作しません"_s);
      // One bad line costs only its own property; the lines after it are still read.
      continue;
    }
    TCssData row;
    row.Name = fields[0];
    row.Level = fields[1];
    // Splitting an empty field would yield one empty value and later a blank row, so the list
    // stays empty instead. A field "left|right" gives two values.
    if (!fields[2].isEmpty())
      row.Values = fields[2].split(u'|');
    row.Text4 = fields[3];
    row.Text5 = fields[4];
    row.Text6 = fields[5];
    // Text that isn't a number converts to 0 and so reads as false.
    row.Flag7 = fields[6].trimmed().toInt() != 0;
    row.Text8 = fields[7];
    row.Text9 = fields[8];
    row.Text10 = fields[9];
    CssData.push_back(std::move(row));
  }
  return !CssData.empty();
}

// Ignores case and takes the first match when a name occurs twice. On false the caller's row is
// left untouched.
bool TSmartEdit::FindCssData(const QString &name, TCssData &row) const {
  const QString wanted = name.toLower();
  for (const TCssData &data : CssData)
    if (data.Name.toLower() == wanted) {
      row = data;
      return true;
    }
  return false;
}

TCssAttributeData TSmartEdit::GetCssAttributeData(const QString &name) const {
  TCssData row;
  if (!FindCssData(name, row))
    return {};
  return {row.Name, row.Values};
}

void TSmartEdit::ClearCandidates() {
  PopupList->clear();
  ShownCandidates.clear();
  ExtraCandidates.clear();
  Candidates.clear();
}

// An index out of range is ignored. The rows on show are a separate copy, so the change appears
// there only after RefillShownCandidates.
void TSmartEdit::EraseCandidate(int index) {
  if (index >= 0 && index < static_cast<int>(Candidates.size()))
    Candidates.erase(Candidates.begin() + index);
}

void TSmartEdit::EraseExtraCandidate(int index) {
  if (index >= 0 && index < static_cast<int>(ExtraCandidates.size()))
    ExtraCandidates.erase(ExtraCandidates.begin() + index);
}

void TSmartEdit::ClearExtraCandidates() {
  ExtraCandidates.clear();
}

void TSmartEdit::ClearShownCandidates() {
  ShownCandidates.clear();
}

// Puts the extra rows first and can leave out file and picture list rows, though only those from
// Candidates. The result counts Candidates, not the rows shown: with 2 extra rows and 5
// candidates, one of them a picture list, skipping shows 6 rows and returns 5. The list widget is
// left empty.
int TSmartEdit::RefillShownCandidates(bool skipPathRows) {
  ShownCandidates.clear();
  PopupList->clear();
  ShownCandidates = ExtraCandidates;
  for (const TInputCandidate &row : Candidates)
    if (!skipPathRows || row.PathKind == 0)
      ShownCandidates.push_back(row);
  return static_cast<int>(Candidates.size());
}

QString TSmartEdit::RemoveParentheses(QString text) {
  text.remove(u'(');
  text.remove(u')');
  return text;
}

// Asks for the panel's own hidden flag, so an open popup still counts as visible while its window
// isn't on screen.
bool TSmartEdit::PopupVisible() const {
  return PopupPanel && !PopupPanel->isHidden();
}

void TSmartEdit::SetPopupVisible(bool show) {
  if (show) {
    // The colour is read at each opening, so changed editor options take effect the next time the
    // list is shown.
    const TNotePadOptions options = Editor->Options();
    const TColor color =
        options.BkColorLeftBar == clNone ? options.ColorBack : options.BkColorLeftBar;
    QPalette palette = PopupList->palette();
    palette.setColor(QPalette::Base, ColorToQColor(color));
    PopupList->setPalette(palette);
  } else {
    // Hiding drops only the rows on show; Candidates and ExtraCandidates keep theirs.
    ShownCandidates.clear();
  }
  PopupPanel->setVisible(show);
  if (show) {
    PopupPanel->raise();
    // The other helper panels give way to the list. Each hook is tested first because calling an
    // unset std::function throws.
    if (FHost.HideKeyAssist)
      FHost.HideKeyAssist();
    if (FHost.HideQuickInfo)
      FHost.HideQuickInfo();
  }
}

// Clips the asked range to the text, so callers may reach past either end. In a text of 10
// characters, start 8 with length 5 gives the last 2, and start -1 with length 1 gives nothing.
// Using the clipped start as the lower bound turns a negative length into an empty range.
QString TSmartEdit::Window(int start, int length) const {
  const int total = FMarkup.TextLength();
  const int from = std::clamp(start, 0, total);
  const int to = std::clamp(start + length, from, total);
  return FMarkup.TextRange(from, to - from);
}

QString TSmartEdit::DocumentId() const {
  return FHost.ActiveDocumentId ? FHost.ActiveDocumentId() : QString();
}

int TSmartEdit::Caret() const {
  return FMarkup.SelectionStart();
}

void TSmartEdit::Write(const QString &text) {
  FMarkup.SetSelectedText(text);
}

bool TSmartEdit::CaretBetween(const QString &open, const QString &close) const {
  // The cast is needed because the helper takes the editor by non-const reference.
  return THtmlMethod::IsCaretBetween(const_cast<TNotePadMarkupEditor &>(FMarkup), open, close);
}

bool TSmartEdit::InTag() const {
  return CaretBetween(u"<"_s, u">"_s);
}

bool TSmartEdit::InAttributeValue() const {
  // Only values written with an equals sign and double quotes count here.
  return CaretBetween(u"=\""_s, u"\""_s);
}

bool TSmartEdit::InBraces() const {
  return CaretBetween(u"{"_s, u"}"_s);
}

bool TSmartEdit::InComment() const {
  return CaretBetween(u"/*"_s, u"*/"_s);
}

bool TSmartEdit::InBanner() const {
  return CaretBetween(u"/*-"_s, u"-*/"_s);
}

// A space typed here starts an attribute: the caret is in a value, before
// the tag's end, or next to a blank.
bool TSmartEdit::AtAttributeGap() const {
  const int caret = Caret();
  const QString next = Window(caret, 1);
  // At the very start of the text the window before the caret is empty, so that test simply fails.
  return InAttributeValue() || next == u">"_s || next == u" "_s || Window(caret - 1, 1) == u" "_s;
}

// The main switch decides first. With UseSmartEditOnlyHtmlFiles off any text passes; otherwise the
// markup context has to agree.
bool TSmartEdit::Gate() {
  if (!UseSmartEdit)
    return false;
  return !UseSmartEditOnlyHtmlFiles || FHtml.IsMarkupContext(FMarkup);
}

QWidget *TSmartEdit::Form() const {
  return FOwner;
}
