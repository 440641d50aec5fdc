#include "preview/PageScript.h"

#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <gtest/gtest.h>

namespace {

// A script engine with a stand-in for the page's helper object, whose
// setBody hands back what it was given.
struct TPageStandIn {
  QJSEngine Engine;
  explicit TPageStandIn(bool withHelper) {
    // window is a plain object here, not the global one, so code that says KlPreview bare needs
    // the second var.
    Engine.evaluate(withHelper ? QStringLiteral("var window = {KlPreview: {setBody: function (text, question) "
                                                "{ return {text: text, question: question}; }}};"
                                                "var KlPreview = window.KlPreview;")
                               : QStringLiteral("var window = {};"));
  }
};

// The size must match the array: nothing is decoded or ended at a zero, so unpaired surrogates
// arrive as they are.
QString Units(const char16_t *units, qsizetype size) {
  return QString(reinterpret_cast<const QChar *>(units), size);
}

}  // namespace

TEST(PageScript, TextsComeBackWhole) {
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xDBFF};
  const char16_t pair[] = {0xD83D, 0xDE00, u'x'};
  const char16_t loneFirst[] = {0xDC00, 0xFEFF, u'\r', u'<', u'!', u'-', u'-', 0xD83D};
  const QString texts[] = {
      QString(),
      QStringLiteral("<p class=\"a\">日本語</p>\r\n<script>var s = '</script>';</script>"),
      QStringLiteral("back\\slash \"quoted\" 'single' ${template} `tick`"),
      QStringLiteral("controls \x01\x1f\t\b\f\v end"),
      QString(QChar(0)) + QStringLiteral("after a NUL"),
      QStringLiteral("line\u2028separator\u2029paragraph"),
      Units(lone, 5),  // surrogates with no partner stay the very units
      Units(pair, 3),
      Units(loneFirst, 8),  // a low one first, a mark, a CR alone, a high one last
      QStringLiteral("</SCRIPT><!-- \\u0041 --></Script >"),
  };
  QJSEngine engine;
  for (const QString &text : texts) {
    const QString literal = PageScript::Literal(text);
    // A raw line feed would break off a quoted JavaScript string.
    EXPECT_FALSE(literal.contains(u'\n')) << qPrintable(literal);
    const QJSValue value = engine.evaluate(literal);
    ASSERT_FALSE(value.isError()) << qPrintable(value.toString());
    // A null QString comes back as an empty one; == holds the two equal.
    EXPECT_EQ(value.toString(), text) << qPrintable(literal);
  }
}

TEST(PageScript, TheBodysTextReachesThePageInOneExactlySizedScript) {
  QString text;
  // Quotes, backslashes and line ends in each round make the script outgrow the text's own length.
  for (int n = 0; n < 20000; ++n)
    text += QStringLiteral("<div id=\"c%1\">見出し \"%1\"\\</div>\r\n").arg(n);
  const QString script = PageScript::SetBody(text, 42);
  // Written once into room reserved for it: nothing grew and was copied.
  EXPECT_EQ(script.capacity(), script.size());

  TPageStandIn page(true);
  const QJSValue answer = page.Engine.evaluate(script);
  ASSERT_FALSE(answer.isError()) << qPrintable(answer.toString());
  EXPECT_EQ(answer.property(QStringLiteral("text")).toString(), text);
  EXPECT_EQ(answer.property(QStringLiteral("question")).toInt(), 42);

  TPageStandIn bare(false);
  EXPECT_TRUE(bare.Engine.evaluate(script).isNull());
}

TEST(PageScript, GuardedCodeRunsOnlyWhereTheHelperIs) {
  const QString script = PageScript::Guarded(QStringLiteral("KlPreview.setBody(\"x\", 1).question + 1"));
  TPageStandIn page(true);
  EXPECT_EQ(page.Engine.evaluate(script).toInt(), 2);
  TPageStandIn bare(false);
  EXPECT_TRUE(bare.Engine.evaluate(script).isNull());
}
