#include "panels/Snippet.h"
#include "panels/SnippetForms.h"

#include "AppInfoTestSupport.h"
#include "common/CountedClipboardText.h"
#include "common/OddNames.h"
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

using namespace KlDocumentsTest;

namespace {

// Returns the file's bytes without any conversion, so line ends and encoding can be checked. A
// file that cannot be opened gives an empty array, just as an empty file does.
QByteArray Bytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Data is declared before F, which is built from its path and is destroyed before it.
class SnippetTest : public ::testing::Test {
 protected:
  SnippetTest() : F(std::make_unique<TAppInfoFixture>(Data.Path())) {
    Folder = F->AppInfo->SnippetFolder;
    QDir().mkpath(Folder);
  }
  QString Snp(const QString &relative) const { return Folder + u'/' + relative; }

  KlTest::TempDataFolder Data;
  std::unique_ptr<TAppInfoFixture> F;
  QString Folder;
};

TEST_F(SnippetTest, WritesLinesWithCrLfInUtf8AndReadsThemBack) {
  // A text that is not empty ends with one CR LF: "a" and "a\n" give the same file, while "a\n\n"
  // keeps its blank line. A lone CR counts as a line end too, and an empty text gives an empty
  // file.
  const std::pair<QString, QByteArray> cases[] = {
      {QStringLiteral("a"), "a\r\n"},
      {QStringLiteral("a\n"), "a\r\n"},
      {QStringLiteral("a\n\n"), "a\r\n\r\n"},
      {QString(), ""},
      // Characters outside Shift-JIS survive.
      {QStringLiteral("€ 😀 ①\r"), "\xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x91\xA0\r\n"},
  };
  for (const auto &[text, bytes] : cases) {
    ASSERT_TRUE(SnippetFiles::WriteSnippet(Snp(QStringLiteral("t.snp")), text));
    EXPECT_EQ(Bytes(Snp(QStringLiteral("t.snp"))), bytes) << text.toStdString();
  }
  // The file still holds the last case, whose lone CR comes back as CR LF.
  EXPECT_EQ(SnippetFiles::ReadSnippet(Snp(QStringLiteral("t.snp"))), QStringLiteral("€ 😀 ①\r\n"));
  // Files written before, in Shift-JIS, still read.
  KlTest::WriteFile(Snp(QStringLiteral("old.snp")), "\x83\x65\x83\x58\x83\x67\r\n");
  // The byte 83 cannot begin a UTF-8 character, so the reader has to fall back from UTF-8 for this
  // file.
  EXPECT_EQ(SnippetFiles::ReadSnippet(Snp(QStringLiteral("old.snp"))), QStringLiteral("テスト\r\n"));
}

TEST_F(SnippetTest, FirstInsertionSnippetsAreTheMarkedOnesThatExist) {
  // Nothing has been marked yet, which must give an empty list and no failure.
  EXPECT_TRUE(SnippetFiles::FirstInsertionSnippets(Folder).isEmpty());
  KlTest::WriteFile(Snp(QStringLiteral("one.snp")), "1");
  KlTest::WriteFile(Snp(QStringLiteral("g/two.snp")), "2");
  KlTest::WriteFile(Snp(QStringLiteral("off.snp")), "3");
  SnippetFiles::SetFirstInsertion(Folder, QStringLiteral("one.snp"), true);
  EXPECT_EQ(SnippetFiles::FirstInsertionSnippets(Folder), QStringList({"one.snp"}));
  SnippetFiles::SetFirstInsertion(Folder, QStringLiteral("g/two.snp"), true);
  SnippetFiles::SetFirstInsertion(Folder, QStringLiteral("off.snp"), false);
  SnippetFiles::SetFirstInsertion(Folder, QStringLiteral("gone.snp"), true);
  // off.snp is marked as not wanted and gone.snp has no file, so both are left out. The others
  // keep the order in which they were marked.
  EXPECT_EQ(SnippetFiles::FirstInsertionSnippets(Folder), QStringList({"one.snp", "g/two.snp"}));
}

struct MarkerCase {
  const char *Snippet;
  const char *Before;  // editor text with [selection]
  const char *After;   // text with [selection] or | caret
};

TEST_F(SnippetTest, InsertsWithTheMarkers) {
  // A replaced selection stays selected, unless $caret says where to go. Just the first $caret
  // counts, and a second one stays as text. One line end at the end of the file is dropped:
  // "plain\r\n" inserts "plain", and "two\r\n\r\n" keeps one.
  const MarkerCase cases[] = {
      {"<b>$selected_text</b>", "x[word]y", "x<b>[word]</b>y"},
      {"<b>$selected_text</b>", "x|y", "x<b>[]</b>y"},
      {"<i>$caret</i>", "x|y", "x<i>|</i>y"},
      {"<a href=\"$caret\">$selected_text</a>", "[link]", "<a href=\"|\">link</a>"},
      {"$caret $caret", "|", "| $caret"},
      {"plain\r\n", "|", "plain|"},
      {"two\r\n\r\n", "|", "two\n|"},
  };
  TNotePad *memo = F->Host.Memo();
  for (const MarkerCase &c : cases) {
    KlTest::WriteFile(Snp(QStringLiteral("m.snp")), c.Snippet);
    QString text = QString::fromUtf8(c.Before);
    const qsizetype open = text.indexOf(u'[');
    int start = 0;
    int length = 0;
    if (open >= 0) {
      text.remove(open, 1);
      // Looked up after the opening bracket is gone, so this is already the end of the selection
      // in the clean text. "x[word]y" gives open 1 and close 5, hence length 4.
      const qsizetype close = text.indexOf(u']');
      text.remove(close, 1);
      start = int(open);
      length = int(close - open);
    } else {
      start = int(text.indexOf(u'|'));
      text.remove(start, 1);
    }
    memo->LoadFromString(text);
    memo->Select(start, length);
    F->AppInfo->InsertSnippetFile(nullptr, memo, Snp(QStringLiteral("m.snp")));
    QString result = memo->Text();
    const int s = memo->SelectionStart();
    const int l = memo->SelectionLength();
    // The marks are put back into the text for comparison. The closing bracket goes in first,
    // since the opening one would shift its place.
    if (QString::fromUtf8(c.After).contains(u'['))
      result.insert(s + l, u']').insert(s, u'[');
    else
      result.insert(s, u'|');
    EXPECT_EQ(result, QString::fromUtf8(c.After)) << c.Snippet;
  }
}

TEST_F(SnippetTest, LibraryListsGroupsThenSnippetsAndSearches) {
  KlTest::WriteFile(Snp(QStringLiteral("a/inner.snp")), "i");
  // A group without snippets must be listed as well.
  QDir().mkpath(Snp(QStringLiteral("b")));
  KlTest::WriteFile(Snp(QStringLiteral("MyTable.snp")), "t");
  KlTest::WriteFile(Snp(QStringLiteral("UPPER.SNP")), "u");
  KlTest::WriteFile(Snp(QStringLiteral("y.txt")), "y");
  SnippetFiles::SetFirstInsertion(Folder, QStringLiteral("MyTable.snp"), true);
  QWidget panel;
  QLineEdit search;
  TSnippet library(*F->AppInfo, &panel, &search, TSnippetHost());
  library.Refresh();
  ASSERT_TRUE(library.IsLoaded());
  QTreeWidgetItem *root = library.GetSnippetRoot();
  ASSERT_EQ(root->text(0), QStringLiteral("スニペット"));
  QStringList children;
  for (int i = 0; i < root->childCount(); ++i)
    children << root->child(i)->text(0);
  ASSERT_EQ(children.size(), 4);
  // The groups come first (y.txt is no snippet; .SNP counts).
  QStringList groups = children.mid(0, 2);
  // Just the split into groups and snippets is checked; the order within each part is left open.
  groups.sort();
  EXPECT_EQ(groups, QStringList({"a", "b"}));
  QStringList snippets = children.mid(2);
  snippets.sort();
  EXPECT_EQ(snippets, QStringList({"MyTable", "UPPER"}));
  // The snippets are children 2 and 3, after the two groups. The mark set above must reach MyTable
  // and not UPPER.
  for (int i = 2; i < 4; ++i)
    EXPECT_EQ(TSnippet::InfoOf(root->child(i))->FirstInsertion, root->child(i)->text(0) == "MyTable");

  // The search ignores letter case and replaces the tree with a single heading that holds the text
  // and the number of hits.
  search.setText(QStringLiteral("TABLE"));
  ASSERT_EQ(library.Tree->topLevelItemCount(), 1);
  EXPECT_EQ(library.Tree->topLevelItem(0)->text(0), QStringLiteral("検索結果:TABLE...(1)"));
  search.setText(QStringLiteral("nothing"));
  EXPECT_EQ(library.Tree->topLevelItem(0)->text(0), QStringLiteral("検索結果:nothing...(0)"));
  search.clear();
  // Emptying the field must bring the library's own tree back.
  EXPECT_NE(library.GetSnippetRoot(), nullptr);
}

// Groups and snippets whose names are no UTF-8, or hold a newline, "#" or
// "%", are in the library and the editor's group list, shown readably, and
// lead to their own files.
TEST_F(SnippetTest, NamesInAnyBytesAreListedByTheirBytes) {
  // Also names on disk whose "\" the pair rule takes for no part of a name: ﾃｽﾄ表 in
  // Shift_JIS, which reads as UTF-8 "ýĕ\" too, and a "\" after FF.
  std::vector<KlTest::TOddName> names = KlTest::OddNames();
  names.push_back({"Shift_JIS read as UTF-8, 0x5C", QByteArray("\xC3\xBD\xC4\x95\x5C")});
  names.push_back({"byte FF, 0x5C", QByteArray("b\xFF\x5C")});
  // Each name serves as a group and as the snippet in it.
  for (const KlTest::TOddName &odd : names) {
    SCOPED_TRACE(odd.What);
    const QString name = NativePath::FromNative(odd.Bytes);
    const QString group = Snp(name);
    ASSERT_TRUE(NativePath::MakeFolder(group));
    const QString snippet = group + u'/' + name + u".snp"_qs;
    {
      // The inner block closes the file, so its contents are written before the library and the
      // editor read them.
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, snippet, QIODevice::WriteOnly));
      file.write("x");
    }
    QWidget panel;
    QLineEdit search;
    TSnippet library(*F->AppInfo, &panel, &search, TSnippetHost());
    library.Refresh();
    QTreeWidgetItem *root = library.GetSnippetRoot();
    // One child, because the round before removed its group at the end.
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem *groupNode = root->child(0);
    EXPECT_EQ(groupNode->text(0), NativePath::ShownInLine(name));
    // The shown text may have signs in place of bytes, so the node's Path is what must lead to the
    // real folder.
    EXPECT_EQ(TSnippet::InfoOf(groupNode)->Path, group);
    ASSERT_EQ(groupNode->childCount(), 1);
    EXPECT_EQ(TSnippet::InfoOf(groupNode->child(0))->Path, snippet);

    KlTest::MessageBoxAnswers answers(IDOK);
    TSnippetEditor editor(*F->AppInfo, TSnippetEditorHost());
    editor.IsNew = true;
    editor.FileName = Folder;
    editor.show();
    // Found by the path stored with the entry, not by its text, which is just the readable form.
    const int index = editor.SnippetGroup->findData(group);
    ASSERT_GE(index, 0);
    EXPECT_EQ(editor.SnippetGroup->itemText(index), NativePath::ShownInLine(group));
    editor.SnippetGroup->setCurrentIndex(index);
    editor.SnippetName->setText(u"fresh"_qs);
    // Nothing is selected in the new snippet, so this inserts the text at the caret.
    editor.Memo->SetSelectedText(u"<p>"_qs);
    editor.SaveClick();
    // An empty list means that saving brought up no message, neither an error nor a question.
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_TRUE(NativePath::Stat(group + u"/fresh.snp"_qs).IsFile);
    editor.close();

    TSnippetEditor opened(*F->AppInfo, TSnippetEditorHost());
    opened.FileName = snippet;
    opened.show();
    EXPECT_TRUE(opened.Memo->Text().startsWith(u"x"_qs));
    EXPECT_EQ(opened.SnippetGroup->currentData().toString(), group);
    // Edited and saved under its own name, whatever bytes that holds.
    opened.Memo->SetSelectedText(u"edited "_qs);
    opened.SaveClick();
    EXPECT_TRUE(answers.Requests().empty());
    // The caret is at the start of the loaded text, so the new word stands before the old "x".
    EXPECT_TRUE(SnippetFiles::ReadSnippet(snippet).startsWith(u"edited x"_qs));
    opened.close();
    ASSERT_TRUE(NativePath::RemoveAll(group));
  }
}

TEST(SnippetLibrary, StripsTheAcceleratorSuffix) {
  // All from "(&" onward is cut, so "A(&B) more" becomes "A". An "&" with no bracket before it
  // stays, as in "&File".
  const std::pair<const char *, const char *> cases[] = {
      {"フレーム(&F)", "フレーム"}, {"Table", "Table"}, {"A(&B) more", "A"}, {"&File", "&File"}};
  for (const auto &[caption, stripped] : cases)
    EXPECT_EQ(TSnippet::StripAccelerator(QString::fromUtf8(caption)), QString::fromUtf8(stripped));
}

TEST_F(SnippetTest, ConfirmFormSortsTheChoicesAndStoresTheFolderSwitch) {
  const QString folder = QStringLiteral("/some/folder");
  // Given in the wrong order on purpose: the form sorts by the name it shows, so alpha comes
  // before zeta although its path begins with "a" and the other's with "g".
  const QStringList snippets = {QStringLiteral("g/zeta.snp"), QStringLiteral("alpha.snp")};
  {
    TConfirmSnippetForm form(snippets, folder);
    form.show();
    ASSERT_EQ(form.SnippetList->topLevelItemCount(), 2);
    EXPECT_EQ(form.SnippetList->topLevelItem(0)->text(0), QStringLiteral("alpha"));
    EXPECT_EQ(form.SnippetList->topLevelItem(1)->text(1), QStringLiteral("g/zeta.snp"));
    form.OkClick();
    EXPECT_EQ(form.Selected, QString());
    // The default 9 is neither state of the switch, so reading 0 proves that the form wrote it.
    // The section is the folder's path.
    EXPECT_EQ(Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), folder, QStringLiteral("IgnoreSnippet"), 9), 0);
  }
  {
    TConfirmSnippetForm form(snippets, folder);
    form.show();
    form.SnippetList->setCurrentItem(form.SnippetList->topLevelItem(1));
    // A double click takes the current row and gives its path relative to the snippet folder.
    form.SnippetListDblClick();
    EXPECT_EQ(form.Selected, QStringLiteral("g/zeta.snp"));
  }
  TConfirmSnippetForm form(snippets, folder);
  form.show();
  form.IgnoreSnippet->setChecked(true);
  // This button chooses no snippet, yet the switch must be stored all the same.
  form.Button2Click();
  EXPECT_EQ(form.Selected, QString());
  EXPECT_EQ(Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), folder, QStringLiteral("IgnoreSnippet"), 0), 1);
}

TEST_F(SnippetTest, EditorSavesANewSnippetAndRefusesATakenName) {
  KlTest::WriteFile(Snp(QStringLiteral("g/taken.snp")), "t");
  KlTest::MessageBoxAnswers answers(IDOK);
  TSnippetEditor editor(*F->AppInfo, TSnippetEditorHost());
  editor.IsNew = true;
  editor.FileName = Folder;
  editor.show();
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("スニペットの編集 - (未保存)"));
  editor.Memo->SetSelectedText(QStringLiteral("<p>€</p>"));
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("スニペットの編集 - (未保存)(更新)"));
  // The group is found by its full path, which is the text its entry shows.
  editor.SnippetGroup->setCurrentIndex(editor.SnippetGroup->findText(Snp(QStringLiteral("g"))));
  editor.SnippetName->setText(QStringLiteral("taken"));
  // g/taken.snp exists, so saving must stop with a message and not overwrite it.
  EXPECT_FALSE(editor.SaveSnippet());
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral("同名のスニペット")));
  // With a slash the name would lead into another folder, so it is refused too.
  editor.SnippetName->setText(QStringLiteral("a/b"));
  EXPECT_FALSE(editor.SaveSnippet());
  editor.SnippetName->setText(QStringLiteral("fresh"));
  editor.FirstInsertion->setChecked(true);
  editor.SaveClick();
  EXPECT_TRUE(editor.Saved);
  // After saving, the editor goes on with the new file: group, name and the added .snp.
  EXPECT_EQ(editor.FileName, Snp(QStringLiteral("g/fresh.snp")));
  EXPECT_EQ(Bytes(editor.FileName), QByteArray("<p>\xE2\x82\xAC</p>\r\n"));
  // The mark is stored under the path relative to the snippet folder, not under the bare name.
  EXPECT_EQ(SnippetFiles::FirstInsertionSnippets(Folder), QStringList({"g/fresh.snp"}));
}

// A snippet of a group the user is not in (a file others share, which the
// user may read but not write) cannot be saved: the message says so, not
// that it may be locked, which trying again would mend.
TEST_F(SnippetTest, EditorSaysWhyASnippetOthersOwnCannotBeSaved) {
  if (!KlTest::TActingAsNobody::CanAct())
    GTEST_SKIP() << "only root makes a file of a group the user is not in";
  const QString group = Snp(QStringLiteral("shared"));
  const QString path = group + QStringLiteral("/theirs.snp");
  KlTest::WriteFile(path, "<p>old</p>\r\n");
  // The file stays root's, of root's group, which the user may read; the
  // group's folder is the user's and takes new files.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::WriteGroup | QFileDevice::ReadOther));
  ASSERT_TRUE(KlTest::TActingAsNobody::GiveAndOpenTheWay(group, Data.Path()));
  KlTest::MessageBoxAnswers answers(IDOK);
  TSnippetEditor editor(*F->AppInfo, TSnippetEditorHost());
  editor.FileName = path;
  editor.show();
  // The text is changed before the user is switched, so that just the saving runs with fewer
  // rights.
  editor.Memo->SetSelectedText(QStringLiteral("<p>new</p>"));
  {
    // Acts as the other user until the end of the block, so the checks after it run as root again.
    const KlTest::TActingAsNobody user;
    ASSERT_TRUE(user.Acts());
    EXPECT_FALSE(editor.SaveSnippet());
  }
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].Text,
            QStringLiteral("スニペットの保存に失敗しました。\r\ntheirs.snp: アクセスする権限がありません。"));
  // The failed save must leave the old contents whole, neither emptied nor half written.
  EXPECT_EQ(Bytes(path), QByteArray("<p>old</p>\r\n"));
}

// Shift+Insert pastes the clipboard once into the snippet pane, from
// either pane.
TEST_F(SnippetTest, EditorShiftInsertPastesOnceIntoTheSnippetPane) {
  TSnippetEditor editor(*F->AppInfo, TSnippetEditorHost());
  editor.IsNew = true;
  editor.FileName = Folder;
  editor.show();
  QApplication::clipboard()->setText(QStringLiteral("ab"));
  QTest::keyClick(editor.Memo, Qt::Key_Insert, Qt::ShiftModifier);
  // Handling the key twice, once as a shortcut and once in the pane, would give "abab" here
  // already.
  EXPECT_EQ(editor.Memo->Text(), QStringLiteral("ab"));
  // The key is pressed in the output pane, but the text must go to the snippet pane and leave the
  // output empty.
  QTest::keyClick(editor.Output, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(editor.Memo->Text(), QStringLiteral("abab"));
  EXPECT_EQ(editor.Output->Text(), QString());
  // Marked as unchanged, so the editor has no unsaved text when it is destroyed.
  editor.Memo->SetModified(false);
}

// The edit menu offers a paste exactly when a paste would insert something,
// and takes the clipboard's text as a paste takes it: read once for each
// change of the clipboard, not again each time the menu opens.
TEST_F(SnippetTest, EditorEditMenuOffersAPasteOfTheTextAPasteTakes) {
  TSnippetEditor editor(*F->AppInfo, TSnippetEditorHost());
  editor.IsNew = true;
  editor.FileName = Folder;
  editor.show();
  const auto pasteOffered = [&editor] {
    // Sets the state of the menu's items as opening the menu does, so it must run before isEnabled
    // is read.
    editor.EditMenuClick();
    for (const QAction *item : editor.EditMenu->actions())
      if (item->objectName() == QStringLiteral("EditPaste"))
        return item->isEnabled();
    // Reached when no item has the expected name; the failure is then reported apart from an item
    // that is merely disabled.
    ADD_FAILURE() << "no paste in the edit menu";
    return false;
  };
  int reads = 0;
  // The clipboard takes ownership of the object, which counts in reads how often its text is
  // fetched.
  QApplication::clipboard()->setMimeData(new TCountedText(reads, QStringLiteral("ab")));
  EXPECT_TRUE(pasteOffered());
  EXPECT_TRUE(pasteOffered());
  editor.Memo->Paste();
  EXPECT_EQ(editor.Memo->Text(), QStringLiteral("ab"));
  // Two openings of the menu and one paste share a single reading of the clipboard.
  EXPECT_EQ(reads, 1);
  // A paste stops at a NUL: a text starting with one inserts nothing.
  QApplication::clipboard()->setText(QString(QChar(0)) + QStringLiteral("x"));
  EXPECT_FALSE(pasteOffered());
  QApplication::clipboard()->clear();
  EXPECT_FALSE(pasteOffered());
  editor.Memo->SetModified(false);
}

TEST_F(SnippetTest, EditorTestOutputAccumulatesTheExpansion) {
  TSnippetEditor editor(*F->AppInfo, TSnippetEditorHost());
  editor.IsNew = true;
  editor.FileName = Folder;
  editor.show();
  editor.Memo->SetSelectedText(QStringLiteral("ab①"));
  editor.TestOutputClick();
  editor.TestOutputClick();
  // The second run adds its output after the first one's instead of replacing it.
  EXPECT_EQ(editor.Output->Text(), QStringLiteral("ab①ab①"));
  editor.Memo->SetModified(false);
}

}  // namespace
