/*
 * Collects the link values of the editor's text, works out which file each one names, and lists
 * whether that file or anchor is there. A run scans line by line into candidates, gives each
 * candidate a status, stores the rows that the options allow and then rebuilds the list from them.
 * Every later action starts from the selected row's stored item. The text is handed to Origin at
 * scan time, so that a double click or a repair can follow a stored position through later edits.
 * Repairs select the value in the editor first and ask for the new one afterwards, because the
 * replacement is written over the selection.
 */
#include "checks/LinkSensor.h"

#include "checks/CheckSettings.h"
#include "editor/view/NotePadView.h"
#include "markup/CharacterReferences.h"
#include "markup/HtmlMethod.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace CheckSettings;

namespace {

// Stands in ProcessedValue when no path was looked up. TargetValue compares against it to hand out
// the value as written, so it is a marker as well as a shown text.
const QString Unchecked = u"未検査"_s;
const QString JavaScriptScheme = u"javascript:"_s;

// RowClass decides what a plain double click does: 0 opens the repair, 1 selects the value in the
// editor, and 2, set only in AddItem, marks a message row that does neither.
struct TStatusLook {
  int Status;
  const char *Text;
  int Image;
  int RowClass;
};

// A status without an entry here, such as 99, keeps the fallback look that AddItem sets before it
// searches the table.
const TStatusLook StatusLooks[] = {
    {0, "正常", 14, 1},          {1, "正常(Anchor)", 14, 1},
    {2, "ファイルが存在しません", 15, 0}, {3, "アンカーが存在しません", 122, 0},
    {4, "空指定", 122, 1},       {5, "正常(#)", 14, 1},
    {7, "URL", 131, 1},          {8, "e-mail", 16, 1},
    {9, "JavaScript", 21, 1},    {10, "検査スキップ", 122, 1},
    {11, "絶対パス", 134, 1},    {13, "電話番号", 21, 1},
};

// Each deleted TAB becomes one blank at the start of the line.
QString WithoutTabs(QString line) {
  // The line keeps its length: "\ta\tb" becomes two blanks and "ab". The leading blank also lets
  // an attribute at the start of an indented line match, since the scans look for a blank before
  // the name.
  const qsizetype tabs = line.count(u'\t');
  if (tabs == 0)
    return line;
  line.remove(u'\t');
  return QString(tabs, u' ') + line;
}

// The offset in the document's own line of a scanned line's unit: the
// scanned line has a blank at its start for each TAB it lost. -1 for one of
// those blanks.
qsizetype UnscannedOffset(const QString &line, qsizetype tabs, qsizetype scanned) {
  // For "a\tb" the scanned line is " ab". Its offset 2 gives kept = 1, so the loop passes "a",
  // skips the TAB and returns 2, the place of "b". Offset 0 is the added blank and gives -1.
  qsizetype kept = scanned - tabs;
  if (tabs == 0 || kept < 0)
    return tabs == 0 ? scanned : -1;
  for (qsizetype at = 0; at < line.size(); ++at) {
    if (line[at] == u'\t')
      continue;
    if (kept-- == 0)
      return at;
  }
  // Reached when the offset lies at or past the end of the kept characters.
  return line.size();
}

// Where a cleaned value stands in the document, found within the raw span
// it was cleaned from; -1 when cleaning took characters from its middle.
int ValuePosition(const QString &line, int lineStart, const QString &scanned, qsizetype rawStart,
                  qsizetype rawLength, const QString &value) {
  const qsizetype inScanned = scanned.indexOf(value, rawStart);
  // The search may run past the raw span and hit the same text in a later attribute, so a hit must
  // also end within the span.
  if (value.isEmpty() || inScanned < 0 || inScanned + value.size() > rawStart + rawLength)
    return -1;
  const qsizetype at = UnscannedOffset(line, line.count(u'\t'), inScanned);
  // Catches a TAB inside the value: the scanned line joins the two halves, but the document's line
  // does not hold them side by side.
  if (at < 0 || QStringView(line).mid(at, value.size()) != value)
    return -1;
  return lineStart + int(at);
}

// The escaped quote goes first. If plain quotes were removed before it, \"a.png\" would keep its
// backslashes.
QString CleanValue(QString value) {
  value.remove(u"\\\""_s);
  value.remove(u'\'');
  value.remove(u'"');
  return value;
}

// A data: address carries its content in itself: there is no file to look for.
bool IsDataAddress(const QString &value) {
  return value.startsWith(u"data:"_s, Qt::CaseInsensitive);
}

// Decides whether ProcessedPath resolves the value against the document's folder. A path from the
// root is not local here; it gets its own chance there through the site's root folder.
bool IsLocalPath(const QString &value) {
  if (value == u"none"_s || value == u"about:blank"_s || value.startsWith(u'/') ||
      value.contains(u"http://"_s) || value.contains(u"https://"_s))
    return false;
  const QString upper = CaseMapping::UpperCase(value);
  return !upper.contains(u"MAILTO:"_s) && !upper.contains(u"JAVASCRIPT:"_s) &&
         !upper.contains(u"TEL:"_s) && !IsDataAddress(value);
}

// Something a browser can load is there: a regular file, or a folder (a
// link to a folder); a FIFO, a socket or a device loads nothing.
bool Exists(const QString &path) {
  if (path.isEmpty())
    return false;
  const NativePath::TFileStat stat = NativePath::Stat(NativePath::LinkTarget(path));
  return stat.IsFile || stat.IsDir;
}

// Where an anchor row's anchor starts in its processed value; -1 for others.
qsizetype AnchorStart(const TLinkItemInfo &item) {
  // Only statuses 1 and 5 were split at "#". Classify tries the whole path first, so a file whose
  // own name holds "#" has status 0 and must not be cut.
  return item.Status == 1 || item.Status == 5 ? item.ProcessedValue.lastIndexOf(u'#') : -1;
}

QColor Window() { return QApplication::palette().color(QPalette::Base); }

// Row colours: the first column by picture, the others by status.
void Paint(QTreeWidgetItem *row, const TLinkItemInfo &item) {
  // The two switches are separate because one status can carry two pictures: a file found under
  // another spelling keeps status 0 but has picture 23, so only its first column turns green. An
  // invalid text colour means the default one stays.
  QColor back = Window();
  QColor text;
  switch (item.ImageIndex) {
    case 14: break;
    case 23: back = QColor(236, 255, 236); break;
    case 15: back = QColor(255, 236, 236); text = QColor(255, 0, 0); break;
    case 21: back = QColor(255, 247, 255); break;
    case 37: back = QColor(246, 246, 246); break;
    case 134: text = QColor(128, 128, 128); break;
    default: back = QColor(240, 241, 251); break;
  }
  row->setBackground(0, back);
  if (text.isValid())
    row->setForeground(0, text);
  back = Window();
  text = QColor();
  switch (item.Status) {
    case 0: case 1: case 5: case 12: break;
    case 2: case 3: back = QColor(255, 236, 236); text = QColor(255, 0, 0); break;
    case 4: back = QColor(249, 244, 245); text = QColor(99, 63, 69); break;
    case 9: back = QColor(255, 247, 255); break;
    case 10: case 11: text = QColor(128, 128, 128); break;
    case 99: back = QColor(246, 246, 246); break;
    default: back = QColor(240, 241, 251); break;
  }
  for (int column = 1; column < 5; ++column) {
    row->setBackground(column, back);
    if (text.isValid())
      row->setForeground(column, text);
  }
}

}  // namespace

// Ends with LoadOptions, which also puts the prompt row into the list, so the columns must be set
// up before it.
TLinkSensor::TLinkSensor(TNotePad *editor, QTreeWidget *listView, const THtmlMethod *htmlMethod)
    : FEditor(editor), FListView(listView), FHtmlMethod(htmlMethod) {
  FListView->setColumnCount(5);
  FListView->setHeaderLabels({u"値"_s, u"結果"_s, u"属性"_s, u"検出行"_s, u"処理値"_s});
  FListView->setRootIsDecorated(false);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListView->setUniformRowHeights(true);
  FListView->setToolTip(u"Shift + ダブルクリックで項目の修正"_s);
  // Only the family changes; the size is taken over from the list's present font.
  QFont font(u"メイリオ"_s);
  font.setPointSizeF(FListView->font().pointSizeF());
  FListView->setFont(font);
  for (int column = 0; column < 5; ++column)
    FListView->setColumnWidth(column,
                              ReadInteger(u"LINKSENSOR"_s, u"ColumnWidth%1"_s.arg(column), 100));
  QObject::connect(FListView, &QTreeWidget::itemDoubleClicked, FListView, [this] {
    ListDoubleClick(QApplication::keyboardModifiers() & Qt::ShiftModifier);
  });
  LoadOptions();
}

// Reads the widths from the list itself, so the list must still exist when the sensor is
// destroyed.
TLinkSensor::~TLinkSensor() {
  WriteWhileClosing([this] {
    for (int column = 0; column < 5; ++column)
      WriteInteger(u"LINKSENSOR"_s, u"ColumnWidth%1"_s.arg(column), FListView->columnWidth(column));
  });
}

// Reloading also drops the results and shows the prompt again. The Visible options are applied
// while rows are being added, so a change shows only after the next run.
void TLinkSensor::LoadOptions() {
  const auto read = [](const char *key, bool fallback) {
    return ReadBool(u"LINKSENSOR"_s, QString::fromLatin1(key), fallback);
  };
  Taghref = read("Taghref", true);
  TagBackGround = read("TagBackGround", false);
  TagSrc = read("TagSrc", true);
  TagDynsrc = read("TagDynsrc", true);
  TagAction = read("TagAction", true);
  CssBackGroundImage = read("CssBackGroundImage", false);
  CssListStyleImage = read("CssListStyleImage", false);
  CssCursor = read("CssCursor", false);
  CssContent = read("CssContent", false);
  CssBehavior = read("CssBehavior", false);
  CssCueAfter = read("CssCueAfter", false);
  CssCueBefore = read("CssCueBefore", false);
  CssPlayDuring = read("CssPlayDuring", false);
  VisibleNormal = read("VisibleNormal", true);
  VisibleNoFile = read("VisibleNoFile", true);
  VisibleNoAnchor = read("VisibleNoAnchor", true);
  VisibleCantCheck = read("VisibleCantCheck", true);
  VisibleUrl = read("VisibleUrl", true);
  VisibleMail = read("VisibleMail", true);
  VisibleTel = read("VisibleTel", true);
  VisibleJavaScript = read("VisibleJavaScript", true);
  VisibleEmpty = read("VisibleEmpty", true);
  Items.clear();
  // As a message row it has no line and no processed value, so those columns stay blank.
  TLinkItemInfo prompt;
  prompt.Value = u"実行ボタンで解析開始"_s;
  AddItem(12, prompt);
  FillList();
}

QString TLinkSensor::DisplayValue(const TLinkItemInfo &item) {
  // The whole value stays in the row for locating and replacing it.
  if (item.Status == 9)
    return item.Value.left(JavaScriptScheme.size());
  // Cutting the written value for status 9, rather than returning the constant, keeps the scheme
  // in the case it was typed in.
  return item.Value;
}

// Gives what can be opened from outside: the written value if nothing was looked up, a plain path
// for a file, or a file URL if a fragment has to go along. "page.html#" has an empty fragment and
// stays a plain path.
QString TLinkSensor::TargetValue(const TLinkItemInfo &item) {
  if (item.ProcessedValue == Unchecked)
    return item.Value;
  const QString file = LinkedFile(item);
  const qsizetype anchor = AnchorStart(item);
  const QString fragment = anchor < 0 ? QString() : item.ProcessedValue.mid(anchor + 1);
  // Handed over as a path, "page.html#sec" names a file of that name.
  if (fragment.isEmpty() && !NativePath::HasRawBytes(file))
    return file;
  // A path with raw bytes takes this way even without a fragment, so that the bytes travel
  // percent-encoded.
  QUrl address = NativePath::ToFileUrl(file);
  if (!fragment.isEmpty())
    address.setFragment(fragment, QUrl::TolerantMode);
  return address.toString(QUrl::FullyEncoded);
}

// The check found the file by its escapes where the name as written is not
// there; what opens it must find the same file.
QString TLinkSensor::LinkedFile(const TLinkItemInfo &item) {
  const qsizetype anchor = AnchorStart(item);
  return NativePath::LinkTarget(anchor < 0 ? item.ProcessedValue
                                           : item.ProcessedValue.left(anchor));
}

QString TLinkSensor::LinkedFolder(const TLinkItemInfo &item) {
  return NativePath::LinkTarget(QFileInfo(LinkedFile(item)).path());
}

// The result depends on the row alone, and message rows enable nothing. The first flag is for
// files that are not pictures and the third for pictures; a folder named "x.png" gets neither.
TLinkOpenEntries TLinkSensor::OpenEntries(const TLinkItemInfo &item, const QString &pictureMask) {
  if (item.RowClass == 2)
    return {};
  switch (item.Status) {
    case 0:
    case 1:
    case 5: {
      const QString file = LinkedFile(item);
      // The mask is a list such as "*.png;*.jpg;" in which the last entry needs its semicolon too.
      // Searching with the semicolon keeps the suffix "jp" from matching "*.jpg;".
      const QString suffix = QFileInfo(file).suffix();
      const bool picture = !suffix.isEmpty() &&
                           pictureMask.contains(u"*."_s + suffix + u';', Qt::CaseInsensitive);
      // A folder named like a picture is no picture to show.
      return {!picture, true, picture && NativePath::Stat(file).IsFile, true};
    }
    case 2: return {false, false, false, true};
    case 7:
    case 8: return {false, true, false, false};
    // A missing anchor, a path from the site's root and a telephone number
    // take none either: the menu never keeps what the last row enabled.
    default: return {};
  }
}

// Takes the item by value and fills in its look, so callers set only the value, the place and the
// processed path.
void TLinkSensor::AddItem(int status, TLinkItemInfo item) {
  item.Status = status;
  if (status == 12) {
    item.ResultText = item.ProcessedValue;
    item.ImageIndex = 47;
    item.RowClass = 2;
  } else {
    item.ResultText = u"種別特定不可"_s;
    item.ImageIndex = 37;
    item.RowClass = 1;
    for (const TStatusLook &look : StatusLooks)
      if (look.Status == status) {
        item.ResultText = QString::fromUtf8(look.Text);
        item.ImageIndex = look.Image;
        item.RowClass = look.RowClass;
      }
    // A file found only because the volume ignores case would be missing on a server that does
    // not. The row keeps its status, but class 0 makes a plain double click open the repair.
    if ((status == 0 || status == 1) && !IsExactCase(item.ProcessedValue)) {
      item.ResultText = u"正常（要確認）"_s;
      item.ImageIndex = 23;
      item.RowClass = 0;
    }
  }
  Items.push_back(std::move(item));
}

// Rows are added in the order of Items, and SelectedIndex uses a row's position as the index into
// Items. Sorting or filtering the list alone would pair rows with the wrong items.
void TLinkSensor::FillList() {
  FListView->setUpdatesEnabled(false);
  FListView->clear();
  QList<QTreeWidgetItem *> rows;
  rows.reserve(qsizetype(Items.size()));
  for (const TLinkItemInfo &item : Items) {
    auto *row = new QTreeWidgetItem({DisplayValue(item), item.ResultText, item.Attribute,
                                     item.Line > 0 ? QString::number(item.Line) : QString(),
                                     NativePath::ShownInLine(item.ProcessedValue)});
    if (SmallIcon)
      row->setIcon(0, SmallIcon(item.ImageIndex));
    Paint(row, item);
    rows.append(row);
  }
  FListView->addTopLevelItems(rows);
  FListView->setUpdatesEnabled(true);
}

// Relative links need the folder of the saved document, so without a file name only a message is
// listed.
void TLinkSensor::Run() {
  TWaitCursor wait;
  Items.clear();
  const auto message = [this](const QString &text) {
    TLinkItemInfo item;
    item.Value = text;
    AddItem(12, item);
  };
  if (!ActiveFileName || ActiveFileName().isEmpty())
    message(u"ファイルを保存して下さい"_s);
  else
    ScanLinks();
  // Also happens when links were found but the Visible options hide every one of them.
  if (Items.empty())
    message(u"検出されませんでした。"_s);
  FillList();
}

// An empty result means that there is nothing to look up on disk; Classify then sorts the value by
// its scheme. Callers pass the outcome of IsLocalPath as local.
QString TLinkSensor::ProcessedPath(const QString &value, bool local, bool useRoot) const {
  const QString active = ActiveFileName ? ActiveFileName() : QString();
  const QString base = QFileInfo(active).path();
  if (local) {
    // Such a value is no finished path. Classify gives it status 10 unless a scheme matches first.
    if (value.contains(u'$'))
      return QString();
    if (value.startsWith(u"file:///"_s))
      return value.mid(7);
    // Only the part up to and including "#" is resolved, and the fragment is appended as it was,
    // so dots or slashes in an anchor name are not taken for path steps.
    const qsizetype hash = value.lastIndexOf(u'#');
    if (hash >= 0)
      return THtmlMethod::GetAbsolutePath(value.left(hash + 1), base) + value.mid(hash + 1);
    return THtmlMethod::GetAbsolutePath(value, base);
  }
  // Attributes pass useRoot as true and style properties as false, so "/img/a.png" in a style is
  // not looked up and ends with status 11.
  if (useRoot && value.startsWith(u'/') && FindRootFolder) {
    const QString root = FindRootFolder(active);
    if (!root.isEmpty())
      return root + value;
  }
  return QString();
}

// The attribute comes in upper case with its "=". Names are searched in the upper-cased line, but
// values are cut from the line as written, so the case mapping must not change the line's length.
void TLinkSensor::ScanAttribute(const QString &written, const QString &attribute,
                                std::vector<TLinkItemInfo> &list, int lineIndex,
                                int lineStart) const {
  const QString line = WithoutTabs(written);
  const QString upper = CaseMapping::UpperCase(line);
  // The blank before the name keeps "SRC=" from matching inside "DATA-SRC=".
  const QString key = u' ' + attribute;
  for (qsizetype at = upper.indexOf(key); at >= 0; at = upper.indexOf(key, at + 1)) {
    // The value ends within its own tag: a quoted value of a later tag must
    // not stand in for an unquoted one here.
    const qsizetype nextTag = upper.indexOf(u'<', at);
    // Starts at the attribute's name, past the blank; without a later "<" it runs to the end of
    // the line.
    const QString rest = upper.mid(at + 1, nextTag < 0 ? -1 : nextTag - at - 1);
    int end = 0;
    int quoted = 0;
    if (!THtmlMethod::FindAttributeValueEnd(rest, attribute, end, quoted))
      return;
    // In <a href="a.html"> the blank is at 2. With quoted as 1, from is 5 + 1 = 6 and the value
    // starts at 2 + 1 + 6 = 9, the "a" after the quote.
    const int from = int(attribute.size()) + quoted;
    TLinkItemInfo item;
    const qsizetype rawStart = at + 1 + from;
    const qsizetype rawLength = std::max(0, end - from);
    // Value keeps the written form, entities included, because it is compared with the editor's
    // text later; only the path is built from the decoded form.
    item.Value = CleanValue(line.mid(rawStart, rawLength));
    item.Position = ValuePosition(written, lineStart, line, rawStart, rawLength, item.Value);
    // The file a browser loads: "a&amp;b.png" names a&b.png.
    const QString meant = CharacterReferences::Decoded(item.Value);
    item.ProcessedValue = ProcessedPath(meant, IsLocalPath(meant), true);
    item.Attribute = attribute.chopped(1);
    item.Line = lineIndex + 1;
    list.push_back(std::move(item));
  }
}

// Unlike attributes, properties are matched in the case given here. The loop ends when no further
// property is found or its value has no end.
void TLinkSensor::ScanCssUrl(const QString &written, const QString &property,
                             std::vector<TLinkItemInfo> &list, int lineIndex,
                             int lineStart) const {
  const QString line = WithoutTabs(written);
  qsizetype from = 0;
  while (true) {
    const auto find = [&](QChar before) {
      // Adding 1 turns "not found" into 0 and places into numbers from 1, so the nearest of the
      // three can be picked while absent ones are left out. Requiring a blank, ";" or "{" before
      // the name keeps "content" from matching inside "align-content".
      return int(line.indexOf(before + property, from) + 1);
    };
    const int position = THtmlMethod::MinNonZero3(find(u' '), find(u';'), find(u'{'));
    if (position <= 0)
      return;
    const qsizetype at = position - 1;
    // Moved on before any test, so that a value skipped below cannot be found again forever.
    from = at + 1;
    const QString rest = line.mid(at + 1);
    int end = 0;
    if (!THtmlMethod::FindPropertyValueEnd(rest, property, end))
      return;
    // Steps over the name and the one character after it, the colon.
    const qsizetype valueStart = property.size() + 1;
    const qsizetype rawLength = std::max<qsizetype>(0, end - 1 - valueStart);
    QString value = rest.mid(valueStart, rawLength).trimmed();
    // Skips keywords such as "pointer", and also "url(a.cur), auto", whose end is not the closing
    // bracket.
    if (!value.contains(u"url("_s) || !value.endsWith(u')'))
      continue;
    // "url(a.cur)" loses four characters in front and one behind. The second trim handles blanks
    // that stood inside the brackets or the quotes.
    value = CleanValue(value.mid(4).chopped(1)).trimmed();
    TLinkItemInfo item;
    item.Value = value;
    item.Position = ValuePosition(written, lineStart, line, at + 1 + valueStart, rawLength, value);
    item.ProcessedValue = ProcessedPath(value, IsLocalPath(value), false);
    item.Attribute = property;
    item.Line = lineIndex + 1;
    list.push_back(std::move(item));
  }
}

// Rows follow the lines, but within one line they follow the tables below: every HREF comes before
// the first SRC, wherever they stand.
void TLinkSensor::ScanLinks() {
  std::vector<TLinkItemInfo> candidates;
  const std::pair<const bool *, const char *> attributes[] = {
      {&Taghref, "HREF="}, {&TagSrc, "SRC="}, {&TagBackGround, "BACKGROUND="},
      {&TagDynsrc, "DYNSRC="}, {&TagAction, "ACTION="}};
  const std::pair<const bool *, const char *> properties[] = {
      {&CssBackGroundImage, "background-image"}, {&CssListStyleImage, "list-style-image"},
      {&CssCursor, "cursor"},                   {&CssContent, "content"},
      {&CssBehavior, "behavior"},               {&CssCueAfter, "cue-after"},
      {&CssCueBefore, "cue-before"},            {&CssPlayDuring, "play-during"}};
  // Whole lines: with soft wrap on, a wrapped line is still scanned once and
  // its rows carry its line number.
  const QString text = FEditor->Text();
  // Must be the same text that is split below, since the stored positions are offsets into it.
  Origin.Take(text);
  const QStringList lines = text.split(u'\n');
  int lineStart = 0;
  for (int i = 0; i < int(lines.size()); ++i) {
    for (const auto &[on, attribute] : attributes)
      if (*on)
        ScanAttribute(lines[i], QString::fromLatin1(attribute), candidates, i, lineStart);
    for (const auto &[on, property] : properties)
      if (*on)
        ScanCssUrl(lines[i], QString::fromLatin1(property), candidates, i, lineStart);
    // The 1 is for the line break that split removed: after a line of 5 units at 0, the next
    // starts at 6.
    lineStart += int(lines[i].size()) + 1;
  }
  // Shared by all candidates, so that successive links into one file read its anchors once.
  std::vector<QString> anchors;
  for (TLinkItemInfo &candidate : candidates)
    Classify(std::move(candidate), anchors);
}

// Gives the item one status and adds it if its option allows. Values with a processed path are
// checked on disk, the others are sorted by their text alone.
void TLinkSensor::Classify(TLinkItemInfo item, std::vector<QString> &anchors) {
  const auto add = [&](int status, bool visible) {
    if (visible)
      AddItem(status, item);
  };
  const auto hasAnchor = [&](const QString &file, const QString &anchor) {
    CollectAnchors(NativePath::LinkTarget(file), anchors);
    // Index 0 holds the file's path and not an anchor, so a hit must be above 0.
    return THtmlMethod::IndexOfText(anchors, anchor, false) > 0;
  };
  // Comes first because an empty value was resolved too, and its path could be a folder, which
  // counts as existing.
  if (item.Value.isEmpty()) {
    item.ProcessedValue = Unchecked;
    add(4, VisibleEmpty);
    return;
  }
  if (!item.ProcessedValue.isEmpty()) {
    // A query is no part of the file name: "a.html?x=1" is looked up as "a.html".
    const qsizetype query = item.ProcessedValue.lastIndexOf(u'?');
    if (query >= 0)
      item.ProcessedValue.truncate(query);
    const QString &value = item.Value;
    if (Exists(item.ProcessedValue)) {
      add(0, VisibleNormal);
    } else if (value.lastIndexOf(u'#') == 0) {
      // A value starting with its only "#" points into the active document. A bare "#" names no
      // anchor and counts as found without a search.
      const bool found = value == u"#"_s || hasAnchor(ActiveFileName(), value);
      add(found ? 1 : 3, found ? VisibleNormal : VisibleNoAnchor);
    } else if (value.contains(u'#')) {
      const qsizetype hash = item.ProcessedValue.lastIndexOf(u'#');
      const QString file = item.ProcessedValue.left(hash);
      const QString anchor = item.ProcessedValue.mid(hash);
      // Stricter than the test above: a folder exists, but it has no anchors to look for.
      if (!NativePath::Stat(NativePath::LinkTarget(file)).IsFile) {
        add(2, VisibleNoFile);
      } else if (anchor == u"#"_s) {
        add(5, VisibleNormal);
      } else {
        const bool found = hasAnchor(file, anchor);
        add(found ? 1 : 3, found ? VisibleNormal : VisibleNoAnchor);
      }
    } else {
      add(2, VisibleNoFile);
    }
    return;
  }
  // The order matters here: a "$" is tested after the schemes, so "mailto:$x" stays an e-mail
  // link. Skipped values share the option of empty ones, and status 99 is shown whatever the
  // options say.
  item.ProcessedValue = Unchecked;
  const QString lower = CaseMapping::LowerCase(item.Value);
  if (item.Value.startsWith(u"http"_s) || item.Value.startsWith(u"ftp://"_s))
    add(7, VisibleUrl);
  else if (lower.startsWith(u"mailto:"_s))
    add(8, VisibleMail);
  else if (lower.startsWith(u"tel:"_s))
    add(13, VisibleTel);
  else if (lower.startsWith(JavaScriptScheme))
    add(9, VisibleJavaScript);
  else if (lower.startsWith(u"about:blank"_s) || lower == u"none"_s || IsDataAddress(item.Value) ||
           item.Value.contains(u'$'))
    add(10, VisibleEmpty);
  else if (item.Value.startsWith(u'/'))
    add(11, VisibleCantCheck);
  else
    add(99, true);
}

// Leaves the path first and the anchors after it, each with its "#", as in "/s/a.html", "#top",
// "#end". The path is the cache key, so a file without anchors is remembered as well.
void TLinkSensor::CollectAnchors(const QString &path, std::vector<QString> &anchors) const {
  if (!anchors.empty() && anchors.front() == path)
    return;
  anchors.clear();
  std::vector<QString> values;
  if (FHtmlMethod) {
    FHtmlMethod->GetAttributeValuesInFile(path, u"NAME="_s, values);
    FHtmlMethod->GetAttributeValuesInFile(path, u"ID="_s, values);
  }
  anchors.push_back(path);
  for (const QString &value : values)
    anchors.push_back(u'#' + value);
}

// The written path against the names a folder listing gives: on a volume
// that ignores case, a path written in another case exists but differs.
bool TLinkSensor::IsExactCase(const QString &path) {
  // Goes from the last name up to the root and compares each with its folder's listing. For
  // "/s/Img/a.png" with a folder "img", "a.png" passes and "Img" then gives false.
  QString remaining = QDir::cleanPath(path);
  // Stops at "/" or "."; a path that does not exist counts as exact, since there is nothing to
  // compare.
  while (remaining.size() > 1 && NativePath::Exists(remaining)) {
    const qsizetype slash = remaining.lastIndexOf(u'/');
    const QString name = remaining.mid(slash + 1);
    if (name.isEmpty())
      break;
    const QString folder = slash < 0 ? u"."_s : slash == 0 ? u"/"_s : remaining.left(slash);
    // Names by their bytes: a name that is no UTF-8 is compared as it is.
    QStringList listed;
    for (const NativePath::TEntry &entry : NativePath::List(folder))
      listed.append(entry.Name);
    // An exact entry wins even if another differs only in case, and a name missing from the
    // listing altogether is no mismatch.
    if (!listed.contains(name, Qt::CaseSensitive) && listed.contains(name, Qt::CaseInsensitive))
      return false;
    remaining = folder;
  }
  return true;
}

// The current row can be unselected, so both are checked.
int TLinkSensor::SelectedIndex() const {
  QTreeWidgetItem *row = FListView->currentItem();
  if (!row || !row->isSelected())
    return -1;
  const int index = FListView->indexOfTopLevelItem(row);
  return index >= 0 && index < int(Items.size()) ? index : -1;
}

// Returns a copy, which stays usable when a run clears Items.
TLinkItemInfo TLinkSensor::GetSelectedItem() const {
  const int index = SelectedIndex();
  return index >= 0 ? Items[index] : TLinkItemInfo();
}

// The row's own value, followed through the edits since the run: a line
// holding the value twice is repaired at the row's place only.
bool TLinkSensor::SelectItemInEditor() {
  const int index = SelectedIndex();
  if (index < 0)
    return false;
  const TLinkItemInfo &item = Items[index];
  const int length = int(item.Value.size());
  int position = item.Position;
  // The value is followed with a unit on each side of it (its quote, "=",
  // a blank), so that text typed against either end, which lengthens the
  // value into another one, leaves the row stale.
  const bool found = position >= 1 && Origin.Activate() && [&] {
    // Read only after Activate, which may have made another document the active one.
    const QString text = FEditor->Text();
    // A value of 6 units at 9 is followed as 8 units from 8. Position then goes back to the value
    // itself, which is compared once more with the row's text.
    int around = position - 1;
    if (!Origin.Follow(text, around, length + 2))
      return false;
    position = around + 1;
    return text.mid(position, length) == item.Value;
  }();
  if (!found) {
    MessageBox(FListView->window(), ChangedResultText, u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  FEditor->Select(position, length);
  FEditor->ScrollToCaret();
  FEditor->setFocus();
  return true;
}

// On success the old value is selected in the editor and text holds the new one; nothing is
// written yet. On false, text may have been emptied and the selection may have moved.
bool TLinkSensor::EditSelectedValue(QString &text) {
  const int index = SelectedIndex();
  if (index < 0)
    return false;
  // A copy, because the dialog below runs while the row's data is still needed.
  const TLinkItemInfo item = Items[index];
  if (!SelectItemInEditor())
    return false;
  TLinkValueDialog dialog = lvFilePath;
  QString title = u"ファイルパスの修正 - "_s + item.Value;
  QString explanation;
  switch (item.Status) {
    case 0:
    case 2: {
      const qsizetype dot = item.Value.lastIndexOf(u'.');
      const QString extension = dot >= 0 ? CaseMapping::LowerCase(item.Value.mid(dot)) : QString();
      // Same mask form as in OpenEntries: ".png" is searched as "*.png;".
      if (!extension.isEmpty() && PictureFileMask.contains(u'*' + extension + u';'))
        dialog = lvPicturePath;
      break;
    }
    case 1: case 3: case 4: case 5: break;
    case 7: case 8: case 13: case 99:
      dialog = lvText;
      title = u"属性値の修正 - "_s + item.Value;
      explanation = u"新しい値を入力してください。"_s;
      break;
    case 9:
      dialog = lvJavaScriptFunction;
      title = u"関数の修正 -"_s + item.Value;
      break;
    // Skipped values, paths from the root and message rows have no dialog.
    default:
      return false;
  }
  if (!AskValue)
    return false;
  text = AskValue(dialog, title, FEditor->SelectedText(), explanation);
  // An empty answer counts as cancelling, so a value cannot be emptied this way.
  if (text.isEmpty())
    return false;
  // The function dialog answers with the function alone; the link keeps the
  // scheme as it was written.
  if (dialog == lvJavaScriptFunction && !text.startsWith(JavaScriptScheme, Qt::CaseInsensitive))
    text.prepend(item.Value.left(JavaScriptScheme.size()));
  return true;
}

// Leaves the replacing to the dialog, which gets the old and the new value. The item is fetched
// before anything else, as the old value is needed after the editing step.
bool TLinkSensor::ModifyAll(QString &text) {
  const TLinkItemInfo item = GetSelectedItem();
  if (!EditSelectedValue(text))
    return false;
  if (ShowReplaceDialog)
    ShowReplaceDialog(item.Value, text);
  Run();
  return true;
}

void TLinkSensor::RepairSelected() {
  QString text;
  if (!EditSelectedValue(text))
    return;
  // The value the user typed is always written; only the re-check follows
  // the setting.
  FEditor->SetSelectedText(text);
  // The run rebuilds Items and the list, so no index or row from before it may be used afterwards.
  if (ReadBool(u"LINKSENSOR"_s, u"AutoRecheckAfter"_s, true))
    Run();
}

void TLinkSensor::ListDoubleClick(bool shift) {
  const TLinkItemInfo item = GetSelectedItem();
  if (item.Status == 100 || item.Status == 12)
    return;
  // Class 0 covers missing files, missing anchors and doubtful spelling, where a repair is the
  // likely wish; Shift asks for it on the other rows.
  if (item.RowClass == 0 || shift)
    RepairSelected();
  else
    SelectItemInEditor();
}
