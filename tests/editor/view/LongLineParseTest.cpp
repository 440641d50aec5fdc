#include "editor/NotePadTestSupport.h"

#include <QImage>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

namespace {

QString OneLinePage(int units) {
  const QString piece =
      QStringLiteral("<div class=\"c\"><a href=\"p.html\">item</a><span>text</span></div>");
  return QStringLiteral("<html><body>") + piece.repeated(units / int(piece.size())) +
         QStringLiteral("</body></html>");
}

}  // namespace

// Every key up in an HTML or CSS page asks whether a script is open at the
// caret. After an edit far along a long line, whose parse waits for the
// background (a paste of more than a key's share), the ask parses no rows:
// it answers from the state the row above holds, as a far jump paints.
TEST(LongLineParse, AnOpenScriptAskedAfterAnEditFarAlongALongLineParsesNoRows) {
  TNotePadFixture pad(QString(), QSize(480, 320));
  pad->SetEditMode(hmHtml);
  QString page = OneLinePage(4 * 1000 * 1000);
  page.insert(page.size() / 2, QStringLiteral("<script>var a=1;</script>"));
  pad->LoadFromString(page);
  pad.Render();
  while (ParseTimer(*pad)->isActive()) QCoreApplication::processEvents();
  EXPECT_FALSE(pad->ScriptOpenAt(pad->TextLength()));
  pad->Select(pad->TextLength(), 0);
  pad->SetSelectedText(QString(1200 * 1000, QLatin1Char('x')));
  const int end = pad->TextLength();
  const int parsed = pad->ParsedRowCount();
  ASSERT_LT(parsed, pad->NotePadString()->Count() - 1) << "the edit's parse was not deferred";
  EXPECT_FALSE(pad->ScriptOpenAt(end));
  EXPECT_EQ(pad->ParsedRowCount(), parsed);
  // An unclosed script before the caret in the same row is still seen.
  pad->SetSelectedText(QStringLiteral("<script>"));
  EXPECT_TRUE(pad->ScriptOpenAt(pad->TextLength()));
}

// A key in a long line parses the rows it touched and the rows after them
// until they end in their old states; an edit whose new states run on
// further leaves the rest to the background parse, which stops where the
// states meet again. Either way every row ends as a parse of the whole new
// text over the same rows leaves it, with the text wrapped and not, and
// after edits that follow one another. Wrapped, the rows are those of the
// new text loaded whole; not wrapped, the rows only bound the line's width,
// and an edit may leave a shorter row where its cutting stopped.
TEST(LongLineParse, RowsAfterAnEditInALongLineEndAsAWholeParseLeavesThem) {
  struct TEdit {
    double At;  // the edit's place, as a part of the text's length
    int Remove;
    QString Insert;
  };
  struct TCase {
    const char *Name;
    std::vector<TEdit> Edits;
    bool Held = false;  // made while the view is held, as a replace-all does
  };
  const std::vector<TCase> cases = {
      {"a key", {{0.5, 0, QStringLiteral("y")}}},
      {"a comment that an old closer ends", {{0.1, 0, QStringLiteral("<!--")}}},
      {"a comment that runs to the end", {{0.95, 0, QStringLiteral("<!--")}}},
      {"the closer taken away", {{0.7, 3, QString()}}},
      {"a key before the settling rows", {{0.1, 0, QStringLiteral("<!--")}, {0.05, 0, QStringLiteral("z")}}},
      {"a key among the settling rows", {{0.1, 0, QStringLiteral("<!--")}, {0.5, 0, QStringLiteral("z")}}},
      {"a second opener after them", {{0.1, 0, QStringLiteral("<!--")}, {0.8, 0, QStringLiteral("<!--")}}},
      {"edits the view held",
       {{0.6, 0, QStringLiteral("<!--")}, {0.2, 0, QStringLiteral("z")}, {0.9, 3, QString()}},
       true},
  };
  QString page = OneLinePage(1200 * 1000);
  page.insert(int(page.size() * 0.7), QStringLiteral("-->"));
  for (const bool wrapped : {false, true})
    for (const TCase &c : cases) {
      TNotePadFixture edited(QString(), QSize(480, 320));
      TNotePadFixture whole(QString(), QSize(480, 320));
      QString text = page;
      for (TNotePadFixture *pad : {&edited, &whole}) {
        if (wrapped) {
          (*pad)->SetWordWrapCount(80);
          (*pad)->SetWordWrap(wwCount);
        }
        (*pad)->SetEditMode(hmHtml);
      }
      edited->LoadFromString(text);
      DrainBackgroundParsing(*edited, *whole);
      if (c.Held)
        edited->HoldView();
      for (const TEdit &edit : c.Edits) {
        const int at = int(text.size() * edit.At);
        text.replace(at, edit.Remove, edit.Insert);
        edited->Select(at, edit.Remove);
        edited->SetSelectedText(edit.Insert);
      }
      if (c.Held)
        edited->ReleaseView();
      DrainBackgroundParsing(*edited, *whole);
      whole->LoadFromString(text);
      DrainBackgroundParsing(*whole, *edited);
      TNotePadString &a = *edited->NotePadString();
      TNotePadString &b = *whole->NotePadString();
      if (wrapped) {
        ASSERT_EQ(a.Count(), b.Count()) << c.Name;
        for (int i = 0; i < a.Count(); ++i)
          ASSERT_EQ(a.RowAt(i).Start, b.RowAt(i).Start) << c.Name << ", wrapped: row " << i;
      }
      ASSERT_EQ(a.Text(), text) << c.Name;
      std::vector<TLineData> parsed;
      for (int i = 0; i < a.Count(); ++i) parsed.push_back(a.RowAt(i));
      NotePadMode(hmHtml).NewParser(&a)->ParseRange(0, a.Count() - 1, a.Count());
      for (int i = 0; i < a.Count(); ++i) {
        const TLineData &x = parsed[i];
        const TLineData y = a.RowAt(i);
        ASSERT_TRUE(x.State() == y.State())
            << c.Name << (wrapped ? ", wrapped" : "") << ": row " << i << " of " << a.Count();
      }
    }
}

// A far jump along a long line shows guessed colours at once; once the
// background parse came by, the rows show what a parse of the whole text
// shows, also after an edit in the line before them.
TEST(LongLineParse, ColoursAfterAFarJumpAlongALongLineSettleToTheWholeParse) {
  QString page = OneLinePage(3 * 1000 * 1000);
  page.insert(page.size() / 3, QStringLiteral("<!-- a comment over a million units "));
  page.insert(page.size() * 3 / 4, QStringLiteral(" end of it -->"));
  TNotePadFixture whole(QString(), QSize(480, 320));
  TNotePadFixture lazy(QString(), QSize(480, 320));
  TNotePadOptions options = whole->Options();
  options.ColorComment_Html = 0x00FFFF;
  options.ColorHtmlTag = 0x00FF00;
  for (TNotePadFixture *pad : {&whole, &lazy}) {
    (*pad)->SetOptions(options);
    (*pad)->SetWordWrapCount(80);
    (*pad)->SetWordWrap(wwCount);
    (*pad)->LoadFromString(page);
    (*pad)->SetEditMode(hmHtml);
    (*pad)->clearFocus();
  }
  DrainBackgroundParsing(*whole, *lazy);
  lazy.Render();
  for (const double at : {0.5, 0.9, 0.6}) {
    const int position = int(page.size() * at);
    for (TNotePadFixture *pad : {&whole, &lazy}) {
      (*pad)->Select(position, 0);
      (*pad)->SetSelectedText(QStringLiteral("y"));
      (*pad)->ScrollToCaret();
    }
    DrainBackgroundParsing(*whole, *lazy);
    lazy.Render();                // guessed
    ParseTimer(*lazy)->start(0);  // held by the drain above: the application would run it
    DrainBackgroundParsing(*lazy, *whole);
    ASSERT_EQ(whole->FirstVisibleLine(), lazy->FirstVisibleLine());
    EXPECT_EQ(whole.Render(), lazy.Render()) << "at " << at;
  }
}

// The words at and before the caret, found by Ctrl+Right, Ctrl+Left, the
// word at the caret and a double-click's selection, are the same within an
// ordinary line wherever it stands: in the middle of a long line of the same
// words, and in the rows of a wrapped long line.
TEST(LongLineParse, WordsAroundTheCaretInALongLineAreThoseOfAShortOne) {
  const QString piece = QStringLiteral("var a=1;function f(b){return b+2};");
  struct Found {
    int Right = 0, Left = 0, SelectStart = 0, SelectLength = 0;
    QString Word;
    bool operator==(const Found &) const = default;
  };
  // The caret at `offset` into the piece at `from`, all positions given
  // from that piece's start.
  const auto find = [&](TNotePadFixture &pad, int from, int offset) {
    Found found;
    pad->Select(from + offset, 0);
    pad.Key(Qt::Key_Right, Qt::ControlModifier);
    found.Right = pad->SelectionStart() - from;
    pad->Select(from + offset, 0);
    pad.Key(Qt::Key_Left, Qt::ControlModifier);
    found.Left = pad->SelectionStart() - from;
    pad->Select(from + offset, 0);
    found.Word = pad->GetWordFromCaret();
    pad->SelectWordFromCaret();
    found.SelectStart = pad->SelectionStart() - from;
    found.SelectLength = pad->SelectionLength();
    return found;
  };
  TNotePadFixture shortLine(piece.repeated(3));
  for (const bool wrapped : {false, true}) {
    TNotePadFixture longLine(piece.repeated(200 * 1000));
    if (wrapped) {
      longLine->SetWordWrapCount(20);
      longLine->SetWordWrap(wwCount);
    }
    const int from = int(piece.size()) * 100 * 1000;
    for (int offset = 0; offset < piece.size(); ++offset)
      ASSERT_EQ(find(longLine, from, offset), find(shortLine, int(piece.size()), offset))
          << "offset " << offset << (wrapped ? " wrapped" : "");
  }
}

// Only a window of a long line around the caret is read for its word: a
// word longer than that window is cut at the window's edges.
TEST(LongLineParse, AWordLongerThanTheWindowReadIsCutAtItsEdges) {
  const int size = 4 * 1000 * 1000;
  TNotePadFixture pad(QStringLiteral("a ") + QString(size, QLatin1Char('w')) + QStringLiteral(" z"));
  pad->Select(size / 2, 0);
  const QString word = pad->GetWordFromCaret();
  EXPECT_GT(word.size(), 0);
  EXPECT_LT(word.size(), 64 * 1024);
  pad->Select(1, 0);
  pad.Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(pad->SelectionStart(), 2);
}

// Wrap turned on at a count no narrower than the widest row lays out every
// row as the text loaded whole at that count would, even after edits made
// with wrap off, which leave a shorter row where their cutting stopped: a
// wrap at 4000 columns is not the rows wrap off left.
TEST(LongLineParse, WrapTurnedOnAtTheWidestCountAfterEditsCutsRowsAsAWholeWrap) {
  const QString piece = QStringLiteral("var a=b(\"s\",2)+c[3];function f(x,y){return x*2};");
  for (const int count : {4000, 9999}) {
    TNotePadFixture edited(QString(), QSize(480, 320));
    TNotePadFixture whole(QString(), QSize(480, 320));
    QString text = piece.repeated(1000 * 1000 / int(piece.size())) + QStringLiteral("\nend");
    edited->LoadFromString(text);
    DrainBackgroundParsing(*edited, *whole);
    for (const int at : {1000, 400 * 1000}) {
      text.insert(at, QStringLiteral("ZK1abcdef"));
      edited->Select(at, 0);
      edited->SetSelectedText(QStringLiteral("ZK1abcdef"));
    }
    edited->SetWordWrapCount(count);
    edited->SetWordWrap(wwCount);
    DrainBackgroundParsing(*edited, *whole);
    whole->SetWordWrapCount(count);
    whole->SetWordWrap(wwCount);
    whole->LoadFromString(text);
    DrainBackgroundParsing(*whole, *edited);
    TNotePadString &a = *edited->NotePadString();
    TNotePadString &b = *whole->NotePadString();
    ASSERT_EQ(a.Text(), text) << "count " << count;
    ASSERT_EQ(a.Count(), b.Count()) << "count " << count;
    for (int i = 0; i < a.Count(); ++i)
      ASSERT_EQ(a.RowAt(i).Start, b.RowAt(i).Start) << "count " << count << ": row " << i;
  }
}
