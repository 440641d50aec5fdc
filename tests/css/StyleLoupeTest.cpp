/*
 * Checks how the style loupe finds the CSS rules that concern the tag at the caret. MatchSelector
 * grades a single selector against a tag name and its ids or classes; ExecuteAtCaret applies the
 * search to a real page and fills the tree with candidates and subsets. The fixture writes pages
 * into the site folder so that a relative style sheet link can be followed, which means a linked
 * sheet must be written before RunAt.
 */
#include "CssTestSupport.h"

#include "css/StyleLoupe.h"

using namespace KlCssTest;

namespace {

class StyleLoupe : public CssTest {
 protected:
  QTreeWidget Tree;
  // Finder can be dereferenced here because the base class constructor has already created it.
  TStyleLoupe Loupe{Host, *Finder, &Tree};

  // Runs the loupe with the caret where "|" marks it in the page text.
  bool RunAt(const QString &marked) {
    const qsizetype caret = marked.indexOf(u'|');
    QString text = marked;
    text.remove(caret, 1);
    Activate(Write(u"page.html"_qs, text));
    Editor.SetSelectionStart(static_cast<int>(caret));
    return Loupe.ExecuteAtCaret();
  }
};

}  // namespace

// Grade 0 is a match, 1 a match with a pseudo-class, 2 a selector that goes on to a descendant or
// child, and 3 no match. In a comma list the last entry decides here: "a, #main" gives 0 for the
// id, "#main, a" gives 3.
TEST(StyleLoupeMatch, SelectorTable) {
  const QStringList ids{u"main"_qs};
  const QStringList classes{u"note"_qs, u"wide"_qs};
  struct {
    const char *Selector;
    int Id;
    int Class;
  } cases[] = {
      {"#main", 0, 3},
      {"div#main", 0, 3},
      {"#main:hover", 1, 3},
      {"#main p", 2, 3},
      {"body #main", 0, 3},
      {"DIV.NOTE", 3, 0},
      {".note .wide", 3, 0},
      {".note  >  p", 3, 2},
      {"div.note.wide", 3, 3},
      {"p#main.x", 3, 3},
      {"a, #main", 0, 3},
      {"#main, a", 3, 3},
      {"h1.title, h2.note", 3, 3}, {"h1.title, div.note", 3, 0},
  };
  for (const auto &c : cases) {
    const QString selector = QString::fromLatin1(c.Selector);
    EXPECT_EQ(TStyleLoupe::MatchSelector(selector, u"div"_qs, u'#', ids), c.Id) << c.Selector;
    EXPECT_EQ(TStyleLoupe::MatchSelector(selector, u"div"_qs, u'.', classes), c.Class)
        << c.Selector;
  }
}

TEST_F(StyleLoupe, CandidatesAndSubsetsOfTheTagAtTheCaret) {
  Write(u"s.css"_qs, u"#main {}\n#main p {}\n.wide:hover {}\np {}"_qs);
  ASSERT_TRUE(RunAt(
      u"<link rel=\"stylesheet\" href=\"s.css\">\n<div id=\"main\" cl|ass=\"note wide\">"_qs));
  EXPECT_EQ(Captions(&Tree), (QStringList{"<div id=\"main\" class=\"note wide\">", "候補",
                                          "  #main", "  .wide:hover", "サブセット", "  #main p"}));
  EXPECT_EQ(Loupe.GetNodesByMatch(0).size(), 1u);
  // The index follows the order in the style sheet; in the tree this rule comes last, under the
  // subsets.
  EXPECT_EQ(Loupe.IndexOfSelector(u"#main p"_qs), 1);
  // The link line takes 36 characters plus a line break, so the div is at offset 37; TagStart is
  // one higher.
  EXPECT_EQ(Loupe.TagStart, 38);
  // The loupe's rows join the class finder's: a search may list a rule twice.
  EXPECT_EQ(Finder->AllRows.size(), 5u);
}

// An end tag or a comment counts as found but has nothing to look up. With 3001 blanks the tag's
// start lies 3014 characters before the caret, beyond the search window, so it is treated as
// outside a tag.
TEST_F(StyleLoupe, MessagesOutsideTagsAndWithoutSelectors) {
  struct {
    const char *Name;
    QString Page;
    bool Found;
    QStringList Captions;
  } cases[] = {
      {"between tags", u"<p>te|xt</p>"_qs, false, {"タグの中で実行して下さい"}},
      {"end tag", u"<p>text</|p>"_qs, true, {"</p>", "見つかりませんでした"}},
      {"comment", u"<!-- a| -->"_qs, true, {"<!-- a -->", "見つかりませんでした"}},
      {"no selectors",
       u"<p cl|ass=\"x\">"_qs,
       true,
       {"<p class=\"x\">", "セレクターが見つかりません"}},
      {"no match",
       u"<style>\n.y {}\n</style><p cl|ass=\"x\">"_qs,
       true,
       {"<p class=\"x\">", "候補", "  一致なし", "サブセット", "  一致なし"}},
      {"tag further than the window",
       u"<p class=\"x\" "_qs + QString(3001, u' ') + u"|>"_qs,
       false,
       {"タグの中で実行して下さい"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RunAt(c.Page), c.Found) << c.Name;
    EXPECT_EQ(Captions(&Tree), c.Captions) << c.Name;
  }
  Loupe.ShowIdleHint();
  EXPECT_EQ(Captions(&Tree), QStringList{u"実行ボタンでCSSの定義先を検索開始..."_qs});
}

TEST_F(StyleLoupe, SelectsTheTagAndJumpsToTheRule) {
  const QString page = u"<style>\n.note { color: red }\n</style>\n<p class=\"note\">"_qs;
  // Offset 50 falls inside the class value, between "no" and "te"; the tag itself starts at 38.
  ASSERT_TRUE(RunAt(page.left(50) + u'|' + page.mid(50)));
  Loupe.SelectTag();
  EXPECT_EQ(Editor.SelectedText(), u"<p class=\"note\">"_qs);
  QTreeWidgetItem *rule = FindNode(&Tree, u".note"_qs);
  ASSERT_NE(rule, nullptr);
  Loupe.JumpToDefinition(NodeInfo(rule));
  EXPECT_EQ(Editor.SelectedText(), u".note { color: red }"_qs);
}
