/*
 * Checks that values written through TIniSettings land in ini files under one data folder and read
 * back by fixed rules. Most tests cross two routes: what FSettings writes is looked up as a plain
 * TIniFile on the same path, or a section laid down by hand is read through FSettings. A stored
 * list is a section with a "total" key and items keyed "0", "1" and so on; the total, not the keys
 * present, decides how many are read. Each test has its own temporary folder, so none depends on
 * another's files.
 */
#include "common/DamagedFiles.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/RefusedWrites.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniSettingsTest : public ::testing::Test {
protected:
  QTemporaryDir FDir;
  // Built from FDir.path(); members are initialised in declaration order, so FDir has to stay
  // declared above it.
  TIniSettings FSettings{FDir.path()};

  // Builds a new TIniFile at each call, so a check does not go through the FSettings object that
  // wrote the value.
  TIniFile File(const QString &name = "Kestline.ini") const { return TIniFile(FDir.filePath(name)); }
  QStringList Items(int count) const {
    QStringList items;
    for (int i = 0; i < count; ++i)
      items << QString("item %1").arg(i);
    return items;
  }
};

}  // namespace

TEST_F(IniSettingsTest, FileNameRule) {
  struct TCase {
    QString Given;
    QString Expected;
  };
  // A relative name, with or without a subfolder, is joined to the data folder; an absolute one
  // comes back unchanged.
  const std::vector<TCase> cases = {
      {"Kestline.ini", FDir.filePath("Kestline.ini")},
      {"boot.ini", FDir.filePath("boot.ini")},
      {"network/isvc.dat", FDir.filePath("network/isvc.dat")},
      {"/etc/elsewhere.ini", "/etc/elsewhere.ini"},
  };
  for (const TCase &item : cases)
    EXPECT_EQ(FSettings.ResolveFileName(item.Given), item.Expected) << item.Given.toStdString();
  // A folder given with a trailing slash must not put a double slash in the result.
  TIniSettings slash(FDir.path() + "/");
  EXPECT_EQ(slash.ResolveFileName("Kestline.ini"), FDir.filePath("Kestline.ini"));
}

TEST_F(IniSettingsTest, SingleValuesGoToTheDataFolder) {
  FSettings.WriteIniString("Kestline.ini", "EDITOR", "FontName", "ＭＳ ゴシック");
  FSettings.WriteIniInteger("Kestline.ini", "EDITOR", "FontSize", 10);
  EXPECT_EQ(File().ReadString("EDITOR", "FontName", ""), "ＭＳ ゴシック");
  // Section and key are found whatever their case.
  EXPECT_EQ(FSettings.ReadIniString("Kestline.ini", "editor", "fontname", "x"), "ＭＳ ゴシック");
  EXPECT_EQ(FSettings.ReadIniInteger("Kestline.ini", "EDITOR", "FontSize", 0), 10);
  // The key exists but holds text that is no number, so the default 7 comes back just as for an
  // absent key.
  EXPECT_EQ(FSettings.ReadIniInteger("Kestline.ini", "EDITOR", "FontName", 7), 7);
  EXPECT_EQ(FSettings.ReadIniInteger("Kestline.ini", "EDITOR", "Absent", 7), 7);
  EXPECT_EQ(FSettings.ReadIniString("absent.ini", "EDITOR", "FontName", "dflt"), "dflt");
}

TEST_F(IniSettingsTest, WriteToAnUnwritablePlaceThrows) {
  EXPECT_THROW(FSettings.WriteIniString("no/such/folder/x.ini", "S", "k", "v"), TIniError);
  QStringList list = Items(2);
  EXPECT_THROW(FSettings.WriteIniList("no/such/folder/x.ini", "S", list, 10), TIniError);
}

// A settings file the writer refuses to grow (1,000 sections of 99 keys,
// read whole): while the main window is built the refusal is noted, not
// thrown, and the values read stay.
TEST_F(IniSettingsTest, RefusedWritesAreNotedWhileKept) {
  ASSERT_TRUE(KlTest::WriteBytes(FDir.filePath("Kestline.ini"), KlTest::CrowdedIni()));
  // Sections and keys count from 0, so S999 and K98 are the last of each: finding them shows the
  // file was read to its end.
  EXPECT_EQ(FSettings.ReadIniString("Kestline.ini", "S999", "K98", ""), "v");
  EXPECT_THROW(FSettings.WriteIniInteger("Kestline.ini", "MAIN", "Width", 700), TIniError);
  {
    // Refusals are noted only while this object lives; the same write throws before the block and
    // again after it.
    TRefusedWritesKept refused;
    EXPECT_NO_THROW(FSettings.WriteIniInteger("Kestline.ini", "MAIN", "Width", 700));
    QStringList list = Items(3);
    EXPECT_NO_THROW(FSettings.WriteIniList("Kestline.ini", "LIST", list, 10));
    // Two writes to this file were refused, yet it is listed once.
    EXPECT_EQ(refused.Files(), QStringList{FDir.filePath("Kestline.ini")});
  }
  EXPECT_THROW(FSettings.WriteIniInteger("Kestline.ini", "MAIN", "Width", 700), TIniError);
  EXPECT_EQ(FSettings.ReadIniString("Kestline.ini", "S0", "K0", ""), "v");
}

TEST_F(IniSettingsTest, WritingTwelveItemsWithMaximumTenCutsTheCallersList) {
  QStringList list = Items(12);
  FSettings.WriteIniList("Kestline.ini", "History", list, 10);
  // The list is taken by reference and loses items 10 and 11, so the caller is left with what was
  // stored.
  EXPECT_EQ(list, Items(10));
  const TIniFile ini = File();
  EXPECT_EQ(ini.ReadString("History", "total", ""), "10");
  // Ten items plus the total key.
  EXPECT_EQ(ini.ReadSection("History").size(), 11);
  EXPECT_EQ(ini.ReadString("History", "9", ""), "item 9");
  EXPECT_FALSE(ini.ValueExists("History", "10"));

  const QStringList twelve = Items(12);
  std::vector<QString> vector(twelve.begin(), twelve.end());
  FSettings.WriteIniVector("Kestline.ini", "Vector", vector, 10);
  EXPECT_EQ(vector.size(), 12u);  // the caller's vector is a copy
  EXPECT_EQ(File().ReadString("Vector", "total", ""), "10");
  EXPECT_FALSE(File().ValueExists("Vector", "10"));

  QStringList none = Items(3);
  // A maximum of 0 empties the caller's list and still writes a total, "0".
  FSettings.WriteIniList("Kestline.ini", "Zero", none, 0);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(File().ReadString("Zero", "total", ""), "0");
}

TEST_F(IniSettingsTest, ShorterListLeavesStaleKeysThatReadersIgnore) {
  QStringList five = Items(5);
  FSettings.WriteIniList("Kestline.ini", "L", five, 10);
  QStringList three = {"a", "b", "c"};
  FSettings.WriteIniList("Kestline.ini", "L", three, 10);
  // The second write replaced keys 0 to 2 and set the total to 3; it did not erase the section, so
  // keys 3 and 4 remain.
  EXPECT_EQ(File().ReadString("L", "3", ""), "item 3");
  EXPECT_EQ(File().ReadString("L", "4", ""), "item 4");
  QStringList read;
  EXPECT_TRUE(FSettings.ReadIniList("Kestline.ini", "L", read));
  EXPECT_EQ(read, three);
}

TEST_F(IniSettingsTest, ListReadingRules) {
  struct TCase {
    const char *Name;
    std::vector<std::pair<QString, QString>> Keys;
    bool Result;
    QStringList Appended;
  };
  // A true result does not mean that items were read: a total of -3 gives true with nothing
  // appended, while 0 gives false like a missing total.
  const std::vector<TCase> cases = {
      {"missing item key reads empty", {{"total", "2"}, {"0", "x"}}, true, {"x", ""}},
      {"total bounds the list", {{"total", "1"}, {"0", "x"}, {"1", "stale"}}, true, {"x"}},
      {"no total", {{"0", "x"}}, false, {}},
      {"total zero", {{"total", "0"}, {"0", "x"}}, false, {}},
      {"negative total", {{"total", "-3"}, {"0", "x"}}, true, {}},
      {"values kept exactly", {{"total", "2"}, {"0", " a=b "}, {"1", "日本"}}, true, {" a=b ", "日本"}},
  };
  for (const TCase &item : cases) {
    SCOPED_TRACE(item.Name);
    // Clears the previous case's keys, and has to succeed on the first pass too, when lists.ini
    // does not exist yet.
    ASSERT_TRUE(File("lists.ini").EraseSection("L"));
    if (!item.Keys.empty()) {
      ASSERT_TRUE(File("lists.ini").WriteStrings("L", item.Keys));
    }
    QStringList list = {"kept"};  // the list is appended to, not cleared
    EXPECT_EQ(FSettings.ReadIniList("lists.ini", "L", list), item.Result);
    EXPECT_EQ(list, QStringList{"kept"} + item.Appended);
    std::vector<QString> vector;
    EXPECT_EQ(FSettings.ReadIniVector("lists.ini", "L", vector), item.Result);
    EXPECT_EQ(QStringList(vector.begin(), vector.end()), item.Appended);
  }
}

// A damaged "total" once grew memory at every start until it ran out.
TEST_F(IniSettingsTest, AHugeTotalYieldsAtMostTheListLimit) {
  ASSERT_TRUE(File("lists.ini").WriteStrings("L", {{"total", "2147483647"}, {"0", "x"}}));
  QStringList list;
  EXPECT_TRUE(FSettings.ReadIniList("lists.ini", "L", list));
  // Only key 0 is stored, so the size comes from the limit and not from the keys found.
  EXPECT_EQ(list.size(), TIniSettings::MaxListItems);
  EXPECT_EQ(list.first(), "x");
}

TEST_F(IniSettingsTest, NonDecimalTotalThrowsAfterAppendingNothing) {
  // Hexadecimal forms, a fraction and an empty value are all refused. An empty total throws,
  // whereas an absent one only makes the read return false.
  for (const char *total : {"abc", "0x2", "$2", "2.0", ""}) {
    SCOPED_TRACE(total);
    ASSERT_TRUE(File().WriteStrings("L", {{"total", total}, {"0", "x"}, {"1", "y"}}));
    QStringList list = {"kept"};
    EXPECT_THROW(FSettings.ReadIniList("Kestline.ini", "L", list), TIniError);
    EXPECT_EQ(list, QStringList{"kept"});
    std::vector<QString> vector;
    EXPECT_THROW(FSettings.ReadIniVector("Kestline.ini", "L", vector), TIniError);
    EXPECT_TRUE(vector.empty());
  }
}

TEST_F(IniSettingsTest, ValueWrittenIsSeenByTheNextReadAnywhere) {
  TIniSettings other(FDir.path());
  FSettings.WriteIniInteger("Kestline.ini", "SAVE", "UseAutoSave", 1);
  EXPECT_EQ(other.ReadIniInteger("Kestline.ini", "save", "useautosave", 0), 1);
  other.WriteIniInteger("Kestline.ini", "Save", "UseAutoSave", 0);
  // The default is the opposite of the stored value here and in the read above, so the expected
  // result can only come from the file.
  EXPECT_EQ(FSettings.ReadIniInteger("Kestline.ini", "SAVE", "UseAutoSave", 1), 0);
  QStringList list = {"a"};
  other.WriteIniList("Kestline.ini", "L", list, 5);
  QStringList read;
  EXPECT_TRUE(FSettings.ReadIniList("Kestline.ini", "l", read));
  EXPECT_EQ(read, list);
}
