/*
 * Drives THtmlMethod against in-memory TTextEditor objects and checks the resulting text,
 * selection and return values. Most tests share a fixture whose Html object reports each recorded
 * insertion through a callback into Recorded, so history can be checked without a settings file. A
 * test writes a setting first and then calls Html, and the new value must take effect on that call
 * although Html was built earlier. The two log tests work without the fixture, because they must
 * control when THtmlMethod is constructed and destroyed around the stored log.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

#include <tuple>

using KlMarkupTest::EditorAt;
using KlMarkupTest::WriteSetting;

namespace {

class HtmlMethodTest : public KlMarkupTest::MarkupTest {
 protected:
  HtmlMethodTest() {
    // The callback captures this, so it may run only while the fixture lives. Both members already
    // exist when the constructor body runs, so an insertion can append to Recorded from here on.
    Html.RecordInsertion = [this](const QString &start, const QString &end, int kind) {
      Recorded.emplace_back(start, end, kind);
    };
  }
  THtmlMethod Html;
  // Grows over a whole test, in call order: start tag, end tag, kind. An index therefore counts
  // recorded insertions since the test began, not since the last editor was made.
  std::vector<std::tuple<QString, QString, int>> Recorded;
};

}  // namespace

TEST_F(HtmlMethodTest, InsertTagPairWrapsAndReselectsTheText) {
  TTextEditor editor("x abc y");
  editor.SetSelectionStart(2);
  editor.SetSelectionLength(3);
  // The selection moves with the text: "abc" began at 2, and the three characters of "<b>" push it
  // to 5. The tags are recorded as formatted, in lower case, not as passed in.
  Html.InsertTagPair(editor, "<B>", "</B>", editor.SelectedText(), false, false);
  EXPECT_EQ(editor.Text(), "x <b>abc</b> y");
  EXPECT_EQ(editor.SelectedText(), "abc");
  EXPECT_EQ(editor.SelectionStart(), 5);
  ASSERT_EQ(Recorded.size(), 1u);
  EXPECT_EQ(Recorded[0], std::make_tuple(QString("<b>"), QString("</b>"), 0));

  TTextEditor empty = EditorAt("a|b");
  // With nothing to wrap, the caret lands between the tags, ready for typing: position 1 plus
  // three characters for "<b>" gives 4.
  Html.InsertTagPair(empty, "<B>", "</B>", "", false, true);
  EXPECT_EQ(empty.Text(), "a<b></b>b");
  EXPECT_EQ(empty.SelectionStart(), 4);
  EXPECT_EQ(empty.SelectionLength(), 0);
  EXPECT_EQ(Recorded.size(), 1u);  // noRecord

  TTextEditor raw = EditorAt("|");
  // Setting the first flag as well leaves the tags in the case they were given, where the call
  // above turned the same "<B>" into "<b>".
  Html.InsertTagPair(raw, "<B>", "</B>", "x", true, true);
  EXPECT_EQ(raw.Text(), "<B>x</B>");
}

TEST_F(HtmlMethodTest, CommentsGetBlanksBySetting) {
  for (const auto &[space, expected] : {std::pair{1, "<!-- abc -->"}, std::pair{0, "<!--abc-->"}}) {
    WriteSetting("HTML", "SpaceInsideComment", space);
    TTextEditor editor("abc");
    editor.SetSelectionLength(3);
    Html.InsertTagPair(editor, "<!--", "-->", editor.SelectedText(), false, true);
    EXPECT_EQ(editor.Text(), expected);
  }
  WriteSetting("HTML", "SpaceInsideComment", 1);
  // The blank goes on the inner side of each mark: after an opening one, before a closing one. CSS
  // comments follow the same HTML setting.
  EXPECT_EQ(Html.FormatTag("/*", false), "/* ");
  EXPECT_EQ(Html.FormatTag("*/", false), " */");
}

TEST_F(HtmlMethodTest, FormatTagInEveryTagFormat) {
  struct TCase {
    int TagFormat;
    const char *Input;
    const char *Expected;
  };
  // Formats 0 and 1 put names in upper or lower case, 2 capitalises each name, 3 raises the
  // element and lowers its attributes, and 7 changes nothing, even the double blank. Double-quoted
  // values keep their case throughout. In the single-quoted case the blank splits the value, so
  // "'A" stays as a value while "B'" is lowered like an attribute name.
  const TCase cases[] = {
      {0, "<a href=\"X.html\" nowrap>", "<A HREF=\"X.html\" NOWRAP>"},
      {1, "<A HREF=\"X.html\" NOWRAP>", "<a href=\"X.html\" nowrap>"},
      {2, "<TABLE BORDER=\"1\">", "<Table Border=\"1\">"},
      {2, "</TABLE>", "</Table>"},
      {2, "<!DOCTYPE HTML>", "<!Doctype Html>"},
      // Re-formatting a comment doubles its inner blanks.
      {2, "<!-- NOTE -->", "<!--  Note -->"},
      {2, "<td NOWRAP>", "<Td Nowrap>"},
      {3, "<table Border=\"A\" nowrap>", "<TABLE border=\"A\" nowrap>"},
      {3, "</table>", "</TABLE>"},
      {7, "<TaBle  BoRder=\"1\">", "<TaBle  BoRder=\"1\">"},
      {1, "", ""},
      // Double quotes keep a value with a blank whole; single quotes do not.
      {1, "<IMG ALT=\"a B\" SRC=\"x\">", "<img alt=\"a B\" src=\"x\">"},
      {1, "<IMG ALT='A B'>", "<img alt='A b'>"},
      {1, "<img alt=\"a B\"/>", "<img alt=\"a B\"/>"},
      {1, "<P CLASS=\"日本 語\">", "<p class=\"日本 語\">"},
  };
  for (const TCase &c : cases) {
    WriteSetting("HTML", "TagFormat", c.TagFormat);
    EXPECT_EQ(Html.FormatTag(QString::fromUtf8(c.Input), false), QString::fromUtf8(c.Expected))
        << c.TagFormat << " " << c.Input;
  }
  WriteSetting("HTML", "TagFormat", 1);
  // A bare attribute word comes back with a leading blank, so it can directly follow a tag name.
  EXPECT_EQ(Html.FormatTag("NOWRAP", false), " nowrap");
  EXPECT_EQ(Html.FormatTag("HREF=", true), "href=");
}

TEST_F(HtmlMethodTest, SplitTagTokens) {
  // Starts with an old entry to show that the call replaces the list instead of appending to it.
  QStringList tokens{"stale"};
  // Two blanks in a row give an empty token between them, so joining the tokens with single blanks
  // restores the original spacing.
  THtmlMethod::SplitTagTokens("<a  b=\"c d\" e>", tokens);
  EXPECT_EQ(tokens, QStringList({"<a", "", "b=\"c d\"", "e>"}));
  THtmlMethod::SplitTagTokens("<x y=\"1 2>", tokens);  // unclosed quoted value
  EXPECT_EQ(tokens, QStringList({"<x", "y=\"1 2>"}));
  // Several kinds share the "<" start, so the more specific beginnings "</", "<!--" and
  // "<!DOCTYPE" have to win over the plain start tag, kind 2.
  const std::pair<const char *, int> kinds[] = {{"</p>", 0}, {"<!--", 1}, {"<!DOCTYPE", 5},
                                                {"<p", 2},   {"a=b", 3},  {"-->", 4}};
  for (const auto &[token, kind] : kinds)
    EXPECT_EQ(THtmlMethod::GetTagTokenKind(token), kind) << token;
}

TEST_F(HtmlMethodTest, InsertSingleTagAddsTheXhtmlSlashByDocumentTypeFormat) {
  const QString xhtml =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">\n<html>";
  // An HTML5 doctype alone does not ask for the slash; here the xmlns on the html element does.
  const QString html5WithNamespace =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">";
  const QString html4 = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html>";
  struct TCase {
    int Format;
    QString Document;
    const char *Tag;
    const char *Expected;
  };
  // Format 0 never adds the slash in these cases, 1 adds it whatever the document, and 2 adds it
  // only if the document is XHTML. "<SPAN>" stays unchanged under 1 because it is not an empty
  // element.
  const TCase cases[] = {
      {0, xhtml, "<BR>", "<br>"},
      {1, "", "<BR>", "<br />"},
      {1, "", "<BR CLEAR=\"all\">", "<br clear=\"all\" />"},
      {1, "", "<SPAN>", "<span>"},
      {2, xhtml, "<BR>", "<br />"},
      {2, html5WithNamespace, "<HR>", "<hr />"},
      {2, html4, "<BR>", "<br>"},
      {2, "", "<BR>", "<br>"},
  };
  for (const TCase &c : cases) {
    WriteSetting("HTML", "DocumentTypeFormat", c.Format);
    TTextEditor editor(c.Document);
    // The caret goes to the end so that the inserted tag is exactly what follows the original
    // length, which is how mid() isolates it below.
    editor.SetSelectionStart(static_cast<int>(c.Document.size()));
    Html.InsertSingleTag(editor, c.Tag, false, false);
    EXPECT_EQ(editor.Text().mid(c.Document.size()), c.Expected) << c.Format << " " << c.Tag;
    EXPECT_EQ(editor.SelectionLength(), 0);
    EXPECT_EQ(editor.SelectionStart(), editor.Text().size());
  }
  // The history keeps the tag without the slash.
  EXPECT_EQ(std::get<0>(Recorded[1]), "<br>");

  WriteSetting("HTML", "DocumentTypeFormat", 1);
  // Upper-case output gets no slash even when format 1 asks for it, since XHTML names are lower
  // case.
  WriteSetting("HTML", "TagFormat", 0);
  TTextEditor upper;
  Html.InsertSingleTag(upper, "<BR>", false, false);
  EXPECT_EQ(upper.Text(), "<BR>");
}

TEST_F(HtmlMethodTest, DocumentTypeKinds) {
  // The keyword matches in either case and may follow an XML declaration, but the declaration must
  // be closed, and the short HTML5 form tolerates no blank before its ">".
  const std::pair<const char *, int> cases[] = {
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html>", dtHtml5},
      {"<!DOCTYPE html >", dtNone},
      {"<html><body>", dtNone},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", dtHtml401Transitional},
      {"<!doctype html public \"-//W3C//DTD HTML 4.01//EN\">", dtHtml401Strict},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"x\">", dtXhtml11},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\" \"x\">", dtXhtmlBasic10},
      {"<!DOCTYPE HTML SYSTEM \"html40-mobile.dtd\">", dtHtml40Mobile},
      {"<!DOCTYPE HTML PUBLIC \"ISO/IEC 15445:1999//DTD HTML//EN\">", dtIso15445},
      {"<!DOCTYPE html", dtNone},
  };
  for (const auto &[text, kind] : cases) {
    TTextEditor editor(text);
    EXPECT_EQ(Html.GetDocumentTypeKind(editor), kind) << text;
  }
  TTextEditor html5("<!DOCTYPE html><html>");
  EXPECT_TRUE(Html.IsHtml5Document(html5));
  EXPECT_FALSE(Html.IsXhtmlDocument(html5));
  TTextEditor none("<p>");
  EXPECT_FALSE(Html.IsXhtmlDocument(none));
}

TEST_F(HtmlMethodTest, IsXhtmlOutputFollowsTheSetting) {
  TTextEditor xhtml("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">");
  TTextEditor plain("<p>");
  // A value outside 0 to 2, here 5, acts like 1: XHTML output for both documents.
  for (const auto &[format, forXhtml, forPlain] :
       {std::tuple{0, false, false}, std::tuple{1, true, true}, std::tuple{2, true, false},
        std::tuple{5, true, true}}) {
    WriteSetting("HTML", "DocumentTypeFormat", format);
    EXPECT_EQ(Html.IsXhtmlOutput(xhtml), forXhtml) << format;
    EXPECT_EQ(Html.IsXhtmlOutput(plain), forPlain) << format;
  }
}

TEST_F(HtmlMethodTest, FindAndSelectFirstTag) {
  TTextEditor editor("x<htmlx a>\n<!DOCTYPE html>");
  int start = 0;
  int length = 0;
  // The name matches without regard to case and as a prefix, so "HTML" finds "<htmlx a>": start 1,
  // after the "x", and length 9 including both brackets.
  ASSERT_TRUE(Html.FindFirstTag(editor, "HTML", start, length));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(length, 9);
  Html.SelectFirstTag(editor, "!DOCTYPE");
  EXPECT_EQ(editor.SelectedText(), "<!DOCTYPE html>");
  EXPECT_FALSE(Html.FindFirstTag(editor, "BODY", start, length));
}

TEST(HtmlMethodLog, InsertTagLogRoundTripsThroughTheSettingsFile) {
  KlTest::TempDataFolder folder;
  Settings().WriteIniVector("Kestline.ini", "InsertTagLog", {"<b>", "<i>"}, 10);
  {
    // Construction loads the log, so the stored entries must be written before this line.
    THtmlMethod html;
    EXPECT_EQ(html.InsertTagLog, (std::vector<QString>{"<b>", "<i>"}));
    EXPECT_FALSE(html.Updating);
    EXPECT_TRUE(html.AttributeMenuList.isEmpty());
    // Nothing is saved here; the destructor writes the log when the block closes, which is why the
    // file is read back only after it. The new entry replaces both old ones.
    html.InsertTagLog = {"<u>"};
  }
  std::vector<QString> stored;
  Settings().ReadIniVector("Kestline.ini", "InsertTagLog", stored);
  EXPECT_EQ(stored, std::vector<QString>{"<u>"});
}

TEST(HtmlMethodLog, ADamagedLogSectionStartsAnEmptyLog) {
  KlTest::TempDataFolder folder;
  // Puts text where the section's entry count belongs; construction must still succeed and leave
  // the log empty.
  Settings().WriteIniString("Kestline.ini", "InsertTagLog", "total", "many");
  THtmlMethod html;
  EXPECT_TRUE(html.InsertTagLog.empty());
}
