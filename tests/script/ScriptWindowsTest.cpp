/*
 * Drives the script editor window and the script list window by calling their handlers directly,
 * then checks captions, rows, message box requests and the bytes left on disk. Each window has a
 * fixture built on ScriptTest, which supplies the parent window, the interpreter and a temporary
 * scripts folder. File dialogs are replaced by lambdas that return a path, and message boxes are
 * answered by a KlTest::MessageBoxAnswers object that has to exist before the call that asks.
 * Expected files are compared as raw bytes, so line ends and byte order marks count.
 */
#include "ScriptTestSupport.h"

#include "common/OddNames.h"
#include "platform/NativePath.h"
#include "script/TScriptEditorForm.h"
#include "script/TScriptToolBarOptionForm.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace {

// Opens without QIODevice::Text, so CR LF pairs and byte order marks arrive unchanged. A file that
// cannot be opened yields an empty array, not an error.
QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

class ScriptEditorTest : public ScriptTest {
 protected:
  // An empty path opens a new script. The fields and the dialog hook are set before FormShow runs.
  // The caller owns the form, and as a local of the test body it is destroyed before the fixture's
  // Window and Script, which it was given.
  std::unique_ptr<TScriptEditorForm> Open(const QString &path) {
    auto form = std::make_unique<TScriptEditorForm>(Window.get(), Script.get(), Host.ScriptsFolder());
    form->IsNewFile = path.isEmpty();
    form->FileName = path;
    // The lambda reads Answer when the dialog is asked for, so a test may change Answer between
    // two saves on the same form.
    form->SaveDialog = [this](const QString &, const QString &name) {
      DialogNames.append(name);
      return Answer;
    };
    form->FormShow();
    return form;
  }
  // Feeds characters straight to the editor, so the form needs neither focus nor to be visible. In
  // a freshly opened form they land in front of the existing text.
  void Type(TScriptEditorForm &form, const QString &text) {
    for (QChar c : text) form.Memo->InputKeyChar(c);
  }

  // The file name proposed at each save dialog call, in order of the calls.
  QStringList DialogNames;
  // The path the save dialog returns; empty stands for a cancelled dialog.
  QString Answer;
};

}  // namespace

TEST_F(ScriptEditorTest, NewScriptShowsTheTemplate) {
  auto form = Open(QString());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("スクリプトの編集 - NewFile"));
  EXPECT_TRUE(form->Memo->Text().startsWith(QStringLiteral("//[DATA]---------------------------------------")));
  EXPECT_TRUE(form->Memo->Text().contains(QStringLiteral("event Kestline.MyScript.onClick()")));
  EXPECT_FALSE(form->ModifiedMarkShown);
}

TEST_F(ScriptEditorTest, ModifiedMarkAndSaveAs) {
  const QString path = WriteFile(QStringLiteral("scripts/a.kls"), QStringLiteral("x\r\n"));
  auto form = Open(path);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("スクリプトの編集 - a.kls"));
  Type(*form, QStringLiteral("ab"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("スクリプトの編集 - a.kls （更新）"));
  // The answer has no extension; the saved name below shows that .kls is added.
  Answer = Host.ScriptsFolder() + QStringLiteral("/test");
  ASSERT_TRUE(form->SaveRenameClick());
  EXPECT_EQ(form->FileName, Host.ScriptsFolder() + QStringLiteral("/test.kls"));
  // "ab" typed before the loaded "x" gives "abx", and the line end is kept.
  EXPECT_EQ(ReadBytes(form->FileName), QByteArray("abx\r\n"));
  // Saving cleared the editor's modified state, so the next edit marks again.
  Type(*form, QStringLiteral("c"));
  EXPECT_TRUE(form->ModifiedMarkShown);
}

// A cancelled Save As keeps the window and its text; nothing counts as saved.
TEST_F(ScriptEditorTest, CancelledSaveOnClosingKeepsTheWindow) {
  auto form = Open(QString());
  Type(*form, QStringLiteral("x"));
  // Stays in force for both close attempts. Yes leads to the save dialog, so the outcome depends
  // on Answer: empty first, then a real path.
  KlTest::MessageBoxAnswers yes(IDYES);
  Answer.clear();
  EXPECT_FALSE(form->FormCloseQuery());
  EXPECT_FALSE(form->SavedOnClose);
  EXPECT_EQ(DialogNames, QStringList{QStringLiteral("newfile")});
  Answer = Host.ScriptsFolder() + QStringLiteral("/new.kls");
  EXPECT_TRUE(form->FormCloseQuery());
  EXPECT_TRUE(form->SavedOnClose);
  EXPECT_TRUE(QFileInfo::exists(Answer));
}

TEST_F(ScriptEditorTest, NewAsksBeforeDiscardingText) {
  auto form = Open(QString());
  Type(*form, QStringLiteral("mine"));
  KlTest::MessageBoxAnswers cancel(IDCANCEL);
  form->NewClick();
  // The typed text stands in front of the template, so finding it at the start shows that the
  // document was not reloaded.
  EXPECT_TRUE(form->Memo->Text().startsWith(QStringLiteral("mine")));
  EXPECT_EQ(cancel.Requests().size(), 1u);
}

TEST_F(ScriptEditorTest, FilesKeepTheirEncoding) {
  struct TCase {
    const char *Name;
    QByteArray Bytes;
    // The bytes expected after one read and one write: a lone LF becomes CR LF.
    QByteArray Written;
  };
  // The UTF-16 arrays pass their length because they contain zero bytes, at which a plain C string
  // would end. Literals are split before "b" and "c" because those letters would otherwise be read
  // as more hexadecimal digits of the escape.
  const TCase cases[] = {
      {"UTF-8", QByteArray("a\xE3\x81\x82\n"), QByteArray("a\xE3\x81\x82\r\n")},
      {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF" "b\r\n"), QByteArray("\xEF\xBB\xBF" "b\r\n")},
      {"UTF-16", QByteArray("\xFF\xFE" "c\0\n\0", 6), QByteArray("\xFF\xFE" "c\0\r\0\n\0", 8)},
      {"Shift-JIS read, UTF-8 written", QByteArray("\x82\xA0\n"), QByteArray("\xE3\x81\x82\r\n")},
  };
  for (const TCase &c : cases) {
    const QString path = Data.FilePath(QStringLiteral("enc.kls"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(c.Bytes);
    file.close();
    QString text;
    // Reading replaces this start value with the encoding it found, and writing uses that;
    // otherwise the UTF-16 case would come back as UTF-8.
    TKlsFileEncoding encoding = keUtf8;
    ASSERT_TRUE(ReadScriptText(path, text, encoding)) << c.Name;
    ASSERT_TRUE(WriteScriptText(path, text, encoding)) << c.Name;
    EXPECT_EQ(ReadBytes(path), c.Written) << c.Name;
  }
}

namespace {

// Starts with a.kls, b.kls and c.kls in the list. The destructor body deletes the form before the
// base fixture's members go, so the window never outlives its interpreter or parent.
class ScriptListTest : public ScriptTest {
 protected:
  ScriptListTest() {
    for (const char *name : {"a.kls", "b.kls", "c.kls"})
      WriteFile(QStringLiteral("scripts/") + name,
                QStringLiteral("//[DATA]\n//name:") + name + QStringLiteral("\n//.\n"));
    Form = new TScriptToolBarOptionForm(Window.get(), Script.get(), Host.ScriptsFolder());
    // The fixture deletes the form itself, so closing it must not do so as well.
    Form->setAttribute(Qt::WA_DeleteOnClose, false);
    Form->FormShow();
  }
  ~ScriptListTest() override { delete Form; }
  // The row must exist, since topLevelItem returns null outside the list.
  void Select(int row) {
    Form->ScriptList->setCurrentItem(Form->ScriptList->topLevelItem(row));
    Form->ScriptList->topLevelItem(row)->setSelected(true);
  }

  TScriptToolBarOptionForm *Form;
};

}  // namespace

TEST_F(ScriptListTest, OrderButtonsAndDrops) {
  EXPECT_EQ(Form->ListedNames(), (QStringList{"a.kls", "b.kls", "c.kls"}));
  EXPECT_FALSE(Form->EditScript->isEnabled());
  Select(0);
  EXPECT_FALSE(Form->Up->isEnabled());
  EXPECT_TRUE(Form->Down->isEnabled());
  // With a.kls at row 0, this puts it before the row that stood at 2: a, b, c becomes b, a, c.
  Form->ScriptListDragDrop(2, 0);
  EXPECT_EQ(Form->ListedNames(), (QStringList{"b.kls", "a.kls", "c.kls"}));
  Select(1);
  Form->DownClick();
  EXPECT_EQ(Form->ListedNames(), (QStringList{"b.kls", "c.kls", "a.kls"}));
  EXPECT_FALSE(Form->Down->isEnabled());
  Form->FormClose();
  // Closing stores the order as one name per line, each ended by CR LF.
  EXPECT_EQ(ReadBytes(Host.ScriptsFolder() + "/user.lst"), QByteArray("b.kls\r\nc.kls\r\na.kls\r\n"));
}

TEST_F(ScriptListTest, InstallAsksBeforeReplacingAndCopiesBytes) {
  // The mark at the front would be lost or altered if installing went through text conversion.
  const QByteArray bytes("\xEF\xBB\xBF//x\r\n");
  const QString source = Data.FilePath(QStringLiteral("b.kls"));
  QFile file(source);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  file.close();
  Form->OpenDialog = [&](const QString &) { return source; };
  {
    // The block ends the No answer before the Yes answer is set up for the second attempt.
    KlTest::MessageBoxAnswers no(IDNO);
    Form->InstallScriptClick();
    EXPECT_EQ(no.Requests().size(), 1u);
  }
  EXPECT_NE(ReadBytes(Host.ScriptsFolder() + "/b.kls"), bytes);
  KlTest::MessageBoxAnswers yes(IDYES);
  Form->InstallScriptClick();
  EXPECT_EQ(ReadBytes(Host.ScriptsFolder() + "/b.kls"), bytes);
  EXPECT_EQ(Form->ListedNames(), (QStringList{"a.kls", "b.kls", "c.kls"}));
}

// A script named in any bytes is copied in under its own name, byte for byte.
TEST_F(ScriptListTest, InstallsAScriptNamedInAnyBytes) {
  for (const KlTest::TOddName &odd : KlTest::OddNames()) {
    SCOPED_TRACE(odd.What);
    // The odd bytes are also the file's content, so a copy that decoded and encoded the text could
    // change them.
    const QByteArray bytes = "//" + odd.Bytes + "\r\n";
    const QString name = NativePath::FromNative(odd.Bytes + ".kls");
    const QString source = Data.Path() + u'/' + name;
    {
      // The block closes the file, which flushes it before the install reads it.
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, source, QIODevice::WriteOnly));
      file.write(bytes);
    }
    Form->OpenDialog = [&](const QString &) { return source; };
    KlTest::MessageBoxAnswers answers(IDYES);
    Form->InstallScriptClick();
    // One box means only the completion notice came up and no question about replacing.
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].Text.startsWith(QStringLiteral("スクリプトのコピーが完了しました。")));
    const QString installed = Host.ScriptsFolder() + u'/' + name;
    QFile copy;
    ASSERT_TRUE(NativePath::OpenToRead(copy, installed));
    EXPECT_EQ(copy.readAll(), bytes);
    // Both files are removed before the next round, so a later name cannot meet a leftover copy.
    EXPECT_TRUE(NativePath::RemoveFile(installed));
    EXPECT_TRUE(NativePath::RemoveFile(source));
  }
}

TEST_F(ScriptListTest, FailedDeleteKeepsTheRow) {
  Select(1);
  QFile::remove(Host.ScriptsFolder() + "/b.kls");
  // A folder with something in it now bears the script's name, so removing it as a file fails even
  // for a privileged user.
  QDir().mkpath(Host.ScriptsFolder() + "/b.kls/inner");
  KlTest::MessageBoxAnswers yes(IDYES);
  Form->DeleteScriptClick();
  EXPECT_EQ(Form->ListedNames(), (QStringList{"a.kls", "b.kls", "c.kls"}));
  EXPECT_EQ(yes.Requests().size(), 2u);
  Select(0);
  Form->DeleteScriptClick();
  EXPECT_EQ(Form->ListedNames(), (QStringList{"b.kls", "c.kls"}));
  EXPECT_FALSE(QFileInfo::exists(Host.ScriptsFolder() + "/a.kls"));
}

// Escape typed into the editor itself closes the window, asking first when
// the text was changed; a cancelled question keeps the window and only
// collapses the selection.
TEST_F(ScriptEditorTest, EscapeInTheEditorClosesAndAsks) {
  const QString path = WriteFile(QStringLiteral("scripts/e.kls"), QStringLiteral("x\r\n"));
  auto form = Open(path);
  form->show();
  // Keyboard focus is granted only inside the active window, which the assertion below confirms
  // before keys are sent.
  QApplication::setActiveWindow(form.get());
  form->Memo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form->Memo);
  QTest::keyClicks(form->Memo, QStringLiteral("ab"));
  ASSERT_TRUE(form->ModifiedMarkShown);
  form->Memo->SelectAll();
  {
    KlTest::MessageBoxAnswers cancel(IDCANCEL);
    QTest::keyClick(form->Memo, Qt::Key_Escape);
    EXPECT_EQ(cancel.Requests().size(), 1u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Memo->SelectionLength(), 0);
  }
  {
    KlTest::MessageBoxAnswers no(IDNO);
    QTest::keyClick(form->Memo, Qt::Key_Escape);
    EXPECT_EQ(no.Requests().size(), 1u);
    EXPECT_FALSE(form->isVisible());
  }
  // Answering No closed the window without writing the typed text.
  EXPECT_EQ(ReadBytes(path), QByteArray("x\r\n"));

  auto unchanged = Open(path);
  unchanged->show();
  QApplication::setActiveWindow(unchanged.get());
  unchanged->Memo->setFocus();
  // Cancel would keep the window open if a question came up, so the closed window confirms that
  // none did.
  KlTest::MessageBoxAnswers none(IDCANCEL);
  QTest::keyClick(unchanged->Memo, Qt::Key_Escape);
  EXPECT_TRUE(none.Requests().empty());
  EXPECT_FALSE(unchanged->isVisible());
}
