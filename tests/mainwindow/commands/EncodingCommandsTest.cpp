// The status bar's encoding and line-break menus on a real window: what the
// next save writes after choosing an item, and which item the menus mark.
#include "common/TestSupport.h"
#include "mainwindow/CommandsTestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

QAction *Item(TKestline &window, const char *name) {
  return window.findChild<QAction *>(QString::fromLatin1(name));
}

// Shows the window as the active one, where Ctrl+S reaches the editor, and
// opens the file in it.
bool OpenInActiveWindow(TKestline &window, const QString &path) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window))
    return false;
  window.OpenFile(path, 2);
  return true;
}

// Opens a UTF-8 file holding `text` in a window.
struct TOpenDocument {
  KlTest::TempDataFolder Data;
  TKestline Window;
  QString Path = Data.FilePath("page.html");
  explicit TOpenDocument(const QString &text) {
    WriteBytes(Path, text.toUtf8());
    Window.OpenFile(Path, 2);
  }
  void SaveAndExpect(const QByteArray &bytes) {
    Window.AppInfo->SaveTab(Window.AppInfo->GetActiveTab());
    EXPECT_EQ(ReadBytes(Path).toHex(' '), bytes.toHex(' '));
  }
};

}  // namespace

TEST(EncodingCommands, SaveItemsChooseWhatTheNextSaveWrites) {
  struct TCase {
    const char *Item;
    const char *Text;
    QByteArray Bytes;
  };
  const TCase cases[] = {
      {"SaveAsSjis", "あ", QByteArray("\x82\xa0")},
      {"SaveAsEucjp", "あ", QByteArray("\xa4\xa2")},
      {"SaveAsJis", "あ", QByteArray("\x1b\x24\x42\x24\x22\x1b\x28\x42")},
      {"SaveAsUtf8", "あ", QByteArray("\xe3\x81\x82")},
      {"SaveAsUtf8bom", "あ", QByteArray("\xef\xbb\xbf\xe3\x81\x82")},
      {"SaveAsUnicode", "あ", QByteArray("\xff\xfe\x42\x30", 4)},
      {"SaveAsBigEndian", "あ", QByteArray("\xfe\xff\x30\x42", 4)},
      {"SaveAsEucKr", "가", QByteArray("\xb0\xa1")},
      {"SaveAs1251", "Ж", QByteArray("\xc6")},
  };
  for (const TCase &c : cases) {
    TOpenDocument document{QString::fromUtf8(c.Text)};
    QAction *item = Item(document.Window, c.Item);
    ASSERT_TRUE(item && item->isEnabled()) << c.Item;
    item->trigger();
    // Choosing an encoding marks the document modified although the text is the same.
    EXPECT_TRUE(document.Window.AppInfo->GetActiveTab()->Modified) << c.Item;
    document.SaveAndExpect(c.Bytes);
  }
}

// The line-break items say what they write: CR is the old Mac line end, LF the UNIX one.
TEST(EncodingCommands, LineBreakItemsWriteTheirLineEnds) {
  struct TCase {
    const char *Item;
    const char *Caption;
    QByteArray Bytes;
  };
  const TCase cases[] = {
      {"LineBreakCRLF", "CR+LF (Windows)", "a\r\nb"},
      {"LineBreakCR", "CR (Mac)", "a\rb"},
      {"LineBreakLF", "LF (UNIX)", "a\nb"},
  };
  for (const TCase &c : cases) {
    TOpenDocument document{QStringLiteral("a\nb")};
    QAction *item = Item(document.Window, c.Item);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QString::fromUtf8(c.Caption));
    item->trigger();
    document.SaveAndExpect(c.Bytes);
  }
}

// The read menu marks the encoding the file was read in, not the one chosen
// for the next save.
TEST(EncodingCommands, ReadMenuMarksTheCodeTheFileWasReadIn) {
  KlTest::TempDataFolder data;
  TKestline window;
  const QString path = data.FilePath("euc.html");
  WriteBytes(path, QByteArray("<p>\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf</p>"));
  window.OpenFile(path, 2);
  ASSERT_EQ(window.AppInfo->GetActiveTab()->BaseCode, fcEUC);
  Item(window, "SaveAsUtf8")->trigger();
  QMenu *read = window.findChild<QMenu *>(QStringLiteral("ReadCharCode"));
  emit read->aboutToShow();
  EXPECT_TRUE(Item(window, "ReadAsEucjp")->isChecked());
  EXPECT_FALSE(Item(window, "ReadAsUtf8")->isChecked());
  QMenu *save = window.findChild<QMenu *>(QStringLiteral("SaveCharCode"));
  emit save->aboutToShow();
  EXPECT_TRUE(Item(window, "SaveAsUtf8")->isChecked());
}

// Reading again in another encoding replaces the text with the file's bytes
// decoded that way.
TEST(EncodingCommands, ReadItemReloadsInTheChosenEncoding) {
  KlTest::TempDataFolder data;
  TKestline window;
  const QString path = data.FilePath("sjis.txt");
  WriteBytes(path, QByteArray("\x82\xa0"));
  window.OpenFile(path, 2);
  Item(window, "ReadAsSjis")->trigger();
  EXPECT_EQ(window.Memo->Text(), QStringLiteral("あ"));
  EXPECT_EQ(window.AppInfo->GetActiveTab()->BaseCode, fcANSI);
}

namespace {

// The page written, opened as Shift-JIS and set to be saved in UTF-8.
void OpenShiftJisPageToSaveInUtf8(TKestline &window, const QString &path, const QByteArray &page) {
  WriteBytes(path, page);
  ASSERT_TRUE(OpenInActiveWindow(window, path));
  ASSERT_EQ(window.AppInfo->GetActiveTab()->BaseCode, fcANSI);
  Item(window, "SaveAsUtf8")->trigger();
  window.Memo->setFocus();
}

}  // namespace

// A Shift-JIS page changed to UTF-8 in the status bar: the save says once that
// the page still declares Shift_JIS and offers to rewrite the declaration,
// which is one undo step and saved at once.
TEST(EncodingCommands, SaveInAnotherCodeThanDeclaredOffersToRewriteTheDeclaration) {
  const QByteArray page = "<meta charset=\"Shift_JIS\">\n<p>\x82\xa0</p>\n";
  for (const int answer : {IDNO, IDYES}) {
    KlTest::TempDataFolder data;
    const QString path = data.FilePath("page.html");
    TKestline window;
    ASSERT_NO_FATAL_FAILURE(OpenShiftJisPageToSaveInUtf8(window, path, page));
    KlTest::MessageBoxAnswers answers(answer);
    QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(answers.Requests().size(), 1u) << answer;
    const QString told = answers.Requests()[0].Text;
    EXPECT_TRUE(told.contains("UTF-8") && told.contains("Shift_JIS")) << told.toStdString();
    if (answer == IDNO) {
      EXPECT_EQ(ReadBytes(path), QByteArray("<meta charset=\"Shift_JIS\">\n<p>\xe3\x81\x82</p>\n"));
      // Said once: the next save asks nothing.
      QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
      EXPECT_EQ(answers.Requests().size(), 1u);
    } else {
      EXPECT_EQ(ReadBytes(path), QByteArray("<meta charset=\"UTF-8\">\n<p>\xe3\x81\x82</p>\n"));
      EXPECT_FALSE(window.AppInfo->GetActiveTab()->Modified);
      QTest::keyClick(window.Memo, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(window.Memo->Text(), QString::fromUtf8("<meta charset=\"Shift_JIS\">\n<p>あ</p>\n"));
    }
    window.FormDestroy();
  }
}

// Bytes that fit the declared code as a whole are judged as a whole, even on
// a line longer than the save writes at once: UTF-8 "あ" twice reads as three
// Shift_JIS characters, so a cut between the two must not make the page look
// garbled in the code it declares. The save only warns.
TEST(EncodingCommands, ALongLineIsJudgedAgainstTheDeclaredCodeAsAWhole) {
  const QByteArray page = "<meta charset=\"Shift_JIS\"> " + QByteArray("\x82\xa0").repeated(300000);
  KlTest::TempDataFolder data;
  TKestline window;
  ASSERT_NO_FATAL_FAILURE(OpenShiftJisPageToSaveInUtf8(window, data.FilePath("long.html"), page));
  KlTest::MessageBoxAnswers answers(IDNO);
  QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_FALSE(answers.Requests()[0].Text.contains(QStringLiteral("「はい」"))) << answers.Requests()[0].Text.toStdString();
  window.FormDestroy();
}

// A page of ASCII alone reads the same in every code that keeps ASCII as it
// is: the code it declares is the one it is read and saved in, so Japanese
// typed into it is written in that code, with no question; a page that
// declares nothing takes the read fallback (Shift-JIS) and is asked about
// nothing either.
TEST(EncodingCommands, AsciiPageIsReadAndSavedInTheCodeItDeclares) {
  const struct {
    const char *Head;
    int Code;
    QByteArray Written;  // "あ" in that code
  } cases[] = {
      {"<meta charset=\"UTF-8\">", fcUTF8U, "\xe3\x81\x82"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">", fcEUC,
       "\xa4\xa2"},
      {"<title>t</title>", fcANSI, "\x82\xa0"},
  };
  for (const auto &c : cases) {
    KlTest::TempDataFolder data;
    const QString path = data.FilePath("page.html");
    const QByteArray head = c.Head;
    WriteBytes(path, head + "\n<p>x</p>\n");
    TKestline window;
    ASSERT_TRUE(OpenInActiveWindow(window, path));
    EXPECT_EQ(window.AppInfo->GetActiveTab()->BaseCode, c.Code) << c.Head;
    EXPECT_EQ(window.AppInfo->GetActiveTab()->SaveCode, c.Code) << c.Head;
    window.Memo->setFocus();
    KlTest::MessageBoxAnswers answers(IDNO);
    window.Memo->SetText(QString::fromUtf8(head + "\n<p>\xe3\x81\x82</p>\n"));
    QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(answers.Requests().empty()) << c.Head;
    EXPECT_EQ(ReadBytes(path), head + "\n<p>" + c.Written + "</p>\n") << c.Head;
    window.FormDestroy();
  }
}

// EUC-JP half-width kana are Shift-JIS kanji too: the page's own declaration
// decides, as in a browser. Saved as read, nothing is asked; read as Shift-JIS
// by hand and saved so, the save warns but never offers to name Shift_JIS,
// under which browsers would stop reading the kana the bytes still are.
TEST(EncodingCommands, HalfWidthKanaPageIsReadInTheEucJpItDeclares) {
  const QByteArray page = "<meta charset=\"EUC-JP\">\n<p>\x8e\xb1\x8e\xb2\x8e\xb3</p>\n";
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("kana.html");
  WriteBytes(path, page);
  TKestline window;
  ASSERT_TRUE(OpenInActiveWindow(window, path));
  EXPECT_EQ(window.Memo->Text(), QString::fromUtf8("<meta charset=\"EUC-JP\">\n<p>ｱｲｳ</p>\n"));
  EXPECT_EQ(window.AppInfo->GetActiveTab()->BaseCode, fcEUC);
  window.Memo->setFocus();
  KlTest::MessageBoxAnswers answers(IDYES);
  window.Memo->SetText(window.Memo->Text());
  QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(answers.Requests().empty());
  EXPECT_EQ(ReadBytes(path).toHex(' '), page.toHex(' '));

  Item(window, "ReadAsSjis")->trigger();
  EXPECT_EQ(window.Memo->Text(), QString::fromUtf8("<meta charset=\"EUC-JP\">\n<p>竺軸宍</p>\n"));
  window.Memo->setFocus();
  window.Memo->SetText(window.Memo->Text());
  QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].Flags & 0xF, unsigned(MB_OK));
  EXPECT_EQ(ReadBytes(path).toHex(' '), page.toHex(' '));
  window.FormDestroy();
}
