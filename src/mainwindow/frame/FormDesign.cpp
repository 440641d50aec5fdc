// The main window's controls, named as the rest of the program reaches them.
// Panels whose tools are filled in by their own code are laid out here empty.
#include "checks/HeaderControl.h"
#include "documents/TFileBar.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Returns the pointer with its own type, so a control can be made, named and stored in one
// expression. The object name is what findChild looks for, so changing one breaks lookups by that
// name.
template <typename T>
T *Named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A control that acts on the editor leaves the focus where it is when
// clicked, so that the edit keys still reach the editor after it; Qt would
// otherwise hand a click's focus to the first ancestor taking it (a scroll
// area).
void LeaveFocusOnClick(QWidget *widget) {
  // Reaches only the children that exist at the time of the call; a button added to the widget
  // later keeps its own focus policy.
  widget->setFocusPolicy(Qt::NoFocus);
  for (QWidget *child : widget->findChildren<QWidget *>()) child->setFocusPolicy(Qt::NoFocus);
}

// A QFrame draws no border unless given a shape, so these panels serve as plain containers.
QFrame *Panel(QWidget *parent, const char *name) { return Named(new QFrame(parent), name); }

// The bars sit in ordinary layouts, not in the main window's tool bar areas, so dragging or
// floating them is switched off.
QToolBar *ToolBar(QWidget *parent, const char *name) {
  QToolBar *bar = Named(new QToolBar(parent), name);
  bar->setMovable(false);
  bar->setFloatable(false);
  return bar;
}

QLineEdit *SearchBox(QWidget *parent, const char *name) {
  QLineEdit *edit = Named(new QLineEdit(parent), name);
  edit->setClearButtonEnabled(true);
  return edit;
}

// Installs the layout on the widget at once. A widget can hold only one layout, so call either
// Column or Row, and only once, for each widget.
QVBoxLayout *Column(QWidget *widget) {
  auto *layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The horizontal counterpart of Column, under the same rule of one layout for each widget.
QHBoxLayout *Row(QWidget *widget) {
  auto *layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// A list of items, or a view over a model of its owner's.
template <typename View>
View *ListView(QWidget *parent, const char *name) {
  // View has to be QTreeView or a class derived from it, as the root decoration belongs to that
  // class. Switching it off removes the expander space in front of top-level rows, so the tree
  // reads as a flat list.
  View *view = Named(new View(parent), name);
  // The header shows with the list, as it does by default: showing it here,
  // while the page is hidden, would measure its captions for nothing.
  view->setRootIsDecorated(false);
  return view;
}

// One page of a page control: a tool bar, optionally a search box, and the
// body that `makeBody` makes inside the page. The page joins its page control
// while still empty and everything in it is made in its place: a widget moved
// to another parent has its font resolved again all the way down, which for a
// page of lists and headers cost more than making it.
template <typename MakeBody>
QWidget *Page(QTabWidget *pages, const char *name, const QString &caption, QToolBar **bar,
              const char *barName, MakeBody makeBody) {
  QWidget *page = Named(new QWidget(pages), name);
  pages->addTab(page, caption);
  QVBoxLayout *layout = Column(page);
  // A null `bar` means a page without a tool bar; `barName` is then not read and may be null too.
  if (bar) {
    *bar = ToolBar(page, barName);
    layout->addWidget(*bar);
  }
  // The body is made after the bar has joined the layout, so it comes below it, and the stretch of
  // 1 gives it all the height the bar leaves.
  layout->addWidget(makeBody(page), 1);
  return page;
}

// A page of the tool panel: a tool bar over a list.
template <typename View>
QWidget *ListPage(QTabWidget *pages, const char *name, const QString &caption, QToolBar **bar,
                  const char *barName, View **view, const char *viewName) {
  // The view's type is deduced from the member whose address is passed. Capturing by reference is
  // sound because Page runs the lambda before it returns.
  return Page(pages, name, caption, bar, barName,
              [&](QWidget *page) { return *view = ListView<View>(page, viewName); });
}

// A page of the left panel: a tool bar, a search box and the panel its tool fills.
QWidget *SearchPage(QTabWidget *pages, const char *name, const QString &caption, QToolBar **bar,
                    const char *barName, QLineEdit **search, const char *searchName,
                    QFrame **panel, const char *panelName) {
  // Page takes a single body widget, so the search box and the panel are wrapped in one. Both out
  // pointers are written while Page runs and are set once this returns.
  return Page(pages, name, caption, bar, barName, [&](QWidget *page) {
    auto *body = new QWidget(page);
    QVBoxLayout *layout = Column(body);
    *search = SearchBox(body, searchName);
    *panel = Panel(body, panelName);
    layout->addWidget(*search);
    layout->addWidget(*panel, 1);
    return body;
  });
}

}  // namespace

// Builds the whole control tree from the top down, since each step uses members set by the one
// before: LeftSplitter has to exist before BuildLeftPanel and BuildMiddlePanel put their panels
// into it. The controls belong to their Qt parents; the members only point at them. A second call
// would make a second set and redirect the members to it.
void TKestline::BuildFormDesign() {
  // menuBar() creates the window's menu bar on first use, so this names the window's own bar
  // instead of adding another.
  MainMenu = Named(menuBar(), "MainMenu");
  auto *central = Named(new QWidget(this), "FormClient");
  QVBoxLayout *layout = Column(central);

  BaseToolBar = ToolBar(central, "BaseToolBar");
  BaseToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  layout->addWidget(BaseToolBar);

  LocationBarContainerPanel = Panel(central, "LocationBarContainerPanel");
  QHBoxLayout *location = Row(LocationBarContainerPanel);
  LocationBarPanel = Panel(LocationBarContainerPanel, "LocationBarPanel");
  LocationToolBar = ToolBar(LocationBarPanel, "LocationToolBar");
  Row(LocationBarPanel)->addWidget(LocationToolBar);
  location->addWidget(LocationBarPanel);
  layout->addWidget(LocationBarContainerPanel);

  MainPanel = Panel(central, "MainPanel");
  LeftSplitter = Named(new QSplitter(Qt::Horizontal, MainPanel), "LeftSplitter");
  // The user can't drag a side down to nothing; a side disappears only when code hides it.
  LeftSplitter->setChildrenCollapsible(false);
  Row(MainPanel)->addWidget(LeftSplitter);
  // The only row of the central column with a stretch, so a taller window gives its extra height
  // to the panels and not to the bars above and below.
  layout->addWidget(MainPanel, 1);
  BuildLeftPanel();
  BuildMiddlePanel();

  MultiHistoryView = Named(new THeaderControl(central), "MultiHistoryView");
  MultiHistoryView->setFixedHeight(21);
  layout->addWidget(MultiHistoryView);
  // Has to follow BuildMiddlePanel, which makes the first three of these. The editor shares
  // MemoPreviewContainer with the tool palette, but only the palette is listed, so the editor can
  // still take the focus.
  for (QWidget *bar : std::initializer_list<QWidget *>{RelativeFilesPanel, CssLadderContainer,
                                                       ToolPalettePanel, MultiHistoryView})
    LeaveFocusOnClick(bar);
  setCentralWidget(central);
  BuildStatusBar();
}

void TKestline::BuildLeftPanel() {
  // The tab control is made as a child of the splitter, and every page below is added to it in the
  // order its tab appears. The pages get only their bars, search boxes and empty panels here.
  LeftPanel = Named(new QTabWidget(LeftSplitter), "LeftPanel");
  LeftPanel->resize(219, LeftPanel->height());

  FileSelectorPage = SearchPage(LeftPanel, "FileSelectorPage", QStringLiteral("ファイル"),
                                &FileSelectorToolBar, "FileSelectorToolBar", &FileSelectorSearch,
                                "FileSelectorSearch", &FileSelectorIncludePanel,
                                "FileSelectorIncludePanel");
  LibraryPage = SearchPage(LeftPanel, "LibraryPage", QStringLiteral("ライブラリー"), &LibraryToolBar,
                           "LibraryToolBar", &LibrarySearchButtonEdit, "LibrarySearchButtonEdit",
                           &LibraryPanel, "LibraryPanel");
  OutlinePage = SearchPage(LeftPanel, "OutlinePage", QStringLiteral("アウトライン"), &OutlineToolBar,
                           "OutlineToolBar", &OutlineSearchButtonEdit, "OutlineSearchButtonEdit",
                           &OutlinePanel, "OutlinePanel");
  CssPage = SearchPage(LeftPanel, "CssPage", QStringLiteral("クラス"), &ClassFinderToolBar,
                       "ClassFinderToolBar", &ClassFinderSearchEdit, "ClassFinderSearchEdit",
                       &ClassFinderTreePanel, "ClassFinderTreePanel");
  // The one search page without a tool bar: the two null arguments make Page leave it out, so the
  // search box comes first.
  StyleInspectorPage = SearchPage(LeftPanel, "StyleInspectorPage", QStringLiteral("スタイル"),
                                  nullptr, nullptr, &StyleInspectoSearchBox,
                                  "StyleInspectoSearchBox", &StyleInspectorListPanel,
                                  "StyleInspectorListPanel");

  ResponsivePage = Page(LeftPanel, "ResponsivePage", QStringLiteral("レスポンシブ"), nullptr,
                        nullptr, [](QWidget *page) { return new QWidget(page); });
  // Hides the tab but keeps the page in the control, so the page keeps its index and can be shown
  // again. The page has to be added already, or indexOf would give -1; Page has done that.
  LeftPanel->setTabVisible(LeftPanel->indexOf(ResponsivePage), false);
  LeftSplitter->addWidget(LeftPanel);
}

// Stacks the tool rows on top and, below them, a splitter with the editor side on the left and the
// preview on the right. The editor side is itself split into the editor above and the tool panel
// below.
void TKestline::BuildMiddlePanel() {
  MiddlePanel = Panel(LeftSplitter, "MiddlePanel");
  // Added after the left panel, so it has index 1. The stretch factor on the next line refers to
  // that index: when the window widens, this panel grows and the left one keeps its width.
  LeftSplitter->addWidget(MiddlePanel);
  LeftSplitter->setStretchFactor(1, 1);
  // Needs both panels in the splitter. The numbers act as proportions if their sum differs from
  // the real width. The cast drops fractions: at a factor of 1.25, 219 becomes 273.75 and then
  // 273, and 880 becomes 1100.
  LeftSplitter->setSizes({int(ScaleX(219)), int(ScaleX(880))});
  QVBoxLayout *middle = Column(MiddlePanel);

  MiddleToolContainer = Panel(MiddlePanel, "MiddleToolContainer");
  QVBoxLayout *tools = Column(MiddleToolContainer);
  FileBarPanel = Panel(MiddleToolContainer, "FileBarPanel");
  QHBoxLayout *fileBarRow = Row(FileBarPanel);
  FileBarToolBar = ToolBar(FileBarPanel, "FileBarToolBar");
  FileBarScroller = Named(new QScrollArea(FileBarPanel), "FileBarScroller");
  // The file bar is stretched to fill the visible area and can still scroll sideways when it needs
  // more room. Vertical scrolling is off because the strip has one fixed height.
  FileBarScroller->setWidgetResizable(true);
  FileBarScroller->setFrameShape(QFrame::NoFrame);
  FileBarScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FileBarScroller->setFixedHeight(int(ScaleY(28)));
  // Made without a parent on purpose of order: setWidget on the next line gives it to the scroll
  // area, which then owns it.
  FileBar = Named(new TFileBar, "FileBar");
  FileBarScroller->setWidget(FileBar);
  FileBarSideToolBar = ToolBar(FileBarPanel, "FileBarSideToolBar");
  QuickSearchBox = SearchBox(FileBarPanel, "QuickSearchBox");
  QuickSearchBox->setFixedWidth(int(ScaleX(140)));
  // The order of these calls is the order from left to right. Only the scroller has a stretch, so
  // the tabs get the width that the bars and the search box leave.
  fileBarRow->addWidget(FileBarToolBar);
  fileBarRow->addWidget(FileBarScroller, 1);
  fileBarRow->addWidget(FileBarSideToolBar);
  fileBarRow->addWidget(QuickSearchBox);
  tools->addWidget(FileBarPanel);

  MiddleCommonToolBarPanel = Panel(MiddleToolContainer, "MiddleCommonToolBarPanel");
  QVBoxLayout *common = Column(MiddleCommonToolBarPanel);
  MainToolBar = ToolBar(MiddleCommonToolBarPanel, "MainToolBar");
  // An explicit hide lasts when the window is shown, and a hidden bar takes no room in the column.
  // It stays so until code shows it; SupportToolBar below is treated the same way.
  MainToolBar->hide();
  HtmlToolBar = ToolBar(MiddleCommonToolBarPanel, "HtmlToolBar");
  SupportToolBar = ToolBar(MiddleCommonToolBarPanel, "SupportToolBar");
  SupportToolBar->hide();
  common->addWidget(MainToolBar);
  common->addWidget(HtmlToolBar);
  common->addWidget(SupportToolBar);
  tools->addWidget(MiddleCommonToolBarPanel);
  middle->addWidget(MiddleToolContainer);

  auto *middleContainer = Panel(MiddlePanel, "MiddleContainer");
  MemoPreviewSplitter = Named(new QSplitter(Qt::Horizontal, middleContainer), "MemoPreviewSplitter");
  MemoPreviewSplitter->setChildrenCollapsible(false);
  Row(middleContainer)->addWidget(MemoPreviewSplitter);
  middle->addWidget(middleContainer, 1);

  // Both sides are made as children of the splitter and then placed by the addWidget calls further
  // down, which fix the order: editor side 0, preview 1.
  MiddleWholePanel = Panel(MemoPreviewSplitter, "MiddleWholePanel");
  BottomSplitter = Named(new QSplitter(Qt::Vertical, MiddleWholePanel), "BottomSplitter");
  BottomSplitter->setChildrenCollapsible(false);
  Row(MiddleWholePanel)->addWidget(BottomSplitter);
  MiddleMemoPanel = Panel(BottomSplitter, "MiddleMemoPanel");
  // The editor panel goes in before BuildToolPanel adds the tool panel, which makes it index 0.
  // The stretch factor set after both calls relies on this, so the editor takes the extra height
  // and the tool panel keeps its own.
  BottomSplitter->addWidget(MiddleMemoPanel);
  BuildMemoContainer();
  BuildToolPanel();
  BottomSplitter->setStretchFactor(0, 1);

  PreviewWholePanel = Panel(MemoPreviewSplitter, "PreviewWholePanel");
  QVBoxLayout *preview = Column(PreviewWholePanel);
  PreviewToolBar = ToolBar(PreviewWholePanel, "PreviewToolBar");
  ShowBrowserEncodeMenu = Named(new QToolButton(PreviewToolBar), "ShowBrowserEncodeMenu");
  // The tool bar wraps the button in an action. To show or hide the button later, use that
  // action's setVisible, not the button's.
  PreviewToolBar->addWidget(ShowBrowserEncodeMenu);
  PreviewPanel = Panel(PreviewWholePanel, "PreviewPanel");
  PreviewPanel->setFrameShape(QFrame::StyledPanel);
  preview->addWidget(PreviewToolBar);
  preview->addWidget(PreviewPanel, 1);
  MemoPreviewSplitter->addWidget(MiddleWholePanel);
  MemoPreviewSplitter->addWidget(PreviewWholePanel);
  MemoPreviewSplitter->setStretchFactor(0, 1);
}

// Fills MiddleMemoPanel, which has to exist already, with three rows: the related files, the CSS
// ladder, and the tool palette beside the editor. Only the last has a stretch, so hiding either of
// the upper rows gives its height to the editor.
void TKestline::BuildMemoContainer() {
  QVBoxLayout *memoPanel = Column(MiddleMemoPanel);
  MemoContainer = Panel(MiddleMemoPanel, "MemoContainer");
  memoPanel->addWidget(MemoContainer);
  QVBoxLayout *container = Column(MemoContainer);

  RelativeFilesPanel = Panel(MemoContainer, "RelativeFilesPanel");
  QHBoxLayout *relative = Row(RelativeFilesPanel);
  RelativeFilesToolBar = ToolBar(RelativeFilesPanel, "RelativeFilesToolBar");
  RelativeFileBar = ToolBar(RelativeFilesPanel, "RelativeFileBar");
  relative->addWidget(RelativeFilesToolBar);
  relative->addWidget(RelativeFileBar, 1);
  container->addWidget(RelativeFilesPanel);

  CssLadderContainer = Panel(MemoContainer, "CssLadderContainer");
  QHBoxLayout *ladder = Row(CssLadderContainer);
  CssLadderOptionBar2 = ToolBar(CssLadderContainer, "CssLadderOptionBar2");
  // No widget is put into this scroll area here; it is just a strip of fixed scaled height until
  // something calls setWidget on it.
  CssLadderScroller = Named(new QScrollArea(CssLadderContainer), "CssLadderScroller");
  CssLadderScroller->setFrameShape(QFrame::NoFrame);
  CssLadderScroller->setFixedHeight(int(ScaleY(24)));
  ladder->addWidget(CssLadderOptionBar2);
  ladder->addWidget(CssLadderScroller, 1);
  container->addWidget(CssLadderContainer);

  MemoPreviewContainer = Panel(MemoContainer, "MemoPreviewContainer");
  QHBoxLayout *memoRow = Row(MemoPreviewContainer);
  ToolPalettePanel = Panel(MemoPreviewContainer, "ToolPalettePanel");
  ToolPaletteBar = ToolBar(ToolPalettePanel, "ToolPaletteBar");
  // In a layout the window doesn't set a bar's direction, so it has to be turned by hand to stand
  // beside the editor.
  ToolPaletteBar->setOrientation(Qt::Vertical);
  Column(ToolPalettePanel)->addWidget(ToolPaletteBar);
  Memo = Named(new TNotePad(MemoPreviewContainer), "Memo");
  memoRow->addWidget(ToolPalettePanel);
  memoRow->addWidget(Memo, 1);
  container->addWidget(MemoPreviewContainer, 1);
}

// Makes the tabbed panel below the editor. Each page gets a tool bar and a view; the rows are left
// to the code that owns the tool.
void TKestline::BuildToolPanel() {
  ToolPanel = Panel(BottomSplitter, "ToolPanel");
  // Passes the present width back unchanged, so only the height is set: at a factor of 1.25, 194
  // gives 242.5, cut to 242.
  ToolPanel->resize(ToolPanel->width(), int(ScaleY(194)));
  ToolPageControl = Named(new QTabWidget(ToolPanel), "ToolPageControl");
  Column(ToolPanel)->addWidget(ToolPageControl);

  SheetStyleLoupe = Page(ToolPageControl, "SheetStyleLoupe", QStringLiteral("スタイル"),
                         &StyleLoupeToolBar, "StyleLoupeToolBar", [this](QWidget *page) {
                           // A real tree that keeps its expanders, which is why it doesn't go
                           // through ListPage. The assignment is also the returned value, so the
                           // member and the page body are the same widget.
                           return StyleLoupeTreeView =
                                      Named(new QTreeWidget(page), "StyleLoupeTreeView");
                         });
  SheetValidator = ListPage(ToolPageControl, "SheetValidator", QStringLiteral("整合性"),
                            &ValidatorToolBar, "ValidatorToolBar", &ValidatorListView,
                            "ValidatorListView");
  // A single ampersand in a tab caption marks a shortcut key; the doubled one shows as one,
  // "ID&CLASS".
  SheetClassSensor = ListPage(ToolPageControl, "SheetClassSensor", QStringLiteral("ID&&CLASS"),
                              &ClassSensorToolBar, "ClassSensorToolBar", &ClassSensorListView,
                              "ClassSensorListView");
  SheetLinkSensor = ListPage(ToolPageControl, "SheetLinkSensor", QStringLiteral("リンク"),
                             &LinkSensorToolBar, "LinkSensorToolBar", &LinkSensorListView,
                             "LinkSensorListView");
  SheetColorSensor = ListPage(ToolPageControl, "SheetColorSensor", QStringLiteral("カラー"),
                              &ColorSensorToolBar, "ColorSensorToolBar", &ColorSensorListView,
                              "ColorSensorListView");
  SheetKeywordSensor = ListPage(ToolPageControl, "SheetKeywordSensor", QStringLiteral("キーワード"),
                                &KeywordSearchToolBar, "KeywordSearchToolBar",
                                &KeywordSearchListView, "KeywordSearchListView");
  // Has to follow the page above, which sets KeywordSearchToolBar; before that there is no bar to
  // be its parent.
  auto *upperLower = Named(new QCheckBox(QStringLiteral("Aa"), KeywordSearchToolBar),
                           "SearchSensorUpperLowerChar");
  KeywordSearchToolBar->addWidget(upperLower);
  SearchSensorUpperLowerChar = upperLower;
  // The page that TKestlineHost::ShowLogPane brings to the front; it finds it through this member
  // and not by its position, so the tabs may be reordered.
  SheetGlobalOutput = Page(ToolPageControl, "SheetGlobalOutput", QStringLiteral("通知履歴"),
                           &GlobalOutputSideToolBar, "GlobalOutputSideToolBar",
                           [this](QWidget *page) {
                             GlobalOutputListView =
                                 Named(new QTreeView(page), "GlobalOutputListView");
                             GlobalOutputListView->setRootIsDecorated(false);
                             return GlobalOutputListView;
                           });
  BottomSplitter->addWidget(ToolPanel);
}

// The search box is a child of the status bar but isn't added to its layout, so it has no place of
// its own: code that shows it also has to set its geometry. Without the explicit hide it would
// appear together with the bar.
void TKestline::BuildStatusBar() {
  StatusBar = Named(new TStatusBar(this), "StatusBar");
  setStatusBar(StatusBar);
  StatusSearchBox = Named(new QLineEdit(StatusBar), "StatusSearchBox");
  StatusSearchBox->hide();
}
