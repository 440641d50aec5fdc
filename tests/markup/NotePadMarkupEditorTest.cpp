#include "MarkupTestSupport.h"
#include "editor/text/NotePadString.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"

#include <gtest/gtest.h>

namespace {

class NotePadMarkupEditorTest : public KlMarkupTest::MarkupTest {
 protected:
  NotePadMarkupEditorTest() : Editor(Memo) {}

  void Load(const QString &marked) {
    const qsizetype caret = marked.indexOf(u'|');
    QString text = marked;
    text.remove(u'|');
    Memo.LoadFromString(text);
    Memo.SetSelectionStart(static_cast<int>(caret));
  }

  TNotePad Memo;
  TNotePadMarkupEditor Editor;
  THtmlMethod Html;
};

}  // namespace

// The library's edits land in the control as one-step replacements of the
// selection, leaving the selection the library asked for.
TEST_F(NotePadMarkupEditorTest, EditsAndSelectionsReachTheControl) {
  Load("<p>日本|語</p>");
  Memo.SetSelectionLength(1);
  Html.InsertTagPair(Editor, "<B>", "</B>", Editor.SelectedText(), false, true);
  EXPECT_EQ(Memo.Text(), "<p>日本<b>語</b></p>");
  EXPECT_EQ(Memo.SelectedText(), "語");

  Load("<img src=\"a.png\"|>");
  int start = 0;
  int length = 0;
  ASSERT_TRUE(THtmlMethod::FindEnclosingPair(Editor, start, length, "<", ">"));
  Html.SetTagAttribute(Editor, "ALT=", "", start, length);
  EXPECT_EQ(Memo.Text(), "<img src=\"a.png\" alt=\"\">");
  EXPECT_EQ(Memo.SelectionStart(), 22);
  EXPECT_EQ(Memo.SelectionLength(), 0);
  Memo.Undo();
  EXPECT_EQ(Memo.Text(), "<img src=\"a.png\">");
}

TEST_F(NotePadMarkupEditorTest, NavigationSelectsBackwardsInTheControl) {
  Load("<p>a|b</p><i>c</i>");
  ASSERT_TRUE(THtmlMethod::FindNextTag(Editor, true));
  EXPECT_EQ(Memo.SelectionStart(), 12);
  EXPECT_EQ(Memo.SelectionLength(), -3);
  EXPECT_EQ(Memo.SelectedText(), "<i>");
  ASSERT_TRUE(THtmlMethod::FindPrevTagRange(Editor));
  EXPECT_EQ(Memo.SelectedText(), "<p>ab</p>");
  THtmlMethod::NormalizeSelection(Editor);
  EXPECT_EQ(Memo.SelectionLength(), 9);
}

TEST_F(NotePadMarkupEditorTest, TextRangesAreClampedToTheText) {
  Load("ab\ncd|");
  EXPECT_EQ(Editor.TextRange(1, 3), "b\nc");
  EXPECT_EQ(Editor.TextRange(3, 100), "cd");
  EXPECT_EQ(Editor.TextRange(9, 2), "");
  EXPECT_EQ(Editor.TextLength(), 5);
}

// Whether the caret is in markup (not inside a script element) is the same
// wherever the control's text store has its gap, and asking moves no text.
TEST_F(NotePadMarkupEditorTest, MarkupContextWhereverTheGapIs) {
  KlMarkupTest::TFakeDocuments documents;
  documents.ActivePath = "/s/a.html";
  Html.Documents = &documents;
  const struct {
    const char *Marked;
    bool Expected;
  } cases[] = {
      {"<p>a</p><script>var| x;</script><p>", false},
      {"<p>a</p><script>var x;</script><p|>", true},
      {"<p>|a</p><script>x</script>", true},
      {"<script>a</script>b|<script>c</script>", true},  // closed before the caret
      {"<script>a|", true},                               // never closed
      {"<script>a|<script>b</script>", true},             // opened again first
      {"<scr|ipt>a</script>", true},
      {"<script|>a</script>", false},
      {"<script>a</script|>", true},
      {"<SCRIPT>a|</SCRIPT>", true},  // the names are matched exactly
      {"|<script>a</script>", true},
      {"<script>a</script>|", true},
      {"<script type=x>日本|語</script>", false},
      {"<script>a|</script></script>", false},
      {"<script><script>a|</script>", false},
      {"|", true},
      {"<script>\nvar\n|x;\n</script>", false},  // over several lines
      {"<script>a</script>\n\n|b\n<script>c</script>", true},
      {"<scr\nipt>|a</script>", true},
      {"<script>\n</script>\n|\n</script>", true},
  };
  for (const auto &c : cases) {
    const QString marked = QString::fromUtf8(c.Marked);
    const int caret = static_cast<int>(marked.indexOf(u'|'));
    const int length = static_cast<int>(marked.size()) - 1;
    for (int gap = 0; gap <= length; ++gap) {
      Load(marked);
      if (gap > 0) {  // rewriting the character before `gap` leaves the gap there
        Memo.SetSelectionStart(gap - 1);
        Memo.SetSelectionLength(1);
        Memo.SetSelectedText(Memo.SelectedText());
      }
      Memo.SetSelectionStart(caret);
      const TStringBuffer &buffer = Memo.NotePadString()->InternalSB();
      const int readable = buffer.ReadableEnd();
      EXPECT_EQ(Html.IsMarkupContext(Editor), c.Expected) << c.Marked << " gap " << gap;
      EXPECT_EQ(buffer.ReadableEnd(), readable) << c.Marked << " gap " << gap;
    }
  }
  Html.Documents = nullptr;
}

// The control answers from the state its rows carry: an edit far above the
// caret that opens or closes a script element changes the answer below, and
// an opener or closer cut by a soft wrap still counts.
TEST_F(NotePadMarkupEditorTest, MarkupContextFollowsEditsAboveAndWraps) {
  KlMarkupTest::TFakeDocuments documents;
  documents.ActivePath = "/s/a.html";
  Html.Documents = &documents;
  QString text = "<p>\n";
  for (int i = 0; i < 50; ++i) text += "line\n";
  const int caret = static_cast<int>(text.size());
  text += "x\n</script>";
  Load(text);
  Memo.SetSelectionStart(caret);
  EXPECT_TRUE(Html.IsMarkupContext(Editor));
  Memo.SetSelectionStart(3);
  Memo.SetSelectedText("<script>");
  Memo.SetSelectionStart(caret + 8);
  EXPECT_FALSE(Html.IsMarkupContext(Editor));
  Memo.SetSelectionStart(3);
  Memo.SetSelectionLength(1);
  Memo.SetSelectedText("");  // "script>" opens nothing
  Memo.SetSelectionStart(caret + 7);
  EXPECT_TRUE(Html.IsMarkupContext(Editor));

  // Rows of 20 columns cut "<script>" and "</script>" between two rows.
  Memo.NotePadString()->SetWrapByte(20);
  for (const int at : {17, 18, 19, 20, 21, 22, 23}) {
    QString wrapped = QString(at, u'a') + "<script>" + QString(30, u'b') + "</script>c";
    Load(wrapped);
    ASSERT_GT(Memo.NotePadString()->Count(), 2) << at;
    Memo.SetSelectionStart(at + 8 + 15);
    EXPECT_FALSE(Html.IsMarkupContext(Editor)) << at;
    Memo.SetSelectionStart(static_cast<int>(wrapped.size()));
    EXPECT_TRUE(Html.IsMarkupContext(Editor)) << at;
    Memo.SetSelectionStart(static_cast<int>(wrapped.size()) - 3);
    EXPECT_TRUE(Html.IsMarkupContext(Editor)) << at;  // inside the closer
  }
  Html.Documents = nullptr;
}
