#include "documents/TFileControl.h"

#include "DocumentsTestSupport.h"
#include "common/FatVolume.h"
#include "common/TestSupport.h"
#include "documents/TCharcodeSelectForm.h"
#include "documents/TGlobalOutput.h"
#include "documents/Textfileencoding.h"
#include "documents/TextFileSize.h"
#include "documents/UndecodableBytes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KlDocumentsTest;

namespace {

class TFileControlTest : public ::testing::Test {
protected:
  TFileControlTest() : FLog(nullptr, nullptr), FFileControl(&FLog, nullptr) {
    FLog.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
  }

  QString WriteFile(const QString &name, const QByteArray &bytes) { return WriteBytes(FDir.filePath(name), bytes); }
  // The entry texts result and kind of the newest log entry, or "-".
  QString LastNotice() const {
    if (FLog.Count() == 0)
      return u"-"_qs;
    const TLogItem &item = FLog.Items(0);
    return u"%1 %2 %3"_qs.arg(item.Kind).arg(item.Target, item.Result);
  }

  KlTest::TempDataFolder FData;
  QTemporaryDir FDir;
  TGlobalOutput FLog;
  TFileControl FFileControl;
};

}  // namespace

TEST_F(TFileControlTest, LoadDetectsAndReports) {
  struct {
    const char *Name;
    QByteArray Bytes;
    int RequestedCode;
    bool Silent;
    int Code, Status, LineBreak;
    QString Notice;
  } cases[] = {
      {"Shift-JIS", QByteArray("\x82\xa0\r\n"), 0, false, fcANSI, lsNormal, lbCRLF, u"-"_qs},
      {"EUC-JP with LF", QByteArray("\xa4\xa2\xa4\xa4\n"), 0, false, fcEUC, lsNormal, lbLF, u"-"_qs},
      {"requested code", QByteArray("abc\r"), fcUTF8U, false, fcUTF8U, lsNormal, lbCR, u"-"_qs},
      {"Shift-JIS with NULs", QByteArray("\x82\xa0\0\x82\xa0", 5), 0, false, fcANSI, lsReadWithErrors, lbCRLF,
       u"0 doc.txt 強制読込"_qs},
      {"NULs read silently", QByteArray("\x82\xa0\0\x82\xa0", 5), 0, true, fcANSI, lsNormal, lbCRLF, u"-"_qs},
      {"7-bit with NULs takes the fallback", QByteArray("ab\0c", 4), 0, false, fcANSI, lsFallbackApplied, lbCRLF,
       u"1 doc.txt 自動適用(S-JIS)"_qs},
      {"7-bit text takes the fallback", QByteArray("plain"), 0, false, fcANSI, lsFallbackApplied, lbCRLF,
       u"1 doc.txt 自動適用(S-JIS)"_qs},
      {"fallback without notice when silent", QByteArray("plain"), 0, true, fcANSI, lsFallbackApplied, lbCRLF,
       u"-"_qs},
  };
  for (const auto &c : cases) {
    TGlobalOutput log(nullptr, nullptr);
    log.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
    TFileControl fileControl(&log, nullptr);
    QString text = u"stale"_qs;
    TFileLoadResult result;
    EXPECT_TRUE(fileControl.Load(WriteFile(u"doc.txt"_qs, c.Bytes), text, result, c.Silent, c.RequestedCode))
        << c.Name;
    EXPECT_EQ(result.Code, c.Code) << c.Name;
    EXPECT_EQ(result.Status, c.Status) << c.Name;
    EXPECT_EQ(result.LineBreak, c.LineBreak) << c.Name;
    EXPECT_EQ(log.Count() ? u"%1 %2 %3"_qs.arg(log.Items(0).Kind).arg(log.Items(0).Target, log.Items(0).Result)
                          : u"-"_qs,
              c.Notice)
        << c.Name;
  }
}

TEST_F(TFileControlTest, ReadFallbacks) {
  const QString path = WriteFile(u"plain.html"_qs, "<p>plain</p>");
  struct {
    int Fallback;
    bool Silent;
    bool Ok;
    int Code, Status;
  } cases[] = {
      {0, false, true, fcANSI, lsFallbackApplied},  {1, false, true, fcEUC, lsFallbackApplied},
      {2, false, true, fcUTF8U, lsFallbackApplied}, {3, true, true, fcEUC, lsFallbackApplied},
      {4, false, false, fcNONE, lsRefused},         {-1, true, false, fcNONE, lsRefused},
  };
  for (const auto &c : cases) {
    FFileControl.SetReadFallback(c.Fallback);
    FFileControl.SetNewFileCode(fcEUC);
    QString text;
    TFileLoadResult result;
    EXPECT_EQ(FFileControl.Load(path, text, result, c.Silent, 0), c.Ok) << c.Fallback;
    EXPECT_EQ(result.Code, c.Code) << c.Fallback;
    EXPECT_EQ(result.Status, c.Status) << c.Fallback;
    EXPECT_EQ(text, c.Ok ? u"<p>plain</p>"_qs : QString()) << c.Fallback;
  }
}

// A text whose code the check leaves open is kept from its first read when
// the fallback is code page 932: it must be what reading it as that gives.
TEST_F(TFileControlTest, UndecidedTextTakenAsCodePage932IsWhatThatCodeReads) {
  const QByteArray cases[] = {
      QByteArray("plain 7-bit\r\n").repeated(3),
      QByteArray("controls \x1a \x1c \x7f end"),
      QByteArray("a NUL \0 inside", 14),
  };
  FFileControl.SetReadFallback(0);
  for (const QByteArray &bytes : cases) {
    const QString path = WriteFile(u"undecided.txt"_qs, bytes);
    QString text;
    TFileLoadResult result;
    ASSERT_TRUE(FFileControl.Load(path, text, result, false, 0)) << bytes.constData();
    TFileCode asked = fcANSI;
    bool nulFound = false;
    EXPECT_TRUE(text == Textfileencoding::DecodeBytes(bytes, asked, true, nulFound)) << bytes.constData();
    EXPECT_EQ(result.Code, fcANSI) << bytes.constData();
    const TUndecodable expected = FindUndecodable(bytes, fcANSI);
    EXPECT_EQ(result.Undecodable.Count, expected.Count) << bytes.constData();
    EXPECT_EQ(result.Undecodable.FirstOffset, expected.FirstOffset) << bytes.constData();
  }
}

// 7-bit bytes are the same characters in every code that keeps ASCII as it
// is: the charset the page declares is then the code it is read in (and
// written in), with no fallback and no notice; a large one is still held as
// its bytes, its declaration looked for in its head only, and it reads as
// its characters through either reading.
TEST_F(TFileControlTest, SevenBitPageIsReadInTheCodeItDeclares) {
  const QByteArray large =
      QByteArray("<p>plain line of a large page</p>\n").repeated(Textfileencoding::NarrowReadFrom / 32);
  const QByteArray rules = QByteArray(".rule a, #id > li + b { color: red; }\n")
                               .repeated(Textfileencoding::NarrowReadFrom / 32);
  const QByteArray title = "<html><head><title>" + QByteArray(960, 't') + "</title>";
  const QByteArray overHead =
      "<html><head><!--" + QByteArray(Textfileencoding::DeclarationSearched, '-') + "-->";
  const struct {
    const char *Name;
    QByteArray Bytes;
    int Code, Status;
    bool Narrow;
    QString Text;  // null: the bytes' own characters
  } cases[] = {
      {"UTF-8", "<meta charset=\"UTF-8\">\n<p>x</p>\n", fcUTF8U, lsNormal, false},
      {"EUC-JP", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">",
       fcEUC, lsNormal, false},
      {"XML", "<?xml version=\"1.0\" encoding=\"utf-8\"?><html/>", fcUTF8U, lsNormal, false},
      {"a sheet", "@charset \"EUC-JP\";\np { }\n", fcEUC, lsNormal, false},
      {"Western, read again", "<meta charset=\"windows-1252\"><p>\x7f</p>", fcASCII, lsNormal,
       false},
      {"a browser's name for Latin-1", "<meta charset=\"iso-8859-1\"><p>x</p>", fcASCII,
       lsNormal, false},
      {"a style element's @charset under the META",
       "<head><style>@charset \"UTF-8\";</style><meta charset=\"x-euc-jp\"></head>", fcEUC,
       lsNormal, false},
      {"nothing declared", "<p>x</p>\n", fcANSI, lsFallbackApplied, false},
      {"a description only", "<meta name=\"description\" content=\"charset=UTF-8\">", fcANSI,
       lsFallbackApplied, false},
      {"a code no reader keeps", "<meta charset=\"UTF-16\">", fcANSI, lsFallbackApplied, false},
      {"controls code page 932 reads otherwise", "<meta charset=utf-8>\x1a\x1c\x7f", fcUTF8U,
       lsNormal, false},
      {"large", "<meta charset=\"UTF-8\">\n" + large, fcUTF8U, lsNormal, true},
      {"large, nothing declared", large, fcANSI, lsFallbackApplied, true},
      {"a large sheet's @charset", "@charset \"Shift_JIS\";\n" + rules, fcANSI, lsNormal, true},
      {"a META late in the first KB", title + "<meta charset=\"EUC-JP\"></head>\n" + rules, fcEUC,
       lsNormal, true},
      {"a META beyond the head searched", overHead + "<meta charset=\"UTF-8\"></head>\n" + rules,
       fcANSI, lsFallbackApplied, true},
      {"the word without a declaration", "/* charset: see the page */\n" + rules, fcANSI,
       lsFallbackApplied, true},
      {"one 8-bit byte at the end", rules + "\xb1", fcANSI, lsNormal, true,
       QString::fromLatin1(rules) + QChar(0xFF71)},
      {"empty", QByteArray(), fcANSI, lsFallbackApplied, false},
  };
  for (const int fallback : {0, 3}) {
    FFileControl.SetReadFallback(fallback);
    for (const auto &c : cases) {
      if (fallback == 3 && c.Status != lsNormal)
        continue;  // would ask
      const QString path = WriteFile(u"page.html"_qs, c.Bytes);
      Textfileencoding::TFileText text;
      TFileLoadResult result;
      ASSERT_TRUE(FFileControl.Load(path, text, result, false, 0)) << c.Name;
      EXPECT_EQ(result.Code, c.Code) << c.Name;
      EXPECT_EQ(result.Status, c.Status) << c.Name;
      EXPECT_EQ(text.IsNarrow(), c.Narrow) << c.Name;
      TFileCode code = TFileCode(c.Code);
      bool nulFound = false;
      const QString expected = c.Text.isNull() ? QString::fromLatin1(c.Bytes) : c.Text;
      EXPECT_EQ(text.Size(), expected.size()) << c.Name;
      EXPECT_TRUE(text.WideCopy() == expected) << c.Name;
      EXPECT_TRUE(text.TakeWide() == Textfileencoding::DecodeBytes(c.Bytes, code, true, nulFound))
          << c.Name;
      QString wide;
      ASSERT_TRUE(FFileControl.Load(path, wide, result, false, 0)) << c.Name;
      EXPECT_EQ(result.Code, c.Code) << c.Name;
      EXPECT_TRUE(wide == expected) << c.Name;
    }
  }
}

TEST_F(TFileControlTest, NoFallbackNoticeForSnapshots) {
  QString text;
  TFileLoadResult result;
  EXPECT_TRUE(FFileControl.Load(WriteFile(u"1234.tmp"_qs, "plain"), text, result, false, 0));
  EXPECT_EQ(result.Status, lsFallbackApplied);
  EXPECT_EQ(FLog.Count(), 0);
}

TEST_F(TFileControlTest, MissingFileIsRefused) {
  for (int requested : {0, int(fcUTF8U)}) {
    QString text = u"stale"_qs;
    TFileLoadResult result;
    EXPECT_FALSE(FFileControl.Load(FDir.filePath(u"missing.txt"_qs), text, result, false, requested));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(result.Status, lsRefused);
    EXPECT_EQ(LastNotice(), u"1 missing.txt 読込エラー"_qs);
  }
}

TEST_F(TFileControlTest, AskedFallbackRunsTheDialog) {
  const QString path = WriteFile(u"ask.txt"_qs, "plain text");
  FFileControl.SetReadFallback(3);
  QString text;
  TFileLoadResult result;
  bool ok = true;
  ASSERT_TRUE(KlTest::ActOnModal([&] { ok = FFileControl.Load(path, text, result, false, 0); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TCharcodeSelectForm *>(dialog);
                                   ASSERT_NE(form, nullptr);
                                   form->Button2->click();
                                 }));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(LastNotice(), u"1 ask.txt 読込キャンセル"_qs);

  ASSERT_TRUE(KlTest::ActOnModal([&] { ok = FFileControl.Load(path, text, result, false, 0); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TCharcodeSelectForm *>(dialog);
                                   ASSERT_NE(form, nullptr);
                                   form->CharCodeList->setCurrentIndex(2);  // UTF-8
                                   form->Button1->click();
                                 }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, u"plain text"_qs);
  EXPECT_EQ(result.Code, fcUTF8U);
  EXPECT_EQ(result.Status, lsNormal);
}

TEST_F(TFileControlTest, SaveConvertsLineBreaks) {
  const QString path = FDir.filePath(u"out.txt"_qs);
  const std::pair<int, QByteArray> cases[] = {
      {lbCRLF, "a\r\nb\r\nc\r\n"}, {lbCR, "a\rb\rc\r"}, {lbLF, "a\nb\nc\n"}, {lbNone, "a\nb\r\nc\r"}};
  for (const auto &[kind, bytes] : cases) {
    int saved = -1;
    ASSERT_TRUE(FFileControl.Save(path, u"a\nb\r\nc\r"_qs, fcUTF8U, kind, false, &saved));
    EXPECT_EQ(ReadBytes(path), bytes) << kind;
    EXPECT_EQ(saved, fcUTF8U);
  }
}

// A text longer than the blocks a save writes, read in runs that part
// pairs and CR LF: a block never ends after a CR or inside a pair (a line of
// lone CRs crosses a block's end), and a code with a state is cut only after
// line breaks. The file holds the whole text's bytes in every code, written
// beside it or, for a file with another name, into it; either way no block
// holds the whole text, and the progress shown never goes back.
TEST_F(TFileControlTest, ALongTextIsWrittenInBlocksAsItsWholeBytes) {
  const QString path = FDir.filePath(u"long.txt"_qs);
  const QString linked = WriteFile(u"linked.txt"_qs, "old");
  ASSERT_EQ(link(QFile::encodeName(linked).constData(), QFile::encodeName(FDir.filePath(u"other name.txt"_qs)).constData()), 0);
  FFileControl.OnBeforeWriteInPlace = [this](const QString &file) {
    const QString copy = FDir.filePath(u"linked.bak"_qs);
    QFile::remove(copy);
    return QFile::copy(file, copy) ? copy : QString();
  };
  qsizetype shown = 0;
  bool wentBack = false;
  FFileControl.OnSaveProgress = [&](qsizetype written) {
    wentBack = wentBack || written < shown;
    shown = written;
  };
  const auto save = [&](const QString &file, const auto &text, TFileCode code, int kind) {
    shown = 0;
    return FFileControl.Save(file, text, code, kind);
  };
  // An empty text is no block at all: it is written as its byte-order mark.
  const std::pair<TFileCode, QByteArray> empty[] = {
      {fcUTF8W, "\xEF\xBB\xBF"}, {fcUNICODE, "\xFF\xFE"}, {fcBIGEND, "\xFE\xFF"}, {fcUTF8U, ""}};
  for (const auto &[code, bytes] : empty) {
    for (const QString &file : {path, linked}) {
      ASSERT_TRUE(save(file, QString(), code, lbCRLF)) << int(code);
      EXPECT_EQ(ReadBytes(file).toHex(), bytes.toHex()) << int(code);
    }
  }
  const struct {
    TFileCode Code;
    QString Piece;
  } cases[] = {{fcUTF8U, u"x\u65e5\U0001F600\r"_qs}, {fcUTF8W, u"x\U0001F600\r"_qs},
               {fcUNICODE, u"x\U0001F600\r"_qs},     {fcBIGEND, u"\U0001F600x\r"_qs},
               {fcANSI, u"x\u65e5\u672c\r"_qs},     {fcEUC, u"\u65e5x\r"_qs},
               {fcJIS, u"x\u65e5\u672c\r"_qs},      {fcUTF7, u"x\U0001F600\r"_qs},
               {fc1251, u"\u041f\r"_qs}};
  for (const auto &c : cases) {
    QString text = c.Piece.repeated(int(Textfileencoding::BlockUnits * 4 / 3 / c.Piece.size())) + u"\r\n"_qs;
    for (int n = 0; text.size() < 5 * Textfileencoding::BlockUnits / 2; ++n)
      text += c.Piece + QString::number(n) + (n % 3 ? u"\n"_qs : u"\r\n"_qs);
    const Textfileencoding::TTextReader odd = [&text](const std::function<void(const Textfileencoding::TTextRun &)> &read) {
      for (qsizetype at = 0; at < text.size(); at += 4099) read(QStringView(text).sliced(at).first(std::min<qsizetype>(4099, text.size() - at)));
    };
    for (const int kind : {lbCRLF, lbLF, lbNone}) {
      QByteArray whole;
      ASSERT_TRUE(Textfileencoding::EncodeText(TFileControl::ConvertLineBreak(text, kind), c.Code, whole));
      for (const QString &file : {path, linked}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(save(file, odd, c.Code, kind)) << int(c.Code);
        const QByteArray written = ReadBytes(file);
        ASSERT_EQ(written.size(), whole.size()) << int(c.Code) << " " << kind;
        ASSERT_TRUE(written == whole) << int(c.Code) << " " << kind;
        EXPECT_EQ(shown, text.size());
      }
      // A code with a state is cut only after line breaks: its long first
      // line is one block, the rest another.
      EXPECT_LT(NativePath::LargestBlockWrittenInPlace(), whole.size()) << int(c.Code) << " " << kind;
    }
  }
  EXPECT_FALSE(wentBack);
  EXPECT_EQ(NativePath::Stat(linked).Links, 2u);
}

TEST_F(TFileControlTest, LossySaveAsks) {
  const QString text = u"line 1\nline 2 ①\u00A5\nline 3 😀\n"_qs;
  struct {
    int Answer;
    bool Ok;
    int SavedCode;
    QByteArray Bytes;
  } cases[] = {
      {IDYES, true, fcUTF8U, text.toUtf8()},
      {IDNO, true, fcANSI, "line 1\nline 2 \x87\x40?\nline 3 ?\n"},
      {IDCANCEL, false, fcANSI, "original"},
  };
  for (const auto &c : cases) {
    const QString path = WriteFile(u"lossy.txt"_qs, "original");
    KlTest::MessageBoxAnswers answers(c.Answer);
    int saved = -1;
    EXPECT_EQ(FFileControl.Save(path, text, fcANSI, lbLF, false, &saved), c.Ok) << c.Answer;
    EXPECT_EQ(saved, c.SavedCode) << c.Answer;
    EXPECT_EQ(ReadBytes(path), c.Bytes) << c.Answer;
    ASSERT_EQ(answers.Requests().size(), 1u);
    const TMessageBoxRequest &request = answers.Requests()[0];
    EXPECT_EQ(request.Caption, u"Kestline5"_qs);
    EXPECT_EQ(request.Flags & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
    EXPECT_TRUE(request.Text.contains(u"2 行目: 「¥」(U+00A5)"_qs)) << request.Text.toStdString();
    EXPECT_TRUE(request.Text.contains(u"3 行目: 「😀」(U+1F600)"_qs)) << request.Text.toStdString();
  }
}

// A lone surrogate half (left by a broken file or a script) is held by no
// code: every Unicode save asks first, and writes "?" or nothing.
TEST_F(TFileControlTest, ALoneSurrogateHalfIsSavedOnlyAfterTheQuestion) {
  const QString text = u"a"_qs + QChar(0xD842) + u"\nb"_qs;
  struct {
    int Code;
    int Answer;
    bool Ok;
    QByteArray Bytes;
  } cases[] = {
      {fcUTF8U, IDYES, true, "a?\nb"},
      {fcUTF8W, IDNO, false, "original"},
      {fcUNICODE, IDYES, true, QByteArray("\xFF\xFE" "a\0?\0\n\0b\0", 10)},
      {fcUNICODE, IDNO, false, "original"},
      {fcBIGEND, IDYES, true, QByteArray("\xFE\xFF\0a\0?\0\n\0b", 10)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Code << ' ' << c.Answer);
    const QString path = WriteFile(u"lone.txt"_qs, "original");
    KlTest::MessageBoxAnswers answers(c.Answer);
    EXPECT_EQ(FFileControl.Save(path, text, c.Code, lbLF, false), c.Ok);
    EXPECT_EQ(ReadBytes(path), c.Bytes);
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].Text.contains(u"サロゲート"_qs));
  }
}

TEST_F(TFileControlTest, UnattendedLossySaveWritesNothing) {
  const QString path = WriteFile(u"auto.txt"_qs, "original");
  KlTest::MessageBoxAnswers answers(IDYES);
  EXPECT_FALSE(FFileControl.Save(path, u"ok\n\u00A5"_qs, fcEUC, lbCRLF, true));
  EXPECT_TRUE(answers.Requests().empty());
  EXPECT_EQ(ReadBytes(path), "original");
  EXPECT_EQ(LastNotice(), u"0 auto.txt 保存中止"_qs);
  EXPECT_TRUE(FLog.Items(0).Hint.contains(u"2 行目"_qs));
}

TEST_F(TFileControlTest, FailedSaveReportsFailureAndKeepsTheOriginal) {
  const QString path = WriteFile(u"full.txt"_qs, "original");
  {
    TFileSizeLimit limit(1024);
    EXPECT_FALSE(FFileControl.Save(path, u"y\n"_qs.repeated(5000), fcANSI, lbCRLF));
  }
  EXPECT_EQ(ReadBytes(path), "original");
}

// A file nobody may write is read-only by its owner's choice: written over
// only when the user says so, never by an auto-save; it stays read-only.
TEST_F(TFileControlTest, AFileWithoutAWriteBitIsWrittenOnlyWhenTheUserSaysSo) {
  const struct {
    const char *Name;
    bool Unattended;
    int Answer;
    bool Saved;
    size_t Questions;
    const char *Notice;
  } cases[] = {
      {"yes", false, IDYES, true, 1, "4 locked.html 置き換え保存"},
      {"no", false, IDNO, false, 1, "1 locked.html 保存キャンセル"},
      {"auto-save", true, IDYES, false, 0, "1 locked.html 保存中止"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = WriteFile(u"locked.html"_qs, "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    KlTest::MessageBoxAnswers answers(c.Answer);
    EXPECT_EQ(FFileControl.Save(path, u"new"_qs, fcUTF8U, lbLF, c.Unattended), c.Saved);
    EXPECT_EQ(answers.Requests().size(), c.Questions);
    EXPECT_EQ(ReadBytes(path), c.Saved ? QByteArray("new") : QByteArray("old"));
    EXPECT_EQ(LastNotice(), QString::fromUtf8(c.Notice));
    EXPECT_FALSE(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(path);
  }
}

// Any reader of texts (the style-sheet tools, insert-file, reload) refuses a
// text past the largest the editor holds, before reading any of it.
TEST_F(TFileControlTest, ATextTooLargeForTheEditorIsRefused) {
  const QString path = FDir.filePath(u"huge.html"_qs);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<script>\n");
    ASSERT_TRUE(file.resize(Textfileencoding::MaxTextFileBytes + 1));
  }
  Textfileencoding::TFileText text;
  TFileLoadResult result;
  EXPECT_FALSE(FFileControl.Load(path, text, result, false, 0));
  EXPECT_EQ(result.Status, lsRefused);
  EXPECT_EQ(text.Size(), 0);
  EXPECT_EQ(LastNotice(), u"1 huge.html 読込エラー"_qs);
  EXPECT_TRUE(FLog.Items(0).Hint.contains(u"大きすぎる"_qs));
}

TEST_F(TFileControlTest, IsBinaryFile) {
  const QString dataDir = KlTest::SuiteDataDir();
  struct {
    const char *Name;
    QString Path;
    int Result;
  } cases[] = {
      {"UTF-16 LE without a mark", KlTest::DataFile(dataDir, u"utf16le-ascii.txt"_qs), 0},
      {"UTF-16 BE without a mark", KlTest::DataFile(dataDir, u"utf16be-ascii.txt"_qs), 0},
      {"UTF-16 LE with a mark", KlTest::DataFile(dataDir, u"utf16le-bom.txt"_qs), 0},
      {"Shift-JIS", KlTest::DataFile(dataDir, u"cp932-extensions.txt"_qs), 0},
      {"control byte", WriteFile(u"bin1"_qs, QByteArray("abc\x03", 4)), 1},
      {"zero bytes together", WriteFile(u"bin2"_qs, QByteArray("\0\0\0\0", 4)), 1},
      {"control byte past 50", WriteFile(u"bin3"_qs, QByteArray(50, 'a') + QByteArray("\x01", 1)), 0},
      {"empty", WriteFile(u"empty"_qs, QByteArray()), 0},
      {"missing", FDir.filePath(u"missing"_qs), -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TFileControl::IsBinaryFile(c.Path), c.Result) << c.Name;
}

TEST_F(TFileControlTest, ShiftJisFilesAreCodePage932) {
  const QString path = KlTest::DataFile(KlTest::SuiteDataDir(), QStringLiteral("cp932-extensions.txt"));
  EXPECT_EQ(TFileControl::DetectCode(path), fcANSI);
  QString text;
  TFileLoadResult result;
  ASSERT_TRUE(FFileControl.Load(path, text, result, true, 0));
  EXPECT_EQ(text, u"①②Ⅰ髙﨑纊ⅰ＼～￢∵\r\nテスト文書です。\r\n"_qs);
  const QString copy = FDir.filePath(u"copy.txt"_qs);
  ASSERT_TRUE(FFileControl.Save(copy, text, fcANSI, lbCRLF));
  QString again;
  ASSERT_TRUE(FFileControl.Load(copy, again, result, true, 0));
  EXPECT_EQ(again, text);
}

TEST(TFileControlLineBreakTest, DetectAndConvert) {
  struct {
    QString Text;
    int Detected;
    QString AsLf, AsCrLf, AsCr;
  } cases[] = {
      {u"a\r\nb\nc"_qs, lbCRLF, u"a\nb\nc"_qs, u"a\r\nb\r\nc"_qs, u"a\rb\rc"_qs},
      {u"a\nb"_qs, lbLF, u"a\nb"_qs, u"a\r\nb"_qs, u"a\rb"_qs},
      {u"a\rb\r"_qs, lbCR, u"a\nb\n"_qs, u"a\r\nb\r\n"_qs, u"a\rb\r"_qs},
      {u"ab"_qs, lbNone, u"ab"_qs, u"ab"_qs, u"ab"_qs},
      {u"\r\r\n\n"_qs, lbCRLF, u"\n\n\n"_qs, u"\r\n\r\n\r\n"_qs, u"\r\r\r"_qs},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TFileControl::DetectLineBreak(c.Text), c.Detected);
    EXPECT_EQ(
        TFileControl::DetectLineBreak(Textfileencoding::TFileText::Narrowed(c.Text.toLatin1())),
        c.Detected);
    EXPECT_EQ(TFileControl::ConvertLineBreak(c.Text, lbLF), c.AsLf);
    EXPECT_EQ(TFileControl::ConvertLineBreak(c.Text, lbCRLF), c.AsCrLf);
    EXPECT_EQ(TFileControl::ConvertLineBreak(c.Text, lbCR), c.AsCr);
    EXPECT_EQ(TFileControl::ConvertLineBreak(c.Text, lbNone), c.Text);
    EXPECT_EQ(TFileControl::ConvertLineBreak(c.Text, 7), c.Text);
  }
  const std::pair<int, QString> names[] = {{0, u"CR+LF"_qs}, {1, u"CR"_qs}, {2, u"LF"_qs}, {3, u"-"_qs}, {-1, u"-"_qs}};
  for (const auto &[kind, name] : names)
    EXPECT_EQ(TFileControl::LineBreakName(kind), name);
  EXPECT_EQ(TFileControl::LineBreakString(3), QString());
}

TEST(TFileControlNamesTest, CodeNamesAndBack) {
  EXPECT_EQ(TFileControl::CodeName(15), QString());
  EXPECT_EQ(TFileControl::CodeName(-1), QString());
  EXPECT_EQ(TFileControl::CodeName(fcNONE), u"不明"_qs);
  EXPECT_EQ(TFileControl::CodeName(fcBIN), u"BIN"_qs);
  for (int code = 0; code < FileCodeCount; ++code)
    EXPECT_EQ(TFileControl::CodeFromName(TFileControl::CodeName(code)), code);
  EXPECT_EQ(TFileControl::CodeFromName(u"UTF-8 BOM"_qs), fcUTF8W);
  EXPECT_EQ(TFileControl::CodeFromName(u"韓国語(EUC-KR)"_qs), fcNONE);
  EXPECT_EQ(TFileControl::CodeFromName(u"whatever"_qs), fcNONE);
}

TEST(TFileControlOptionsTest, SaveAsCodeFor) {
  TFileControl fileControl;
  EXPECT_EQ(fileControl.NewFileCode(), fcANSI);
  EXPECT_EQ(fileControl.ReadFallback(), 0);
  fileControl.SetSaveAsCode(0);
  EXPECT_EQ(fileControl.SaveAsCodeFor(fcEUC), fcEUC);
  fileControl.SetSaveAsCode(fcUTF8U);
  EXPECT_EQ(fileControl.SaveAsCodeFor(fcEUC), fcUTF8U);
}

namespace {

struct TOrdinaryUser {
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// nobody and its group, when the test can act as them (root only).
bool OrdinaryUser(TOrdinaryUser &user) {
  const passwd *nobody = getpwnam("nobody");
  if (geteuid() != 0 || !nobody)
    return false;
  user = {nobody->pw_uid, nobody->pw_gid};
  return true;
}

// Runs `save` in a child that is the ordinary user; what it sends back:
// "1" or "0" for the save's result, then the log entry's result text.
QString RunAsOrdinaryUser(const TOrdinaryUser &user, const std::function<QString()> &save) {
  int channel[2];
  if (pipe(channel) != 0)
    return QString();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (setgroups(0, nullptr) != 0 || setgid(user.Gid) != 0 || setuid(user.Uid) != 0)
      _exit(2);
    const QByteArray answer = save().toUtf8();
    const bool sent = write(channel[1], answer.constData(), size_t(answer.size())) == answer.size();
    _exit(sent ? 0 : 3);
  }
  close(channel[1]);
  QByteArray answer;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return QString::fromUtf8(answer);
}

struct TOwnedFile {
  unsigned Mode;
  uid_t Uid;
  gid_t Gid;
};

TOwnedFile OwnerOf(const QString &path) {
  struct stat info {};
  stat(QFile::encodeName(path).constData(), &info);
  return {info.st_mode & 07777, info.st_uid, info.st_gid};
}

void SetOwner(const QString &path, unsigned mode, uid_t uid, gid_t gid) {
  ASSERT_EQ(chown(QFile::encodeName(path).constData(), uid, gid), 0);
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// Saving as an ordinary user: a folder that takes no new file, a group the
// user may not give, a plain replace and set-id bits; each keeps the file's
// owner and group, the mode wherever the system lets the user keep it, and
// the log says which way the file was written and what became of the mode.
TEST(TFileControlOwnershipTest, ASaveKeepsModeOwnerAndGroupAndSaysHow) {
  TOrdinaryUser user;
  if (!OrdinaryUser(user))
    GTEST_SKIP() << "needs root to act as an ordinary user";
  KlTest::TempDataFolder data;
  const struct {
    const char *Name;
    unsigned FolderMode;
    unsigned FileMode;
    bool OwnedByUser;
    bool RootGroup;
    const char *Way;
    unsigned ModeAfter;
  } cases[] = {
      // root's folder, a file the user may write: written in place.
      {"shared", 0755, 0666, false, true, "直接書き込み", 0666},
      // the user's folder, the user's file in root's group: the group could
      // not be given to a new file, so it is written in place too.
      {"group", 0777, 0664, true, true, "直接書き込み", 0664},
      // the user's folder and file with a mode of its own: replaced.
      {"own", 0777, 0604, true, false, "置き換え保存", 0604},
      // The system clears the set-id bits of a file written by anyone but
      // root; the owner's save sets them again.
      {"own, set-user-id", 0777, 04755, true, false, "置き換え保存", 04755},
      {"own, set-group-id", 0777, 02755, true, false, "置き換え保存", 02755},
      {"own, both set-id bits, no write bit for others", 0777, 06750, true, false, "置き換え保存", 06750},
      // Only the owner may set a bit again, and a set-group-id bit only for
      // a group the owner is in: the log says the mode changed.
      {"shared, set-user-id", 0755, 04777, false, true, "直接書き込み", 0777},
      {"own, set-group-id of root's group", 0777, 02775, true, true, "直接書き込み", 0775},
      // The user's set-user-id file in a group the user is not in: written in
      // place, the system clears the bit on the write, and the owner sets it
      // again; the log says nothing of the mode.
      {"own, set-user-id, root's group", 0777, 04755, true, true, "直接書き込み", 04755},
      {"own, both set-id bits, root's group", 0777, 06775, true, true, "直接書き込み", 04775},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir top;
    SetOwner(top.path(), 0755, 0, 0);
    const QString folder = top.filePath(QString::fromLatin1(c.Name));
    QDir().mkdir(folder);
    SetOwner(folder, c.FolderMode, 0, 0);
    const QString path = folder + u"/page.html"_qs;
    WriteBytes(path, "old");
    SetOwner(path, c.FileMode, c.OwnedByUser ? user.Uid : 0, c.RootGroup ? 0 : user.Gid);
    const QString copies = top.filePath(u"copies"_qs);
    QDir().mkdir(copies);
    SetOwner(copies, 0777, 0, 0);
    const QString answer = RunAsOrdinaryUser(user, [&] {
      TGlobalOutput log(nullptr, nullptr);
      log.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
      TFileControl control(&log, nullptr);
      control.OnBeforeWriteInPlace = [&copies](const QString &file) {
        const QString copy = copies + u"/page.bak"_qs;
        return QFile::copy(file, copy) ? copy : QString();
      };
      const bool saved = control.Save(path, u"new"_qs, fcUTF8U, lbLF);
      return (saved ? u"1 "_qs : u"0 "_qs) + (log.Count() > 0 ? log.Items(0).Result + u'|' + log.Items(0).Hint : QString());
    });
    const QString hint = answer.section(u'|', 1);
    EXPECT_EQ(answer.section(u'|', 0, 0), u"1 "_qs + QString::fromUtf8(c.Way)) << hint.toStdString();
    EXPECT_EQ(ReadBytes(path), QByteArray("new"));
    const TOwnedFile after = OwnerOf(path);
    EXPECT_EQ(after.Mode, c.ModeAfter) << std::oct << after.Mode;
    EXPECT_EQ(after.Uid, c.OwnedByUser ? user.Uid : 0u);
    EXPECT_EQ(after.Gid, c.RootGroup ? 0u : user.Gid);
    EXPECT_EQ(hint.contains(u"アクセス権は %1 から %2 に変わりました"_qs.arg(c.FileMode, 4, 8, QChar(u'0'))
                                .arg(c.ModeAfter, 4, 8, QChar(u'0'))),
              c.ModeAfter != c.FileMode)
        << hint.toStdString();
    if (QString::fromUtf8(c.Way) == u"直接書き込み"_qs) {
      EXPECT_EQ(ReadBytes(copies + u"/page.bak"_qs), QByteArray("old"));
    }
  }
}

// root writing another user's file gives the new file that user and group.
TEST(TFileControlOwnershipTest, RootKeepsAnotherUsersOwnership) {
  TOrdinaryUser user;
  if (!OrdinaryUser(user))
    GTEST_SKIP() << "needs root";
  KlTest::TempDataFolder data;
  QTemporaryDir dir;
  const QString path = dir.filePath(u"theirs.html"_qs);
  WriteBytes(path, "old");
  SetOwner(path, 0640, user.Uid, user.Gid);
  TFileControl control;
  ASSERT_TRUE(control.Save(path, u"new"_qs, fcUTF8U, lbLF));
  const TOwnedFile after = OwnerOf(path);
  EXPECT_EQ(after.Mode, 0640u);
  EXPECT_EQ(after.Uid, user.Uid);
  EXPECT_EQ(after.Gid, user.Gid);
}

// A FAT volume keeps no modes or owners, so the new file cannot be given the
// old one's: nothing is lost by that, and the save replaces the file and
// says so, never that the file was written part way.
TEST(TFileControlFatVolumeTest, ASaveWhereNoModeCanBeKeptReplacesTheFile) {
  KlTest::TFatVolume fat;
  if (!fat.Mounted())
    GTEST_SKIP() << "no FAT volume can be mounted here";
  KlTest::TempDataFolder data;
  const QString path = fat.At(u"page.html"_qs);
  WriteBytes(path, "old");
  TGlobalOutput log(nullptr, nullptr);
  log.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
  TFileControl control(&log, nullptr);
  control.OnBeforeWriteInPlace = [&fat](const QString &file) {
    const QString copy = fat.Beside(u"page.bak"_qs);
    return NativePath::CopyFile(file, copy) ? copy : QString();
  };
  for (const QString &text : {u"a new text, longer than the old"_qs, u"short"_qs}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(control.Save(path, text, fcUTF8U, lbLF));
    EXPECT_EQ(ReadBytes(path), text.toUtf8());
    ASSERT_GT(log.Count(), 0);
    const TLogItem &said = log.Items(0);  // the newest
    EXPECT_EQ(said.Result, u"置き換え保存"_qs) << said.Hint.toStdString();
    EXPECT_FALSE(said.Hint.contains(u"途中まで"_qs)) << said.Hint.toStdString();
  }
}

// Every way a save writes, on a disk with room and on a full one, for a plain
// file and one without a write bit: afterwards the file holds exactly the old
// or exactly the new bytes, keeps its mode and its other name, and a write in
// place that failed names the copy that holds the old text.
TEST(TFileControlSaveTableTest, EverySaveLeavesTheOldOrTheNewFileWhole) {
  TOrdinaryUser user;
  if (!OrdinaryUser(user))
    GTEST_SKIP() << "needs root, to act as an ordinary user and to mount";
  TSmallDisk disk(512 * 1024);
  if (!disk.Mounted())
    GTEST_SKIP() << "no file system may be mounted here";
  KlTest::TempDataFolder data;
  const QByteArray oldBytes = QByteArray("old line\n").repeated(1000);
  const QString newText = u"new line\n"_qs.repeated(20000);
  const QByteArray newBytes = newText.toUtf8();
  enum class TWay { Replace, InPlace, HardLinked };
  const struct {
    const char *Name;
    TWay Way;
    bool Full;
    bool NoWriteBit;
    bool New;
  } cases[] = {
      {"replace, room", TWay::Replace, false, false, true},
      {"replace, room, no write bit", TWay::Replace, false, true, true},
      {"replace, full", TWay::Replace, true, false, false},
      {"replace, full, no write bit", TWay::Replace, true, true, false},
      // The folder takes no new file from the ordinary user.
      {"in place, room", TWay::InPlace, false, false, true},
      {"in place, room, no write bit", TWay::InPlace, false, true, false},
      {"in place, full", TWay::InPlace, true, false, false},
      {"in place, full, no write bit", TWay::InPlace, true, true, false},
      {"hard-linked, room", TWay::HardLinked, false, false, true},
      {"hard-linked, room, no write bit", TWay::HardLinked, false, true, true},
      {"hard-linked, full", TWay::HardLinked, true, false, false},
      {"hard-linked, full, no write bit", TWay::HardLinked, true, true, false},
  };
  QTemporaryDir top;
  SetOwner(top.path(), 0755, 0, 0);
  const QString copies = top.filePath(u"copies"_qs);
  QDir().mkdir(copies);
  SetOwner(copies, 0777, 0, 0);
  const QString copy = copies + u"/page.bak"_qs;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString folder = disk.Path() + u"/site"_qs;
    QDir(folder).removeRecursively();
    QFile::remove(copy);
    disk.LeaveFree(0);
    ASSERT_TRUE(QDir().mkdir(folder));
    SetOwner(folder, 0755, 0, 0);
    const QString path = folder + u"/page.html"_qs;
    const QString other = folder + u"/other.html"_qs;
    WriteBytes(path, oldBytes);
    const unsigned mode = c.NoWriteBit ? 0444 : 0666;
    SetOwner(path, mode, 0, 0);
    if (c.Way == TWay::HardLinked) {
      ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    }
    disk.LeaveFree(c.Full ? 64 * 1024 : 0);
    const auto save = [&] {
      TGlobalOutput log(nullptr, nullptr);
      log.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
      KlTest::MessageBoxAnswers answers(IDYES);
      TFileControl control(&log, nullptr);
      control.OnBeforeWriteInPlace = [&copy](const QString &file) {
        return QFile::copy(file, copy) ? copy : QString();
      };
      const bool saved = control.Save(path, newText, fcUTF8U, lbLF);
      const QString hint = log.Count() > 0 ? log.Items(0).Hint : QString();
      return u"%1|%2|%3"_qs.arg(saved ? 1 : 0).arg(answers.Requests().size()).arg(hint);
    };
    const QStringList answer = (c.Way == TWay::InPlace ? RunAsOrdinaryUser(user, save) : save()).split(u'|');
    ASSERT_EQ(answer.size(), 3) << answer.join(u'|').toStdString();
    EXPECT_EQ(answer[0], c.New ? u"1"_qs : u"0"_qs) << answer[2].toStdString();
    EXPECT_EQ(answer[1], c.NoWriteBit ? u"1"_qs : u"0"_qs) << "questions asked";
    const QByteArray after = ReadBytes(path);
    EXPECT_TRUE(after == (c.New ? newBytes : oldBytes))
        << after.size() << " bytes, starting " << after.left(20).toStdString();
    EXPECT_EQ(OwnerOf(path).Mode, mode);
    if (c.Way == TWay::HardLinked) {
      struct stat one {}, two {};
      stat(QFile::encodeName(path).constData(), &one);
      stat(QFile::encodeName(other).constData(), &two);
      EXPECT_EQ(one.st_ino, two.st_ino) << "the link is kept";
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), c.Way == TWay::HardLinked ? 2 : 1) << left.join(u' ').toStdString();
    // The way in place was taken (the ordinary user could not open a file
    // without a write bit): its failure says where the old text is.
    const bool wroteInPlace = c.Way == TWay::HardLinked || (c.Way == TWay::InPlace && !c.NoWriteBit);
    if (!c.New && wroteInPlace) {
      EXPECT_TRUE(answer[2].contains(u"元の内容の控え: "_qs + copy)) << answer[2].toStdString();
      EXPECT_EQ(ReadBytes(copy), oldBytes);
    }
  }
}

// The extended attributes of a file, ACLs among them, with their values.
std::map<QByteArray, QByteArray> AttributesOf(const QString &path) {
  const QByteArray native = QFile::encodeName(path);
  std::map<QByteArray, QByteArray> attributes;
  QByteArray names(65536, '\0');
  const ssize_t size = listxattr(native.constData(), names.data(), size_t(names.size()));
  for (const QByteArray &name : names.left(std::max<ssize_t>(size, 0)).split('\0')) {
    if (name.isEmpty())
      continue;
    QByteArray value(65536, '\0');
    const ssize_t got = getxattr(native.constData(), name.constData(), value.data(), size_t(value.size()));
    attributes[name] = value.left(std::max<ssize_t>(got, 0));
  }
  return attributes;
}

// An access ACL as the kernel keeps it: user::rw-, user:<uid>:rw-,
// group::r--, mask::rw-, other::r--.
QByteArray AccessAcl(uid_t named) {
  QByteArray acl;
  const auto put32 = [&](quint32 v) { acl.append(reinterpret_cast<const char *>(&v), 4); };
  const auto put16 = [&](quint16 v) { acl.append(reinterpret_cast<const char *>(&v), 2); };
  const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
    put16(tag);
    put16(perm);
    put32(id);
  };
  put32(2);
  entry(0x01, 6, 0xFFFFFFFF);
  entry(0x02, 6, named);
  entry(0x04, 4, 0xFFFFFFFF);
  entry(0x10, 6, 0xFFFFFFFF);
  entry(0x20, 4, 0xFFFFFFFF);
  return acl;
}

// What a name stands for, links followed.
mode_t NodeType(const QString &path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A save writes only a regular file, and keeps what the file was besides its
// bytes: its exact mode, its ACL and its extended attributes; a device, a
// FIFO, a socket or a folder at the name (or at the end of a link) is left as
// it was, and so is a link that leads to nothing (a removed or unmounted
// target, a loop); the log says which.
TEST_F(TFileControlTest, ASaveKeepsWhatTheFileIsAndWritesOnlyRegularFiles) {
  enum class TNode {
    File, Acl, Fifo, Socket, Device, Folder, LinkToFifo, LinkToNothing, LinkLoop, LinkToLinkToNothing,
    LinkToMissingFile, LongLinkChain
  };
  const QString longName = QString(80, QChar(u'あ')) + u".html"_qs;
  const struct {
    const char *Name;
    TNode Node;
    unsigned Mode;
    QString FileName;
    bool Saved;
  } cases[] = {
      {"0644", TNode::File, 0644, u"page.html"_qs, true},
      {"0640", TNode::File, 0640, u"page.html"_qs, true},
      {"0600", TNode::File, 0600, u"page.html"_qs, true},
      {"0755 with set-group-id", TNode::File, 02755, u"page.html"_qs, true},
      {"80 Japanese characters", TNode::File, 0644, longName, true},
      {"FIFO", TNode::Fifo, 0644, u"page.html"_qs, false},
      {"socket", TNode::Socket, 0644, u"page.html"_qs, false},
      {"device", TNode::Device, 0644, u"page.html"_qs, false},
      {"folder", TNode::Folder, 0755, u"page.html"_qs, false},
      {"link to a FIFO", TNode::LinkToFifo, 0644, u"page.html"_qs, false},
      {"link to nothing", TNode::LinkToNothing, 0644, u"page.html"_qs, false},
      {"link to itself", TNode::LinkLoop, 0644, u"page.html"_qs, false},
      {"link to a link to nothing", TNode::LinkToLinkToNothing, 0644, u"page.html"_qs, false},
      // The folder is there: writing through the link would make a file
      // apart from the one the link was opened as.
      {"link to a missing file in a folder that is there", TNode::LinkToMissingFile, 0644, u"page.html"_qs, false},
      {"41 links to a file, past what the system follows", TNode::LongLinkChain, 0644, u"page.html"_qs, false},
      // Last: a file system without them skips only this row.
      {"ACL and user attribute", TNode::Acl, 0644, u"page.html"_qs, true},
  };
  // A new file of the user's would be 0664.
  struct TUmask {
    mode_t Before = umask(002);
    ~TUmask() { umask(Before); }
  } userMask;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString path = dir.filePath(c.FileName);
    const QByteArray native = QFile::encodeName(path);
    const QString fifo = dir.filePath(u"pipe"_qs);
    switch (c.Node) {
    case TNode::File:
    case TNode::Acl:
      WriteBytes(path, "old");
      ASSERT_EQ(chmod(native.constData(), c.Mode), 0);
      break;
    case TNode::Fifo:
      ASSERT_EQ(mkfifo(native.constData(), c.Mode), 0);
      break;
    case TNode::Socket: {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address {};
      address.sun_family = AF_UNIX;
      ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
      std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
      close(fd);
      break;
    }
    case TNode::Device:
      // The null device's numbers, made in the test's own folder.
      if (mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        continue;  // only root may make a device node
      break;
    case TNode::Folder:
      ASSERT_TRUE(QDir().mkdir(path));
      break;
    case TNode::LinkToFifo:
      ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
      ASSERT_EQ(symlink(QFile::encodeName(fifo).constData(), native.constData()), 0);
      break;
    case TNode::LinkToNothing:
      ASSERT_EQ(symlink("gone/page.html", native.constData()), 0);
      break;
    case TNode::LinkLoop:
      ASSERT_EQ(symlink("page.html", native.constData()), 0);
      break;
    case TNode::LinkToLinkToNothing:
      ASSERT_EQ(symlink("gone/page.html", QFile::encodeName(fifo).constData()), 0);
      ASSERT_EQ(symlink("pipe", native.constData()), 0);
      break;
    case TNode::LinkToMissingFile:
      ASSERT_EQ(symlink(QFile::encodeName(dir.filePath(u"missing.html"_qs)).constData(), native.constData()), 0);
      break;
    case TNode::LongLinkChain: {
      WriteBytes(dir.filePath(u"end.html"_qs), "old");
      QString next = dir.filePath(u"end.html"_qs);
      for (int i = 0; i < 41; ++i) {
        const QString link = i == 40 ? path : dir.filePath(u"link%1"_qs.arg(i));
        ASSERT_EQ(symlink(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()), 0);
        next = link;
      }
      break;
    }
    }
    if (c.Node == TNode::Acl) {
      const QByteArray acl = AccessAcl(65534);
      if (setxattr(native.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0 ||
          setxattr(native.constData(), "user.origin", "site", 4, 0) != 0)
        GTEST_SKIP() << "the file system here takes no ACL or user attribute";
    }
    const auto attributes = AttributesOf(path);
    const mode_t type = NodeType(path);
    const auto names = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const QStringList namesBefore = names();
    const QByteArray endBefore = ReadBytes(dir.filePath(u"end.html"_qs));
    struct stat before {};
    ::stat(native.constData(), &before);
    KlTest::MessageBoxAnswers answers(IDYES);
    EXPECT_EQ(FFileControl.Save(path, u"new"_qs, fcUTF8U, lbLF), c.Saved);
    EXPECT_EQ(NodeType(path), type) << "the node keeps its kind";
    EXPECT_EQ(QFileInfo(path).isSymLink(), c.Node >= TNode::LinkToFifo) << "a link stays a link";
    EXPECT_EQ(AttributesOf(path), attributes);
    struct stat after {};
    ::stat(native.constData(), &after);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << (after.st_mode & 07777);
    if (c.Saved) {
      EXPECT_EQ(ReadBytes(path), QByteArray("new"));
      EXPECT_TRUE(LastNotice().endsWith(u"置き換え保存"_qs)) << LastNotice().toStdString();
    } else {
      EXPECT_TRUE(LastNotice().endsWith(u"保存失敗"_qs)) << LastNotice().toStdString();
      EXPECT_TRUE(FLog.Items(0).Hint.contains(u"通常のファイルではなく"_qs)) << FLog.Items(0).Hint.toStdString();
    }
    // No new file of the save is left beside it, none is made where a link
    // points, and the file at the end of a link chain is as it was.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(u".kl"_qs).isEmpty());
    EXPECT_EQ(names(), namesBefore);
    EXPECT_EQ(ReadBytes(dir.filePath(u"end.html"_qs)), endBefore);
  }
}

}  // namespace
