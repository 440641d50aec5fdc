#include "CssTestSupport.h"

#include "css/ClassSensor.h"
#include "css/LargeArray.h"
#include "css/SelectorMatch.h"

using namespace KlCssTest;

namespace {

class ClassSensor : public CssTest {
 protected:
  QTreeWidget List;
  TClassSensor Sensor{Host, &List};

  // Runs the sensor on a saved page.
  void RunOn(const QString &text, const QString &name = u"page.html"_qs) {
    Activate(Write(name, text));
    Sensor.Run();
  }
  QStringList Rows() const {
    QStringList rows;
    for (const auto &item : Sensor.Items)
      rows << QStringLiteral("%1|%2|%3|%4|%5")
                  .arg(item.Name, item.Attribute, item.ElementName, QString::number(item.Line),
                       item.Status);
    return rows;
  }
  void SelectRow(int index) { List.setCurrentItem(List.topLevelItem(index)); }
};

}  // namespace

TEST_F(ClassSensor, ValuesOfEveryClassAndIdAttribute) {
  struct {
    const char *Name;
    QString Text;
    QStringList Rows;
  } cases[] = {
      {"split value on line 3",
       u"<html>\n<body>\n<div class=\"a b\">"_qs,
       {"a|CLASS|div|3|見つかりません", "b|CLASS|div|3|見つかりません"}},
      {"two blanks and a trailing blank",
       u"<p class=\"a  b\"><p class=\"c \">"_qs,
       {"a|CLASS|p|1|見つかりません", "|CLASS|p|1|見つかりません", "b|CLASS|p|1|見つかりません",
        "c|CLASS|p|1|見つかりません", "|CLASS|p|1|見つかりません"}},
      {"quoting and letter case",
       u"<p Class='x'><i ID=y><b class = \"z\">"_qs,
       {"x|CLASS|p|1|見つかりません", "y|ID|i|1|見つかりません"}},
      {"TAB before the name", u"<p\tclass=\"t\">"_qs, {"t|CLASS|p|1|見つかりません"}},
      {"continued tag and running text",
       u"<p\nclass=\"no\">\nwrite class=\"x\" here <b class=\"k\">"_qs,
       {"k|CLASS|b|3|見つかりません"}},
      // The tag around a value is found on its line or, when it runs over
      // lines or far along one, in the text around it.
      {"tags over lines",
       u"<div\n id=\"o\" lang=\"ja\"\n>\n<span class=\"p\" \n>\n<em id=\"q\" \n<b>"_qs,
       {"o|ID|div|2|見つかりません", "p|CLASS|span|4|見つかりません"}},
      {"tags far along a line",
       u"<section"_qs + QString(300, u' ') + u" class=\"far\""_qs + QString(300, u' ') +
           u"><a id=\"near\" href=\"x\">a > b class=\"no\" <i class=\"open\" < >"_qs,
       {"far|CLASS|section|1|見つかりません", "near|ID|a|1|見つかりません"}},
  };
  for (const auto &c : cases) {
    RunOn(c.Text);
    EXPECT_EQ(Rows(), c.Rows) << c.Name;
  }
}

TEST_F(ClassSensor, StatusesFromTheSheetsInLinkOrder) {
  Write(u"s.css"_qs, u"p.x, .y:hover, div .z span, .w.v {}\n#main {}\n.both {}"_qs);
  RunOn(
      u"<link rel=\"stylesheet\" href=\"s.css\">\n<style>\n.both {}\n.own {}\n</style>\n"
      u"<p class=\"x y z w both own\" id=\"main\">"_qs);
  EXPECT_EQ(Rows(),
            (QStringList{"x|CLASS|p|6|定義済", "y|CLASS|p|6|定義済",
                         "z|CLASS|p|6|セレクターのサブセット", "w|CLASS|p|6|見つかりません",
                         "both|CLASS|p|6|定義済", "own|CLASS|p|6|定義済", "main|ID|p|6|定義済"}));
  EXPECT_EQ(Sensor.Items[4].FileName, u"s.css"_qs);
  EXPECT_EQ(Sensor.Items[5].FilePath, Documents.ActivePath);
  EXPECT_TRUE(Sensor.Items[3].FilePath.isEmpty());
  EXPECT_EQ(Sensor.Items[3].ImageIndex, 15);
  EXPECT_EQ(List.topLevelItem(3)->background(0).color(), QColor(255, 236, 236));
  EXPECT_EQ(List.topLevelItem(5)->background(0).color(), QColor(238, 253, 250));
}

// A minified sheet writes many rules on each line, inside @media and
// @supports blocks too; a comment or a string that holds braces defines
// nothing, and a picture written into a string over several lines hides no
// rule after it.
TEST_F(ClassSensor, FindsEveryClassOfAMinifiedSheet) {
  QFile fixture(KlTest::SuiteDataDir() + QStringLiteral("/minified.css"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  Write(u"site.min.css"_qs, QString::fromUtf8(fixture.readAll()));
  RunOn(
      u"<link rel=\"stylesheet\" href=\"site.min.css\">\n"
      u"<div class=\"sidebar warning wrapper footer note no-print spinner cards "
      u"card nav sidebar-toggle active commented-out\" id=\"top-link\">"_qs);
  EXPECT_EQ(Rows(), (QStringList{
                        "sidebar|CLASS|div|2|定義済",
                        "warning|CLASS|div|2|定義済",
                        "wrapper|CLASS|div|2|定義済",
                        "footer|CLASS|div|2|定義済",
                        "note|CLASS|div|2|定義済",
                        "no-print|CLASS|div|2|定義済",
                        "spinner|CLASS|div|2|定義済",
                        "cards|CLASS|div|2|定義済",
                        "card|CLASS|div|2|定義済",
                        "nav|CLASS|div|2|定義済",
                        "sidebar-toggle|CLASS|div|2|定義済",
                        "active|CLASS|div|2|見つかりません",
                        "commented-out|CLASS|div|2|見つかりません",
                        "top-link|ID|div|2|定義済",
                    }));
}

// An escaped or quoted "(" in a selector hides no rule after it.
TEST_F(ClassSensor, MinifiedLineWithEscapedParenthesesDefinesItsClasses) {
  Write(u"s.min.css"_qs,
        u".w-\\[calc\\(100\\%-1rem\\)\\]{width:calc(100% - 1rem)}.sidebar{float:right}"
        u"img[alt*=\"(1)\"]{}.warning{color:red}"_qs);
  RunOn(u"<link rel=\"stylesheet\" href=\"s.min.css\">\n<div class=\"sidebar warning\">"_qs);
  EXPECT_EQ(Rows(), (QStringList{"sidebar|CLASS|div|2|定義済", "warning|CLASS|div|2|定義済"}));
}

// A piece without a class that defines an id decides before any piece with
// a class, whichever sheet comes first.
TEST_F(ClassSensor, IdPiecesDecideBeforeClassPieces) {
  Write(u"s.css"_qs, u".c #x {}\n.c .y {}"_qs);
  RunOn(u"<link rel=\"stylesheet\" href=\"s.css\">\n<style>\n#x {}\n.y {}\n</style>\n"
        u"<p id=\"x\" class=\"y\">"_qs);
  ASSERT_EQ(Rows(), (QStringList{"y|CLASS|p|6|定義済", "x|ID|p|6|定義済"}));
  EXPECT_EQ(Sensor.Items[0].FileName, u"s.css"_qs);
  EXPECT_EQ(Sensor.Items[1].FilePath, Documents.ActivePath);
}

// An editor that holds its text in two runs (split inside a value) gives the
// same rows as one that holds it in one.
TEST_F(ClassSensor, TextInTwoRunsReadsAsOne) {
  class TSplitEditor : public TTextEditor {
   public:
    using TTextEditor::TTextEditor;
    void ReadText(const std::function<void(const TTextPieces &)> &read) const override {
      const QString text = Text();
      const QStringView view(text);
      read(TTextPieces{view.left(text.size() / 2), view.mid(text.size() / 2)});
    }
  };
  const QString page = u"<style>\n.a {}\n</style>\n<p class=\"a b\">\n<div id=\"c\">"_qs;
  RunOn(page);
  const QStringList whole = Rows();
  TSplitEditor split(page);
  Host.Editor = &split;
  Sensor.Run();
  EXPECT_EQ(Rows(), whole);
  EXPECT_EQ(whole.size(), 3);
}

// The extension is compared in its letter case; a page's linked sheets are
// read whatever the page is called.
TEST_F(ClassSensor, ExtensionOfTheDocumentDecidesItsOwnSelectors) {
  Write(u"s.css"_qs, u".linked {}"_qs);
  struct {
    const char *Name;
    bool OwnRead;
  } cases[] = {{"page.HTML", false}, {"page.php", false}, {"page", false}, {"page.html", true},
               {"page.shtm", true}};
  for (const auto &c : cases) {
    RunOn(u"<link rel=\"stylesheet\" href=\"s.css\">\n<style>\n.own {}\n</style>"
          u"<p class=\"own linked\">"_qs,
          QString::fromLatin1(c.Name));
    ASSERT_EQ(Sensor.Items.size(), 2u) << c.Name;
    EXPECT_EQ(Sensor.Items[0].Result == 0, c.OwnRead) << c.Name;
    EXPECT_EQ(Sensor.Items[1].Result, 0) << c.Name;
    EXPECT_EQ(Sensor.Items[1].FileName, u"s.css"_qs) << c.Name;
  }
}

TEST_F(ClassSensor, MessagesForUntitledAndEmptyDocuments) {
  Documents.ActivePath.clear();
  Editor.SetText(u"<p class=\"a\">"_qs);
  Sensor.Run();
  ASSERT_EQ(Sensor.Items.size(), 1u);
  EXPECT_EQ(Sensor.Items[0].Name, u"ファイルを保存後に実行して下さい"_qs);
  SelectRow(0);
  EXPECT_FALSE(Sensor.SelectOccurrence());
  RunOn(u"<p>none</p>"_qs);
  EXPECT_EQ(Sensor.Items[0].Name, u"検出されませんでした。"_qs);
}

TEST_F(ClassSensor, RenameTouchesOnlyTheValue) {
  // A name found as a substring elsewhere on its line ("a" in "class").
  RunOn(u"<div class=\"a\"><span class=\"a\">"_qs);
  Sensor.AskNewName = [](const TClassSensor::TItemInfo &, QString &name) {
    name = u"renamed"_qs;
    return true;
  };
  SelectRow(1);
  WriteSetting("CLASSSENSOR", "AutoRecheckAfter", 0);
  Sensor.Modify();
  EXPECT_EQ(Editor.Text(), u"<div class=\"a\"><span class=\"renamed\">"_qs);
  // An empty name (two blanks) is never renamed: nothing would be replaced.
  RunOn(u"<p class=\"a  b\">"_qs);
  SelectRow(1);
  Sensor.Modify();
  EXPECT_EQ(Editor.Text(), u"<p class=\"a  b\">"_qs);
}

TEST_F(ClassSensor, SelectionFindsItsOwnOccurrenceOrAsksToRefresh) {
  RunOn(u"<p class=\"a\"><p class=\"a\">"_qs);
  SelectRow(1);
  ASSERT_TRUE(Sensor.SelectOccurrence());
  EXPECT_EQ(Editor.SelectionStart(), 23);
  EXPECT_EQ(Editor.SelectedText(), u"a"_qs);
  Editor.SetText(u"<p class=\"b\"><p class=\"b\">"_qs);
  KlTest::MessageBoxAnswers answers(IDOK);
  EXPECT_FALSE(Sensor.SelectOccurrence());
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"項目が見つかりませんでした。"_qs));
}

TEST_F(ClassSensor, DoubleClickSelectsOrRenames) {
  Write(u"s.css"_qs, u".known {}"_qs);
  RunOn(u"<link rel=\"stylesheet\" href=\"s.css\"><p class=\"known unknown\">"_qs);
  int asked = 0;
  Sensor.AskNewName = [&asked](const TClassSensor::TItemInfo &, QString &) {
    ++asked;
    return false;
  };
  SelectRow(0);
  Sensor.ListViewMouseDown(true, false);
  EXPECT_EQ(Editor.SelectedText(), u"known"_qs);
  EXPECT_EQ(asked, 0);
  Sensor.ListViewMouseDown(true, true);
  EXPECT_EQ(asked, 1);
  SelectRow(1);
  Sensor.ListViewMouseDown(true, false);
  EXPECT_EQ(asked, 2);
}

// The index answers as asking every selector in turn would: the first one that
// defines the name decides, else the last one holding it before a further
// compound.
TEST(ClassSensorIndex, AnswersAsEverySelectorInTurn) {
  const QStringList selectors = {
      u"div .z span"_qs, u"p.x"_qs,          u".y:hover"_qs,     u".w.v"_qs,
      u"ul > li.x + a"_qs, u"ns|.q .r"_qs,   u".a:b:c"_qs,       u"  .Mixed  "_qs,
      u"#main .x"_qs,    u"a.q|b"_qs,        u"section  >  .z"_qs, u".z:not(.y) .t"_qs,
      u"p.x:first-child"_qs, u".t .t"_qs,    u".only"_qs,        u"x > > .deep"_qs};
  const std::pair<const char *, const char *> names[] = {
      {"p", ".x"},  {"div", ".x"}, {"li", ".x"},   {"p", ".y"},  {"a", ".z"},   {"p", ".w"},
      {"p", ".v"},  {"a", ".q"},   {"a", ".r"},    {"a", ".a"},  {"a", ".a:b"}, {"a", ".mixed"},
      {"DIV", ".MIXED"}, {"p", "#main"}, {"a", ".q|b"}, {"a", ".t"}, {"b", ".only"}, {"", ".z"},
      {"a", ".deep"}, {"a", ".none"}, {"section", ".z"}};
  std::vector<QString> framed;
  SelectorMatch::TCompoundIndex index;
  // Selectors added out of order count by their numbers.
  SelectorMatch::TCompoundIndex numbered;
  for (const QString &selector : selectors) {
    framed.push_back(SelectorMatch::Framed(selector));
    index.Add(selector);
  }
  for (int i = int(selectors.size()) - 1; i >= 0; --i)
    numbered.Add(selectors[i], i);
  for (const auto &[element, name] : names) {
    const SelectorMatch::TNeedles needles(QString::fromLatin1(element), QString::fromLatin1(name));
    int expected = 3;
    int expectedSelector = -1;
    for (int i = 0; i < int(framed.size()); ++i) {
      const int match = needles.Match(framed[i]);
      if (match == 3)
        continue;
      expectedSelector = i;
      expected = match;
      if (match < 2)
        break;
    }
    int selector = -2;
    EXPECT_EQ(index.Match(QString::fromLatin1(element), QString::fromLatin1(name), selector),
              expected)
        << element << name;
    EXPECT_EQ(selector, expectedSelector) << element << name;
    int numberedSelector = -2;
    EXPECT_EQ(numbered.Match(QString::fromLatin1(element), QString::fromLatin1(name),
                             numberedSelector),
              expected)
        << element << name;
    EXPECT_EQ(numberedSelector, expectedSelector) << element << name;
  }
}

// Large tables come from the system in large pages: zeroed, and kept when
// they grow past the size where the room changes its kind.
TEST(LargeArray, ZeroedAndKeptWhenGrowing) {
  TLargeArray<uint64_t> table(100000);
  uint64_t sum = 0;
  for (size_t i = 0; i < table.size(); ++i) sum += table[i];
  EXPECT_EQ(sum, 0u);
  TLargeArray<int> grown;
  for (int i = 0; i < 300000; ++i) grown.push_back(i);
  ASSERT_EQ(grown.size(), 300000u);
  EXPECT_EQ(grown[0], 0);
  EXPECT_EQ(grown[70000], 70000);
  EXPECT_EQ(grown[299999], 299999);
}

// The index splits selectors into compounds in one pass; it must split them
// where the framed text of the needle search has its blanks, for every mix of
// blanks, TABs, combinators, markers-like underscores and letter case.
TEST(ClassSensorIndex, CompoundsAsTheFramedText) {
  QStringList selectors = {
      u""_qs,           u"   "_qs,         u">"_qs,            u"a"_qs,
      u" a > b "_qs,    u"a>>b"_qs,        u"a > > b"_qs,      u"a\tb"_qs,
      u"a\t b"_qs,      u"\t.x\t"_qs,      u"a \t> \t+ b"_qs,  u"A.B ~ C:Hover"_qs,
      u"+ a"_qs,        u"a +"_qs,         u"a__C__b"_qs,      u"x__D__ y"_qs,
      u".b__e .c"_qs,   u"a\u0001b"_qs,    u"a \u0001 b"_qs,   u"ns|a  .q"_qs};
  // Random selectors over the characters that decide the split.
  const QString alphabet = u"aB. \t>+~:|_#\u0001\u00C9\u00E9"_qs;
  quint32 seed = 12345;
  for (int n = 0; n < 2000; ++n) {
    QString selector;
    for (int length = int(seed % 12); length > 0; --length) {
      seed = seed * 1103515245u + 12345u;
      selector += alphabet[int((seed >> 16) % alphabet.size())];
    }
    seed = seed * 1103515245u + 12345u;
    selectors << selector;
  }
  for (const QString &selector : selectors) {
    const QString framed = SelectorMatch::Framed(selector);
    const QStringList expected = framed.mid(1, framed.size() - 2).split(u' ');
    QString lower;
    QStringList compounds;
    for (const QStringView compound : SelectorMatch::Compounds(selector, lower))
      compounds << compound.toString();
    EXPECT_EQ(compounds, expected) << selector.toStdString();
  }
}
