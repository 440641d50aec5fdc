/*
 * Checks how a page's path becomes its preview address, which dropped paths are opened and how
 * zoom percentages turn into factors and back. The mapping is told whether a server listens, so
 * its cases need no open port. The port probe is tested apart, against a real socket.
 */
#include "mainwindow/frame/MessageDispatch.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An entry's fields are the folder on disk, the name put before ".localhost" and the first folder
// of the address: "/www,dev,site" turns /www/a/b.html into dev.localhost:8080/site/a/b.html. Port
// 80 is left out of the address.
TEST(MessageDispatch, PreviewUrlMapping) {
  TLocalServerSettings settings;
  settings.UseLocalServerPreview = true;
  const struct {
    int Port;
    const char *Root;
    const char *Path;
    bool Listening;
    const char *Url;
  } cases[] = {
      {8080, "/www,dev,site", "/www/a/b.html", true, "http://dev.localhost:8080/site/a/b.html"},
      {80, "/www,,", "/www/a/b.html", true, "http://localhost/a/b.html"},
      {80, "/www,,", "/other/b.html", true, "/other/b.html"},
      // Without a server on the port the path is shown as a file.
      {8080, "/www,dev,site", "/www/a/b.html", false, "/www/a/b.html"},
      // A root without "," is not an entry; one with two fields has no user folder.
      {80, "/www", "/www/a.html", true, "/www/a.html"},
      {80, "/www,dev", "/www/a.html", true, "http://dev.localhost/a.html"},
  };
  for (const auto &c : cases) {
    settings.PortNumber = c.Port;
    settings.RootFolders = QStringList{c.Root};
    EXPECT_EQ(PreviewUrl::Map(c.Path, settings, c.Listening), c.Url) << c.Path;
  }
  // Both roots hold the page; the deeper one wins although it is listed second.
  settings.RootFolders = {"/www,,", "/www/sub,,"};
  EXPECT_EQ(PreviewUrl::FindRootFolder("/www/sub/a.html", settings, true), "/www/sub");
  settings.UseLocalServerPreview = false;
  EXPECT_EQ(PreviewUrl::Map("/www/a.html", settings, true), "/www/a.html");
}

TEST(MessageDispatch, PortInUseMeansAServerListens) {
  QTcpServer server;
  // Port 0 lets the system pick a free port.
  ASSERT_TRUE(server.listen(QHostAddress::Any, 0));
  EXPECT_TRUE(PreviewUrl::IsPortInUse("localhost", server.serverPort()));
  // Read before close(), after which serverPort() returns 0.
  const quint16 port = server.serverPort();
  server.close();
  EXPECT_FALSE(PreviewUrl::IsPortInUse("localhost", port));
}

TEST(MessageDispatch, DroppedPicturesAndFoldersAreNotOpened) {
  QTemporaryDir dir;
  for (const char *name : {"a.html", "b.PNG", "c.css"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The masks are in lower case, so leaving out b.PNG needs a match that ignores case.
  const QString masks = "*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;";
  EXPECT_EQ(DroppedFiles::Openable({dir.filePath("b.PNG"), dir.filePath("a.html"), dir.path(),
                                    dir.filePath("gone.html"), dir.filePath("c.css")},
                                   masks),
            (QStringList{dir.filePath("a.html"), dir.filePath("c.css")}));
  EXPECT_TRUE(DroppedFiles::Openable({dir.filePath("b.PNG")}, masks).isEmpty());
}

TEST(MessageDispatch, ZoomRoundsToTwoDecimals) {
  const struct {
    int Percent;
    double Factor;
  } cases[] = {{90, 0.9}, {125, 1.25}, {100, 1.0}, {33, 0.33}, {0, 0.0}, {250, 2.5}};
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(PreviewZoom::FactorOf(c.Percent), c.Factor) << c.Percent;
    EXPECT_EQ(PreviewZoom::PercentileOf(PreviewZoom::FactorOf(c.Percent)), c.Percent);
  }
  // The nearest percentage is taken and a half goes up: 90.4 gives 90, 90.5 gives 91.
  EXPECT_EQ(PreviewZoom::PercentileOf(0.904), 90);
  EXPECT_EQ(PreviewZoom::PercentileOf(0.905), 91);
}
