// The class finder's page and the style inspector's value cell as the user
// meets them: in the shown main window, through its menu items, mouse and keys.
#include "common/TestSupport.h"
#include "css/ClassFinder.h"
#include "css/ClassFinderTree.h"
#include "css/ClassSensor.h"
#include "css/inspector/StyleInspector.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

const char *const Sheet =
    ".alpha { color: red; }\n"
    "#main > .beta, .gamma {\n"
    "  margin: 0;\n"
    "}\n"
    "@media screen {\n"
    "  .delta { padding: 1px; }\n"
    "}\n";

// What the screen shows of a rectangle of a widget: the pixels the window
// flushed, not a fresh rendering of the widget.
QImage OnScreen(QWidget *widget, const QRect &rect) {
  QWidget *window = widget->window();
  const QPoint at = widget->mapTo(window, rect.topLeft());
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), rect.width(), rect.height())
      .toImage();
}

int ColourCount(const QImage &image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

class ClassFinderPage : public ::testing::Test {
 protected:
  ClassFinderPage() {
    Page = Data.FilePath(u"page.html"_qs);
    KlTest::WriteFile(Data.FilePath(u"site.css"_qs), Sheet);
    KlTest::WriteFile(Page,
              "<html><head><link rel=\"stylesheet\" href=\"site.css\"></head>\n"
              "<body><p class=\"alpha\">x</p></body></html>\n");
    Window = std::make_unique<TKestline>();
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->OpenFile(Page, 2);
  }

  TClassFinder &Finder() { return *Window->CssTools->ClassFinder; }
  TClassFinderTree *Tree() { return Finder().Tree; }

  // The class page through 表示 ▸ レフトパネル ▸ クラスファインダー, as the user opens it.
  void ShowClassPage() {
    Window->LeftPanel->setCurrentWidget(Window->FileSelectorPage);
    QAction *item = Window->FindMenuItem(u"ShowStyleSheet"_qs);
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    ASSERT_EQ(Window->LeftPanel->currentWidget(), Window->CssPage);
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(20);
    }
  }
  QTreeWidgetItem *Node(const QString &caption) {
    const auto found =
        Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  // The row shows on the screen with its caption drawn.
  void ExpectDrawn(QTreeWidgetItem *item) {
    ASSERT_TRUE(item);
    Tree()->scrollToItem(item);
    Settle();
    const QRect row = Tree()->visualItemRect(item);
    ASSERT_TRUE(row.isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ColourCount(OnScreen(Tree()->viewport(), row)) > 2; },
                                KlTest::EventCeilingMs))
        << item->text(0).toStdString();
  }
  // A click in the middle of a row's caption.
  void Click(QTreeWidgetItem *item, bool twice = false) {
    const QRect row = Tree()->visualItemRect(item);
    const QPoint at(row.left() + 20, row.center().y());
    if (twice)
      QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
  }
  // The class finder's context menu as it pops up on the selected row.
  QMenu *PopupMenu() {
    auto *menu = Window->findChild<QMenu *>(u"ClassFinderMenu"_qs);
    EXPECT_TRUE(menu);
    if (menu)
      emit menu->aboutToShow();
    return menu;
  }
  // An entry of that menu: another window's menu has an item of the same name.
  QAction *Entry(const char *name) {
    for (QAction *action : Window->findChild<QMenu *>(u"ClassFinderMenu"_qs)->actions())
      if (action->objectName() == QLatin1String(name))
        return action;
    ADD_FAILURE() << name;
    return nullptr;
  }
  bool Enabled(const char *name) {
    QAction *action = Entry(name);
    return action && action->isEnabled();
  }

  KlTest::TempDataFolder Data;
  QString Page;
  std::unique_ptr<TKestline> Window;
};

}  // namespace

// The tree is drawn when its page shows after a document was opened on
// another page: the page switch must not leave its repainting off.
TEST_F(ClassFinderPage, RowsShowInTheSmartViewAndAClickJumps) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"CLASSFINDER"_qs, u"ViewMode"_qs, 1);
  ShowClassPage();
  EXPECT_TRUE(Tree()->updatesEnabled());
  EXPECT_TRUE(Tree()->viewport()->updatesEnabled());
  const QModelIndex first = Tree()->model()->index(0, 0);
  EXPECT_EQ(first.data().toString(), u"page.html"_qs);
  EXPECT_EQ(Tree()->model()->index(1, 0).data().toString(), u"site.css"_qs);
  QTreeWidgetItem *site = Tree()->topLevelItem(1);
  ASSERT_TRUE(site && site->childCount() > 0);
  // The smart view splits the list "#main > .beta, .gamma" and sorts its parts.
  EXPECT_EQ(site->child(0)->text(0), u"#main>.beta"_qs);
  ExpectDrawn(site);
  ExpectDrawn(site->child(0));

  QTreeWidgetItem *alpha = Node(u".alpha"_qs);
  ASSERT_TRUE(alpha);
  Click(alpha);
  EXPECT_TRUE(alpha->isSelected());
  EXPECT_TRUE(Finder().PreviewMemo->toPlainText().startsWith(u"color: red;"_qs));
  PopupMenu();
  for (const char *name : {"EditSelector", "ClassJump", "CopySelector", "CopyName", "CopyBody",
                           "RefreshClassFinder"})
    EXPECT_TRUE(Enabled(name)) << name;
  // WClickJump 1: one click only selects, two open the sheet on the rule.
  EXPECT_EQ(Window->AppInfo->GetActiveFileName(), Page);
  Click(alpha, true);
  Settle();
  EXPECT_EQ(Window->AppInfo->GetActiveFileName(), Data.FilePath(u"site.css"_qs));
  EXPECT_EQ(Window->Memo->SelectedText(), u".alpha"_qs);
}

TEST_F(ClassFinderPage, FlatViewSearchAndCopies) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"CLASSFINDER"_qs, u"ViewMode"_qs, 0);
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"CLASSFINDER"_qs, u"WClickJump"_qs, 0);
  ShowClassPage();
  QTreeWidgetItem *site = Tree()->topLevelItem(1);
  ASSERT_TRUE(site);
  QStringList captions;
  for (int i = 0; i < site->childCount(); ++i) captions << site->child(i)->text(0);
  EXPECT_EQ(captions, (QStringList{u".alpha"_qs, u"#main > .beta, .gamma"_qs, u"@media screen "_qs}));
  ExpectDrawn(site->child(1));

  // Nothing selected: the rule's entries are off, the refresh is on.
  Tree()->clearSelection();
  PopupMenu();
  for (const char *name : {"EditSelector", "ClassJump", "CopySelector", "CopyName", "CopyBody"})
    EXPECT_FALSE(Enabled(name)) << name;
  EXPECT_TRUE(Enabled("RefreshClassFinder"));

  QTreeWidgetItem *rule = site->child(1);
  Tree()->setCurrentItem(rule);
  PopupMenu();
  Entry("CopySelector")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), u"#main > .beta, .gamma {\n  margin: 0;\n}"_qs);
  Entry("CopyName")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), u"\n  margin: 0;\n"_qs);
  Entry("CopyBody")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), u"#main > .beta, .gamma"_qs);

  // Typing in the search box filters at every change.
  QLineEdit *search = Window->ClassFinderSearchEdit;
  search->setFocus();
  QTest::keyClicks(search, u"ta"_qs);
  Settle();
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem *root = Tree()->topLevelItem(0);
  EXPECT_EQ(root->text(0), u"検索結果.."_qs);
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), u"#main > .beta, .gamma"_qs);
  EXPECT_EQ(root->child(1)->text(0), u".delta"_qs);
  ExpectDrawn(root->child(1));
  // WClickJump 0: one click jumps.
  Click(root->child(1));
  Settle();
  EXPECT_EQ(Window->AppInfo->GetActiveFileName(), Data.FilePath(u"site.css"_qs));
  EXPECT_EQ(Window->Memo->SelectedText(), u".delta"_qs);
  search->clear();
  Settle();
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), u"site.css"_qs);
}

TEST_F(ClassFinderPage, EditBadgeOpensTheInlineEditor) {
  ShowClassPage();
  QTreeWidgetItem *alpha = Node(u".alpha"_qs);
  ASSERT_TRUE(alpha);
  const QRect row = Tree()->visualItemRect(alpha);
  const QPoint badge(row.right() - Finder().BadgeMargin - Finder().EditBadgeWidth / 2,
                     row.center().y());
  QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, badge);
  Settle();
  QWidget *editor = nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("TSelectorEditorForm"))
      editor = widget;
  ASSERT_TRUE(editor);
  editor->close();
}

// Each keystroke in the value cell writes the declaration and is one step of
// the editor's undo.
TEST(StyleInspectorWindow, EveryKeystrokeWritesOneUndoStep) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.Memo->SetText(u"<style>\np {\n  color: red;\n}\n</style>"_qs);
  window.Memo->SetSelectionStart(11);
  window.MemoViewChanged(window.Memo);
  TStyleInspector &inspector = *window.StyleInspector;
  ASSERT_TRUE(inspector.InRule());
  int row = -1;
  for (int i = 0; i < inspector.Grid->rowCount(); ++i)
    if (inspector.RowName(i) == u"margin"_qs)
      row = i;
  ASSERT_GE(row, 0);
  window.LeftPanel->setCurrentWidget(window.StyleInspectorPage);
  inspector.Grid->setFocus();
  inspector.Grid->setCurrentCell(row, 1);
  // F2 is the window's loupe key; the cell's editor opens as a double click
  // on a row without choices opens it.
  inspector.Grid->editItem(inspector.Grid->item(row, 1));
  auto *cell = inspector.Grid->findChild<QLineEdit *>();
  ASSERT_TRUE(cell && cell->isVisible());
  QStringList texts{window.Memo->Text()};
  for (const QString &key : {u"1"_qs, u"p"_qs, u"x"_qs}) {
    QTest::keyClicks(cell, key);
    texts << window.Memo->Text();
  }
  EXPECT_TRUE(texts[1].contains(u"margin:1;"_qs)) << texts[1].toStdString();
  EXPECT_TRUE(texts[2].contains(u"margin:1p;"_qs)) << texts[2].toStdString();
  EXPECT_TRUE(texts[3].contains(u"margin:1px;"_qs)) << texts[3].toStdString();
  QTest::keyClick(cell, Qt::Key_Return);
  EXPECT_EQ(window.Memo->Text(), texts[3]);
  for (int step = 2; step >= 0; --step) {
    window.Memo->Undo();
    EXPECT_EQ(window.Memo->Text(), texts[step]) << step;
  }
}

// A long check shows its progress and Escape stops it; the rows found until
// then stay, with a row that says the run was stopped.
TEST(ClassSensorWindow, EscapeStopsALongRun) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QByteArray page = "<style>\n.a1 { }\n</style>\n";
  for (int i = 0; i < 3000; ++i) page += "<p class=\"a" + QByteArray::number(i) + "\">x</p>\n";
  const QString path = data.FilePath(u"long.html"_qs);
  KlTest::WriteFile(path, page);
  window.OpenFile(path, 2);
  TClassSensor &sensor = *window.CssTools->ClassSensor;
  // The run counts as long from its start.
  sensor.ProgressDelayMs = 0;
  QWidget *progress = nullptr;
  QTimer::singleShot(0, &window, [&] {
    progress = window.findChild<QWidget *>(u"SensorProgress"_qs);
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window.Memo;
    QTest::keyClick(focused, Qt::Key_Escape);
  });
  window.findChild<QAction *>(u"RunClassSensor"_qs)->trigger();
  EXPECT_TRUE(progress);
  ASSERT_FALSE(sensor.Items.empty());
  EXPECT_LT(sensor.Items.size(), 3000u);
  EXPECT_EQ(sensor.Items.back().Name, u"中断しました。"_qs);
  EXPECT_EQ(sensor.Items.back().Result, 4);
  EXPECT_FALSE(window.findChild<QWidget *>(u"SensorProgress"_qs));
  // Without the key the same run lists every value.
  sensor.Run();
  EXPECT_EQ(sensor.Items.size(), 3000u);
}
