#include "preview/PreviewScheme.h"

#include <gtest/gtest.h>

// HTML documents keep their own addresses and origins; every other local
// document comes at the second scheme, whose documents load no local script.
TEST(PreviewScheme, DocumentsThatAreNotHtmlComeAtASchemeOfTheirOwn) {
  struct TRow {
    const char *File;
    const char *Framed;
    const char *Page;
  };
  const TRow rows[] = {
      {"file:///site/a.html", "kl-local:/site/a.html", "file:///site/a.html"},
      {"file:///site/a.htm?x=1#top", "kl-local:/site/a.htm?x=1#top", "file:///site/a.htm?x=1#top"},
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
    EXPECT_EQ(PreviewScheme::ToFileUrl(PreviewScheme::FrameUrl(file)), file) << row.File;
  }
  for (const char *origin : {"file:///", "kl-local:"})
    EXPECT_TRUE(PreviewScheme::IsHtmlOrigin(QUrl(QString::fromLatin1(origin)))) << origin;
  for (const char *origin : {"kl-other:", "null", "", "data:", "http://127.0.0.1:8000", "blob:file:///x"})
    EXPECT_FALSE(PreviewScheme::IsHtmlOrigin(QUrl(QString::fromLatin1(origin)))) << origin;
}
