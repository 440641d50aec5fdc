/*
 * Runs the settings dialog for previews and browsers: a tree on the left picks one of seven
 * stacked pages. FormShow fills the widgets from the ini file once, at the first show, and
 * ApplyClick writes them back, so edits to options, applications and root folders stay in the
 * widgets until OK or Apply. Device profiles work differently: they are files in the user devices
 * folder, written or moved to the trash at once, and Cancel doesn't bring them back. The page
 * number is saved however the dialog ends. Callbacks such as SetInternalBrowserLayout, Applied and
 * SmallIcon link it to its owner and may be unset.
 */
#include "preview/TPreviewSettingForm.h"

#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"
#include "preview/DeviceData.h"
#include "preview/PreviewRules.h"
#include "preview/TRegistForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");
const QString Browser = QStringLiteral("BROWSER");
const QString Caption = QStringLiteral("KEST LINE");
const QString NoResources = QStringLiteral(
    "システムリソースが不足しているため、ウインドウの作成に失敗しました。\r\n使用していないアプリケーションを終了してください。");
const QString RegistFailed = QStringLiteral("デバイスの登録に失敗しました。\r\nもう一度登録して下さい。");
const QString CommaRefused =
    QStringLiteral("「,」(カンマ)を含む名称、場所、フォルダーは登録できません。\r\n別の名前の場所を指定して下さい。");
// Data role on column 0 of BrowserList. It holds -1 for an ordinary application and DefaultMark
// for the default one, and RebuildIcons shows the difference in bold.
constexpr int MarkRole = Qt::UserRole;
constexpr int DefaultMark = 34;

// Text for one settings page: Name becomes the page's object name, Child its label in the tree and
// Title the heading above its content.
struct TPageDef {
  const char *Name;
  const char *Parent;
  const char *Child;
  const char *Title;
};
// The position in this table is the page number used by the tree items, OpenPage and the stored
// PageIndex. The stacked widget numbers pages as they are added, so the MakePage calls in the
// constructor have to follow this order.
constexpr TPageDef Pages[] = {
    {"PageExternalBrowserRegist", "外部アプリ", "アプリ登録", "外部アプリ - アプリ登録 "},
    {"PageInternalBrowserActionSetting", "内蔵ブラウザー", "動作設定", "内蔵ブラウザー - 動作設定 "},
    {"PageInternalBrowserEngineSetting", "内蔵ブラウザー", "エンジン設定", "内蔵ブラウザー - エンジン設定 "},
    {"PageLocalServerSetting", "ローカルサーバー", "基本設定", "ローカルサーバー - 基本設定 "},
    {"PageLocalServePathSetting", "ローカルサーバー", "ルートフォルダー", "ローカルサーバー - ルートフォルダー "},
    {"PageInternalBrowserUserAgent", "内蔵ブラウザー", "ユーザーエージェント", "ユーザーエージェント "},
    {"PageIndexFileSetting", "内蔵ブラウザー", "ディレクトリーインデックス", "ディレクトリーインデックス "},
};
// The tree's order: parents with their children.
const std::vector<std::pair<const char *, std::vector<int>>> TreeOrder = {
    {"外部アプリ", {0}}, {"内蔵ブラウザー", {1, 2, 5, 6}}, {"ローカルサーバー", {3, 4}}};

// One choice of engine version. Value travels as the combo box item's data and is what
// BrowserEmulation stores, so the order of the entries doesn't affect saved settings.
struct TVersion {
  const char *Text;
  int Value;
};
// FormShow falls back to index 8, the last entry with 7000. Adding, removing or moving entries
// means checking that index too.
constexpr TVersion Versions[] = {
    {"Internet Explorer 11 /Edge", 11001}, {"Internet Explorer 11", 11000},
    {"Internet Explorer 10 /Standards", 10001}, {"Internet Explorer 10", 10000},
    {"Internet Explorer 9 /Standards", 9999}, {"Internet Explorer 9", 9000},
    {"Internet Explorer 8 /Standards", 8888}, {"Internet Explorer 8", 8000},
    {"Internet Explorer 7", 7000},
};
// Matched by index with DownloadSwitchTable and the DownloadSwitches check boxes; a change in
// order here would put a caption on the wrong switch.
constexpr const char *SwitchCaptions[8] = {"画像の読込の許可(&I)",      "音楽の再生の許可(&M)",
                                           "ビデオの再生の許可(&V)",    "JavaScriptを無視(&S)",
                                           "Java Appletを無視(&A)",     "オフラインモードで実行(&O)",
                                           "キャッシュを無効(&C)",      "ダイアログ抑止(&C)"};

template <typename T>
T *Named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

int ReadInt(const char *section, const char *key, int defaultValue) {
  return Settings().ReadIniInteger(IniName, QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}
QString ReadText(const char *section, const char *key, const QString &defaultValue) {
  return Settings().ReadIniString(IniName, QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}
void WriteInt(const char *section, const char *key, int value) {
  Settings().WriteIniInteger(IniName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}
void WriteText(const char *section, const char *key, const QString &value) {
  Settings().WriteIniString(IniName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}
// A list that can't be read counts as empty, so one bad section doesn't keep the dialog from
// opening. Clearing in the handler also drops entries read before the failure.
QStringList ReadList(const char *section) {
  QStringList list;
  try {
    Settings().ReadIniList(IniName, QString::fromLatin1(section), list);
  } catch (const TIniError &) {
    list.clear();
  }
  return list;
}
// The vector is a copy of the list, and its length is passed along as the number of entries to
// write.
void WriteList(const char *section, const QStringList &list) {
  Settings().WriteIniVector(IniName, QString::fromLatin1(section),
                            std::vector<QString>(list.begin(), list.end()), int(list.size()));
}

// Adds a page with a heading and returns its content layout through body. That layout already
// belongs to the page, so widgets put into it are reparented to the page even when they were
// created with the dialog as parent. The next call points body at a new layout, so a page has to
// be filled before the following one is made.
QWidget *MakePage(QStackedWidget *stack, const TPageDef &def, QVBoxLayout *&body) {
  auto *page = Named(new QWidget(stack), def.Name);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *title = new QLabel(QString::fromUtf8(def.Title), page);
  title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  title->setAutoFillBackground(true);
  title->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 6px; font-weight: bold; }"));
  layout->addWidget(title);
  body = new QVBoxLayout;
  body->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(body, 1);
  stack->addWidget(page);
  return page;
}

// Makes a flat, read-only table whose whole rows are selected. widths may be shorter than columns:
// the application list has three columns and two widths, and its last column keeps the default
// width.
QTreeWidget *ReportList(QWidget *parent, const char *name, const QStringList &columns,
                        const QList<int> &widths) {
  auto *list = Named(new QTreeWidget(parent), name);
  list->setRootIsDecorated(false);
  list->setColumnCount(int(columns.size()));
  list->setHeaderLabels(columns);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 0; i < widths.size(); ++i)
    list->setColumnWidth(i, widths[i]);
  return list;
}

QToolButton *BarButton(QToolBar *bar, const char *name, const QString &text, const QString &hint) {
  auto *button = Named(new QToolButton(bar), name);
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(button);
  return button;
}

// Moves the current row by step, here -1 or 1, and does nothing without a selection or at the end
// of the list. The target is worked out before the row is taken out and is still right afterwards:
// moving row 1 of 3 down leaves two rows, and inserting at 2 puts it last.
void MoveRow(QTreeWidget *list, int step) {
  QTreeWidgetItem *item = list->currentItem();
  if (!item)
    return;
  const int row = list->indexOfTopLevelItem(item);
  const int target = row + step;
  if (target < 0 || target >= list->topLevelItemCount())
    return;
  list->takeTopLevelItem(row);
  list->insertTopLevelItem(target, item);
  // Taking the row out made a neighbour current. Selecting it again lets repeated clicks move the
  // same row, and the change signal updates the up and down buttons for its new place.
  list->setCurrentItem(item);
}

// The enabling rule of the three lists: a selection enables delete and change,
// up and down also need room to move.
void EnableRowButtons(QTreeWidget *list, std::initializer_list<QToolButton *> needSelection,
                      QToolButton *up, QToolButton *down) {
  QTreeWidgetItem *item = list->currentItem();
  // With no selection row is -1, and the tests on item below keep both move buttons off. In a list
  // of three, row 0 can only go down and row 2 only up; a single row can do neither.
  const int row = item ? list->indexOfTopLevelItem(item) : -1;
  for (QToolButton *button : needSelection)
    button->setEnabled(item != nullptr);
  up->setEnabled(item && row > 0);
  down->setEnabled(item && row < list->topLevelItemCount() - 1);
}

QString SizeText(int width, int height) { return QString::number(width) + QStringLiteral(" x ") + QString::number(height); }

// Reads a width or height typed by the user. Spaces around the number are dropped, so " 375 "
// gives 375, while empty text, "375px" or a number too large for an int gives 0.
int SizeOf(const QString &text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Creates the widgets and signal connections only; stored values arrive later in FormShow. The
// pages are built strictly in the order of Pages, and the signals are connected at the end, when
// the widgets their handlers touch exist.
TPreviewSettingForm::TPreviewSettingForm(QWidget *owner, const QString &resourcesFolder,
                                         const QString &devicesFolder, const QString &userDevicesFolder)
    : QDialog(owner), FResourcesFolder(resourcesFolder), FDevicesFolder(devicesFolder),
      FUserDevicesFolder(userDevicesFolder) {
  setObjectName(QStringLiteral("PreviewSettingForm"));
  setWindowTitle(QStringLiteral("プレビュー/ブラウザーの設定"));
  resize(910, 591);
  auto *layout = new QVBoxLayout(this);
  auto *middle = new QHBoxLayout;
  OptionTree = Named(new QTreeWidget(this), "OptionTree");
  OptionTree->setHeaderHidden(true);
  OptionTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  OptionTree->setFixedWidth(200);
  for (const auto &[parent, children] : TreeOrder) {
    auto *top = new QTreeWidgetItem(OptionTree, {QString::fromUtf8(parent)});
    for (int page : children) {
      auto *child = new QTreeWidgetItem(top, {QString::fromUtf8(Pages[page].Child)});
      // Only child items carry a page number. The parents are headings, and OptionTreeChange skips
      // them.
      child->setData(0, Qt::UserRole, page);
    }
  }
  PageControl = Named(new QStackedWidget(this), "PageControl");
  middle->addWidget(OptionTree);
  middle->addWidget(PageControl, 1);
  layout->addLayout(middle, 1);

  QVBoxLayout *body = nullptr;
  // Page 0: external applications.
  MakePage(PageControl, Pages[0], body);
  body->addWidget(new QLabel(QStringLiteral("様々な外部アプリでファイルを閲覧できるようになります。")));
  auto *appBar = new QToolBar(this);
  AddBrowser = BarButton(appBar, "AddBrowser", QStringLiteral("アプリ追加"), QStringLiteral("新しくブラウザを登録"));
  DeleteBrowser = BarButton(appBar, "DeleteBrowser", QStringLiteral("削除"), QStringLiteral("選択されたブラウザを削除"));
  ChangeBrowser = BarButton(appBar, "ChangeBrowser", QStringLiteral("変更"), QStringLiteral("ブラウザを変更"));
  DefaultBrowser = BarButton(appBar, "DefaultBrowser", QStringLiteral("標準"), QStringLiteral("デフォルトブラウザの切替"));
  MoveUpBrowser = BarButton(appBar, "MoveUpBrowser", QStringLiteral("上"), QStringLiteral("項目を上に移動"));
  MoveDownBrowser = BarButton(appBar, "MoveDownBrowser", QStringLiteral("下"), QStringLiteral("項目を下に移動"));
  body->addWidget(appBar);
  BrowserList = ReportList(this, "BrowserList", {QStringLiteral("名称"), QStringLiteral("場所"), QStringLiteral("起動オプション")},
                           {151, 250});
  body->addWidget(BrowserList, 1);
  // FormShow looks this box up by its object name to set the tooltip, so the name has to stay. The
  // member BrowseStyle is the button group, a different object that has no name.
  auto *style = Named(new QGroupBox(QStringLiteral("外部アプリでの閲覧方法"), this), "BrowseStyle");
  auto *styleRow = new QHBoxLayout(style);
  BrowseStyle = new QButtonGroup(this);
  for (const auto &[text, id] : {std::pair{"通常閲覧(&D)", 0}, {"保存処理を自動的に行なってから閲覧(&S)", 1}}) {
    auto *radio = new QRadioButton(QString::fromUtf8(text), style);
    // The id is the value stored under BrowseStyle: 0 opens the file as last saved, 1 saves it
    // first.
    BrowseStyle->addButton(radio, id);
    styleRow->addWidget(radio);
  }
  body->addWidget(style);

  // Page 1: the internal browser's behaviour.
  MakePage(PageControl, Pages[1], body);
  auto *live = new QGroupBox(QStringLiteral("リアルタイムプレビュー"), this);
  auto *liveGrid = new QGridLayout(live);
  UseRealTimePreview = Named(new QCheckBox(QStringLiteral("リアルタイムプレビューを有効にする(&R)"), live), "UseRealTimePreview");
  liveGrid->addWidget(UseRealTimePreview, 0, 0, 1, 3);
  RealTimePreviewIntervalLabel = new QLabel(QStringLiteral("待機インターバル(ms):"), live);
  RealTimePreviewInterval = Named(new QSlider(Qt::Horizontal, live), "RealTimePreviewInterval");
  // The slider also limits what comes from the ini file: a stored 100 becomes 500 and a stored
  // 5000 becomes 2000.
  RealTimePreviewInterval->setRange(500, 2000);
  RealTimePreviewInterval->setTickInterval(100);
  RealTimePreviewInterval->setSingleStep(100);
  RealTimePreviewInterval->setTickPosition(QSlider::TicksAbove);
  RealTimeIntervalValue = Named(new QLabel(QStringLiteral("1000ms"), live), "RealTimeIntervalValue");
  liveGrid->addWidget(RealTimePreviewIntervalLabel, 1, 0);
  liveGrid->addWidget(RealTimePreviewInterval, 1, 1);
  liveGrid->addWidget(RealTimeIntervalValue, 1, 2);
  body->addWidget(live);
  auto *layoutGroup = new QGroupBox(QStringLiteral("クイックプレビューの表示レイアウト"), this);
  auto *layoutGrid = new QGridLayout(layoutGroup);
  layoutGrid->addWidget(new QLabel(QStringLiteral("エディタ画面に配置できるブラウザーの表示位置の指定"), layoutGroup), 0, 0, 1, 4);
  // Pointers to the member variables, so that the loop below can create each picture and its radio
  // button as a pair. The four arrays share one order: left, right, top, bottom.
  QToolButton **images[4] = {&Image1, &Image2, &Image3, &Image4};
  QRadioButton **radios[4] = {&InternalBrowserLayoutLeft, &InternalBrowserLayoutRight, &InternalBrowserLayoutTop,
                              &InternalBrowserLayoutBottom};
  const char *radioNames[4] = {"InternalBrowserLayoutLeft", "InternalBrowserLayoutRight", "InternalBrowserLayoutTop",
                               "InternalBrowserLayoutBottom"};
  const char *radioCaptions[4] = {"左", "右", "上", "下"};
  const char *pictures[4] = {"▌□", "□▐", "▀\n□", "□\n▄"};
  for (int i = 0; i < 4; ++i) {
    *images[i] = new QToolButton(layoutGroup);
    (*images[i])->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    (*images[i])->setText(QString::fromUtf8(pictures[i]));
    (*images[i])->setFixedSize(56, 44);
    *radios[i] = Named(new QRadioButton(QString::fromUtf8(radioCaptions[i]), layoutGroup), radioNames[i]);
    layoutGrid->addWidget(*images[i], 1, i, Qt::AlignHCenter);
    layoutGrid->addWidget(*radios[i], 2, i, Qt::AlignHCenter);
    // The lambda copies the radio button's pointer, because the array it comes from ends with the
    // constructor. The four radio buttons share one parent and are therefore exclusive, so
    // checking one clears the others.
    connect(*images[i], &QToolButton::clicked, this, [radio = *radios[i]] { radio->setChecked(true); });
  }
  body->addWidget(layoutGroup);
  auto *other = new QGroupBox(QStringLiteral("その他"), this);
  auto *otherLayout = new QGridLayout(other);
  auto *targetExtLabel = new QLabel(QStringLiteral("プレビュー対象の拡張子(&E):"), other);
  otherLayout->addWidget(targetExtLabel, 0, 0);
  TargetExt = Named(new QLineEdit(other), "TargetExt");
  targetExtLabel->setBuddy(TargetExt);
  TargetExt->setToolTip(QStringLiteral("内蔵ブラウザで表示する対象拡張子を設定できます。拡張子は *.htm のように記入し、; で区切ります。"));
  otherLayout->addWidget(TargetExt, 0, 1);
  ReloadWhenSaving = Named(new QCheckBox(QStringLiteral("ファイル保存時にプレビューを更新する(&R)"), other), "ReloadWhenSaving");
  ReloadWhenSaving->setToolTip(QStringLiteral("ファイルを保存した時に内容を自動的にリロードします"));
  UserEditorAssociation = Named(new QCheckBox(QStringLiteral("マウスクリックでソースにキャレットを移動(&E)"), other), "UserEditorAssociation");
  UserEditorAssociation->setToolTip(QStringLiteral("マウスクリックでエディタのキャレットを該当位置に移動します"));
  UseAutoReloadCssLadder = Named(new QCheckBox(QStringLiteral("マウスクリックでエレメントオーダービューを更新(&E)"), other), "UseAutoReloadCssLadder");
  UseAutoReloadCssLadder->setToolTip(QStringLiteral("エディタ連携を実行した際に、キャレット位置情報機能を更新する"));
  otherLayout->addWidget(ReloadWhenSaving, 1, 0, 1, 2);
  otherLayout->addWidget(UserEditorAssociation, 2, 0, 1, 2);
  otherLayout->addWidget(UseAutoReloadCssLadder, 3, 0, 1, 2);
  body->addWidget(other);
  body->addStretch(1);

  // Page 2: engine and download switches.
  MakePage(PageControl, Pages[2], body);
  auto *version = new QGroupBox(QStringLiteral("Internet Explorer のバージョン"), this);
  auto *versionLayout = new QVBoxLayout(version);
  versionLayout->addWidget(new QLabel(QStringLiteral("内蔵ブラウザーの Internet Explorer の動作バージョン"), version));
  versionLayout->addWidget(new QLabel(QStringLiteral("この機能はレジストリーに書き込みます。"), version));
  BrowserVersion = Named(new QComboBox(version), "BrowserVersion");
  for (const TVersion &v : Versions)
    BrowserVersion->addItem(QString::fromLatin1(v.Text), v.Value);
  versionLayout->addWidget(BrowserVersion);
  body->addWidget(version);
  auto *switches = new QGroupBox(QStringLiteral("ダウンロードと実行の管理"), this);
  auto *switchLayout = new QVBoxLayout(switches);
  switchLayout->addWidget(new QLabel(QStringLiteral("内蔵ブラウザーの動作を詳細に設定できます。"), switches));
  for (int i = 0; i < 8; ++i) {
    // The table's key serves as object name, which ties each box to its switch.
    DownloadSwitches[i] = Named(new QCheckBox(QString::fromUtf8(SwitchCaptions[i]), switches),
                                PreviewRules::DownloadSwitchTable[i].Key);
    switchLayout->addWidget(DownloadSwitches[i]);
  }
  DownloadSwitches[PreviewRules::dsSilent]->setToolTip(QStringLiteral("エラーダイアログを表示させません"));
  body->addWidget(switches);
  body->addStretch(1);

  // Page 3: local server.
  MakePage(PageControl, Pages[3], body);
  auto *server = new QGroupBox(QStringLiteral("ローカルサーバーによるプレビュー"), this);
  auto *serverGrid = new QGridLayout(server);
  UseLocalServerPreview = Named(new QCheckBox(QStringLiteral("ローカルサーバーを利用したプレビューを有効にする(&Y)"), server), "UseLocalServerPreview");
  serverGrid->addWidget(UseLocalServerPreview, 0, 0, 1, 2);
  LocalServerAddressLabel = Named(new QLabel(QStringLiteral("サーバーアドレス(&A):"), server), "LocalServerAddressLabel");
  LocalServerAddress = Named(new QLineEdit(server), "LocalServerAddress");
  LocalServerAddress->setPlaceholderText(QStringLiteral("IPアドレスまたはlocalhostを入力して下さい"));
  LocalServerAddressLabel->setBuddy(LocalServerAddress);
  PortNumberLabel = Named(new QLabel(QStringLiteral("ポート番号(&P):"), server), "PortNumberLabel");
  PortNumber = Named(new QLineEdit(server), "PortNumber");
  // Accepts digits only and also an empty field. ApplyClick stores the text as it stands, and
  // FormShow turns an empty value back into 80.
  PortNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PortNumber));
  PortNumber->setAlignment(Qt::AlignRight);
  PortNumber->setToolTip(QStringLiteral("HTTPサーバーのポート番号を入力して下さい"));
  PortNumberLabel->setBuddy(PortNumber);
  serverGrid->addWidget(LocalServerAddressLabel, 1, 0);
  serverGrid->addWidget(LocalServerAddress, 1, 1);
  serverGrid->addWidget(PortNumberLabel, 2, 0);
  serverGrid->addWidget(PortNumber, 2, 1);
  // Rows 0 to 2 hold the check box and the two fields. row goes up with each line of help text, so
  // the link below lands under the last one.
  int row = 3;
  for (const char *text :
       {"ローカルサーバーが起動している場合、localhost を経由したプレビューが可能になります。",
        "編集中のファイルパスにルートフォルダーが見つかった場合、", "そのルートフォルダーをサーバーアドレスに置き換えてプレビューを実行します。",
        "ルートフォルダーが見つからなかった場合は通常のファイルプレビューを実行します。",
        "また、サーバーが停止している場合も、通常のファイルプレビューを実行します。"})
    serverGrid->addWidget(new QLabel(QString::fromUtf8(text), server), row++, 0, 1, 2);
  // The link's target "roots" is never looked at: activating the label leads to
  // LinkLabel3LinkClick, which opens page 4.
  LinkLabel3 = Named(new QLabel(QStringLiteral("この機能を利用するには <a href=\"roots\">ローカルサーバー - ルートフォルダー</a> でルートフォルダーを登録して下さい。"), server), "LinkLabel3");
  LinkLabel3->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  serverGrid->addWidget(LinkLabel3, row, 0, 1, 2);
  body->addWidget(server);
  body->addStretch(1);

  // Page 4: root folders.
  MakePage(PageControl, Pages[4], body);
  auto *roots = new QGroupBox(QStringLiteral("ルートフォルダーの登録"), this);
  auto *rootLayout = new QVBoxLayout(roots);
  rootLayout->addWidget(new QLabel(QStringLiteral("ルートフォルダーとして認識するフォルダーを登録してください。"), roots));
  rootLayout->addWidget(new QLabel(QStringLiteral("編集中のファイルが、登録したフォルダーの配下に存在する場合、ルートフォルダーとして扱われます。"), roots));
  auto *rootBar = new QToolBar(roots);
  AddRootFolder = BarButton(rootBar, "AddRootFolder", QStringLiteral("追加"), {});
  EditRootFolder = BarButton(rootBar, "EditRootFolder", QStringLiteral("編集"), {});
  DeleteRootFolder = BarButton(rootBar, "DeleteRootFolder", QStringLiteral("削除"), {});
  MoveUpRootFolder = BarButton(rootBar, "MoveUpRootFolder", QStringLiteral("上"), {});
  MoveDownRootFolder = BarButton(rootBar, "MoveDownRootFolder", QStringLiteral("下"), {});
  rootLayout->addWidget(rootBar);
  LocalServerRootFolders = ReportList(roots, "LocalServerRootFolders",
                                      {QStringLiteral("ルートフォルダー"), QStringLiteral("サブドメイン"), QStringLiteral("ユーザーディレクトリ")},
                                      {340, 100, 150});
  rootLayout->addWidget(LocalServerRootFolders, 1);
  body->addWidget(roots, 1);

  // Page 5: device profiles.
  MakePage(PageControl, Pages[5], body);
  body->addWidget(new QLabel(QStringLiteral("内蔵ブラウザーのUAを登録できます。手動で登録する場合は手動追加ボタンをご利用下さい。")));
  body->addWidget(new QLabel(QStringLiteral("登録済のデバイス名から追加する場合は 'デバイスから追加' ボタンをご利用下さい。")));
  auto *uaBar = Named(new QToolBar(this), "UserAgentMainToolbar");
  AddUserAgent = BarButton(uaBar, "AddUserAgent", QStringLiteral("手動追加"), QStringLiteral("登録"));
  DeleteUserAgent = BarButton(uaBar, "DeleteUserAgent", QStringLiteral("削除"), QStringLiteral("選択された項目を削除"));
  ChangeUserAgent = BarButton(uaBar, "ChangeUserAgent", QStringLiteral("変更"), QStringLiteral("項目を変更"));
  MoveUpUserAgent = BarButton(uaBar, "MoveUpUserAgent", QStringLiteral("上"), QStringLiteral("項目を上に移動"));
  MoveDownUserAgent = BarButton(uaBar, "MoveDownUserAgent", QStringLiteral("下"), QStringLiteral("項目を下に移動"));
  body->addWidget(uaBar);
  // The ID column holds the profile's file name. Change and delete find the file through it, so it
  // has to match the name on disk.
  UserAgentList = ReportList(this, "UserAgentList",
                             {QStringLiteral("名称"), QStringLiteral("ユーザーエージェント"), QStringLiteral("サイズ"), QStringLiteral("ID")},
                             {151, 340, 100});
  body->addWidget(UserAgentList, 1);
  auto *subBar = Named(new QToolBar(this), "UserAgentSubToolbar");
  AddFromDevice = BarButton(subBar, "AddFromDevice", QStringLiteral("デバイスから追加"), {});
  DeviceMenu = Named(new QMenu(this), "DeviceMenu");
  AddFromDevice->setMenu(DeviceMenu);
  // A click opens the menu at once; its entries are made in DeviceMenuPopup just before it
  // appears.
  AddFromDevice->setPopupMode(QToolButton::InstantPopup);
  body->addWidget(subBar);

  // Page 6: index files.
  MakePage(PageControl, Pages[6], body);
  auto *index = new QGroupBox(QStringLiteral("ディレクトリーインデックス"), this);
  auto *indexLayout = new QVBoxLayout(index);
  indexLayout->addWidget(new QLabel(QStringLiteral("1行につき1つのファイル名を記述して下さい。"), index));
  indexLayout->addWidget(new QLabel(QStringLiteral("上から順番に検証し、合致したファイル名が自動的にインデックスファイルに設定されます。"), index));
  auto *indexLabel = new QLabel(QStringLiteral("ディレクトリーインデックスファイルの登録(&I):"), index);
  IndexFileNameList = Named(new QPlainTextEdit(index), "IndexFileNameList");
  IndexFileNameList->setLineWrapMode(QPlainTextEdit::NoWrap);
  indexLabel->setBuddy(IndexFileNameList);
  indexLayout->addWidget(indexLabel);
  indexLayout->addWidget(IndexFileNameList, 1);
  body->addWidget(index, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *ok = Named(new QPushButton(QStringLiteral("&OK"), this), "Button1");
  ok->setDefault(true);
  auto *cancel = Named(new QPushButton(QStringLiteral("キャンセル"), this), "Button2");
  auto *apply = Named(new QPushButton(QStringLiteral("適用(&A)"), this), "ApplyButton");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(OptionTree, &QTreeWidget::currentItemChanged, this, [this] { OptionTreeChange(); });
  // toggled also fires when the program changes a box, so the dependent controls follow while
  // FormShow loads values. It stays silent when the value doesn't change, which is why FormShow
  // calls these handlers itself as well.
  connect(UseRealTimePreview, &QCheckBox::toggled, this, [this] { UseRealTimePreviewClick(); });
  connect(UserEditorAssociation, &QCheckBox::toggled, this, [this] { UserEditorAssociationClick(); });
  connect(UseLocalServerPreview, &QCheckBox::toggled, this, [this] { UseLocalServerPreviewClick(); });
  connect(RealTimePreviewInterval, &QSlider::valueChanged, this, [this] { RealTimePreviewIntervalChange(); });
  connect(LinkLabel3, &QLabel::linkActivated, this, [this] { LinkLabel3LinkClick(); });
  connect(BrowserList, &QTreeWidget::currentItemChanged, this, [this] { BrowserListChange(); });
  // A double click does the same as the button for the default application.
  connect(BrowserList, &QTreeWidget::itemDoubleClicked, this, [this] { DefaultBrowserClick(); });
  connect(AddBrowser, &QToolButton::clicked, this, [this] { AddBrowserClick(); });
  connect(ChangeBrowser, &QToolButton::clicked, this, [this] { ChangeBrowserClick(); });
  connect(DeleteBrowser, &QToolButton::clicked, this, [this] { DeleteBrowserClick(); });
  connect(DefaultBrowser, &QToolButton::clicked, this, [this] { DefaultBrowserClick(); });
  // Applications go through MoveBrowser, which also refreshes icons; the other two lists need only
  // MoveRow.
  connect(MoveUpBrowser, &QToolButton::clicked, this, [this] { MoveBrowser(-1); });
  connect(MoveDownBrowser, &QToolButton::clicked, this, [this] { MoveBrowser(1); });
  connect(LocalServerRootFolders, &QTreeWidget::currentItemChanged, this, [this] { LocalServerRootFoldersChange(); });
  connect(AddRootFolder, &QToolButton::clicked, this, [this] { AddRootFolderClick(); });
  connect(EditRootFolder, &QToolButton::clicked, this, [this] { EditRootFolderClick(); });
  connect(DeleteRootFolder, &QToolButton::clicked, this, [this] { DeleteRootFolderClick(); });
  connect(MoveUpRootFolder, &QToolButton::clicked, this, [this] { MoveRow(LocalServerRootFolders, -1); });
  connect(MoveDownRootFolder, &QToolButton::clicked, this, [this] { MoveRow(LocalServerRootFolders, 1); });
  connect(UserAgentList, &QTreeWidget::currentItemChanged, this, [this] { UserAgentListChange(); });
  connect(AddUserAgent, &QToolButton::clicked, this, [this] { RegistUserAgentClick(); });
  connect(ChangeUserAgent, &QToolButton::clicked, this, [this] { ChangeUserAgentClick(); });
  connect(DeleteUserAgent, &QToolButton::clicked, this, [this] { DeleteUserAgentClick(); });
  connect(MoveUpUserAgent, &QToolButton::clicked, this, [this] { MoveRow(UserAgentList, -1); });
  connect(MoveDownUserAgent, &QToolButton::clicked, this, [this] { MoveRow(UserAgentList, 1); });
  connect(DeviceMenu, &QMenu::aboutToShow, this, [this] { DeviceMenuPopup(); });

  // The list is still empty, so there is no row these buttons could act on. BrowserListChange
  // takes over from the first selection.
  for (QToolButton *button : {DeleteBrowser, ChangeBrowser, DefaultBrowser, MoveUpBrowser, MoveDownBrowser})
    button->setEnabled(false);
}

void TPreviewSettingForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Values are loaded at the first show only. Hiding and showing the dialog again keeps edits that
  // haven't been applied yet.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

int TPreviewSettingForm::PageIndex() const { return PageControl->currentIndex(); }

// An index outside the stack opens page 0. With seven pages, 6 is the last valid number, so a
// stored 9 or -1 leads to the first page.
void TPreviewSettingForm::OpenPage(int index) {
  PageControl->setCurrentIndex(index >= 0 && index < PageControl->count() ? index : 0);
}

// Fills the widgets from the settings. The lists are cleared before they are filled, so calling
// this again doesn't double their rows.
void TPreviewSettingForm::FormShow() {
  // Set here as well, so that a direct call before the first show isn't followed by a second load
  // from showEvent.
  FShown = true;
  if (PlaceDialog)
    PlaceDialog(this);
  BrowserList->clear();
  for (const QString &entry : ReadList("BROWSERLIST")) {
    const PreviewRules::TBrowserListEntry app = PreviewRules::SplitBrowserEntry(entry);
    // Entries that can't be split are left out of the list, and the next ApplyClick writes the
    // section without them.
    if (!app.Valid)
      continue;
    auto *row = new QTreeWidgetItem(BrowserList, {app.Name, app.Location, app.Options});
    bool isNumber = false;
    const int mark = app.Mark.trimmed().toInt(&isNumber);
    // Two states are kept: any number other than -1 becomes DefaultMark, while -1 or text that is
    // no number becomes -1. A stored 5 therefore shows as default and is written back as 34.
    row->setData(0, MarkRole, isNumber && mark != -1 ? DefaultMark : -1);
  }
  LoadDeviceList();
  std::vector<QString> indexFiles;
  try {
    Settings().ReadIniVector(IniName, QStringLiteral("FILESELECTOR_INDEXFILES"), indexFiles);
  } catch (const TIniError &) {
    indexFiles.clear();
  }
  // One file name per line, the form ApplyClick splits again when saving.
  IndexFileNameList->setPlainText(QStringList(indexFiles.begin(), indexFiles.end()).join(u'\n'));
  OpenPage(ReadInt("PREVIEW", "PageIndex", 0));
  // A missing entry means left; a word other than left, right or top selects bottom.
  const QString layout = ReadText("MAIN", "InternalBrowserLayout", QStringLiteral("left"));
  (layout == QLatin1String("left")    ? InternalBrowserLayoutLeft
   : layout == QLatin1String("right") ? InternalBrowserLayoutRight
   : layout == QLatin1String("top")   ? InternalBrowserLayoutTop
                                      : InternalBrowserLayoutBottom)
      ->setChecked(true);
  const int style = ReadInt("BROWSING", "BrowseStyle", 0);
  // Stored values 1 and 2 both select the button that saves first; anything else selects normal
  // viewing. ApplyClick then writes 0 or 1, so a 2 doesn't survive a save.
  BrowseStyle->button(style == 1 || style == 2 ? 1 : 0)->setChecked(true);
  ReloadWhenSaving->setChecked(ReadInt("BROWSER", "ReloadWhenSaving", 1) != 0);
  TargetExt->setText(ReadText("BROWSER", "TargetExt", QString::fromLatin1(PreviewRules::DefaultTargetExt)));
  UserEditorAssociation->setChecked(ReadInt("BROWSER", "UserEditorAssociation", 1) != 0);
  UseAutoReloadCssLadder->setChecked(ReadInt("BROWSER", "UseAutoReloadCssLadder", 0) != 0);
  UseRealTimePreview->setChecked(ReadInt("BROWSER", "UseRealTimePreview", 0) != 0);
  RealTimePreviewInterval->setValue(ReadInt("BROWSER", "RealTimePreviewInterval", 1000));
  // Needed because setValue sends no signal when the value stays the same. The slider rests at 500
  // after its range is set while the label starts as 1000ms, so a stored 500 would otherwise show
  // the wrong number.
  RealTimePreviewIntervalChange();
  const PreviewRules::TDownloadSwitches switches = PreviewRules::ReadDownloadSwitches();
  for (int i = 0; i < 8; ++i)
    DownloadSwitches[i]->setChecked(switches[size_t(i)]);
  UseLocalServerPreview->setChecked(ReadInt("BROWSER", "UseLocalServerPreview", 0) != 0);
  LocalServerAddress->setText(ReadText("BROWSER", "LocalServerAddress", QStringLiteral("localhost")));
  bool portOk = false;
  // Read as text and converted here, so that bad input can be told from a number: " 8080 " gives
  // 8080, and "abc" or an empty entry gives 80.
  const int port = ReadText("BROWSER", "PortNumber", QStringLiteral("80")).trimmed().toInt(&portOk);
  PortNumber->setText(QString::number(portOk ? port : 80));
  LocalServerRootFolders->clear();
  for (const QString &entry : ReadList("ROOT_FOLDERS")) {
    const PreviewRules::TRootFolderEntry root = PreviewRules::SplitRootEntry(entry);
    // The tree given as parent owns the row, so the pointer needs no keeping. The column order
    // folder, subdomain, user directory is the one ApplyClick reads back.
    new QTreeWidgetItem(LocalServerRootFolders, {root.Folder, root.SubDomain, root.UserDir});
  }
  // Holds the emulation value the combo box really shows. It starts at the fallback and takes the
  // stored number only if the list knows it: a stored 10001 is found at index 2 and kept, while
  // 12000 is not found and leaves 7000.
  ShownEmulationValue = 7000;
  const int emulation = ReadInt("PREVIEW", "BrowserEmulation", 7000);
  const int item = BrowserVersion->findData(emulation);
  // Index 8 is the entry for 7000, the same value as the default above.
  BrowserVersion->setCurrentIndex(item >= 0 ? item : 8);
  if (item >= 0)
    ShownEmulationValue = emulation;
  // The name is given in the constructor. The result is used without a test, so renaming the box
  // there would make this a null pointer.
  findChild<QGroupBox *>(QStringLiteral("BrowseStyle"))
      ->setToolTip(QStringLiteral("通常閲覧：最後に保存されたファイルを読み込みます。\r\n"
                                  "保存処理を自動的に行ってから閲覧：編集結果を上書き保存してから閲覧します。"));
  // A box loaded as unchecked was unchecked already and sent no signal. These calls make sure the
  // fields that depend on it are disabled in that case too.
  UseRealTimePreviewClick();
  UserEditorAssociationClick();
  UseLocalServerPreviewClick();
  OptionTree->expandAll();
  // Comes after the list is filled, since icons and bold text are derived from each row's location
  // and mark.
  RebuildIcons();
  BrowserListChange();
}

// Writes the state of the dialog without closing it; OK runs it too. Fields that are disabled are
// saved as well, so their values are still there when the option is switched on again.
void TPreviewSettingForm::ApplyClick() {
  // With a callback the choice is handed over as two numbers: the second is 0 for left or right
  // and 1 for top or bottom, the first picks between the two sides. Right is 1, 0 and top is 0, 1.
  // Without a callback the matching word is stored directly, in the form FormShow reads.
  if (SetInternalBrowserLayout) {
    if (InternalBrowserLayoutLeft->isChecked())
      SetInternalBrowserLayout(0, 0);
    else if (InternalBrowserLayoutRight->isChecked())
      SetInternalBrowserLayout(1, 0);
    else if (InternalBrowserLayoutTop->isChecked())
      SetInternalBrowserLayout(0, 1);
    else
      SetInternalBrowserLayout(1, 1);
  } else {
    const char *layout = InternalBrowserLayoutLeft->isChecked()    ? "left"
                         : InternalBrowserLayoutRight->isChecked() ? "right"
                         : InternalBrowserLayoutTop->isChecked()   ? "top"
                                                                   : "bottom";
    WriteText("MAIN", "InternalBrowserLayout", QString::fromLatin1(layout));
  }
  // checkedId is -1 when no button is checked; qMax turns that into 0, normal viewing.
  WriteInt("BROWSING", "BrowseStyle", qMax(0, BrowseStyle->checkedId()));
  WriteInt("BROWSER", "ReloadWhenSaving", ReloadWhenSaving->isChecked());
  WriteText("BROWSER", "TargetExt", TargetExt->text());
  WriteInt("BROWSER", "UserEditorAssociation", UserEditorAssociation->isChecked());
  WriteInt("BROWSER", "UseAutoReloadCssLadder", UseAutoReloadCssLadder->isChecked());
  WriteInt("BROWSER", "UseRealTimePreview", UseRealTimePreview->isChecked());
  WriteInt("BROWSER", "RealTimePreviewInterval", RealTimePreviewInterval->value());
  // The keys come from the same table as the captions' order, except for the silent switch, whose
  // key is spelled out here.
  for (int i = 0; i < 8; ++i)
    WriteInt("BROWSER", i == PreviewRules::dsSilent ? "useDLCTL_SILENT" : PreviewRules::DownloadSwitchTable[size_t(i)].Key,
             DownloadSwitches[i]->isChecked());
  WriteInt("BROWSER", "UseLocalServerPreview", UseLocalServerPreview->isChecked());
  WriteText("BROWSER", "LocalServerAddress", LocalServerAddress->text());
  WriteText("BROWSER", "PortNumber", PortNumber->text());
  // Rebuilt from the rows as they stand, so the order on screen is the order saved.
  QStringList roots;
  for (int i = 0; i < LocalServerRootFolders->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = LocalServerRootFolders->topLevelItem(i);
    roots << PreviewRules::JoinRootEntry({row->text(0), row->text(1), row->text(2)});
  }
  WriteList("ROOT_FOLDERS", roots);
  QStringList apps;
  for (int i = 0; i < BrowserList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = BrowserList->topLevelItem(i);
    // Name, location, mark and options go back into one entry. The mark sits in column 0's data,
    // not in visible text, so it has to be fetched by its role.
    apps << PreviewRules::JoinBrowserEntry(row->text(0), row->text(1), row->data(0, MarkRole).toInt(), row->text(2));
  }
  WriteList("BROWSERLIST", apps);
  WriteList("FILESELECTOR_INDEXFILES", IndexFileNameList->toPlainText().split(u'\n'));
  // currentIndex is -1 when nothing is selected, and the item data would then be empty; 7000
  // stands in for it.
  WriteInt("PREVIEW", "BrowserEmulation", BrowserVersion->currentIndex() >= 0 ? BrowserVersion->currentData().toInt() : 7000);
  // Runs last, so an owner that reads the settings again at this point finds the values written
  // above.
  if (Applied)
    Applied(RealTimePreviewInterval->value());
}

// Both accept and reject end up here, and so does closing the window, which QDialog treats as a
// reject. That makes it the one place for work needed at every end of the dialog.
void TPreviewSettingForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TPreviewSettingForm::FormClose() {
  // Saved after Cancel too, so the dialog opens on the page that was last in view.
  WriteInt("PREVIEW", "PageIndex", PageIndex());
  DeviceMenu->clear();
}

void TPreviewSettingForm::Button1Click() {
  // Saving comes before accept, because accept closes the dialog and hands control back to the
  // caller.
  ApplyClick();
  accept();
}

void TPreviewSettingForm::Button2Click() { reject(); }

void TPreviewSettingForm::OptionTreeChange() {
  const QTreeWidgetItem *item = OptionTree->currentItem();
  // A parent item carries no page number. Without the test its empty data would convert to 0 and
  // selecting any heading would jump to page 0.
  if (item && item->parent())
    OpenPage(item->data(0, Qt::UserRole).toInt());
}

void TPreviewSettingForm::UseRealTimePreviewClick() {
  const bool on = UseRealTimePreview->isChecked();
  RealTimePreviewInterval->setEnabled(on);
  RealTimeIntervalValue->setEnabled(on);
  RealTimePreviewIntervalLabel->setEnabled(on);
}

// The second option extends the first, so it can only be changed while the first is on. Disabling
// leaves its check mark as it is.
void TPreviewSettingForm::UserEditorAssociationClick() {
  UseAutoReloadCssLadder->setEnabled(UserEditorAssociation->isChecked());
}

void TPreviewSettingForm::UseLocalServerPreviewClick() {
  const bool on = UseLocalServerPreview->isChecked();
  // The casts give the list one element type; the labels and line edits have only QWidget in
  // common here.
  for (QWidget *control : {static_cast<QWidget *>(LocalServerAddress), static_cast<QWidget *>(LocalServerAddressLabel),
                           static_cast<QWidget *>(PortNumberLabel), static_cast<QWidget *>(PortNumber)})
    control->setEnabled(on);
}

void TPreviewSettingForm::RealTimePreviewIntervalChange() {
  RealTimeIntervalValue->setText(QString::number(RealTimePreviewInterval->value()) + QStringLiteral("ms"));
}

void TPreviewSettingForm::LinkLabel3LinkClick() { OpenPage(4); }

void TPreviewSettingForm::BrowserListChange() {
  EnableRowButtons(BrowserList, {DeleteBrowser, ChangeBrowser, DefaultBrowser}, MoveUpBrowser, MoveDownBrowser);
}

void TPreviewSettingForm::LocalServerRootFoldersChange() {
  EnableRowButtons(LocalServerRootFolders, {DeleteRootFolder, EditRootFolder}, MoveUpRootFolder, MoveDownRootFolder);
}

void TPreviewSettingForm::UserAgentListChange() {
  EnableRowButtons(UserAgentList, {DeleteUserAgent, ChangeUserAgent}, MoveUpUserAgent, MoveDownUserAgent);
}

// Lets the user register an application. The form lives on the stack, so its fields can still be
// read after exec returns, and Accepted tells whether it was confirmed.
void TPreviewSettingForm::AddBrowserClick() {
  TRegistAppForm form(this);
  form.ProgramFolder = ProgramFolder;
  form.exec();
  if (!form.Accepted)
    return;
  // Entries are stored with the comma as separator, so a location containing one couldn't be split
  // again when loaded. It is refused with a message and the list stays unchanged.
  if (PreviewRules::HasListSeparator(form.Location->text())) {
    MessageBox(this, CommaRefused, Caption, MB_ICONWARNING);
    return;
  }
  // The shown name is the last part of the location: "C:/Tools/viewer.exe" is listed as
  // "viewer.exe".
  auto *row = new QTreeWidgetItem(BrowserList, {QFileInfo(form.Location->text()).fileName(), form.Location->text(),
                                                form.Options->text()});
  // The mark has to be set on a new row. Missing data would convert to 0, which is not -1, and
  // RebuildIcons would show the row as the default application.
  row->setData(0, MarkRole, -1);
  RebuildIcons();
}

// Edits the selected application on a form filled from its row. The row is written only after the
// form is accepted and the comma test passed, so a cancelled or refused edit leaves it as it was.
void TPreviewSettingForm::ChangeBrowserClick() {
  QTreeWidgetItem *row = BrowserList->currentItem();
  if (!row)
    return;
  TRegistAppForm form(this);
  form.ProgramFolder = ProgramFolder;
  form.Location->setText(row->text(1));
  form.Options->setText(row->text(2));
  form.exec();
  if (!form.Accepted)
    return;
  if (PreviewRules::HasListSeparator(form.Location->text())) {
    MessageBox(this, CommaRefused, Caption, MB_ICONWARNING);
    return;
  }
  // The name and the default mark in column 0 are left alone. The icon depends on the location,
  // hence the rebuild below.
  row->setText(1, form.Location->text());
  row->setText(2, form.Options->text());
  RebuildIcons();
}

void TPreviewSettingForm::DeleteBrowserClick() {
  // Deleting an item also takes it out of its list; with no selection this deletes null, which
  // does nothing.
  delete BrowserList->currentItem();
  RebuildIcons();
  // The change signal can arrive while the old row is still counted. Deleting the first of two
  // rows may briefly report the other as row 1 with room above; this call works out the buttons
  // again from the single row left.
  BrowserListChange();
}

void TPreviewSettingForm::DefaultBrowserClick() {
  QTreeWidgetItem *selected = BrowserList->currentItem();
  if (!selected)
    return;
  // Clearing each row first leaves exactly one default application after this. Choosing the
  // present default again keeps it; there is no way here to have it cleared.
  for (int i = 0; i < BrowserList->topLevelItemCount(); ++i)
    BrowserList->topLevelItem(i)->setData(0, MarkRole, -1);
  selected->setData(0, MarkRole, DefaultMark);
  RebuildIcons();
}

void TPreviewSettingForm::MoveBrowser(int step) {
  MoveRow(BrowserList, step);
  RebuildIcons();
}

// Derives each row's look from its data: icon from the location, bold from the mark. Code that
// adds a row or changes either value calls this afterwards, since nothing else updates the look.
void TPreviewSettingForm::RebuildIcons() {
  for (int i = 0; i < BrowserList->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = BrowserList->topLevelItem(i);
    const QString program = row->text(1);
    // An existing file shows its own icon. Otherwise the owner's icon 143 is used, or an empty one
    // when no SmallIcon callback is set.
    row->setIcon(0, NativePath::Stat(program).IsFile ? ShellFiles::Icon(program) : (SmallIcon ? SmallIcon(143) : QIcon()));
    QFont font = row->font(0);
    font.setBold(row->data(0, MarkRole).toInt() != -1);
    row->setFont(0, font);
  }
}

void TPreviewSettingForm::AddRootFolderClick() {
  TRootFolderRegistForm form(this);
  form.BrowseForFolder = BrowseForFolder;
  form.exec();
  if (!form.Accepted)
    return;
  // The three fields are joined only for the test, so one call finds a comma in any of them.
  // Joining adds no characters and so can't cause a false hit.
  if (PreviewRules::HasListSeparator(form.RootFolder->text() + form.SubDomain->text() + form.UserDir->text())) {
    MessageBox(this, CommaRefused, Caption, MB_ICONWARNING);
    return;
  }
  new QTreeWidgetItem(LocalServerRootFolders, {form.RootFolder->text(), form.SubDomain->text(), form.UserDir->text()});
}

// Works like the application edit: the form starts from the row, and the row changes only after
// acceptance and the comma test.
void TPreviewSettingForm::EditRootFolderClick() {
  QTreeWidgetItem *row = LocalServerRootFolders->currentItem();
  if (!row)
    return;
  TRootFolderRegistForm form(this);
  form.BrowseForFolder = BrowseForFolder;
  form.RootFolder->setText(row->text(0));
  form.SubDomain->setText(row->text(1));
  form.UserDir->setText(row->text(2));
  form.exec();
  if (!form.Accepted)
    return;
  if (PreviewRules::HasListSeparator(form.RootFolder->text() + form.SubDomain->text() + form.UserDir->text())) {
    MessageBox(this, CommaRefused, Caption, MB_ICONWARNING);
    return;
  }
  // Columns 0, 1 and 2 take folder, subdomain and user directory, the order ApplyClick passes to
  // JoinRootEntry.
  for (int column = 0; column < 3; ++column)
    row->setText(column, (column == 0 ? form.RootFolder : column == 1 ? form.SubDomain : form.UserDir)->text());
}

void TPreviewSettingForm::DeleteRootFolderClick() {
  delete LocalServerRootFolders->currentItem();
  // Works out the buttons again after the row has gone, for the same reason as in
  // DeleteBrowserClick.
  LocalServerRootFoldersChange();
}

// Fills the list from the files in the user devices folder rather than from the ini file. The
// closing call sets the buttons even if the folder is empty and no selection signal comes.
void TPreviewSettingForm::LoadDeviceList() {
  UserAgentList->clear();
  for (const QString &fileName : DeviceFiles::List(FUserDevicesFolder)) {
    const TDeviceData device = DeviceFiles::Read(FUserDevicesFolder, fileName, 0);
    // The file name goes into the ID column, where the change and delete handlers look for it.
    new QTreeWidgetItem(UserAgentList, {device.Name, device.UserAgent,
                                        SizeText(device.ResolutionX, device.ResolutionY), fileName});
  }
  UserAgentListChange();
}

namespace {

// The profile the registration dialog gives, with its type text's kind.
TDeviceData DeviceFromForm(const TUserAgentRegistForm &form, const QString &fileName) {
  TDeviceData device;
  device.FileName = fileName;
  device.Name = form.Alies->text();
  device.UserAgent = form.UserAgentString->toPlainText();
  // Width and height that are no numbers are stored as 0, as SizeOf returns it.
  device.ResolutionX = SizeOf(form.DeviceWidth->text());
  device.ResolutionY = SizeOf(form.DeviceHeight->text());
  TDeviceData::SetType(device, form.GetDeviceTypeText());
  return device;
}

}  // namespace

// Registers a profile typed in by hand. The file is written before the row is added, so a failed
// write shows a message and leaves the list as it was.
void TPreviewSettingForm::RegistUserAgentClick() {
  TUserAgentRegistForm form(this);
  form.exec();
  if (!form.Accepted)
    return;
  // The name starts from the current time to the second, twelve digits in all. UniqueName receives
  // it together with the folder and returns the final name, which is used for the file, the record
  // and the ID column alike.
  const QString fileName =
      DeviceFiles::UniqueName(FUserDevicesFolder, QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")));
  const TDeviceData device = DeviceFromForm(form, fileName);
  if (!DeviceFiles::Write(FUserDevicesFolder, fileName, device)) {
    MessageBox(this, RegistFailed, Caption, MB_ICONWARNING);
    return;
  }
  new QTreeWidgetItem(UserAgentList, {device.Name, device.UserAgent, SizeText(device.ResolutionX, device.ResolutionY), fileName});
  UserAgentListChange();
}

void TPreviewSettingForm::ChangeUserAgentClick() {
  QTreeWidgetItem *row = UserAgentList->currentItem();
  if (!row)
    return;
  const QString fileName = row->text(3);
  // The profile is read again from its file, because the row lacks the device kind and holds the
  // size only as joined text like "375 x 667".
  const TDeviceData current = DeviceFiles::Read(FUserDevicesFolder, fileName, 0);
  TUserAgentRegistForm form(this);
  form.Alies->setText(current.Name);
  form.SetDeviceType(current.Kind);
  form.UserAgentString->setPlainText(current.UserAgent);
  form.DeviceWidth->setText(QString::number(current.ResolutionX));
  form.DeviceHeight->setText(QString::number(current.ResolutionY));
  form.exec();
  if (!form.Accepted)
    return;
  // The old file name is kept, so the write replaces the same profile and the ID column stays
  // valid.
  const TDeviceData device = DeviceFromForm(form, fileName);
  if (!DeviceFiles::Write(FUserDevicesFolder, fileName, device)) {
    MessageBox(this, RegistFailed, Caption, MB_ICONWARNING);
    return;
  }
  // Updated only after a successful write, so the row doesn't show values that aren't on disk.
  row->setText(0, device.Name);
  row->setText(1, device.UserAgent);
  row->setText(2, SizeText(device.ResolutionX, device.ResolutionY));
}

void TPreviewSettingForm::DeleteUserAgentClick() {
  QTreeWidgetItem *row = UserAgentList->currentItem();
  if (!row)
    return;
  // The row holds just the file name; the folder is put in front of it here.
  const QString path = QDir(FUserDevicesFolder).filePath(row->text(3));
  if (!NativePath::Exists(path))
    return;
  // The row goes only once the file is in the trash.
  if (ShellFiles::MoveToTrash(path).Trashed()) {
    delete row;
    UserAgentListChange();
  }
}

void TPreviewSettingForm::DeviceMenuPopup() {
  // The menu is built anew each time it opens, so it reflects both folders as they are now.
  // Clearing it first also deletes the old actions along with their connections.
  DeviceMenu->clear();
  for (const QString &fileName : DeviceFiles::List(FDevicesFolder)) {
    const TDeviceData device = DeviceFiles::Read(FDevicesFolder, fileName, -1);
    QAction *item = DeviceMenu->addAction(device.Name);
    item->setToolTip(fileName);
    item->setData(fileName);
    // A negative index means no icon, and without the SmallIcon callback the entry shows text
    // only.
    if (device.ImageIndex >= 0 && SmallIcon)
      item->setIcon(SmallIcon(device.ImageIndex));
    // A preset keeps its file name when it is added, so a file of that name in the user folder
    // means it is already registered. Deleting the profile makes the entry available again the
    // next time the menu opens.
    item->setEnabled(!NativePath::Exists(QDir(FUserDevicesFolder).filePath(fileName)));
    // The file name is copied into the lambda, because the loop's list is gone by the time an
    // entry is picked.
    connect(item, &QAction::triggered, this, [this, fileName] { AddPresetDeviceClick(fileName); });
  }
}

void TPreviewSettingForm::AddPresetDeviceClick(const QString &fileName) {
  // The file may have disappeared between the menu opening and the click; nothing is added then.
  if (!NativePath::Exists(QDir(FDevicesFolder).filePath(fileName)))
    return;
  const TDeviceData device = DeviceFiles::Read(FDevicesFolder, fileName, -1);
  // Written first: a row is listed only for a profile that is on disk.
  if (!DeviceFiles::Write(FUserDevicesFolder, fileName, device)) {
    MessageBox(this, RegistFailed, Caption, MB_ICONWARNING);
    return;
  }
  new QTreeWidgetItem(UserAgentList, {device.Name, device.UserAgent, SizeText(device.ResolutionX, device.ResolutionY), fileName});
  // The new row isn't selected, but it can give the current row room to move down, so the buttons
  // are worked out again.
  UserAgentListChange();
}
