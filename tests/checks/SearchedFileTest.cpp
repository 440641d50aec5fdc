#include "../common/TestSupport.h"
#include "checks/FileSearchForm.h"
#include "checks/SearchedFile.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

struct TFileCase {
  const char *Name;
  QByteArray Bytes;
  const char *Key;  // UTF-8
  bool MatchCase;
  const char *Lines;  // "index:line" joined by "/"; "-" when the file is not read
};

// The lines found by reading the file with its code detected, then searching
// it; by the search that may rule the file out by its bytes first; and by that
// search handing lines of UTF-8 as their bytes, decoded here. All must agree:
// the others are only shorter ways to the first's result. The search reads
// into storage kept from the files searched before, as the search in files
// does.
std::string LinesFound(const QString &path, const QString &key, bool matchCase,
                       const TSearchFallback &fallback = {}) {
  static TSearchedFile reused;
  const TFileKeyword keyword(key, matchCase);
  QStringList lines;
  const auto keep = [&](int line, QStringView text) {
    lines << QString::number(line) + u':' + text.toString();
    return true;
  };
  TSearchedFile file;
  const bool read = ReadSearchedFile(path, fallback, file);
  if (read)
    keyword.ForEachLine(file, keep);
  const std::string detected = read ? lines.join(u'/').toStdString() : "-";
  lines.clear();
  const std::string searched =
      SearchFile(path, fallback, keyword, reused, keep) ? lines.join(u'/').toStdString() : "-";
  EXPECT_EQ(searched, detected) << "the search of the bytes differs from the detected text's";
  lines.clear();
  const auto keepBytes = [&](int line, QByteArrayView utf8) {
    return keep(line, QString::fromUtf8(utf8));
  };
  const std::string asBytes = SearchFile(path, fallback, keyword, reused, keep, keepBytes)
                                  ? lines.join(u'/').toStdString()
                                  : "-";
  EXPECT_EQ(asBytes, detected) << "the lines handed as bytes differ from the detected text's";
  // Read into room of the caller's amid bytes of an earlier file that hold
  // the keyword: only the file's own bytes are searched, and nothing before
  // the room is written.
  lines.clear();
  static const QByteArray before = QByteArray("key\n").repeated(4);
  QByteArray storage = before;
  TSearchedFile inRoom;
  inRoom.Room = [&](qsizetype size) {
    storage = before + QByteArray("key\n").repeated(size / 4 + 2);
    return storage.data() + before.size();
  };
  const std::string roomed = SearchFile(path, fallback, keyword, inRoom, keep, keepBytes)
                                 ? lines.join(u'/').toStdString()
                                 : "-";
  EXPECT_EQ(roomed, detected) << "the lines of a file read into given room differ";
  EXPECT_TRUE(storage.startsWith(before)) << "a read into given room wrote before it";
  return searched;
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
    KlTest::WriteFile(path, c.Bytes);
    EXPECT_EQ(LinesFound(path, QString::fromUtf8(c.Key), c.MatchCase), c.Lines) << c.Name;
  }
}

// An ASCII keyword is looked for in the bytes before the code is detected:
// codes that read ASCII bytes as other characters (UTF-16 without a mark,
// UTF-7, ISO-2022-JP), characters beyond ASCII that upper-case into the
// keyword, and the fallback's code for undecided bytes still give the lines
// of the decoded text.
TEST(SearchedFile, AnAsciiKeywordFindsTheDecodedLinesInEveryCode) {
  struct TCodeCase {
    const char *Name;
    QByteArray Bytes;
    const char *Key;
    bool MatchCase;
    TSearchFallback Fallback;
    const char *Lines;
  };
  const TCodeCase cases[] = {
      {"UTF-16 without a mark", QByteArray("k\0e\0y\0\n\0", 8), "key", true, {}, "0:key"},
      {"UTF-16 big-endian with a mark", QByteArray("\xFE\xFF\0k\0e\0y", 8), "KEY", false, {},
       "0:key"},
      {"UTF-7 sequence", "a +AGsAZQB5- b\n", "key", true, {}, "0:a key b"},
      {"UTF-7 sequence, keyword elsewhere", "a +AGsAZQB5- b\n", "abc", true, {}, ""},
      {"ISO-2022-JP", "\x1B$B$\"\x1B(B key\nx\n", "key", true, {}, "0:\xE3\x81\x82 key"},
      {"ISO-2022-JP, keyword elsewhere", "\x1B$B$\"\x1B(B key\n", "xyz", true, {}, ""},
      {"Shift-JIS, keyword elsewhere", "\x83\x41\x83\x43\r\nabc\r\n", "xyz", false, {}, ""},
      {"EUC-JP", "\xA4\xA2\xA4\xA4\xA4\xA6\xA4\xA8\xA4\xAA key\n", "KEY", false, {},
       "0:\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A key"},
      {"UTF-8, keyword elsewhere", "caf\xC3\xA9\nna\xC3\xAFve\n", "key", false, {}, ""},
      {"dotless i beyond ASCII", "th\xC4\xB1s\nthat", "IS", false, {}, "0:th\xC4\xB1s"},
      {"long s beyond ASCII", "\xC5\xBFun\n", "sun", false, {}, "0:\xC5\xBFun"},
      {"7-bit with a plus, keyword elsewhere", "a+b=c\n", "key", true, {}, ""},
      {"7-bit, the fallback refuses", "one\ntwo\n", "key", true, {4, fcANSI}, "-"},
      {"UTF-8, the fallback refuses", "caf\xC3\xA9\n", "key", true, {4, fcANSI}, ""},
      {"7-bit read as UTF-16", "abcd", "xyz", true, {3, fcUNICODE}, ""},
      {"empty, the fallback refuses", "", "key", true, {4, fcANSI}, ""},
  };
  KlTest::TempDataFolder data;
  for (const TCodeCase &c : cases) {
    const QString path = data.FilePath("file.txt");
    KlTest::WriteFile(path, c.Bytes);
    EXPECT_EQ(LinesFound(path, QString::fromUtf8(c.Key), c.MatchCase, c.Fallback), c.Lines)
        << c.Name;
  }
}

// Where the keyword's bytes lie only on lines of plain ASCII, the lines are
// found without the file's code; a line of the keyword's bytes with a byte
// above 0x7F leaves the file to its decoded text. Either way the lines are
// those of the text the document reader reads, in every code that keeps
// ASCII bytes (a backslash, bar or tilde of Shift-JIS among them).
TEST(SearchedFile, LinesOfPlainAsciiAreTheLinesOfTheDecodedText) {
  const TFileCase cases[] = {
      {"Shift-JIS, keyword on ASCII lines", "\x83\x41\x83\x43\r\nC:\\a|b~\r\n", "\\", true,
       "1:C:\\a|b~"},
      {"Shift-JIS, 5C as a second byte of a hit line", "\x95\x5C key\r\nkey\r\n", "key", true,
       "0:\xE8\xA1\xA8 key/1:key"},
      {"Shift-JIS, 5C as a second byte only", "\x95\x5C\r\na\\b\r\n", "\\", true, "1:a\\b"},
      {"Shift-JIS, 7C as a second byte only", "\x83\x7C\r\na|b\r\n", "|", true, "1:a|b"},
      {"EUC-JP, keyword on an ASCII line", "\xA4\xA2\xA4\xA4\nfunction x\n", "FUNCTION", false,
       "1:function x"},
      {"Latin-1 page", "<meta charset=\"iso-8859-1\">\ncaf\xE9\nKey\n", "key", false, "2:Key"},
      {"windows-1251 page", "<meta charset=\"windows-1251\">\n\xCF\xF0\xE8\n~key\\\n", "key",
       true, "2:~key\\"},
      {"Big5 page", "<meta charset=\"big5\">\n\xA4\x40\xA4\x5C\nkey\n", "KEY", false, "2:key"},
      // Detection reads these bytes as Shift-JIS: a half-width kana, then 5C.
      {"Big5 page, 5C after a byte above 0x7F", "<meta charset=\"big5\">\n\xA4\x5C\\\n", "\\",
       true, "1:\xEF\xBD\xA4\\\\"},
      {"GBK page", "<meta charset=\"gbk\">\n\xC4\xE3\xBA\xC3\nkey\n", "key", true, "2:key"},
      {"EUC-KR page", "<meta charset=\"euc-kr\">\n\xC7\xD1\nkey\n", "key", true, "2:key"},
      {"dotless i on a line without the keyword's bytes", "FUNCT\xC4\xB1ON\nfunction\n", "function",
       false, "0:FUNCT\xC4\xB1ON/1:function"},
      {"a letter beyond ASCII without case", "\xC3\xA9" "cole\nECOLE\n", "\xC3\x89" "COLE", false,
       "0:\xC3\xA9" "cole"},
      {"UTF-8 mark, keyword after the first line", "\xEF\xBB\xBFx\nkey", "key", true, "1:key"},
      {"UTF-8 mark, keyword on the first line too", "\xEF\xBB\xBFkey\nkey", "key", true,
       "0:key/1:key"},
      {"a keyword across CR+LF", "xa\r\nb\r\n", "a\r\nb", true, ""},
      {"a keyword before CR+LF", "xa\r\nb\r\n", "A", false, "0:xa"},
  };
  KlTest::TempDataFolder data;
  for (const TFileCase &c : cases) {
    const QString path = data.FilePath("file.txt");
    KlTest::WriteFile(path, c.Bytes);
    EXPECT_EQ(LinesFound(path, QString::fromUtf8(c.Key), c.MatchCase), c.Lines) << c.Name;
  }
}

// Bytes that detection leaves open are read in the fallback code, or not at
// all when the fallback refuses them.
TEST(SearchedFile, UndecidedBytesFollowTheFallback) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("plain.txt");
  KlTest::WriteFile(path, "one\ntwo key\n");
  EXPECT_EQ(LinesFound(path, "key", true, {0, fcANSI}), "1:two key");
  EXPECT_EQ(LinesFound(path, "key", true, {2, fcANSI}), "1:two key");
  EXPECT_EQ(LinesFound(path, "key", true, {4, fcANSI}), "-");
  EXPECT_EQ(LinesFound(data.FilePath("missing.txt"), "key", true), "-");
}

// Long lines and every kind of line end at every place, CR+LF split across
// any boundary: the lines found in the bytes are the lines the decoded text
// gives, counted and cut the same.
TEST(SearchedFile, LinesOfBytesAreCountedAsTheTextCountsThem) {
  std::mt19937 random(83);
  const char *pieces[] = {"\r\n", "\r", "\n", "x", "key", "KeY", "\xC3\xA9", "abcdefghijklmnopq"};
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("file.txt");
  TSearchedFile reused;
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes;
    while (bytes.size() < qsizetype(random() % 400))
      bytes += pieces[random() % 8];
    KlTest::WriteFile(path, bytes);
    const bool matchCase = round % 2 == 0;
    QStringList expected, found;
    ForEachLineHolding(QString::fromUtf8(bytes), "key", matchCase, [&](int line, QStringView text) {
      expected << QString::number(line) + u':' + text.toString();
      return true;
    });
    const auto keep = [&](int line, QStringView text) {
      found << QString::number(line) + u':' + text.toString();
      return true;
    };
    const auto keepBytes = [&](int line, QByteArrayView utf8) { return keep(line, QString::fromUtf8(utf8)); };
    ASSERT_TRUE(SearchFile(path, {}, TFileKeyword("key", matchCase), reused, keep, keepBytes));
    ASSERT_EQ(found.join(u'/').toStdString(), expected.join(u'/').toStdString())
        << bytes.toStdString();
  }
}

// In Shift-JIS "表" ends in the byte of "\": a long line of such characters
// holds the keyword's byte at every second place, and the line is decoded
// once to learn that it does not hold the keyword, not once for each place.
TEST(SearchedFile, ALineWithoutTheKeywordIsDecodedOnceHoweverOftenItsBytesHoldIt) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("sjis.txt");
  QByteArray line;
  for (int i = 0; i < 100000; ++i)
    line += "\x95\x5C";
  KlTest::WriteFile(path, "\x83\x5C\\\r\n" + line + "\r\n\\ end");
  const std::clock_t start = std::clock();
  EXPECT_EQ(LinesFound(path, "\\", true), "0:\xE3\x82\xBD\\/2:\\ end");
  EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 3.0);
}
