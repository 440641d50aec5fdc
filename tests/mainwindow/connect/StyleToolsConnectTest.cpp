// The style picker behind the DIV and SPAN commands.
#include "common/TestSupport.h"
#include "css/style/StyleApplyForm.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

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
