// The charset a local document reaches the engine with: the editor's reading
// of a file that declares none, nothing where the file speaks for itself.
#include "preview/LocalCharset.h"

#include "documents/Textfileencoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const QString &text, TFileCode code) {
  QByteArray bytes;
  EXPECT_TRUE(Textfileencoding::EncodeText(text, code, bytes));
  return bytes;
}

TEST(LocalCharset, ADocumentWithoutADeclarationIsNamedInTheCodeTheEditorReadsItIn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString japanese = QStringLiteral("<html><body><p>日本語の本文です。内容を確かめます。</p></body></html>");
  struct TRow {
    const char *Name;
    QByteArray Bytes;
    TFileCode Known;
    QByteArray Charset;
  };
  const TRow rows[] = {
      {"utf-8", Encoded(japanese, fcUTF8U), fcNONE, "UTF-8"},
      {"shift_jis", Encoded(japanese, fcANSI), fcNONE, "Shift_JIS"},
      {"euc-jp", Encoded(japanese, fcEUC), fcNONE, "EUC-JP"},
      {"utf-16 little-endian", Encoded(japanese, fcUNICODE), fcNONE, "UTF-16LE"},
      {"utf-16 big-endian", Encoded(japanese, fcBIGEND), fcNONE, "UTF-16BE"},
      // The editor's code for the open document, whatever detection would say.
      {"open in the editor", "<html><body>plain</body></html>", fcEUC, "EUC-JP"},
      // A declaration, even one the detection would contradict, is the
      // engine's to follow.
      {"declared in a meta", Encoded("<html><head><meta charset=\"euc-jp\"></head><body>日本語の本文</body></html>", fcUTF8U),
       fcNONE, ""},
      {"declared in an http-equiv",
       Encoded("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></head>"
               "<body>日本語の本文</body></html>",
               fcUTF8U),
       fcUTF8U, ""},
      {"declared in an xml declaration",
       Encoded("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><svg xmlns=\"http://www.w3.org/2000/svg\"><text>日本語</text></svg>",
               fcANSI),
       fcNONE, ""},
  };
  int n = 0;
  for (const TRow &row : rows) {
    const QString path = folder.filePath(QStringLiteral("d%1.html").arg(++n));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.Bytes);
    file.close();
    EXPECT_EQ(LocalCharset::Of(path, row.Known), row.Charset) << row.Name;
  }
  EXPECT_TRUE(LocalCharset::Of(folder.filePath("missing.html")).isEmpty());
}

}  // namespace
