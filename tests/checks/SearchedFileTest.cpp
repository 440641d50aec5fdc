#include "../common/TestSupport.h"
#include "checks/SearchedFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct TFileCase {
  const char *Name;
  QByteArray Bytes;
  const char *Key;  // UTF-8
  bool MatchCase;
  const char *Lines;  // "index:line" joined by "/"; "-" when the file is not read
};

std::string LinesFound(const QString &path, const QString &key, bool matchCase,
                       const TSearchFallback &fallback = {}) {
  TSearchedFile file;
  if (!ReadSearchedFile(path, fallback, file))
    return "-";
  QStringList lines;
  TFileKeyword(key, matchCase).ForEachLine(file, [&](int line, QStringView text) {
    lines << QString::number(line) + u':' + text.toString();
    return true;
  });
  return lines.join(u'/').toStdString();
}

}  // namespace

// Whether a file is searched as bytes or as its decoded text, the lines found
// are the ones that hold the keyword in the text the document reader reads.
TEST(SearchedFile, FindsTheLinesOfTheDecodedText) {
  const TFileCase cases[] = {
      {"UTF-8, every kind of line end", "a key\r\nno\rkey key\nKEY", "key", false,
       "0:a key/2:key key/3:KEY"},
      {"UTF-8 with case", "a key\r\nno\rkey key\nKEY", "KEY", true, "3:KEY"},
      {"UTF-8 Japanese keyword", "一行目\n二行目の検索語\n", "検索語", true, "1:二行目の検索語"},
      {"UTF-8 with a mark", "\xEF\xBB\xBFkey\nx", "key", true, "0:key"},
      // Dotless i upper-cases to I: the bytes of "is" are not in "thıs".
      {"dotless i without case", "th\xC4\xB1s\nthat", "IS", false, "0:th\xC4\xB1s"},
      {"fullwidth letters without case", "\xEF\xBC\xA1\n", "\xEF\xBD\x81", false, "0:\xEF\xBC\xA1"},
      // In Shift-JIS, ア is 83 41: its second byte is not an A.
      {"Shift-JIS trail byte", "\x83\x41\x83\x43\r\nA\r\n", "A", true, "1:A"},
      {"Shift-JIS trail byte without case", "\x83\x41\r\na\r\n", "a", false, "1:a"},
      {"Shift-JIS Japanese keyword", "\x83\x41\x83\x43\r\nx\r\n", "\xE3\x82\xA4", true,
       "0:\xE3\x82\xA2\xE3\x82\xA4"},
      {"UTF-16 with a mark", QByteArray("\xFF\xFEk\0e\0y\0\n\0", 10), "key", true, "0:key"},
      {"several hits on one line", "key key key\nkey", "key", true, "0:key key key/1:key"},
      {"keyword at the very end", "abc\nxyz", "yz", true, "1:xyz"},
      {"empty file", "", "key", true, ""},
      {"control byte at the start", "\x01key\n", "key", true, "-"},
      {"NUL further on", "key\n" + QByteArray(100, 'x') + QByteArray(1, '\0') + "key", "key", true, "-"},
  };
  KlTest::TempDataFolder data;
  for (const TFileCase &c : cases) {
    const QString path = data.FilePath("file.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.Bytes);
    file.close();
    EXPECT_EQ(LinesFound(path, QString::fromUtf8(c.Key), c.MatchCase), c.Lines) << c.Name;
  }
}

// Bytes that detection leaves open are read in the fallback code, or not at
// all when the fallback refuses them.
TEST(SearchedFile, UndecidedBytesFollowTheFallback) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("plain.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("one\ntwo key\n");
  file.close();
  EXPECT_EQ(LinesFound(path, "key", true, {0, fcANSI}), "1:two key");
  EXPECT_EQ(LinesFound(path, "key", true, {2, fcANSI}), "1:two key");
  EXPECT_EQ(LinesFound(path, "key", true, {4, fcANSI}), "-");
  EXPECT_EQ(LinesFound(data.FilePath("missing.txt"), "key", true), "-");
}
