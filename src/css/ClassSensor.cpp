#include "css/ClassSensor.h"

#include "css/SelectorMatch.h"
#include "css/SensorList.h"
#include "css/SensorProgress.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/UpdateBlock.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTreeWidget>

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

// Extensions whose selectors are read; the test ignores case.
bool IsSheetOrPage(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : KlText::LowerCase(name.mid(dot));
  return QStringLiteral("*.htm;*.html;*.shtm;*.shtml;*.css;").contains(u'*' + extension + u';');
}

// The end of an attribute's value in rest, which begins with key: quoted
// when a double quote directly follows the key.
bool ValueEnd(const QString &rest, const QString &key, int &end, int &quoted) {
  if (rest.size() > key.size() && rest.at(key.size()) == u'"')
    return THtmlMethod::FindAttributeValueEnd(rest, key, end, quoted);
  quoted = 0;
  qsizetype mark = -1;
  for (const QChar stop : {u' ', u'>'}) {
    const qsizetype at = rest.indexOf(stop, key.size());
    if (at >= 0 && (mark < 0 || at < mark))
      mark = at;
  }
  if (const qsizetype slash = rest.indexOf(QLatin1String("/>"), key.size());
      slash >= 0 && (mark < 0 || slash < mark))
    mark = slash;
  if (mark < 0)
    return false;
  end = static_cast<int>(mark);
  return true;
}

// The name of the element a start tag opens: up to the first blank, TAB,
// line break or ">".
QString ElementNameOf(const QString &tag) {
  qsizetype end = 1;
  while (end < tag.size() && !QStringView(u" \t\r\n>").contains(tag.at(end)))
    ++end;
  return tag.mid(1, end - 1);
}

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
  SensorList::SaveColumnWidths(ListView, Section);
}

void TClassSensor::ResetView() {
  Items.clear();
  Items.push_back(MessageRow(QStringLiteral("実行ボタンで解析開始...")));
  ShowItems();
}

void TClassSensor::Run() {
  TWaitCursor cursor;
  Items.clear();
  const QString path = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  if (path.isEmpty())
    AddItem(MessageRow(QStringLiteral("ファイルを保存後に実行して下さい")));
  else if (!Scan(path, Host.Editor ? Host.Editor->Text() : QString()))
    AddItem(MessageRow(QStringLiteral("中断しました。")));
  if (Items.empty())
    AddItem(MessageRow(QStringLiteral("検出されませんでした。")));
  ShowItems();
}

void TClassSensor::CollectSelectorPieces(const QString &path, const std::vector<QString> &selectors,
                                         std::vector<TPocket> &ids, std::vector<TPocket> &classes) {
  for (const QString &selector : selectors)
    for (const QString &piece : selector.split(u',')) {
      if (piece.contains(u'.'))
        classes.push_back({path, piece});
      else if (piece.contains(u'#'))
        ids.push_back({path, piece});
    }
}

std::vector<TClassSensor::TPocket> TClassSensor::GatherPieces(const QString &path) const {
  std::vector<QString> sheets;
  if (Host.HtmlMethod)
    Host.HtmlMethod->GetLinkedStyleSheets(path, sheets, 0, false);
  sheets.push_back(path);
  std::vector<TPocket> ids;
  std::vector<TPocket> classes;
  for (const QString &sheet : sheets) {
    std::vector<QString> selectors;
    if (IsSheetOrPage(sheet) && Host.HtmlMethod &&
        Host.HtmlMethod->GetSelectorNames(selectors, sheet))
      CollectSelectorPieces(sheet, selectors, ids, classes);
  }
  std::vector<TPocket> pieces = std::move(ids);
  pieces.insert(pieces.end(), classes.begin(), classes.end());
  return pieces;
}

// The run reports its three phases (indexing the pieces, scanning the lines,
// classifying the values) as thirds of one bar.
bool TClassSensor::Scan(const QString &path, const QString &text) {
  constexpr int Phase = 1000;
  TSensorProgress progress(Host.Owner, QStringLiteral("CLASS/IDを検証しています... (Escで中止)"),
                           3 * Phase, ProgressDelayMs);
  const auto step = [&progress](int phase, size_t done, size_t total) {
    return progress.Step(phase * Phase + int(Phase * double(done) / double(std::max<size_t>(1, total))));
  };
  // Each class and id name is looked up in an index of the pieces' compounds
  // built once: the cost grows with the page and the sheets, not with their
  // product.
  const std::vector<TPocket> pieces = GatherPieces(path);
  SelectorMatch::TCompoundIndex index;
  for (size_t i = 0; i < pieces.size(); ++i) {
    index.Add(pieces[i].Selector);
    if (!step(0, i, pieces.size()))
      return false;
  }

  std::vector<TItemInfo> found;
  const std::vector<SensorList::TLine> lines = SensorList::SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    LineOffset = lines[i].Start;
    ScanAttribute(text, lines[i].Text, QStringLiteral("CLASS="), int(i) + 1, found);
    ScanAttribute(text, lines[i].Text, QStringLiteral("ID="), int(i) + 1, found);
    if (!step(1, i, lines.size()))
      return false;
  }

  QString statuses[4];
  for (int i = 0; i < 4; ++i)
    statuses[i] = QString::fromUtf8(StatusTexts[i]);
  Items.reserve(Items.size() + found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    TItemInfo &item = found[i];
    const QString name = (item.Attribute == QLatin1String("CLASS") ? u'.' : u'#') + item.Name;
    int piece = -1;
    item.Result = index.Match(item.ElementName, name, piece);
    if (piece >= 0) {
      item.FilePath = pieces[piece].FilePath;
      item.FileName = QFileInfo(item.FilePath).fileName();
    }
    item.Status = statuses[item.Result];
    item.ImageIndex = item.Result == 3 ? 15 : 14;
    item.HasDefinition = item.Result == 3 ? 0 : 1;
    AddItem(std::move(item));
    if (!step(2, i, found.size()))
      return false;
  }
  return true;
}

void TClassSensor::ScanAttribute(const QString &text, QStringView line, const QString &key,
                                 int number, std::vector<TItemInfo> &found) const {
  QString wide = line.toString();
  wide.replace(u'\t', u' ');
  const QString upper = KlText::UpperCase(wide);
  const QString blankKey = u' ' + key;
  for (qsizetype at = upper.indexOf(blankKey); at >= 0; at = upper.indexOf(blankKey, at + 1)) {
    int end = 0;
    int quoted = 0;
    if (!ValueEnd(upper.mid(at + 1), key, end, quoted))
      break;
    int tagStart = 0;
    int tagLength = 0;
    if (!THtmlMethod::FindEnclosingPairAtInText(text, LineOffset + static_cast<int>(at) + 1,
                                                tagStart, tagLength, QStringLiteral("<"),
                                                QStringLiteral(">")))
      continue;
    const QString element = ElementNameOf(text.mid(tagStart - 1, tagLength));
    // The value's pieces between blanks, without quotes, each with its
    // column in the line.
    const int valueStart = static_cast<int>(at) + 1 + static_cast<int>(key.size()) + quoted;
    const QString raw = wide.mid(valueStart, end - key.size());
    TItemInfo item;
    item.ElementName = element;
    item.Attribute = key.left(key.size() - 1);
    item.Line = number;
    for (qsizetype start = 0;;) {
      const qsizetype blank = raw.indexOf(u' ', start);
      const qsizetype pieceEnd = blank < 0 ? raw.size() : blank;
      item.Name = SensorList::Unquoted(QStringView(raw).mid(start, pieceEnd - start),
                                       valueStart + static_cast<int>(start), item.Offset);
      found.push_back(item);
      if (blank < 0)
        break;
      start = blank + 1;
    }
  }
}

void TClassSensor::AddItem(TItemInfo item) {
  Items.push_back(std::move(item));
}

void TClassSensor::ShowItems() {
  TUpdateBlock update(ListView);
  ListView->clear();
  const QString active = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  QList<QTreeWidgetItem *> rows;
  rows.reserve(static_cast<qsizetype>(Items.size()));
  for (const TItemInfo &info : Items) {
    auto *row = new QTreeWidgetItem;
    row->setText(0, info.Name);
    row->setText(1, info.Status);
    row->setText(2, info.FileName);
    row->setText(3, info.Attribute);
    row->setText(4, info.ElementName);
    row->setText(5, QString::number(info.Line));
    row->setText(6, info.FilePath);
    if (Host.SmallIcon)
      row->setIcon(0, Host.SmallIcon(info.ImageIndex));
    QColor back;
    if (info.Result == 3) {
      back = QColor(255, 236, 236);
      for (int c = 0; c < 7; ++c) row->setForeground(c, QColor(255, 0, 0));
    } else if (info.Result != 4 && !active.isEmpty() && info.FilePath == active) {
      back = QColor(238, 253, 250);
    }
    if (back.isValid())
      for (int c = 0; c < 7; ++c)
        row->setBackground(c, back);
    rows.append(row);
  }
  ListView->addTopLevelItems(rows);
}

const TClassSensor::TItemInfo *TClassSensor::SelectedItem() const {
  QTreeWidgetItem *row = ListView->currentItem();
  if (!row || !row->isSelected())
    return nullptr;
  const int index = ListView->indexOfTopLevelItem(row);
  return index >= 0 && index < static_cast<int>(Items.size()) ? &Items[index] : nullptr;
}

bool TClassSensor::SelectOccurrence() {
  const TItemInfo *item = SelectedItem();
  if (!item || item->Result == 4 || !Host.Editor)
    return false;
  return SensorList::SelectValue(*Host.Editor, Host.Owner, item->Line - 1, item->Offset,
                                 item->Name);
}

bool TClassSensor::Rename(QString &newName) {
  const TItemInfo *item = SelectedItem();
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
  const TItemInfo *item = SelectedItem();
  const QString old = item ? item->Name : QString();
  if (!Rename(newName))
    return false;
  ShowReplaceDialog(old, newName);
  Run();
  return true;
}

void TClassSensor::OpenSelectorFile() {
  const TItemInfo *item = SelectedItem();
  if (!item || item->Result == 4 || !Host.OpenFile)
    return;
  const QString active = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  if (item->FilePath != active && QFileInfo(item->FilePath).isFile())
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
  const TItemInfo *item = SelectedItem();
  if (!doubleClick || !item || item->Result == 4)
    return;
  if (item->HasDefinition == 0 || shift)
    Modify();
  else
    SelectOccurrence();
}
