#include "platform/IniFile.h"

#include "common/TestSupport.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(IniFile, ValuesRoundTripExactly) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  const QStringList values = {
      "", "plain", "日本語のテキスト", "  leading", "trailing  ", " both ", "a=b=c", "x;y ; z",
      "\"quoted\"", "\"", "line\nbreak", "cr\r\nlf", "back\\slash", "\\n literal", "\t",
      "=starts with equals", ";starts like a comment", "[looks like a section]",
      "\"half quoted", "ends in backslash \\", "　全角の空白　", "\"\\n\"", "😀 emoji",
      // Paths whose names are no UTF-8 keep their bytes; the escape's own
      // spelling written by hand stays text.
      NativePath::FromNative("/site/raw\xff.html"), NativePath::FromNative("/\x83y\x81[\x83W/\x83y.html"),
      NativePath::FromNative("cut \xe3\x81 \\ \n\xff"), "\\xFF as typed", "\\x41"};
  for (int i = 0; i < values.size(); ++i)
    ASSERT_TRUE(ini.WriteString("Values", QString::number(i), values[i]));
  TIniFile reread(dir.filePath("t.ini"));
  for (int i = 0; i < values.size(); ++i)
    EXPECT_EQ(reread.ReadString("Values", QString::number(i), "<absent>"), values[i]) << i;
  // And again from the bytes alone, without any copy this process kept.
  const QByteArray bytes = ReadBytes(dir.filePath("t.ini"));
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)QString(utf8(bytes));
  EXPECT_FALSE(utf8.hasError()) << "the file is UTF-8 throughout";
  KlTest::WriteFile(dir.filePath("copy.ini"), bytes);
  TIniFile copy(dir.filePath("copy.ini"));
  for (int i = 0; i < values.size(); ++i)
    EXPECT_EQ(copy.ReadString("Values", QString::number(i), "<absent>"), values[i]) << i;
}

TEST(IniFile, FileIsUtf8WithLfAndNoBom) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  ASSERT_TRUE(ini.WriteString("EDITOR", "FontName", "ＭＳ ゴシック"));
  ASSERT_TRUE(ini.WriteInteger("EDITOR", "FontSize", 10));
  ASSERT_TRUE(ini.WriteString("MAIN", "Top", "3"));
  EXPECT_EQ(ReadBytes(dir.filePath("t.ini")),
            QString("[EDITOR]\nFontName=ＭＳ ゴシック\nFontSize=10\n\n[MAIN]\nTop=3\n").toUtf8());
}

TEST(IniFile, SectionsAndKeysCompareWithoutCaseAndKeepFirstSpelling) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  ASSERT_TRUE(ini.WriteInteger("SAVE", "UseAutoSave", 1));
  ASSERT_TRUE(ini.WriteInteger("Save", "USEAUTOSAVE", 2));
  ASSERT_TRUE(ini.WriteInteger("save", "AutoSaveInterval", 300));
  EXPECT_EQ(ini.ReadInteger("sAvE", "useautosave", 0), 2);
  EXPECT_TRUE(ini.ValueExists("SAVE", "autosaveinterval"));
  EXPECT_TRUE(ini.SectionExists("save"));
  EXPECT_EQ(ini.ReadSections(), QStringList{"SAVE"});
  EXPECT_EQ(ini.ReadSection("Save"), (QStringList{"UseAutoSave", "AutoSaveInterval"}));
  // Only ASCII letters fold: these are two different keys.
  ASSERT_TRUE(ini.WriteString("SAVE", "Ä", "upper"));
  ASSERT_TRUE(ini.WriteString("SAVE", "ä", "lower"));
  EXPECT_EQ(ini.ReadString("SAVE", "Ä", ""), "upper");
  EXPECT_EQ(ini.ReadString("SAVE", "ä", ""), "lower");
}

TEST(IniFile, SectionNamedByAnAbsolutePath) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  const QStringList paths = {"/home/user/site/index.html", "/tmp/a[1]/b=c;d.html",
                             "/home/user/サイト/トップ.html"};
  for (const QString &path : paths)
    ASSERT_TRUE(ini.WriteString(path, "Caret", path.right(6)));
  TIniFile reread(dir.filePath("t.ini"));
  EXPECT_EQ(reread.ReadSections(), paths);
  for (const QString &path : paths)
    EXPECT_EQ(reread.ReadString(path, "caret", ""), path.right(6)) << path.toStdString();
  // A path is matched by its very bytes: on this system /home/user/Site and
  // /home/user/site are two folders, and matching them without case gave one
  // folder's settings to the other. A word section still matches in any case.
  EXPECT_EQ(reread.ReadString("/HOME/USER/SITE/INDEX.HTML", "Caret", "none"), "none");
  ASSERT_TRUE(reread.WriteString("/home/user/Site", "VisibleExt", "*.php;"));
  ASSERT_TRUE(reread.WriteString("/home/user/site", "VisibleExt", "*.html;"));
  ASSERT_TRUE(reread.WriteString("FILESELECTOR", "DefaultExt", "*.*;"));
  // A copy is parsed anew from the bytes on disk, as at the next start.
  ASSERT_TRUE(QFile::copy(dir.filePath("t.ini"), dir.filePath("restarted.ini")));
  TIniFile restarted(dir.filePath("restarted.ini"));
  EXPECT_EQ(restarted.ReadString("/home/user/Site", "visibleext", ""), "*.php;");
  EXPECT_EQ(restarted.ReadString("/home/user/site", "VISIBLEEXT", ""), "*.html;");
  EXPECT_FALSE(restarted.SectionExists("/home/user/SITE"));
  EXPECT_EQ(restarted.ReadString("FileSelector", "DefaultExt", ""), "*.*;");
  ASSERT_TRUE(restarted.EraseSection("/home/user/SITE"));
  ASSERT_TRUE(restarted.EraseSection("/home/user/site"));
  EXPECT_TRUE(restarted.SectionExists("/home/user/Site"));
  EXPECT_FALSE(restarted.SectionExists("/home/user/site"));
}

// Folders named in any bytes each keep their own section across a restart
// (a parse of the file as written, in another object): a name with bytes that
// are no UTF-8 is never written as the "?" a folder may really be named, and
// a line break never breaks the header.
TEST(IniFile, SectionNamesKeepAPathsBytesAcrossARestart) {
  QTemporaryDir dir;
  const QString file = dir.filePath("t.ini");
  const QByteArray names[] = {
      "/site/\x83T\x83" "C\x83g",  // Shift_JIS サイト
      "/site/?T?C?g",              // what the old writer made of it
      "/site/\x95\x5C",           // Shift_JIS 表: its second byte is a backslash
      "/site/\xA5\xB5\xA5\xA4\xA5\xC8",  // EUC-JP サイト
      "/site/raw\xFF",
      "/site/line\nbreak",
      "/site/line",
      "/site/a#b%41c",
      "/site/back\\slash\\n",
      "/site/\"quoted\"",
      " /site/blank ",
  };
  {
    TIniFile ini(file);
    for (const QByteArray &name : names)
      ASSERT_TRUE(ini.WriteString(NativePath::FromNative(name), "VisibleExt", QString::fromLatin1(name.toHex())));
  }
  const QString copy = dir.filePath("restarted.ini");
  ASSERT_TRUE(QFile::copy(file, copy));
  TIniFile restarted(copy);
  QStringList written;
  for (const QByteArray &name : names)
    written << NativePath::FromNative(name);
  EXPECT_EQ(restarted.ReadSections(), written);
  for (const QByteArray &name : names)
    EXPECT_EQ(restarted.ReadString(NativePath::FromNative(name), "VisibleExt", "<absent>"),
              QString::fromLatin1(name.toHex()))
        << name.toHex().toStdString();
  EXPECT_FALSE(restarted.SectionExists(NativePath::FromNative("/site/line\nbreak").replace(u'\n', u' ')));
}

// Sections written before names were escaped still read: a plain path and one
// with a backslash, as the old writer left them.
TEST(IniFile, OlderSectionNamesStillRead) {
  QTemporaryDir dir;
  const QString file = dir.filePath("old.ini");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[/home/user/\xE3\x82\xB5\xE3\x82\xA4\xE3\x83\x88]\nIgnoreSnippet=1\n"
              "[/home/user/a\\b]\nIgnoreSnippet=2\n[/home/user/x\\x95]\nIgnoreSnippet=3\n");
  }
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"/home/user/サイト"_qs, "IgnoreSnippet", 0), 1);
  EXPECT_EQ(ini.ReadInteger(u"/home/user/a\\b"_qs, "IgnoreSnippet", 0), 2);
  EXPECT_EQ(ini.ReadInteger(u"/home/user/x\\x95"_qs, "IgnoreSnippet", 0), 3);
}

TEST(IniFile, IntegersReadDecimalAndHexadecimal) {
  struct TCase {
    const char *Text;
    int Expected;
  };
  const std::vector<TCase> cases = {
      {"10", 10},        {"-5", -5},         {" 7 ", 7},          {"0x1F", 31},
      {"0X1f", 31},      {"$ff", 255},       {"$FFFFFFFF", -1},   {"0x7FFFFFFF", 2147483647},
      {"-2147483648", INT32_MIN},            {"2147483647", 2147483647},
      {"2147483648", -99},                   {"0x100000000", -99}, {"abc", -99},
      {"", -99},         {"1.5", -99},       {"12abc", -99},      {"0x", -99},
      {"$", -99},        {"0xZZ", -99}};
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  for (const TCase &item : cases) {
    ASSERT_TRUE(ini.WriteString("N", "v", item.Text));
    EXPECT_EQ(ini.ReadInteger("N", "v", -99), item.Expected) << item.Text;
  }
  EXPECT_EQ(ini.ReadInteger("N", "absent", 42), 42);
  EXPECT_EQ(ini.ReadInteger("absent", "v", 42), 42);
}

TEST(IniFile, ToleratesBomCrLfAndMalformedLines) {
  TIniFile ini(KlTest::SuiteDataDir() + "/tolerant.ini");
  EXPECT_EQ(ini.ReadInteger("MAIN", "Width", 0), 1024);      // the first of two wins
  EXPECT_EQ(ini.ReadInteger("MAIN", "Height", 0), 768);      // no CR left on the value
  EXPECT_EQ(ini.ReadInteger("MAIN", "Maximized", 0), 1);     // a repeated section is one
  EXPECT_EQ(ini.ReadString("EDITOR", "FontName", ""), "ＭＳ ゴシック");
  EXPECT_FALSE(ini.ValueExists("MAIN", "Lost"));             // under a broken header
  EXPECT_EQ(ini.ReadSections(), (QStringList{"MAIN", "EDITOR"}));
  EXPECT_EQ(ini.ReadSection("MAIN"), (QStringList{"Width", "Height", "Maximized"}));
}

TEST(IniFile, AbsentFileReadsDefaultsAndIsNotCreated) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("none.ini"));
  EXPECT_EQ(ini.ReadString("A", "b", "default"), "default");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_TRUE(ini.DeleteKey("A", "b"));
  EXPECT_TRUE(ini.EraseSection("A"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.ini")));
}

TEST(IniFile, DeleteKeyAndEraseSection) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  ASSERT_TRUE(ini.WriteStrings("A", {{"1", "one"}, {"2", "two"}, {"3", "three"}}));
  ASSERT_TRUE(ini.WriteString("B", "x", "y"));
  ASSERT_TRUE(ini.DeleteKey("a", "2"));
  EXPECT_EQ(ini.ReadSection("A"), (QStringList{"1", "3"}));
  EXPECT_EQ(ini.ReadString("A", "3", ""), "three");
  ASSERT_TRUE(ini.EraseSection("a"));
  EXPECT_EQ(ini.ReadSections(), QStringList{"B"});
  ASSERT_TRUE(ini.WriteString("A", "new", "v"));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"B", "A"}));
}

// A parsed copy must never hide a change made by another writer.
TEST(IniFile, EveryReadSeesTheFileAsItIsNow) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  TIniFile reader(path);
  TIniFile writer(path);
  ASSERT_TRUE(writer.WriteString("S", "k", "first"));
  EXPECT_EQ(reader.ReadString("S", "k", ""), "first");
  ASSERT_TRUE(writer.WriteString("s", "K", "second"));
  EXPECT_EQ(reader.ReadString("S", "k", ""), "second");

  // Rewritten in place by another program: different size.
  KlTest::WriteFile(path, "[S]\nk=third, longer\n");
  EXPECT_EQ(reader.ReadString("S", "k", ""), "third, longer");

  // Same size, and the modification time set back to what it was.
  const QDateTime modified = QFileInfo(path).lastModified();
  KlTest::WriteFile(path, "[S]\nk=fourth, longe\n");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(reader.ReadString("S", "k", ""), "fourth, longe");

  // Replaced by another file, then removed.
  KlTest::WriteFile(dir.filePath("other.ini"), "[S]\nk=fifth\n");
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(dir.filePath("other.ini"), path));
  EXPECT_EQ(reader.ReadString("S", "k", ""), "fifth");
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(reader.ReadString("S", "k", "gone"), "gone");
}

TEST(IniFile, FailedWriteReportsAndLeavesTheFileAlone) {
  QTemporaryDir dir;
  EXPECT_FALSE(TIniFile(dir.filePath("missing/folder/t.ini")).WriteString("S", "k", "v"));

  // A write cut off part way (here by the file-size limit, as by a full disk).
  const QString path = dir.filePath(QString(250, QLatin1Char('n')));
  KlTest::WriteFile(path, "[S]\nk=kept\n");
  TIniFile ini(path);
  ASSERT_EQ(ini.ReadString("S", "k", ""), "kept");
  NativePath::IgnoreFileSizeSignal();
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  const rlimit tight{4, previous.rlim_max};
  setrlimit(RLIMIT_FSIZE, &tight);
  const bool written = ini.WriteString("S", "k", "changed");
  setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(path), "[S]\nk=kept\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "kept");
}

// A settings file in a folder named in bytes that are no UTF-8 (a data
// folder so named): written and read there by its very bytes, and a change
// made from outside is read anew.
TEST(IniFile, AFileInAFolderNamedInBytesThatAreNoUtf8) {
  QTemporaryDir dir;
  const QByteArray name("\x95\x5C\xff");
  const QString path = dir.path() + u'/' + NativePath::FromNative(name) + QStringLiteral("/t.ini");
  ASSERT_TRUE(NativePath::MakeFolders(dir.path() + u'/' + NativePath::FromNative(name)));
  EXPECT_TRUE(TIniFile(path).WriteString("S", "k", "v"));
  EXPECT_EQ(KlTest::ReadBytes(path), "[S]\nk=v\n");
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", ""), "v");
  KlTest::WriteFile(path, "[S]\nk=outside, longer\n");
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", ""), "outside, longer");
  const std::vector<NativePath::TEntry> beside = NativePath::List(dir.path());
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_EQ(NativePath::ToNative(beside.front().Name), name);
  NativePath::RemoveAll(dir.path() + u'/' + NativePath::FromNative(name));  // Qt's own removal cannot name it
}

TEST(IniFile, RelativeNameMeansTheCurrentFolder) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  EXPECT_TRUE(TIniFile("rel.ini").WriteString("S", "k", "v"));
  QDir::setCurrent(previous);
  EXPECT_EQ(TIniFile(dir.filePath("rel.ini")).ReadString("S", "k", ""), "v");
}
