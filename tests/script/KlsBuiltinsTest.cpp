/*
 * Checks the functions built into the script language: the value each call leaves in a variable,
 * and the kind of error it reports. Most tests hand a table of calls to a shared helper that runs
 * them one at a time through the script engine. Files opened and sounds started are recorded by
 * the fixture's host and sound objects, so their requests can be compared as text. The last tests
 * use the default host directly and follow a file's name, byte for byte, to the desktop or to a
 * started program.
 */
#include "ScriptTestSupport.h"

#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QImage>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace {

// One call with its outcome. Expected is a text even for numbers, because variables are read back
// as text; a failed call often leaves the text "NULL".
struct TBuiltinCase {
  QString Call;
  QString Expected;
  QString ErrorKind;  // empty: no report
};

class BuiltinTest : public ScriptTest {
 protected:
  // Runs each call as an assignment to $r, then compares the variable and the errors that this
  // call added. A case without an error kind thus also demands that nothing was reported.
  void Check(const std::vector<TBuiltinCase> &cases) {
    for (const TBuiltinCase &c : cases) {
      // The reports pile up over the whole test, so the count before the call marks where the new
      // ones begin.
      const QStringList before = ErrorKinds();
      Run({"$r = " + c.Call});
      EXPECT_EQ(Var("$r"), c.Expected) << c.Call.toStdString();
      const QStringList after = ErrorKinds();
      EXPECT_EQ(after.mid(before.size()),
                c.ErrorKind.isEmpty() ? QStringList() : QStringList{c.ErrorKind})
          << c.Call.toStdString();
    }
  }
};

// Sums wrap around at 32 bits: 2147483647 plus 1 gives -2147483648 without a report. A few texts
// that look like numbers are still refused as NoInt, -999999 in Add and -999 in Replace. Names are
// matched by case, so "getstrlen" is an unknown method.
TEST_F(BuiltinTest, TextAndNumberBuiltins) {
  // Positions count from 1, and 0 from GetPos means not found. SubString treats a start of 0 like
  // 1 and cuts a length that runs past the end, so ("abc", 2, 10) gives "bc". Replace takes out
  // three characters from position 2 of "abcdef" and leaves "aXef"; a start past the end appends.
  // ReplaceStr doesn't search its own output again: "aab" with "ab" made "b" gives "ab", not "b".
  Check({
      {"GetStrLen(\"日本語abc\")", "6", ""},
      {"GetStrLen()", "0", ""},
      {"Combine(\"ab\", \"cd\")", "abcd", ""},
      {"Add(\"2147483647\", \"1\")", "-2147483648", ""},
      {"Subtract(\"-2147483648\", \"1\")", "2147483647", ""},
      {"Minus(\"5\", \"7\")", "-2", ""},
      {"Add(\"5\", \"-999999\")", "NULL", "NoInt"},
      {"Add(\"x\", \"1\")", "NULL", "NoInt"},
      {"SubString(\"abcdef\", \"0\", \"2\")", "ab", ""},
      {"SubString(\"abc\", \"2\", \"10\")", "bc", ""},
      {"SubString(\"abc\", \"4\", \"1\")", "", ""},
      {"SubString(\"abc\", \"1\", \"0\")", "", ""},
      {"GetPos(\"abc\", \"\")", "0", ""},
      {"GetPos(\"abc\", \"x\")", "0", ""},
      {"GetPos(\"abcabc\", \"c\")", "3", ""},
      {"Replace(\"abcdef\", \"2\", \"3\", \"X\")", "aXef", ""},
      {"Replace(\"abc\", \"0\", \"1\", \"X\")", "Xabc", ""},
      {"Replace(\"abc\", \"9\", \"1\", \"X\")", "abcX", ""},
      {"Replace(\"abc\", \"2\", \"99\", \"X\")", "aX", ""},
      {"Replace(\"abc\", \"-999\", \"1\", \"x\")", "NULL", "NoInt"},
      {"ReplaceStr(\"abc\", \"\", \"x\")", "abc", ""},
      {"ReplaceStr(\"a-b-c\", \"-\", \"--\")", "a--b--c", ""},
      {"ReplaceStr(\"aab\", \"ab\", \"b\")", "ab", ""},
      {"UpperCase(\"abcäöü\")", "ABCÄÖÜ", ""},
      {"LowerCase(\"ABC\")", "abc", ""},
      {"ZenToHan(\"ＡＢＣ１２３カタカナ\")", "ABC123ｶﾀｶﾅ", ""},
      {"HanToZen(\"ABC\")", "ＡＢＣ", ""},
      {"HiraToKata(\"ひらがな\")", "ヒラガナ", ""},
      {"KataToHira(\"カタカナ\")", "かたかな", ""},
      {"GetCalendar(\"year\")", QString::number(QDate::currentDate().year()), ""},
      {"GetCalendar()", "NULL", "InvalidFlag"},
      {"GetCalendar(\"Year\")", "NULL", "InvalidFlag"},
      {"Print(\"abc\")", "abc", ""},
      {"getstrlen(\"a\")", "", "Mthd_NotFound"},
  });
}

TEST_F(BuiltinTest, ArgumentCountsAreExact) {
  // One argument too few and one too many are both reported, and the first failure doesn't keep
  // the second statement from running.
  Run({"$r = Add(\"1\")", "OpenFile(\"a\", \"b\", \"c\")"});
  EXPECT_EQ(Var("$r"), "Add(\"1\")");  // the call stays as written
  EXPECT_EQ(ErrorKinds(), QStringList({"Mthd_Var", "Mthd_Var"}));
}

TEST_F(BuiltinTest, CalendarKeysHaveTheirWidths) {
  // The fixed widths hold on any day and at any hour only if single digits are padded, so that
  // month 7 still takes two characters.
  for (const auto &[key, length] : std::vector<std::pair<QString, int>>{{"time", 8},
                                                                        {"date", 5},
                                                                        {"month", 2},
                                                                        {"day", 2},
                                                                        {"hour", 2},
                                                                        {"min", 2},
                                                                        {"sec", 2}}) {
    Run({"$r = GetCalendar(\"" + key + "\")"});
    EXPECT_EQ(Var("$r").size(), length) << key.toStdString();
  }
  Run({"$r = GetCalendar(\"dayofweek\")"});
  EXPECT_FALSE(Var("$r").isEmpty());
}

TEST_F(BuiltinTest, SpecialCharacterListBothWays) {
  // An entry has three fields, and the last two are the escaped and the plain form. The entry
  // "short,x" has too few and must be passed over. Characters without an entry stay as they are,
  // so ">" and "&gt;" go through unchanged. The "&" of a freshly made "&lt;" must not be escaped a
  // second time.
  QStringList list = {"amp,&amp;,&", "lt,&lt;,<", "copy,&copy;,©", "short,x"};
  Settings().WriteIniList("Kestline.ini", "SPECIALWORDLIST", list, 100);
  Check({
      {"NormalToSpecial(\"<a & ©>\")", "&lt;a &amp; &copy;>", ""},
      {"SpecialToNormal(\"&lt;a&gt; &copy;\")", "<a&gt; ©", ""},
  });
}

TEST_F(BuiltinTest, SettingsOfTheRunningDefinitionFile) {
  // With no definition file running there is no name to build a settings file from: the read gives
  // its default and leaves no file called ".ini" behind.
  Check({{"ReadIniFile(\"k\", \"none\")", "none", ""}});
  EXPECT_FALSE(QFile::exists(Data.FilePath(".ini")));
  // From here the settings file takes its name from the running file, so basic.kls keeps its
  // values in basic.kls.ini under "settings".
  Script->CurrentFile = Host.KlsFolder() + "/basic.kls";
  Run({"WriteIniFile(\"count\", \"3\")", "$n = ReadIniFile(\"count\", \"0\")",
       "$m = ReadIniFile(\"missing\", \"x\")"});
  EXPECT_EQ(Var("$n"), "3");
  EXPECT_EQ(Var("$m"), "x");
  EXPECT_EQ(Settings().ReadIniString("basic.kls.ini", "settings", "count", ""), "3");
}

TEST_F(BuiltinTest, FoldersAndFiles) {
  const QString folder = Data.FilePath("site");
  QDir().mkpath(folder + "/css");
  WriteFile("site/a.txt", "x");
  // Surplus ".." steps stop at the root, so "../../../a.png" from "/site" gives "/a.png". In the
  // other direction the first argument is the folder to start from: "/site/css" needs one step up
  // to reach "/site/img/a.png". A target that isn't absolute gives an empty text.
  Check({
      {"GetSystemDir(\"mydocument\")", Data.Path() + "/documents", ""},
      {"GetSystemDir(\"TEMP\")", "NULL", "InvalidFlag"},
      {"GetSystemDir(\"WINDOWS\")", "NULL", "InvalidFlag"},
      {"FileExists(\"" + folder + "/a.txt\")", "1", ""},
      {"FileExists(\"" + folder + "\")", "0", ""},
      {"DirectoryExists(\"" + folder + "\")", "1", ""},
      {"RelativeToAbsolute(\"../img/a.png\", \"/site/css\")", "/site/img/a.png", ""},
      {"RelativeToAbsolute(\"./a.png\", \"/site\")", "/site/a.png", ""},
      {"RelativeToAbsolute(\"../../../a.png\", \"/site\")", "/a.png", ""},
      {"AbsoluteToRelative(\"/site/css\", \"/site/img/a.png\")", "../img/a.png", ""},
      {"AbsoluteToRelative(\"/site\", \"a.png\")", "", ""},
  });
  // With this setting on, a path that goes down from the start folder gets a leading "./".
  Settings().WriteIniInteger("Kestline.ini", "HTML", "GenRelPathWithMark", 1);
  Check({{"AbsoluteToRelative(\"/site\", \"/site/img/a.png\")", "./img/a.png", ""}});
}

TEST_F(BuiltinTest, IncludeResolvesAgainstTheRunningFileOnce) {
  const QString lib = WriteFile("kls/lib/one.kls", "function One()\n{\nReturn(\"1\")\n};\n");
  // Relative includes are looked up from the folder of this file, which is where lib/one.kls was
  // written.
  Script->CurrentFile = Host.KlsFolder() + "/main.kls";
  // Three spellings lead to the same file, and it's listed once. Of the two missing files only the
  // relative one is reported; the absolute one is passed over in silence.
  Run({"Include(\"lib/one.kls\")", "Include(\"" + lib + "\")", "Include(\"./lib/one.kls\")",
       "Include(\"missing.kls\")", "Include(\"/nowhere/missing.kls\")", "$r = One()"});
  EXPECT_EQ(Script->IncludeFiles, std::vector<QString>{lib});
  EXPECT_EQ(Var("$r"), "1");
  EXPECT_EQ(ErrorKinds(), QStringList({"File_NoExists［警告］"}));
  EXPECT_TRUE(LogLines().contains("      対象行：" + Host.KlsFolder() + "/missing.kls"));
}

TEST_F(BuiltinTest, OpenFileAndPlaySoundGoThroughTheHost) {
  WriteFile("kls/readme.txt", "x");
  WriteFile("kls/ding.wav", "x");
  // A relative name is looked up in the script folder and reported when it isn't there. An
  // absolute name goes to the host without that check, so /abs/missing.txt still appears in
  // Opened. The host notes file and program with "|" between them, the program being empty when
  // none was given.
  Run({"OpenFile(\"readme.txt\")", "OpenFile(\"readme.txt\", \"/usr/bin/viewer\")",
       "OpenFile(\"/abs/missing.txt\")", "OpenFile(\"nothing.txt\")",
       "PlaySound(\"SYS\", \"SystemAsterisk\")", "PlaySound(\"FILE\", \"ding.wav\")",
       "PlaySound(\"FILE\", \"none.wav\")", "PlaySound(\"sys\", \"SystemAsterisk\")"});
  const QString kls = Host.KlsFolder();
  EXPECT_EQ(Host.Opened, QStringList({kls + "/readme.txt|", kls + "/readme.txt|/usr/bin/viewer",
                                      "/abs/missing.txt|"}));
  EXPECT_EQ(Sounds.Played,
            QStringList({"SYS:dialog-information|bell", "FILE:" + kls + "/ding.wav"}));
  // The three reports belong to nothing.txt, none.wav and the flag "sys", which is valid only in
  // capitals.
  EXPECT_EQ(ErrorKinds(),
            QStringList({"File_NoExists［警告］", "File_NoExists［警告］", "InvalidFlag"}));
}

// System sounds go by the sound theme's names, falling back on the default
// sound; a sound file is played as given or from beside the scripts. Where no
// sound plays, the script goes on without a report.
TEST_F(BuiltinTest, PlaySoundStartsThemeSoundsAndFilesWithoutStoppingTheScript) {
  const QString given = WriteFile("sounds/chime.wav", "RIFF");
  const QString beside = WriteFile("kls/sound/ding.oga", "OggS");
  struct TCase {
    QString Call;
    QString Played;     // empty: nothing started
    QString ErrorKind;  // empty: no report
  };
  // System events become a list of theme sound names to try in order, with "bell" last. An event
  // without an entry of its own, such as NoSuchEvent, comes down to "bell" alone.
  const TCase cases[] = {
      {"PlaySound(\"SYS\", \"SystemHand\")", "SYS:dialog-error|bell", ""},
      {"PlaySound(\"SYS\", \"SystemQuestion\")", "SYS:dialog-question|window-question|bell", ""},
      {"PlaySound(\"SYS\", \"SystemStart\")", "SYS:desktop-login|service-login|bell", ""},
      {"PlaySound(\"SYS\", \"SystemDefault\")", "SYS:bell", ""},
      {"PlaySound(\"SYS\", \"NoSuchEvent\")", "SYS:bell", ""},
      {"PlaySound(\"FILE\", \"" + given + "\")", "FILE:" + given, ""},
      {"PlaySound(\"FILE\", \"sound/ding.oga\")", "FILE:" + beside, ""},
      {"PlaySound(\"FILE\", \"sound/none.wav\")", "", "File_NoExists［警告］"},
      {"PlaySound(\"Sys\", \"SystemHand\")", "", "InvalidFlag"},
  };
  // The second round has the sound object say that nothing plays. The same requests and the same
  // errors must result, so silence isn't reported to the script.
  for (const bool playing : {true, false}) {
    Sounds.Playing = playing;
    for (const TCase &c : cases) {
      Sounds.Played.clear();
      const QStringList before = ErrorKinds();
      // $after is emptied first, so that "went on" can't be left over from the case before and
      // proves that the statement after the sound was reached.
      Run({"$after = \"\"", c.Call, "$after = \"went on\""});
      EXPECT_EQ(Sounds.Played.join(u'/'), c.Played) << c.Call.toStdString();
      EXPECT_EQ(ErrorKinds().mid(before.size()),
                c.ErrorKind.isEmpty() ? QStringList() : QStringList{c.ErrorKind})
          << c.Call.toStdString() << " playing " << playing;
      EXPECT_EQ(Var("$after"), "went on") << c.Call.toStdString();
    }
  }
}

TEST_F(BuiltinTest, PictureSizes) {
  QDir().mkpath(Data.FilePath("site"));
  QImage(30, 20, QImage::Format_RGB32).save(Data.FilePath("site/p.png"));
  WriteFile("site/text.png", "not a picture");
  // Relative picture names are looked up from the folder of the active document.
  Host.Active = Data.FilePath("site/index.html");
  // A file that exists but holds no picture gives 12 without a report. Only a missing file gives
  // "NULL" and a warning.
  Check({
      {"GetPicWidth(\"p.png\")", "30", ""},
      {"GetPicHeight(\"./p.png\")", "20", ""},
      {"GetPicWidth(\"text.png\")", "12", ""},
      {"GetPicHeight(\"none.png\")", "NULL", "File_NoExists［警告］"},
  });
  // An absolute path names its own file, not one below the document's folder.
  QDir().mkpath(Data.FilePath("elsewhere"));
  QImage(7, 5, QImage::Format_RGB32).save(Data.FilePath("elsewhere/q.png"));
  Check({{"GetPicWidth(\"" + Data.FilePath("elsewhere/q.png") + "\")", "7", ""}});
  // An untitled document looks in the current folder.
  Host.Active.clear();
  // With no active document the host's current folder takes over, so the same "p.png" is found
  // again.
  Host.Current = Data.FilePath("site");
  Check({{"GetPicWidth(\"p.png\")", "30", ""}});
}

// A path a script builds from the active document's folder may hold names in
// bytes that are no UTF-8: the file built-ins find such files and folders.
TEST_F(BuiltinTest, FilesNamedInBytesThatAreNoUtf8) {
  const KlTest::TShiftJisFolder folder(Data.Path());
  const QString site = folder.Path();
  // The byte FF never occurs in UTF-8. FromNative turns such a name into a text that a script can
  // carry and that leads back to the same bytes on disk.
  const QString raw = NativePath::FromNative("raw\xff");
  ASSERT_TRUE(NativePath::MakeFolder(site + u'/' + raw));
  KlTest::WriteFile(site + "/a.txt", "x");
  const QString picture = site + u'/' + raw + ".png";
  KlTest::WriteFile(picture, KlTest::PictureBytes(30, 20));
  KlTest::WriteFile(site + "/q.png", KlTest::PictureBytes(7, 5));
  const QString sound = site + u'/' + raw + ".wav";
  KlTest::WriteFile(sound, "RIFF");
  Host.Active = site + "/index.html";
  Check({
      {"FileExists(\"" + site + "/a.txt\")", "1", ""},
      {"FileExists(\"" + picture + "\")", "1", ""},
      {"FileExists(\"" + site + "\")", "0", ""},
      {"DirectoryExists(\"" + site + "\")", "1", ""},
      {"DirectoryExists(\"" + site + u'/' + raw + "\")", "1", ""},
      {"GetPicWidth(\"" + picture + "\")", "30", ""},
      {"GetPicHeight(\"q.png\")", "5", ""},
  });
  // Sound and open requests must hand on the very text of the name, so the recorded entries are
  // compared with the path as it was built.
  Run({"PlaySound(\"FILE\", \"" + sound + "\")", "OpenFile(\"" + picture + "\")"});
  EXPECT_EQ(Sounds.Played, QStringList{"FILE:" + sound});
  EXPECT_EQ(Host.Opened, QStringList{picture + u'|'});
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

// Pictures named in any bytes, a backslash among them as the second byte of
// Shift_JIS 表: found by absolute and by relative path, and a relative link
// to one written with that byte escaped.
TEST_F(BuiltinTest, PictureSizesAndLinksOfNamesInAnyBytes) {
  const KlTest::TShiftJisFolder folder(Data.Path());
  const QString site = folder.Path();
  Host.Active = site + "/index.html";
  // Name is the file name in raw bytes, Link the relative address expected for it. Bytes that form
  // valid UTF-8 stay readable characters, others are written as %XX. "#" and "%" are escaped too,
  // so the name "a#b%41.png" becomes "a%23b%2541.png" and its "%41" isn't read back as "A".
  const struct {
    QByteArray Name;
    const char *Link;
  } cases[] = {
      {"\x95\x5C.png", "img/%95%5C.png"},        // Shift_JIS 表
      {"\x8F\x5C.png", "img/%8F%5C.png"},        // Shift_JIS 十
      {"\xA5\xB5\xA5\xA4\xA5\xC8.png", "img/%A5%B5%A5%A4%A5%C8.png"},  // EUC-JP サイト
      {"raw\xFF.png", "img/raw%FF.png"},
      {"a#b%41.png", "img/a%23b%2541.png"},
      // ﾃｽﾄ表 in Shift_JIS, which also reads as UTF-8 "ýĕ\", and a "\" after FF.
      {"\xC3\xBD\xC4\x95\x5C.png", "img/\u00FD\u0115%5C.png"},
      {"\xFF\x5C.png", "img/%FF%5C.png"},
  };
  for (const auto &c : cases) {
    const QString name = NativePath::FromNative(c.Name);
    KlTest::WriteFile(site + "/img/" + name, KlTest::PictureBytes(30, 20));
    // The same file is reached by its absolute path, by a path relative to the active document,
    // and as the target of a link from the site folder.
    Check({
        {"GetPicWidth(\"" + site + "/img/" + name + "\")", "30", ""},
        {"GetPicHeight(\"img/" + name + "\")", "20", ""},
        {"AbsoluteToRelative(\"" + site + "\", \"" + site + "/img/" + name + "\")", QString::fromUtf8(c.Link), ""},
    });
  }
}

// Takes the file addresses handed to the desktop while it lives, so that no
// test starts a program.
class TFileUrlCatcher : public QObject {
  Q_OBJECT

 public:
  // The handler is called by the name "Open" through Qt's meta-object system, so the method has to
  // stay a slot with exactly that name.
  TFileUrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // Qt keeps a pointer to the handler object, so it's taken out before the object goes away.
  ~TFileUrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> Urls;

 public slots:
  void Open(const QUrl &url) { Urls << url; }
};

// The desktop is handed the address of the very file, whatever bytes its
// name holds, and an ordinary name as before.
TEST(KlsDefaultHost, ShellOpenHandsTheFilesOwnAddress) {
  THtmlMethod html;
  TKlsDefaultHost host(nullptr, html);
  TFileUrlCatcher catcher;
  // The names cover Shift_JIS bytes, a lone FF, characters with a meaning of their own in an
  // address, and plain UTF-8. In "a b#1%25.html" an unescaped "#" would start a fragment, and
  // "%25" would turn into "%".
  for (const QByteArray &name : {QByteArray("/site/\x83y\x81[\x83W.html"), QByteArray("/site/raw\xff.png"),
                                 QByteArray("/site/a b#1%25.html"), QByteArray("/site/ページ.html")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    catcher.Urls.clear();
    host.ShellOpen(NativePath::FromNative(name), QString());
    // Ends the test here if nothing was caught, since the next line reads the first entry.
    ASSERT_EQ(catcher.Urls.size(), 1);
    // Compared as bytes after the way back from address to path, so a replaced or lost character
    // shows up.
    EXPECT_EQ(NativePath::ToNative(NativePath::FromFileUrl(catcher.Urls[0])), name);
  }
}

// With a program named, the program gets the file's own name as its argument.
TEST(KlsDefaultHost, ShellOpenHandsAProgramTheFilesOwnName) {
  THtmlMethod html;
  TKlsDefaultHost host(nullptr, html);
  QTemporaryDir dir;
  const KlTest::TShiftJisFolder site(dir.path());
  const QString path = site.Path() + NativePath::FromNative("/raw\xff.html");
  // "touch" creates the file named by its argument. The file doesn't exist yet, so its appearance
  // under exactly this path shows that the name arrived unchanged.
  host.ShellOpen(path, QStringLiteral("touch"));
  // The program runs on its own after ShellOpen returns, so the test polls for the file, up to two
  // minutes on a slow machine.
  QDeadlineTimer ceiling(120000);
  while (!NativePath::Exists(path) && !ceiling.hasExpired())
    QThread::msleep(10);
  EXPECT_TRUE(NativePath::Exists(path));
}

}  // namespace

#include "KlsBuiltinsTest.moc"
