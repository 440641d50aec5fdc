/*
 * Runs the preview's rule functions over tables of inputs and expected results: which addresses
 * are preview targets, how a zoom is worked out, which download flags the stored switches give,
 * and how comma-separated list entries split and join. The last test probes real ports on the
 * loopback address. The rule tests need no window. The download test also goes through the
 * settings store, so it puts a temporary data folder in place before the first read.
 */
#include "preview/PreviewRules.h"
#include "preview/LocalServerProbe.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace PreviewRules;

TEST(PreviewRules, TargetTestLooksForTheExtensionInTheList) {
  struct Case {
    const char *Path;
    const char *List;
    bool Target;
  };
  // The default list takes the extension as it is written, so INDEX.HTML fails where index.html
  // passes, while the pattern *.* takes a style sheet too. An empty path is no target.
  const Case cases[] = {
      {"/site/page.htm", DefaultTargetExt, true},
      {"/site/index.html", DefaultTargetExt, true},
      {"/site/INDEX.HTML", DefaultTargetExt, false},  // letter case counts
      {"/site/Page.Html", DefaultTargetExt, false},
      {"/site/a.css", DefaultTargetExt, false},
      {"/site/a.css", "*.*", true},
      {"/site.d/readme", DefaultTargetExt, false},  // a dot in a folder is no extension
      {"http://localhost/a/b.php", DefaultTargetExt, true},
      {"", DefaultTargetExt, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsTarget(QString::fromUtf8(c.Path), QString::fromUtf8(c.List)), c.Target) << c.Path;
}

TEST(PreviewRules, ZoomFitsWidthsScalesAndKeepsAnUnmeasuredFactor) {
  struct Case {
    int Kind;
    double Factor;
    float Current;
    int Control, Content;
    bool HasDocument;
    float Dpi;
    float ExpectedFactor;
    int ExpectedPercent;
  };
  // Kind 1 fits the width: 800 / 1000 gives the factor 0.8, and 0.8 times the dpi scale 1.25 shows
  // as 100 percent. Kind 2 takes the given factor, so 1.5 at scale 1.5 shows as 225. The last row
  // guards the rounding: 0.29 * 100 falls just below 29 in binary, and cutting it off would show
  // 28.
  const Case cases[] = {
      {1, 100.0, 1.0f, 800, 1000, true, 1.25f, 0.8f, 100},
      {2, 1.5, 1.0f, 800, 0, true, 1.0f, 1.5f, 150},
      {2, 1.5, 1.0f, 800, 0, true, 1.5f, 1.5f, 225},
      {1, 100.0, 0.7f, 800, 0, true, 1.0f, 0.7f, 70},  // not measured: factor kept
      {1, 100.0, 0.7f, 800, 1000, false, 1.0f, 1.0f, 100},
      {0, 3.0, 0.5f, 800, 1000, true, 1.0f, 1.0f, 100},
      {2, 0.29, 1.0f, 0, 0, true, 1.0f, 0.29f, 29},
  };
  for (const Case &c : cases) {
    const TZoomResult zoom = ComputeZoom(c.Kind, c.Factor, c.Current, c.Control, c.Content,
                                         c.HasDocument, c.Dpi);
    EXPECT_FLOAT_EQ(zoom.Factor, c.ExpectedFactor) << c.Kind << " " << c.Factor;
    EXPECT_EQ(zoom.Percent, c.ExpectedPercent) << c.Kind << " " << c.Factor;
  }
  // 10 percent would be 0.1, which is raised to 0.25, the lowest zoom factor Qt WebEngine accepts.
  EXPECT_DOUBLE_EQ(EngineZoomFactor(10), 0.25);
  EXPECT_DOUBLE_EQ(EngineZoomFactor(150), 1.5);
}

TEST(PreviewRules, DownloadFlagsFromTheStoredSwitches) {
  KlTest::TempDataFolder data;
  // With nothing stored, three switches count as on, and their bits make up 0x70.
  EXPECT_EQ(DownloadControlFlags(ReadDownloadSwitches()), 0x70u);
  for (const TDownloadSwitch &s : DownloadSwitchTable)
    Settings().WriteIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"),
                               QString::fromLatin1(s.Key), 1);
  // The settings dialog writes the last key in other letter case.
  Settings().WriteIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"),
                             QStringLiteral("useDLCTL_SILENT"), 1);
  EXPECT_EQ(DownloadControlFlags(ReadDownloadSwitches()), 0x500041F0u);
}

TEST(PreviewRules, ListEntriesKeepCommasInTheirLastField) {
  struct Case {
    const char *Entry;
    bool Valid;
    const char *Name, *Location, *Mark, *Options;
  };
  // An entry needs at least three fields. Without a fourth the options become %f; with one,
  // everything after the third comma belongs to it, so "--size=1,2 %f" stays whole.
  const Case cases[] = {
      {"Web,/usr/bin/web,-1", true, "Web", "/usr/bin/web", "-1", "%f"},
      {"Web,/usr/bin/web,34,%f", true, "Web", "/usr/bin/web", "34", "%f"},
      {"Web,/usr/bin/web,-1,--size=1,2 %f", true, "Web", "/usr/bin/web", "-1", "--size=1,2 %f"},
      {"Web,/usr/bin/web", false, "", "", "", ""},
  };
  for (const Case &c : cases) {
    const TBrowserListEntry entry = SplitBrowserEntry(QString::fromUtf8(c.Entry));
    EXPECT_EQ(entry.Valid, c.Valid) << c.Entry;
    if (!c.Valid)
      continue;
    EXPECT_EQ(entry.Name, QString::fromUtf8(c.Name));
    EXPECT_EQ(entry.Location, QString::fromUtf8(c.Location));
    EXPECT_EQ(entry.Mark, QString::fromUtf8(c.Mark));
    EXPECT_EQ(entry.Options, QString::fromUtf8(c.Options));
    // Joining the parts and splitting them again must give the same options, commas included.
    EXPECT_EQ(SplitBrowserEntry(JoinBrowserEntry(entry.Name, entry.Location, entry.Mark.toInt(),
                                                 entry.Options)).Options,
              entry.Options);
  }
  // A bare folder is a valid entry with two empty parts, and joining writes both commas out.
  const TRootFolderEntry folderOnly = SplitRootEntry(QStringLiteral("/srv/www"));
  EXPECT_EQ(folderOnly.Folder, QStringLiteral("/srv/www"));
  EXPECT_TRUE(folderOnly.SubDomain.isEmpty() && folderOnly.UserDir.isEmpty());
  EXPECT_EQ(JoinRootEntry(folderOnly), QStringLiteral("/srv/www,,"));
  const TRootFolderEntry full = SplitRootEntry(QStringLiteral("/srv/www,dev,~me,x"));
  EXPECT_EQ(full.SubDomain, QStringLiteral("dev"));
  EXPECT_EQ(full.UserDir, QStringLiteral("~me,x"));
}

TEST(LocalServerProbe, SeesOnlyAListeningServer) {
  QTcpServer server;
  // Port 0 lets the system pick a free port, so the test collides with no running server. The
  // number is read before close(), after which serverPort() would return 0.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const int port = server.serverPort();
  EXPECT_TRUE(LocalServerProbe::IsListening(QStringLiteral("127.0.0.1"), port));
  server.close();
  EXPECT_FALSE(LocalServerProbe::IsListening(QStringLiteral("127.0.0.1"), port));
  // A port below 1024 that nobody serves is free, whoever may bind it.
  EXPECT_FALSE(LocalServerProbe::IsListening(QStringLiteral("127.0.0.1"), 1));
}
