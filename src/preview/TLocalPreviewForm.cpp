/*
 * Builds a floating preview window with an element inspector and ties a browser controller to its
 * widgets. The constructor only lays out widgets and connects signals; FormShow restores the
 * layout, creates the controller and hands it the panels and buttons it works with. After a hide
 * the controller stays alive until the next program-driven show replaces it. Browser can be null
 * before the first show or after a failed creation, so the handlers that use it test it first.
 * Refreshing and the wiring to the editor are left to callbacks, which may be unset.
 */
#include "preview/TLocalPreviewForm.h"

#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "preview/PreviewLibrary.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("FLOAT_BROWSER");

// Gives the widget back with its own type, so creating and naming it fit in one expression without
// a cast.
template <typename T>
T *Named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QToolButton *ToolButton(QToolBar *bar, const char *name, const QString &text, const QString &hint) {
  auto *button = Named(new QToolButton(bar), name);
  button->setText(text);
  button->setToolTip(hint);
  bar->addWidget(button);
  return button;
}

}  // namespace

TLocalPreviewForm::TLocalPreviewForm(QWidget *owner, const QString &resourcesFolder,
                                     const QString &userDevicesFolder, const QString &dataFolder)
    : QWidget(owner, Qt::Window), SettingsFolder(dataFolder), FResourcesFolder(resourcesFolder),
      FUserDevicesFolder(userDevicesFolder) {
  setObjectName(QStringLiteral("LocalPreviewForm"));
  setWindowTitle(QStringLiteral("ローカルプレビュー"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ToolBarPanel = Named(new QWidget(this), "ToolBarPanel");
  ToolBarPanel->setFixedHeight(30);
  auto *top = new QHBoxLayout(ToolBarPanel);
  top->setContentsMargins(0, 0, 0, 0);
  MainToolBar = Named(new QToolBar(ToolBarPanel), "MainToolBar");
  ShowObjectInspector = ToolButton(MainToolBar, "ShowObjectInspector", QStringLiteral("インスペクター"),
                                   QStringLiteral("オブジェクトインスペクターの表示"));
  ShowObjectInspector->setCheckable(true);
  Reload = ToolButton(MainToolBar, "Reload", QStringLiteral("リロード"),
                      QStringLiteral("リロード（ファイル再読込）"));
  urlPanel = Named(new QLabel(QStringLiteral("index.html"), ToolBarPanel), "urlPanel");
  urlPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  urlPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ShowEncodingMenuBar = Named(new QToolBar(ToolBarPanel), "ShowEncodingMenuBar");
  ShowEncodingMenu = ToolButton(ShowEncodingMenuBar, "ShowEncodingMenu", QStringLiteral("SHIFT_JIS"), {});
  BrowserEncodingMenu = Named(new QMenu(this), "BrowserEncodingMenu");
  auto *group = new QActionGroup(BrowserEncodingMenu);
  // The first pair fixes the element type for the braces that follow it. The tag is copied into
  // each lambda, since the loop's binding is gone by the time an item is clicked. Picking EUC-JP
  // sends 20, which BrowserEncodeUtf8Click turns into charset 1.
  for (const auto &[caption, tag] : {std::pair{"&UTF-8", 10}, {"&EUC-JP", 20}, {"&SJIS", 30}}) {
    QAction *item = BrowserEncodingMenu->addAction(QString::fromLatin1(caption));
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, tag = tag] { BrowserEncodeUtf8Click(tag); });
  }
  ShowEncodingMenu->setMenu(BrowserEncodingMenu);
  ShowEncodingMenu->setPopupMode(QToolButton::InstantPopup);
  top->addWidget(MainToolBar);
  top->addWidget(urlPanel, 1);
  top->addWidget(ShowEncodingMenuBar);
  layout->addWidget(ToolBarPanel);

  InspectorSplitter = Named(new QSplitter(Qt::Vertical, this), "InspectorSplitter");
  InspectorSplitter->setChildrenCollapsible(false);
  InspectorSplitter->setHandleWidth(2);
  BrowserPanel = Named(new QWidget(InspectorSplitter), "BrowserPanel");
  // The white palette set below only shows because the panel is told to fill its own background; a
  // plain child widget otherwise leaves it unpainted.
  BrowserPanel->setAutoFillBackground(true);
  QPalette white = BrowserPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  BrowserPanel->setPalette(white);
  // The panel is a plain QWidget, so its size changes are caught in eventFilter and passed on from
  // there.
  BrowserPanel->installEventFilter(this);
  InspectorPanel = Named(new QWidget(InspectorSplitter), "InspectorPanel");
  InspectorPanel->setMinimumWidth(200);
  auto *inspector = new QVBoxLayout(InspectorPanel);
  inspector->setContentsMargins(0, 0, 0, 0);
  inspector->setSpacing(0);
  DeveloperToolBar = Named(new QToolBar(InspectorPanel), "DeveloperToolBar");
  DeveloperToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  CheckElement = ToolButton(DeveloperToolBar, "CheckElement", QStringLiteral("要素調査"),
                            QStringLiteral("マウスカーソルで調べたい要素をクリックします"));
  DisableStyleSheet = ToolButton(DeveloperToolBar, "DisableStyleSheet", QStringLiteral("CSS適用"), {});
  inspector->addWidget(DeveloperToolBar);
  Splitter1 = Named(new QSplitter(Qt::Horizontal, InspectorPanel), "Splitter1");
  InspectorTree = Named(new QTreeWidget(Splitter1), "InspectorTree");
  InspectorTree->setHeaderHidden(true);
  InspectorTree->setRootIsDecorated(false);
  InspectorTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  InspectorTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BoxLayoutPanel = Named(new QWidget(Splitter1), "BoxLayoutPanel");
  BoxLayoutPanel->setMinimumWidth(120);
  Splitter1->setSizes({200, 325});
  inspector->addWidget(Splitter1, 1);
  ElementsOrderPanel = Named(new QLabel(InspectorPanel), "ElementsOrderPanel");
  ElementsOrderPanel->setFixedHeight(24);
  ElementsOrderPanel->setStyleSheet(QStringLiteral("QLabel { background: #404040; color: white; padding-left: 4px; }"));
  inspector->addWidget(ElementsOrderPanel);
  // Extra window height goes to the browser at index 0; the inspector keeps its own height when
  // the window grows.
  InspectorSplitter->setStretchFactor(0, 1);
  layout->addWidget(InspectorSplitter, 1);

  StatusBar = Named(new QStatusBar(this), "StatusBar");
  layout->addWidget(StatusBar);

  connect(Reload, &QToolButton::clicked, this, [this] { ReloadClick(); });
  connect(ShowObjectInspector, &QToolButton::clicked, this, [this] { ShowObjectInspectorClick(); });
}

// Defined here because the header only forward-declares TPreviewControl, and deleting it needs the
// full type. The controller goes first, while the panels handed to it still exist; child widgets
// are deleted later, in the QWidget destructor.
TLocalPreviewForm::~TLocalPreviewForm() { Browser.reset(); }

void TLocalPreviewForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. Skipping them keeps the running controller instead of building a new one.
  if (!event->spontaneous())
    FormShow();
}

void TLocalPreviewForm::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Likewise a window hidden by the system saves nothing and keeps its inspector tree.
  if (!event->spontaneous())
    FormHide();
}

void TLocalPreviewForm::closeEvent(QCloseEvent *event) {
  // Ignoring the event keeps the window object alive; hide() then reaches FormHide through
  // hideEvent, and the layout is saved there.
  event->ignore();
  hide();
}

bool TLocalPreviewForm::eventFilter(QObject *watched, QEvent *event) {
  // The panel already has its new size when this event arrives. The event is only observed and
  // goes on to the panel as usual.
  if (watched == BrowserPanel && event->type() == QEvent::Resize)
    BrowserPanelResize();
  return QWidget::eventFilter(watched, event);
}

void TLocalPreviewForm::FormShow() {
  const auto read = [](const char *key, int defaultValue) {
    return Settings().ReadIniInteger(IniName, Section, QString::fromLatin1(key), defaultValue);
  };
  // Sizes below 100 are raised, so a damaged entry can't leave a window too small to grab.
  // FormHide stores geometry(), which, like setGeometry, leaves out the window frame, so the
  // position doesn't drift between shows.
  setGeometry(read("Left", 100), read("Top", 100), qMax(100, read("Width", 300)),
              qMax(100, read("Height", 500)));
  const int inspectorSize = qMax(50, read("InspectorWidth", 200));
  SetInspectorAreaVisible(read("InspectorVisible", 1) != 0);
  // The splitter is vertical, so both numbers are heights. With a window 500 high and a stored 200
  // they are 300 and 200; the splitter scales them to the space it really has.
  InspectorSplitter->setSizes({qMax(50, height() - inspectorSize), inspectorSize});

  // The old controller must be gone before a new one is attached to the same panel. Assigning
  // alone would create the second before destroying the first.
  Browser.reset();
  Browser = PreviewLibrary::Create(this, BrowserPanel, FResourcesFolder, FUserDevicesFolder);
  if (!Browser)
    return;
  // This isn't set back to false here, so a later failed creation leaves it true;
  // BrowserPanelResize therefore tests Browser too.
  BrowserReady = true;
  BrowserPanelResize();
  Browser->SetInspectorTree(InspectorTree);
  Browser->SetInspectorButton(CheckElement);
  Browser->SetStyleSheetButton(DisableStyleSheet);
  Browser->SetEncodingButton(ShowEncodingMenu);
  Browser->SetUrlPanel(urlPanel);
  Browser->SetBoxPanel(BoxLayoutPanel);
  Browser->SetElementPathPanel(ElementsOrderPanel);
  Browser->SetDpiScale(ScreenScale ? ScreenScale() : 1.0f);
  // The owner connects to the new controller before its settings are loaded, and after it has
  // received its panels.
  if (BrowserCreated)
    BrowserCreated(Browser.get());
  Browser->LoadSettings(true);
}

void TLocalPreviewForm::FormHide() {
  TIniFile file(QDir(SettingsFolder).filePath(IniName));
  const QRect frame = geometry();
  // InspectorWidth holds the panel's height, the value FormShow reads back for the vertical
  // splitter. The window is already hidden at this point, so isVisibleTo is used: it tells whether
  // the inspector would show along with the window, where isVisible would say no.
  file.WriteStrings(Section, {{QStringLiteral("Width"), QString::number(frame.width())},
                              {QStringLiteral("Height"), QString::number(frame.height())},
                              {QStringLiteral("Left"), QString::number(frame.x())},
                              {QStringLiteral("Top"), QString::number(frame.y())},
                              {QStringLiteral("InspectorWidth"), QString::number(InspectorPanel->height())},
                              {QStringLiteral("InspectorVisible"), InspectorPanel->isVisibleTo(this) ? "1" : "0"}});
  // The controller stays until the next show; it must not keep nodes that go now.
  if (Browser)
    Browser->ReleaseInspectorTree();
  InspectorTree->clear();
}

void TLocalPreviewForm::BrowserPanelResize() {
  if (BrowserReady && Browser)
    Browser->Resize(BrowserPanel->width(), BrowserPanel->height());
}

void TLocalPreviewForm::ReloadClick() {
  if (RequestRefresh)
    RequestRefresh();
}

// Panel and button change together here. The button is checkable and flips by itself on a click,
// so setting it from the panel's state keeps the two in step.
void TLocalPreviewForm::SetInspectorAreaVisible(bool visible) {
  InspectorPanel->setVisible(visible);
  ShowObjectInspector->setChecked(visible);
}

void TLocalPreviewForm::ShowObjectInspectorClick() {
  if (InspectorPanel->isVisibleTo(this)) {
    SetInspectorAreaVisible(false);
    if (Browser)
      Browser->SetInspector(false);
    return;
  }
  SetInspectorAreaVisible(true);
  // The inspector gets back its last height but at least 100, and the browser at least 50. In a
  // window 500 high, a last height of 60 gives 400 and 100.
  const int size = qMax(100, InspectorPanel->height());
  InspectorSplitter->setSizes({qMax(50, height() - size), size});
}

void TLocalPreviewForm::BrowserEncodeUtf8Click(int tag) {
  if (!Browser)
    return;
  // Menu tags 10, 20 and 30 map to charsets 0, 1 and 2; any other tag changes nothing.
  switch (tag) {
    case 10: Browser->SetCharset(0); break;
    case 20: Browser->SetCharset(1); break;
    case 30: Browser->SetCharset(2); break;
    default: break;
  }
}
