/*
 * Shows the sub-folders and pictures of one folder as a painted list, displays one picture beside
 * it and writes an image tag for that picture into the editor. ListFolder fills Items and gives
 * the list widget one row per item; the row delegate then paints from Items by row number and has
 * icons and thumbnails loaded on first paint. Opening a row leads to ChangeFolder or ShowPicture,
 * which set CurrentFolder and PicturePath. PicturePath and the measured size later feed the tag.
 * Sort order, window place and last folder are kept in the ini file between sessions.
 */
#include "panels/PictureBrowser.h"

#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "panels/Favorites.h"
#include "panels/FileDialogs.h"
#include "panels/PanelsCommon.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FileSelectorListing;

namespace {

const QString Section = u"PictureExplorer"_s;
constexpr int ThumbBox = 50;

int ReadInt(const QString &key, int defaultValue) {
  return ::Settings().ReadIniInteger(u"Kestline.ini"_s, Section, key, defaultValue);
}

// Drops a failed write, so that an ini file that cannot be written interrupts neither sorting nor
// closing.
void WriteInt(const QString &key, int value) {
  try {
    ::Settings().WriteIniInteger(u"Kestline.ini"_s, Section, key, value);
  } catch (const TIniError &) {
  }
}

// Paints a row from the form's Items and ignores the row's own text, so row i must stand for
// Items[i]. The form is its parent and must outlive every paint.
class TPictureRowDelegate : public QStyledItemDelegate {
 public:
  TPictureRowDelegate(TPictureBrowserForm &form, const TFileSelector &selector)
      : QStyledItemDelegate(&form), FForm(form), FSelector(selector) {}

  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
    const size_t i = size_t(index.row());
    // Rows and Items are filled in separate steps, so a row without an item gets a plain height
    // instead of an access past the end.
    if (i >= FForm.Items.size())
      return {1, 24};
    QFont font(u"メイリオ"_s, 8);
    const int height = std::max(24, QFontMetrics(font).height() + 8);
    // A picture row is at least 58 pixels high: the 50 pixel thumbnail box with 4 pixels above and
    // below. With a font height of 15 the text needs max(24, 23) = 24, so a folder row gets 24 and
    // a picture row 58.
    return {1, !FForm.Items[i]->IsFolder ? std::max(58, height) : height};
  }

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const size_t i = size_t(index.row());
    if (i >= FForm.Items.size())
      return;
    TFileItem &item = *FForm.Items[i];
    // Images are fetched here, on the first paint of a row, so a large folder costs time only for
    // the rows that come into view.
    FForm.PrepareItemImage(item);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : QBrush(Qt::white));
    painter->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
    int textLeft = 25;
    if (!item.IsFolder) {
      // The thumbnail is centred in a 50 pixel box that starts 4 pixels from the left: one 30
      // pixels wide begins at 4 + (50 - 30) / 2 = 14. A null thumbnail leaves the box blank, and
      // the name still starts at 59.
      const QImage &thumb = item.Thumbnail;
      if (!thumb.isNull())
        painter->drawImage(QPoint(r.left() + 4 + (ThumbBox - thumb.width()) / 2,
                                  r.top() + (r.height() - thumb.height()) / 2),
                           thumb);
      textLeft = 59;
    } else if (item.IconIndex >= 0 && item.IconIndex < int(FForm.IconList.size())) {
      FForm.IconList[size_t(item.IconIndex)].paint(painter,
                                                   QRect(r.left() + 4, r.center().y() - 8, 16, 16));
    }
    painter->setFont(QFont(u"メイリオ"_s, 9));
    painter->drawText(QRect(r.left() + textLeft, r.top(), r.width() - textLeft, r.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, NativePath::ShownInLine(item.Name));
    if (selected) {
      painter->setPen(QPen(option.palette.highlightedText().color(), 1, Qt::DotLine));
      // An outline one pixel wide falls one pixel outside the rectangle at the right and bottom,
      // so both edges are pulled in to stay within the row.
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

 private:
  TPictureBrowserForm &FForm;
  const TFileSelector &FSelector;
};

}  // namespace

TPictureBrowserForm::TPictureBrowserForm(TAppInfo &appInfo, TFileSelector &selector,
                                         TAnyPicture &pictures, THtmlMethod &htmlMethod,
                                         TNotePad &memo, TPictureBrowserHost host, QWidget *owner)
    : QWidget(owner, Qt::Window),
      FAppInfo(appInfo),
      FSelector(selector),
      FPictures(pictures),
      FHtmlMethod(htmlMethod),
      FMemo(memo),
      FHost(std::move(host)) {
  setObjectName(u"PictureBrowserForm"_s);
  setWindowTitle(u"ピクチャーブラウザー"_s);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = new QSplitter(this);
  splitter->setHandleWidth(1);
  layout->addWidget(splitter);

  auto *main = new QWidget(splitter);
  auto *mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBox = new QScrollArea(main);
  ScrollBox->setObjectName(u"ScrollBox"_s);
  Image = new QLabel;
  Image->setObjectName(u"Image"_s);
  Image->setCursor(Qt::OpenHandCursor);
  // Left-button drags on the picture are turned into scrolling by eventFilter.
  Image->installEventFilter(this);
  ScrollBox->setWidget(Image);
  mainLayout->addWidget(ScrollBox, 1);
  auto *bar = new QToolBar(main);
  bar->setObjectName(u"InsertBar"_s);
  SpeedButton1 = bar->addAction(u"画像の挿入"_s);
  SpeedButton1->setObjectName(u"SpeedButton1"_s);
  SpeedButton1->setToolTip(u"右の設定で画像を挿入します"_s);
  UseWidth = new QCheckBox(u"横幅を付加"_s, bar);
  UseWidth->setObjectName(u"UseWidth"_s);
  UseHeight = new QCheckBox(u"縦幅を付加"_s, bar);
  UseHeight->setObjectName(u"UseHeight"_s);
  UseId = new QComboBox(bar);
  UseId->setObjectName(u"UseId"_s);
  UseClass = new QComboBox(bar);
  UseClass->setObjectName(u"UseClass"_s);
  bar->addWidget(UseWidth);
  bar->addWidget(UseHeight);
  bar->addWidget(new QLabel(u" id:"_s, bar));
  bar->addWidget(UseId);
  bar->addWidget(new QLabel(u" class:"_s, bar));
  bar->addWidget(UseClass);
  mainLayout->addWidget(bar);
  auto *info = new QWidget(main);
  auto *infoLayout = new QVBoxLayout(info);
  // Adds a row with a caption and a value label that starts as a dash, and returns the value label
  // for later updates.
  const auto line = [info, infoLayout](const QString &caption, const char *name) {
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, info));
    auto *value = new QLabel(u"-"_s, info);
    value->setObjectName(QString::fromLatin1(name));
    row->addWidget(value, 1);
    infoLayout->addLayout(row);
    return value;
  };
  InfoPath = line(u"場所:"_s, "InfoPath");
  InfoImageSize = line(u"画像サイズ:"_s, "InfoImageSize");
  InfoFileSize = line(u"ファイルサイズ:"_s, "InfoFileSize");
  InfoDate = line(u"更新日:"_s, "InfoDate");
  mainLayout->addWidget(info);

  auto *side = new QWidget(splitter);
  auto *sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto *tools = new QToolBar(side);
  ChangeDir = new QToolButton(tools);
  ChangeDir->setObjectName(u"ChangeDir"_s);
  ChangeDir->setText(u"上のフォルダに移動"_s);
  ChangeDir->setToolTip(u"上のフォルダに移動"_s);
  DownDirMenu = new QMenu(this);
  DownDirMenu->setObjectName(u"DownDirMenu"_s);
  ChangeDir->setMenu(DownDirMenu);
  ChangeDir->setPopupMode(QToolButton::MenuButtonPopup);
  QuickFavoriteButton = new QToolButton(tools);
  QuickFavoriteButton->setObjectName(u"QuickFavoriteButton"_s);
  QuickFavoriteButton->setText(u"お気に入り"_s);
  QuickFavoriteMenu = new QMenu(this);
  QuickFavoriteMenu->setObjectName(u"QuickFavoriteMenu"_s);
  QuickFavoriteButton->setMenu(QuickFavoriteMenu);
  QuickFavoriteButton->setPopupMode(QToolButton::InstantPopup);
  BringToFront = new QToolButton(tools);
  BringToFront->setObjectName(u"BringToFront"_s);
  BringToFront->setText(u"最前面"_s);
  BringToFront->setToolTip(u"ウインドウを最前面に表示する"_s);
  BringToFront->setCheckable(true);
  tools->addWidget(ChangeDir);
  tools->addWidget(QuickFavoriteButton);
  tools->addWidget(BringToFront);
  sideLayout->addWidget(tools);
  ListBox = new QListWidget(side);
  ListBox->setObjectName(u"ListBox"_s);
  // The view does not take ownership of a delegate; this one belongs to the form through its
  // parent.
  ListBox->setItemDelegate(new TPictureRowDelegate(*this, FSelector));
  ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events of an item view arrive at its viewport and key events at the list itself, so both
  // need the filter.
  ListBox->viewport()->installEventFilter(this);
  ListBox->installEventFilter(this);
  sideLayout->addWidget(ListBox, 1);
  splitter->addWidget(main);
  splitter->addWidget(side);
  splitter->setSizes({500, 217});

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(u"PopupMenu"_s);
  const auto item = [this](const QString &caption, const char *name, const std::function<void()> &run) {
    QAction *action = PopupMenu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, run);
    return action;
  };
  item(u"プレビュー(&O)"_s, "OpenPic", [this] { OpenSelected(); });
  item(u"関連づけで開く(&R)"_s, "OpenByConnection", [this] {
    if (const TFileItem *selected = GetSelectedItem(); selected && FHost.ShellOpen)
      FHost.ShellOpen(selected->FullPath);
  });
  PopupMenu->addSeparator();
  item(u"削除(&D)"_s, "DeleteMenu", [this] { DeleteClick(); });
  item(u"名前の変更(&R)"_s, "RenameMenu", [this] { RenameClick(); });
  QMenu *copy = PopupMenu->addMenu(u"コピー(&C)"_s);
  copy->setObjectName(u"CopyMenu"_s);
  copy->addAction(u"ファイル名(&N)"_s, this, [this] {
    if (const TFileItem *selected = GetSelectedItem())
      QApplication::clipboard()->setText(selected->Name);
  })->setObjectName(u"CopyName"_s);
  copy->addAction(u"ファイルのフルパス(&P)"_s, this, [this] {
    if (const TFileItem *selected = GetSelectedItem())
      QApplication::clipboard()->setText(selected->FullPath);
  })->setObjectName(u"CopyPath"_s);
  PopupMenu->addSeparator();
  item(u"お気に入りに追加(&A)"_s, "AddFavorite", [this] {
    if (FHost.RegisterFavorite)
      FHost.RegisterFavorite(this, CurrentFolder);
  });
  QMenu *order = PopupMenu->addMenu(u"ファイルの並び順(&O)"_s);
  order->setObjectName(u"SortMenu"_s);
  // Each entry carries the ini key and the value that SortClick stores, so the style and the
  // direction change independently of each other.
  const auto sortItem = [this, order](const QString &caption, const char *name, const char *key, int value) {
    QAction *action = order->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, key, value] { SortClick(key, value); });
  };
  sortItem(u"ファイル名順(&N)"_s, "SortByName", "SortStyle", 0);
  sortItem(u"拡張子順(&E)"_s, "SortByExt", "SortStyle", 1);
  order->addSeparator();
  sortItem(u"昇順(&U)"_s, "SortUp", "UpSort", 1);
  sortItem(u"降順(&D)"_s, "SortDown", "UpSort", 0);
  QAction *refresh = item(u"最新の情報に更新(&U)"_s, "Refresh1", [this] { Reload(); });
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  refresh->setShortcutContext(Qt::WindowShortcut);
  // The action is added to the window too, so that F5 works while the context menu is closed.
  addAction(refresh);

  // The enabled states and check marks must be settled before the menu appears.
  connect(ListBox, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
    PopupMenuPopup();
    PopupMenu->popup(ListBox->viewport()->mapToGlobal(point));
  });
  connect(ChangeDir, &QToolButton::clicked, this, [this] { UpDirClick(); });
  connect(DownDirMenu, &QMenu::aboutToShow, this, [this] { DownDirMenuPopup(); });
  // Rebuilt at each opening, so favourites added or removed in the meantime show up.
  connect(QuickFavoriteMenu, &QMenu::aboutToShow, this, [this] {
    QuickFavoriteMenu->clear();
    BuildFavoriteMenu(QuickFavoriteMenu, FAppInfo.FavoriteFolder);
  });
  connect(BringToFront, &QToolButton::toggled, this, [this](bool on) {
    // Changing a window flag hides the window, so its visibility is noted first and a visible
    // window is shown again.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
      show();
  });
  connect(SpeedButton1, &QAction::triggered, this, [this] { SpeedButton1Click(); });

  setGeometry(ReadInt(u"Left"_s, 100), ReadInt(u"Top"_s, 100), ReadInt(u"Width"_s, 718),
              ReadInt(u"Height"_s, 510));
  if (ReadInt(u"Maximized"_s, 0) == 1)
    setWindowState(Qt::WindowMaximized);
  // Comes after the toggled connection, because a stored 1 takes effect only through that handler.
  // The window is not visible yet, so the handler sets the flag without showing it.
  BringToFront->setChecked(ReadInt(u"BringToFront"_s, 0) == 1);
}

// The list is a child widget and is deleted by the base destructor, after Items and the other
// members are gone. Detaching the delegate first keeps the list from calling back into them.
TPictureBrowserForm::~TPictureBrowserForm() { ListBox->setItemDelegate(nullptr); }

void TPictureBrowserForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

// Takes the folder from the ini file, with the application's current folder as the default, and
// must set it before LoadSettings, which lists it. As this runs on every show event, a folder
// chosen before the window is shown is replaced here.
void TPictureBrowserForm::FormShow() {
  // The leading colons are needed: inside the class, the member Settings hides the global function
  // of the same name.
  CurrentFolder = ::Settings().ReadIniString(u"Kestline.ini"_s, Section, u"LastDir"_s,
                                             FAppInfo.CurrentFolder);
  setWindowTitle(u"ピクチャーブラウザー - "_s + NativePath::ShownInLine(CurrentFolder));
  LoadSettings();
  FormActivate();
}

void TPictureBrowserForm::LoadSettings() {
  Settings.SortStyle = ReadInt(u"SortStyle"_s, 0);
  Settings.UpSort = ReadInt(u"UpSort"_s, 1) != 0;
  Reload();
}

void TPictureBrowserForm::Reload() { ListFolder(); }

// IconKeys[i] names the icon in IconList[i], so the two are emptied together. Item icon indexes
// become meaningless with that, which is why ListFolder drops the items as well.
void TPictureBrowserForm::ClearIconCache() {
  IconList.clear();
  IconKeys.clear();
}

// Rebuilds the rows in a fixed order: rows go before the items they refer to, and painting is held
// back until both match again. It frees every TFileItem, so pointers and references into Items end
// here.
void TPictureBrowserForm::ListFolder() {
  ListBox->setUpdatesEnabled(false);
  ListBox->clear();
  ClearItems();
  ClearIconCache();
  FSelector.ListPictureFolder(Items, CurrentFolder, SearchMode.DigMode);
  const bool up = Settings.UpSort;
  switch (Settings.SortStyle) {
  case 0: SortByName(Items, up); break;
  case 1: SortByExtension(Items, up); break;
  // Sorting by type name needs TypeName, so it is fetched for each item first; size and date are
  // only required by the call and are discarded. The menu offers styles 0 and 1, so 2 comes from
  // the stored setting.
  case 2:
    for (auto &item : Items) {
      qint64 size = 0;
      QString date;
      TFileSelector::GetFileDetails(item->FullPath, item->TypeName, date, size);
    }
    SortByTypeName(Items, up);
    break;
  default: break;
  }
  // Follows the sorts, since they receive folders and pictures together in one vector.
  PutFoldersFirst(Items, up);
  // The texts are mere row numbers; the delegate draws the name from Items.
  QStringList rows;
  for (size_t i = 0; i < Items.size(); ++i)
    rows << QString::number(i);
  ListBox->addItems(rows);
  ListBox->setUpdatesEnabled(true);
  SelectCurrentPicture();
}

// Marks the row of the shown picture by exact comparison of the full path. When the picture lies
// in another folder, or none has been shown, no row is chosen.
void TPictureBrowserForm::SelectCurrentPicture() {
  ListBox->viewport()->update();
  for (size_t i = 0; i < Items.size(); ++i)
    if (!PicturePath.isEmpty() && Items[i]->FullPath == PicturePath)
      ListBox->setCurrentRow(int(i));
}

void TPictureBrowserForm::PrepareItemImage(TFileItem &item) {
  // An index of -1 means not prepared yet. Once it is set, later paints return here, so a
  // thumbnail that could not be loaded is not tried again until the folder is listed anew.
  if (item.IconIndex != -1)
    return;
  const QString key = IconKey(item);
  // Items with the same key share one icon. The first new key gets index 0, the next new one 1,
  // and a repeat of the first is given 0 again without loading.
  const int found = THtmlMethod::IndexOfText(IconKeys, key, false);
  if (found >= 0) {
    item.IconIndex = found;
  } else {
    IconKeys.push_back(key);
    QIcon icon;
    TAnyPicture::GetSmallIcon(icon, item.FullPath);
    IconList.push_back(icon);
    item.IconIndex = int(IconList.size()) - 1;
  }
  if (!item.IsFolder) {
    ThumbnailInfo info;
    info.Box.Right = ThumbBox;
    info.Box.Bottom = ThumbBox;
    FPictures.LoadThumbnail(item.FullPath, item.Thumbnail, info);
  }
}

// Returns a pointer that Items owns and that is valid until the next listing. The current row can
// outlive its selection, as after a right click on the empty area, so being selected is tested
// too; the row test before it rules out a null current item.
TFileItem *TPictureBrowserForm::GetSelectedItem() const {
  const int row = ListBox->currentRow();
  if (row < 0 || row >= int(Items.size()) || !ListBox->currentItem()->isSelected())
    return nullptr;
  return Items[size_t(row)].get();
}

// PicturePath is set before the folder changes, so that the new listing can select the picture's
// row. With switchFolder true, path must not refer to a string inside Items: listing frees them,
// and path is still read afterwards.
void TPictureBrowserForm::ShowPicture(const QString &path, bool switchFolder) {
  PicturePath = path;
  if (switchFolder)
    ChangeFolder(QFileInfo(path).path());
  LoadPicture(path);
  if (!isActiveWindow())
    activateWindow();
}

// The argument may be the FullPath of a listed item, as in OpenSelected. It is therefore copied
// and used for the title before ListFolder frees that item, and must not be read after it.
void TPictureBrowserForm::ChangeFolder(const QString &folder) {
  CurrentFolder = folder;
  setWindowTitle(u"ピクチャーブラウザー - "_s + NativePath::ShownInLine(folder));
  ListFolder();
}

void TPictureBrowserForm::LoadPicture(const QString &path) {
  // A path that is no file gives dashes and the size -1, which makes ImageTag leave out width and
  // height.
  if (!NativePath::Stat(path).IsFile) {
    for (QLabel *label : {InfoPath, InfoImageSize, InfoFileSize, InfoDate})
      label->setText(u"-"_s);
    PictureWidth = PictureHeight = -1;
    return;
  }
  QImage picture;
  const bool loaded = FPictures.LoadPicture(path, picture);
  Image->setPixmap(QPixmap::fromImage(picture));
  // The scroll area does not resize its widget here, so the label must take the picture's size
  // itself for the scroll bars to fit.
  Image->resize(picture.size());
  // The failure mark is shown, but its size is not the picture's: a tag
  // inserted for a file that cannot be read gets no width or height.
  ShowPictureInfo(path, loaded ? picture : QImage());
}

void TPictureBrowserForm::ShowPictureInfo(const QString &path, const QImage &picture) {
  const QString shown = NativePath::ShownInLine(path);
  // The path is shortened in the middle to the label's present width, but to no less than 100
  // pixels, as the label may still be very narrow; the tooltip has the longer form.
  InfoPath->setText(InfoPath->fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(100, InfoPath->width())));
  InfoPath->setToolTip(NativePath::TipText(shown));
  QString type;
  QString date;
  qint64 size = -1;
  TFileSelector::GetFileDetails(path, type, date, size);
  InfoFileSize->setText(TFileSelector::SizeText(size));
  InfoDate->setText(date);
  // A null picture still gets its path, date and file size shown; only the dimensions are marked
  // as unknown.
  if (picture.isNull()) {
    InfoImageSize->setText(u"-"_s);
    PictureWidth = PictureHeight = -1;
    return;
  }
  InfoImageSize->setText(u"W"_s + QString::number(picture.width()) + u" x H"_s +
                         QString::number(picture.height()));
  PictureWidth = picture.width();
  PictureHeight = picture.height();
}

void TPictureBrowserForm::OpenSelected() {
  const TFileItem *item = GetSelectedItem();
  if (!item)
    return;
  if (item->IsFolder)
    ChangeFolder(item->FullPath);
  else if (NativePath::Stat(item->FullPath).IsFile)
    ShowPicture(item->FullPath, false);
}

// Builds the tag from the shown picture and the bar's choices. For a 120 by 80 picture with both
// boxes ticked and the class photo chosen, src and an empty alt are followed by width="120"
// height="80" class="photo". Without a shown picture, src is left out.
QString TPictureBrowserForm::ImageTag() const {
  const auto attribute = [](const QString &name, const QString &value) {
    return u' ' + name + u"=\""_s + value + u'"';
  };
  QString tag = u"<IMG"_s;
  if (!PicturePath.isEmpty()) {
    const QString active = FAppInfo.GetActiveFileName();
    // The path is made relative to the folder of the active document; a document without a file
    // name passes an empty folder.
    tag += attribute(u"src"_s, FHtmlMethod.GetRelativePath(
                                   active.isEmpty() ? QString() : QFileInfo(active).path(),
                                   PicturePath, false));
  }
  tag += attribute(u"alt"_s, QString());
  if (UseWidth->isChecked() && PictureWidth != -1)
    tag += attribute(u"width"_s, QString::number(PictureWidth));
  if (UseHeight->isChecked() && PictureHeight != -1)
    tag += attribute(u"height"_s, QString::number(PictureHeight));
  // Entry 0 is the "not applied" line, so real names start at index 1.
  if (UseClass->currentIndex() > 0)
    tag += attribute(u"class"_s, UseClass->currentText());
  if (UseId->currentIndex() > 0)
    tag += attribute(u"id"_s, UseId->currentText());
  return tag + u'>';
}

void TPictureBrowserForm::SpeedButton1Click() {
  TNotePadMarkupEditor editor(FMemo);
  FHtmlMethod.InsertSingleTag(editor, ImageTag(), false, false);
  // The browser stays open for the next picture, but what is typed next
  // belongs to the page the tag went into.
  FMemo.window()->activateWindow();
  FMemo.setFocus(Qt::OtherFocusReason);
}

// Refills the class and id lists from the active document, which may have changed while another
// window was in use. Earlier choices are lost, and both lists return to "not applied".
void TPictureBrowserForm::FormActivate() {
  for (QComboBox *list : {UseClass, UseId}) {
    list->clear();
    list->setEnabled(false);
  }
  const QString active = FAppInfo.GetActiveFileName();
  const auto fill = [](QComboBox *list, const std::vector<QString> &names, QChar mark) {
    QStringList items;
    for (const QString &name : names) {
      // Keeps what follows the mark: img.photo becomes photo, and a later p.photo is dropped as a
      // duplicate. A name without the mark is taken whole, and one that ends in it is skipped.
      const qsizetype at = name.indexOf(mark);
      const QString shown = at < 0 ? name : name.mid(at + 1);
      if (!shown.isEmpty() && !items.contains(shown))
        items << shown;
    }
    list->addItems(items);
    // Decided before the "not applied" line goes in; otherwise a list without names would count as
    // filled.
    list->setEnabled(!items.isEmpty());
    list->insertItem(0, u"適用なし"_s);
    // Inserting above the current entry moves the selection down with it, so the first line has to
    // be chosen explicitly.
    list->setCurrentIndex(0);
  };
  std::vector<QString> classes;
  std::vector<QString> ids;
  if (!active.isEmpty()) {
    FHtmlMethod.GetClassNames(active, classes, u"img"_s);
    FHtmlMethod.GetIdNames(active, ids, u"img"_s);
  }
  fill(UseClass, classes, u'.');
  fill(UseId, ids, u'#');
}

void TPictureBrowserForm::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // This event comes on losing activation as well as on gaining it; only the gain refills the
  // lists.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    FormActivate();
}

void TPictureBrowserForm::BuildFavoriteMenu(QMenu *menu, const QString &folder) {
  const QStringList groups = FavoriteFiles::Groups(folder);
  QStringList files;
  THtmlMethod::GetFileList(files, folder, u"*.dat;"_s);
  files.sort(Qt::CaseInsensitive);
  for (const QString &group : groups) {
    QMenu *sub = menu->addMenu(NativePath::MenuCaption(group));
    if (FHost.SmallIcon)
      sub->setIcon(FHost.SmallIcon(2));
    BuildFavoriteMenu(sub, QDir(folder).filePath(group));
  }
  for (const QString &file : files) {
    const QString entry = QDir(folder).filePath(file);
    // Only the last extension is cut, so a.b.dat is shown as a.b.
    QAction *item = menu->addAction(NativePath::MenuCaption(file.left(file.lastIndexOf(u'.'))));
    item->setToolTip(NativePath::TipText(NativePath::ShownInLine(entry)));
    const QString path = TIniFile(entry).ReadString(u"FAVORITE"_s, u"Path"_s, QString());
    // A favourite whose folder is not there now stays visible but cannot be chosen.
    item->setEnabled(NativePath::Stat(path).IsDir);
    connect(item, &QAction::triggered, this, [this, entry] { FavoriteItemClick(entry); });
  }
  if (groups.isEmpty() && files.isEmpty())
    menu->addAction(u"（なし）"_s)->setEnabled(false);
}

// Raises the entry's use count, starting from 0 when none is stored, and then opens its folder. An
// entry without a path lists the current folder again.
void TPictureBrowserForm::FavoriteItemClick(const QString &entryFile) {
  TIniFile entry(entryFile);
  entry.WriteInteger(u"FAVORITE"_s, u"Count"_s, entry.ReadInteger(u"FAVORITE"_s, u"Count"_s, 0) + 1);
  ChangeFolder(entry.ReadString(u"FAVORITE"_s, u"Path"_s, CurrentFolder));
}

void TPictureBrowserForm::DownDirMenuPopup() {
  DownDirMenu->clear();
  DownDirMenu->addAction(u"ファイルを開く(&O)"_s, this, [this] {
    TFileDialogRequest dialog;
    dialog.Caption = u"KEST LINE"_s;
    dialog.Folder = CurrentFolder;
    dialog.Filters = {u"画像 (*.bmp *.png *.jpg *.jpeg *.gif *.tiff)"_s, u"全て (*)"_s};
    // The chosen file may lie anywhere, so the list moves to its folder as well.
    if (FileDialogs::Execute(this, dialog))
      ShowPicture(dialog.Chosen, true);
  });
  DownDirMenu->addSeparator();
  DownDirMenu->addAction(u"カレントフォルダに移動(&C)"_s, this,
                         [this] { ChangeFolder(FAppInfo.CurrentFolder); });
  DownDirMenu->addSeparator();
  QStringList folders;
  THtmlMethod::GetFolderList(folders, CurrentFolder);
  folders.sort(Qt::CaseInsensitive);
  for (const QString &folder : folders) {
    QAction *item = DownDirMenu->addAction(NativePath::MenuCaption(folder));
    item->setToolTip(NativePath::TipText(NativePath::ShownInLine(folder)));
    // The handler holds the bare name and joins it to CurrentFolder on the click; that fits
    // because the menu is rebuilt for the current folder at each opening.
    connect(item, &QAction::triggered, this,
            [this, folder] { ChangeFolder(QDir(CurrentFolder).filePath(folder)); });
  }
  if (folders.isEmpty())
    DownDirMenu->addAction(u"（下位フォルダはありません）"_s)->setEnabled(false);
}

// Goes from /home/pics to /home and then to /, where it stops. An empty path or one without a
// slash has no parent to go to.
void TPictureBrowserForm::UpDirClick() {
  if (CurrentFolder.isEmpty() || CurrentFolder == u"/"_s || !CurrentFolder.contains(u'/'))
    return;
  const QString parent = QFileInfo(CurrentFolder).path();
  ChangeFolder(parent.isEmpty() ? u"/"_s : parent);
}

void TPictureBrowserForm::PopupMenuPopup() {
  const bool selected = GetSelectedItem() != nullptr;
  for (const char *name : {"OpenPic", "OpenByConnection", "DeleteMenu", "RenameMenu"})
    if (QAction *item = PopupMenu->findChild<QAction *>(QString::fromLatin1(name)))
      item->setEnabled(selected);
  // The entry of a sub-menu has no object name of its own here, so it is found through the name of
  // its menu.
  for (QAction *item : PopupMenu->actions())
    if (item->menu() && item->menu()->objectName() == u"CopyMenu"_s)
      item->setEnabled(selected);
  const int style = ReadInt(u"SortStyle"_s, 0);
  const bool up = ReadInt(u"UpSort"_s, 1) == 1;
  // The search includes sub-menus and so reaches the sort entries. A click flips a checkable entry
  // by itself, so the marks are set afresh from the stored values.
  for (QAction *item : PopupMenu->findChildren<QAction *>()) {
    const QString name = item->objectName();
    if (name == u"SortByName"_s && (style == 0 || style == 1))
      item->setChecked(style == 0);
    else if (name == u"SortByExt"_s && (style == 0 || style == 1))
      item->setChecked(style == 1);
    else if (name == u"SortUp"_s)
      item->setChecked(up);
    else if (name == u"SortDown"_s)
      item->setChecked(!up);
  }
}

void TPictureBrowserForm::DeleteClick() {
  const TFileItem *item = GetSelectedItem();
  if (!item || !FHost.MoveToTrash)
    return;
  // The path is copied because the item lasts only as long as the current listing, while the host
  // call may take its time.
  const QString path = item->FullPath;
  // The list is read again only if the host reports success and the path is really gone.
  if (FHost.MoveToTrash(path) && !NativePath::Exists(path))
    Reload();
}

void TPictureBrowserForm::RenameClick() {
  const TFileItem *item = GetSelectedItem();
  if (!item)
    return;
  // Refuses to rename a folder that holds the shown picture, since PicturePath would then name a
  // place that no longer exists. The added slashes compare whole folder names: /a/pic does not
  // match /a/pictures/x.png.
  if (item->IsFolder && (PicturePath + u'/').startsWith(item->FullPath + u'/')) {
    MessageBox(this,
               u"フォルダ名の変更を実行できません。\r\nフォルダ名の変更を実行する前に、そのフォルダに存在するファイルが開かれていないか確認してください。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
    return;
  }
  TRenameFileForm form(this);
  form.IsFolder = item->IsFolder;
  form.FilePath = item->FullPath;
  form.exec();
  // An empty new path counts as no rename, so neither the host nor the list is touched.
  if (form.NewPath.isEmpty())
    return;
  if (FHost.Renamed)
    FHost.Renamed(form.FilePath, form.NewPath);
  Reload();
}

// The choice travels through the ini file: it is stored, then LoadSettings reads both sort values
// back and lists the folder again.
void TPictureBrowserForm::SortClick(const char *key, int value) {
  WriteInt(QString::fromLatin1(key), value);
  LoadSettings();
}

void TPictureBrowserForm::SaveState() {
  // For a maximized window only the flag is stored, so the last normal position and size remain
  // for later.
  if (isMaximized()) {
    WriteInt(u"Maximized"_s, 1);
  } else {
    WriteInt(u"Maximized"_s, 0);
    WriteInt(u"Top"_s, y());
    WriteInt(u"Left"_s, x());
    WriteInt(u"Width"_s, width());
    WriteInt(u"Height"_s, height());
  }
  try {
    ::Settings().WriteIniString(u"Kestline.ini"_s, Section, u"LastDir"_s, CurrentFolder);
  } catch (const TIniError &) {
  }
  WriteInt(u"BringToFront"_s, BringToFront->isChecked() ? 1 : 0);
}

void TPictureBrowserForm::closeEvent(QCloseEvent *event) {
  SaveState();
  event->accept();
  // Hidden before the host is told, so that the host finds the window already invisible when it
  // updates its buttons.
  hide();
  if (FHost.UpdateToolButtonStates)
    FHost.UpdateToolButtonStates();
}

void TPictureBrowserForm::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // Goes through closeEvent, so Escape saves the state too.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TPictureBrowserForm::eventFilter(QObject *watched, QEvent *event) {
  // This test comes first and always returns: the picture can receive events while the constructor
  // is still running, before ListBox is set.
  if (watched == Image) {
    // Cast only what is a mouse event: the picture also gets paints, moves, ...
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    if (event->type() == QEvent::MouseButtonPress && mouse()->button() == Qt::LeftButton) {
      Dragging = true;
      DragStart = mouse()->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseMove && Dragging) {
      // Screen coordinates are used because the label itself moves while scrolling. Dragging from
      // x 300 to 280 raises the scroll value by 20, so the picture follows the hand; DragStart
      // then moves on, making each step relative to the last.
      const QPoint now = mouse()->globalPosition().toPoint();
      ScrollBox->horizontalScrollBar()->setValue(ScrollBox->horizontalScrollBar()->value() + DragStart.x() - now.x());
      ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->value() + DragStart.y() - now.y());
      DragStart = now;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      Dragging = false;
    }
    return false;
  }
  if (watched == ListBox->viewport()) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
      OpenSelected();
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
      // The row under the pointer is chosen before the context menu asks for the selected item. A
      // press on the empty area clears the selection, which disables the entries that need an
      // item.
      QListWidgetItem *row = ListBox->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
      if (row)
        ListBox->setCurrentItem(row);
      else
        ListBox->clearSelection();
    }
  }
  if (watched == ListBox && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // These keys are consumed after opening the row; other keys go on to the list, which handles
    // its own navigation.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      OpenSelected();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
