// The style picker behind the DIV and SPAN commands.
#include "common/TestSupport.h"
#include "css/inspector/StyleInspector.h"
#include "css/style/StyleApplyForm.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/ShownWindow.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The values the inspector's grid shows, by property name.
std::map<QString, QString> ShownValues(const TStyleInspector &inspector) {
  std::map<QString, QString> shown;
  for (int row = 0; row < inspector.Grid->rowCount(); ++row)
    if (const QTableWidgetItem *value = inspector.Grid->item(row, 1);
        value && !value->text().isEmpty())
      shown[inspector.RowName(row)] = value->text();
  return shown;
}

}  // namespace

TEST(StyleToolsConnect, DivCommandWrapsTheSelectionWithTheChosenClass) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QAction *item = window.FindMenuItem(u"TagDivCss"_s);
  ASSERT_TRUE(item && item->isEnabled());
  window.Memo->SetText(u"text"_s);
  window.Memo->SetSelectionStart(0);
  window.Memo->SetSelectionLength(4);
  EXPECT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TStyleApplyForm *>(dialog);
                                   ASSERT_TRUE(form);
                                   EXPECT_EQ(form->TagName, u"DIV"_s);
                                   form->Class->setEditText(u"box"_s);
                                   form->Button1->click();
                                 }));
  EXPECT_EQ(window.Memo->Text().toLower(), u"<div class=\"box\">text</div>"_s);
  window.FormDestroy();
}

TEST(StyleToolsConnect, InspectorFollowsTheCaretIntoStyleRules) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  window.Memo->SetText(u"<style>\np { color: red; }\n</style>"_s);
  window.Memo->SetSelectionStart(14);
  window.MemoViewChanged(window.Memo);
  ASSERT_TRUE(window.StyleInspector);
  EXPECT_EQ(window.StyleInspectorTitleLabel->text(), u" CSS3"_s);
  EXPECT_TRUE(window.StyleInspector->InRule());
  EXPECT_EQ(window.LeftPanel->currentWidget(), window.StyleInspectorPage);
  EXPECT_TRUE(window.StyleInspector->WriteRuleBack(u"color"_s, u"blue"_s));
  EXPECT_TRUE(window.Memo->Text().contains(u"blue"_s));
  window.Memo->SetSelectionStart(0);
  window.MemoViewChanged(window.Memo);
  EXPECT_FALSE(window.StyleInspector->InRule());
  window.FormDestroy();
  EXPECT_FALSE(window.StyleInspector);
}

// Escape in a value cell cancels the typing the rule followed: the page's
// text is what it was before the cell opened, byte for byte (the one-line
// rule is not laid out again), and neither undo nor redo brings the
// cancelled value back.
TEST(StyleToolsConnect, EscapeInAValueCellLeavesThePageAndItsHistoryAsBefore) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  const QString page = u"<style>\n.box { color: red; font-family: serif; }\n</style>\n"_s;
  window.Memo->SetText(page);
  window.Memo->SetSelectionStart(15);
  window.MemoViewChanged(window.Memo);
  TStyleInspector &inspector = *window.StyleInspector;
  ASSERT_TRUE(inspector.InRule());
  int row = 0;
  while (row < inspector.Grid->rowCount() && inspector.RowName(row) != u"font-family"_s)
    ++row;
  ASSERT_LT(row, inspector.Grid->rowCount());
  inspector.Grid->setCurrentCell(row, 1);
  inspector.Grid->editItem(inspector.Grid->item(row, 1));
  auto *cell = inspector.Grid->findChild<QLineEdit *>();
  ASSERT_NE(cell, nullptr);
  cell->selectAll();
  QTest::keyClicks(cell, u"ab"_s);
  ASSERT_TRUE(window.Memo->Text().contains(u":ab;"_s)) << "the rule did not follow the typing";
  QTest::keyClick(cell, Qt::Key_Escape);
  EXPECT_EQ(window.Memo->Text(), page);
  EXPECT_EQ(ShownValues(inspector)[u"font-family"_s], u"serif"_s);
  for (int step = 0; step < 4; ++step) {
    window.Memo->Undo();
    EXPECT_FALSE(window.Memo->Text().contains(u"ab;"_s)) << "undo " << step + 1;
  }
  for (int step = 0; step < 4; ++step) {
    window.Memo->Redo();
    EXPECT_FALSE(window.Memo->Text().contains(u"ab;"_s)) << "redo " << step + 1;
  }
  window.FormDestroy();
}

// Caret keys in a page: the grid shows the rule the caret is in, and nothing
// while the caret moves on outside every rule.
TEST(StyleToolsConnect, InspectorValuesFollowCaretKeysInAndOutOfRules) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath(u"page.html"_s);
  KlCommandsTest::WriteBytes(
      path, "<style>\np { color: red; }\ndiv { margin: 0; }\n</style>\n<p>text</p>\n");
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  window.ShowStyleInspectorClick();
  ASSERT_TRUE(window.StyleInspector);
  const auto keys = [&](std::initializer_list<int> list) {
    for (const int key : list) QTest::keyClick(editor, Qt::Key(key));
  };
  const std::map<QString, QString> none;
  const std::map<QString, QString> p = {{u"color"_s, u"red"_s}};
  const std::map<QString, QString> div = {{u"margin"_s, u"0"_s}};
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(ShownValues(*window.StyleInspector), none);
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  EXPECT_EQ(ShownValues(*window.StyleInspector), p);
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_FALSE(window.StyleInspector->InRule());
  EXPECT_EQ(ShownValues(*window.StyleInspector), none);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
        Qt::Key_Right, Qt::Key_Right});
  EXPECT_TRUE(window.StyleInspector->InRule());
  EXPECT_EQ(ShownValues(*window.StyleInspector), div);
  keys({Qt::Key_Up});
  EXPECT_EQ(ShownValues(*window.StyleInspector), p);
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(ShownValues(*window.StyleInspector), none);
  window.FormDestroy();
}

// The inspector is made when its page is first shown, whether the window
// opens on that page, the user opens it before the start has settled, or the
// left panel comes back with that page current; made with the caret outside
// every rule, it leaves its page shown, and its grid lists the definitions.
TEST(StyleToolsConnect, TheInspectorPageShowsItsInspectorHoweverItIsFirstShown) {
  struct TCase {
    const char *Name;
    std::function<void(TKestline &)> Show;
    // The start's own empty document moves the caret after the window opens
    // on the page, and a caret outside every rule gives the panel back.
    bool PageStays;
  };
  const std::vector<TCase> cases = {
      {"the window shown on the page",
       [](TKestline &window) {
         window.LeftPanel->setCurrentWidget(window.StyleInspectorPage);
         window.show();
       },
       false},
      {"the menu command after the show",
       [](TKestline &window) {
         window.show();
         window.ShowStyleInspectorClick();
       },
       true},
      {"the hidden panel shown again on the page",
       [](TKestline &window) {
         window.LeftPanel->setCurrentWidget(window.StyleInspectorPage);
         window.LeftPanel->hide();
         window.show();
         ASSERT_FALSE(window.StyleInspector);
         window.ShowStyleInspectorClick();
       },
       true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    TKestline window;
    window.Memo->SetText(u"<p>text</p>"_s);
    c.Show(window);
    ASSERT_TRUE(window.StyleInspector);
    EXPECT_EQ(window.LeftPanel->currentWidget() == window.StyleInspectorPage, c.PageStays);
    EXPECT_EQ(window.StyleInspectorTitleLabel->text(), u" CSS3"_s);
    EXPECT_GT(window.StyleInspector->Grid->rowCount(), 10);
    // Made while its page was being shown, its controls show with the page.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.LeftPanel->setCurrentWidget(window.StyleInspectorPage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StyleInspector->Grid->isVisible(); }));
    EXPECT_TRUE(window.StyleInspectorTitleLabel->isVisible());
    window.FormDestroy();
  }
}

// Definitions that cannot be read are still reported at start, with the
// inspector's page never shown.
TEST(StyleToolsConnect, MissingDefinitionsAreReportedAtStart) {
  KlTest::TempDataFolder data;
  Settings().WriteIniString(u"Kestline.ini"_s, u"STYLEINSPECTOR"_s, u"InspectorFile"_s, u"None"_s);
  KlTest::MessageBoxAnswers answers(IDOK);
  TKestline window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.Requests().empty(); }));
  EXPECT_TRUE(answers.Requests().front().Text.startsWith(u"スタイルインスペクタを定義する None.si "_s));
  ASSERT_TRUE(window.StyleInspector);
  EXPECT_TRUE(window.StyleInspector->Unavailable);
  EXPECT_EQ(window.StyleInspectorTitleLabel->text(), u" - Unloaded"_s);
  window.FormDestroy();
}
