// A click in the preview finds its tag in a page that rewrote itself.
#include "LocalBrowserFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST_F(LocalBrowserTest, AClickFindsItsTagAfterThePageRewroteItself) {
  const QString text = QStringLiteral("<p>one</p><p id='x' style='height:80px'>two</p>");
  struct TRow {
    const char *Name;
    QString Rewrite;
  };
  // Three depths of replacement: the document's content rewritten in place, a new body, and a new
  // root element.
  const TRow rows[] = {
      {"open",
       "document.open(); document.write(\"<html><body>" + text + "</body></html>\"); document.close();"},
      {"body",
       "const b = document.createElement('body'); b.innerHTML = \"" + text +
           "\"; document.documentElement.replaceChild(b, document.body);"},
      {"root",
       "const h = document.createElement('html'); h.innerHTML = \"<body>" + text +
           "</body>\"; document.replaceChild(h, document.documentElement);"},
  };
  int index = -1;
  QString tag;
  Browser->SelectElementByIndex = [&](int i, const QString &t, bool) {
    index = i;
    tag = t;
  };
  for (const TRow &row : rows) {
    const QString page = Path(QStringLiteral("site/%1.html").arg(row.Name));
    // The rewrite runs from a timer set in the load event, so the page has finished loading as
    // first written before its content is replaced.
    WriteText(page, "<html><body><p>before</p><script>addEventListener('load', () => setTimeout(() => { " +
                        row.Rewrite + " }, 0));</script></body></html>");
    ASSERT_TRUE(Show(page)) << row.Name;
    // Only the rewritten text has an element x, so finding it proves the rewrite is done before
    // the click.
    ASSERT_TRUE(WaitFor(QStringLiteral("!!document.getElementById('x')"))) << row.Name;
    // Cleared for each row, or the index left by the row before would end the wait below at once.
    index = -1;
    ClickOn(QStringLiteral("#x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return index != -1; }, LoadTimeout)) << row.Name;
    // Tags count from 0: paragraph "one" is 0, so the clicked "two" is 1.
    EXPECT_EQ(index, 1) << row.Name;
    EXPECT_EQ(tag, QStringLiteral("P")) << row.Name;
  }
}

}  // namespace
