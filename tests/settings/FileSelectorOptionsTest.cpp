#include "settings/FileSelectorOptions.h"

#include "common/TestSupport.h"
#include "panels/FileSelector.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

TEST(FileSelectorOptions, ExtensionListsEndWithASemicolon) {
  const struct {
    const char *Typed, *Stored;
  } cases[] = {
      {"*.html", "*.html;"}, {"", ""},   {"*.htm;*.css", "*.htm;*.css;"},
      {"*.*;", "*.*;"},      {";", ";"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FileSelectorOptions::EndWithSeparator(QString::fromLatin1(c.Typed)),
              QString::fromLatin1(c.Stored))
        << c.Typed;
}

TEST(FileSelectorOptions, FolderCaptionAndFileNameSize) {
  EXPECT_EQ(FileSelectorOptions::FolderCaption(u"/home/me/site"_s), u"site の設定"_s);
  EXPECT_EQ(FileSelectorOptions::FolderCaption(u"/home/me/site/"_s), u"site の設定"_s);
  EXPECT_EQ(FileSelectorOptions::FolderCaption(u"/"_s), u"/ の設定"_s);
  EXPECT_EQ(FileSelectorOptions::FolderCaption(u"My Computer"_s), u"My Computer の設定"_s);
  const struct {
    const char *Text;
    int Size;
  } sizes[] = {{"12", 12}, {" 8 ", 8}, {"", 9}, {"x", 9}, {"10pt", 9}};
  for (const auto &s : sizes)
    EXPECT_EQ(FileSelectorOptions::FileNameSizeOf(QString::fromLatin1(s.Text)), s.Size) << s.Text;
}

// What is stored reads back the same, in the keys the file selector reads;
// the sort direction is not the dialog's and keeps its stored value.
TEST(FileSelectorOptions, StoredValuesReadBackAndLeaveTheSortDirection) {
  KlTest::TempDataFolder data;
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"UpSort"_s, 0);
  const QString folder = data.Path();
  TFileSelectorOptionValues values;
  values.DefaultExt = u"*.html;*.css;"_s;
  values.ShowHiddenFile = true;
  values.ShowFolder = false;
  values.BackupExt = u"*.bak;"_s;
  values.ShowCharCode = true;
  values.OpenImageStyle = 0;
  values.SortStyle = 2;
  values.ItemHeight = 20;
  values.UseVisibleExt = true;
  values.VisibleExt = u"*.php;"_s;
  values.IgnoreSnippet = true;
  FileSelectorDrawingInfo drawing;
  drawing.OnHtml = true;
  drawing.Html.Bold = true;
  drawing.FileNameSize = 12;
  FileSelectorOptions::Store(values, folder, drawing);

  const TFileSelectorOptionValues read = FileSelectorOptions::Load(folder);
  EXPECT_EQ(read.DefaultExt, values.DefaultExt);
  EXPECT_TRUE(read.ShowHiddenFile);
  EXPECT_FALSE(read.ShowFolder);
  EXPECT_EQ(read.BackupExt, values.BackupExt);
  EXPECT_TRUE(read.ShowCharCode);
  EXPECT_EQ(read.OpenImageStyle, 0);
  EXPECT_EQ(read.SortStyle, 2);
  EXPECT_EQ(read.ItemHeight, 20);
  EXPECT_TRUE(read.UseVisibleExt);
  EXPECT_EQ(read.VisibleExt, values.VisibleExt);
  EXPECT_TRUE(read.IgnoreSnippet);
  EXPECT_FALSE(read.IsExceptionDir);
  FileSelectorDrawingInfo readDrawing;
  TFileSelector::LoadDrawingInfo(readDrawing);
  EXPECT_TRUE(readDrawing.OnHtml);
  EXPECT_TRUE(readDrawing.Html.Bold);
  EXPECT_EQ(readDrawing.FileNameSize, 12);
  EXPECT_EQ(Settings().ReadIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"UpSort"_s, 1), 0);
}

// A folder without its own list shows the common one.
TEST(FileSelectorOptions, FolderListDefaultsToTheCommonList) {
  KlTest::TempDataFolder data;
  Settings().WriteIniString(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"DefaultExt"_s, u"*.htm;"_s);
  const TFileSelectorOptionValues read = FileSelectorOptions::Load(data.Path());
  EXPECT_EQ(read.DefaultExt, u"*.htm;"_s);
  EXPECT_EQ(read.VisibleExt, u"*.htm;"_s);
  EXPECT_FALSE(read.UseVisibleExt);
}

// Settings of a folder named in Shift_JIS bytes are its own: a folder really
// named with the "?" those bytes once became inherits nothing, and the
// caption shows a line break in a name as a mark.
TEST(FileSelectorOptions, AFolderNamedInAnyBytesKeepsItsOwnSettings) {
  KlTest::TempDataFolder data;
  const QString shiftJis = data.Path() + u'/' + NativePath::FromNative("\x83T\x83" "C\x83g");
  const QString lookAlike = data.FilePath(u"?T?C?g"_s);
  TFileSelectorOptionValues values;
  values.IsExceptionDir = true;
  values.IgnoreSnippet = true;
  FileSelectorOptions::Store(values, shiftJis, FileSelectorDrawingInfo());
  EXPECT_TRUE(FileSelectorOptions::Load(shiftJis).IsExceptionDir);
  EXPECT_TRUE(FileSelectorOptions::Load(shiftJis).IgnoreSnippet);
  EXPECT_FALSE(FileSelectorOptions::Load(lookAlike).IsExceptionDir);
  EXPECT_FALSE(FileSelectorOptions::Load(lookAlike).IgnoreSnippet);
  EXPECT_EQ(FileSelectorOptions::FolderCaption(data.FilePath(u"a\nb"_s)), u"a\u23CEb の設定"_s);
}

// A folder's settings are filed under its clean path: reached with "." or
// "..", it finds the same settings.
TEST(FileSelectorOptions, AFolderReachedWithDotsKeepsItsOwnSettings) {
  KlTest::TempDataFolder data;
  ASSERT_TRUE(NativePath::MakeFolders(data.FilePath(u"site/sub"_s)));
  TFileSelectorOptionValues values;
  values.IsExceptionDir = true;
  FileSelectorOptions::Store(values, data.FilePath(u"site/sub/.."_s), FileSelectorDrawingInfo());
  EXPECT_TRUE(FileSelectorOptions::Load(data.FilePath(u"site"_s)).IsExceptionDir);
  EXPECT_TRUE(FileSelectorOptions::Load(data.FilePath(u"site/./"_s)).IsExceptionDir);
  EXPECT_FALSE(FileSelectorOptions::Load(data.FilePath(u"site/sub"_s)).IsExceptionDir);
}

// Before any folder is listed there is no folder section: the common keys
// are stored and no section without a name is made.
TEST(FileSelectorOptions, NoFolderSectionWithoutAFolder) {
  KlTest::TempDataFolder data;
  TFileSelectorOptionValues values;
  values.UseVisibleExt = true;
  FileSelectorOptions::Store(values, QString(), FileSelectorDrawingInfo());
  QFile file(data.FilePath(u"Kestline.ini"_s));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(u"DefaultExt=*.*;"_s));
  EXPECT_FALSE(text.contains(u"UseVisibleExt"_s));
  EXPECT_FALSE(text.contains(u"[]"_s));
}
