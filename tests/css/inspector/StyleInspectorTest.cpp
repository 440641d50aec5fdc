// The inspector's definition files, reading the rule at the caret and
// writing values back.
#include "common/TestSupport.h"
#include "css/colors/ColorServices.h"
#include "css/inspector/InspectorRule.h"
#include "css/inspector/StyleInspector.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <random>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Exercises the style inspector from definition file to editor text: loading the sheets, finding
// the rule at the caret, filling the grid and writing values back. The tests put the caret with
// CaretAt, call RefreshFromEditor so that the grid follows, and then change values through the
// inspector. In a page, as opposed to a style sheet, a rule counts only inside a style element,
// and that look-back is compared with a plain version kept here. This text is the definition file:
// its index names a section that does not exist, and "[text]" appears twice.
const char *const Definitions =
    "[DATA]\n"
    "name,Test CSS\n"
    "index,box  text missing\n"
    "\n"
    "[box]\n"
    "width,(auto,%num,@inherit)|幅|auto|要素|なし|あり|視覚|幅の説明|x\n"
    "color,(%color,%colorlist)|色\n"
    "[text]\n"
    "\n"
    "[text]\n"
    "font-family,(%fontlist)|書体\n"
    "margin,\n"
    "odd,(a, ,b\n";

class InspectorTest : public ::testing::Test {
 protected:
  InspectorTest() {
    QDir().mkpath(Folder());
    KlTest::WriteFile(QDir(Folder()).filePath(u"Test.si"_s), Definitions);
    Settings().WriteIniString(u"Kestline.ini"_s, u"STYLEINSPECTOR"_s, u"InspectorFile"_s,
                              u"Test"_s);
  }
  ~InspectorTest() override { ColorServices() = TColorServices(); }
  QString Folder() const { return Data.FilePath(u"inspector"_s); }
  // The callbacks are set before Start, because Start already loads the definitions and shows the
  // title. With false the text is treated as a page instead of a style sheet.
  std::unique_ptr<TStyleInspector> Make(bool styleSheet = true) {
    auto inspector = std::make_unique<TStyleInspector>(nullptr, &Search, Editor, Html, &Container,
                                                       Folder());
    inspector->IsStyleSheet = [styleSheet] { return styleSheet; };
    inspector->ShowTitle = [this](const QString &title) { Title = title; };
    inspector->Start();
    return inspector;
  }
  QString ValueOf(TStyleInspector &inspector, const QString &name) {
    for (int row = 0; row < inspector.Grid->rowCount(); ++row)
      if (inspector.RowName(row) == name)
        return inspector.Grid->item(row, 1)->text();
    return u"<none>"_s;
  }
  // The first "|" marks the caret and is taken out before the text is set, so its index is also
  // the caret's position. The text must contain one.
  void CaretAt(const QString &marked) {
    QString text = marked;
    const int caret = int(text.indexOf(u'|'));
    text.remove(caret, 1);
    Editor.SetText(text);
    Editor.SetSelectionStart(caret);
  }
  KlTest::TempDataFolder Data;
  THtmlMethod Html;
  TTextEditor Editor;
  QWidget Container;
  QLineEdit Search;
  QString Title;
};

}  // namespace

TEST_F(InspectorTest, DefinitionFileFormat) {
  std::vector<TSheet> sheets;
  QString title;
  ASSERT_EQ(InspectorDefinitions::Load(QDir(Folder()).filePath(u"Test.si"_s), sheets, title),
            InspectorDefinitions::Loaded);
  EXPECT_EQ(title, u"Test CSS"_s);
  // Section headers are put in brackets so that the order of headers and rows can be compared in
  // one go. "missing" gives no header at all.
  QStringList names;
  for (const TSheet &sheet : sheets) names << (sheet.IsSection ? u'[' + sheet.Name + u']' : sheet.Name);
  // "box" runs into the first "[text]" header (no blank line between them),
  // which becomes a row without name; "text" is that header, with no lines.
  EXPECT_EQ(names, (QStringList{u"[box]"_s, u"width"_s, u"color"_s, u""_s, u"[text]"_s}));
  EXPECT_EQ(sheets[1].Choices, (QStringList{u"auto"_s, u"%num"_s, u"@inherit"_s}));
  EXPECT_EQ(sheets[1].Description, u"幅の説明"_s);
  EXPECT_EQ(sheets[1].Extra, u"x"_s);
  EXPECT_TRUE(sheets[2].IsColor);
  EXPECT_FALSE(sheets[1].IsColor);

  struct Case {
    const char *Line;
    const char *Name;
    QStringList Choices;
  };
  // A choice list may lack its closing bracket, a blank choice stays as an empty one, and a line
  // without a comma has no name. In "x,(a,b)c)" the last bracket closes the list, so the second
  // choice is "b)c".
  for (const Case &c : {Case{"margin,", "margin", {}}, Case{"odd,(a, ,b", "odd", {u"a"_s, u""_s, u"b"_s}},
                        Case{"nocomma", "", {}}, Case{"x,(a,b)c)", "x", {u"a"_s, u"b)c"_s}}}) {
    const TSheet sheet = InspectorDefinitions::ParsePropertyLine(QString::fromUtf8(c.Line));
    EXPECT_EQ(sheet.Name, QString::fromUtf8(c.Name)) << c.Line;
    EXPECT_EQ(sheet.Choices, c.Choices) << c.Line;
  }
  QStringList section;
  // Spaces inside the brackets make it another name, while case does not matter. A line of only
  // blanks ends the section, which is why "b" is left out.
  EXPECT_FALSE(InspectorDefinitions::ReadSection({u"[ box ]"_s, u"a"_s}, u"box"_s, section));
  EXPECT_TRUE(InspectorDefinitions::ReadSection({u"[BOX]"_s, u"a"_s, u" \t"_s, u"b"_s}, u"box"_s,
                                                section));
  EXPECT_EQ(section, QStringList{u"a"_s});
}

TEST_F(InspectorTest, MissingFilesAndDataAreReported) {
  // Must exist before Make, which already brings up the first message.
  KlTest::MessageBoxAnswers answers(IDOK);
  Settings().WriteIniString(u"Kestline.ini"_s, u"STYLEINSPECTOR"_s, u"InspectorFile"_s, u"None"_s);
  auto inspector = Make();
  EXPECT_TRUE(inspector->Unavailable);
  EXPECT_EQ(Title, u" - Unloaded"_s);
  // The file is there but has no data section, which is a different state from a file that cannot
  // be found.
  KlTest::WriteFile(QDir(Folder()).filePath(u"NoData.si"_s), "[box]\nwidth,(auto)\n");
  inspector->ReloadDefinitions(u"NoData"_s);
  EXPECT_EQ(Title, u" - Invalid Data"_s);
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_TRUE(answers.Requests()[1].Text.contains(u"NoData.si"_s));
  // A failed load is not final: a good file makes the inspector usable again, and the title drops
  // the dash.
  inspector->ReloadDefinitions(u"Test"_s);
  EXPECT_FALSE(inspector->Unavailable);
  EXPECT_EQ(Title, u" Test CSS"_s);
}

TEST_F(InspectorTest, ReadsTheRuleAroundTheCaret) {
  auto inspector = Make();
  struct Case {
    const char *Marked;
    bool InRule;
    const char *Width;
    bool Important;
  };
  // The caret is in the rule right after "{" and right before "}", but not after "}". Property
  // names and "!important" are matched in lower case only: "WIDTH" leaves the row empty, and
  // "!IMPORTANT" stays part of the value.
  for (const Case &c : {Case{"p {|width: 10px; color: red}", true, "10px", false},
                        Case{"p { width: 10px }|", false, "", false},
                        Case{"p { width: 10px |}", true, "10px", false},
                        Case{"p { WIDTH: 10px |}", true, "", false},
                        Case{"p { width: 1px!important |}", true, "1px", true},
                        Case{"p { width: 1px !IMPORTANT |}", true, "1px !IMPORTANT", false}}) {
    CaretAt(QString::fromUtf8(c.Marked));
    inspector->RefreshFromEditor();
    EXPECT_EQ(inspector->InRule(), c.InRule) << c.Marked;
    EXPECT_EQ(ValueOf(*inspector, u"width"_s), QString::fromUtf8(c.Width)) << c.Marked;
    EXPECT_EQ(inspector->FindSheet(u"width"_s)->Important, c.Important) << c.Marked;
    EXPECT_EQ(inspector->Grid->isEnabled(), c.InRule) << c.Marked;
  }
}

// Braces of a script are no rule in a page; those of a <style> element are.
TEST_F(InspectorTest, InAPageOnlyStyleElementsHoldRules) {
  auto inspector = Make(false);
  CaretAt(u"<script>function f() { width: 1; |}</script>"_s);
  inspector->RefreshFromEditor();
  EXPECT_FALSE(inspector->InRule());
  // Outside a rule the write is refused, and the script in the editor must stay untouched.
  EXPECT_FALSE(inspector->WriteRuleBack(u"width"_s, u"2px"_s));
  EXPECT_EQ(Editor.Text(), u"<script>function f() { width: 1; }</script>"_s);
  CaretAt(u"<style>\np { width: 1px; |}\n</style>"_s);
  inspector->RefreshFromEditor();
  EXPECT_TRUE(inspector->InRule());
  EXPECT_EQ(ValueOf(*inspector, u"width"_s), u"1px"_s);
  // The last "<style" or "</style" before the rule decides, in any case.
  struct Case {
    const char16_t *Marked;
    bool InRule;
  };
  // The "<" in "a<b" is no style tag and is passed over, so the "</STYLE>" before it decides.
  // "<style p {" has no ">" before the rule and does not count as an opened element.
  for (const Case &c : {Case{u"<STYLE media=print>p { width: 1px; |}", true},
                        Case{u"<style>a {}</style><p>x</p><style type='text/css'>p { a: 1; |}", true},
                        Case{u"<style>a {}</STYLE><script>if (a<b) { a: 1; |}</script>", false},
                        Case{u"<style p { width: 1px; |}", false},
                        Case{u"<p>text</p><div>{ a: 1; |}</div>", false}}) {
    CaretAt(QString::fromUtf16(c.Marked));
    inspector->RefreshFromEditor();
    EXPECT_EQ(inspector->InRule(), c.InRule) << QString::fromUtf16(c.Marked).toStdString();
  }
}

// The <style> tag is looked for through windows that grow, up to 200,000
// units back: one beyond a window's edge is found, one farther is not.
TEST_F(InspectorTest, AStyleTagFarBeforeTheRuleStillDecides) {
  auto inspector = Make(false);
  struct Case {
    QString Before;
    int Filler;
    bool InRule;
  };
  // With 4090 units of filler the brace stands at 7 + 4090 + 2 = 4099, so a look back of 4096
  // units starts in the middle of the "<style>" tag.
  for (const Case &c : {Case{u"<style>"_s, 4090, true}, Case{u"<style>"_s, 70000, true},
                        Case{u"<style>"_s, 199000, true}, Case{u"<style>"_s, 201000, false},
                        Case{u"<style>a {}</style>"_s, 20000, false}}) {
    CaretAt(c.Before + QString(c.Filler, u'x') + u"p { width: 1px; |}"_s);
    inspector->RefreshFromEditor();
    EXPECT_EQ(inspector->InRule(), c.InRule) << c.Before.toStdString() << " " << c.Filler;
  }
}

namespace {

// The answer as it was worked out from one copy of the 200,000 units before
// the rule: the windows that grow must give it for every text and caret.
bool InStyleElementFromOneCopy(TMarkupEditor &editor, bool &found, int &start, int &length) {
  found = THtmlMethod::FindEnclosingPair(editor, start, length, u"{"_s, u"}"_s);
  if (!found)
    return false;
  const int from = std::max(0, start - 200000);
  const QString text = editor.TextRange(from, start - from);
  // Ends just before the opening brace, so nothing of the rule itself is searched.
  const QStringView before = QStringView(text).left(start - 1 - from);
  // Stops explicitly at index 0, since lastIndexOf takes a start of -1 to mean the last character
  // and the search would begin again from the end.
  for (qsizetype at = before.lastIndexOf(u'<'); at >= 0; at = at > 0 ? before.lastIndexOf(u'<', at - 1) : -1) {
    const QStringView tag = before.mid(at);
    if (tag.startsWith(u"</style", Qt::CaseInsensitive))
      return false;
    if (tag.startsWith(u"<style", Qt::CaseInsensitive))
      return before.indexOf(u'>', at) >= 0;
  }
  return false;
}

QString RandomMarkup(std::mt19937 &random, int tokens, bool braces, std::vector<int> *starts = nullptr) {
  // Whole tags, cut-off tags and single brackets, with an emoji of two UTF-16 units that a
  // window's edge can split. The two braces must stay last, because the count below leaves them
  // out by position.
  static const QStringList Pieces = {u"<style>"_s, u"</style>"_s, u"<STYLE x>"_s, u"</STYLE"_s, u"<Style"_s,
                                     u"<st"_s,     u"</st"_s,     u"<p>"_s,       u"<"_s,       u">"_s,
                                     u"a"_s,       u"b"_s,        u"\U0001F600"_s, u"{"_s,      u"}"_s};
  QString text;
  const int choices = int(Pieces.size()) - (braces ? 0 : 2);
  for (int i = 0; i < tokens; ++i) {
    // Notes where each piece begins, so that the caller can aim a window's edge at a tag.
    if (starts)
      starts->push_back(int(text.size()));
    // The plain remainder, unlike a standard distribution, gives the same pieces with any library,
    // so a failure can be repeated.
    text += Pieces[int(random() % unsigned(choices))];
  }
  return text;
}

}  // namespace

// Random pages against the single copy: short ones with the caret everywhere,
// and long ones whose tags straddle the edge of each window and of the
// 200,000 units looked back.
TEST_F(InspectorTest, GrowingWindowsGiveTheAnswerOfOneCopy) {
  // A fixed seed: the same texts are tried on each run.
  std::mt19937 random(106);
  const auto compare = [&](const QString &text, int caret) {
    Editor.SetText(text);
    Editor.SetSelectionStart(caret);
    bool found = false;
    int start = 0, length = 0;
    const bool expected = InStyleElementFromOneCopy(Editor, found, start, length);
    TRuleBlock block;
    const bool inRule = InspectorRule::FindRule(Editor, false, block);
    // FindRule must say yes only if there is a pair of braces and it lies in a style element.
    if (inRule != (found && expected)) {
      ADD_FAILURE() << "caret " << caret << " of " << text.size() << ": "
                    << text.left(60).toStdString() << " ... " << text.right(60).toStdString();
      // The callers stop at the first difference, as thousands of texts follow and would bury it.
      return false;
    }
    return true;
  };
  for (int round = 0; round < 300; ++round) {
    const QString text = RandomMarkup(random, int(random() % 30), true);
    // Includes the position after the last unit, where the caret can stand as well.
    for (int caret = 0; caret <= text.size(); ++caret)
      if (!compare(text, caret))
        return;
  }
  // The distances before the brace at which an edge is tested; 199999 and 200000 are the last two
  // steps up to the limit.
  for (const int window : {4096, 16384, 65536, 199999, 200000}) {
    for (int round = 0; round < 60; ++round) {
      std::vector<int> starts;
      const QString head = RandomMarkup(random, 12, false, &starts);
      // The edge falls at `edge` units into the head: anywhere, or on the
      // first or second unit of one of its last tags.
      const int edge = round % 2 == 0 ? int(random() % unsigned(head.size() + 1))
                                      : starts[starts.size() - 1 - random() % 3] + round / 2 % 2;
      // Tags near the rule too, or only a ">" that may close a tag far back.
      const QString tail = round % 3 == 0 ? RandomMarkup(random, 3, false) : round % 3 == 1 ? u">"_s : QString();
      // Makes head, filler and tail together window + edge units long. The brace follows them, so
      // a look back of window units begins exactly at edge. With a window of 4096 and an edge of
      // 10, the brace is at 4106.
      const int filler = window + edge - int(head.size()) - int(tail.size());
      if (filler < 0)
        continue;
      const QString text = head + QString(filler, u'x') + tail + u"{ a: 1; }"_s;
      // The rule "{ a: 1; }" has 9 units, so this is the index of its brace. The carets are right
      // behind the brace and after the colon.
      const int open = int(text.size()) - 9;
      for (const int caret : {open + 1, open + 4})
        if (!compare(text, caret))
          return;
    }
  }
}

namespace {

// Counts the units the inspector copies out of the text.
class TCountingEditor : public TTextEditor {
 public:
  using TTextEditor::TTextEditor;
  // Counts what was really returned, which at the end of the text may be less than was asked for.
  // The method is const, hence the mutable counter.
  QString TextRange(int start, int length) const override {
    QString range = TTextEditor::TextRange(start, length);
    Read += range.size();
    return range;
  }
  mutable qsizetype Read = 0;
};

}  // namespace

// A rule far from any tag in a large page: the units before it are looked
// through about once, not once more for every window that grows.
TEST(InspectorRuleTest, ALookBackWithoutATagReadsEachUnitOnce) {
  for (const QString &before : {QString(), u"<style>"_s}) {
    // The filler is longer than the look-back, so the "<style>" of the second text is out of reach
    // and the rule must not be found.
    TCountingEditor editor(before + QString(300000, u'x') + u"p { a: 1; }"_s);
    editor.SetSelectionStart(int(editor.TextLength()) - 2);
    int start = 0, length = 0;
    ASSERT_TRUE(THtmlMethod::FindEnclosingPair(editor, start, length, u"{"_s, u"}"_s));
    // Takes the cost of finding the braces and sets the counter to zero. FindRule has to find them
    // too, so that share is subtracted below.
    const qsizetype pair = std::exchange(editor.Read, 0);
    TRuleBlock block;
    EXPECT_FALSE(InspectorRule::FindRule(editor, false, block));
    // Copying windows of 4096, 16384, 65536 and 200000 units afresh would come to 286,016 and
    // fail; 64 units are left as slack.
    EXPECT_LE(editor.Read - pair, 200000 + 64) << before.toStdString();
  }
}

TEST_F(InspectorTest, WritesValuesBackAndClears) {
  auto inspector = Make();
  CaretAt(u"p {| width: 10px; color: red; unknown: 1 }"_s);
  inspector->RefreshFromEditor();
  EXPECT_TRUE(inspector->WriteRuleBack(u"width"_s, u"20px"_s));
  // Either spacing is accepted, as this test is about the value and not the layout.
  EXPECT_TRUE(Editor.Text().contains(u"width: 20px;"_s) || Editor.Text().contains(u"width:20px;"_s))
      << Editor.Text().toStdString();
  // The flag must be down again after the write.
  EXPECT_FALSE(Html.WritingRule);
  inspector->RefreshFromEditor();
  // Row 0 is the header of the box section, so row 1 is width, and column 1 holds the values.
  inspector->Grid->setCurrentCell(1, 1);
  inspector->ToggleImportant();
  EXPECT_TRUE(Editor.Text().contains(u"20px !important"_s)) << Editor.Text().toStdString();
  inspector->ClearAllProperties();
  EXPECT_FALSE(Editor.Text().contains(u"width"_s));
  EXPECT_FALSE(Editor.Text().contains(u"color"_s));
  // Clearing removes the properties the definitions know; a declaration they do not list stays in
  // the rule.
  EXPECT_TRUE(Editor.Text().contains(u"unknown"_s));
}

// Escape in a value cell gives the rule and the cell back the value the
// cell started with, though the rule followed every key typed there.
TEST_F(InspectorTest, EscapeInAValueCellGivesBackItsValue) {
  auto inspector = Make();
  Container.show();
  CaretAt(u"p {| width: 10px; color: red }"_s);
  inspector->RefreshFromEditor();
  int row = 0;
  // Looks the row up by name, so the test does not depend on the order of the definitions; the
  // assertion after it catches a row that is not there.
  while (row < inspector->Grid->rowCount() && inspector->RowName(row) != u"width"_s)
    ++row;
  ASSERT_LT(row, inspector->Grid->rowCount());
  // Backspace leaves "10p", so the two passes type "10p2em" and "10p". In both the rule has lost
  // "10px" before Escape is pressed.
  for (const char *typed : {"2em", ""}) {
    inspector->Grid->setCurrentCell(row, 1);
    inspector->Grid->editItem(inspector->Grid->item(row, 1));
    auto *cell = inspector->Grid->findChild<QLineEdit *>();
    ASSERT_NE(cell, nullptr) << typed;
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, QString::fromLatin1(typed));
    ASSERT_FALSE(Editor.Text().contains(u"10px"_s)) << "the rule did not follow the typing";
    QTest::keyClick(cell, Qt::Key_Escape);
    // The rule is written in the inspector's own layout, with the value
    // the cell started with.
    EXPECT_TRUE(Editor.Text().contains(u"width:10px;"_s)) << typed << Editor.Text().toStdString();
    EXPECT_FALSE(Editor.Text().contains(u"2em"_s)) << typed;
    EXPECT_EQ(ValueOf(*inspector, u"width"_s), u"10px"_s) << typed;
    EXPECT_EQ(inspector->FindSheet(u"width"_s)->Value, u"10px"_s) << typed;
    // The closed cell is deleted later. Without this the next pass could find the old line edit in
    // place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(InspectorTest, ValueKindsOpenTheirDialogs) {
  auto inspector = Make();
  QString seenKind;
  QString seenValue;
  QString answer = u"img/a.png"_s;
  // Takes the place of the value dialogs: it notes what it was opened with and returns answer as
  // it stands at the time of the call.
  inspector->RunValueDialog = [&](const QString &kind, const QString &value) {
    seenKind = kind;
    seenValue = value;
    return answer;
  };
  EXPECT_EQ(inspector->EditValueByKind(u"%ipath"_s, u"url('old.png')"_s), u"url('img/a.png')"_s);
  // The dialog sees the bare path; the url() and its quotes are taken off before and put on again
  // after.
  EXPECT_EQ(seenValue, u"old.png"_s);
  // With the setting at 0 the path is written back without quotes.
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"STYLESHEET"_s, u"InsertQuoteInUrlFunc"_s, 0);
  EXPECT_EQ(inspector->EditValueByKind(u"%spath"_s, u""_s), u"url(img/a.png)"_s);
  answer = u"12px"_s;
  EXPECT_EQ(inspector->EditValueByKind(u"%num"_s, u"3em"_s), u"12px"_s);
  EXPECT_EQ(seenKind, u"%num"_s);
  answer.clear();
  // An empty answer, as from a cancelled dialog, keeps the old value instead of clearing it.
  EXPECT_EQ(inspector->EditValueByKind(u"%str"_s, u"kept"_s), u"kept"_s);
  EXPECT_EQ(inspector->EditValueByKind(u"%STR"_s, u"kept"_s), u"kept"_s);
  ColorServices().PickColor = [](QWidget *, int &color) {
    EXPECT_EQ(color, 0x0000FF);
    color = 0x00FF00;
    return true;
  };
  EXPECT_EQ(inspector->EditValueByKind(u"%color"_s, u"#ff0000"_s), u"#00ff00"_s);
  // The dialog opens at the colour of the value in any notation; OK on that
  // colour keeps the value as written.
  const std::pair<QString, int> unchanged[] = {
      {u"rgb(255 0 0 / 50%)"_s, 0x0000FF}, {u"#f008"_s, 0x0000FF}, {u"navy"_s, 0x800000},
      {u"hsl(120deg 100% 50%)"_s, 0x00FF00}, {u"transparent"_s, 0}};
  for (const auto &[value, start] : unchanged) {
    // -1 is not a colour, so a picker that was never opened fails the check on the start colour.
    int opened = -1;
    ColorServices().PickColor = [&opened](QWidget *, int &color) {
      opened = color;
      return true;
    };
    EXPECT_EQ(inspector->EditValueByKind(u"%color"_s, value), value) << value.toStdString();
    EXPECT_EQ(opened, start) << value.toStdString();
  }
}
