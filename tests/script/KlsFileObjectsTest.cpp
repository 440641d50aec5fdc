/*
 * Checks the script objects that deal with files, and the user's ordered list of scripts. The
 * object tests run script calls against a fake file list and the test host, then compare the
 * value, the files opened and the kinds of error logged. The KlsUserList tests run no script: they
 * put files and a user.lst into a temporary folder and check the order that Load returns,
 * including for names and lists that are not plain UTF-8.
 */
#include "ScriptTestSupport.h"

#include "common/OddNames.h"
#include "platform/DataFiles.h"
#include "platform/NativePath.h"
#include "script/KlsUserList.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Entries a.html, b.css, c.js; the rows show c.js and a.html.
class TFakeFileList : public TKlsFileList {
 public:
  int FileCount() const override { return int(Paths.size()); }
  int ListCount() const override { return int(Rows.size()); }
  QString FileName(int i) const override { return QFileInfo(Paths[i]).fileName(); }
  QString FilePath(int i) const override { return Paths[i]; }
  // Goes from row to file through the path: row 0 shows c.js, which is file 2. A row outside the
  // list gives -1, so SelectedRow's -1 for no selection passes through as -1.
  int FileIndexOfRow(int row) const override {
    return row >= 0 && row < int(Rows.size()) ? int(Paths.indexOf(Rows[row])) : -1;
  }
  int SelectedRow() const override { return Selected; }
  // Takes a file index, not a row. The row has to go first, since Paths[i] names another file, or
  // none, after removeAt.
  void DeleteItem(int i) override {
    Rows.removeAll(Paths[i]);
    Paths.removeAt(i);
  }

  QStringList Paths = {"/site/a.html", "/site/b.css", "/site/c.js"};
  // Fewer entries than Paths and in another order, so a mix-up of row and file index shows in the
  // results.
  QStringList Rows = {"/site/c.js", "/site/a.html"};
  int Selected = -1;
};

class FileObjectTest : public ScriptTest {
 protected:
  // Scripts address these widgets by object name, as in Kestline.FileSelector, so plain widgets
  // with the right names are enough. Window owns them; Host only points to Files, which belongs to
  // the fixture.
  FileObjectTest() {
    auto *selector = new QWidget(Window.get());
    selector->setObjectName(QStringLiteral("FileSelector"));
    auto *bar = new QWidget(Window.get());
    bar->setObjectName(QStringLiteral("FileBar"));
    Host.Files = &Files;
  }
  // Works by assigning the call to $r, so it suits calls that give a value; those made for their
  // errors go through Run directly.
  QString Result(const QString &call) {
    Run({QStringLiteral("$r = ") + call});
    return Var(QStringLiteral("$r"));
  }

  TFakeFileList Files;
};

}  // namespace

TEST_F(FileObjectTest, FileSelectorMethods) {
  struct TCase {
    const char *Call;
    const char *Expected;
  };
  // Paths are matched without regard to case. An index just past the end, file 3 or row 2, gives
  // an empty name and logs no error.
  const TCase cases[] = {
      {"Kestline.FileSelector.GetFileIndex(\"/SITE/B.CSS\")", "1"},
      {"Kestline.FileSelector.GetFileIndex(\"/site/x\")", "-1"},
      {"Kestline.FileSelector.GetItemNameFromFileIndex(3)", ""},
      {"Kestline.FileSelector.GetItemNameFromListIndex(0)", "c.js"},
      {"Kestline.FileSelector.GetItemNameFromListIndex(2)", ""},
      {"Kestline.FileSelector.GetListCount()", "2"},
      {"Kestline.FileSelector.GetSelectedListIndex()", "-1"},
      {"Kestline.FileSelector.GetSelectedFileIndex()", "-1"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Result(QString::fromUtf8(c.Call)), QString::fromUtf8(c.Expected)) << c.Call;
  EXPECT_TRUE(ErrorKinds().isEmpty());

  // Row 1 is a.html, which is file 0. The fake drops it from both lists, so two files are left.
  EXPECT_EQ(Result("Kestline.FileSelector.HideItemFromListIndex(1)"), "1");
  EXPECT_EQ(Result("Kestline.FileSelector.GetFileCount()"), "2");
  // File indexes now run from 0 to 1, so 2 is just past the end. Text that is no number is a
  // different error from a number out of range.
  Run({"Kestline.FileSelector.HideItemFromFileIndex(2)", "Kestline.FileSelector.HideItemFromFileIndex(abc)",
       "Kestline.FileSelector.HideItemFromFileIndex(-1)", "Kestline.FileSelector.Nothing()"});
  EXPECT_EQ(ErrorKinds(), (QStringList{"Index_OutOfRange", "Mthd_InvalidVar", "Index_OutOfRange",
                                       "Mthd_MNotFound"}));
}

TEST_F(FileObjectTest, FileBarOpensFilesBesideTheDefinitionFiles) {
  WriteFile(QStringLiteral("kls/tool.txt"), QStringLiteral("x"));
  // A bare file name is looked up in the definition folder. A missing file and a missing argument
  // give the same warning, and neither opens anything.
  Run({"Kestline.FileBar.Open(\"tool.txt\")", "Kestline.FileBar.Open(\"nowhere.txt\")",
       "Kestline.FileBar.Open()"});
  EXPECT_EQ(Host.Opened, QStringList{QStringLiteral("OPEN:") + Host.KlsFolder() + "/tool.txt"});
  EXPECT_EQ(ErrorKinds(), (QStringList{"File_NoExists［警告］", "File_NoExists［警告］"}));
  // With no active file the result is empty and not an error.
  EXPECT_EQ(Result("Kestline.FileBar.GetActiveFilePath()"), "");
  Host.Active = "/site/docs/page.html";
  EXPECT_EQ(Result("Kestline.FileBar.GetActiveFileName()"), "page.html");
  EXPECT_EQ(Result("Kestline.FileBar.GetActiveFileDir()"), "/site/docs");
}

TEST_F(FileObjectTest, FileBarOpensAFileNamedInBytesThatAreNoUtf8) {
  const KlTest::TShiftJisFolder folder(Data.Path());
  const QString page = folder.Path() + NativePath::FromNative("/raw\xff.html");
  KlTest::WriteFile(page, "x");
  // The path passes through script text on its way to the host, so the characters that stand for
  // raw bytes have to survive parsing unchanged.
  Run({"Kestline.FileBar.Open(\"" + page + "\")"});
  EXPECT_EQ(Host.Opened, QStringList{QStringLiteral("OPEN:") + page});
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST(KlsUserList, ReconcilesWithTheFolder) {
  KlTest::TempDataFolder folder;
  const auto write = [&](const QString &name, const QByteArray &bytes) {
    QFile file(folder.FilePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  };
  for (const char *name : {"a.kls", "b.kls", "c.kls"}) write(name, "");
  // Names without a file and empty lines drop out, and files the list lacks follow in name order:
  // b.kls stays first, then a.kls and c.kls are added.
  write("user.lst", "b.kls\r\nx.kls\r\nA.KLS\r\n\r\n");
  // "A.KLS" names no file here: file names are case-sensitive, so a.kls is
  // still listed.
  EXPECT_EQ(KlsUserList::Load(folder.Path()), (QStringList{"b.kls", "a.kls", "c.kls"}));
  // With LF line ends, a.kls is now placed by the list itself and only c.kls is added, so the
  // result is the same.
  write("user.lst", "b.kls\nx.kls\na.kls\n");
  EXPECT_EQ(KlsUserList::Load(folder.Path()), (QStringList{"b.kls", "a.kls", "c.kls"}));
  // Without a list the scripts come in name order, and Load writes a new user.lst.
  QFile::remove(folder.FilePath("user.lst"));
  EXPECT_EQ(KlsUserList::Load(folder.Path()), (QStringList{"a.kls", "b.kls", "c.kls"}));
  EXPECT_TRUE(QFileInfo::exists(folder.FilePath("user.lst")));
}

// Scripts named in any bytes are listed, and keep the user's order through
// user.lst.
TEST(KlsUserList, KeepsScriptsNamedInAnyBytes) {
  KlTest::TempDataFolder folder;
  // Reports are kept outside this test, so earlier ones are cleared for the check at the end to
  // count only its own.
  DataFiles::ResetReports();
  QStringList names;
  for (const KlTest::TOddName &odd : KlTest::OddNames()) {
    names.prepend(NativePath::FromNative(odd.Bytes + ".kls"));
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, folder.Path() + u'/' + names.first(), QIODevice::WriteOnly));
  }
  QStringList listed = KlsUserList::Load(folder.Path());
  // Compared as sets, because no order has been saved yet.
  EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(names.begin(), names.end()));
  ASSERT_TRUE(KlsUserList::Save(folder.Path(), names));
  // A list of lines keeps no place for a name with a line break: it comes
  // after the others.
  QStringList kept = names;
  const auto hasBreak = [](const QString &name) { return name.contains(u'\n'); };
  kept.removeIf(hasBreak);
  for (const QString &name : names)
    if (hasBreak(name))
      kept.append(name);
  EXPECT_EQ(KlsUserList::Load(folder.Path()), kept);
  // Read by its bytes, the list the program wrote is no damage.
  EXPECT_TRUE(DataFiles::ReportedThisStart().isEmpty());
  for (const QString &name : names) NativePath::RemoveAll(folder.Path() + u'/' + name);
}

namespace {
QByteArray Utf16(const QString &text) {
  // Copies the bytes, so the result does not depend on text staying alive. No byte order mark is
  // added; the caller puts it in front.
  return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);  // little-endian, as this machine
}
}  // namespace

// A list an older version wrote as text keeps its order: in code page 932,
// in UTF-16 or in UTF-8 after a byte order mark.
TEST(KlsUserList, ReadsListsWrittenAsText) {
  KlTest::TempDataFolder folder;
  for (const QString &name : {u"b.kls"_s, u"サイト.kls"_s}) {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, folder.Path() + u'/' + name, QIODevice::WriteOnly));
  }
  const struct {
    const char *What;
    QByteArray Bytes;
  } cases[] = {
      {"code page 932", QByteArray("\x83\x54\x83\x43\x83\x67.kls\r\nb.kls\r\n")},
      {"UTF-16", QByteArray("\xFF\xFE") + Utf16(u"サイト.kls\r\nb.kls\r\n"_s)},
      {"UTF-8 after a byte order mark", QByteArray("\xEF\xBB\xBF") + u"サイト.kls\nb.kls\n"_s.toUtf8()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(NativePath::ReplaceFile(folder.Path() + u"/user.lst"_s, c.Bytes), NativePath::TWriteOutcome::Replaced);
    EXPECT_EQ(KlsUserList::Load(folder.Path()), (QStringList{u"サイト.kls"_s, u"b.kls"_s}));
  }
}

// A list of raw names whose first name begins with the bytes of a UTF-16
// byte order mark is no UTF-16 text: it keeps its order.
TEST(KlsUserList, ARawFirstNameLikeAByteOrderMarkKeepsTheOrder) {
  // The mark is kept apart from "a.kls" because a hex escape takes in all hex digits that follow,
  // and the "a" would become part of it.
  for (const QByteArray mark : {QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
    SCOPED_TRACE(mark.toHex().toStdString());
    // A new folder for each mark, or the files of the first round would be listed in the second.
    KlTest::TempDataFolder folder;
    const QString first = NativePath::FromNative(mark + "a.kls");
    for (const QString &name : {first, u"b.kls"_s, u"c.kls"_s}) {
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, folder.Path() + u'/' + name, QIODevice::WriteOnly));
    }
    // c.kls before b.kls is not name order, so falling back to a sorted listing would be noticed.
    const QStringList order{first, u"c.kls"_s, u"b.kls"_s};
    ASSERT_TRUE(KlsUserList::Save(folder.Path(), order));
    EXPECT_EQ(KlsUserList::Load(folder.Path()), order);
    NativePath::RemoveAll(folder.Path() + u'/' + first);  // the temporary folder's own removal reads names as UTF-8
  }
}
