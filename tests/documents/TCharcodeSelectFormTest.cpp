/*
 * Checks the dialog that lets the user pick a character encoding while previewing a file in it.
 * The tests build the form on a fresh TFileControl, set FilePath, move CharCodeList and then read
 * back Memo, SelectedCode and Accepted. Two of them run the form modally, because the key press
 * and the button click have to reach an open dialog; the others drive it without exec().
 */
#include "documents/TCharcodeSelectForm.h"

#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "documents/TFileControl.h"
#include "platform/NativePath.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The name is fixed, so a second call with the same folder would replace the first file; each test
// passes its own folder.
QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes) {
  return KlDocumentsTest::WriteBytes(dir.filePath(u"preview.txt"_qs), bytes);
}

}  // namespace

TEST(TCharcodeSelectFormTest, ItemsAndTheirCodes) {
  TFileControl fileControl;
  TCharcodeSelectForm form(fileControl, nullptr);
  EXPECT_EQ(form.windowTitle(), u"文字コード選択"_qs);
  // An assertion rather than an expectation, since the loop below relies on indexes 0 to 12
  // existing.
  ASSERT_EQ(form.CharCodeList->count(), 13);
  EXPECT_EQ(form.CharCodeList->currentIndex(), 0);
  // Order matters: position in this table is the list index, so index 1 must be EUC-JP and index
  // 12 EUC-KR, which the later tests select by number.
  const std::pair<QString, int> items[] = {
      {u"S-JIS"_qs, fcANSI},     {u"EUC-JP"_qs, fcEUC},    {u"UTF-8"_qs, fcUTF8U},
      {u"UTF-8 BOM"_qs, fcUTF8W}, {u"JIS"_qs, fcJIS},      {u"UTF-7"_qs, fcUTF7},
      {u"UTF-16"_qs, fcUNICODE}, {u"UTF-16 BE"_qs, fcBIGEND}, {u"ASCII"_qs, fcASCII},
      {u"キリル言語"_qs, fc1251}, {u"繁体字中国語"_qs, fcBIG5}, {u"簡体字中国語"_qs, fcGB2312},
      {u"韓国語(EUC-KR)"_qs, fcEUCKR}};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(form.CharCodeList->itemText(i), items[i].first);
    EXPECT_EQ(TCharcodeSelectForm::ItemCode(i), items[i].second);
  }
  EXPECT_EQ(form.Button1->text(), u"決定"_qs);
  EXPECT_EQ(form.Button2->text(), u"キャンセル"_qs);
}

TEST(TCharcodeSelectFormTest, PreviewFollowsTheChoiceAndCancelLeavesItUnaccepted) {
  QTemporaryDir dir;
  // "日本" in EUC-JP: read as S-JIS it is something else.
  const QString path = WriteFile(dir, "\xc6\xfc\xcb\xdc");
  TFileControl fileControl;
  TCharcodeSelectForm form(fileControl, nullptr);
  form.FilePath = path;
  QString firstPreview, eucPreview, eucLabel;
  int eucCode = 0;
  // exec() returns only once the dialog is closed, so the second lambda does its work while it is
  // open and must end by closing it.
  ASSERT_TRUE(KlTest::ActOnModal([&] { form.exec(); },
                                 [&](QWidget *) {
                                   firstPreview = form.Memo->toPlainText();
                                   EXPECT_EQ(form.PreviewCharCodeLabel->text(), u"S-JIS"_qs);
                                   EXPECT_EQ(form.SelectedCode, fcANSI);
                                   // The preview, label and code are read straight after this, so
                                   // the change has to take effect without another turn of the
                                   // event loop.
                                   form.CharCodeList->setCurrentIndex(1);
                                   eucPreview = form.Memo->toPlainText();
                                   eucLabel = form.PreviewCharCodeLabel->text();
                                   eucCode = form.SelectedCode;
                                   QTest::keyClick(&form, Qt::Key_Escape);
                                 }));
  EXPECT_NE(firstPreview, u"日本"_qs);
  EXPECT_FALSE(firstPreview.isEmpty());
  EXPECT_EQ(eucPreview, u"日本"_qs);
  EXPECT_EQ(eucLabel, u"EUC-JP"_qs);
  EXPECT_EQ(eucCode, fcEUC);
  // SelectedCode had already moved to fcEUC during the preview, so Accepted is what tells a
  // cancelled choice from a confirmed one.
  EXPECT_FALSE(form.Accepted);
}

// An old archive's file, named in Shift_JIS bytes, is previewed as any other.
TEST(TCharcodeSelectFormTest, PreviewReadsAFileNamedInOtherBytes) {
  QTemporaryDir dir;
  // Each hex escape ends at the first character that is not a hex digit, so "\x83y" is the two
  // bytes 83 79.
  const QString path = dir.filePath(NativePath::FromNative("\x83y\x81[\x83W.txt"));
  KlTest::WriteFile(path, "\xc6\xfc\xcb\xdc");
  TFileControl fileControl;
  TCharcodeSelectForm form(fileControl, nullptr);
  form.FilePath = path;
  form.CharCodeList->setCurrentIndex(1);
  form.CharCodeListChange();
  EXPECT_EQ(form.Memo->toPlainText(), u"日本"_qs);
  EXPECT_EQ(form.SelectedCode, fcEUC);
  NativePath::RemoveAll(path);  // the temporary folder's own removal reads names as UTF-8
}

TEST(TCharcodeSelectFormTest, DecisionTakesTheSelectedItem) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "abc");
  TFileControl fileControl;
  TCharcodeSelectForm form(fileControl, nullptr);
  form.FilePath = path;
  ASSERT_TRUE(KlTest::ActOnModal([&] { form.exec(); },
                                 [&](QWidget *) {
                                   // Plain "abc" would fit many encodings; the expected fcEUCKR
                                   // comes from the chosen index 12, not from the content.
                                   form.CharCodeList->setCurrentIndex(12);
                                   form.Button1->click();
                                 }));
  EXPECT_TRUE(form.Accepted);
  EXPECT_EQ(form.SelectedCode, fcEUCKR);
}

TEST(TCharcodeSelectFormTest, MissingFileKeepsThePreview) {
  TFileControl fileControl;
  TCharcodeSelectForm form(fileControl, nullptr);
  form.FilePath = u"/nonexistent/file.txt"_qs;
  form.Memo->setPlainText(u"before"_qs);
  form.CharCodeList->setCurrentIndex(3);
  // Index 3 stands for fcUTF8W, yet with no file to read both the old text and the initial code 0
  // remain.
  EXPECT_EQ(form.Memo->toPlainText(), u"before"_qs);
  EXPECT_EQ(form.SelectedCode, 0);
}
