#include "css/ClassSensor.h"

#include "css/SelectorMatch.h"
#include "css/SensorList.h"
#include "css/SensorProgress.h"
#include "markup/HtmlMethod.h"
#include "markup/LinkedStyleSheets.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "platform/UnitCount.h"
#include "platform/UpdateBlock.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace {

const QString Section = QStringLiteral("CLASSSENSOR");
const QString IniName = QStringLiteral("Kestline.ini");

const char *const StatusTexts[] = {"定義済", "定義済", "セレクターのサブセット", "見つかりません"};

TClassSensor::TItemInfo MessageRow(const QString &text) {
  TClassSensor::TItemInfo item;
  item.Name = text;
  item.Result = 4;
  item.ImageIndex = 47;
  return item;
}

// Extensions whose selectors are read, compared in their letter case: the
// selectors of page.HTML or page.php themselves are left out, those of the
// sheets they link are read.
bool IsSheetOrPage(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  return QStringLiteral("*.htm;*.html;*.shtm;*.shtml;*.css;").contains(u'*' + extension + u';');
}

bool IsBlankOrTab(QChar c) {
  return c == u' ' || c == u'\t';
}

// Where c first stands in text at or after from, -1 when it does not: lines
// and selectors are short, a plain loop beats a library call per search.
qsizetype IndexOf(QStringView text, char16_t c, qsizetype from = 0) {
  for (qsizetype i = from; i < text.size(); ++i)
    if (text[i] == c)
      return i;
  return -1;
}

// Where a value that is not quoted ends: the first blank, TAB, ">" or "/>"
// at or after from; -1 when there is none.
qsizetype UnquotedValueEnd(QStringView rest, qsizetype from) {
  for (qsizetype i = from; i < rest.size(); ++i) {
    const QChar c = rest[i];
    if (IsBlankOrTab(c) || c == u'>' || (c == u'/' && i + 1 < rest.size() && rest[i + 1] == u'>'))
      return i;
  }
  return -1;
}

// Where a quoted value ends: the first double quote at or after from that a
// blank, TAB, ">" or "/>" follows; -1 when there is none.
qsizetype QuotedValueEnd(QStringView rest, qsizetype from) {
  for (qsizetype i = from; i + 1 < rest.size(); ++i) {
    if (rest[i] != u'"')
      continue;
    const QChar next = rest[i + 1];
    if (IsBlankOrTab(next) || next == u'>' ||
        (next == u'/' && i + 2 < rest.size() && rest[i + 2] == u'>'))
      return i;
  }
  return -1;
}

// The end of an attribute's value in rest, which begins with key (in any
// case): quoted when a double quote directly follows the key and closes
// before a blank or the tag's end. TABs count as blanks.
bool ValueEnd(QStringView rest, qsizetype keySize, int &end, int &quoted) {
  quoted = 0;
  qsizetype at = -1;
  if (rest.size() > keySize && rest[keySize] == u'"') {
    at = QuotedValueEnd(rest, keySize + 1);
    quoted = at >= 0 ? 1 : 0;
  }
  if (at < 0)
    at = UnquotedValueEnd(rest, keySize);
  end = static_cast<int>(at);
  return at >= 0;
}

// The position of the blank or TAB in front of the next key (upper case,
// ending in "=") written in any letter case in line, at or after from; -1
// when there is none. Every "=" is a candidate end of the key.
qsizetype FindBlankKey(QStringView line, QLatin1String key, qsizetype from) {
  const qsizetype size = key.size();
  for (qsizetype equals = IndexOf(line, u'=', from + size); equals >= 0;
       equals = IndexOf(line, u'=', equals + 1)) {
    const qsizetype at = equals - size;
    if (!IsBlankOrTab(line[at]))
      continue;
    qsizetype k = 0;
    while (k + 1 < size && line[at + 1 + k].toUpper() == key[k]) ++k;
    if (k + 1 == size)
      return at;
  }
  return -1;
}

enum class TTagInLine { Found, None, AskText };

// The tag around the blank at `blank` of a line. Most tags stand on one
// line: the last "<" or ">" before the blank and the first one after it
// decide as the search of the whole text around it would, when both are near.
// A tag that runs over lines, or a long one, is left to that search.
TTagInLine TagInLine(QStringView line, qsizetype blank, QStringView &tag) {
  // Well inside the stretch the search of the whole text looks through.
  constexpr qsizetype Reach = 256;
  const auto isMark = [](QChar c) { return c == u'<' || c == u'>'; };
  qsizetype open = blank - 1;
  while (open >= 0 && blank - open <= Reach && !isMark(line[open])) --open;
  if (open < 0 || blank - open > Reach)
    return TTagInLine::AskText;
  if (line[open] == u'>')
    return TTagInLine::None;
  qsizetype close = blank + 1;
  while (close < line.size() && close - blank <= Reach && !isMark(line[close])) ++close;
  if (close == line.size() || close - blank > Reach)
    return TTagInLine::AskText;
  if (line[close] == u'<')
    return TTagInLine::None;
  tag = line.mid(open, close - open + 1);
  return TTagInLine::Found;
}

// The name of the element a start tag opens: up to the first blank, TAB,
// line break or ">".
QStringView ElementNameOf(QStringView tag) {
  const auto ends = [](QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>';
  };
  qsizetype end = 1;
  while (end < tag.size() && !ends(tag.at(end))) ++end;
  return tag.mid(1, end - 1);
}

// A list row that answers from its sensor row when the list asks: a run of
// twenty thousand rows makes one item each, not seven texts, an icon and
// fourteen brushes. The sensor row is read where it lives: the list is
// cleared before the sensor's rows change.
class TClassSensorRow : public QTreeWidgetItem {
 public:
  TClassSensorRow(const TClassSensor::TRows &rows, size_t index, const QIcon &icon, int result,
                  bool inDocument)
      : FRows(rows), FIndex(index), FIcon(icon), FResult(result), FInDocument(inDocument) {}

  QVariant data(int column, int role) const override {
    if (column < 0 || column >= ColumnCount)
      return QTreeWidgetItem::data(column, role);
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return Text(column);
      case Qt::DecorationRole:
        if (column == 0 && !FIcon.isNull())
          return FIcon;
        break;
      case Qt::ForegroundRole:
        if (FResult == 3)
          return NotFoundText();
        break;
      case Qt::BackgroundRole:
        if (FResult == 3)
          return NotFoundBack();
        if (FInDocument)
          return InDocumentBack();
        break;
      default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  static constexpr int ColumnCount = 7;

  static QBrush NotFoundText() { return QBrush(QColor(255, 0, 0)); }
  static QBrush NotFoundBack() { return QBrush(QColor(255, 236, 236)); }
  // A value defined in the document itself.
  static QBrush InDocumentBack() { return QBrush(QColor(238, 253, 250)); }

  QString Text(int column) const {
    const TClassSensor::TItemInfo info = FRows[FIndex];
    switch (column) {
      case 0: return info.Name;
      case 1: return info.Status;
      case 2: return info.FileName;
      case 3: return info.Attribute;
      case 4: return info.ElementName;
      case 5: return QString::number(info.Line);
      default: return info.FilePath;
    }
  }

  const TClassSensor::TRows &FRows;
  const size_t FIndex;
  const QIcon FIcon;
  const int FResult;
  const bool FInDocument;
};

}  // namespace

TClassSensor::TClassSensor(TCssToolsHost &host, QTreeWidget *listView)
    : ListView(listView), Host(host) {
  QFont font = ListView->font();
  font.setFamily(QStringLiteral("メイリオ"));
  ListView->setFont(font);
  SensorList::Setup(ListView, Section,
                    {QStringLiteral("名称"), QStringLiteral("状況"), QStringLiteral("定義先"),
                     QStringLiteral("種別"), QStringLiteral("要素名"), QStringLiteral("行"),
                     QStringLiteral("定義先")});
  ResetView();
}

TClassSensor::~TClassSensor() {
  WriteWhileClosing([this] { SensorList::SaveColumnWidths(ListView, Section); });
}

void TClassSensor::ResetView() {
  ClearRows();
  Items.push_back(MessageRow(QStringLiteral("実行ボタンで解析開始...")));
  ShowItems();
}

void TClassSensor::Run() {
  TWaitCursor cursor;
  // The progress window lets the list paint during the run.
  ClearRows();
  const QString path = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  if (path.isEmpty())
    AddItem(MessageRow(QStringLiteral("ファイルを保存後に実行して下さい")));
  else if (!ScanEditorText(path))
    AddItem(MessageRow(QStringLiteral("中断しました。")));
  if (Items.empty())
    AddItem(MessageRow(QStringLiteral("検出されませんでした。")));
  ShowItems();
}

// The editor's text is read in place when it lies in one run, as it does
// once any reader has asked for it whole; nothing edits it during the run.
// Text in two runs is joined once.
bool TClassSensor::ScanEditorText(const QString &path) {
  if (!Host.Editor)
    return Scan(path, QString());
  bool scanned = false;
  Host.Editor->ReadText([&](const TTextPieces &pieces) {
    const QString text =
        pieces.Second.isEmpty()
            ? QString::fromRawData(pieces.First.data(), pieces.First.size())
            : pieces.First.toString().append(pieces.Second);
    scanned = Scan(path, text);
  });
  return scanned;
}

// A sheet's text, which the index's keys may view.
struct TClassSensor::TSheetSelectors {
  QString Path;
  QString Text;
};

std::vector<TClassSensor::TSheetSelectors> TClassSensor::GatherSelectors(
    const QString &path, const QString &text) const {
  if (!Host.HtmlMethod)
    return {};
  std::vector<QString> sheets;
  // Each sheet read for its links and imports is not read again for its
  // selectors.
  TReadTexts texts;
  Host.HtmlMethod->GetLinkedStyleSheets(path, sheets, 0, false, &texts);
  sheets.push_back(path);
  std::vector<TSheetSelectors> result;
  for (const QString &sheet : sheets) {
    TSheetSelectors selectors{sheet, sheet == path ? text : QString()};
    // The page's own selectors are read from the editor's text in hand.
    const bool read =
        IsSheetOrPage(sheet) &&
        (sheet == path || ReadSelectorSheet(*Host.HtmlMethod, sheet, &texts, selectors.Text));
    texts.remove(sheet);
    if (read)
      result.push_back(std::move(selectors));
  }
  return result;
}

namespace {

enum class TPieceKind { Id, Class, Other };

// A piece naming a class counts as a class piece even when it names an id too.
TPieceKind KindOf(QStringView piece) {
  if (IndexOf(piece, u'.') >= 0)
    return TPieceKind::Class;
  return IndexOf(piece, u'#') >= 0 ? TPieceKind::Id : TPieceKind::Other;
}

// Calls visit(piece) for every comma-separated piece of a selector, empty
// ones included.
template <typename TVisit>
void ForEachPiece(QStringView selector, TVisit visit) {
  for (qsizetype start = 0;;) {
    const qsizetype comma = IndexOf(selector, u',', start);
    visit(selector.mid(start, comma < 0 ? -1 : comma - start));
    if (comma < 0)
      return;
    start = comma + 1;
  }
}

// Calls visit(line, start) for every document line of a text, as the editor
// counts them (a CR LF pair is one break).
template <typename TVisit>
bool ForEachLine(QStringView text, TVisit visit) {
  qsizetype start = 0;
  qsizetype nextCr = text.indexOf(u'\r');
  for (;;) {
    qsizetype end = text.indexOf(u'\n', start);
    if (nextCr >= 0 && nextCr < start)
      nextCr = text.indexOf(u'\r', start);
    if (nextCr >= 0 && (end < 0 || nextCr < end))
      end = nextCr;
    if (!visit(text.mid(start, (end < 0 ? text.size() : end) - start), start))
      return false;
    if (end < 0)
      return true;
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
}

// The pieces naming ids count before those naming classes.
constexpr int FirstClassPiece = 1 << 30;

}  // namespace

// The run reports its three phases (indexing the pieces, scanning the lines,
// classifying the values) as thirds of one bar.
bool TClassSensor::Scan(const QString &path, const QString &text) {
  constexpr int Phase = 1000;
  TSensorProgress progress(Host.Owner, QStringLiteral("CLASS/IDを検証しています... (Escで中止)"),
                           3 * Phase, ProgressDelayMs);
  // Asking the clock at every step would cost more than a step.
  size_t steps = 0;
  const auto step = [&](int phase, qsizetype done, qsizetype total) {
    return ++steps % 256 != 0 ||
           progress.Step(phase * Phase + int(Phase * double(done) / double(std::max<qsizetype>(1, total))));
  };
  // Each class and id name is looked up in an index of the pieces' compounds
  // built once: the cost grows with the page and the sheets, not with their
  // product.
  // The pieces naming ids come first, then those naming classes, each in
  // sheet order: the index answers with the first piece that defines a name.
  // Each piece is known by its number, which gives its sheet.
  const std::vector<TSheetSelectors> sheets = GatherSelectors(path, text);
  qsizetype characters = 0;
  qsizetype rules = 0;
  for (const TSheetSelectors &sheet : sheets) {
    characters += sheet.Text.size();
    rules += CountOfUnit(sheet.Text, u'{');
  }
  SelectorMatch::TCompoundIndex index;
  index.Reserve(size_t(rules));
  std::vector<int> sheetOfId;
  std::vector<int> sheetOfClass;
  bool stopped = false;
  qsizetype read = 0;
  for (size_t sheet = 0; sheet < sheets.size() && !stopped; ++sheet) {
    const QString &sheetText = sheets[sheet].Text;
    ForEachSelectorView(sheetText, [&](QStringView selector) {
      if (stopped)
        return;
      ForEachPiece(selector, [&](QStringView piece) {
        switch (KindOf(piece)) {
          case TPieceKind::Id:
            index.Add(piece, int(sheetOfId.size()));
            sheetOfId.push_back(int(sheet));
            break;
          case TPieceKind::Class:
            index.Add(piece, FirstClassPiece + int(sheetOfClass.size()));
            sheetOfClass.push_back(int(sheet));
            break;
          case TPieceKind::Other:
            break;
        }
      });
      stopped = !step(0, read + (selector.data() - sheetText.data()), characters);
    });
    read += sheetText.size();
  }
  if (stopped)
    return false;
  const auto sheetOfPiece = [&](int piece) {
    return piece >= FirstClassPiece ? sheetOfClass[size_t(piece - FirstClassPiece)]
                                    : sheetOfId[size_t(piece)];
  };

  // The values are found into the room of the last run's rows: a run
  // repeated on the same page touches no fresh memory for them. Their texts
  // take at most the page's room.
  TRows found = std::move(Items);
  Items = TRows();
  found.clear();
  found.FRows.reserve(size_t(CountOfUnit(text, u'\n')) + 1);
  found.FTexts.reserve(text.size());
  int number = 0;
  const bool scanned = ForEachLine(text, [&](QStringView line, qsizetype start) {
    LineOffset = int(start);
    ++number;
    ScanAttribute(text, line, QLatin1String("CLASS="), number, found);
    ScanAttribute(text, line, QLatin1String("ID="), number, found);
    return step(1, start, text.size());
  });
  if (!scanned)
    return false;

  // The values are classified where they were found and become the rows in
  // one move; a stopped run keeps those classified so far.
  std::vector<int> pathOfSheet;
  for (const TSheetSelectors &sheet : sheets)
    pathOfSheet.push_back(found.PathNumber(sheet.Path));
  size_t classified = 0;
  const auto keepClassified = [&] {
    found.FRows.resize(classified);
    Items = std::move(found);
  };
  QString name;
  for (size_t i = 0; i < found.size(); ++i) {
    TRows::TRow &row = found.FRows[i];
    name.resize(0);
    name += row.Attribute == 0 ? u'.' : u'#';
    name += found.NameOf(row);
    int piece = -1;
    row.Result = int8_t(index.Match(found.FElements[row.Element], name, piece));
    if (piece >= 0)
      row.Path = pathOfSheet[sheetOfPiece(piece)];
    classified = i + 1;
    if (!step(2, qsizetype(i), qsizetype(found.size()))) {
      keepClassified();
      return false;
    }
  }
  keepClassified();
  return true;
}

void TClassSensor::ScanAttribute(const QString &text, QStringView line, QLatin1String key,
                                 int number, TRows &found) const {
  const int8_t attribute = key.size() == 6 ? 0 : 1;
  for (qsizetype at = FindBlankKey(line, key, 0); at >= 0; at = FindBlankKey(line, key, at + 1)) {
    int end = 0;
    int quoted = 0;
    if (!ValueEnd(line.mid(at + 1), key.size(), end, quoted))
      break;
    QStringView tag;
    const TTagInLine inLine = TagInLine(line, at, tag);
    if (inLine == TTagInLine::None)
      continue;
    int tagStart = 0;
    int tagLength = 0;
    if (inLine == TTagInLine::AskText) {
      if (!THtmlMethod::FindEnclosingPairAtInText(text, LineOffset + static_cast<int>(at) + 1,
                                                  tagStart, tagLength, QStringLiteral("<"),
                                                  QStringLiteral(">")))
        continue;
      tag = QStringView(text).mid(tagStart - 1, tagLength);
    }
    const int element = found.ElementNumber(ElementNameOf(tag));
    // The value's pieces between blanks (TABs count as blanks), without
    // quotes, each with its column in the line.
    const int valueStart = static_cast<int>(at) + 1 + static_cast<int>(key.size()) + quoted;
    const QStringView raw = line.mid(valueStart, end - key.size());
    for (qsizetype start = 0;;) {
      qsizetype blank = start;
      while (blank < raw.size() && !IsBlankOrTab(raw[blank])) ++blank;
      TRows::TRow &row = found.FRows.emplace_back();
      row.Element = element;
      row.Attribute = attribute;
      row.Line = number;
      row.Name = int(found.FTexts.size());
      row.Offset = SensorList::AppendUnquoted(raw.mid(start, blank - start),
                                              valueStart + static_cast<int>(start), found.FTexts);
      row.NameSize = int(found.FTexts.size()) - row.Name;
      if (blank == raw.size())
        break;
      start = blank + 1;
    }
  }
}

TClassSensor::TItemInfo TClassSensor::TRows::operator[](size_t index) const {
  const TRow &row = FRows[index];
  TItemInfo item;
  item.Name = NameOf(row).toString();
  item.Status = Status(row);
  item.ElementName = FElements[row.Element];
  item.Attribute = Attribute(row);
  if (row.Path >= 0) {
    item.FilePath = FPaths[row.Path];
    item.FileName = FFileNames[row.Path];
  }
  item.Line = row.Line;
  item.ImageIndex = ImageIndex(row);
  item.Result = row.Result;
  item.HasDefinition = row.Result == 3 ? 0 : 1;
  item.Offset = row.Offset;
  return item;
}

void TClassSensor::TRows::push_back(const TItemInfo &item) {
  const int element = ElementNumber(item.ElementName);
  const int path = item.FilePath.isEmpty() ? -1 : PathNumber(item.FilePath);
  TRow &row = FRows.emplace_back();
  row.Name = int(FTexts.size());
  FTexts += item.Name;
  row.NameSize = int(item.Name.size());
  row.Line = item.Line;
  row.Offset = item.Offset;
  row.Element = element;
  row.Path = path;
  row.Result = int8_t(item.Result);
  row.Attribute = item.Attribute == QLatin1String("CLASS") ? 0
                  : item.Attribute == QLatin1String("ID")  ? 1
                                                           : 2;
}

void TClassSensor::TRows::clear() {
  FRows.clear();
  FTexts.resize(0);
  FElements.assign(1, QString());
  FElementNumbers = {{QString(), 0}};
  FPaths.clear();
  FFileNames.clear();
}

// A page repeats the same few element names: the last one is asked first.
int TClassSensor::TRows::ElementNumber(QStringView name) {
  const int last = FRows.empty() ? 0 : FRows.back().Element;
  if (FElements[last] == name)
    return last;
  const QString text = name.toString();
  const auto known = FElementNumbers.constFind(text);
  if (known != FElementNumbers.cend())
    return known.value();
  FElements.push_back(text);
  return FElementNumbers[text] = int(FElements.size()) - 1;
}

int TClassSensor::TRows::PathNumber(const QString &path) {
  const auto known = std::find(FPaths.begin(), FPaths.end(), path);
  if (known != FPaths.end())
    return int(known - FPaths.begin());
  FPaths.push_back(path);
  FFileNames.push_back(NativePath::ShownInLine(QFileInfo(path).fileName()));
  return int(FPaths.size()) - 1;
}

QString TClassSensor::TRows::Status(const TRow &row) const {
  return row.Result >= 0 && row.Result <= 3 ? QString::fromUtf8(StatusTexts[row.Result]) : QString();
}

int TClassSensor::TRows::ImageIndex(const TRow &row) const {
  switch (row.Result) {
    case 0:
    case 1:
    case 2: return 14;
    case 3: return 15;
    case 4: return 47;
    default: return 0;
  }
}

QString TClassSensor::TRows::Attribute(const TRow &row) const {
  switch (row.Attribute) {
    case 0: return QStringLiteral("CLASS");
    case 1: return QStringLiteral("ID");
    default: return QString();
  }
}

void TClassSensor::ClearRows() {
  ListView->clear();
  Items.clear();
}

void TClassSensor::AddItem(TItemInfo item) {
  Items.push_back(item);
}

void TClassSensor::ShowItems() {
  TUpdateBlock update(ListView);
  ListView->clear();
  const QString active = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  const int activePath = [&] {
    const auto found = std::find(Items.FPaths.begin(), Items.FPaths.end(), active);
    return active.isEmpty() || found == Items.FPaths.end() ? -2 : int(found - Items.FPaths.begin());
  }();
  std::map<int, QIcon> icons;
  const auto iconOf = [&](int index) {
    const auto known = icons.find(index);
    if (known != icons.end())
      return known->second;
    return icons[index] = Host.SmallIcon ? Host.SmallIcon(index) : QIcon();
  };
  QList<QTreeWidgetItem *> rows;
  rows.reserve(static_cast<qsizetype>(Items.size()));
  for (size_t i = 0; i < Items.size(); ++i) {
    const TRows::TRow &row = Items.FRows[i];
    rows.append(new TClassSensorRow(Items, i, iconOf(Items.ImageIndex(row)), row.Result,
                                    row.Result != 4 && row.Path == activePath));
  }
  ListView->addTopLevelItems(rows);
}

int TClassSensor::SelectedIndex() const {
  QTreeWidgetItem *row = ListView->currentItem();
  if (!row || !row->isSelected())
    return -1;
  const int index = ListView->indexOfTopLevelItem(row);
  return index >= 0 && index < static_cast<int>(Items.size()) ? index : -1;
}

std::optional<TClassSensor::TItemInfo> TClassSensor::SelectedItem() const {
  const int index = SelectedIndex();
  if (index < 0)
    return std::nullopt;
  return Items[size_t(index)];
}

bool TClassSensor::SelectOccurrence() {
  const std::optional<TItemInfo> item = SelectedItem();
  if (!item || item->Result == 4 || !Host.Editor)
    return false;
  return SensorList::SelectValue(*Host.Editor, Host.Owner, item->Line - 1, item->Offset,
                                 item->Name);
}

bool TClassSensor::Rename(QString &newName) {
  const std::optional<TItemInfo> item = SelectedItem();
  // An empty name (two blanks in a value) has no occurrence to replace.
  if (!item || item->Result == 4 || item->Name.isEmpty() || !AskNewName || !SelectOccurrence())
    return false;
  QString chosen;
  if (!AskNewName(*item, chosen) || chosen.isEmpty())
    return false;
  newName = chosen;
  return true;
}

bool TClassSensor::RenameAll(QString &newName) {
  if (!ShowReplaceDialog)
    return false;
  const std::optional<TItemInfo> item = SelectedItem();
  const QString old = item ? item->Name : QString();
  if (!Rename(newName))
    return false;
  ShowReplaceDialog(old, newName);
  Run();
  return true;
}

void TClassSensor::OpenSelectorFile() {
  const std::optional<TItemInfo> item = SelectedItem();
  if (!item || item->Result == 4 || !Host.OpenFile)
    return;
  const QString active = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  if (item->FilePath != active && NativePath::Stat(item->FilePath).IsFile)
    Host.OpenFile(item->FilePath, 2, false);
}

bool TClassSensor::AutoRecheckAfter() const {
  return Settings().ReadIniInteger(IniName, Section, QStringLiteral("AutoRecheckAfter"), 1) != 0;
}

void TClassSensor::Modify() {
  QString name;
  if (!Rename(name))
    return;
  Host.Editor->SetSelectedText(name);
  if (AutoRecheckAfter())
    Run();
}

// Renaming them all runs the check again in any case.
void TClassSensor::ModifyAll() {
  QString name;
  RenameAll(name);
}

void TClassSensor::ListViewMouseDown(bool doubleClick, bool shift) {
  const std::optional<TItemInfo> item = SelectedItem();
  if (!doubleClick || !item || item->Result == 4)
    return;
  if (item->HasDefinition == 0 || shift)
    Modify();
  else
    SelectOccurrence();
}
