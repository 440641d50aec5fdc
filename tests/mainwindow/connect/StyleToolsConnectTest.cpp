// The style picker behind the DIV and SPAN commands.
#include "common/TestSupport.h"
#include "css/inspector/StyleInspector.h"
#include "css/style/StyleApplyForm.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
  ASSERT_TRUE(window.StyleInspector);
  EXPECT_EQ(window.StyleInspectorTitleLabel->text(), u" CSS3"_s);
  window.Memo->SetText(u"<style>\np { color: red; }\n</style>"_s);
  window.Memo->SetSelectionStart(14);
  window.MemoViewChanged(window.Memo);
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
