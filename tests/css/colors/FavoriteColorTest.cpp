// The favourite colours: colour files, the history, the pictures and the
// controls they fill.
#include "common/TestSupport.h"
#include "css/CssFiles.h"
#include "css/colors/ColorServices.h"
#include "css/colors/FavoriteColor.h"
#include "platform/IniSettings.h"
#include "tags/values/CommonValueDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Follows the favourite colours from bytes on disk to the controls that show them. A test writes
// files or settings into a temporary folder, builds a TFavoriteColor on it, which reads them in
// its constructor, and then checks the list, its pictures, the saved bytes or a menu, list or
// combo box. Files and settings must therefore be in place before the object is made. The colour
// picker and the favourites are reached through the shared ColorServices, which the destructor
// resets so that one test's callbacks do not reach the next.
class FavoriteColorTest : public ::testing::Test {
 protected:
  FavoriteColorTest() { QDir().mkpath(Colors()); }
  ~FavoriteColorTest() override { ColorServices() = TColorServices(); }
  QString Colors() const { return Data.FilePath(u"colors"_s); }
  QString ColorFile(const QString &name) const { return QDir(Colors()).filePath(name); }
  // Replaces the whole file. It returns nothing because ASSERT_TRUE leaves the function with a
  // plain return.
  void WriteBytes(const QString &name, const QByteArray &bytes) const {
    QFile file(ColorFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened reads as empty, so a test that must tell the two apart has to ask
  // QFile::exists.
  QByteArray ReadBytes(const QString &name) const {
    QFile file(ColorFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  KlTest::TempDataFolder Data;
};

// Builds the expected rows for the common kind, "clr", with the third member empty.
std::vector<TFavoriteColorItem> Clr(std::initializer_list<const char *> colors) {
  std::vector<TFavoriteColorItem> items;
  for (const char *color : colors) items.push_back({u"clr"_s, QString::fromUtf8(color), QString()});
  return items;
}

}  // namespace

TEST_F(FavoriteColorTest, ColorFileLinesAreReadAsTheFileFormatSays) {
  struct Case {
    const char *Name;
    QByteArray Bytes;
    std::vector<TFavoriteColorItem> Items;
    QByteArray Saved;
  };
  // Reading takes either line ending, Shift-JIS or UTF-8 with a byte order mark; saving gives
  // UTF-8 without the mark and with CR LF. The bytes 82 A0 come back as E3 81 82, for example. The
  // mark is a string literal of its own because the "c" of "clr" would otherwise be read as one
  // more hexadecimal digit.
  const std::vector<Case> cases = {
      {"plain", "clr\t#ff0000\r\nclr\tred\r\n", Clr({"#ff0000", "red"}),
       "clr\t#ff0000\r\nclr\tred\r\n"},
      {"empty colour", "clr\t\n", Clr({""}), "clr\t\r\n"},
      {"line without tab is dropped", "garbage\nclr\t#000000\n\n", Clr({"#000000"}),
       "clr\t#000000\r\n"},
      {"third field is lost", "clr\t#010203\textra\n", Clr({"#010203"}), "clr\t#010203\r\n"},
      {"other kinds are kept", "mark\tx\nclr\tblue\n",
       {{u"mark"_s, u"x"_s, QString()}, {u"clr"_s, u"blue"_s, QString()}},
       "mark\tx\r\nclr\tblue\r\n"},
      {"shift-jis", QByteArray("clr\t") + QByteArray("\x82\xa0", 2) + "\n",
       {{u"clr"_s, u"あ"_s, QString()}}, "clr\t\xe3\x81\x82\r\n"},
      {"utf-8 with a mark", "\xEF\xBB\xBF" "clr\t#abcdef\n", Clr({"#abcdef"}), "clr\t#abcdef\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(u"default.clr"_s, c.Bytes);
    TFavoriteColor favorites(Colors());
    EXPECT_EQ(favorites.Items, c.Items);
    // Saved without any change in between, so differences from the input come from reading and
    // writing alone.
    favorites.SaveColorFile();
    EXPECT_EQ(ReadBytes(u"default.clr"_s), c.Saved);
  }
}

TEST_F(FavoriteColorTest, AMissingOrUnsafeCurrentFileFallsBackToTheDefaultWhichIsCreated) {
  for (const char *name : {"gone.clr", "../outside.clr", "sub/x.clr"}) {
    SCOPED_TRACE(name);
    // The pass before has created the default file; without removing it, the check that it gets
    // created would prove nothing from the second name on.
    QFile::remove(ColorFile(u"default.clr"_s));
    Settings().WriteIniString(u"Kestline.ini"_s, u"FAVORITECOLOR"_s, u"ClrName"_s,
                              QString::fromUtf8(name));
    TFavoriteColor favorites(Colors());
    EXPECT_EQ(favorites.ColorFileName, u"default.clr"_s);
    EXPECT_TRUE(QFile::exists(ColorFile(u"default.clr"_s)));
    // The setting is corrected as well, so the next start does not meet the refused name again.
    EXPECT_EQ(Settings().ReadIniString(u"Kestline.ini"_s, u"FAVORITECOLOR"_s, u"ClrName"_s, {}),
              u"default.clr"_s);
  }
}

TEST_F(FavoriteColorTest, AddDeleteAndPicturesFollowEveryChange) {
  TFavoriteColor favorites(Colors());
  favorites.AddColor(0x0000FF);
  // The same colour twice is kept as two rows, which the deletion below relies on.
  favorites.AddColor(0x0000FF);
  EXPECT_TRUE(favorites.AddColorText(u"transparent"_s));
  EXPECT_TRUE(favorites.AddColorText(u"navy"_s));
  // The return value tells whether the text was taken; a word that is no colour adds neither a row
  // nor a picture.
  EXPECT_FALSE(favorites.AddColorText(u"no-colour"_s));
  EXPECT_EQ(favorites.Items, Clr({"#ff0000", "#ff0000", "transparent", "navy"}));
  ASSERT_EQ(favorites.Images.size(), 4u);
  // Images runs parallel to Items, so the centre of picture 3 must have the colour of row 3, navy.
  EXPECT_EQ(favorites.Images[3].pixelColor(8, 8), QColor(0, 0, 0x80));

  // Upper case still matches the stored "#ff0000", and one call removes one of the two equal rows.
  favorites.DeleteColor(u"#FF0000"_s);
  EXPECT_EQ(favorites.Items, Clr({"#ff0000", "transparent", "navy"}));
  ASSERT_EQ(favorites.Images.size(), 3u);
  // Navy moved from row 3 to row 2, and its picture must move with it.
  EXPECT_EQ(favorites.Images[2].pixelColor(8, 8), QColor(0, 0, 0x80));
  // Nothing here calls SaveColorFile: adding and deleting write the file themselves.
  EXPECT_EQ(ReadBytes(u"default.clr"_s), "clr\t#ff0000\r\nclr\ttransparent\r\nclr\tnavy\r\n");
}

TEST_F(FavoriteColorTest, SwatchPicturesHatchWhatIsNoColour) {
  const QColor silver(0xC0, 0xC0, 0xC0);
  struct Case {
    const char *Text;
    bool Hatched;
  };
  for (const Case c : {Case{"transparent", true}, Case{"none", true}, Case{"Transparent", true},
                       Case{"#zzzzzz", true}, Case{"#00ff00", false}}) {
    SCOPED_TRACE(c.Text);
    const QImage image = TFavoriteColor::SwatchImage(QString::fromUtf8(c.Text), 16, 16);
    bool hasSilver = false;
    bool hasWhite = false;
    // Samples one row from x = 2 to 13, inside the edges of the 16 pixel picture. Hatching shows
    // both silver and white there; a plain swatch cannot show both.
    for (int x = 2; x < 14; ++x) {
      hasSilver |= image.pixelColor(x, 7) == silver;
      hasWhite |= image.pixelColor(x, 7) == QColor(Qt::white);
    }
    EXPECT_EQ(hasSilver && hasWhite, c.Hatched);
  }
}

TEST_F(FavoriteColorTest, HistoryKeepsTwentyNewestAndRoundTrips) {
  {
    TFavoriteColor favorites(Colors());
    // Adds #000010 to #000030, 21 codes, so the limit of 20 pushes out #000010.
    for (int i = 0; i < 21; ++i) favorites.AddToHistory(u"#0000"_s + QString::number(i + 10));
    favorites.AddToHistory(u"#000030"_s);
    ASSERT_EQ(favorites.History.size(), 20u);
    EXPECT_EQ(favorites.History.front(), u"#000030"_s);
    // Adding #000030 again does not merge with the one in front. The list is now 30, 30, 29 down
    // to 12, which is 20 entries, so #000011 has gone too.
    EXPECT_EQ(favorites.History.back(), u"#000012"_s);
  }
  // The old bytes are read before WriteBytes opens the file and empties it. They already end with
  // a line break, so the added text makes one blank line and then "red".
  WriteBytes(u"history.dat"_s, ReadBytes(u"history.dat"_s) + "\r\nred\r\n");
  TFavoriteColor reread(Colors());
  // Reading does not cut to 20: the 20 saved codes, the blank line as an empty entry and "red"
  // make 22.
  ASSERT_EQ(reread.History.size(), 22u);
  EXPECT_EQ(reread.History[20], QString());
  EXPECT_EQ(reread.History[21], u"red"_s);
}

TEST_F(FavoriteColorTest, NewColorFileRefusesNamesOutsideTheFolderAndAsksBeforeEmptying) {
  TFavoriteColor favorites(Colors());
  ColorServices().FavoriteColor = &favorites;
  // Types a name into the dialog, confirms it and returns what NewColorFile answered. That the
  // dialog appeared at all is checked separately, through ActOnModal.
  const auto enter = [&](const QString &name) {
    bool created = false;
    EXPECT_TRUE(KlTest::ActOnModal([&] { created = favorites.NewColorFile(); },
                                   [&](QWidget *dialog) {
                                     auto *form = qobject_cast<TCommonStrDlgForm *>(dialog);
                                     ASSERT_TRUE(form);
                                     form->ValueBox->setEditText(name);
                                     form->Button1Click();
                                   }));
    return created;
  };
  {
    KlTest::MessageBoxAnswers answers(IDOK);
    for (const QString &name : {u""_s, u".."_s, u"a/b"_s, u"a\\b"_s, u"."_s})
      EXPECT_FALSE(enter(name)) << name.toStdString();
    // One message for each refused name; a silent refusal would leave fewer than five.
    EXPECT_EQ(answers.Requests().size(), 5u);
  }
  EXPECT_TRUE(enter(u"mine"_s));
  EXPECT_EQ(favorites.ColorFileName, u"mine.clr"_s);
  // Gives the file a row, so that refusing and agreeing to empty it can be told apart below.
  favorites.AddColor(0);
  {
    // Lives in its own block, so that its answer has ended before the one that says yes is set up.
    KlTest::MessageBoxAnswers no(IDNO);
    EXPECT_FALSE(enter(u"mine"_s));
    EXPECT_EQ(favorites.Items.size(), 1u);
  }
  KlTest::MessageBoxAnswers yes(IDYES);
  EXPECT_TRUE(enter(u"mine"_s));
  EXPECT_TRUE(favorites.Items.empty());
  EXPECT_EQ(ReadBytes(u"mine.clr"_s), QByteArray());
}

TEST_F(FavoriteColorTest, ColorFileMenuListsFilesAndSwitchesTheList) {
  QMenu menu;
  QListWidget list;
  TFavoriteColor favorites(Colors());
  // The constructor has just created the default file; removing it leaves the folder empty for the
  // placeholder entry.
  QFile::remove(ColorFile(u"default.clr"_s));
  favorites.FillColorFileMenu(&menu, &list);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), u"（データが見つかりません）"_s);
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  WriteBytes(u"default.clr"_s, "clr\t#000000\n");
  WriteBytes(u"b.clr"_s, "clr\t#111111\nclr\t#222222\n");
  favorites.FillColorFileMenu(&menu, &list);
  // Two entries, not three: filling the menu again replaces the placeholder. The names are sorted,
  // so b.clr comes before default.clr, the checked current file.
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions()[0]->text(), u"b.clr"_s);
  EXPECT_FALSE(menu.actions()[0]->isChecked());
  EXPECT_TRUE(menu.actions()[1]->isChecked());
  menu.actions()[0]->trigger();
  EXPECT_EQ(favorites.ColorFileName, u"b.clr"_s);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.toolTip(), u"b.clr"_s);
  // Switching the file also lets go of the list box that was handed over with the menu.
  EXPECT_FALSE(favorites.MenuListBox);
  EXPECT_EQ(favorites.GetColorFileTitle(), u"b"_s);
}

TEST_F(FavoriteColorTest, ComboBoxesStartUnsetAndTakePickedColours) {
  WriteBytes(u"default.clr"_s, "clr\t#ff0000\nmark\tx\nclr\tnavy\n");
  TFavoriteColor favorites(Colors());
  // -2 is not a colour, so the first check fails if the picker was never called.
  int startColor = -2;
  int answer = 0xFF;
  // Keeps the colour the picker was opened with and returns whatever answer holds at that moment,
  // so assigning to answer changes the next pick.
  ColorServices().PickColor = [&](QWidget *, int &color) {
    startColor = color;
    color = answer;
    return true;
  };
  QComboBox combo;
  favorites.FillColorCombo(&combo);
  // The unset entry and the two "clr" rows; the "mark" row stays out of the combo box.
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), u"未指定"_s);
  EXPECT_EQ(combo.currentIndex(), 0);

  favorites.ChooseComboColor(&combo);
  // The unset entry has no colour, so the picker opens at white.
  EXPECT_EQ(startColor, 0xFFFFFF);
  EXPECT_EQ(combo.itemText(1), u"#ff0000"_s);
  EXPECT_EQ(combo.currentIndex(), 1);

  Settings().WriteIniInteger(u"Kestline.ini"_s, u"HTML"_s, u"UseColorName"_s, 1);
  answer = 0x123456;
  favorites.ChooseComboColor(&combo);
  EXPECT_EQ(startColor, 0xFF);
  // The setting asks for names, but 0x123456 has none and stays a code; 0xFF below becomes "red".
  EXPECT_EQ(combo.itemText(1), u"#563412"_s);
  answer = 0xFF;
  favorites.ChooseComboColor(&combo);
  EXPECT_EQ(combo.itemText(1), u"red"_s);
  // Three entries at the start and one more for each of three picks, though red was picked twice.
  EXPECT_EQ(combo.count(), 6);

  ColorServices().PickColor = [](QWidget *, int &) { return false; };
  favorites.ChooseComboColor(&combo);
  EXPECT_EQ(combo.count(), 6);
}

TEST_F(FavoriteColorTest, ValidColorFileNames) {
  // Names are given without the extension; inner spaces and letters beyond ASCII are allowed.
  for (const char *good : {"NewColorFile", "web colours", "色"})
    EXPECT_TRUE(TFavoriteColor::IsValidColorFileName(QString::fromUtf8(good))) << good;
  // Refused are empty or blank names, the two dot names, either kind of slash, and control
  // characters such as a tab.
  for (const char *bad : {"", "  ", ".", "..", "../x", "a/b", "a\\b", "tab\there"})
    EXPECT_FALSE(TFavoriteColor::IsValidColorFileName(QString::fromUtf8(bad))) << bad;
}
