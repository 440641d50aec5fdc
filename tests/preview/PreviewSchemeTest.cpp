/*
 * Checks how a local document's address is moved to the preview's own schemes and back to a file
 * address or path. FrameUrl and PageUrl choose the scheme by the kind of document, ToFileUrl
 * undoes that choice, and FileUrlOf and LocalPathOf convert between paths and addresses. The kind
 * is tried first on plain names, then on real symbolic links in a temporary folder. The last test
 * follows names in arbitrary bytes through the same conversions.
 */
#include "preview/PreviewScheme.h"

#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// HTML documents keep their own addresses and origins; every other local
// document comes at the second scheme, whose documents load no local script.
TEST(PreviewScheme, DocumentsThatAreNotHtmlComeAtASchemeOfTheirOwn) {
  struct TRow {
    const char *File;
    const char *Framed;
    const char *Page;
  };
  // HTML endings are matched in either letter case and a query or fragment takes no part in the
  // match, but both are carried over. XHTML counts as not HTML. An http address passes through
  // unchanged.
  const TRow rows[] = {
      {"file:///site/a.html", "kl-local:/site/a.html", "file:///site/a.html"},
      {"file:///site/a.htm?x=1#top", "kl-local:/site/a.htm?x=1#top", "file:///site/a.htm?x=1#top"},
      {"file:///site/a.shtml", "kl-local:/site/a.shtml", "file:///site/a.shtml"},
      {"file:///site/a.SHTM", "kl-local:/site/a.SHTM", "file:///site/a.SHTM"},
      {"file:///site/a.svg", "kl-other:/site/a.svg", "kl-other:/site/a.svg"},
      {"file:///site/a.xhtml", "kl-other:/site/a.xhtml", "kl-other:/site/a.xhtml"},
      {"file:///site/a.xml", "kl-other:/site/a.xml", "kl-other:/site/a.xml"},
      {"file:///site/a.txt", "kl-other:/site/a.txt", "kl-other:/site/a.txt"},
      {"http://example.com/a.svg", "http://example.com/a.svg", "http://example.com/a.svg"},
  };
  for (const TRow &row : rows) {
    const QUrl file(QString::fromLatin1(row.File));
    EXPECT_EQ(PreviewScheme::FrameUrl(file).toString(), QString::fromLatin1(row.Framed)) << row.File;
    EXPECT_EQ(PreviewScheme::PageUrl(file).toString(), QString::fromLatin1(row.Page)) << row.File;
    // Both schemes must lead back to the very address they came from, query and fragment included.
    EXPECT_EQ(PreviewScheme::ToFileUrl(PreviewScheme::FrameUrl(file)), file) << row.File;
  }
  // A page shown by PageUrl has a file origin and a framed one has kl-local, so both must count as
  // HTML. The second scheme, opaque origins, servers and blobs must not.
  for (const char *origin : {"file:///", "kl-local:"})
    EXPECT_TRUE(PreviewScheme::IsHtmlOrigin(QUrl(QString::fromLatin1(origin)))) << origin;
  for (const char *origin : {"kl-other:", "null", "", "data:", "http://127.0.0.1:8000", "blob:file:///x"})
    EXPECT_FALSE(PreviewScheme::IsHtmlOrigin(QUrl(QString::fromLatin1(origin)))) << origin;
}

// The kind is the file's the name leads to, symbolic links followed, as the
// engine takes it.
TEST(PreviewScheme, ALinkHasTheKindOfTheFileItLeadsTo) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  struct TRow {
    const char *Link;
    const char *Target;
    const char *Scheme;
  };
  // In these rows the link's ending and its target's disagree, or the target has no ending at all.
  // The target decides: svg.html leading to real.svg is kl-other, and html.svg leading to
  // real.html is kl-local.
  const TRow rows[] = {
      {"svg.html", "real.svg", "kl-other"},   {"xhtml.htm", "real.xhtml", "kl-other"},
      {"xml.html", "real.xml", "kl-other"},   {"bare.html", "bare", "kl-other"},
      {"html.svg", "real.html", "kl-local"},  {"shtm.htm", "real.shtm", "kl-local"},
  };
  for (const TRow &row : rows) {
    QFile target(dir.filePath(QString::fromLatin1(row.Target)));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), dir.filePath(QString::fromLatin1(row.Link))));
    const QUrl link = QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(row.Link)));
    EXPECT_EQ(PreviewScheme::FrameUrl(link).scheme(), QString::fromLatin1(row.Scheme)) << row.Link;
    // PageUrl differs from FrameUrl for HTML alone, which keeps its file address; the other kinds
    // have kl-other in both.
    const QString page = QString::fromLatin1(row.Scheme) == "kl-local" ? "file" : "kl-other";
    EXPECT_EQ(PreviewScheme::PageUrl(link).scheme(), page) << row.Link;
  }
}

// A name in bytes that are no UTF-8 keeps them through every address the
// preview moves it to, and back to its path.
TEST(PreviewScheme, ANameInAnyBytesKeepsThemFromPathToAddressAndBack) {
  // The first two names are not valid UTF-8 and the third is. The fourth holds a literal %23,
  // which must not turn into a # on the way.
  for (const QByteArray &name : {QByteArray("/site/a\xff.html"), QByteArray("/site/\x83y\x81[\x83W.htm"),
                                QByteArray("/site/\xe3\x83\x9a.html"), QByteArray("/site/a b%23.html")}) {
    const QString path = NativePath::FromNative(name);
    const QUrl file = PreviewScheme::FileUrlOf(path);
    // The address must carry the name's raw bytes: a\xff becomes a%FF, and the percent sign in "a
    // b%23" is itself encoded, giving a%20b%2523.
    EXPECT_EQ(file.toEncoded(), "file://" + name.toPercentEncoding("/")) << name.constData();
    EXPECT_EQ(NativePath::ToNative(PreviewScheme::LocalPathOf(file)), name) << name.constData();
    const QUrl framed = PreviewScheme::FrameUrl(file);
    EXPECT_EQ(framed.scheme(), QStringLiteral("kl-local")) << name.constData();
    EXPECT_EQ(PreviewScheme::LocalPathOf(PreviewScheme::ToFileUrl(framed)), path) << name.constData();
    // Parsing the encoded text again must not lose bytes either, since an address may come back in
    // that form.
    EXPECT_EQ(PreviewScheme::LocalPathOf(QUrl::fromEncoded(file.toEncoded())), path) << name.constData();
  }
}
