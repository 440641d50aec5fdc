// Key sequences typed into the main editor with the completion lists live,
// checked by the bytes of the saved file: a list closed by a key stays
// closed, a key that closes a list is used up whole, and the closing helpers
// leave nothing doubled.
#include "common/TestSupport.h"
#include "assist/KeyAssist.h"
#include "assist/SmartEdit.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types a sequence into the focused editor: plain characters as they are,
// and the named keys [Esc], [Enter], [Tab], [Left], [Right], [BS].
void Type(QWidget *target, const QString &sequence) {
  static const std::pair<const char *, Qt::Key> named[] = {
      {"[Esc]", Qt::Key_Escape}, {"[Enter]", Qt::Key_Return}, {"[Tab]", Qt::Key_Tab},
      {"[Left]", Qt::Key_Left},  {"[Right]", Qt::Key_Right},  {"[BS]", Qt::Key_Backspace}};
  for (int i = 0; i < sequence.size();) {
    bool done = false;
    for (const auto &[name, key] : named) {
      const QString token = QString::fromLatin1(name);
      if (QStringView(sequence).mid(i).startsWith(token)) {
        QTest::keyClick(target, key);
        i += static_cast<int>(token.size());
        done = true;
        break;
      }
    }
    if (done)
      continue;
    QTest::keyClicks(target, sequence.mid(i, 1));
    ++i;
  }
}

struct TSequence {
  const char *Name;
  const char *File;     // the document's name, which chooses html or css
  const char *Before;   // its text, "|" marking the caret
  const char *Keys;
  const char *Saved;    // the saved bytes
};

class AssistKeySequencesTest : public ::testing::Test {
 protected:
  void Run(const TSequence &row) {
    KlTest::TempDataFolder data;
    TIniFile ini(data.FilePath(u"Kestline.ini"_s));
    ini.WriteInteger("KEYASSIST", "UseKeyAssist", 1);
    QFile words(data.FilePath(u"assist.dat"_s));
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("BORDER\nBorderline\n");
    words.close();

    QString text = QString::fromUtf8(row.Before);
    const int caret = static_cast<int>(text.indexOf(u'|'));
    text.remove(caret, 1);
    const QString path = data.FilePath(QString::fromLatin1(row.File));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();

    TKestline window;
    window.show();
    QApplication::setActiveWindow(&window);
    window.OpenFile(path, 2);
    ASSERT_EQ(window.AppInfo->GetActiveFileName(), path) << row.Name;
    window.Memo->SetSelectionStart(caret);
    window.Memo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.Memo) << row.Name;
    Type(window.Memo, QString::fromUtf8(row.Keys));
    window.FindMenuItem(u"AddSave"_s)->trigger();
    EXPECT_EQ(ReadBytes(path), QByteArray(row.Saved)) << row.Name;
    window.FormDestroy();
  }
};

TEST_F(AssistKeySequencesTest, ListsAndClosingHelpers) {
  const TSequence rows[] = {
      // A list closed by a key does not come back at the next letter with a
      // row preselected: Enter breaks the line.
      {"Esc then letters", "page.html", "|\n", "<[Esc]br[Enter]", "<br\n\n"},
      {"Left and Right then letters", "page.html", "|\n", "<[Left][Right]p[Enter]", "<p\n\n"},
      {"Backspace then letters", "page.html", "|\n", "<d[BS]p[Enter]", "<p\n\n"},
      {"list open: Enter accepts", "page.html", "|\n", "<br[Enter]", "<br >\n"},
      // Tab closing the word list is used up: no TAB is typed.
      {"Tab on the word list", "page.html", "|\n", " BOR[Tab]", " BOR\n"},
      {"Enter on the word list", "page.html", "|\n", " BOR[Enter]", " BORDER\n"},
      // "{" writes the block; an Enter right after it keeps the caret on the
      // indented line.
      {"brace then Enter", "style.css", "p |\n", "{[Enter]x", "p {\n    x\n}\n"},
      {"brace then a property", "style.css", "p |\n", "{x", "p {\n    x\n}\n"},
      // The ";" written with the colon or with an accepted property is
      // stepped over, never doubled.
      {"colon, value, semicolon", "style.css", "p {\n    |\n}\n", "margin:0;",
       "p {\n    margin:0;\n}\n"},
      {"accepted property, value, semicolon", "style.css", "p {\n    |\n}\n",
       "z-index[Enter]5;", "p {\n    z-index:5;\n}\n"},
  };
  for (const TSequence &row : rows)
    Run(row);
}

}  // namespace
