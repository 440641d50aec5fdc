#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <QTemporaryDir>

#include <map>

using namespace KlMarkupTest;

namespace {

class LinkedStyleSheets : public MarkupTest {
 protected:
  THtmlMethod Method;
  TFakeDocuments Documents;
  QTemporaryDir Site;
  LinkedStyleSheets() { Method.Documents = &Documents; }

  QString Path(const QString &name) const { return Site.filePath(name); }
  QString Write(const QString &name, const QString &text) const {
    return WriteFile(Path(name), text);
  }
  std::vector<QString> Linked(const QString &name, bool dropWebReferences = false) const {
    std::vector<QString> sheets;
    Method.GetLinkedStyleSheets(Path(name), sheets, 0, dropWebReferences);
    return sheets;
  }
};

}  // namespace

TEST_F(LinkedStyleSheets, LinksImportsQueriesAndCycles) {
  Write("index.html",
        "<html><head>\n<link rel=\"stylesheet\" href=\"css/a.css?v=2\">\n"
        "<LINK REL=stylesheet HREF=\"css/b.css\">\n<link rel=\"icon\" href=\"x.png\">\n"
        "<link rel=\"stylesheet\">\n<style>@import url(css/c.css) screen;</style>");
  Write("css/a.css", "@import \"b.css\";\np { }");
  Write("css/b.css", "@import url('a.css');\n@import 'd.css' print;");
  Write("css/c.css", "");
  EXPECT_EQ(Linked("index.html"),
            std::vector<QString>({Path("css/a.css"), Path("css/b.css"), Path("css/c.css")}));
}

// A link's fragment, like its query, names no part of the sheet.
TEST_F(LinkedStyleSheets, AFragmentNamesNoPartOfTheSheet) {
  Write("page.html", "<link rel=stylesheet href=\"a.css#v2\"><link rel=stylesheet href=\"b.css?v=2#top\">");
  Write("a.css", "");
  Write("b.css", "");
  EXPECT_EQ(Linked("page.html"), std::vector<QString>({Path("a.css"), Path("b.css")}));
}

// A sheet named with "&" is found through the page that writes it "&amp;".
TEST_F(LinkedStyleSheets, AnAmpersandWrittenAsAReferenceFindsItsSheet) {
  Write("page.html", "<link rel=stylesheet href=\"c&amp;d.css\">");
  Write("c&d.css", "@import \"g&#38h.css\";");
  Write("g&#38h.css", "");
  EXPECT_EQ(Linked("page.html"), std::vector<QString>({Path("c&d.css"), Path("g&#38h.css")}));
}

TEST_F(LinkedStyleSheets, ChainsStopTenLevelsDown) {
  Write("page.html", "<link href=\"s1.css\" rel=stylesheet>");
  for (int i = 1; i <= 12; ++i)
    Write(QString("s%1.css").arg(i), QString("@import \"s%1.css\";").arg(i + 1));
  const std::vector<QString> sheets = Linked("page.html");
  ASSERT_EQ(sheets.size(), 10u);
  EXPECT_EQ(sheets.back(), Path("s10.css"));
}

TEST_F(LinkedStyleSheets, WebReferences) {
  Write("page.html",
        "<link href=\"http://example.com/x.css\" rel=a>\n<link href=\"/css/x.css\" rel=a>\n"
        "<link href=\"https://example.com/y.css\" rel=a>\n<link href=\"local.css\" rel=a>");
  EXPECT_EQ(Linked("page.html", true), std::vector<QString>({Path("local.css")}));
  const std::vector<QString> all = Linked("page.html", false);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], Site.path() + "//css/x.css");  // resolved as written, names no file
}

TEST_F(LinkedStyleSheets, TwoReferencesInOneFileAreBothKept) {
  Write("page.html", "<link href=\"a.css\" rel=a>\n<link href=\"./a.css\" rel=a>");
  Write("a.css", "");
  EXPECT_EQ(Linked("page.html"), std::vector<QString>({Path("a.css"), Path("a.css")}));
}

TEST_F(LinkedStyleSheets, TheActiveDocumentIsReadFromTheEditor) {
  Write("page.html", "<link href=\"disk.css\" rel=a>");
  Documents.ActivePath = Path("page.html");
  Documents.ActiveEditorText = "<link href=\"editor.css\" rel=a>";
  EXPECT_EQ(Linked("page.html"), std::vector<QString>({Path("editor.css")}));
  // A path that is no file is never read, even as the active document's.
  Documents.ActivePath = Path("unsaved.html");
  EXPECT_TRUE(Linked("unsaved.html").empty());
}

TEST_F(LinkedStyleSheets, EachFileIsReadOnce) {
  struct TCountingDocuments : TFakeDocuments {
    mutable std::map<QString, int> Reads;
    bool LoadTextFile(const QString &path, QString &text) const override {
      ++Reads[path];
      return TFakeDocuments::LoadTextFile(path, text);
    }
  } counting;
  Method.Documents = &counting;
  Write("page.html", "<link href=\"a.css\" rel=a>\n<style>@import \"b.css\";</style>");
  Write("a.css", "@import \"b.css\";");
  Write("b.css", "p { }");
  EXPECT_EQ(Linked("page.html"), std::vector<QString>({Path("a.css"), Path("b.css")}));
  EXPECT_EQ(counting.Reads, (std::map<QString, int>{
                                {Path("page.html"), 1}, {Path("a.css"), 1}, {Path("b.css"), 1}}));
  Method.Documents = &Documents;
}

TEST_F(LinkedStyleSheets, ImportStatements) {
  Write("a.css",
        "@import \"one.css\";\n@import url(\"two.css\");\n@IMPORT url(three.css) screen;\n"
        "@import 'four.css' print;\n@import \n\"skipped.css\";\n@import \"last.css\"");
  std::vector<QString> targets;
  EXPECT_TRUE(Method.GetImportedStyleSheets(Path("a.css"), targets));
  EXPECT_EQ(targets, std::vector<QString>({"one.css", "two.css", "three.css", "four.css print"}));
  std::vector<QString> none;
  EXPECT_FALSE(Method.GetImportedStyleSheets(Path("missing.css"), none));
}

TEST_F(LinkedStyleSheets, AttributeValues) {
  Write("page.html",
        "<a name=\"top\">x</a> <A NAME=Intro>y</a>\n<p\tname=\"tab\"> name=\"text\" "
        "<a name=\"q'q\" id=\"i\"> <a name=\"\">");
  std::vector<QString> names{"old"};
  EXPECT_TRUE(Method.GetAnchorNamesInFile(Path("page.html"), names));
  EXPECT_EQ(names, std::vector<QString>({"top", "Intro", "text", "q'q", ""}));

  TTextEditor editor("<p id=\"a\"> <p ID=b>");
  std::vector<QString> ids;
  EXPECT_TRUE(THtmlMethod::GetAttributeValuesInEditor(editor, "id=", ids));
  EXPECT_EQ(ids, std::vector<QString>({"a", "b"}));

  std::vector<QString> none;
  EXPECT_FALSE(Method.GetAttributeValuesInFile(Path("missing.html"), "NAME=", none));
}

TEST_F(LinkedStyleSheets, TagAttributeValues) {
  Write("page.html",
        "<script src=\"a.js\"></script><SCRIPT SRC=b.js></SCRIPT><link rel=x>"
        "<script src=\"c.js\"<p>d.js\">");
  std::vector<QString> scripts;
  EXPECT_TRUE(Method.GetTagAttributeValuesInFile(Path("page.html"), "SCRIPT", "SRC=", scripts));
  EXPECT_EQ(scripts, std::vector<QString>({"a.js", "b.js"}));  // stops at the broken tag
  std::vector<QString> links;
  EXPECT_TRUE(Method.GetTagAttributeValuesInFile(Path("page.html"), "LINK", "HREF=", links));
  EXPECT_EQ(links, std::vector<QString>({""}));  // a LINK without HREF
}

TEST_F(LinkedStyleSheets, SelectorLines) {
  const QString sheet =
      "a:hover, .x { color: red }\r\n} .y {\r\n.z\r\n{ }\r\n"
      "function f() {\r\nvar a = {\r\nif (a) {\r\n  div > p {\n#id{}";
  std::vector<TSelectorNameItem> items;
  EXPECT_TRUE(THtmlMethod::GetSelectorItems(sheet, items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Selector, QString("a:hover, .x"));
  EXPECT_EQ(items[0].Position, 1);
  EXPECT_EQ(items[1].Selector, QString("div > p"));
  EXPECT_EQ(items[1].Position, sheet.indexOf("div") + 1 - 7);  // each of 7 CR LF counts once
  EXPECT_EQ(items[2].Selector, QString("#id"));
  EXPECT_TRUE(items[2].FilePath.isEmpty());

  std::vector<TSelectorNameItem> none;
  THtmlMethod::GetSelectorItems("p\n{ }", none);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].Selector, QString("NO_SELECTORS"));
  EXPECT_EQ(none[0].Position, -200);

  TTextEditor editor("h1 { }\nh2{");
  std::vector<QString> names;
  EXPECT_TRUE(THtmlMethod::GetEditorSelectorNames(names, editor));
  EXPECT_EQ(names, std::vector<QString>({"h1", "h2"}));

  // Lines that open no rule: an @media head, an assignment, a ")" right
  // before a "{", a closing brace first; other at-rules and a second rule on
  // the line do not hide the first, nor does a ")" with a compound after it
  // or an "@" in the declarations.
  TTextEditor heads(
      "@media screen {\n  .m = 1 {\n.n:not(.a)\t {\n} .o {\n.p {} .q {\n@page :first {\n"
      "p:is(.a, .b) q {\n.r { background: url(a@2x.png) }\n.s { /* @media */");
  names.clear();
  EXPECT_TRUE(THtmlMethod::GetEditorSelectorNames(names, heads));
  EXPECT_EQ(names, std::vector<QString>({".p", ".q", "@page :first", "p:is(.a, .b) q", ".r"}));
}

// A line that holds several rules gives every one of them; a script line
// among them gives none after its first head that no selector can be.
TEST_F(LinkedStyleSheets, EveryRuleOfALine) {
  struct TCase {
    const char *Line;
    std::vector<QString> Selectors;
  } cases[] = {
      {"a{color:red}.b,.c{x:y} #d { }", {"a", ".b,.c", "#d"}},
      {"@media (max-width:600px){.m{x:y}.n{x:y}}.o{x:y}", {".m", ".n", ".o"}},
      {"@supports (display:grid){@media print{.p{}}}.q{}", {".p", ".q"}},
      {"@charset \"UTF-8\";@import url(x.css);/*! v1 */.r{}.s{}", {".r", ".s"}},
      {".t::before{content:\"} .u{\"}.v{}/* .w{} */.x{}", {".t::before", ".v", ".x"}},
      {"@font-face{src:url(a.woff)}@keyframes k{from{a:b}to{a:c}}.y{}",
       {"@font-face", "@keyframes k", ".y"}},
      {"a:not(.z):nth-child(2n){}input[type=text]{}",
       {"a:not(.z):nth-child(2n)", "input[type=text]"}},
      {"color:red}.after{x:y}.more{}", {".after", ".more"}},
      {"<style>.in{a:b}.page{c:d}</style>", {"<style>.in", ".page"}},
      {".a{b:url('x\\\n<svg>{\\\n</svg>');c:d}.e{}\n.f{}", {".a", ".e", ".f"}},
      {"if(a){b()}else{c()}", {}},
      {"}else{if(a){b}}", {}},
      {"$(function(){$('.x').show()});var o={a:{b:1}};", {}},
      {"<p>{{a}}</p><div onclick=\"f({x:1})\">{y}</div>", {"<p>"}},
      // An escaped or quoted "(" or "=" belongs to the selector.
      {".w-\\[calc\\(100\\%-1rem\\)\\]{width:calc(100% - 1rem)}.sidebar{float:right}.warning{}",
       {".w-\\[calc\\(100\\%-1rem\\)\\]", ".sidebar", ".warning"}},
      {"img[alt*=\"(1)\"]{}a[href$=\".pdf\"]::after{content:\" (PDF)\"}.sidebar{}",
       {"img[alt*=\"(1)\"]", "a[href$=\".pdf\"]::after", ".sidebar"}},
      {"a[onclick*='f(']{}.b\\=c{}.sidebar{}", {"a[onclick*='f(']", ".b\\=c", ".sidebar"}},
      {"@MEDIA print{.p{}}@starting-style{.s{}}.q{}", {".p", ".s", ".q"}},
  };
  for (const TCase &c : cases) {
    TTextEditor editor(QString::fromUtf8(c.Line));
    std::vector<QString> names;
    THtmlMethod::GetEditorSelectorNames(names, editor);
    EXPECT_EQ(names, c.Selectors) << c.Line;
  }
  // Positions count from the text's start, lines from 1.
  std::vector<TSelectorNameItem> items;
  THtmlMethod::GetSelectorItems("p {}\n.a{}\t.b{}", items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].Selector, QString(".b"));
  EXPECT_EQ(items[2].Position, 11);
  EXPECT_EQ(items[2].Line, 2);
}

TEST_F(LinkedStyleSheets, SelectorTextSources) {
  Write("a.css", "disk { }");
  Write("b.css", "disk { }");
  Write("snap.tmp", "snapshot { }");
  Documents.ActivePath = Path("a.css");
  Documents.ActiveEditorText = "editor { }\nsecond { }";
  Documents.OtherTabs = {{Path("b.css"), true, Path("snap.tmp")}};
  std::vector<QString> names;
  EXPECT_TRUE(Method.GetSelectorNames(names, Path("a.css")));
  EXPECT_TRUE(Method.GetSelectorNames(names, Path("b.css")));
  Documents.OtherTabs[0].Modified = false;
  EXPECT_TRUE(Method.GetSelectorNames(names, Path("b.css")));
  EXPECT_EQ(names, std::vector<QString>({"editor", "second", "snapshot", "disk"}));
  EXPECT_FALSE(Method.GetSelectorNames(names, Path("missing.css")));
}

// Snapshots are written as UTF-8: the document reader's guess (here one that
// reads everything wrong) is not asked for them.
TEST_F(LinkedStyleSheets, SnapshotsAreReadAsUtf8) {
  struct TMisreadingDocuments : TFakeDocuments {
    bool LoadTextFile(const QString &, QString &text) const override {
      text = QStringLiteral("misread { }");
      return true;
    }
  } documents;
  Method.Documents = &documents;
  Write("b.css", "disk { }");
  Write("snap.tmp", "\u898b\u51fa\u3057 { }");
  documents.OtherTabs = {{Path("b.css"), true, Path("snap.tmp")}};
  std::vector<QString> names;
  EXPECT_TRUE(Method.GetSelectorNames(names, Path("b.css")));
  EXPECT_EQ(names, std::vector<QString>({"\u898b\u51fa\u3057"}));
  Method.Documents = &Documents;
}

TEST_F(LinkedStyleSheets, ClassAndIdCandidates) {
  Write("page.html",
        "<link href=\"s.css\" rel=stylesheet>\n<style>\ndiv.note, p.note { }\n"
        "#main .box:hover { }\n</style>");
  Write("s.css", "DIV.Wide span { }\n.box { }\np#lead, div#side { }");
  std::vector<QString> classes{"stale"};
  Method.GetClassNames(Path("page.html"), classes, "DIV");
  EXPECT_EQ(classes, std::vector<QString>({"div.note", ".box:hover", "DIV.Wide", ".box"}));
  Method.GetClassNames(Path("page.html"), classes, "");
  EXPECT_EQ(classes,
            std::vector<QString>({"div.note", "p.note", ".box:hover", "DIV.Wide", ".box"}));
  std::vector<QString> ids;
  Method.GetIdNames(Path("page.html"), ids, "div");
  EXPECT_EQ(ids, std::vector<QString>({"#main", "div#side"}));
  Method.GetIdNames(Path("missing.html"), ids, "");
  EXPECT_TRUE(ids.empty());
}

TEST_F(LinkedStyleSheets, JavaScriptFunctionSignatures) {
  Write("a.js",
        "function foo(a, b) {\nvar x = function (y) {\n  Function Bar() {}\n"
        "call(function) \nfunction () {\n");
  QStringList list{"kept"};
  EXPECT_TRUE(Method.GetJavaScriptFunctionNames(Path("a.js"), list));
  EXPECT_EQ(list, QStringList({"kept", "foo(a, b)", "(y)", "Bar()", "()"}));
  QStringList none;
  EXPECT_FALSE(Method.GetJavaScriptFunctionNames(Path("missing.js"), none));
}

// What small pages refer to, to the character: the expectations are what the
// earlier reading, which upper-cased a copy of every tag, returned.
TEST_F(LinkedStyleSheets, PageReferencesOfSmallPages) {
  struct TCase {
    const char *Page;
    std::vector<QString> StyleSheets;
    std::vector<QString> Scripts;
  };
  const TCase cases[] = {
      // Names and attributes in any case; single quotes are kept.
      {"<LINK REL=stylesheet HREF=\"a.css\"><Link href='b.css'><link HrEf=c.css>"
       "<ScRiPt SRC=\"x.js\"></script><script Src=y.js>",
       {"a.css", "'b.css'", "c.css"},
       {"x.js", "y.js"}},
      // Repeated references stay repeated, in the order written.
      {"<link href=\"a.css\"><link href=\"a.css\"><script src=\"x.js\"></script>"
       "<script src=\"x.js\"></script><SCRIPT SRC=\"x.js\"></SCRIPT>",
       {"a.css", "a.css"},
       {"x.js", "x.js", "x.js"}},
      // Empty and missing attributes.
      {"<script src=\"\"></script><script></script><script type=\"t\"></script>"
       "<link rel=icon><link href=\"\"><link href=>",
       {"", "", ""},
       {"", "", ""}},
      // Web addresses and query strings are read as written.
      {"<link href=\"http://example.com/a.css?v=1\" rel=a>"
       "<script src=\"https://example.com/y.js?z=2\"></script>"
       "<link href=\"a.css?x=1&y=2\" rel=a><script src=b.js?v=3></script>",
       {"http://example.com/a.css?v=1", "a.css?x=1&y=2"},
       {"https://example.com/y.js?z=2", "b.js?v=3"}},
      // The forms of @import, a broken one and one without its semicolon.
      {"<style>@import \"a.css\"; @import url(b.css); @IMPORT url('c.css') screen;\n"
       "@import\n\"d.css\"; @import 'e.css' print;@import url(\"f.css\")</style>",
       {"a.css", "b.css", "c.css", "d.css", "e.css print"},
       {}},
      {"@import;x\n@import \"a.css\";@importb.css;@Import url( c.css );",
       {"a.css", ".css", " c.css "},
       {}},
      // Tags cut at the end of the text, a "<" before the tag's end.
      {"<script src=\"a.js\"></script><link href=\"a.css\"><script src=\"b.js\"",
       {"a.css"},
       {"a.js"}},
      {"<link href=\"a.css\" <p>x</p><link href=\"b.css\"><script src=c.js>", {}, {"c.js"}},
      {"<script src=a.js>", {}, {"a.js"}},
      // Longer tag names, blanks other than a space, values with marks in them.
      {"<scripts src=\"a.js\"><linked href=\"a.css\"><link\nhref=\"b.css\"><script\tsrc=\"b.js\">"
       "<script src=\"c>d.js\"><link href=\"e.css\"/><link href=f.css/>"
       "<link data-href=\"g.css\" href=\"h.css\"><link href=i.css title='href=\"j.css\"'>",
       {"a.css", "", "e.css", "f.css", "h.css", "i.css"},
       {"a.js", "", "c"}},
      // A tag counts only when its name and a blank follow somewhere later.
      {"<script>a</script><script>b</script>", {}, {}},
      {"<script>a</script> <script src=x.js></script><link>", {}, {"", "x.js"}},
      // Letters that change case outside ASCII.
      {"<\u017Fcript src=\"a.js\"></script><l\u0131nk href=\"a.css\"><link href=\"\u00E9.css\">",
       {"a.css", "\u00E9.css"},
       {"a.js"}},
      // Attribute values are read as a browser reads them: character
      // references stand for their characters; @import in a style block is
      // raw text and keeps them.
      {"<link href=\"c&amp;d.css\"><script src=\"s&#x26;t&#38;u.js\"></script>"
       "<link href=x&copy.css><link href=\"y&copy=1.css\"><style>@import \"e&#38f.css\";</style>",
       {"c&d.css", "x\u00A9.css", "y&copy=1.css", "e&#38f.css"},
       {"s&t&u.js"}},
      // Blanks at either end and line breaks within are no part of the address.
      {"<link href=\" a.css&#10; \"><link href=\"b\n.css\"><script src=\"c&#9;.js \"></script>",
       {"a.css", "b.css"},
       {"c.js"}},
  };
  for (const TCase &row : cases) {
    Write("page.html", QString::fromUtf8(row.Page));
    TPageReferences references;
    ASSERT_TRUE(Method.GetPageReferences(Path("page.html"), references));
    EXPECT_EQ(references.StyleSheets, row.StyleSheets) << row.Page;
    EXPECT_EQ(references.Scripts, row.Scripts) << row.Page;
  }
}
