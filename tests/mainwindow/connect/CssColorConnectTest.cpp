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
#include "platform/IniSettings.h"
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

// Drives the colour tools through a real, shown window. The insertion tests put CSS text in Memo,
// mark a value, trigger the GetColorCode item, press Button1 in the colour dialog and compare the
// whole text, so a stray change beside the value fails too. Inside the program a colour is a
// number with blue in the high byte, while the text holds "#rrggbb". The colour tools share the
// window's FavoriteColor, whose history receives chosen and picked colours. Each test creates its
// temporary data folder before the window, so the folder outlives it.
std::unique_ptr<TKestline> Start() {
  auto window = std::make_unique<TKestline>();
  window->show();
  return window;
}

}  // namespace

// The chosen colour must arrive in two places: in the text, over the three selected characters,
// and at the front of the favourite colours' history. The hex field takes bare digits; the "#" is
// added on the way to both.
TEST(CssColorConnect, InsertColourCodeOnASelectedRedWritesTheChosenHexCode) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = window->FindMenuItem(u"GetColorCode"_s);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(), u"カラーコードの挿入(&C)"_s);
  ASSERT_TRUE(item->isEnabled());
  window->Memo->SetText(u"p { color: red; }"_s);
  // In "p { color: red; }" the value starts at index 11, counted from zero, and is three
  // characters long.
  window->Memo->SetSelectionStart(11);
  window->Memo->SetSelectionLength(3);
  // No colour is negative, so -1 shows that the dialog function never got as far as reading one.
  // An ASSERT inside that function leaves only the function, not the test.
  int startColor = -1;
  EXPECT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                 [&](QWidget *dialog) {
                                   auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                   ASSERT_TRUE(form);
                                   startColor = form->GetCurrentColor();
                                   form->HexValue->setText(u"00ff00"_s);
                                   form->Button1->click();
                                 }));
  // Red is 0x0000FF here because the low byte holds red; read as "#rrggbb" the same digits would
  // be blue.
  EXPECT_EQ(startColor, 0x0000FF);
  EXPECT_EQ(window->Memo->Text(), u"p { color: #00ff00; }"_s);
  ASSERT_FALSE(window->FavoriteColor->History.empty());
  EXPECT_EQ(window->FavoriteColor->History[0], u"#00ff00"_s);
  // Closing down must also take the favourites out of the shared ColorServices(), which lives
  // outside this window and would otherwise still refer to them.
  window->FormDestroy();
  EXPECT_FALSE(ColorServices().FavoriteColor);
}

// The dialog opens on the colour of the selected value in every notation the
// quick info reads, and OK without a change writes that colour as a code (its
// name with [HTML] UseColorName). A value it cannot read, and a colour with an
// opacity the code would drop, stay as written.
TEST(CssColorConnect, InsertColourCodeStartsFromEveryNotationAndOkUnchangedWritesItsCode) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = window->FindMenuItem(u"GetColorCode"_s);
  ASSERT_TRUE(item && item->isEnabled());
  struct TCase {
    QString Value;
    // Blue, green, red from the high byte down: "rgb(0, 128, 255)" gives 0xFF8000.
    int Start;
    QString Written;  // empty: the value stays as written
    bool UseColorName = false;
  };
  // Start and Written are separate because a value may be readable and still not be replaced:
  // "#ff000080" opens on red, 0x0000FF, but its last two digits are an opacity, so the text stays.
  // "rebecapurple" is misspelt, so the dialog opens on 0 and nothing is written. With UseColorName
  // a colour without a name to write falls back to its code, as "#abc" does with "#aabbcc", and so
  // does rebeccapurple. Blanks around a value survive: "\tred \n" becomes "\t#ff0000 \n".
  const TCase cases[] = {
      {u"red"_s, 0x0000FF, u"#ff0000"_s},
      {u"red"_s, 0x0000FF, u"red"_s, true},
      {u"#ff0000"_s, 0x0000FF, u"red"_s, true},
      {u"#abc"_s, 0xCCBBAA, u"#aabbcc"_s, true},
      {u"rebeccapurple"_s, 0x993366, u"#663399"_s},
      {u"RebeccaPurple"_s, 0x993366, u"#663399"_s, true},
      {u"aliceblue"_s, 0xFFF8F0, u"#f0f8ff"_s},
      {u"darkgrey"_s, 0xA9A9A9, u"#a9a9a9"_s},
      {u"rebecapurple"_s, 0x000000, QString()},
      {u"#ff000080"_s, 0x0000FF, QString()},
      {u"#f008"_s, 0x0000FF, QString()},
      {u"#336699"_s, 0x996633, u"#336699"_s},
      {u"#369"_s, 0x996633, u"#336699"_s},
      {u"rgb(255 0 0)"_s, 0x0000FF, u"#ff0000"_s},
      {u"rgb(0, 128, 255)"_s, 0xFF8000, u"#0080ff"_s},
      {u"rgba(0,128,255,0.5)"_s, 0xFF8000, QString()},
      {u"rgb(0 128 255 / 50%)"_s, 0xFF8000, QString()},
      {u"hsl(120, 100%, 50%)"_s, 0x00FF00, u"#00ff00"_s},
      {u"hsl(240deg 100% 50% / 0.3)"_s, 0xFF0000, QString()},
      {u"hsla(0,100%,50%,.5)"_s, 0x0000FF, QString()},
      {u"navy"_s, 0x800000, u"#000080"_s},
      {u"SteelBlue"_s, 0xB48246, u"#4682b4"_s},
      {u"#ABC"_s, 0xCCBBAA, u"#aabbcc"_s},
      {u"rgb( 1, 2, 3 )"_s, 0x030201, u"#010203"_s},
      {u"transparent"_s, 0x000000, QString()},
      {u"currentColor"_s, 0x000000, QString()},
      {u"RGB(100%,0%,0%)"_s, 0x0000FF, u"#ff0000"_s},
      {u"#ff000000"_s, 0x0000FF, QString()},
      {u"hsla(0.5turn 100% 50% / 0)"_s, 0xFFFF00, QString()},
      {u"var(--x)"_s, 0x000000, QString()},
      {u"inherit"_s, 0x000000, QString()},
      {u"RED"_s, 0x0000FF, u"#ff0000"_s},
      {u"#ABCDEF"_s, 0xEFCDAB, u"#abcdef"_s},
      {u"#abcd"_s, 0xCCBBAA, QString()},
      {u"red;"_s, 0x000000, QString()},
      {u"\tred \n"_s, 0x0000FF, u"\t#ff0000 \n"_s},
      {u"#FF0000\n"_s, 0x0000FF, u"red\n"_s, true},
  };
  for (const TCase &c : cases) {
    // Written for every case, false included, so that a true from the case before does not carry
    // over.
    Settings().WriteIniInteger(u"Kestline.ini"_s, u"HTML"_s, u"UseColorName"_s, c.UseColorName);
    const QString text = u"p { color: "_s + c.Value + u"; }"_s;
    window->Memo->SetText(text);
    window->Memo->SetSelectionStart(11);
    // The selection covers the value exactly as listed, with its blanks, line ends or a trailing
    // ";", since those are part of what some cases try.
    window->Memo->SetSelectionLength(int(c.Value.size()));
    int startColor = -1;
    EXPECT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                   [&](QWidget *dialog) {
                                     auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                     ASSERT_TRUE(form);
                                     startColor = form->GetCurrentColor();
                                     form->Button1->click();
                                   }))
        << c.Value.toStdString();
    EXPECT_EQ(startColor, c.Start) << c.Value.toStdString();
    // An empty Written expects the whole original text back, not a declaration with an empty
    // value.
    const QString written = c.Written.isEmpty() ? text : u"p { color: "_s + c.Written + u"; }"_s;
    EXPECT_EQ(window->Memo->Text(), written) << c.Value.toStdString() << " " << c.UseColorName;
  }
  // With nothing selected the code goes in at the caret.
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"HTML"_s, u"UseColorName"_s, 0);
  window->Memo->SetText(u"color: ;"_s);
  // Index 7 is just before the ";" and the length 0 makes it a bare caret. With no value to start
  // from, OK inserts black.
  window->Memo->Select(7, 0);
  KlTest::ActOnModal([&] { item->trigger(); },
                     [](QWidget *dialog) { static_cast<TCommonColorDlgForm *>(dialog)->Button1->click(); });
  EXPECT_EQ(window->Memo->Text(), u"color: #000000;"_s);
}

// A double click on a value hands the colour tool the value alone: its code
// (the one it had with OK unchanged, or another colour) replaces the value and
// keeps the "}" or line end after it, the flag and the comment.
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
      {u"p{color:#FF0000!IMPORTANT}"_s, u"F00"_s, u"p{color:%1!IMPORTANT}"_s},
      {u"p { color: red /* x */ ! important; }"_s, u"red"_s,
       u"p { color: %1 /* x */ ! important; }"_s},
      {u"a{margin:0}b{color:Red}"_s, u"Red"_s, u"a{margin:0}b{color:%1}"_s},
      {u"p {\n  color:  RGB(255, 0, 0)\n}"_s, u"GB("_s, u"p {\n  color:  %1\n}"_s},
  };
  for (const TCase &c : cases) {
    // Both passes matter: OK unchanged must still turn the value into its code, and a new colour
    // must replace the same range. The text is set again in each pass because the one before has
    // rewritten it.
    for (const bool change : {false, true}) {
      window->Memo->SetText(c.Text);
      // The caret goes inside the value, not to its edge, so the selection has to grow both ways.
      // For "#FF0000" the anchor "F00" starts at index 10 of the text and the caret lands at 11.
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
      // All four texts spell red in a different way, so one start colour serves them all. A
      // selection that took in "!IMPORTANT" or "}" would show here or in the text below.
      EXPECT_EQ(startColor, 0x0000FF) << c.Text.toStdString();
      EXPECT_EQ(window->Memo->Text(), c.Written.arg(change ? u"#00ff00"_s : u"#ff0000"_s))
          << c.Text.toStdString();
    }
  }
  window->FormDestroy();
}

// A favourite added after the window was built must still reach the tag dialogs, which get their
// colours through the fill function in TagDialogServices() and not from the window itself.
TEST(CssColorConnect, TagDialogColourCombosListTheFavouriteColours) {
  KlTest::TempDataFolder data;
  auto window = Start();
  window->FavoriteColor->AddColorText(u"teal"_s);
  QComboBox combo;
  ASSERT_TRUE(TagDialogServices().FillColorCombo);
  TagDialogServices().FillColorCombo(&combo);
  // The fill puts one entry of its own ahead of the favourites, so the single colour added above
  // is at index 1.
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
  // The swatch is looked up among the window's children, so it must be created with the window as
  // its parent.
  auto *swatch = window->findChild<TSwatchForm *>();
  ASSERT_TRUE(swatch);
  EXPECT_TRUE(swatch->isVisible());
  EXPECT_TRUE(item->isChecked());
  // Deleting the swatch, not just hiding it, checks that the menu item's tick follows the end of
  // the form.
  delete swatch;
  EXPECT_FALSE(item->isChecked());
  window->FormDestroy();
}

// A press and release without a move copies the colour under the pointer.
TEST(CssColorConnect, EyedropperCopiesTheColourUnderThePointer) {
  KlTest::TempDataFolder data;
  const auto grab = TSpoitColorFocusForm::GrabScreen;
  // Stands in for the real screen, so the result does not depend on the desktop. The picture is
  // red all over, and whichever pixel is read gives "#ff0000".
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
  // The right button must not start a drag; it is tried first, while SpoitDragging is still false.
  QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, {});
  window->BaseSpoitColorMouseDown(&right);
  EXPECT_FALSE(window->SpoitDragging);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
  window->BaseSpoitColorMouseDown(&press);
  EXPECT_TRUE(window->SpoitDragging);
  // On a release Qt names the button that went up but no longer counts it among the held ones,
  // hence LeftButton followed by NoButton.
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, {});
  window->BaseSpoitColorMouseUp(&release);
  EXPECT_FALSE(window->SpoitDragging);
  EXPECT_EQ(QApplication::clipboard()->text(), u"#ff0000"_s);
  EXPECT_EQ(window->FavoriteColor->History.front(), u"#ff0000"_s);
  // GrabScreen is static and outlives the window, so the saved function is put back for the tests
  // that run later in the same process.
  TSpoitColorFocusForm::GrabScreen = grab;
  window->FormDestroy();
}
