#include "editor/NotePadTestSupport.h"
#include "editor/text/TextStoreRows.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

TEST(NotePadView, NewControlShowsRulerAndLeftBarAndWrapsAt4000) {
  TNotePadFixture pad;
  const TNotePadOptions options = pad->Options();
  EXPECT_TRUE(options.ShowRuler);
  EXPECT_TRUE(options.ShowLeftBar);
  EXPECT_EQ(options.TabCount, 8);
  EXPECT_EQ(options.WheelScrollLineCount, 4);
  EXPECT_EQ(options.ColorCaretLine, 0xFF0000u);
  EXPECT_EQ(options.Font.family(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(pad->WordWrap(), wwNone);
  EXPECT_EQ(pad->WordWrapCount(), 70);
  EXPECT_EQ(pad->NotePadString()->WrapByte(), 4000);
  EXPECT_GT(pad->LeftBarWidth(), 0);
  EXPECT_EQ(pad->EditMode(), hmDefault);
}

TEST(NotePadView, WordWrapCountIsClampedAndRewrapsAtTheNextPaint) {
  TNotePadFixture pad(QString(50, QLatin1Char('x')));
  struct {
    int Written, Stored;
  } cases[] = {{5, 20}, {5000, 4000}, {30, 30}, {20, 20}};
  for (const auto &c : cases) {
    pad->SetWordWrapCount(c.Written);
    EXPECT_EQ(pad->WordWrapCount(), c.Stored) << c.Written;
  }
  pad->SetWordWrapCount(25);
  pad->SetWordWrap(wwCount);
  EXPECT_EQ(pad->NotePadString()->Count(), 1);  // not before the paint
  pad.Render();
  EXPECT_EQ(pad->NotePadString()->WrapByte(), 25);
  EXPECT_EQ(pad->NotePadString()->Count(), 2);
}

TEST(NotePadView, ModeFromPath) {
  TNotePadFixture pad;
  struct {
    const char *Path;
    THighlightMode Mode;
  } cases[] = {
      {"/site/style.CSS", hmCss},      {"/site/page.html", hmHtml}, {"/site/script.js", hmJScript},
      {"/cgi/run.pl", hmPerl},         {"/site/README", hmHtml},    {"/site.css/README", hmHtml},
      {"/site/notes.unknown", hmHtml}, {"main.cpp", hmCpp},
  };
  for (const auto &c : cases) {
    pad->SetEditMode(hmDefault);
    pad->SetModeFromPath(QString::fromUtf8(c.Path));
    EXPECT_EQ(pad->EditMode(), c.Mode) << c.Path;
  }
}

TEST(NotePadView, ModeExtensionListsAreSharedByEveryControl) {
  TNotePadFixture first, second;
  const QString old = TNotePad::GetModeExt(hmCss);
  EXPECT_EQ(old, QStringLiteral(".css"));
  TNotePad::SetModeExt(hmCss, QStringLiteral(".css;.scss"));
  second->SetModeFromPath(QStringLiteral("a.scss"));
  EXPECT_EQ(second->EditMode(), hmCss);
  TNotePad::SetModeExt(hmCss, old);
}

namespace {

// Records the control's events in the order they fire.
struct TEventLog {
  std::vector<std::string> Events;
  explicit TEventLog(TNotePad &pad) {
    pad.OnTextChanged = [this](TNotePad *) { Events.push_back("text"); };
    pad.OnModifiedChanged = [this](TNotePad *) { Events.push_back("modified"); };
    pad.OnSelectionChanged = [this](TNotePad *) { Events.push_back("selection"); };
    pad.OnViewChanged = [this](TNotePad *) { Events.push_back("view"); };
  }
  int Count(const std::string &name) const {
    return int(std::count(Events.begin(), Events.end(), name));
  }
};

}  // namespace

TEST(NotePadView, LoadingIsNotAnEditButTheNextKeystrokeIs) {
  TNotePadFixture pad;
  TEventLog log(*pad);
  pad->LoadFromString(QStringLiteral("abc\r\ndef"));
  EXPECT_FALSE(pad->Modified());
  EXPECT_FALSE(pad->CanUndo());
  EXPECT_EQ(log.Count("text"), 0);
  EXPECT_EQ(log.Count("modified"), 0);
  EXPECT_EQ(log.Count("view"), 1);
  EXPECT_EQ(pad->ReturnCode(), rcCRLF);

  log.Events.clear();
  pad.Type(QStringLiteral("x"));
  EXPECT_TRUE(pad->Modified());
  EXPECT_EQ(log.Count("text"), 1);
  EXPECT_EQ(log.Count("modified"), 1);
  EXPECT_EQ(log.Events.back(), "view");
  EXPECT_EQ(log.Count("view"), 1);

  log.Events.clear();
  pad.Type(QStringLiteral("y"));
  EXPECT_EQ(log.Count("modified"), 0);

  pad->SetModified(false);
  pad.Type(QStringLiteral("z"));
  EXPECT_EQ(log.Count("modified"), 1);
  EXPECT_EQ(pad->GetTextCRLF(), QStringLiteral("xyzabc\r\ndef"));
}

TEST(NotePadView, EveryEditIsOneUndoStep) {
  TNotePadFixture pad(QStringLiteral("<p></p>"));
  pad->Select(3, 0);
  pad->SetSelectedText(QStringLiteral("日本語"));
  pad.Type(QStringLiteral("ab"));
  EXPECT_EQ(pad->Text(), QStringLiteral("<p>日本語ab</p>"));
  EXPECT_EQ(pad->Perform(EM_CANUNDO), 1);
  EXPECT_EQ(pad->Perform(EM_UNDO), -1);
  EXPECT_EQ(pad->Perform(EM_UNDO), -1);
  EXPECT_EQ(pad->Text(), QStringLiteral("<p>日本語</p>"));
  EXPECT_EQ(pad->Perform(EM_UNDO), -1);
  EXPECT_EQ(pad->Text(), QStringLiteral("<p></p>"));
  EXPECT_EQ(pad->Perform(EM_UNDO), 0);
  EXPECT_EQ(pad->Perform(EM_CANREDO), 1);
  EXPECT_EQ(pad->Perform(EM_REDO), -1);
  EXPECT_EQ(pad->Text(), QStringLiteral("<p>日本語</p>"));
  pad->Perform(EM_EMPTYUNDOBUFFER);
  EXPECT_FALSE(pad->CanUndo());
  EXPECT_FALSE(pad->CanRedo());
}

TEST(NotePadView, SelectionPropertiesClampToTheText) {
  TNotePadFixture pad(QStringLiteral("abcde"));
  pad->SetSelectionStart(10);
  EXPECT_EQ(pad->SelectionStart(), 5);
  EXPECT_EQ(pad->SelectionLength(), 0);
  pad->SetSelectionStart(1);
  pad->SetSelectionLength(2);
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("bc"));
  pad->SetSelectionLength(100);
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("bcde"));
  pad->Select(4, -3);
  EXPECT_EQ(pad->SelectionStart(), 4);
  EXPECT_EQ(pad->SelectionLength(), -3);
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("bcd"));
  pad->SelectAll();
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("abcde"));
}

TEST(NotePadView, LogicalLinesCountAWrappedLineOnce) {
  const QString longLine(60, QLatin1Char('0'));  // "0" is exactly one unit wide
  TNotePadFixture pad(longLine + QStringLiteral("\nsecond\nthird"));
  pad->SetWordWrapCount(20);
  pad->SetWordWrap(wwCount);
  pad.Render();
  ASSERT_EQ(pad->NotePadString()->Count(), 5);  // three rows, then two lines
  pad->Select(63, 0);                           // inside "second"
  EXPECT_EQ(pad->CaretLine(), 1);
  EXPECT_EQ(pad->GetLinePos(pad->CaretLine()), 61);
  EXPECT_EQ(pad->GetLineCount(), 3);
  EXPECT_EQ(pad->GetLine(0), longLine);
  EXPECT_EQ(pad->GetLine(2), QStringLiteral("third"));
  EXPECT_EQ(pad->GetLinePos(-1), 0);
  EXPECT_EQ(pad->GetLinePos(99), 68);
  pad->SetCaretLine(2);
  EXPECT_EQ(pad->SelectionStart(), 68);
  EXPECT_TRUE(pad->SelectedWithoutCRLF() == false);
  pad->Select(5, 30);  // across the soft wrap only
  EXPECT_TRUE(pad->SelectedWithoutCRLF());
  pad->Select(5, 60);  // across a hard line end
  EXPECT_FALSE(pad->SelectedWithoutCRLF());
}

TEST(NotePadView, TheViewKeepsThreeRowsBelowAndTwoAboveTheCaret) {
  TNotePadFixture pad(NumberedLines(200));
  const int rows = pad->VisibleLineCount();
  for (int i = 0; i < rows + 5; ++i) pad.Key(Qt::Key_Down);
  const int caret = pad->NotePadString()->SelEndPos().Y;
  EXPECT_EQ(caret, rows + 5);
  EXPECT_EQ(pad->FirstVisibleLine() + rows - 1 - caret, 3);
  for (int i = 0; i < rows; ++i) pad.Key(Qt::Key_Up);
  EXPECT_EQ(pad->NotePadString()->SelEndPos().Y - pad->FirstVisibleLine(), 2);
}

TEST(NotePadView, ScrollToCaretFollowsEvenWithoutFocus) {
  TNotePadFixture pad(NumberedLines(300));
  pad->clearFocus();
  pad->SetCaretLine(250);
  EXPECT_EQ(pad->FirstVisibleLine(), 0);
  pad->ScrollToCaret();
  EXPECT_LE(pad->FirstVisibleLine(), 250);
  EXPECT_GT(pad->FirstVisibleLine() + pad->VisibleLineCount(), 250);
}

// The whole selection comes into view where it fits; a selection wider or
// taller than the view shows its start; a view that already shows it stays.
TEST(NotePadView, ScrollSelectionIntoViewShowsTheWholeSelectionOrItsStart) {
  const QString line = QString(400, QLatin1Char('x'));
  TNotePadFixture pad(NumberedLines(100) + QLatin1Char('\n') + line);
  const int longLine = pad->GetLineCount() - 1;
  const int lineStart = pad->GetLinePos(longLine);
  const int columns = pad->VisibleByteCount() - 1;
  const int rows = pad->VisibleLineCount() - 1;
  const int fw = pad->FontWidth();
  struct {
    const char *Name;
    int Start, Length;
    bool Whole;  // else only its start
  } cases[] = {
      {"a word near a long line's start", lineStart + 2, 5, true},
      {"a word far along it", lineStart + 300, 5, true},
      {"a run as wide as the view", lineStart + 10, columns, true},
      {"a run wider than the view", lineStart + 10, columns + 20, false},
      {"lines taller than the view", pad->GetLinePos(10), pad->GetLinePos(10 + rows + 5) -
                                                             pad->GetLinePos(10), false},
  };
  TNotePadString &store = *pad->NotePadString();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    for (const int from : {0, lineStart + 399}) {
      pad->Select(from, 0);
      pad->ScrollToCaret();
      pad->Select(c.Start, c.Length);
      pad->ScrollSelectionIntoView();
      const auto shown = [&](TNativePoint at) {
        const int x = store.GetCaretX(at.X, at.Y);
        return at.Y >= pad->FirstVisibleLine() && at.Y < pad->FirstVisibleLine() + rows &&
               x >= pad->FirstVisiblePix() && x <= pad->FirstVisiblePix() + columns * fw;
      };
      EXPECT_TRUE(shown(store.SelStartPos())) << from;
      EXPECT_EQ(shown(store.SelEndPos()), c.Whole) << from;
    }
  }
  // Already in view: nothing moves.
  pad->Select(lineStart + 300, 9);
  pad->ScrollSelectionIntoView();
  const int pix = pad->FirstVisiblePix();
  const int top = pad->FirstVisibleLine();
  pad->Select(lineStart + 302, 5);
  pad->ScrollSelectionIntoView();
  EXPECT_EQ(pad->FirstVisiblePix(), pix);
  EXPECT_EQ(pad->FirstVisibleLine(), top);
}

// With nothing selected the whole selection is the caret: the view moves
// exactly as it does to follow the caret, and stays where that stays, near
// every edge of the view.
TEST(NotePadView, ScrollSelectionIntoViewFollowsAnEmptySelectionAsTheCaret) {
  const QString line = QString(400, QLatin1Char('x'));
  TNotePadFixture pad(NumberedLines(100) + QLatin1Char('\n') + line + QLatin1Char('\n') +
                      NumberedLines(100));
  const int longLine = 100;
  const int lineStart = pad->GetLinePos(longLine);
  const int rows = pad->VisibleLineCount();
  const int columns = pad->VisibleByteCount();
  // The view settled on the long line's middle, then the caret put at an
  // offset from the view's first row and column.
  const auto placeView = [&] {
    pad->Select(lineStart + 200, 0);
    pad->ScrollToCaret();
    pad->Select(pad->GetLinePos(longLine - rows / 2), 0);
    pad->ScrollToCaret();
    pad->Select(lineStart + 200, 0);
    pad->ScrollToCaret();
  };
  placeView();
  const int top = pad->FirstVisibleLine();
  const int left = pad->FirstVisiblePix() / pad->FontWidth();
  ASSERT_GT(top, 5);
  ASSERT_GT(left, 5);
  std::vector<std::pair<int, int>> places;
  for (const int row : {-3, 0, 1, 2, 3, rows - 5, rows - 4, rows - 3, rows - 2, rows + 3})
    places.emplace_back(top + row, -1);
  for (const int column : {-3, 0, 1, 2, 3, columns - 5, columns - 4, columns - 3, columns + 3})
    places.emplace_back(longLine, left + column);
  const auto viewAfter = [&](std::pair<int, int> place, void (TNotePad::*scroll)()) {
    placeView();
    const int at = pad->GetLinePos(place.first) + std::max(place.second, 0);
    pad->Select(at, 0);
    ((*pad).*scroll)();
    return std::pair(pad->FirstVisibleLine(), pad->FirstVisiblePix());
  };
  for (const auto &place : places)
    EXPECT_EQ(viewAfter(place, &TNotePad::ScrollSelectionIntoView),
              viewAfter(place, &TNotePad::ScrollToCaret))
        << "row " << place.first - top << " column " << place.second - left;
}

TEST(NotePadView, OptionsClampTheMarginAndReachTheStore) {
  TNotePadFixture pad;
  TNotePadOptions options = pad->Options();
  options.LineMargin = 40;
  options.TabCount = 4;
  options.ShowRuler = false;
  options.ShowLeftBar = false;
  pad->SetOptions(options);
  EXPECT_EQ(pad->Options().LineMargin, 16);
  EXPECT_EQ(pad->NotePadString()->TabCount(), 4);
  EXPECT_EQ(pad->LeftBarWidth(), 0);
  EXPECT_FALSE(pad->Options().ShowRuler);
}

TEST(NotePadView, CutCopyPasteGoThroughTheClipboard) {
  TNotePadFixture pad(QStringLiteral("one\ntwo"));
  pad->LoadFromString(QStringLiteral("one\r\ntwo"));
  pad->SelectAll();
  pad->Copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo"));
  pad->Select(0, 3);
  pad->Cut();
  EXPECT_EQ(pad->Text(), QStringLiteral("\ntwo"));
  pad->Select(4, 0);
  pad->Paste();
  EXPECT_EQ(pad->Text(), QStringLiteral("\ntwoone"));
  EXPECT_TRUE(pad->CanPaste());
}

TEST(NotePadView, WordsAtTheCaret) {
  TNotePadFixture pad(QStringLiteral("see http://example.com/a now"));
  pad->Select(6, 0);
  pad->SelectWordFromCaret();
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("http://example.com/a"));
  pad->Select(1, 0);
  EXPECT_EQ(pad->GetWordFromCaret(), QStringLiteral("see"));
}

TEST(NotePadView, ViewChangedFiresForUpdatesAndViewSettingsButNotForScrolling) {
  TNotePadFixture pad(NumberedLines(100));
  TEventLog log(*pad);
  struct {
    const char *Name;
    std::function<void()> Action;
    int Expected;
  } cases[] = {
      {"wheel", [&] { pad->WMVScroll(SB_WHEELDOWN); }, 0},
      {"scroll bar", [&] { pad->WMVScroll(SB_PAGEDOWN); }, 0},
      {"search text", [&] { pad->SetSearchText(QStringLiteral("1")); }, 1},
      {"same search text", [&] { pad->SetSearchText(QStringLiteral("1")); }, 1},
      {"ignore case", [&] { pad->SetSearchIgCase(true); }, 1},
      {"box mode", [&] { pad->SetBoxSelectMode(true); }, 1},
      {"same box mode", [&] { pad->SetBoxSelectMode(true); }, 0},
      {"bracket",
       [&] {
         pad->NotePadString()->BeginUpdate();
         pad->SetSelectedText(QStringLiteral("x"));
         pad->SetSelectedText(QStringLiteral("y"));
         pad->NotePadString()->EndUpdate();
       },
       1},
  };
  for (const auto &c : cases) {
    log.Events.clear();
    c.Action();
    EXPECT_EQ(log.Count("view"), c.Expected) << c.Name;
  }
}

// A load lays the rows out for the current font, tab width and wrap width; the
// paint after it wraps the whole text again only when one of them changed
// since. A whole wrap reports every row as changed, which the store's parse
// event shows.
TEST(NotePadView, APaintWrapsTheWholeTextOnlyWhenTheLayoutChangedSinceTheLoad) {
  const QString text = NumberedLines(300) + QLatin1Char('\n') + QString(100, QLatin1Char('0'));
  struct Case {
    const char *Name;
    TWordWrap Mode;
    bool PaintedBeforeLoad;
    std::function<void(TNotePad &)> Change;
    int WholeWraps;
  };
  const Case cases[] = {
      {"a new control loaded before its first paint", wwNone, false, nullptr, 0},
      {"loaded into a control wrapped at 20 columns", wwCount, true, nullptr, 0},
      {"loaded into a control wrapped at its right edge", wwRight, true, nullptr, 0},
      {"the font grows after the load", wwCount, true,
       [](TNotePad &pad) {
         TNotePadOptions options = pad.Options();
         options.Font.setPointSize(options.Font.pointSize() * 2);
         pad.SetOptions(options);
       },
       1},
      {"the window narrows, wrapped at its right edge", wwRight, true,
       [](TNotePad &pad) { pad.resize(300, 320); }, 1},
      {"the wrap count changes", wwCount, true, [](TNotePad &pad) { pad.SetWordWrapCount(30); }, 1},
  };
  FontSubstitution::Install();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TNotePad pad;
    pad.resize(480, 320);
    pad.show();
    const auto paint = [&pad] {
      QImage image(pad.viewport()->size(), QImage::Format_RGB32);
      pad.viewport()->render(&image);
    };
    pad.SetWordWrapCount(20);
    pad.SetWordWrap(c.Mode);
    if (c.PaintedBeforeLoad) {
      // A document shown before, as long in rows as the next, so that the
      // left bar keeps its width.
      pad.LoadFromString(NumberedLines(200));
      paint();
    }
    pad.LoadFromString(text);
    TNotePadString *store = pad.NotePadString();
    int wholeWraps = 0;
    const TNotePadStringEvent viewParse = store->OnNeedParse;
    store->OnNeedParse = [&wholeWraps, viewParse](TNotePadString *s) {
      if (s->ChangedStart() == 0 && s->ChangedEnd() >= s->Count() - 1)
        ++wholeWraps;
      viewParse(s);
    };
    paint();
    if (c.Change) {
      c.Change(pad);
      paint();
    }
    EXPECT_EQ(wholeWraps, c.WholeWraps);
    // Whatever was left out, the rows are those of the text loaded afresh.
    TNotePadString fresh;
    fresh.SetTabCount(store->TabCount());
    fresh.SetWrapByte(store->WrapByte());
    fresh.LoadText(QString(text));
    EXPECT_EQ(Rows(*store), Rows(fresh));
    store->OnNeedParse = viewParse;
  }
}

// Edits at selections all over a text held in pieces (the start, the
// middle, the end, a selection) land where they are made, right after a far
// caret jump as after an idle pause, and undoing them gives back the very
// text loaded, wide keys among them.
TEST(NotePadView, EditsAllOverAPiecedTextLandWhereMadeAndUndo) {
  TNotePadFixture pad;
  const QString line = QStringLiteral("<p>text of a line</p>\n");
  const QString loaded = line.repeated(3 * TStringBuffer::MaxPieceUnits / int(line.size()) + 7);
  pad->LoadFromString(loaded);
  pad.Render();
  const int middle = int(loaded.size()) / 2 + 3;
  const struct {
    const char *Name;
    int Start;
    int Length;
    QString Typed;
    bool Idle;
  } cases[] = {{"caret in the middle", middle, 0, u"x"_qs, false},
               {"caret at the start", 0, 0, u"\u65e5"_qs, false},
               {"selection over a piece's edge", middle - 3, 7, u"ab"_qs, true},
               {"caret at the end", -1, 0, u"z\u3042"_qs, false},
               {"caret in the middle again", middle + 1, 0, u"\u3044"_qs, true}};
  QString expected = loaded;
  int edits = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const int start = c.Start < 0 ? int(expected.size()) : c.Start;
    pad->SetSelectionStart(start);
    pad->SetSelectionLength(c.Length);
    if (c.Idle)
      for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    pad.Type(c.Typed);
    expected.replace(start, c.Length, c.Typed);
    edits += int(c.Typed.size());
    EXPECT_TRUE(pad->GetTextLF() == expected);
  }
  for (int step = 0; step < edits && pad->GetTextLF() != loaded; ++step) pad->Undo();
  EXPECT_TRUE(pad->GetTextLF() == loaded);
}


namespace {
// A page of paragraphs with comments and scripts that run over lines.
QString PageOfCommentsAndScripts(int rows) {
  QString page;
  for (int i = 0; i < rows; ++i) {
    if (i % 97 == 10)
      page += QStringLiteral("<!-- a comment that runs on\n");
    else if (i % 97 == 13)
      page += QStringLiteral("over lines --> <p class=\"after\">\n");
    else if (i % 211 == 50)
      page += QStringLiteral("<script>var a = '<p class=\"in\">';\n");
    else if (i % 211 == 52)
      page += QStringLiteral("</script>\n");
    else
      page += QStringLiteral("<p class=\"c%1\">text &amp; more</p>\n").arg(i);
  }
  return page;
}
}  // namespace

// A replace-all made while the view is held leaves the parse of the rows
// after its first replacement to a worker, from a frozen copy. Once its
// states are in, every row ends as a parse of the whole text leaves it:
// after a replace-all that changes no row's state and after one that
// changes the states of every row after its first replacement, with a key
// that came while the worker ran (far above the replacements, among them,
// at the end) or none, with the text wrapped and not.
TEST(NotePadView, RowStatesAfterAReplaceAllAreThoseOfAWholeParse) {
  const QString page = PageOfCommentsAndScripts(12000);
  struct TReplace {
    QString Key;
    QString With;
  };
  const TReplace replaces[] = {{QStringLiteral("class"), QStringLiteral("klassx")},
                               {QStringLiteral("-->"), QStringLiteral("=>")}};
  const double keysAt[] = {-1, 0.0005, 0.5, 1.0};
  for (const bool wrapped : {false, true})
    for (const TReplace &replace : replaces)
      for (const double keyAt : keysAt) {
        SCOPED_TRACE(testing::Message() << replace.Key.toStdString() << (wrapped ? ", wrapped" : "")
                                        << ", key at " << keyAt);
        TNotePadFixture pad(QString(), QSize(480, 320));
        if (wrapped) {
          pad->SetWordWrapCount(30);
          pad->SetWordWrap(wwCount);
        }
        pad->SetEditMode(hmHtml);
        pad->LoadFromString(page);
        pad.Render();
        while (ParseTimer(*pad)->isActive()) QCoreApplication::processEvents();
        QString text = page;
        std::vector<int32_t> starts;
        for (qsizetype at = text.indexOf(replace.Key, 1000); at >= 0;
             at = text.indexOf(replace.Key, at + replace.Key.size()))
          starts.push_back(int32_t(at));
        pad->HoldView();
        ASSERT_EQ(pad->ReplaceEach(starts, int(replace.Key.size()), replace.With), int(starts.size()));
        // The view at the text's top, as after an upward replace-all: its
        // paint parses the rows it shows, not those after them.
        pad->Select(0, 0);
        pad->ReleaseView();
        for (auto at = starts.rbegin(); at != starts.rend(); ++at)
          text.replace(*at, replace.Key.size(), replace.With);
        ParseTimer(*pad)->start(0);
        // The key comes while the worker runs: its states are put in after it.
        while (!pad->ParsingBehind()) {
          ASSERT_TRUE(ParseTimer(*pad)->isActive()) << "no rows were left to a worker";
          QCoreApplication::processEvents();
        }
        if (keyAt >= 0) {
          const int at = std::min(int(text.size() * keyAt), int(text.size()));
          pad->Select(at, 0);
          pad->SetSelectedText(QStringLiteral("<!--"));
          text.insert(at, QStringLiteral("<!--"));
        }
        while (ParseTimer(*pad)->isActive()) QCoreApplication::processEvents();
        TNotePadString &store = *pad->NotePadString();
        ASSERT_EQ(store.Text(), text);
        ASSERT_EQ(pad->ParsedRowCount(), store.Count());
        std::vector<uint32_t> parsed;
        for (int i = 0; i < store.Count(); ++i) parsed.push_back(store.RowAt(i).StateKey);
        NotePadMode(hmHtml).NewParser(&store)->ParseRange(0, store.Count() - 1, store.Count());
        for (int i = 0; i < store.Count(); ++i)
          ASSERT_EQ(parsed[size_t(i)], store.RowAt(i).StateKey)
              << "row " << i << " of " << store.Count();
      }
}

namespace {

// The states a parse of the whole text from its top leaves in the rows; the
// rows' own states are left as they were.
std::vector<uint32_t> WholeParseStates(TNotePadString &store, THighlightMode mode) {
  std::vector<uint32_t> held;
  for (int i = 0; i < store.Count(); ++i) held.push_back(store.RowAt(i).StateKey);
  NotePadMode(mode).NewParser(&store)->ParseRange(0, store.Count() - 1, store.Count());
  std::vector<uint32_t> whole;
  for (int i = 0; i < store.Count(); ++i) {
    whole.push_back(store.RowAt(i).StateKey);
    store.SetStateKey(i, held[size_t(i)]);
  }
  return whole;
}

// Whether two texts are the same; where they part is shown when not.
testing::AssertionResult SameText(const QString &got, const QString &want) {
  if (got == want)
    return testing::AssertionSuccess();
  qsizetype at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return testing::AssertionFailure()
         << "lengths " << got.size() << " and " << want.size() << ", part at " << at << ": \""
         << got.mid(std::max<qsizetype>(at - 20, 0), 60).toStdString() << "\" against \""
         << want.mid(std::max<qsizetype>(at - 20, 0), 60).toStdString() << "\"";
}

// The first of the rows the control counts as parsed whose state is not a
// whole parse's, or -1.
int FirstWrongParsedRow(TNotePad &pad, THighlightMode mode) {
  TNotePadString &store = *pad.NotePadString();
  const std::vector<uint32_t> whole = WholeParseStates(store, mode);
  const int parsed = std::min(pad.ParsedRowCount(), store.Count());
  for (int i = 0; i < parsed; ++i)
    if (store.RowAt(i).StateKey != whole[size_t(i)])
      return i;
  return -1;
}

}  // namespace

// Random edits, undos, replace-alls, large pastes, loads, mode and wrap
// changes made while a worker parses the rows after a replace-all, or while
// its states are put in: the rows counted as parsed always hold a whole
// parse's states, every row does once the parse is done, and the text is
// always what the edits made of it.
TEST(NotePadView, RandomEditsWhileAWorkerParsesLeaveTheStatesOfAWholeParse) {
  const QString page = PageOfCommentsAndScripts(20000);
  const QString keys[] = {QStringLiteral("class"), QStringLiteral("-->"), QStringLiteral("<p"),
                          QStringLiteral("<!--"), QStringLiteral("script")};
  const QString snippets[] = {QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral("<script>"),
                              QStringLiteral("</script>"), QStringLiteral("\n"), QStringLiteral("x"),
                              QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("<p class=\"")};
  const THighlightMode modes[] = {hmHtml, hmCss, hmDefault};
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::srand(seed);
    auto random = [](int n) { return n <= 0 ? 0 : std::rand() % n; };
    TNotePadFixture pad(QString(), QSize(480, 320));
    THighlightMode mode = hmHtml;
    pad->SetEditMode(mode);
    pad->LoadFromString(page);
    pad.Render();
    while (ParseTimer(*pad)->isActive()) QCoreApplication::processEvents();
    QString text = page;
    auto replaceAll = [&] {
      const QString &key = keys[random(std::size(keys))];
      const QString with = random(2) ? QStringLiteral("<!--") : QStringLiteral("zz");
      std::vector<int32_t> starts;
      for (qsizetype at = text.indexOf(key, random(2) ? 0 : random(int(text.size())));
           at >= 0; at = text.indexOf(key, at + key.size()))
        starts.push_back(int32_t(at));
      if (starts.empty())
        return;
      pad->HoldView();
      pad->ReplaceEach(starts, int(key.size()), with);
      pad->Select(random(2) ? 0 : int(text.size()), 0);
      pad->ReleaseView();
      for (auto at = starts.rbegin(); at != starts.rend(); ++at) text.replace(*at, key.size(), with);
      // Mostly the next steps come while the worker runs: its hand-back
      // waits for the events to be handled.
      if (random(4) == 0)
        return;
      ParseTimer(*pad)->start(0);
      while (!pad->ParsingBehind() && ParseTimer(*pad)->isActive()) QCoreApplication::processEvents();
    };
    auto put = [&](int at, int length, const QString &what) {
      pad->Select(at, length);
      pad->SetSelectedText(what);
      text.replace(at, length, what);
    };
    replaceAll();
    for (int step = 0; step < 40; ++step) {
      const int events = random(3) == 0 ? random(4) : 0;
      for (int e = 0; e < events; ++e) QCoreApplication::processEvents();
      const int size = int(text.size());
      const int op = random(20);
      switch (op) {
        case 0: case 1: case 2: case 3: case 4: case 5:
          put(random(size + 1), 0, snippets[random(std::size(snippets))]);
          break;
        case 6: case 7: {
          const int at = random(size + 1);
          put(at, std::min(random(random(2) ? 40 : 20000), size - at), QString());
          break;
        }
        case 8: case 9:
          replaceAll();
          break;
        case 10:
          put(random(size + 1), 0, page.mid(random(page.size() / 2), 100000 + random(50000)));
          break;
        // A replace-all is undone a replacement at a time: the text is
        // taken as the undo leaves it.
        case 11: case 12:
          pad->Undo();
          text = pad->NotePadString()->Text();
          break;
        case 13:
          pad->Redo();
          text = pad->NotePadString()->Text();
          break;
        case 14:
          mode = modes[random(std::size(modes))];
          pad->SetEditMode(mode);
          break;
        case 15:
          pad->SetWordWrapCount(20 + random(60));
          pad->SetWordWrap(random(2) ? wwCount : wwNone);
          pad.Render();
          break;
        case 16:
          if (random(4) == 0) {
            put(0, size, QString());
          } else {
            text = random(2) ? page : page.left(random(page.size()));
            pad->LoadFromString(text);
          }
          break;
        default:
          pad.Render();
          break;
      }
      ASSERT_TRUE(SameText(pad->NotePadString()->Text(), text)) << "step " << step << " op " << op;
      ASSERT_EQ(FirstWrongParsedRow(*pad, mode), -1) << "step " << step;
    }
    while (ParseTimer(*pad)->isActive() || pad->ParsingBehind()) QCoreApplication::processEvents();
    TNotePadString &store = *pad->NotePadString();
    ASSERT_EQ(store.Text(), text);
    ASSERT_EQ(pad->ParsedRowCount(), store.Count());
    ASSERT_EQ(FirstWrongParsedRow(*pad, mode), -1);
  }
}

namespace {

// Holds every thread of the shared pool until it goes: work handed to the
// pool meanwhile waits, as on a machine whose cores are all busy.
class TPoolHeld {
 public:
  TPoolHeld() {
    QThreadPool &pool = *QThreadPool::globalInstance();
    for (int i = 0; i < pool.maxThreadCount(); ++i)
      pool.start([this] {
        ++FHeld;
        std::unique_lock lock(FMutex);
        FLetGo.wait(lock, [this] { return FGone; });
      });
    while (FHeld.load() < pool.maxThreadCount()) QThread::yieldCurrentThread();
  }
  ~TPoolHeld() {
    {
      std::lock_guard lock(FMutex);
      FGone = true;
    }
    FLetGo.notify_all();
    QThreadPool::globalInstance()->waitForDone();
  }

 private:
  std::atomic<int> FHeld{0};
  std::mutex FMutex;
  std::condition_variable FLetGo;
  bool FGone = false;
};

}  // namespace

// An edit at or above the row a worker's parse starts from leaves nothing of
// its work to use: the parse goes on without waiting for it, and every row
// ends as a whole parse leaves it. The worker here never gets a thread (the
// view is hidden: a paint would wait for the pool too): a key above its
// rows, a load of another text, the whole text deleted; its rows start below
// the top or at it.
TEST(NotePadView, TheParseDoesNotWaitForAWorkerAnEditHasMadeUseless) {
  QString page;
  for (int i = 0; i < 12000; ++i)
    page += i % 97 == 10 ? QStringLiteral("<!-- a comment that runs on\n")
                         : QStringLiteral("<p class=\"c%1\">text &amp; more</p>\n").arg(i);
  enum TEdit { KeyAtTheTop, LoadAnother, DeleteAll };
  struct TCase {
    int ReplaceFrom;
    TEdit Edit;
  };
  const TCase cases[] = {{1000, KeyAtTheTop}, {0, KeyAtTheTop}, {0, LoadAnother}, {0, DeleteAll}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.ReplaceFrom << ", edit " << c.Edit);
    TNotePadFixture pad(QString(), QSize(480, 320));
    pad->SetEditMode(hmHtml);
    pad->LoadFromString(page);
    pad.Render();
    while (ParseTimer(*pad)->isActive()) QCoreApplication::processEvents();
    pad->hide();
    const TPoolHeld held;
    std::vector<int32_t> starts;
    for (qsizetype at = page.indexOf(u"class", c.ReplaceFrom); at >= 0; at = page.indexOf(u"class", at + 5))
      starts.push_back(int32_t(at));
    pad->HoldView();
    pad->ReplaceEach(starts, 5, QStringLiteral("klass"));
    pad->Select(0, 0);
    pad->ReleaseView();
    ParseTimer(*pad)->start(0);
    while (!pad->ParsingBehind()) {
      ASSERT_TRUE(ParseTimer(*pad)->isActive()) << "no rows were left to a worker";
      QCoreApplication::processEvents();
    }
    switch (c.Edit) {
      case KeyAtTheTop:
        pad->Select(0, 0);
        pad->SetSelectedText(QStringLiteral("<!--"));
        break;
      case LoadAnother:
        pad->LoadFromString(page.left(page.size() / 2));
        break;
      case DeleteAll:
        pad->SelectAll();
        pad->SetSelectedText(QString());
        break;
    }
    // Each slice of the parse takes some rows: a parse that makes none
    // through many events waits on something.
    TNotePadString &store = *pad->NotePadString();
    int idle = 0;
    for (int parsed = pad->ParsedRowCount(); parsed < store.Count() && idle < 200;) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const int now = pad->ParsedRowCount();
      idle = now > parsed ? 0 : idle + 1;
      parsed = now;
    }
    EXPECT_EQ(pad->ParsedRowCount(), store.Count());
    EXPECT_EQ(FirstWrongParsedRow(*pad, hmHtml), -1);
  }
}
