/*
 * Checks which requests the preview's filter lets through, by calling the static Allows with an
 * address, a resource type, the document's folder, the resource folder and the offline and video
 * switches. No browser is started, but the files, folders and links are real, because the decision
 * depends on where a path leads on disk. The first test covers the types, schemes and links; the
 * second covers folder names that are not valid UTF-8.
 */
#include "preview/TWebBrowserEx.h"

#include "platform/NativePath.h"
#include "preview/PreviewScheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes an empty file and the folders above it. A failed ASSERT ends this helper but not the
// calling test.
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
  // The first link sits inside the document's folder and leads out, so x.html seems to be below
  // site/a but isn't. The second is another name for site, so sitelink/a and site/a are one
  // folder.
  ASSERT_TRUE(QFile::link(base + "/outside", base + "/site/a/out"));
  ASSERT_TRUE(QFile::link(base + "/site", base + "/sitelink"));

  using Info = QWebEngineUrlRequestInfo;
  // Folder is the document's own folder. Rows that leave it out get site/a.
  struct Case {
    const char *Url;  // relative to the temporary folder unless it has a scheme
    Info::ResourceType Type;
    bool Offline, Videos, Allowed;
    const char *Folder = "site/a";
  };
  // Frames are judged by where the path really leads. linked.html is refused because it leads to
  // site/secret.html, while a frame reached through sitelink/a passes. site/ab shares the leading
  // text site/a, so comparing bare text would wrongly let it in. A missing file is refused, and
  // blank.html passes because it lies in the resource folder. Style sheets and images may come
  // from outside the document's folder. Offline stops the http page, and Videos off stops the
  // media file.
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
      // The live text is read by the preview's script, and loads as nothing else.
      {"kl-live:/token", Info::ResourceTypeXhr, false, true, true},
      {"kl-live:/token", Info::ResourceTypeMainFrame, false, true, false},
      {"kl-live:/token", Info::ResourceTypeSubFrame, false, true, false},
      {"kl-live:/token", Info::ResourceTypeScript, false, true, false},
      {"kl-live:/token", Info::ResourceTypeImage, false, true, false},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromLatin1(c.Url);
    // A colon marks a full address; other rows are placed below the temporary folder.
    const QUrl url = text.contains(u':') ? QUrl(text) : QUrl::fromLocalFile(base + u'/' + text);
    EXPECT_EQ(TPreviewRequestFilter::Allows(url, c.Type, base + u'/' + QString::fromLatin1(c.Folder),
                                            base + "/res", c.Offline, c.Videos),
              c.Allowed)
        << c.Url << " from " << c.Folder;
  }
}

// A folder named in bytes that are no UTF-8 (an old archive's Shift_JIS
// name) holds its own frames, and a folder whose name only reads the same
// once decoded holds none of them.
TEST(PreviewRequestFilter, AFolderNamedInAnyBytesHoldsItsOwnFramesAndNoOthers) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString base = root.path();
  const QString raw = base + u'/' + NativePath::FromNative("\x83t\x83H\xff");
  // These bytes are valid UTF-8 for the replacement character U+FFFD around t and H. Decoding the
  // raw name turns its bad bytes into that same text, so a check on decoded names would confuse
  // the two folders.
  const QString lookalike = base + u'/' + NativePath::FromNative("\xef\xbf\xbdt\xef\xbf\xbdH\xef\xbf\xbd");
  // The files are made under a plain name and the folder is then renamed, so only the rename has
  // to deal with the odd bytes. It also frees the name "made" for the second round.
  for (const QString &folder : {raw, lookalike}) {
    Touch(base + "/made/frame.html");
    Touch(base + "/made/sub/frame.html");
    ASSERT_TRUE(NativePath::Rename(base + "/made", folder));
  }
  using Info = QWebEngineUrlRequestInfo;
  // A folder holds its own frames and those further down, but not those of the folder above it:
  // raw/frame.html is refused to a document in raw/sub.
  const struct {
    QString Frame;
    QString Folder;
    bool Allowed;
  } cases[] = {
      {raw + "/frame.html", raw, true},
      {raw + "/sub/frame.html", raw, true},
      {lookalike + "/frame.html", raw, false},
      {raw + "/frame.html", lookalike, false},
      {raw + "/sub/frame.html", raw + "/sub", true},
      {raw + "/frame.html", raw + "/sub", false},
  };
  for (const auto &c : cases) {
    // An object element can show a document just as a frame does, so both types must get the same
    // answer.
    for (const Info::ResourceType type : {Info::ResourceTypeSubFrame, Info::ResourceTypeObject})
      EXPECT_EQ(TPreviewRequestFilter::Allows(PreviewScheme::FileUrlOf(c.Frame), type, c.Folder, base + "/res",
                                              false, true),
                c.Allowed)
          << NativePath::Shown(c.Frame).toStdString() << " from " << NativePath::Shown(c.Folder).toStdString();
  }
}
