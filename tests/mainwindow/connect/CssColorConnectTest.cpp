// The colour tools reached from the main window's menu, tool bar and the tag
// dialogs.
#include "common/TestSupport.h"
#include "css/colors/ColorServices.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/FavoriteColor.h"
#include "css/colors/SpoitColorFocusForm.h"
#include "css/colors/SwatchForm.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "tags/dialogs/TagDialogPattern.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TKestline> Start() {
  auto window = std::make_unique<TKestline>();
  window->show();
  return window;
}

}  // namespace

TEST(CssColorConnect, InsertColourCodeOnASelectedRedWritesTheChosenHexCode) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = window->FindMenuItem(u"GetColorCode"_s);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(), u"カラーコードの挿入(&C)"_s);
  ASSERT_TRUE(item->isEnabled());
  window->Memo->SetText(u"p { color: red; }"_s);
  window->Memo->SetSelectionStart(11);
  window->Memo->SetSelectionLength(3);
  int startColor = -1;
  EXPECT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                 [&](QWidget *dialog) {
                                   auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                   ASSERT_TRUE(form);
                                   startColor = form->GetCurrentColor();
                                   form->HexValue->setText(u"00ff00"_s);
                                   form->Button1->click();
                                 }));
  EXPECT_EQ(startColor, 0x0000FF);
  EXPECT_EQ(window->Memo->Text(), u"p { color: #00ff00; }"_s);
  ASSERT_FALSE(window->FavoriteColor->History.empty());
  EXPECT_EQ(window->FavoriteColor->History[0], u"#00ff00"_s);
  window->FormDestroy();
  EXPECT_FALSE(ColorServices().FavoriteColor);
}

// The dialog opens on the colour of the selected value in every notation the
// quick info reads, and OK without a change keeps the value as written.
TEST(CssColorConnect, InsertColourCodeStartsFromEveryNotationAndOkUnchangedKeepsTheText) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = window->FindMenuItem(u"GetColorCode"_s);
  ASSERT_TRUE(item && item->isEnabled());
  const std::pair<QString, int> cases[] = {
      {u"#ff000080"_s, 0x0000FF},
      {u"#f008"_s, 0x0000FF},
      {u"#336699"_s, 0x996633},
      {u"#369"_s, 0x996633},
      {u"rgb(255 0 0)"_s, 0x0000FF},
      {u"rgb(0, 128, 255)"_s, 0xFF8000},
      {u"rgba(0,128,255,0.5)"_s, 0xFF8000},
      {u"rgb(0 128 255 / 50%)"_s, 0xFF8000},
      {u"hsl(120, 100%, 50%)"_s, 0x00FF00},
      {u"hsl(240deg 100% 50% / 0.3)"_s, 0xFF0000},
      {u"hsla(0,100%,50%,.5)"_s, 0x0000FF},
      {u"navy"_s, 0x800000},
      {u"SteelBlue"_s, 0xB48246},
      {u"#ABC"_s, 0xCCBBAA},
      {u"rgb( 1, 2, 3 )"_s, 0x030201},
      {u"transparent"_s, 0x000000},
      {u"currentColor"_s, 0x000000},
      {u"RGB(100%,0%,0%)"_s, 0x0000FF},
      {u"#ff000000"_s, 0x0000FF},
      {u"hsla(0.5turn 100% 50% / 0)"_s, 0xFFFF00},
      {u"var(--x)"_s, 0x000000},
      {u"inherit"_s, 0x000000},
  };
  for (const auto &[value, expected] : cases) {
    const QString text = u"p { color: "_s + value + u"; }"_s;
    window->Memo->SetText(text);
    window->Memo->SetSelectionStart(11);
    window->Memo->SetSelectionLength(int(value.size()));
    int startColor = -1;
    EXPECT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                   [&](QWidget *dialog) {
                                     auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                     ASSERT_TRUE(form);
                                     startColor = form->GetCurrentColor();
                                     form->Button1->click();
                                   }))
        << value.toStdString();
    EXPECT_EQ(startColor, expected) << value.toStdString();
    EXPECT_EQ(window->Memo->Text(), text) << value.toStdString();
  }
}

// A double click on a value hands the colour tool the value alone: OK
// unchanged leaves the text byte for byte, another colour replaces the value
// and keeps the "}" or line end after it, the flag and the comment.
TEST(CssColorConnect, DoubleClickThenInsertColourCodeReplacesTheValueAlone) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = window->FindMenuItem(u"GetColorCode"_s);
  ASSERT_TRUE(item && item->isEnabled());
  struct TCase {
    QString Text;
    QString Anchor;  // the double click lands on its second character
    QString Written;
  };
  const TCase cases[] = {
      {u"p{color:#FF0000!IMPORTANT}"_s, u"F00"_s, u"p{color:#00ff00!IMPORTANT}"_s},
      {u"p { color: red /* x */ ! important; }"_s, u"red"_s,
       u"p { color: #00ff00 /* x */ ! important; }"_s},
      {u"a{margin:0}b{color:Red}"_s, u"Red"_s, u"a{margin:0}b{color:#00ff00}"_s},
      {u"p {\n  color:  RGB(255, 0, 0)\n}"_s, u"GB("_s, u"p {\n  color:  #00ff00\n}"_s},
  };
  for (const TCase &c : cases) {
    for (const bool change : {false, true}) {
      window->Memo->SetText(c.Text);
      window->Memo->SetSelectionStart(int(c.Text.indexOf(c.Anchor)) + 1);
      window->SmartSelectAtCaret(window->Memo, Qt::NoModifier);
      int startColor = -1;
      EXPECT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                     [&](QWidget *dialog) {
                                       auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                       ASSERT_TRUE(form);
                                       startColor = form->GetCurrentColor();
                                       if (change)
                                         form->HexValue->setText(u"00ff00"_s);
                                       form->Button1->click();
                                     }))
          << c.Text.toStdString();
      EXPECT_EQ(startColor, 0x0000FF) << c.Text.toStdString();
      EXPECT_EQ(window->Memo->Text(), change ? c.Written : c.Text) << c.Text.toStdString();
    }
  }
  window->FormDestroy();
}

TEST(CssColorConnect, TagDialogColourCombosListTheFavouriteColours) {
  KlTest::TempDataFolder data;
  auto window = Start();
  window->FavoriteColor->AddColorText(u"teal"_s);
  QComboBox combo;
  ASSERT_TRUE(TagDialogServices().FillColorCombo);
  TagDialogServices().FillColorCombo(&combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(1), u"teal"_s);
  window->FormDestroy();
}

TEST(CssColorConnect, SwatchMenuItemOpensTheSwatchWindow) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = window->FindMenuItem(u"ShowSwatch"_s);
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  auto *swatch = window->findChild<TSwatchForm *>();
  ASSERT_TRUE(swatch);
  EXPECT_TRUE(swatch->isVisible());
  EXPECT_TRUE(item->isChecked());
  delete swatch;
  EXPECT_FALSE(item->isChecked());
  window->FormDestroy();
}

// A press and release without a move copies the colour under the pointer.
TEST(CssColorConnect, EyedropperCopiesTheColourUnderThePointer) {
  KlTest::TempDataFolder data;
  const auto grab = TSpoitColorFocusForm::GrabScreen;
  TSpoitColorFocusForm::GrabScreen = [](QPoint) {
    QImage image(11, 11, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
  };
  auto window = Start();
  for (const char *button : {"BaseSpoitColor", "BaseInsertColorCode", "BaseShowSwatch"}) {
    QAction *action = window->findChild<QAction *>(QString::fromLatin1(button));
    ASSERT_TRUE(action) << button;
    EXPECT_TRUE(action->isEnabled()) << button;
  }
  const QPointF at(3, 3);
  QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, {});
  window->BaseSpoitColorMouseDown(&right);
  EXPECT_FALSE(window->SpoitDragging);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
  window->BaseSpoitColorMouseDown(&press);
  EXPECT_TRUE(window->SpoitDragging);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, {});
  window->BaseSpoitColorMouseUp(&release);
  EXPECT_FALSE(window->SpoitDragging);
  EXPECT_EQ(QApplication::clipboard()->text(), u"#ff0000"_s);
  EXPECT_EQ(window->FavoriteColor->History.front(), u"#ff0000"_s);
  TSpoitColorFocusForm::GrabScreen = grab;
  window->FormDestroy();
}
