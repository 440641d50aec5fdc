// Keys in a text long enough that the editor's store holds it in several
// pieces: what the keys type lands where the caret is, and the file saved
// holds exactly that.
#include "assist/SmartEdit.h"
#include "checks/Search.h"
#include "common/OnScreen.h"
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "documents/Textfileencoding.h"
#include "editor/view/NotePadView.h"
#include "markup/NotePadMarkupEditor.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/ShownWindow.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

namespace {

// Opens the file as an 8-bit text in the shown, active window, the editor
// focused.
void OpenInShownWindow(TKestline &window, const QString &path, TNotePad *&editor) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.AppInfo->OpenFile(path, 2, fcASCII, false);
  editor = window.Memo;
  editor->setFocus();
}

}  // namespace

// A file long enough to be laid out in pieces by several threads as it
// opens, with lines wider than the editor's rows and no line end at the
// end: every line reads back as written, and what is typed at the end is
// saved after it, byte for byte.
TEST(LargeTextKeys, AFileLaidOutInPiecesOpensWithItsLinesAndSavesWhatIsTypedAtTheEnd) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("pieces.txt");
  QStringList lines;
  qsizetype units = 0;
  for (int n = 0; units < 2 * TNotePadString::SharedLayoutFrom; ++n) {
    lines << u"行 %1 "_qs.arg(n) + QString(n % 7 == 0 ? 700 + n % 300 : n % 60, u'字');
    units += lines.back().size() + 1;
  }
  const QByteArray bytes = lines.join(u'\n').toUtf8();
  WriteBytes(path, bytes);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  ASSERT_EQ(editor->GetLineCount(), lines.size());
  for (const qsizetype n : {qsizetype(0), qsizetype(7), lines.size() / 3, lines.size() / 2 + 1,
                            lines.size() - 2, lines.size() - 1})
    EXPECT_EQ(editor->GetLine(int(n)), lines[n]) << "line " << n;
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(editor, "ab");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, "c");
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes + "ab\nc");
  window.FormDestroy();
}

// A 7-bit file of several megabytes, read by several threads a piece each
// and laid out with rows that no line of it fills: every line is there as
// written, and what is typed at the end is saved after it, byte for byte.
TEST(LargeTextKeys, ASevenBitFileReadInPiecesOpensWithEveryLine) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("numbered.txt");
  QByteArray bytes;
  int lines = 0;
  for (; bytes.size() < 9 * 1024 * 1024; ++lines)
    bytes += QByteArray::number(lines) + " words of the line,\ta tab among them.\n";
  WriteBytes(path, bytes);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  // The last line is the empty one after the final line end.
  ASSERT_EQ(editor->GetLineCount(), lines + 1);
  for (const int n : {0, 1, lines / 3, lines / 2 + 1, lines - 1})
    EXPECT_EQ(editor->GetLine(n), QString::number(n) + u" words of the line,\ta tab among them."_qs)
        << "line " << n;
  EXPECT_TRUE(editor->Text() == QString::fromLatin1(bytes));
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(editor, "end");
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes + "end");
  window.FormDestroy();
}

// A large 7-bit file with CR LF line ends opens as its own bytes, held one
// a character and not modified. Keys at its start and end, one beyond
// Latin-1 among them, save in Shift-JIS with its CR LFs, and undoing them
// saves the file's own bytes again.
TEST(LargeTextKeys, ASevenBitFileOpensAsItsOwnBytesAndSavesWithItsLineEnds) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("plain.txt");
  QByteArray bytes;
  for (int n = 0; bytes.size() < 2 * Textfileencoding::NarrowReadFrom; ++n)
    bytes += "line " + QByteArray::number(n) + " <b>of</b> plain text\r\n";
  WriteBytes(path, bytes);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  const TStringBuffer &store = editor->NotePadString()->InternalSB();
  EXPECT_TRUE(store.Narrow());
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(editor->GetLine(3), u"line 3 <b>of</b> plain text"_qs);
  EXPECT_TRUE(editor->Text() == QString::fromLatin1(bytes).replace(u"\r\n"_qs, u"\n"_qs));
  QTest::keyClicks(editor, "x");
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(0x5b57), u"字"_qs, Qt::NoModifier);
  EXPECT_FALSE(store.Narrow());
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == "x" + bytes + "\r\n\x8e\x9a");
  for (int step = 0; step < 3; ++step) QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes);
  window.FormDestroy();
}

// A large 7-bit file with CR LF line ends and one line of Japanese in UTF-8
// near its end opens as its own bytes with that line held apart, not
// modified. Keys by that line and far from it at the start save in UTF-8
// with its CR LFs, and undoing them saves the file's own bytes again.
TEST(LargeTextKeys, ASevenBitFileWithALateJapaneseLineOpensAsItsOwnBytes) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("late.txt");
  QByteArray lines;
  for (int n = 0; lines.size() < 2 * Textfileencoding::NarrowReadFrom; ++n)
    lines += "line " + QByteArray::number(n) + " <b>of</b> plain text\r\n";
  const QByteArray japanese = u"日本語の一行。"_qs.toUtf8();
  const QByteArray bytes = lines + japanese + "\r\n" + lines.left(5000);
  WriteBytes(path, bytes);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  const TStringBuffer &store = editor->NotePadString()->InternalSB();
  // Only the stretch around the Japanese line is held wide: no key far from
  // it waits for the rest to widen.
  int64_t wideUnits = 0;
  store.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
    if (piece.Wide)
      wideUnits += piece.To - piece.From;
  });
  EXPECT_GT(wideUnits, 0);
  EXPECT_LE(wideUnits, 64 * 1024);
  EXPECT_FALSE(editor->Modified());
  const int japaneseLine = int(lines.count('\n'));
  EXPECT_EQ(editor->GetLine(japaneseLine), u"日本語の一行。"_qs);
  EXPECT_EQ(editor->GetLine(japaneseLine + 1), u"line 0 <b>of</b> plain text"_qs);
  EXPECT_TRUE(editor->Text() == QString::fromUtf8(bytes).replace(u"\r\n"_qs, u"\n"_qs));
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(0x5b57), u"字"_qs, Qt::NoModifier);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(editor, "x");
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == "x" + bytes + "\r\n" + u"字"_qs.toUtf8());
  for (int step = 0; step < 3; ++step) QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes);
  window.FormDestroy();
}

// A long Western (code page 1252) file whose characters all lie below
// U+0100 is held one byte a character: keys typed at its end, one that
// Latin-1 lacks among them, and their undoing save the file's own bytes
// with exactly what stayed typed.
TEST(LargeTextKeys, ALatin1FileTakesKeysBeyondLatin1AndSavesItsOwnBytes) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("western.txt");
  QByteArray bytes;
  for (int n = 0; bytes.size() < TNotePadString::SharedLayoutFrom * 5 / 4; ++n)
    bytes += "caf\xe9 " + QByteArray::number(n) + " na\xefve \xbfqu\xe9? \xa3\xff" +
             QByteArray(n % 90, char(0xc0 + n % 64)) + "\r\n";
  WriteBytes(path, bytes);
  TKestline window;
  TNotePad *editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenInShownWindow(window, path, editor));
  const TStringBuffer &store = editor->NotePadString()->InternalSB();
  EXPECT_TRUE(store.Narrow());
  EXPECT_EQ(editor->GetLine(2), u"café 2 naïve ¿qué? £ÿ"_qs + QString(2, QChar(0xc2)));
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(editor, "ab");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Eacute, u"é"_qs, Qt::NoModifier);
  QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(0x65e5), u"日"_qs, Qt::NoModifier);
  EXPECT_FALSE(store.Narrow());
  EXPECT_TRUE(editor->Text().endsWith(u"ab\né日"_qs));
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes + "ab\r\n\xe9");
  for (int step = 0; step < 4; ++step) QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes);
  window.FormDestroy();
}

// A large plain-ASCII page is held one byte a character. Smart edit asks on
// a key whether the caret is inside a script element, reading the whole
// text: the page stays narrow, and the answers are those of any page.
TEST(LargeTextKeys, APageHeldNarrowAnswersTheScriptTestAsAnyPage) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("large.html");
  QByteArray bytes;
  for (int n = 0; bytes.size() < TNotePadString::SharedLayoutFrom * 5 / 4; ++n)
    bytes += "<p class=\"row\">line " + QByteArray::number(n) + "</p>\n";
  const QByteArray script = "<script>\nvar a = 1;\n\n</script>\n";
  bytes += script + "<p>end</p>\n";
  WriteBytes(path, bytes);
  TKestline window;
  TNotePad *editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenInShownWindow(window, path, editor));
  const TStringBuffer &store = editor->NotePadString()->InternalSB();
  ASSERT_TRUE(store.Narrow());
  TNotePadMarkupEditor markup(*editor);
  markup.ReadText([&](const TTextPieces &text) {
    EXPECT_EQ(text.First.toString().append(text.Second), editor->Text());
  });
  EXPECT_TRUE(store.Narrow());
  EXPECT_EQ(editor->Text().toLatin1(), bytes);
  // Inside the script: no tag list.
  const int inScript = int(bytes.size() - QByteArray("\n</script>\n<p>end</p>\n").size());
  editor->SetSelectionStart(inScript);
  QTest::keyClicks(editor, "<d");
  EXPECT_FALSE(window.SmartEdit->PopupVisible());
  // After it, at the end of the page: the tag list opens.
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(editor, "<d");
  EXPECT_TRUE(window.SmartEdit->PopupVisible());
  QTest::keyClick(editor, Qt::Key_Escape);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  QByteArray expected = bytes;
  expected.insert(inScript, "<d");
  EXPECT_TRUE(ReadBytes(path) == expected + "<d");
  window.FormDestroy();
}

// A Shift-JIS file read in slices, with pairs (some whose second byte reads
// as a character on its own), a CR LF and a pair that ends there standing at
// the slices' edges: it opens as the text its whole bytes decode to, and what
// is typed at its end is saved after its own bytes, in Shift-JIS with its
// CR LF line ends.
TEST(LargeTextKeys, AShiftJisFileReadInSlicesSavesItsOwnBytesAndWhatIsTyped) {
  KlTest::TempDataFolder data;
  constexpr qsizetype Slice = 64 * 1024;
  const Textfileencoding::TScopedShiftJisSlices small({Slice, 4096, Slice});
  // What stands at each edge in turn, and how many of its bytes come before it.
  const struct {
    QByteArray Bytes;
    qsizetype Before;
  } atEdges[] = {{"\x82\xa0", 1}, {"\r\n", 1}, {"\x8a\xbf", 2}, {"\xb1\x83\x41", 2}, {"\x8a\xbf", 1}};
  // Lines of pairs, half-width kana and ASCII, of many lengths.
  const auto lineOf = [](int n) {
    return QByteArray::number(n) + " " + QByteArray("\x82\xa0\x8a\xbf\xb1 ").repeated(n % 9) + "\r\n";
  };
  QByteArray bytes;
  int n = 0;
  qsizetype edge = 0;
  for (const auto &at : atEdges) {
    edge += Slice;
    for (; bytes.size() + lineOf(n).size() < edge - at.Before; ++n) bytes += lineOf(n);
    bytes += QByteArray(edge - at.Before - bytes.size(), 'a') + at.Bytes;
  }
  for (const int end = n + 40; n < end; ++n) bytes += lineOf(n);
  const QString path = data.FilePath("slices.txt");
  WriteBytes(path, bytes);
  TFileCode code = fcANSI;
  bool nulFound = false;
  const QString expected =
      Textfileencoding::DecodeBytes(bytes, code, true, nulFound).replace(u"\r\n"_qs, u"\n"_qs);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  EXPECT_TRUE(editor->Text() == expected);
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(editor, "ab");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(0x5b57), u"字"_qs, Qt::NoModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == bytes + "ab\r\n\x8e\x9a");
  window.FormDestroy();
}

TEST(LargeTextKeys, FarCaretJumpsThenKeysSaveExactlyWhatWasTyped) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("large.txt");
  QByteArray lines;
  for (int n = 0; lines.size() < 3 * TStringBuffer::MaxPieceUnits; ++n)
    lines += "line " + QByteArray::number(n) + " of the text\r\n";
  WriteBytes(path, lines);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Z);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  QCoreApplication::processEvents();
  QTest::keyClick(editor, Qt::Key_A);
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);  // before any idle turn
  QTest::keyClick(editor, Qt::Key_Y);
  QTest::qWait(50);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  QTest::qWait(50);
  QTest::keyClick(editor, Qt::Key_B);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == "ba" + lines + "y");
  for (int step = 0; step < 5; ++step) QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == lines);
  window.FormDestroy();
}

namespace {

// A page of 3001 lines, its last without a line end.
QString WriteLongPage(const KlTest::TempDataFolder &data) {
  const QString path = data.FilePath("page.html");
  QByteArray page = "<html><body>\n";
  for (int n = 0; n < 3000; ++n)
    page += "<p class=\"row\">row " + QByteArray::number(n) + "</p>\n";
  page += "</body></html>";
  WriteBytes(path, page);
  return path;
}

// The widgets of one window that get a paint event. Other windows are not
// its business: a tooltip that the pointer's place happens to raise paints
// in a window of its own.
class TPaintedWidgets : public QObject {
 public:
  explicit TPaintedWidgets(const QWidget &window) : FWindow(window) { qApp->installEventFilter(this); }
  QSet<QWidget *> Painted;

  QStringList Names() const {
    QStringList names;
    for (QWidget *widget : Painted)
      names << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    return names;
  }

 protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType()) {
      auto *widget = static_cast<QWidget *>(object);
      if (widget->window() == &FWindow)
        Painted.insert(widget);
    }
    return false;
  }

 private:
  const QWidget &FWindow;
};

// Waits until what showing the window and the open set going has been
// painted (the panels beside the text, the file selector's list): on a slow
// machine some of it comes after the first few event turns. The window is
// settled once three turns that each take every pending event paint nothing
// but the widgets a jump may paint (the caret blinks in the text meanwhile).
void WaitUntilSettled(const QWidget &window, const QSet<QWidget *> &mayPaint) {
  int quietTurns = 0;
  QElapsedTimer ceiling;
  ceiling.start();
  while (quietTurns < 3 && ceiling.elapsed() < 120000) {
    TPaintedWidgets turn(window);
    QTest::qWait(20);
    quietTurns = (turn.Painted - mayPaint).isEmpty() ? quietTurns + 1 : 0;
  }
  EXPECT_EQ(quietTurns, 3) << "the window never stopped painting";
}

// The editor's first paint while a key is pressed: the caret and the
// status bar's caret panel at that moment.
class TPaintDuringPress : public QObject {
 public:
  TPaintDuringPress(TNotePad *editor, TStatusBar *bar) : FEditor(editor), FBar(bar) {
    editor->viewport()->installEventFilter(this);
  }
  bool Painted = false;
  int CaretThen = -1;
  QString PanelThen;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint && !Painted) {
      Painted = true;
      CaretThen = FEditor->SelectionStart();
      PanelThen = FBar->PanelText(9);
    }
    return false;
  }

 private:
  TNotePad *FEditor;
  TStatusBar *FBar;
};

}  // namespace

// Ctrl+End and Ctrl+Home in a long page: the caret lands at the end and the
// start, the status bar says where, and the scroll bar on the screen looks as
// it does painted whole.
TEST(LargeTextKeys, CtrlEndAndCtrlHomeLandTheCaretAndShowWhereItIs) {
  KlTest::TempDataFolder data;
  const QString path = WriteLongPage(data);
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
  QScrollBar *bar = editor->verticalScrollBar();
  const auto barLooksPaintedWhole = [&] {
    QCoreApplication::processEvents();
    return KlTest::OnScreen(bar) == KlTest::PaintedWhole(bar);
  };
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor->SelectionStart(), editor->Text().size());
    EXPECT_EQ(window.StatusBar->PanelText(9), QStringLiteral("行:3001 桁:14"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(barLooksPaintedWhole());
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor->SelectionStart(), 0);
    EXPECT_EQ(window.StatusBar->PanelText(9), QStringLiteral("行:0 桁:0"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(barLooksPaintedWhole());
  }
  window.FormDestroy();
}

// A jump repaints the text, its scroll bar and the status bar's caret panel,
// and none of the frames and panels under them; the bar and the caret panel
// on the screen look as they do painted whole.
TEST(LargeTextKeys, AJumpRepaintsTheTextItsBarAndTheStatusBarOnly) {
  KlTest::TempDataFolder data;
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, WriteLongPage(data));
  const QSet<QWidget *> expected{editor->viewport(), editor->verticalScrollBar(), window.StatusBar};
  WaitUntilSettled(window, expected);
  for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
    TPaintedWidgets watch(window);
    QTest::keyClick(editor, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.Painted, expected) << watch.Names().join(u", ").toStdString();
    QScrollBar *bar = editor->verticalScrollBar();
    EXPECT_TRUE(KlTest::OnScreen(bar) == KlTest::PaintedWhole(bar)) << "key " << key;
    const QRect caretPanel = window.StatusBar->PanelRect(9);
    EXPECT_TRUE(KlTest::OnScreen(window.StatusBar).copy(caretPanel) ==
                KlTest::PaintedWhole(window.StatusBar).copy(caretPanel))
        << "key " << key;
  }
  window.FormDestroy();
}

// A key's text reaches the screen before its release is handled and before
// the panels around the editor follow it: the text painted during the press
// already shows where the key took the caret while the caret panel still says
// where it was, and once the press is handled the panel says where it is.
TEST(LargeTextKeys, AKeysTextIsPaintedBeforeThePanelsFollowIt) {
  KlTest::TempDataFolder data;
  TKestline window;
  TNotePad *editor = KlCommandsTest::ShowAndOpen(window, WriteLongPage(data));
  WaitUntilSettled(window, {editor->viewport(), editor->verticalScrollBar(), window.StatusBar});
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QString Panel;
  };
  const TCase cases[] = {{Qt::Key_End, Qt::ControlModifier, QStringLiteral("行:3001 桁:14")},
                         {Qt::Key_X, Qt::NoModifier, QStringLiteral("行:3001 桁:15")},
                         {Qt::Key_Home, Qt::ControlModifier, QStringLiteral("行:0 桁:0")}};
  for (const TCase &key : cases) {
    const QString before = window.StatusBar->PanelText(9);
    TPaintDuringPress watch(editor, window.StatusBar);
    QTest::keyPress(editor, key.Key, key.Modifiers);
    EXPECT_TRUE(watch.Painted) << key.Panel.toStdString();
    EXPECT_EQ(watch.CaretThen, editor->SelectionStart()) << key.Panel.toStdString();
    EXPECT_EQ(watch.PanelThen, before) << key.Panel.toStdString();
    EXPECT_EQ(window.StatusBar->PanelText(9), key.Panel);
    QTest::keyRelease(editor, key.Key, key.Modifiers);
  }
  EXPECT_TRUE(editor->Text().endsWith(u"</html>x"));
  window.FormDestroy();
}

// A large 7-bit file takes a key beyond Latin-1 at its start, in its middle
// or at its end while its store is widened beside the keys. Keys after it,
// Backspaces back over it and a unit before it, a search across it, a save
// and the undoing of every key all see the one text the keys made.
TEST(LargeTextKeys, AKeyBeyondLatin1InASevenBitFileIsSeenByEveryReader) {
  QByteArray bytes;
  for (int n = 0; bytes.size() < 2 * Textfileencoding::NarrowReadFrom; ++n)
    bytes += "line " + QByteArray::number(n) + " of plain text\n";
  const QString wideKey = u"字"_qs;
  const QByteArray wideBytes = "\x8e\x9a";  // the key in the file's code
  for (const int place : {1, int(bytes.size() / 2), int(bytes.size())}) {
    SCOPED_TRACE(place);
    KlTest::TempDataFolder data;
    const QString path = data.FilePath("plain.txt");
    WriteBytes(path, bytes);
    TKestline window;
    TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
    const TStringBuffer &store = editor->NotePadString()->InternalSB();
    ASSERT_TRUE(store.Narrow());
    editor->Select(place, 0);
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(0x5b57), wideKey, Qt::NoModifier);
    EXPECT_FALSE(store.Narrow());
    QTest::keyClicks(editor, "ab");
    for (int key = 0; key < 4; ++key) QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(0x5b57), wideKey, Qt::NoModifier);
    const QString expected =
        QString::fromLatin1(bytes).replace(place - 1, 1, wideKey);
    ASSERT_TRUE(editor->Text() == expected);
    const QString around = expected.mid(std::max(0, place - 8), 8 + 3);
    editor->Select(0, 0);
    window.Search->QuickSearch(around);
    EXPECT_EQ(editor->SelectionStart(), std::max(0, place - 8));
    EXPECT_EQ(editor->SelectionLength(), around.size());
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ReadBytes(path) == QByteArray(bytes).replace(place - 1, 1, wideBytes));
    for (int step = 0; step < 20 && editor->CanUndo(); ++step)
      QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ReadBytes(path) == bytes);
    window.FormDestroy();
  }
}
