/*
 * Checks what a file dropped on the editor inserts, and the codes for wheel movement. The place of
 * the caret decides the form: a complete tag in plain content, an attribute inside a tag, a url
 * value inside a style rule. Each case puts the caret with "|", drops one file and compares the
 * text and the caret afterwards.
 */
#include "mainwindow/commands/EditorMouse.h"

#include "mainwindow/CommandsTestSupport.h"
#include "markup/HtmlMethod.h"

using namespace EditorMouse;
using namespace KlCommandsTest;

namespace {

class EditorMouseTest : public CommandsTest {
 protected:
  // Drops the file at the caret of `marked` and returns the marked result.
  QString Drop(const char *marked, const char *file, bool picture, const char *path) {
    // A fresh editor for each drop, so cases can't influence each other. The file and the path to
    // insert are passed separately: the path is written into the text as given.
    TTextEditor editor = EditorAt(QString::fromUtf8(marked));
    InsertDroppedFile(editor, Html, {QString::fromUtf8(file), picture}, QString::fromUtf8(path));
    return Marked(editor);
  }

  THtmlMethod Html;
};

TEST_F(EditorMouseTest, OutsideATagTheFileBecomesATag) {
  struct TCase {
    const char *File;
    bool Picture;
    const char *After;
  } cases[] = {
      {"/site/img/a.png", true, "<p><img src=\"img/a.png\">|</p>"},
      {"/site/css/main.CSS", false,
       "<p><link rel=\"stylesheet\" type=\"text/css\" href=\"css/main.CSS\" media=\"all\">|</p>"},
      {"/site/js/app.js", false,
       "<p><script type=\"text/javascript\" src=\"js/app.js\">|</script></p>"},
      {"/site/docs/about.html", false, "<p><a href=\"docs/about.html\">|</a></p>"},
  };
  for (const TCase &c : cases) {
    // Takes the path from below "/site": "/site/img/a.png" gives "img/a.png".
    const QString name = QString::fromUtf8(c.File).section(u'/', 2);
    EXPECT_EQ(Drop("<p>|</p>", c.File, c.Picture, name.toUtf8().constData()),
              QString::fromUtf8(c.After))
        << c.File;
  }
}

// The attribute depends on the tag: href for a and link, src for img and video. An existing one is
// replaced and a missing one is added behind the others, with the caret before ">" either way. The
// tag name keeps its case, while the attribute is written in lower case.
TEST_F(EditorMouseTest, InsideATagTheFileFillsItsAttribute) {
  struct TCase {
    const char *Before;
    bool Picture;
    const char *After;
  } cases[] = {
      {"<a hr|ef=\"old.html\">x</a>", false, "<a href=\"new.png\"|>x</a>"},
      {"<a| title=\"t\">x</a>", false, "<a title=\"t\" href=\"new.png\"|>x</a>"},
      {"<IMG SR|C=\"old.png\">", true, "<IMG src=\"new.png\"|>"},
      {"<link rel=\"stylesheet\"|>", false, "<link rel=\"stylesheet\" href=\"new.png\"|>"},
      {"<video|>", false, "<video src=\"new.png\"|>"},
      // A picture tag takes pictures only; other tags take nothing.
      {"<img sr|c=\"old.png\">", false, "<img sr|c=\"old.png\">"},
      {"<div cl|ass=\"a\">", true, "<div cl|ass=\"a\">"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Drop(c.Before, "/site/new.png", c.Picture, "new.png"), QString::fromUtf8(c.After))
        << c.Before;
}

// Properties such as cursor and list-style-image keep their name and take the url as value; a
// plain color, or an empty rule, gets background-image.
TEST_F(EditorMouseTest, InsideARuleTheFileBecomesAUrlValue) {
  struct TCase {
    const char *Before;
    const char *File;
    int Quote;
    const char *Declaration;
  } cases[] = {
      {"p { color: r|ed; }", "/site/bg.png", 1, "background-image:url('bg.png');"},
      {"p { cursor: po|inter; }", "/site/bg.png", 1, "cursor:url('bg.png');"},
      {"p { curs|or: pointer; }", "/site/bg.png", 0, "cursor:url(bg.png);"},
      {"p { list-style-image: |none; }", "/site/bg.png", 1, "list-style-image:url('bg.png');"},
      // A style sheet dropped into a rule is a url value too, not a link tag.
      {"p { |}", "/site/bg.css", 1, "background-image:url('bg.css');"},
  };
  for (const TCase &c : cases) {
    WriteSetting("STYLESHEET", "InsertQuoteInUrlFunc", c.Quote);
    const QString name = QString::fromUtf8(c.File).section(u'/', 2);
    const QString after = Drop(c.Before, c.File, true, name.toUtf8().constData());
    // Only the declaration is compared, so the layout around it is free. The check for "<" makes
    // sure no tag was inserted as well.
    EXPECT_TRUE(after.contains(QString::fromUtf8(c.Declaration))) << after.toStdString();
    EXPECT_FALSE(after.contains("<")) << after.toStdString();
  }
}

// An empty path stands for a refusal, and text and caret must stay as they were in content, tag
// and rule alike.
TEST_F(EditorMouseTest, ARefusedRelativePathInsertsNothing) {
  for (const char *text : {"<p>|</p>", "<img sr|c=\"a.png\">", "p { color: r|ed; }"})
    EXPECT_EQ(Drop(text, "/other/a.png", true, ""), QString::fromUtf8(text));
}

// 120 is one notch of a common wheel. The sign selects the code, and no movement gives 0.
TEST(EditorMouse, WheelScrollCodes) {
  EXPECT_EQ(WheelScrollCode(120), 1722);
  EXPECT_EQ(WheelScrollCode(-120), 1723);
  EXPECT_EQ(WheelScrollCode(0), 0);
}

}  // namespace
