/*
 * Drives the editor control with mouse, wheel, drop and input method events and checks the text,
 * the selection and the calls to its owner. Mouse and wheel events go to the viewport, input
 * method events to the control itself, and drops mostly call DragEnter, DragOver and Drop
 * directly. A selection is an anchor with a signed length, so many checks look at which end holds
 * the caret. Drags that begin in the control run through a subclass whose drag loop drops at once
 * on a chosen point.
 */
#include "editor/NotePadTestSupport.h"

#include "editor/view/NotePadIMouse.h"
#include "platform/NativePath.h"

#include <QDrag>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const Qt::KeyboardModifiers None = Qt::NoModifier;

// The length is negative when the caret stands before the anchor, so the sum is the caret in both
// directions: an anchor at 8 with a length of -4 gives 4.
int Caret(TNotePadFixture &pad) {
  return pad->SelectionStart() + pad->SelectionLength();
}

}  // namespace

TEST(NotePadIMouse, PointToPositionRoundsToTheNearerCharacterEdge) {
  TNotePadFixture pad(QStringLiteral("0000\n00"));
  const int fw = pad->FontWidth();
  const QPoint cell = pad.PointOf(1, 0);  // left edge of the second "0"
  // With Split the column is the nearer edge, and the exact middle stays left: in a cell 8 wide, 4
  // gives column 1 and 5 gives column 2. Without it the column is the cell that holds the point,
  // so even the last pixel gives 1 and one pixel to the left gives 0.
  struct {
    int Dx;
    bool Split;
    int ExpectedColumn;
  } cases[] = {
      {0, true, 1},       {fw / 2, true, 1}, {fw / 2 + 1, true, 2},
      {fw - 1, false, 1}, {fw - 1, true, 2}, {-1, false, 0},
  };
  for (const auto &c : cases) {
    int col = -1, row = -1;
    pad->PosToRowCol(cell.x() + c.Dx, cell.y(), c.Split, col, row);
    EXPECT_EQ(col, c.ExpectedColumn) << c.Dx << " " << c.Split;
    EXPECT_EQ(row, 0);
  }
  // Past the end of a record the column is its end; below the last record,
  // the last record.
  int col = -1, row = -1;
  // The point lies five cells past the end and ten lines below the last record, so both clamps are
  // tried in one call.
  pad->PosToRowCol(pad.PointOf(2, 1).x() + 5 * fw, pad.PointOf(0, 1).y() + 10 * pad->LineHeight(),
                   true, col, row);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 2);
  // On the ruler row the x snaps to whole cells.
  int x = -1, record = -1;
  pad->PointToPosition(cell.x() + fw / 2 + 1, 2, true, x, record);
  // The result counts from the left edge of the text, not of the viewport: a point just past the
  // middle of the second cell snaps to that cell's right edge, two cells in.
  EXPECT_EQ(x, 2 * fw);
  EXPECT_EQ(record, 0);
}

TEST(NotePadIMouse, ClicksPlaceTheCaretShiftExtendsAltMakesABox) {
  TNotePadFixture pad(QStringLiteral("abcdef\nghijkl"));
  QTest::mouseClick(pad->viewport(), Qt::LeftButton, None, pad.PointOf(2, 0));
  EXPECT_EQ(pad->SelectionStart(), 2);
  EXPECT_EQ(pad->SelectionLength(), 0);
  QTest::mouseClick(pad->viewport(), Qt::LeftButton, Qt::ShiftModifier, pad.PointOf(4, 1));
  EXPECT_EQ(pad->SelectionStart(), 2);
  // The second record starts at 7, after six letters and the line end, so its column 4 is position
  // 11.
  EXPECT_EQ(Caret(pad), 11);
  EXPECT_FALSE(pad->BoxSelectMode());
  // The plain click sets a new anchor, from which the next click spans its box.
  QTest::mouseClick(pad->viewport(), Qt::LeftButton, None, pad.PointOf(1, 0));
  QTest::mouseClick(pad->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier,
                    pad.PointOf(3, 1));
  EXPECT_TRUE(pad->BoxSelectMode());
  // The box covers columns 1 to 3 of both rows, and each row's piece ends in a line end, the last
  // one too.
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("bc\nhi\n"));
}

// A box's edges are pixel columns, which in another row can fall on a
// pair: the box takes that pair whole, so its copy holds no half character
// and a Delete leaves every pair of the text whole.
TEST(NotePadIMouse, ABoxNeverSplitsAPairInAnyRow) {
  const QString text = u"abcdefgh\nab𠮷😀cd\n𠮷𠮷𠮷x"_qs;
  TNotePadFixture pad(text);
  // The caret columns are those between whole characters of the last row, so neither corner is
  // placed inside a pair. The edges can still cut the pairs of the middle row, where characters of
  // different widths shift the columns.
  for (int anchor = 0; anchor <= 8; ++anchor)
    for (const int caret : {0, 2, 4, 6, 7}) {
      QTest::mouseClick(pad->viewport(), Qt::LeftButton, None, pad.PointOf(anchor, 0));
      QTest::mouseClick(pad->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier,
                        pad.PointOf(caret, 2));
      ASSERT_TRUE(pad->BoxSelectMode());
      const QString box = pad->SelectedText();
      // A lone half of a pair makes the string invalid UTF-16, so this one check finds a cut at
      // either edge of any row.
      EXPECT_TRUE(box.isValidUtf16()) << anchor << "-" << caret << ": " << box.toStdString();
      pad.Key(Qt::Key_Delete);
      EXPECT_TRUE(pad->Text().isValidUtf16()) << anchor << "-" << caret;
      // Each round needs the same text again, so the deletion must come back in one undo step.
      pad->Undo();
      ASSERT_EQ(pad->Text(), text);
    }
}

// A pair is one glyph over two code units: a click anywhere on it, or a
// drag that ends there, puts the caret at its nearer edge, never between its
// halves, where typed text would split the character.
TEST(NotePadIMouse, ClicksAlongPairsNeverStopBetweenTheirHalves) {
  const QString text = u"a𠮷😀b😀"_qs;
  TNotePadFixture pad(text);
  const int from = pad.PointOf(0, 0).x() - 2;
  const int to = pad.PointOf(int(text.size()), 0).x() + 2;
  const int y = pad.PointOf(0, 0).y();
  std::vector<int> reached;
  // Every pixel is clicked, from just before the text to just after it, so no narrow zone inside a
  // glyph is left out.
  for (int x = from; x <= to; ++x) {
    QTest::mouseClick(pad->viewport(), Qt::LeftButton, None, QPoint(x, y));
    const int caret = Caret(pad);
    EXPECT_EQ(pad->SelectionLength(), 0) << x;
    EXPECT_TRUE(caret == 0 || !text[caret - 1].isHighSurrogate()) << "click at " << x << ": " << caret;
    // Only changes are recorded. As x grows the caret should only move on, and a step back would
    // show as an extra entry in the list.
    if (reached.empty() || reached.back() != caret)
      reached.push_back(caret);
  }
  // The missing positions 2, 4 and 7 are the middles of the three pairs.
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 3, 5, 6, 8}));
  // Dragged from the start onto a pair's right half, the selection takes the
  // pair whole.
  QTest::mousePress(pad->viewport(), Qt::LeftButton, None, pad.PointOf(0, 0));
  const QPoint rightHalf = pad.PointOf(2, 0) - QPoint(1, 0);
  // A move names no changed button, only the left one as held. That held button is what makes it
  // part of a drag.
  QMouseEvent move(QEvent::MouseMove, rightHalf, pad->viewport()->mapToGlobal(rightHalf),
                   Qt::NoButton, Qt::LeftButton, None);
  QApplication::sendEvent(pad->viewport(), &move);
  EXPECT_EQ(pad->SelectionStart(), 0);
  EXPECT_EQ(pad->SelectionLength(), 3);
  QTest::mouseRelease(pad->viewport(), Qt::LeftButton, None, pad.PointOf(3, 0));
  // Typed at a click on a pair's middle, a character lands beside it.
  QTest::mouseClick(pad->viewport(), Qt::LeftButton, None, pad.PointOf(4, 0));
  // Position 4 is the middle of the second pair, which covers 3 and 4. The click settles on 5, so
  // the letter lands behind the pair and before the "b".
  pad.Type(QStringLiteral("z"));
  EXPECT_EQ(pad->Text(), u"a𠮷😀zb😀"_qs);
}

TEST(NotePadIMouse, DraggingWithTheButtonSelects) {
  TNotePadFixture pad(QStringLiteral("abcdef\nghijkl"));
  QTest::mousePress(pad->viewport(), Qt::LeftButton, None, pad.PointOf(1, 0));
  QTest::mouseMove(pad->viewport(), pad.PointOf(3, 1));
  QMouseEvent move(QEvent::MouseMove, pad.PointOf(3, 1),
                   pad->viewport()->mapToGlobal(pad.PointOf(3, 1)), Qt::NoButton, Qt::LeftButton,
                   None);
  QApplication::sendEvent(pad->viewport(), &move);
  QTest::mouseRelease(pad->viewport(), Qt::LeftButton, None, pad.PointOf(3, 1));
  EXPECT_EQ(pad->SelectionStart(), 1);
  // The second record starts at 7, and column 3 in it is position 10.
  EXPECT_EQ(Caret(pad), 10);
}

TEST(NotePadIMouse, ClickInsideTheSelectionWithoutMovingCollapsesIt) {
  TNotePadFixture pad(QStringLiteral("abcdefgh"));
  pad.Caret(1, 6);
  QTest::mousePress(pad->viewport(), Qt::LeftButton, None, pad.PointOf(3, 0));
  EXPECT_EQ(pad->SelectionLength(), 5);  // kept: a drag may start
  // The decision falls at the release: without a move in between, the press was a plain click and
  // the caret goes to its place.
  QTest::mouseRelease(pad->viewport(), Qt::LeftButton, None, pad.PointOf(3, 0));
  EXPECT_EQ(pad->SelectionStart(), 3);
  EXPECT_EQ(pad->SelectionLength(), 0);
}

TEST(NotePadIMouse, TheLeftBarSelectsWholeRecords) {
  TNotePadFixture pad(QStringLiteral("one\ntwo\nthree\nfour"));
  // An x of 2 lies in the bar left of the text; the height is taken from the record's own row.
  const auto bar = [&](int record) { return QPoint(2, pad.PointOf(0, record).y()); };
  QTest::mousePress(pad->viewport(), Qt::LeftButton, None, bar(1));
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("two\n"));
  EXPECT_EQ(Caret(pad), 4);  // the caret at the record's start
  QMouseEvent down(QEvent::MouseMove, bar(2), pad->viewport()->mapToGlobal(bar(2)), Qt::NoButton,
                   Qt::LeftButton, None);
  QApplication::sendEvent(pad->viewport(), &down);
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("two\nthree\n"));
  QMouseEvent up(QEvent::MouseMove, bar(0), pad->viewport()->mapToGlobal(bar(0)), Qt::NoButton,
                 Qt::LeftButton, None);
  QApplication::sendEvent(pad->viewport(), &up);
  // Dragging up past the first record keeps that record selected: the anchor changes over to its
  // far end, so "two" stays in while "one" joins.
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("one\ntwo\n"));
  QMouseEvent last(QEvent::MouseMove, bar(3), pad->viewport()->mapToGlobal(bar(3)), Qt::NoButton,
                   Qt::LeftButton, None);
  QApplication::sendEvent(pad->viewport(), &last);
  // The last record has no line end, so the selection ends with its text.
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("two\nthree\nfour"));
  QTest::mouseRelease(pad->viewport(), Qt::LeftButton, None, bar(3));
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("two\nthree\nfour"));

  QTest::mouseClick(pad->viewport(), Qt::LeftButton, None, bar(3));  // the last record
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("four"));
  // The three records before it take 4, 4 and 6 units with their line ends, so "four" starts at
  // 14.
  EXPECT_EQ(Caret(pad), 14);
}

TEST(NotePadIMouse, DoubleClicksReachTheOwnerOnlyOverText) {
  TNotePadFixture pad(QStringLiteral("word"));
  int doubleClicks = 0;
  pad->OnDblClick = [&](TNotePad *) { ++doubleClicks; };
  // The first double-click hits the left bar, the second the text and the third the empty space
  // behind it; only the second may be counted.
  QTest::mouseDClick(pad->viewport(), Qt::LeftButton, None, QPoint(2, pad.PointOf(0, 0).y()));
  EXPECT_EQ(doubleClicks, 0);
  QTest::mouseDClick(pad->viewport(), Qt::LeftButton, None, pad.PointOf(1, 0));
  EXPECT_EQ(doubleClicks, 1);
  QTest::mouseDClick(pad->viewport(), Qt::LeftButton, None, pad.PointOf(1, 0) + QPoint(100, 0));
  EXPECT_EQ(doubleClicks, 1);  // past the end of the record
}

TEST(NotePadIMouse, TheRulerReportsColumns) {
  TNotePadFixture pad(QStringLiteral("text"));
  std::vector<std::pair<char, int>> events;
  pad->OnRulerDown = [&](TNotePad *, int col) { events.emplace_back('d', col); };
  pad->OnRulerMove = [&](TNotePad *, int col) { events.emplace_back('m', col); };
  pad->OnRulerUp = [&](TNotePad *, int col) { events.emplace_back('u', col); };
  const int fw = pad->FontWidth();
  // The offset is where column 0 starts on the ruler, and a y of 3 falls inside the ruler's row.
  const int x0 = pad->LeftBarWidth() + 6;
  QTest::mousePress(pad->viewport(), Qt::LeftButton, None, QPoint(x0 + 3 * fw + 1, 3));
  QMouseEvent move(QEvent::MouseMove, QPoint(x0 + 7 * fw, 3),
                   pad->viewport()->mapToGlobal(QPoint(x0 + 7 * fw, 3)), Qt::NoButton,
                   Qt::LeftButton, None);
  QApplication::sendEvent(pad->viewport(), &move);
  QTest::mouseRelease(pad->viewport(), Qt::LeftButton, None, QPoint(x0 + 7 * fw, 3));
  // One pixel into the fourth cell still reports column 3: the ruler names the cell that was hit
  // and does not round to an edge.
  const std::vector<std::pair<char, int>> expected = {{'d', 3}, {'m', 7}, {'u', 7}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(pad->SelectionStart(), 0);  // the caret stays
}

TEST(NotePadIMouse, WheelTurnsGoToTheOwner) {
  TNotePadFixture pad(NumberedLines(100));
  // The owner does the scrolling and sets handled. Only the downward turn gets a handler, which
  // the last check relies on.
  pad->OnMouseWheelDown = [](TNotePad *sender, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sender->WMVScroll(SB_WHEELDOWN);
    handled = true;
  };
  QWheelEvent wheel(QPointF(50, 50), pad->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, None, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pad->viewport(), &wheel);
  EXPECT_EQ(pad->FirstVisibleLine(), 4);
  QWheelEvent up(QPointF(50, 50), pad->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                 QPoint(0, 120), Qt::NoButton, None, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pad->viewport(), &up);
  // The control has no scrolling of its own to fall back on, so a turn without a handler leaves
  // the view where it is.
  EXPECT_EQ(pad->FirstVisibleLine(), 4);  // nobody scrolls up
}

TEST(NotePadIMouse, HoldingTheButtonBelowTheViewScrollsOnEachHover) {
  TNotePadFixture pad(NumberedLines(100));
  QTest::mousePress(pad->viewport(), Qt::LeftButton, None, pad.PointOf(0, 1));
  // The point is 30 pixels under the viewport, where a held button should keep the text moving
  // without further mouse events.
  const QPoint below(40, pad->viewport()->height() + 30);
  QMouseEvent move(QEvent::MouseMove, below, pad->viewport()->mapToGlobal(below), Qt::NoButton,
                   Qt::LeftButton, None);
  QApplication::sendEvent(pad->viewport(), &move);
  const int top = pad->FirstVisibleLine();
  // The timer is found by its object name, so a change of that name in the control has to be made
  // here too.
  auto *timer = pad->findChild<QTimer *>(QStringLiteral("HoverTimer"));
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(timer->isActive());
  // Calling the handler directly keeps the test free of waiting for real ticks.
  pad->MouseHover();  // what each tick of the timer runs
  pad->MouseHover();
  EXPECT_GT(pad->FirstVisibleLine(), top);
  // The caret has to travel with the view. If only the view scrolled, the caret would stay behind
  // in the second record, above the first visible line.
  EXPECT_GT(Caret(pad), pad->GetLinePos(pad->FirstVisibleLine()));
  QTest::mouseRelease(pad->viewport(), Qt::LeftButton, None, below);
  EXPECT_FALSE(timer->isActive());
}

TEST(NotePadIMouse, MiddleClickPansTowardsThePointer) {
  // A short distance gives no step, which leaves a still zone around the starting point; beyond it
  // the step carries the sign of the distance.
  EXPECT_EQ(TNotePadPanningWindow::StepForDistance(3), 0);
  EXPECT_EQ(TNotePadPanningWindow::StepForDistance(40), 3);
  EXPECT_EQ(TNotePadPanningWindow::StepForDistance(-40), -3);
  TNotePadFixture pad(NumberedLines(100));
  // The panning window gets a plain pointer to the control. It is declared after the fixture and
  // so destroyed before it.
  TNotePadPanningWindow panning(pad.Pad.get(), QPoint(100, 100));
  panning.SetVertical(true);
  // The pointer is 40 pixels below the start, which is the step of 3 from above, so three lines
  // scroll by.
  panning.Step(QPoint(100, 140));
  EXPECT_EQ(pad->FirstVisibleLine(), 3);
  panning.SetVertical(false);
  // With vertical panning off the same distance must not move the lines.
  panning.Step(QPoint(100, 140));
  EXPECT_EQ(pad->FirstVisibleLine(), 3);
}

// ---- drop target

namespace {

// The caller keeps the data: the drop calls get only a plain pointer, so the returned owner has to
// live until Drop is done.
std::unique_ptr<QMimeData> TextData(const QString &text) {
  auto data = std::make_unique<QMimeData>();
  data->setText(text);
  return data;
}

std::unique_ptr<QMimeData> FileData(const QStringList &paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString &path : paths) urls << QUrl::fromLocalFile(path);
  data->setUrls(urls);
  return data;
}

}  // namespace

TEST(NotePadIMouse, DroppedTextIsInsertedAndSelected) {
  TNotePadFixture pad(QStringLiteral("abcdef"));
  auto data = TextData(QStringLiteral("XY"));
  const QPoint at = pad.PointOf(2, 0);
  // The calls follow the order of a real drag, entering, moving and dropping, and each reports the
  // effect it would have at that point.
  EXPECT_EQ(pad->DragEnter(data.get(), None, at), deCopy);
  EXPECT_EQ(pad->DragOver(None, at), deCopy);
  EXPECT_EQ(pad->Drop(data.get(), None, at), deCopy);
  EXPECT_EQ(pad->Text(), QStringLiteral("abXYcdef"));
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("XY"));
  EXPECT_TRUE(pad->CanUndo());
}

// The selection covers 1 to 5 and the drop falls on 3, inside it. The text is foreign data here,
// yet it is neither inserted nor put in place of the selection.
TEST(NotePadIMouse, DropOntoTheSelectionItselfDoesNothing) {
  TNotePadFixture pad(QStringLiteral("abcdef"));
  pad.Caret(1, 5);
  auto data = TextData(QStringLiteral("XY"));
  const QPoint at = pad.PointOf(3, 0);
  pad->DragEnter(data.get(), None, at);
  pad->Drop(data.get(), None, at);
  EXPECT_EQ(pad->Text(), QStringLiteral("abcdef"));
}

TEST(NotePadIMouse, BoxModeRefusesDroppedText) {
  TNotePadFixture pad(QStringLiteral("abcdef"));
  pad->SetBoxSelectMode(true);
  auto data = TextData(QStringLiteral("XY"));
  EXPECT_EQ(pad->DragEnter(data.get(), None, pad.PointOf(2, 0)), deNone);
  // Drop is called although the entry was refused, so it has to refuse by itself as well.
  pad->Drop(data.get(), None, pad.PointOf(2, 0));
  EXPECT_EQ(pad->Text(), QStringLiteral("abcdef"));
}

TEST(NotePadIMouse, DroppedFilesGoToTheOwnerOnceAndLeaveTheCaret) {
  TNotePadFixture pad(QStringLiteral("abcdef"));
  pad.Caret(1, 1);
  std::vector<QStringList> calls;
  pad->OnFilesDroped = [&](TNotePad *, const QStringList &files) { calls.push_back(files); };
  auto data = FileData({QStringLiteral("/tmp/a.html"), QStringLiteral("/tmp/日本.css")});
  EXPECT_EQ(pad->DragEnter(data.get(), None, pad.PointOf(4, 0)), deCopy);
  pad->Drop(data.get(), None, pad.PointOf(4, 0));
  // Both files arrive in a single call as one list, not in a call for each file.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0],
            (QStringList{QStringLiteral("/tmp/a.html"), QStringLiteral("/tmp/日本.css")}));
  // The drop was at 4, but files do not use the place they fall on, so the caret stays at 1.
  EXPECT_EQ(pad->SelectionStart(), 1);
  EXPECT_EQ(pad->Text(), QStringLiteral("abcdef"));
}

// A file manager names each dropped file by its bytes, escaped: a name that
// is no UTF-8 reaches the owner as that very name, not as one read as UTF-8.
TEST(NotePadIMouse, DroppedFilesNamedInAnyBytesKeepTheirBytes) {
  TNotePadFixture pad(QStringLiteral("ab"));
  std::vector<QStringList> calls;
  pad->OnFilesDroped = [&](TNotePad *, const QStringList &files) { calls.push_back(files); };
  auto data = std::make_unique<QMimeData>();
  // The list is given as raw bytes, since building it from QUrl objects would already have passed
  // the names through a text encoding.
  data->setData(QStringLiteral("text/uri-list"),
                "file:///tmp/raw%FF.html\r\nfile:///tmp/%83y%81%5B%83W/a%23b%25FF.css\r\n");
  ASSERT_EQ(pad->DragEnter(data.get(), None, pad.PointOf(1, 0)), deCopy);
  pad->Drop(data.get(), None, pad.PointOf(1, 0));
  ASSERT_EQ(calls.size(), 1u);
  // Each escape is decoded exactly once: %5B becomes a bracket and %23 a hash sign, while %25FF
  // becomes the three characters "%FF" and not the byte 0xFF.
  EXPECT_EQ(calls[0], (QStringList{NativePath::FromNative("/tmp/raw\xff.html"),
                                   NativePath::FromNative("/tmp/\x83y\x81[\x83W/a#b%FF.css")}));
}

TEST(NotePadIMouse, DroppedLinksAreInsertedAsTheirAddress) {
  TNotePadFixture pad(QStringLiteral("ab"));
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl(QStringLiteral("https://example.com/x"))});
  data->setText(QStringLiteral("https://example.com/x"));
  ASSERT_TRUE(data->hasUrls()) << data->formats().join(QLatin1Char(',')).toStdString();
  // The data holds a URL just as dropped files do, but not one of a local file, so it takes the
  // path of text and reports a link instead of a copy.
  EXPECT_EQ(pad->DragEnter(data.get(), None, pad.PointOf(1, 0)), deLink);
  pad->Drop(data.get(), None, pad.PointOf(1, 0));
  EXPECT_EQ(pad->Text(), QStringLiteral("ahttps://example.com/xb"));
}

// ---- input method

TEST(NotePadIMouse, CommittedTextIsTypedAndTheCompositionShownAtTheCaret) {
  TNotePadFixture pad(QStringLiteral("ab"));
  pad.Caret(1, 1);
  QInputMethodEvent compose(QString::fromUtf16(u"にほん"), {});
  QApplication::sendEvent(pad.Pad.get(), &compose);
  // The composition is kept apart from the text until it is committed, so giving it up needs no
  // undo.
  EXPECT_EQ(pad->PreeditText(), QString::fromUtf16(u"にほん"));
  EXPECT_EQ(pad->Text(), QStringLiteral("ab"));
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf16(u"日本\U00020B9F"));
  // The commit event has an empty composition of its own, which is why the preedit text is gone
  // afterwards.
  QApplication::sendEvent(pad.Pad.get(), &commit);
  EXPECT_TRUE(pad->PreeditText().isEmpty());
  EXPECT_EQ(pad->Text(), QString::fromUtf16(u"a日本\U00020B9Fb"));
  // The caret counts code units: 1 for the "a", 2 for the two characters and 2 for the pair.
  EXPECT_EQ(pad->SelectionStart(), 5);
}

TEST(NotePadIMouse, TheInputMethodSeesTheCaretLineAndSelection) {
  TNotePadFixture pad(QString::fromUtf16(u"first\n漢字かな\nlast"));
  pad.Caret(7, 9);
  EXPECT_EQ(pad->inputMethodQuery(Qt::ImSurroundingText).toString(),
            QString::fromUtf16(u"漢字かな"));
  // Positions are given within the caret's line, which starts at 6: the caret at 9 becomes 3 and
  // the anchor at 7 becomes 1.
  EXPECT_EQ(pad->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  EXPECT_EQ(pad->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
  EXPECT_EQ(pad->inputMethodQuery(Qt::ImCurrentSelection).toString(), QString::fromUtf16(u"字か"));
  const QRect caret = pad->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The caret's top lies two line heights down, one for the ruler and one for the first record,
  // plus half of the line margin.
  EXPECT_EQ(caret.top(), (1 + 1) * pad->LineHeight() + pad->Options().LineMargin / 2);
  // A reconversion asks for a phrase of the line and replaces it.
  pad.Caret(6, 6);
  // The attribute's start and length count within the surrounding text reported above, so 0 and 2
  // name the first two characters of the line.
  QInputMethodEvent select(
      QString(), {QInputMethodEvent::Attribute(QInputMethodEvent::Selection, 0, 2, QVariant())});
  QApplication::sendEvent(pad.Pad.get(), &select);
  EXPECT_EQ(pad->SelectedText(), QString::fromUtf16(u"漢字"));
  QInputMethodEvent replace;
  replace.setCommitString(QString::fromUtf16(u"感じ"));
  QApplication::sendEvent(pad.Pad.get(), &replace);
  EXPECT_EQ(pad->Text(), QString::fromUtf16(u"first\n感じかな\nlast"));
  // A replacement of the text before the caret, by something or by nothing.
  pad.Caret(10, 10);  // after "かな"
  QInputMethodEvent swap;
  // The replacement starts two units before the caret and is two long, so with the caret at 10 it
  // takes 8 to 10.
  swap.setCommitString(QString::fromUtf16(u"仮名"), -2, 2);
  QApplication::sendEvent(pad.Pad.get(), &swap);
  EXPECT_EQ(pad->Text(), QString::fromUtf16(u"first\n感じ仮名\nlast"));
  QInputMethodEvent erase;
  // This relies on the caret standing behind the text just put in. An empty commit string still
  // removes the range it names.
  erase.setCommitString(QString(), -2, 2);
  QApplication::sendEvent(pad.Pad.get(), &erase);
  EXPECT_EQ(pad->Text(), QString::fromUtf16(u"first\n感じ\nlast"));
}

TEST(NotePadIMouse, ReconvertPutsTheCaretAtTheSelectionStart) {
  TNotePadFixture pad(QStringLiteral("abc\ndef"));
  pad.Caret(1, 3);
  pad->Reconvert();
  // The same two characters stay selected, but the anchor is now 3 and the caret 1.
  EXPECT_EQ(pad->SelectionStart(), 3);
  EXPECT_EQ(pad->SelectionLength(), -2);
  pad.Caret(1, 6);  // across the line end: left alone
  pad->Reconvert();
  EXPECT_EQ(pad->SelectionStart(), 1);
  EXPECT_EQ(pad->SelectionLength(), 5);
}

TEST(NotePadIMouse, ReconvertWithoutASelectionTakesTheWordAtTheCaret) {
  TNotePadFixture pad(QString::fromUtf16(u"これは漢字です"));
  pad.Caret(4, 4);
  pad->Reconvert();
  EXPECT_EQ(pad->SelectedText(), QString::fromUtf16(u"漢字"));
  // The caret began between the two characters, at 4. The word covers 3 to 5 and is selected
  // backwards, so the caret ends at 3.
  EXPECT_EQ(pad->SelectionStart() + pad->SelectionLength(), 3);  // the caret at its start
}

// ---- drags started in the control

namespace {

// A control whose drag loop drops at once on a point of the control itself,
// as the system's loop does when the pointer is released there.
class TDropHereNotePad : public TNotePad {
 public:
  // Target and Modifiers have to be set before the drag begins, because the loop reads them at
  // once.
  QPoint Target;
  Qt::KeyboardModifiers Modifiers;
  // Stays -1 until a drop has run, so a press and move that start no drag fail the comparison with
  // the expected effect.
  int Result = -1;

 protected:
  Qt::DropAction RunDragLoop(QDrag *drag) override {
    DragEnter(drag->mimeData(), Modifiers, Target);
    DragOver(Modifiers, Target);
    Result = Drop(drag->mimeData(), Modifiers, Target);
    // Reports no action even after a drop that moved text. The move must therefore be finished
    // inside Drop and not wait for what the loop returns.
    return Qt::IgnoreAction;
  }
};

// Presses inside the selection "bcd" of "abcdefg" and moves with the button
// held, which starts a drag of the selection.
void PressInsideAndMove(TNotePadFixture &pad) {
  // One pixel to the right puts the press clearly on the "c". The caller must have selected 1 to 4
  // before, or the press would begin a new selection instead of a drag.
  const QPoint inside = pad.PointOf(2, 0) + QPoint(1, 0);
  QTest::mousePress(pad->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
  // Three pixels of movement are enough to start the drag here.
  QMouseEvent move(QEvent::MouseMove, inside + QPoint(3, 0),
                   pad->viewport()->mapToGlobal(inside + QPoint(3, 0)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pad->viewport(), &move);
}

}  // namespace

TEST(NotePadIMouse, DraggingTheSelectionMovesItAndCtrlCopiesIt) {
  // Target is a position in the text before the drop. Moving "bcd" to 6 first means the place
  // before "g"; once the three letters are gone from the front that place is 3, which gives
  // "aefbcdg". With Ctrl nothing is taken out, and the copy goes in at 6.
  struct {
    Qt::KeyboardModifiers Modifiers;
    int Target;
    bool Box;
    const char *Expected;
    // This is what Drop returns, not a sign that the text changed: a move onto the selection
    // itself and one in box mode both report deMove and change nothing.
    int Effect;
  } cases[] = {
      {Qt::NoModifier, 6, false, "aefbcdg", deMove},
      {Qt::ControlModifier, 6, false, "abcdefbcdg", deCopy},
      {Qt::NoModifier, 0, false, "bcdaefg", deMove},
      {Qt::NoModifier, 3, false, "abcdefg", deMove},  // onto the selection itself
      {Qt::NoModifier, 6, true, "abcdefg", deMove},   // box mode moves nothing
      {Qt::ControlModifier, 6, true, "abcdefg", deNone},
  };
  for (const auto &c : cases) {
    TNotePadFixture pad;
    auto control = std::make_unique<TDropHereNotePad>();
    // The assignment destroys the control the fixture made. The new one has neither size nor text,
    // so the lines below set it up again before any point is computed.
    pad.Pad = std::move(control);
    // The cast holds because the control was created as this very type just above; the fixture
    // keeps it by its base class.
    auto *dropHere = static_cast<TDropHereNotePad *>(pad.Pad.get());
    pad->resize(480, 320);
    pad->show();
    pad->LoadFromString(QStringLiteral("abcdefg"));
    pad.Render();
    pad.Caret(1, 4);
    pad->SetBoxSelectMode(c.Box);
    dropHere->Target = pad.PointOf(c.Target, 0);
    dropHere->Modifiers = c.Modifiers;
    PressInsideAndMove(pad);
    EXPECT_EQ(dropHere->Result, c.Effect) << c.Target;
    EXPECT_EQ(pad->Text(), QString::fromLatin1(c.Expected)) << c.Target;
    // Only the cases that changed the text have something to undo. In them the dropped letters end
    // up selected, and a single undo takes back the removal and the insertion together.
    if (pad->Text() != QStringLiteral("abcdefg")) {
      EXPECT_EQ(pad->SelectedText(), QStringLiteral("bcd"));
      pad->Undo();
      EXPECT_EQ(pad->Text(), QStringLiteral("abcdefg"));  // one step
    }
  }
}

TEST(NotePadIMouse, TextDraggedOutOfTheControlStaysThere) {
  TNotePadFixture pad(QStringLiteral("abcdefg"));
  pad.Caret(1, 4);
  // The fixture's own control is used here, so no drop comes back to it. The drag must then leave
  // both the letters and their selection as they were.
  PressInsideAndMove(pad);
  EXPECT_EQ(pad->Text(), QStringLiteral("abcdefg"));
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("bcd"));
}
