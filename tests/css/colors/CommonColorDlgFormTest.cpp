// The colour dialog: fields, palettes, the hexadecimal field, the clipboard,
// closing and the eyedropper.
#include "common/TestSupport.h"
#include "css/colors/ColorServices.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/FavoriteColor.h"
#include "css/colors/SpoitColorFocusForm.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the colour dialog as a user would: the tests set DlgColor, show the form, type, click or
// press keys, then read the outcome from the fields, GetCurrentColor, the settings, the clipboard
// or the favourites. Colours travel as integers with red in the low byte, while colour codes are
// written red first, so 0x3264C8 shows as c86432. The fixture lends its favourites to the shared
// ColorServices and resets that, with the screen grabber, in its destructor body, before its
// members are destroyed. Data must stay declared before Favorites, which is built from its folder.
class ColorDialogTest : public ::testing::Test {
 protected:
  ColorDialogTest() : Favorites(Data.FilePath(u"colors"_s)) {
    ColorServices().FavoriteColor = &Favorites;
  }
  ~ColorDialogTest() override {
    ColorServices() = TColorServices();
    TSpoitColorFocusForm::GrabScreen = FGrab;
  }
  // The default of -1 is none of the kinds used here, so a setting that was not written cannot
  // pass for a stored one.
  int PaletteType() const {
    return Settings().ReadIniInteger(u"Kestline.ini"_s, u"COLORDIALOG"_s, u"PaletteType"_s, -1);
  }
  KlTest::TempDataFolder Data;
  TFavoriteColor Favorites;
  std::function<QImage(QPoint)> FGrab = TSpoitColorFocusForm::GrabScreen;
};

// Joins the seven fields in the order red, green, blue, hue, saturation, brightness, code, so that
// one comparison shows whether an edit reached the others.
QString Fields(const TCommonColorDlgForm &form) {
  QStringList values;
  for (const QLineEdit *field :
       {form.Rpanel, form.Gpanel, form.Bpanel, form.Hpanel, form.Spanel, form.Vpanel, form.HexValue})
    values << field->text();
  return values.join(u' ');
}

}  // namespace

TEST_F(ColorDialogTest, FieldsFollowEachOther) {
  TCommonColorDlgForm form(nullptr);
  form.DlgColor = 0x3264C8;
  form.show();
  // Hue is 60 * (100 - 50) / (200 - 50) = 20, saturation 255 * 150 / 200 = 191 with the fraction
  // dropped, and brightness is the largest part, 200.
  EXPECT_EQ(Fields(form), u"200 100 50 20 191 200 c86432"_s);
  form.Rpanel->setText(u"300"_s);
  // 300 wraps to 300 - 256 = 44 and does not stop at 255. Green is now the largest part, so the
  // hue becomes 120 + 60 * (50 - 44) / 56 = 126.
  EXPECT_EQ(Fields(form), u"44 100 50 126 142 100 2c6432"_s);
  form.Hpanel->setText(u"120"_s);
  form.Spanel->setText(u"255"_s);
  form.Vpanel->setText(u"255"_s);
  EXPECT_EQ(form.GetCurrentColor(), 0x00FF00);
  form.Rpanel->setText(u"abc"_s);
  EXPECT_EQ(form.Rpanel->text(), u"0"_s);
}

TEST_F(ColorDialogTest, HexadecimalFieldTakesSixDigitsAndDropsTheHash) {
  TCommonColorDlgForm form(nullptr);
  form.show();
  form.HexValue->clear();
  // Inserted as one piece of text, like a paste: the hash must go before the length counts, or the
  // last digit would be lost.
  form.HexValue->insert(u"#00FF00"_s);
  EXPECT_EQ(form.HexValue->text(), u"00ff00"_s);
  EXPECT_EQ(form.GetCurrentColor(), 0x00FF00);
  form.HexValue->setText(u"0000ffX"_s);
  EXPECT_EQ(form.HexValue->text(), u"0000ff"_s);
  EXPECT_EQ(form.GetCurrentColor(), 0xFF0000);
  form.HexValue->setText(u"12"_s);
  // Two digits are not a whole code, so the colour stays at the blue set before.
  EXPECT_EQ(form.GetCurrentColor(), 0xFF0000);
}

TEST_F(ColorDialogTest, ArrowKeysStepTheFields) {
  TCommonColorDlgForm form(nullptr);
  form.DlgColor = 0x0000FF;
  form.show();
  form.Hpanel->setText(u"354"_s);
  QTest::keyClick(form.Hpanel, Qt::Key_Up);
  QTest::keyClick(form.Hpanel, Qt::Key_Up);
  // Two presses from 354 end at 355, not 356.
  EXPECT_EQ(form.Hpanel->text(), u"355"_s);
  QTest::keyClick(form.Rpanel, Qt::Key_Down);
  // A hue this close to red at full saturation and brightness still has red at 255, so one step
  // down gives 254.
  EXPECT_EQ(form.Rpanel->text(), u"254"_s);
}

TEST_F(ColorDialogTest, StoredPaletteKindChoosesTheRadioAndTheFixedValue) {
  struct Case {
    int Stored;
    QRadioButton *TCommonColorDlgForm::*Radio;
    bool Drawn;
  };
  // The radio is a pointer to member because a new form is built for each case. 3 and 9 stand for
  // values that match no radio: nothing is checked and neither picture is drawn.
  for (const Case c : {Case{0, &TCommonColorDlgForm::PaletteRed, true},
                       Case{5, &TCommonColorDlgForm::PaletteHue, true},
                       Case{7, &TCommonColorDlgForm::PaletteBrightness, true},
                       Case{3, nullptr, false}, Case{9, nullptr, false}}) {
    SCOPED_TRACE(c.Stored);
    // Must come before the form is built, so that the form finds the stored kind when it opens.
    Settings().WriteIniInteger(u"Kestline.ini"_s, u"COLORDIALOG"_s, u"PaletteType"_s, c.Stored);
    TCommonColorDlgForm form(nullptr);
    form.DlgColor = 0x3264C8;
    form.show();
    // The null test in front of form.*(c.Radio) matters: applying a null member pointer is
    // undefined, and the last two cases have one.
    for (QRadioButton *radio : {form.PaletteRed, form.PaletteGreen, form.PaletteBlue,
                                form.PaletteHue, form.PaletteSaturation, form.PaletteBrightness})
      EXPECT_EQ(radio->isChecked(), c.Radio && radio == form.*(c.Radio));
    EXPECT_EQ(form.ViewImage->Image.isNull(), !c.Drawn);
    EXPECT_EQ(form.ScaleImage->Image.isNull(), !c.Drawn);
  }
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"COLORDIALOG"_s, u"PaletteType"_s, 5);
  TCommonColorDlgForm form(nullptr);
  form.DlgColor = 0x3264C8;
  form.show();
  EXPECT_EQ(form.Palette.FixedHue, 20);
  form.Hpanel->setText(u"100"_s);
  form.PaletteHue->click();
  // The fixed hue is still the 20 the dialog opened with: neither typing 100 nor clicking the
  // radio that is already checked takes a new one.
  EXPECT_EQ(form.Palette.FixedHue, 20);
}

TEST_F(ColorDialogTest, PickingOnThePaletteReadsTheEdgePixels) {
  TCommonColorDlgForm form(nullptr);
  form.DlgColor = 0x000080;
  form.show();
  QTest::mousePress(form.ViewImage, Qt::LeftButton, {}, QPoint(500, 500));
  // A press far to the lower right counts as the corner of the picture: red keeps its fixed 0x80,
  // green is at 255 and blue at 0.
  EXPECT_EQ(form.GetCurrentColor(), 0x80 | (0xFF << 8));
}

TEST_F(ColorDialogTest, OkRecordsTheHistoryAndEscapeCancelsButKeepsThePaletteKind) {
  int color = 0x00FF00;
  EXPECT_TRUE(KlTest::ActOnModal([&] { EXPECT_FALSE(ColorDialog::Run(nullptr, color)); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                   form->PaletteSaturation->click();
                                   QTest::keyClick(form, Qt::Key_Escape);
                                 }));
  EXPECT_EQ(color, 0x00FF00);
  // The kind is stored even though Escape left the colour and the history as they were; 6 belongs
  // to the saturation radio.
  EXPECT_EQ(PaletteType(), 6);
  EXPECT_TRUE(Favorites.History.empty());

  EXPECT_TRUE(KlTest::ActOnModal([&] { EXPECT_TRUE(ColorDialog::Run(nullptr, color)); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TCommonColorDlgForm *>(dialog);
                                   form->HexValue->setText(u"ABCDEF"_s);
                                   form->Button1->click();
                                 }));
  // The caller's variable gets AB as its low byte, and the history gets the same colour as a
  // lower-case code with a hash.
  EXPECT_EQ(color, 0xEFCDAB);
  ASSERT_EQ(Favorites.History.size(), 1u);
  EXPECT_EQ(Favorites.History[0], u"#abcdef"_s);
}

TEST_F(ColorDialogTest, ClipboardCopyPasteNamesAndSwatch) {
  TCommonColorDlgForm form(nullptr);
  form.show();
  QApplication::clipboard()->setText(u"#FF8000"_s);
  form.DivideClipClick();
  EXPECT_EQ(form.GetCurrentColor(), 0x0080FF);
  // Without a hash and with a space at the end this text is not taken. Navy is chosen first, so
  // the second DivideClipClick would show if it changed the colour.
  QApplication::clipboard()->setText(u"FF8000 "_s);
  form.ColorNameMenuClick(u"navy"_s);
  form.DivideClipClick();
  EXPECT_EQ(form.GetCurrentColor(), 0x800000);
  form.CopyClick();
  EXPECT_EQ(QApplication::clipboard()->text(), u"#000080"_s);
  form.AddFavoriteClick();
  ASSERT_EQ(Favorites.Items.size(), 1u);
  EXPECT_EQ(Favorites.Items[0].Color, u"#000080"_s);
}

// A press and release without a move still reads the pixel under the pointer.
TEST_F(ColorDialogTest, EyedropperSamplesAtPressAndRelease) {
  // Stands in for the real screen, so the result does not depend on what is displayed. Blue would
  // mean that the point asked for lay beyond x = 5000; the destructor of the fixture puts the real
  // grabber back.
  TSpoitColorFocusForm::GrabScreen = [](QPoint point) {
    QImage image(11, 11, QImage::Format_RGB32);
    image.fill(point.x() > 5000 ? Qt::blue : Qt::red);
    return image;
  };
  TCommonColorDlgForm form(nullptr);
  form.show();
  QTest::mousePress(form.Spoit, Qt::LeftButton);
  EXPECT_TRUE(form.EyedropperActive);
  // The press alone has already sampled; the check after the release shows that ending the pick
  // keeps the colour and restores the title.
  EXPECT_EQ(form.GetCurrentColor(), 0x0000FF);
  QTest::mouseRelease(form.Spoit, Qt::LeftButton);
  EXPECT_FALSE(form.EyedropperActive);
  EXPECT_EQ(form.windowTitle(), u"色の取得"_s);
  EXPECT_EQ(form.GetCurrentColor(), 0x0000FF);
}
