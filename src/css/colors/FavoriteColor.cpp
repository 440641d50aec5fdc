/*
 * Keeps a list of favourite colours in tab-separated .clr files, a colour history in history.dat,
 * and draws both kinds of list entry. Construction loads the current colour file and the history;
 * later edits change Items and go through SaveColorFile, which rewrites the file and rebuilds the
 * swatch images, while the history is written on destruction. The name of the current file lives
 * in the settings as well as in ColorFileName, and loading starts from the settings. The Fill
 * methods copy the colours into widgets, so a widget shows a later edit only after it is filled
 * again.
 */
#include "css/colors/FavoriteColor.h"

#include "css/CssFiles.h"
#include "css/colors/ColorServices.h"
#include "css/colors/CommonClrNameDlgForm.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/SwatchPaint.h"
#include "markup/HtmlMethod.h"
#include "platform/DataLines.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/UpdateBlock.h"
#include "tags/values/CommonValueDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsFile = u"Kestline.ini"_s;
const QString DefaultColorFile = u"default.clr"_s;
// FillColorCombo puts this text in row 0 and DrawColorListItem recognises the row by comparing
// text, so both must use this constant.
const QString NoColorEntry = u"未指定"_s;

QString ReadClrName() {
  return Settings().ReadIniString(SettingsFile, u"FAVORITECOLOR"_s, u"ClrName"_s, DefaultColorFile);
}

void WriteClrName(const QString &name) {
  try {
    Settings().WriteIniString(SettingsFile, u"FAVORITECOLOR"_s, u"ClrName"_s, name);
  } catch (const TIniError &) {
    // The file stays current for this session; the next start falls back.
  }
}

// True for text with no solid colour to paint. Drawing code tests this first, so ToQColor does not
// get the negative number that marks unreadable text.
bool IsHatchedText(const QString &text) {
  return text == u"transparent"_s || text == u"none"_s || THtmlMethod::CssToColor(text) < 0;
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

TFavoriteColor::TFavoriteColor(QString colorsFolder) : FColorsFolder(std::move(colorsFolder)) {
  // The folder comes first because LoadColorFile may write the default file into it.
  NativePath::MakeFolders(FColorsFolder);
  LoadColorFile();
  LoadHistory();
}

TFavoriteColor::~TFavoriteColor() {
  SaveHistory();
}

QString TFavoriteColor::ColorFilePath() const {
  return QDir(FColorsFolder).filePath(ColorFileName);
}

// The bounds depend on the file name alone. Pass ok as null when the outcome does not matter.
QStringList TFavoriteColor::ReadLines(const QString &path, bool *ok) {
  // The history keeps twenty colours; a colour file may hold thousands.
  const bool history = QFileInfo(path).fileName() == u"history.dat"_s;
  QStringList lines;
  const bool read =
      DataLines::Read(path, lines, history ? DataFiles::ColorHistoryBounds : DataFiles::ColorBounds);
  if (ok)
    *ok = read;
  return lines;
}

// Every line, the last included, ends in CR LF; an empty list gives empty text, which is how a new
// colour file is started.
bool TFavoriteColor::WriteLines(const QString &path, const QStringList &lines) {
  QString text;
  for (const QString &line : lines) text += line + u"\r\n"_s;
  return CssFiles::WriteText(path, text);
}

void TFavoriteColor::LoadColorFile() {
  Items.clear();
  const QDir folder(FColorsFolder);
  ColorFileName = ReadClrName();
  // The stored name must have a usable base name, no folder part and an existing file behind it.
  // For "sub/a.clr" fileName() is "a.clr", which differs, so the default is taken and also stored
  // in the settings.
  if (!IsValidColorFileName(QFileInfo(ColorFileName).completeBaseName()) ||
      QFileInfo(ColorFileName).fileName() != ColorFileName ||
      !NativePath::Stat(folder.filePath(ColorFileName)).IsFile) {
    ColorFileName = DefaultColorFile;
    WriteClrName(ColorFileName);
  }
  // Written only when nothing has that name, so existing favourites are not emptied.
  if (!NativePath::Exists(folder.filePath(DefaultColorFile)))
    WriteLines(folder.filePath(DefaultColorFile), {});
  for (const QString &line : ReadLines(ColorFilePath())) {
    const QStringList fields = line.split(u'\t');
    // A line needs a kind and a colour, as in "clr", a tab, "#FF0000". Lines without a tab are
    // left out of Items and so do not survive the next SaveColorFile.
    if (fields.size() < 2)
      continue;
    Items.push_back({fields[0], fields[1], QString()});
  }
  RebuildImages();
}

// Rewrites the whole file from Items, including items whose kind is not "clr", then brings Images
// back in step.
void TFavoriteColor::SaveColorFile() {
  QStringList lines;
  for (const TFavoriteColorItem &item : Items) lines.append(item.Kind + u'\t' + item.Color);
  WriteLines(ColorFilePath(), lines);
  RebuildImages();
}

void TFavoriteColor::SetColorFile(const QString &fileName) {
  ColorFileName = fileName;
  // LoadColorFile reads the name back from the settings, so it has to be stored before that call.
  WriteClrName(fileName);
  LoadColorFile();
}

void TFavoriteColor::AddColor(int color) {
  const QString text = THtmlMethod::ColorToHex(color);
  Items.push_back({u"clr"_s, text, QString()});
  ColorEnv::Log(1, u"スウォッチ"_s, text, u"新規スウォッチ"_s, u"カラーをスウォッチに追加しました"_s);
  SaveColorFile();
}

// Stores the text as given, so a colour name stays a name instead of becoming hexadecimal.
// Unreadable text is logged and changes nothing.
bool TFavoriteColor::AddColorText(const QString &text) {
  if (!IsColorText(text)) {
    ColorEnv::Log(0, u"スウォッチ"_s, text, u"追加できません"_s,
                  u"カラーとして読めない値はスウォッチに追加できません"_s);
    return false;
  }
  Items.push_back({u"clr"_s, text, QString()});
  ColorEnv::Log(4, u"スウォッチ"_s, text, u"新規スウォッチ"_s, u"カラーをスウォッチに追加しました"_s);
  SaveColorFile();
  return true;
}

// Removes the first match only, ignoring case; a colour stored twice keeps its second entry. The
// loop must stop after erase, which invalidates the iterator.
void TFavoriteColor::DeleteColor(const QString &text) {
  for (auto it = Items.begin(); it != Items.end(); ++it)
    if (it->Color.compare(text, Qt::CaseInsensitive) == 0) {
      Items.erase(it);
      break;
    }
  SaveColorFile();
}

void TFavoriteColor::AddColorByName() {
  QWidget *owner = ColorServices().MainForm;
  TCommonClrNameDlgForm dialog(owner);
  dialog.DlgTitle = u"カラーネームの取得"_s;
  ColorEnv::PlaceDialog(&dialog, owner);
  dialog.exec();
  if (!dialog.DlgResult.isEmpty())
    AddColorText(dialog.DlgResult);
}

// Returns true only once the new file exists and is current. Cancelling, a bad name, a refused
// overwrite or a failed write all leave the current file selected.
bool TFavoriteColor::NewColorFile() {
  QWidget *owner = ColorServices().MainForm;
  TCommonStrDlgForm dialog(owner);
  dialog.DlgExplanation = u"カラーファイルの名称を入力して下さい。"_s;
  dialog.DlgTitle = u"新規お気に入りファイルの作成"_s;
  dialog.DlgValue = u"NewColorFile"_s;
  ColorEnv::PlaceDialog(&dialog, owner);
  dialog.exec();
  if (dialog.DlgCancelled)
    return false;
  const QString name = dialog.DlgResult;
  if (!IsValidColorFileName(name)) {
    MessageBox(owner,
               u"カラーファイルの名称が正しくありません。\r\n"
               "空の名称、「/」「\\」を含む名称、「.」「..」は使えません。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The suffix is always added, so "web" becomes "web.clr" and "web.clr" becomes "web.clr.clr".
  const QString fileName = name + u".clr"_s;
  const QString path = QDir(FColorsFolder).filePath(fileName);
  if (NativePath::Exists(path) &&
      MessageBox(owner,
                 u"既に同じ名称のカラーファイルが存在します。上書してもよろしいですか？\r\n"
                 "注意：上書すると登録されているカラーコードは初期化されます。"_s,
                 u"KEST LINE"_s, MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return false;
  // The empty file must exist before SetColorFile, since LoadColorFile falls back to the default
  // for a missing one.
  if (!WriteLines(path, {})) {
    MessageBox(owner, u"カラーファイルを作成できませんでした。\r\n"_s + NativePath::ShownInLine(path), u"KEST LINE"_s,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetColorFile(fileName);
  return true;
}

QString TFavoriteColor::GetColorFileTitle() const {
  return QFileInfo(ColorFileName).completeBaseName();
}

// Appends without clearing the list. Order and filter match RebuildImages, so the nth text added
// belongs to the nth image.
void TFavoriteColor::GetColorTexts(QStringList &list) const {
  for (const TFavoriteColorItem &item : Items)
    if (item.Kind == u"clr"_s)
      list.append(item.Color);
}

// Newest first. With 20 entries the insert makes 21, and index 20, the oldest, is dropped.
// Repeated colours are kept as separate entries.
void TFavoriteColor::AddToHistory(const QString &text) {
  History.insert(History.begin(), text);
  if (History.size() > 20)
    History.erase(History.begin() + 20);
}

void TFavoriteColor::LoadHistory() {
  History.clear();
  for (const QString &line : ReadLines(QDir(FColorsFolder).filePath(u"history.dat"_s)))
    History.push_back(line);
}

void TFavoriteColor::SaveHistory() const {
  QStringList lines;
  for (const QString &entry : History) lines.append(entry);
  WriteLines(QDir(FColorsFolder).filePath(u"history.dat"_s), lines);
}

QImage TFavoriteColor::SwatchImage(const QString &text, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, and the one-pixel margin around the box is not
  // painted later.
  image.fill(QApplication::palette().color(QPalette::Base));
  QPainter painter(&image);
  const QRect box(1, 1, width - 2, height - 2);
  if (IsHatchedText(text)) {
    DrawHatchedSwatch(painter, box);
  } else {
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.setBrush(ToQColor(THtmlMethod::CssToColor(text)));
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's size: for a
    // 16-pixel image the box is 14 wide, 13 is passed and 14 are painted.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
  return image;
}

// Images skips items of other kinds, so its indexes can differ from those of Items.
void TFavoriteColor::RebuildImages() {
  Images.clear();
  const int width = ColorEnv::ScaleX(16);
  const int height = ColorEnv::ScaleY(16);
  for (const TFavoriteColorItem &item : Items)
    if (item.Kind == u"clr"_s)
      Images.push_back(SwatchImage(item.Color, width, height));
}

void TFavoriteColor::FillSwatchList(QListWidget *list) const {
  TUpdateBlock update(list);
  list->clear();
  list->setToolTip(ColorFileName);
  QStringList texts;
  GetColorTexts(texts);
  list->addItems(texts);
  const int height = ColorEnv::ScaleY(22);
  // A view does not own its delegate; the list is passed as parent so that the delegate is freed
  // with it.
  list->setItemDelegate(new TColorItemDelegate(TColorItemDelegate::SwatchListItem, height, list));
}

void TFavoriteColor::FillColorCombo(QComboBox *combo) const {
  TUpdateBlock update(combo);
  combo->clear();
  QStringList texts;
  GetColorTexts(texts);
  // Row 0 means no colour, and ChooseComboColor relies on real colours starting at row 1.
  texts.prepend(NoColorEntry);
  combo->addItems(texts);
  combo->setEditable(false);
  combo->setCurrentIndex(0);
  const int height = ColorEnv::ScaleY(18);
  combo->setItemDelegate(new TColorItemDelegate(TColorItemDelegate::ColorItem, height, combo));
}

void TFavoriteColor::FillColorNameList(QListWidget *list) {
  list->clear();
  QStringList names;
  THtmlMethod::GetColorNames(names);
  list->addItems(names);
  const int height = ColorEnv::ScaleY(18);
  list->setItemDelegate(new TColorItemDelegate(TColorItemDelegate::ColorItem, height, list));
  if (list->count() > 0)
    list->setCurrentRow(0);
}

// Gives a colour name only when the setting is non-zero and the colour has one; otherwise
// hexadecimal.
QString TFavoriteColor::PickedColorText(int color) {
  QString text;
  if (Settings().ReadIniInteger(SettingsFile, u"HTML"_s, u"UseColorName"_s, 0) != 0)
    text = THtmlMethod::ColorToColorName(color);
  if (text.isEmpty())
    text = THtmlMethod::ColorToHex(color);
  return text;
}

// The picker starts from white when no colour row is selected or the text is unreadable. The
// result goes into the combo only, not into the favourites.
void TFavoriteColor::ChooseComboColor(QComboBox *combo) const {
  int color = 0xFFFFFF;
  if (combo->currentIndex() > 0) {
    color = THtmlMethod::CssToColor(combo->currentText());
    if (color < 0)
      color = 0xFFFFFF;
  }
  if (!ColorDialog::PickColor(combo->window(), color))
    return;
  // Row 1 keeps the "no colour" entry at row 0.
  combo->insertItem(1, PickedColorText(color));
  combo->setCurrentIndex(1);
}

void TFavoriteColor::FillColorFileMenu(QMenu *parent, QListWidget *list) {
  parent->clear();
  // Remembered for ColorFileMenuClick, which refills this list after the switch.
  MenuListBox = list;
  QStringList names;
  THtmlMethod::GetFileList(names, FColorsFolder, u"*.clr;"_s);
  names.sort();
  if (names.isEmpty()) {
    parent->addAction(u"（データが見つかりません）"_s)->setEnabled(false);
    return;
  }
  for (const QString &name : names) {
    QAction *item = parent->addAction(name);
    item->setCheckable(true);
    item->setChecked(name == ColorFileName);
    // With the item as context, the connection ends when the item is deleted. The lambda holds
    // this, so this object must outlive the menu items.
    QObject::connect(item, &QAction::triggered, item, [this, item] { ColorFileMenuClick(item); });
  }
}

// The item's text is the file name itself. The list pointer serves one click, so FillColorFileMenu
// must run again before the next.
void TFavoriteColor::ColorFileMenuClick(QAction *item) {
  SetColorFile(item->text());
  if (MenuListBox)
    FillSwatchList(MenuListBox);
  MenuListBox = nullptr;
}

// Expects the name without its suffix. Separators are refused so the file stays inside the colours
// folder, and control characters below 0x20 are refused too.
bool TFavoriteColor::IsValidColorFileName(const QString &name) {
  if (name.trimmed().isEmpty() || name == u"."_s || name == u".."_s)
    return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
      return false;
  return true;
}

// The two keywords are accepted although they have no solid colour; they are drawn hatched.
bool TFavoriteColor::IsColorText(const QString &text) {
  return text == u"transparent"_s || text == u"none"_s || THtmlMethod::CssToColor(text) >= 0;
}

TColorItemDelegate::TColorItemDelegate(TKind kind, int itemHeight, QObject *parent)
    : QStyledItemDelegate(parent), FKind(kind), FItemHeight(itemHeight) {}

void TColorItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
  DrawColorListItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                    option.state & QStyle::State_Selected, FKind, option.font);
}

// The width comes from the base class; the fixed height also sets the size of the square in
// DrawColorListItem.
QSize TColorItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(FItemHeight);
  return size;
}

void DrawColorListItem(QPainter &painter, const QRect &rect, const QString &text, bool selected,
                       TColorItemDelegate::TKind kind, const QFont &font) {
  const QPalette palette = QApplication::palette();
  const bool swatchList = kind == TColorItemDelegate::SwatchListItem;
  const QColor back = selected ? palette.color(QPalette::Highlight)
                               : palette.color(swatchList ? QPalette::Button : QPalette::Base);
  const QColor fore = selected ? palette.color(QPalette::HighlightedText)
                               : palette.color(QPalette::Text);
  // The painter belongs to the view and is shared between rows, so its pen, brush and font are
  // restored at the end.
  painter.save();
  painter.fillRect(rect, back);
  const int h = rect.height();
  // About a tenth of the height, rounded up: a height of 18 gives 18 - 16 = 2 and a square of 14;
  // 22 gives 22 - 19 = 3 and a square of 16.
  const int inset = h - int(h * 0.9);
  if (swatchList || text != NoColorEntry) {
    const QRect square(rect.left() + inset, rect.top() + inset, h - 2 * inset, h - 2 * inset);
    if (IsHatchedText(text)) {
      DrawHatchedSwatch(painter, square);
    } else {
      painter.setPen(palette.color(QPalette::Button));
      painter.setBrush(ToQColor(THtmlMethod::CssToColor(text)));
      painter.drawRect(square.adjusted(0, 0, -1, -1));
    }
  }
  painter.setFont(font);
  painter.setPen(fore);
  // Text starts one row height from the left even when no square is drawn, so all rows line up.
  const QRect textBox(rect.left() + h, rect.top() + inset, rect.width() - 2 * h,
                      h - 2 * inset);
  painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter.restore();
}
