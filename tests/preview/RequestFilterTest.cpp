#include "preview/TWebBrowserEx.h"

#include <gtest/gtest.h>

TEST(PreviewRequestFilter, ScriptsReadNoLocalFileAndFramesComeFromTheDocumentsFolder) {
  using Info = QWebEngineUrlRequestInfo;
  struct Case {
    const char *Url;
    Info::ResourceType Type;
    bool Offline, Videos, Allowed;
  };
  const Case cases[] = {
      {"file:///site/a/data.txt", Info::ResourceTypeXhr, false, true, false},
      {"file:///site/a/sub/worker.js", Info::ResourceTypeWorker, false, true, false},
      {"file:///site/a/sub/frame.html", Info::ResourceTypeSubFrame, false, true, true},
      {"file:///site/secret.html", Info::ResourceTypeSubFrame, false, true, false},
      {"file:///site/ab/x.html", Info::ResourceTypeSubFrame, false, true, false},  // not a sub-folder
      {"file:///etc/passwd", Info::ResourceTypeSubFrame, false, true, false},
      {"file:///res/blank.html", Info::ResourceTypeSubFrame, false, true, true},
      {"file:///site/css/a.css", Info::ResourceTypeStylesheet, false, true, true},  // the page's own link
      {"file:///site/img/a.png", Info::ResourceTypeImage, false, true, true},
      {"http://localhost/a.html", Info::ResourceTypeMainFrame, false, true, true},
      {"http://localhost/a.html", Info::ResourceTypeMainFrame, true, true, false},
      {"http://localhost/v.mp4", Info::ResourceTypeMedia, false, false, false},
      {"ftp://host/x", Info::ResourceTypeImage, false, true, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPreviewRequestFilter::Allows(QUrl(QString::fromLatin1(c.Url)), c.Type,
                                            QStringLiteral("/site/a"), QStringLiteral("/res"), c.Offline,
                                            c.Videos),
              c.Allowed)
        << c.Url;
}
