/*
 * Tests how style sheets are read into selector rows, how those rows become the class finder's
 * tree, and what searches, clicks, copies and edits on that tree do. Most tests write sheets or
 * pages into the fixture's folder, make one the active document, call Refresh and compare the tree
 * with a list of captions in which two blanks stand for one level. Settings, the active document
 * and the other tabs are state that the fixture shares with the finder, so a test sets them before
 * the Refresh, read or click that is to see them. The last test checks the smart view on random
 * selectors against a plain grouping written here.
 */
#include "CssTestSupport.h"

#include "css/ClassFinderTree.h"
#include "css/ClassSensor.h"
#include "css/StyleLoupe.h"
#include "markup/TagData.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include <functional>
#include <random>

using namespace KlCssTest;

namespace {

struct TRowCase {
  const char *Name;
  QString Text;
  QStringList Selectors;
  std::vector<int> Positions;
  std::vector<int> Lines;
};

class ClassFinderReading : public CssTest {
 protected:
  // Expects ReadSheet to succeed for a missing or empty sheet as well, because such a sheet is
  // reported by a placeholder row and not by a false return. Callers may therefore use front() on
  // these results.
  std::vector<TSelectorNameItem> Read(const QString &path) {
    std::vector<TSelectorNameItem> rows;
    EXPECT_TRUE(Finder->ReadSheet(rows, path));
    return rows;
  }
};

}  // namespace

TEST_F(ClassFinderReading, LineTableOfSelectors) {
  const TRowCase cases[] = {
      {"rule on one line", "a { color: red }", {"a"}, {1}, {1}},
      {"blanks before the selector", "  a  {", {"a"}, {3}, {1}},
      {"script heads and assignments",
       "if (x) {\nfunction go() {\n} else {\nvar o = {\n@media screen "
       "{\n.x{width:expression(function)}",
       {"NO_SELECTORS"},
       {-200},
       {0}},
      {"a word function before the brace", ".fn function {", {".fn function"}, {1}, {1}},
      {"a selector list stays whole", "h1, h2 {", {"h1, h2"}, {1}, {1}},
      {"CR LF counts once", "p {}\r\ndiv {}\r\n  .c {", {"p", "div", ".c"}, {1, 6, 15}, {1, 2, 3}},
      {"lone CR breaks a line", "p {}\r.c {", {"p", ".c"}, {1, 6}, {1, 2}},
      {"several rules on a line, in @media too",
       ".a{x:y}.b{}\n@media print{.c{}}",
       {".a", ".b", ".c"},
       {1, 8, 26},
       {1, 1, 2}},
      {"empty sheet", "", {"NO_SELECTORS"}, {-200}, {0}},
  };
  // Each case overwrites the same sheet.css, so the rows must come from a fresh read of the file;
  // c.Name tells which case failed.
  for (const TRowCase &c : cases) {
    const QString path = Write(u"sheet.css"_qs, c.Text);
    const auto rows = Read(path);
    QStringList selectors;
    std::vector<int> positions;
    std::vector<int> lines;
    for (const auto &row : rows) {
      selectors << row.Selector;
      positions.push_back(row.Position);
      lines.push_back(row.Line);
    }
    EXPECT_EQ(selectors, c.Selectors) << c.Name;
    EXPECT_EQ(positions, c.Positions) << c.Name;
    EXPECT_EQ(lines, c.Lines) << c.Name;
  }
}

TEST_F(ClassFinderReading, MediaBlocksAndTheirRows) {
  // The unfinished "@media tail" has no brace and must give no block, hence the single block
  // expected below.
  const QString text =
      u"a {}\r\n@media print {\r\n  .p { x: 1 }\r\n}\r\n.after {}\r\n@media tail"_qs;
  std::vector<TMediaQueryItem> blocks;
  TClassFinder::ReadMediaBlocks(blocks, text);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].Text, u"@media print "_qs);
  // With CR LF counted as one character, the block starts at character 6, after "a {}" and its
  // line end. Its length runs through the closing brace: 14 for the head, 1, 13 for the rule line,
  // 1 and 1 make 30.
  EXPECT_EQ(blocks[0].Start, 6);
  EXPECT_EQ(blocks[0].Length, 30);
  const auto rows = Read(Write(u"m.css"_qs, text));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].Selector, u".p"_qs);
  EXPECT_EQ(rows[1].MediaText, u"@media print "_qs);
  EXPECT_EQ(rows[1].MediaStart, 6);
  // A start of 0 with an empty text marks a row outside every @media block; real starts count from
  // 1, so the two cannot be confused.
  EXPECT_EQ(rows[2].MediaStart, 0);
  EXPECT_TRUE(rows[2].MediaText.isEmpty());
}

// The disk, the snapshot and the editor each hold a different selector, so the one row read tells
// which source was used. The active tab's editor text wins; another tab counts only when it is
// modified.
TEST_F(ClassFinderReading, SourceFollowsTheTabState) {
  const QString path = Write(u"s.css"_qs, u".disk {}"_qs);
  const QString snapshot = Write(u"snap.tmp"_qs, u".snapshot {}"_qs);
  struct {
    const char *Name;
    bool Active;
    bool OtherTab;
    bool Modified;
    QString Expected;
  } cases[] = {
      {"active tab: editor text", true, false, false, ".editor"},
      {"modified tab: its snapshot", false, true, true, ".snapshot"},
      {"unmodified tab: the disk", false, true, false, ".disk"},
      {"no tab: the disk", false, false, false, ".disk"},
  };
  for (const auto &c : cases) {
    Documents.ActivePath = c.Active ? path : QString();
    Documents.ActiveEditorText = u".editor {}"_qs;
    Documents.OtherTabs.clear();
    if (c.OtherTab)
      Documents.OtherTabs.push_back({path, c.Modified, snapshot});
    const auto rows = Read(path);
    ASSERT_EQ(rows.size(), 1u) << c.Name;
    EXPECT_EQ(rows[0].Selector, c.Expected) << c.Name;
  }
}

TEST_F(ClassFinderReading, PlaceholdersForMissingAndEmptySheets) {
  // An empty path gives the placeholder position -100, which differs from the -200 of a sheet that
  // exists but has no selectors.
  EXPECT_EQ(Read(QString()).front().Position, -100);
  EXPECT_EQ(Read(Path(u"gone.css"_qs)).front().Selector, u"NO_EXISTS"_qs);
  // One array for several sheets: an empty sheet adds nothing after rows.
  Finder->AllRows.clear();
  std::vector<TSelectorNameItem> rows;
  Finder->ReadSheet(rows, Write(u"a.css"_qs, u"a {}"_qs));
  Finder->ReadSheet(rows, Write(u"b.css"_qs, QString()));
  EXPECT_EQ(rows.size(), 1u);
  // The finder's own AllRows gains rows along with the caller's array. It is cleared above so that
  // only these two reads count here.
  EXPECT_EQ(Finder->AllRows.size(), 1u);
}

// Without a ViewMode setting the tree is the smart view: selector lists are split, combinators are
// left out of the captions, and rows sharing a leading compound are nested. A rule that heads a
// group is shown as [self] below the group's other rows, which is why no ".d" appears.
TEST_F(ClassFinderReading, TreeOfADocumentAndItsSheets) {
  Write(u"site.css"_qs,
        u".a>.b {}\n.a > .c {}\n.a .d {}\nh1, h2 {}\n@media screen {\n  .m {}\n}"_qs);
  Activate(Write(
      u"page.html"_qs,
      u"<link rel=\"stylesheet\" href=\"site.css\">\n<link rel=\"stylesheet\" href=\"none.css\">"_qs));
  Finder->Refresh();
  Finder->ExpandAll();
  EXPECT_EQ(Captions(Finder->Tree),
            (QStringList{"page.html", "  CSS Not Found", "site.css", "  .a", "    .b", "    .c",
                         "    [self]", "  .m", "  h1", "  h2", "none.css", "  File Not Found"}));
  // [self] stands for the first rule of the group in sort order: .a .d
  EXPECT_EQ(NodeInfo(FindNode(Finder->Tree, u"[self]"_qs))->Text, u".a .d"_qs);
  // The position is that of the list's own part, not of the whole rule: three lines of 8, 10 and 8
  // characters with their line ends make 29, h1 is at 30, and h2 follows "h1, " at 34.
  EXPECT_EQ(NodeInfo(FindNode(Finder->Tree, u"h2"_qs))->Position, 34);

  // Mode 0 keeps the selectors as written, in sheet order, with @media as a node of its own. The
  // first two captions belong to the page and are skipped by mid(2, 7).
  WriteSetting("CLASSFINDER", "ViewMode", 0);
  Finder->Refresh();
  Finder->ExpandAll();
  EXPECT_EQ(Captions(Finder->Tree).mid(2, 7),
            (QStringList{"site.css", "  .a>.b", "  .a > .c", "  .a .d", "  h1, h2",
                         "  @media screen ", "    .m"}));
  WriteSetting("CLASSFINDER", "ViewMode", 2);
  Finder->Refresh();
  // Any other mode shows the sheets and their placeholders, no rules.
  EXPECT_EQ(Captions(Finder->Tree), (QStringList{"page.html", "  CSS Not Found", "site.css",
                                                 "none.css", "  File Not Found"}));
}

// Under "ul", "li" groups two rules: "ul li a" heads the group and becomes its [self], while "ul
// li span" is listed as span. The last [self] is the plain "ul" split from "ol, ul".
TEST_F(ClassFinderReading, SmartViewNestsLeadingCompounds) {
  Activate(Write(u"s.css"_qs, u"ul li a {}\nul li span {}\nol, ul {}\nul > p {}"_qs));
  Finder->Refresh();
  Finder->ExpandAll();
  EXPECT_EQ(Captions(Finder->Tree), (QStringList{"s.css", "  ol", "  ul", "    li", "      span",
                                                 "      [self]", "    p", "    [self]"}));
}

TEST_F(ClassFinderReading, SearchAndCaretLink) {
  Activate(Write(u"s.css"_qs, u"#MainNav a {}\n.note {}\n.other {}"_qs));
  Finder->Refresh();
  // Changing the search text rebuilds the tree at once, with no Refresh. The match heeds letter
  // case, so "NO" below does not find .note.
  Search.setText(u"no"_qs);
  EXPECT_EQ(Captions(Finder->Tree), (QStringList{"検索結果..", "  .note"}));
  Search.setText(u"NO"_qs);
  EXPECT_EQ(Captions(Finder->Tree), (QStringList{"検索結果..", "  Not Found"}));
  // The ladder keeps the document's case, so the id matches its selector.
  TTagList chain;
  chain.emplace_back(u"<nav id=\"MainNav\">"_qs, 0, 18, ttTag, 0);
  chain.back().SetIdValue(u"MainNav"_qs);
  Finder->TakeLadderNames(chain);
  // This text is no search word: it switches the tree to the rules matching the names taken from
  // the ladder, so TakeLadderNames must come first. Clearing the field brings the normal tree
  // back.
  Search.setText(u"/*CPA*/"_qs);
  EXPECT_EQ(Captions(Finder->Tree), (QStringList{"キャレット位置情報連携..", "  #MainNav a"}));
  Search.clear();
  EXPECT_EQ(Finder->Tree->topLevelItem(0)->text(0), u"s.css"_qs);
}

// Kind 0 asks for an id, 1 for a class and 2 for an element. An empty tag accepts any element, a
// part that names no element fits any tag, and the element's letter case does not matter. In
// "#main .note" the last compound is enough.
TEST(ClassFinderKinds, SelectorOfKindTable) {
  struct {
    const char *Part;
    const char *Tag;
    int Kind;
    bool Expected;
  } cases[] = {
      {"div.note", "div", 1, true},    {".note", "div", 1, true}, {"span.note", "div", 1, false},
      {"#main .note", "div", 1, true}, {"p.x", "", 1, true},      {"#main", "div", 0, true},
      {"DIV#main", "div", 0, true},    {"p", "", 2, true},        {".x", "", 5, false},
      {"a:hover", "", 1, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TClassFinder::IsSelectorOfKind(QString::fromLatin1(c.Part),
                                             QString::fromLatin1(c.Tag), c.Kind),
              c.Expected)
        << c.Part << " " << c.Tag << " " << c.Kind;
  QString result = u"kept"_qs;
  // No part fits a div with a class, so the result keeps its earlier value; a caller that reuses
  // the variable must reckon with that.
  TClassFinder::ExtractSelectorPart(u"p, span.a"_qs, u"div"_qs, 1, result);
  EXPECT_EQ(result, u"kept"_qs);
  // "div.a b" is passed over because its last compound, b, has no class; the next part of the list
  // then replaces the old result.
  TClassFinder::ExtractSelectorPart(u"div.a b, .c"_qs, u"div"_qs, 1, result);
  EXPECT_EQ(result, u".c"_qs);
}

TEST_F(ClassFinderReading, ClassDialogTreeKeepsPartsOfTheKind) {
  const QString page =
      Write(u"p.html"_qs, u"<style>\ndiv.note, span.note, .x {}\n#main {}\n</style>"_qs);
  QTreeWidget tree;
  // Kind 1 with "div" is applied to each part of a list: span.note goes although its neighbours
  // stay, and #main has no class at all.
  Finder->FillClassDialogTree(&tree, page, QString(), 1, u"div"_qs);
  EXPECT_EQ(Captions(&tree), (QStringList{"p.html", "  div.note", "  .x"}));
  EXPECT_EQ(tree.topLevelItem(0)->child(1)->data(0, Qt::UserRole).toInt(), 2);
}

TEST_F(ClassFinderReading, RuleTextsAndCopies) {
  Activate(Write(u"s.css"_qs, u"a {\n  color: red;\n  margin: 0\n}\nb {"_qs));
  Finder->Refresh();
  QTreeWidgetItem *a = FindNode(Finder->Tree, u"a"_qs);
  QString text;
  // With true the text runs from the selector through the closing brace; with false it is only
  // what lies between the braces, blanks and line ends included.
  ASSERT_TRUE(Finder->GetRuleText(NodeInfo(a), true, text));
  EXPECT_EQ(text, u"a {\n  color: red;\n  margin: 0\n}"_qs);
  ASSERT_TRUE(Finder->GetRuleText(NodeInfo(a), false, text));
  EXPECT_EQ(text, u"\n  color: red;\n  margin: 0\n"_qs);
  // Making the row current is what fills the preview, which drops the indents and the blank first
  // line. CopySelector below also works on the current row.
  Finder->Tree->setCurrentItem(a);
  EXPECT_EQ(Finder->PreviewMemo->toPlainText().remove(u'\r'), u"color: red;\nmargin: 0\n"_qs);
  Finder->CopySelector();
  EXPECT_EQ(QApplication::clipboard()->text(), u"a {\n  color: red;\n  margin: 0\n}"_qs);
  // No "}" after the rule: the read succeeds and gives nothing.
  ASSERT_TRUE(Finder->GetRuleText(NodeInfo(FindNode(Finder->Tree, u"b"_qs)), true, text));
  EXPECT_TRUE(text.isEmpty());
  // A sheet that is gone: the copy tells the user to refresh.
  QFile::remove(Documents.ActivePath);
  // Must be in place before CopyBody, since it answers the message box that would otherwise wait
  // for a user.
  KlTest::MessageBoxAnswers answers(IDOK);
  Finder->CopyBody();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"コピーに失敗しました。"_qs));
}

TEST_F(ClassFinderReading, ClicksJumpAsWClickJumpSays) {
  Activate(Write(u"s.css"_qs, u"p {}\n.target { }"_qs));
  Host.OpenSelectorEditor = [this](const QString &, const QString &, const TSelectorNodeInfo &info,
                                   int, int) { Edited << info.Text; };
  Finder->Refresh();
  Page.show();
  // The rows have to be laid out before visualItemRect can give the places to click. Nothing
  // refreshes the tree afterwards, so target and the two points stay valid for every case.
  QApplication::processEvents();
  QTreeWidgetItem *target = FindNode(Finder->Tree, u".target"_qs);
  const QRect row = Finder->Tree->visualItemRect(target);
  const QPoint caption(row.left() + 10, row.center().y());
  const QPoint badge(row.right() - Finder->EditBadgeOffset + 5, row.center().y());
  struct {
    const char *Name;
    int Setting;
    bool DoubleClick;
    QPoint At;
    bool Jumps;
    bool Edits;
  } cases[] = {
      {"single click, jump on double", 1, false, caption, false, false},
      {"double click, jump on double", 1, true, caption, true, false},
      {"single click, jump on single", 0, false, caption, true, false},
      {"EDIT badge, jump on double", 1, false, badge, false, true},
      {"EDIT badge, jump on single", 0, false, badge, false, true},
  };
  for (const auto &c : cases) {
    // The setting is read at the click, so no Refresh is needed. The selection and Edited are
    // reset because a jump or an edit of the case before would otherwise pass for this one's.
    WriteSetting("CLASSFINDER", "WClickJump", c.Setting);
    Editor.SetSelectionStart(0);
    Edited.clear();
    Finder->TreeMouseDown(Qt::LeftButton, c.DoubleClick, c.At);
    EXPECT_EQ(Editor.SelectedText() == u".target"_qs, c.Jumps) << c.Name;
    EXPECT_EQ(Edited.size() == 1, c.Edits) << c.Name;
    // Every click makes the row current, even one that neither jumps nor edits.
    EXPECT_EQ(Finder->Tree->currentItem(), target) << c.Name;
  }
}

// A site from an old archive, its folder named in Shift_JIS bytes and its
// sheet in a byte that is no UTF-8, linked by the escape a browser reads back
// as that byte: the sheet is shown readably, and every tool that goes to a
// rule opens it.
TEST_F(ClassFinderReading, ToolsOpenASheetNamedInOtherBytes) {
  // Lives inside the fixture's folder and, as a local, goes before the fixture does, so its names
  // are removed by their bytes first.
  const KlTest::TShiftJisFolder site(Site.path());
  const QString sheet = site.Path() + NativePath::FromNative("/raw\xff.css");
  KlTest::WriteFile(sheet, ".target { color: red }");
  const QString page = site.Path() + u"/page.html"_qs;
  KlTest::WriteFile(page, "<link rel=\"stylesheet\" href=\"raw%FF.css\">\n<p class=\"target\">");
  Host.OpenSelectorEditor = [this](const QString &, const QString &, const TSelectorNodeInfo &info,
                                   int, int) { Edited << info.Text; };
  Activate(page);
  Finder->Refresh();
  EXPECT_TRUE(Captions(Finder->Tree).contains(u"raw\uFFFDFF.css"_qs))
      << Captions(Finder->Tree).join(u'|').toStdString();
  // Built by hand, not taken from the tree, so that the jumps and the edit depend on the path
  // alone: FilePath carries the real byte, not the readable caption.
  TSelectorNodeInfo rule;
  rule.FilePath = sheet;
  rule.Text = u".target"_qs;
  rule.Position = 1;
  rule.Kind = 2;
  QTreeWidget sensorList;
  TClassSensor sensor(Host, &sensorList);
  QTreeWidget loupeTree;
  TStyleLoupe loupe(Host, *Finder, &loupeTree);
  const struct {
    const char *Name;
    std::function<void()> Go;
  } cases[] = {
      {"class finder's jump", [&] { Finder->JumpTo(rule); }},
      {"class finder's edit", [&] { Finder->EditRule(rule, u"ClassFinder"_qs); }},
      {"style loupe's jump", [&] { loupe.JumpToDefinition(&rule); }},
      {"class sensor's sheet",
       [&] {
         // Run must come first, as it fills the list; the page's only class value is "target", so
         // the first row is the one whose sheet is opened.
         sensor.Run();
         sensorList.setCurrentItem(sensorList.topLevelItem(0));
         sensor.OpenSelectorFile();
       }},
  };
  for (const auto &c : cases) {
    // A tool may have made the sheet the active document, so the page is activated again, and
    // Opened is cleared after that so only the tool's own opening counts.
    Activate(page);
    Opened.clear();
    c.Go();
    ASSERT_EQ(Opened.size(), 1u) << c.Name;
    EXPECT_EQ(Opened[0].first, sheet) << c.Name;
  }
  // Exactly one entry: of the four tools only the finder's edit may call the selector editor.
  EXPECT_EQ(Edited, QStringList{u".target"_qs});
  // The loupe selects the tag it looked at in the page.
  Activate(page);
  Editor.SetSelectionStart(int(Editor.Text().indexOf(u"class")));
  ASSERT_TRUE(loupe.ExecuteAtCaret());
  // The caret is moved away on purpose: SelectTag has to find the tag remembered by
  // ExecuteAtCaret, not the one at the caret.
  Editor.SetSelectionStart(0);
  EXPECT_TRUE(loupe.SelectTag());
  EXPECT_EQ(Editor.SelectedText(), u"<p class=\"target\">"_qs);
}

TEST_F(ClassFinderReading, EditOpensNoEditorWithoutText) {
  const QString sheet = Write(u"s.css"_qs, u".a { color: red }"_qs);
  const QString snapshot = Path(u"missing.tmp"_qs);
  Activate(Write(u"page.html"_qs, u"<link rel=\"stylesheet\" href=\"s.css\">"_qs));
  QString given;
  Host.OpenSelectorEditor = [&given](const QString &tag, const QString &text,
                                     const TSelectorNodeInfo &, int start, int length) {
    // Joins what the editor was given into one string, so an empty string means it was not called.
    // For ".a { color: red }" the rule starts at 1 and is 17 characters long.
    given = tag + u'|' + text + u'|' + QString::number(start) + u'|' + QString::number(length);
  };
  TSelectorNodeInfo info;
  info.FilePath = sheet;
  info.Text = u".a"_qs;
  info.Position = 1;
  info.Kind = 2;
  // Another tab shows the sheet unmodified: its text comes from the disk,
  // never from a snapshot that may not exist.
  Documents.OtherTabs.push_back({sheet, false, snapshot});
  Finder->EditRule(info, u"ClassFinder"_qs);
  EXPECT_EQ(given, u"ClassFinder|.a { color: red }|1|17"_qs);
  // A modified tab whose snapshot is gone gives no text: no editor opens.
  given.clear();
  Documents.OtherTabs.back().Modified = true;
  Finder->EditRule(info, u"ClassFinder"_qs);
  EXPECT_TRUE(given.isEmpty());
}

namespace {

// The smart view's grouping as written: every row compared with every later
// row of its level.
void ReferenceLevel(std::vector<TSelectorNameItem> rows, int depth, QStringList &out) {
  const QString indent(depth * 2, u' ');
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString prefix = TClassFinder::FirstCompound(rows[i].Remainder);
    std::vector<TSelectorNameItem> children;
    for (size_t j = i + 1; j < rows.size();) {
      // The blank after the prefix keeps "ul" from claiming a compound that merely begins with
      // those letters. With prefix ".a", the remainder ".a .d" becomes ".d" and moves one level
      // down.
      if (rows[j].Remainder.startsWith(prefix + u' ')) {
        rows[j].Remainder = rows[j].Remainder.mid(prefix.size()).trimmed();
        children.push_back(rows[j]);
        // The next row slides into place j after the erase, so j advances only when a row stays.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
    if (children.empty()) {
      // A row without children is shown whole, by the tail of Normalized that is as long as what
      // remains of it after the prefixes taken by the levels above.
      out << indent + rows[i].Normalized.right(rows[i].Remainder.size());
      continue;
    }
    out << indent + prefix;
    ReferenceLevel(children, depth + 1, out);
    out << indent + u"  [self]"_qs;
  }
}

}  // namespace

TEST_F(ClassFinderReading, SmartViewGroupsAsComparingEveryLaterRow) {
  // A fixed seed and plain remainders, with no library distribution, give the same sheet on every
  // run and platform, so a failure can be repeated.
  std::mt19937 random(20261212);
  const char *compounds[] = {"a", "b", ".x", ".y", "#i", "ul", "li", "p.x"};
  const char *combinators[] = {" ", ">", " + ", " ~ ", "  ", " > "};
  QString sheet;
  for (int rule = 0; rule < 400; ++rule) {
    const int parts = 1 + int(random() % 2);
    for (int part = 0; part < parts; ++part) {
      if (part > 0)
        sheet += u", "_qs;
      // One to four compounds drawn from only eight make shared prefixes and equal selectors
      // frequent, which is what the grouping has to cope with.
      const int length = 1 + int(random() % 4);
      for (int k = 0; k < length; ++k) {
        if (k > 0)
          sheet += QString::fromLatin1(combinators[random() % std::size(combinators)]);
        sheet += QString::fromLatin1(compounds[random() % std::size(compounds)]);
      }
    }
    sheet += u" {}\n"_qs;
  }
  Activate(Write(u"random.css"_qs, sheet));
  Finder->Refresh();
  Finder->ExpandAll();
  std::vector<TSelectorNameItem> rows;
  Finder->ReadSheet(rows, Documents.ActivePath);
  QStringList expected{u"random.css"_qs};
  // The reference starts from the finder's own split rows, so only the grouping is compared. Depth
  // 1 gives the two blanks that rows have under the file name.
  ReferenceLevel(TClassFinder::SplitSmartRows(rows), 1, expected);
  // Rows with equal texts may come in either order; their captions do not.
  EXPECT_EQ(Captions(Finder->Tree), expected);
}
