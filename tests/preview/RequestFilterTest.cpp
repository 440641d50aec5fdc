#include "preview/TWebBrowserEx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString &path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(PreviewRequestFilter, ScriptsReadNoLocalFileAndFramesComeFromTheDocumentsFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString base = root.path();
  for (const char *name : {"site/a/sub/frame.html", "site/a/page.html", "site/secret.html", "site/ab/x.html",
                           "res/blank.html", "outside/x.html"})
    Touch(base + u'/' + QString::fromLatin1(name));
  // Links in the folder that lead out of it, and a way into the folder
  // through a link.
  ASSERT_TRUE(QFile::link(base + "/site/secret.html", base + "/site/a/linked.html"));
  ASSERT_TRUE(QFile::link(base + "/outside", base + "/site/a/out"));
  ASSERT_TRUE(QFile::link(base + "/site", base + "/sitelink"));

  using Info = QWebEngineUrlRequestInfo;
  struct Case {
    const char *Url;  // relative to the temporary folder unless it has a scheme
    Info::ResourceType Type;
    bool Offline, Videos, Allowed;
    const char *Folder = "site/a";
  };
  const Case cases[] = {
      {"site/a/data.txt", Info::ResourceTypeXhr, false, true, false},
      {"site/a/sub/worker.js", Info::ResourceTypeWorker, false, true, false},
      {"site/a/sub/frame.html", Info::ResourceTypeSubFrame, false, true, true},
      {"site/secret.html", Info::ResourceTypeSubFrame, false, true, false},
      {"site/ab/x.html", Info::ResourceTypeSubFrame, false, true, false},  // not a sub-folder
      {"file:///etc/passwd", Info::ResourceTypeSubFrame, false, true, false},
      {"res/blank.html", Info::ResourceTypeSubFrame, false, true, true},
      {"site/a/linked.html", Info::ResourceTypeSubFrame, false, true, false},
      {"site/a/out/x.html", Info::ResourceTypeSubFrame, false, true, false},
      {"site/a/missing.html", Info::ResourceTypeSubFrame, false, true, false},
      {"site/a/sub/frame.html", Info::ResourceTypeSubFrame, false, true, true, "sitelink/a"},
      {"sitelink/a/sub/frame.html", Info::ResourceTypeObject, false, true, true},
      {"site/css/a.css", Info::ResourceTypeStylesheet, false, true, true},  // the page's own link
      {"site/img/a.png", Info::ResourceTypeImage, false, true, true},
      {"http://localhost/a.html", Info::ResourceTypeMainFrame, false, true, true},
      {"http://localhost/a.html", Info::ResourceTypeMainFrame, true, true, false},
      {"http://localhost/v.mp4", Info::ResourceTypeMedia, false, false, false},
      {"ftp://host/x", Info::ResourceTypeImage, false, true, false},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromLatin1(c.Url);
    const QUrl url = text.contains(u':') ? QUrl(text) : QUrl::fromLocalFile(base + u'/' + text);
    EXPECT_EQ(TPreviewRequestFilter::Allows(url, c.Type, base + u'/' + QString::fromLatin1(c.Folder),
                                            base + "/res", c.Offline, c.Videos),
              c.Allowed)
        << c.Url << " from " << c.Folder;
  }
}
