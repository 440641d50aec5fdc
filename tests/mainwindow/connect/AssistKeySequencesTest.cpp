// Key sequences typed into the main editor with the completion lists live,
// checked by the bytes of the saved file: a list closed by a key stays
// closed, a key that closes a list is used up whole, and the closing helpers
// leave nothing doubled.
#include "common/TestSupport.h"
#include "assist/KeyAssist.h"
#include "assist/SmartEdit.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/ShownWindow.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

struct TKey {
  Qt::Key Code = Qt::Key_unknown;
  QString Typed;
  Qt::KeyboardModifiers Modifiers;
};

// A sequence's keys: plain characters as they are, and the named keys
// [Esc], [Enter], [Tab], [Left], [Right], [BS], [S-Ins] (Shift+Insert) and
// [C-V] (Ctrl+V).
std::vector<TKey> KeysOf(const QString &sequence) {
  static const std::tuple<const char *, Qt::Key, Qt::KeyboardModifiers> named[] = {
      {"[Esc]", Qt::Key_Escape, Qt::NoModifier},      {"[Enter]", Qt::Key_Return, Qt::NoModifier},
      {"[Tab]", Qt::Key_Tab, Qt::NoModifier},         {"[Left]", Qt::Key_Left, Qt::NoModifier},
      {"[Right]", Qt::Key_Right, Qt::NoModifier},     {"[BS]", Qt::Key_Backspace, Qt::NoModifier},
      {"[S-Ins]", Qt::Key_Insert, Qt::ShiftModifier}, {"[C-V]", Qt::Key_V, Qt::ControlModifier}};
  std::vector<TKey> keys;
  for (int i = 0; i < sequence.size();) {
    bool done = false;
    for (const auto &[name, key, modifiers] : named) {
      const QString token = QString::fromLatin1(name);
      if (QStringView(sequence).mid(i).startsWith(token)) {
        keys.push_back({key, QString(), modifiers});
        i += static_cast<int>(token.size());
        done = true;
        break;
      }
    }
    if (!done)
      keys.push_back({Qt::Key_unknown, sequence.mid(i++, 1), Qt::NoModifier});
  }
  return keys;
}

void Press(QWidget *target, const TKey &key, bool down) {
  const char typed = key.Typed.isEmpty() ? 0 : key.Typed.at(0).toLatin1();
  if (typed && down)
    QTest::keyPress(target, typed);
  else if (typed)
    QTest::keyRelease(target, typed);
  else if (down)
    QTest::keyPress(target, key.Code, key.Modifiers);
  else
    QTest::keyRelease(target, key.Code, key.Modifiers);
  // The modifier comes up after the key: the application's modifier state,
  // which the next window's start reads, holds none again.
  if (!down && key.Modifiers != Qt::NoModifier)
    QTest::keyRelease(target, key.Modifiers == Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Control);
}

// Types a sequence into the focused editor, each key released before the
// next goes down; "[fast]" at the start rolls the keys as a quick typist
// does: each key goes down before the one before it comes up.
void Type(QWidget *target, QString sequence) {
  const bool fast = sequence.startsWith(u"[fast]"_s);
  if (fast)
    sequence.remove(0, 6);
  const auto keys = KeysOf(sequence);
  for (size_t i = 0; i < keys.size(); ++i) {
    Press(target, keys[i], true);
    if (!fast)
      Press(target, keys[i], false);
    else if (i > 0)
      Press(target, keys[i - 1], false);
  }
  if (fast && !keys.empty())
    Press(target, keys.back(), false);
}

struct TSequence {
  const char *Name;
  const char *File;     // the document's name, which chooses html or css
  const char *Before;   // its text, "|" marking the caret
  const char *Keys;
  const char *Saved;    // the saved bytes
};

// The rows of a table share one window, as a user types one page after
// another: each row opens a file of its own, types, saves and closes its tab.
// A window costs far more to build than a row costs to type, and what a row
// leaves behind in the window must not reach the next page anyway.
class AssistKeySequencesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (FWindow)
      FWindow->FormDestroy();
  }

  TKestline &SharedWindow() {
    if (!FWindow) {
      FData = std::make_unique<KlTest::TempDataFolder>();
      TIniFile ini(FData->FilePath(u"Kestline.ini"_s));
      ini.WriteInteger("KEYASSIST", "UseKeyAssist", 1);
      WriteBytes(FData->FilePath(u"assist.dat"_s), "BORDER\nBorderline\n");
      FWindow = std::make_unique<TKestline>();
      FWindow->show();
    }
    return *FWindow;
  }

  void Run(const TSequence &row) {
    TKestline &window = SharedWindow();
    QString text = QString::fromUtf8(row.Before);
    const int caret = static_cast<int>(text.indexOf(u'|'));
    text.remove(caret, 1);
    const QString path =
        FData->FilePath(QString::number(++FRows) + u'-' + QString::fromLatin1(row.File));
    WriteBytes(path, text.toUtf8());

    QApplication::setActiveWindow(&window);
    window.OpenFile(path, 2);
    ASSERT_EQ(window.AppInfo->GetActiveFileName(), path) << row.Name;
    window.Memo->SetSelectionStart(caret);
    window.Memo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.Memo) << row.Name;
    QApplication::clipboard()->setText(u"ab"_s);
    Type(window.Memo, QString::fromUtf8(row.Keys));
    window.FindMenuItem(u"AddSave"_s)->trigger();
    EXPECT_EQ(ReadBytes(path), QByteArray(row.Saved)) << row.Name;
    window.AppInfo->CloseTab(window.AppInfo->GetActiveTab()->Id, true, true);
  }

 private:
  std::unique_ptr<KlTest::TempDataFolder> FData;
  std::unique_ptr<TKestline> FWindow;
  int FRows = 0;
};

TEST_F(AssistKeySequencesTest, ListsAndClosingHelpers) {
  const TSequence rows[] = {
      // A list closed by a key does not come back at the next letter with a
      // row preselected: Enter breaks the line.
      {"Esc then letters", "page.html", "|\n", "<[Esc]br[Enter]", "<br\n\n"},
      {"Left and Right then letters", "page.html", "|\n", "<[Left][Right]p[Enter]", "<p\n\n"},
      {"Backspace then letters", "page.html", "|\n", "<d[BS]p[Enter]", "<p\n\n"},
      {"list open: Enter accepts", "page.html", "|\n", "<br[Enter]", "<br >\n"},
      // ">" ends the tag name: what follows is text, and Enter breaks the line.
      {"tag closed by >, then text", "page.html", "|\n", "<p>ab[Enter]", "<p>ab\n\n"},
      {"quick tag, then text", "page.html", "|\n", "[fast]<p>text", "<p>text\n"},
      {"quick tag, text, Enter", "page.html", "|\n", "[fast]<p>ab[Enter]", "<p>ab\n\n"},
      // Tab with the list open accepts the highlighted row; no TAB in a name.
      {"Tab accepts the tag", "page.html", "|\n", "<di[Tab]", "<div ></div>\n"},
      {"= ends an attribute name", "page.html", "<p|>\n", "[fast] cla=[Enter]", "<p cla=\n>\n"},
      // Tab closing the word list is used up: no TAB is typed.
      {"Tab on the word list", "page.html", "|\n", " BOR[Tab]", " BOR\n"},
      {"Enter on the word list", "page.html", "|\n", " BOR[Enter]", " BORDER\n"},
      // "{" writes the block; an Enter right after it keeps the caret on the
      // indented line.
      {"brace then Enter", "style.css", "p |\n", "{[Enter]x", "p {\n    x\n}\n"},
      {"brace then a property", "style.css", "p |\n", "{x", "p {\n    x\n}\n"},
      // "{" ends a selector word on the list of the sheet's selectors.
      {"brace after a listed selector", "style.css", "h1 { }\n|", "h1{x", "h1 { }\nh1{\n    x\n}"},
      // ";" ends a value: the Enter typed right after it breaks the line and
      // accepts nothing.
      {"value, semicolon, Enter", "style.css", "p {\n    color:|\n}\n", "[fast]re;[Enter]",
       "p {\n    color:re;\n\n}\n"},
      // The ";" written with the colon or with an accepted property is
      // stepped over, never doubled.
      {"colon, value, semicolon", "style.css", "p {\n    |\n}\n", "margin:0;",
       "p {\n    margin:0;\n}\n"},
      {"accepted property, value, semicolon", "style.css", "p {\n    |\n}\n",
       "z-index[Enter]5;", "p {\n    z-index:5;\n}\n"},
      // Enter after a value breaks the line after the ";" the colon wrote:
      // the next declaration starts on a line of its own.
      {"colon, value, Enter", "style.css", "p {\n    |\n}\n", "color:red[Enter]margin:0;",
       "p {\n    color:red;\n    margin:0;\n}\n"},
      {"colon, value, Enter in a style element", "page.html", "<style>\n|\n</style>\n",
       "a {color:red[Enter]margin:0;", "<style>\na {\n    color:red;\n    margin:0;\n}\n</style>\n"},
      // The clipboard ("ab") lands once, whichever paste key.
      {"Shift+Insert", "page.html", "<p>|</p>\n", "[S-Ins]", "<p>ab</p>\n"},
      {"Ctrl+V", "page.html", "<p>|</p>\n", "[C-V]", "<p>ab</p>\n"},
  };
  for (const TSequence &row : rows)
    Run(row);
}

// A tag and its end tag typed whole by hand are saved exactly as typed: the
// blank after the name writes the close and the end tag, and typing them
// again takes their place instead of doubling them.
TEST_F(AssistKeySequencesTest, TagTypedByHandIsSavedAsTyped) {
  const TSequence rows[] = {
      {"link", "page.html", "|\n", "<a href=\"x\">link</a>", "<a href=\"x\">link</a>\n"},
      {"span", "page.html", "|\n", "<span class=\"box\">z</span>", "<span class=\"box\">z</span>\n"},
      {"empty element", "page.html", "|\n", "<img src=\"a.png\">", "<img src=\"a.png\">\n"},
      {"link, quick", "page.html", "|\n", "[fast]<a href=\"x\">link</a>", "<a href=\"x\">link</a>\n"},
      {"span, quick", "page.html", "|\n", "[fast]<span class=\"box\">z</span>",
       "<span class=\"box\">z</span>\n"},
      {"empty element, quick", "page.html", "|\n", "[fast]<img src=\"a.png\">",
       "<img src=\"a.png\">\n"},
      // Another tag inside keeps the outer end tag the blank wrote.
      {"nested tag", "page.html", "|\n", "<p x>a<b>c</b>d", "<p x>a<b>c</b>d</p>\n"},
      // Before an end tag that was there already, a typed end tag is text.
      {"end tag of the file's own", "page.html", "<p>a|</p>\n", "</p>", "<p>a</p></p>\n"},
      // An inner element of the same name closes itself; the outer end tag
      // the blank wrote stays.
      {"same name inside", "page.html", "|\n", "<span >a<span>b</span>c",
       "<span >a<span>b</span>c</span>\n"},
      {"same name inside, next line", "page.html", "|\n", "<div >[Enter]<div>x</div>",
       "<div >\n<div>x</div></div>\n"},
      {"same name inside, quick", "page.html", "|\n", "[fast]<span >a<span>b</span>c",
       "<span >a<span>b</span>c</span>\n"},
      // The written end tag moved down with the line break typed before it.
      {"own end tag on the next line", "page.html", "|\n", "<p >x[Enter]</p>",
       "<p >x\n</p>\n"},
  };
  for (const TSequence &row : rows)
    Run(row);
}

// A list left open when the caret or the focus moves elsewhere closes: the
// Enter pressed afterwards breaks the line at the caret and accepts nothing
// at the place where the list had opened.
TEST_F(AssistKeySequencesTest, ListClosesWhenTheCaretOrFocusMovesAway) {
  struct TMove {
    const char *Name;
    std::function<void(TKestline &)> Move;
    const char *Saved;
  };
  const TMove moves[] = {
      {"caret moved by the program", [](TKestline &window) { window.Memo->SetSelectionStart(0); },
       "\np {\n    co\n}\n"},
      {"focus in the quick search box and back",
       [](TKestline &window) {
         window.QuickSearchBox->setFocus();
         QCoreApplication::processEvents();
         window.Memo->setFocus();
       },
       nullptr},
  };
  for (const TMove &move : moves) {
    KlTest::TempDataFolder data;
    const QString path = data.FilePath(u"style.css"_s);
    WriteBytes(path, "p {\n    \n}\n");
    TKestline window;
    window.show();
    QApplication::setActiveWindow(&window);
    window.OpenFile(path, 2);
    window.Memo->SetSelectionStart(8);
    window.Memo->setFocus();
    Type(window.Memo, u"co"_s);
    ASSERT_TRUE(window.SmartEdit->PopupVisible()) << move.Name;
    QCoreApplication::processEvents();
    move.Move(window);
    QCoreApplication::processEvents();
    // A caret moved by the program closes the list at the next key at the
    // latest; the saved bytes show that key did not accept.
    if (move.Saved == nullptr)
      EXPECT_FALSE(window.SmartEdit->PopupVisible()) << move.Name;
    Type(window.Memo, u"[Enter]"_s);
    window.FindMenuItem(u"AddSave"_s)->trigger();
    const QByteArray saved = ReadBytes(path);
    if (move.Saved) {
      EXPECT_EQ(saved, QByteArray(move.Saved)) << move.Name;
    } else {
      // The line breaks after "co"; the indent the break brings is not this
      // test's concern, only that no candidate was accepted anywhere.
      EXPECT_TRUE(saved.startsWith("p {\n    co\n")) << move.Name << saved.constData();
      EXPECT_FALSE(saved.contains(':')) << move.Name << saved.constData();
      EXPECT_TRUE(saved.endsWith("\n}\n")) << move.Name << saved.constData();
    }
    window.FormDestroy();
  }
}

// A rule block or comment closed by hand ends on the closer the program
// wrote: one "}" and one "*/", at normal speed and quick.
TEST_F(AssistKeySequencesTest, CssClosedByHandIsSavedAsTyped) {
  const TSequence rows[] = {
      {"block", "style.css", "|\n", "h2 {[Enter]margin: 0;[Enter]}", "h2 {\n    margin: 0;\n}\n"},
      {"block, quick", "style.css", "|\n", "[fast]h2 {[Enter]margin: 0;[Enter]}",
       "h2 {\n    margin: 0;\n}\n"},
      {"block closed on the declaration's line", "style.css", "|\n", "h2 {margin: 0; }",
       "h2 {\n    margin: 0; \n}\n"},
      // "}" right after a value closes on the written "}", past the ";" the
      // colon wrote.
      {"block closed right after a value", "style.css", "|\n", "a {x: 1}", "a {\n    x: 1;\n}\n"},
      {"block closed right after a value, quick", "style.css", "|\n", "[fast]a {x: 1}",
       "a {\n    x: 1;\n}\n"},
      {"block closed after Enter on a value", "page.html", "<style>\n|\n</style>\n",
       "a {color:red[Enter]margin:0}", "<style>\na {\n    color:red;\n    margin:0;\n}\n</style>\n"},
      // Opened alone, the comment gets its closer written.
      {"comment opened", "style.css", "p {\n    color: red;|\n}\n", " /*",
       "p {\n    color: red; /*  */\n}\n"},
      {"comment", "style.css", "p {\n    color: red;|\n}\n", " /* x */",
       "p {\n    color: red; /* x */\n}\n"},
      {"comment, quick", "style.css", "p {\n    color: red;|\n}\n", "[fast] /* x */",
       "p {\n    color: red; /* x */\n}\n"},
      {"comment with no blanks", "style.css", "p {\n    color: red;|\n}\n", " /*x*/",
       "p {\n    color: red; /*x*/\n}\n"},
      // A block typed inside the written one closes itself first.
      {"inner block", "style.css", "|\n", "@media print {[Enter]p {}[Enter]}",
       "@media print {\n    p {}\n}\n"},
  };
  for (const TSequence &row : rows)
    Run(row);
}

// The end tag written in one page is not in another: typed there before
// that page's own end tag, an end tag is text.
TEST_F(AssistKeySequencesTest, AnEndTagWrittenInOnePageLeavesAnotherAsTyped) {
  KlTest::TempDataFolder data;
  const QString a = data.FilePath(u"a.html"_s);
  const QString b = data.FilePath(u"b.html"_s);
  WriteBytes(a, "\n");
  WriteBytes(b, "<p>a</p>\n");
  TKestline window;
  window.show();
  QApplication::setActiveWindow(&window);
  window.OpenFile(b, 2);
  window.OpenFile(a, 2);
  ASSERT_EQ(window.AppInfo->GetActiveFileName(), a);
  window.Memo->setFocus();
  Type(window.Memo, u"<p >x"_s);
  window.FindMenuItem(u"AddSave"_s)->trigger();
  window.OpenFile(b, 2);
  ASSERT_EQ(window.AppInfo->GetActiveFileName(), b);
  window.Memo->SetSelectionStart(4);
  window.Memo->setFocus();
  Type(window.Memo, u"</p>"_s);
  window.FindMenuItem(u"AddSave"_s)->trigger();
  EXPECT_EQ(ReadBytes(a), QByteArray("<p >x</p>\n"));
  EXPECT_EQ(ReadBytes(b), QByteArray("<p>a</p></p>\n"));
  window.FormDestroy();
}

// The end tag the blank wrote in a page stays the written one while the page
// is left for another tab or a new document and comes back, when it is saved
// from there (as the timed save does) and when it is saved under another name: the end tag typed over it is saved once. Closed
// and opened again, or read again from its file after another program wrote
// it, the page is another text, where a typed end tag is text.
TEST_F(AssistKeySequencesTest, AWrittenEndTagStaysWithItsPage) {
  struct TRow {
    const char *Name;
    // Done between the written end tag and the typed one; returns the page.
    std::function<QString(TKestline &, const QString &page, const QString &other)> Between;
    const char *Saved;
  };
  const TRow rows[] = {
      {"another tab and back",
       [](TKestline &window, const QString &page, const QString &other) {
         window.OpenFile(other, 2);
         window.OpenFile(page, 2);
         return page;
       },
       "<p >x</p>\n"},
      {"another tab, where every page is saved, and back",
       [](TKestline &window, const QString &page, const QString &other) {
         window.Memo->SetModified(true);
         window.OpenFile(other, 2);
         window.AppInfo->SaveAllTabs(false);
         window.OpenFile(page, 2);
         return page;
       },
       "<p >x</p>\n"},
      {"a new document and back",
       [](TKestline &window, const QString &page, const QString &) {
         window.AppInfo->OpenFile(QString(), omNewDocument, 0, true);
         window.OpenFile(page, 2);
         return page;
       },
       "<p >x</p>\n"},
      {"saved under another name",
       [](TKestline &window, const QString &page, const QString &) {
         const QString renamed = QFileInfo(page).path() + u"/renamed.html"_s;
         KlCommandsTest::SaveActiveTabAs(window, renamed);
         return renamed;
       },
       "<p >x</p>\n"},
      {"saved under another name, another tab and back",
       [](TKestline &window, const QString &page, const QString &other) {
         const QString renamed = QFileInfo(page).path() + u"/renamed.html"_s;
         KlCommandsTest::SaveActiveTabAs(window, renamed);
         window.OpenFile(other, 2);
         window.OpenFile(renamed, 2);
         return renamed;
       },
       "<p >x</p>\n"},
      {"closed and opened again",
       [](TKestline &window, const QString &page, const QString &) {
         window.AppInfo->CloseTab(window.AppInfo->GetActiveTab()->Id, true, true);
         window.OpenFile(page, 2);
         return page;
       },
       "<p >x</p></p>\n"},
      {"read again from its file",
       [](TKestline &window, const QString &page, const QString &) {
         window.AppInfo->ReopenFile(page, 0);
         return page;
       },
       "<p >x</p></p>\n"},
      {"read again from its file while another tab is active",
       [](TKestline &window, const QString &page, const QString &other) {
         window.OpenFile(other, 2);
         window.AppInfo->ReopenFile(page, 0);
         window.OpenFile(page, 2);
         return page;
       },
       "<p >x</p></p>\n"},
  };
  for (const TRow &row : rows) {
    KlTest::TempDataFolder data;
    const QString page = data.FilePath(u"a.html"_s);
    const QString other = data.FilePath(u"b.html"_s);
    WriteBytes(page, "\n");
    WriteBytes(other, "\n");
    TKestline window;
    window.show();
    QApplication::setActiveWindow(&window);
    window.OpenFile(other, 2);
    window.OpenFile(page, 2);
    window.Memo->setFocus();
    Type(window.Memo, u"<p >x"_s);
    window.FindMenuItem(u"AddSave"_s)->trigger();
    ASSERT_EQ(ReadBytes(page), QByteArray("<p >x</p>\n")) << row.Name;
    const QString typedIn = row.Between(window, page, other);
    ASSERT_EQ(window.AppInfo->GetActiveFileName(), typedIn) << row.Name;
    window.Memo->SetSelectionStart(5);
    window.Memo->setFocus();
    Type(window.Memo, u"</p>"_s);
    window.FindMenuItem(u"AddSave"_s)->trigger();
    EXPECT_EQ(ReadBytes(typedIn), QByteArray(row.Saved)) << row.Name;
    window.FormDestroy();
  }
}

// Two pages each with an end tag the blank wrote, left for each other
// before either is typed over: each typed end tag takes the place of its own
// page's written one, whichever page is typed first.
TEST_F(AssistKeySequencesTest, WrittenEndTagsOfTwoPagesStayWithTheirPages) {
  KlTest::TempDataFolder data;
  const QString first = data.FilePath(u"a.html"_s);
  const QString second = data.FilePath(u"b.html"_s);
  WriteBytes(first, "\n");
  WriteBytes(second, "\n");
  TKestline window;
  window.show();
  QApplication::setActiveWindow(&window);
  const auto typeIn = [&](const QString &path, int caret, const QString &text) {
    window.OpenFile(path, 2);
    ASSERT_EQ(window.AppInfo->GetActiveFileName(), path);
    if (caret >= 0)
      window.Memo->SetSelectionStart(caret);
    window.Memo->setFocus();
    Type(window.Memo, text);
  };
  typeIn(first, -1, u"<p >x"_s);
  typeIn(second, -1, u"<div >yy"_s);
  typeIn(first, 5, u"</p>"_s);
  typeIn(second, 8, u"</div>"_s);
  window.AppInfo->SaveAllTabs(false);
  EXPECT_EQ(ReadBytes(first), QByteArray("<p >x</p>\n"));
  EXPECT_EQ(ReadBytes(second), QByteArray("<div >yy</div>\n"));
  window.FormDestroy();
}

}  // namespace
