/*
 * Pins down the encoding detection on short byte strings: the combined check with its ignore
 * flags, the checks for single encodings, and the variant that reads a stream. The single checks
 * take the index of the last byte, not a length, so a one-byte string is passed with 0. They
 * report through count how many bytes spoke for the encoding.
 */
#include "documents/Encodedetect.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

using namespace Encodedetect;

namespace {
// Takes the length because the UTF-16 and UTF-32 samples contain NUL bytes, where a plain C string
// would end.
QByteArray Bytes(const char *data, int length) { return QByteArray(data, length); }
}  // namespace

TEST(EncodedetectTest, CheckEncoding) {
  // The tied row has six bytes that read as two UTF-8 triples or as the Shift-JIS pairs E3 81, 82
  // E3, 81 84, six bytes each way. A third triple leaves Shift-JIS with a lead and no second byte,
  // so UTF-8 wins.
  struct {
    const char *Name;
    QByteArray Bytes;
    TIgnoreEncodes Ignore;
    int Result;
  } cases[] = {
      {"empty", QByteArray(), 0, ceNone},
      {"UTF-32 LE mark before UTF-16 LE", Bytes("\xFF\xFE\0\0a", 5), 0, ceUTF32LE},
      {"UTF-32 BE mark", Bytes("\0\0\xFE\xFF", 4), 0, ceUTF32BE},
      {"UTF-16 LE mark", Bytes("\xFF\xFE" "a\0", 4), 0, ceUTF16LE},
      {"UTF-16 BE mark", Bytes("\xFE\xFF\0a", 4), 0, ceUTF16BE},
      {"UTF-8 mark", QByteArray("\xEF\xBB\xBFx"), 0, ceUTF8BOM},
      {"marks ignored", QByteArray("\xEF\xBB\xBF"), ieBOM, ceUTF8},
      {"ISO-2022-JP", QByteArray("a\x1b$B$\"\x1b(B"), 0, ceJIS},
      {"ESC & @ then ESC $ B", QByteArray("\x1b&@\x1b$B"), 0, ceJIS},
      {"escape after an 8-bit byte", QByteArray("\xe3\x81\x82\x1b$B"), 0, ceUTF8},
      {"ISO-2022-JP ignored", QByteArray("\x1b$B$\"\x1b(B"), ieJIS, ceNone},
      {"EUC-JP", QByteArray("\xa4\xa2\xa4\xa4\x8f\xb0\xa1"), 0, ceEUC},
      {"Shift-JIS", QByteArray("\x82\xa0\x82\xa2"), 0, ceSJIS},
      {"UTF-8", QByteArray("\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86"), 0, ceUTF8},
      {"UTF-8 tied with Shift-JIS", QByteArray("\xe3\x81\x82\xe3\x81\x84"), 0, ceNone},
      {"UTF-8 cut by the end", QByteArray("\xe3\x81\x82\xe3\x81"), 0, ceUTF8},
      {"UTF-7", QByteArray("a +MEIwRA- b"), 0, ceUTF7},
      {"a tie decides nothing", QByteArray("\xe0\xa1"), 0, ceNone},
      {"UTF-8 ignored", QByteArray("\xe3\x81\x82\xe3\x81\x84"), ieUTF8, ceSJIS},
      {"plain 7-bit", QByteArray("plain text"), 0, ceNone},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CheckEncoding(c.Bytes, c.Ignore), c.Result) << c.Name;
}

TEST(EncodedetectTest, ChecksAndTheirCounts) {
  qsizetype count = 0;
  // The sequences have 2, 3 and 2 bytes, which makes 7; the 7-bit letter in front is not counted.
  const QByteArray euc("a\x8e\xb1\x8f\xb0\xa1\xa4\xa2");
  EXPECT_TRUE(IsEUC(euc.constData(), euc.size() - 1, 0, count));
  EXPECT_EQ(count, 7);
  count = 0;
  EXPECT_FALSE(IsSJIS("\x82", 0, 0, count)) << "lead cut by the end";
  EXPECT_FALSE(IsSJIS("\xfd", 0, 0, count));
  EXPECT_FALSE(IsUTF7("a+MEI!", 5, 0, count)) << "no stranger inside a shift sequence";
  EXPECT_FALSE(IsUTF7("a<b", 2, 0, count));
  count = 0;
  EXPECT_TRUE(IsUTF7("a+MEI-b+AB-", 10, 0, count));
  EXPECT_EQ(count, 10);
  EXPECT_FALSE(IsUTF8("\x80", 0, 0, count));
  EXPECT_EQ(BOMCheck("\xFF", 0), btNone);
  EXPECT_TRUE(IsASCII('\x7F'));
  EXPECT_FALSE(IsASCII('\x80'));
}

TEST(EncodedetectTest, StreamsAreReadFromTheStart) {
  // The first four bytes are two Shift-JIS pairs. All thirteen fit nothing: 0x82 cannot start a
  // UTF-8 or EUC sequence, and the last 0x82 is a Shift-JIS lead without its second byte.
  QByteArray data("\x82\xa0\x82\xa2\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82");
  QBuffer stream(&data);
  ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
  // Moves the stream off its start, so that a check reading from the current position would see
  // other bytes.
  stream.seek(5);
  EXPECT_EQ(CheckEncoding(stream, 4), ceSJIS);  // only the first four bytes
  EXPECT_EQ(CheckEncoding(stream, 0), ceNone);  // the whole: no check passes
  EXPECT_EQ(CheckEncoding(stream, 1000), ceNone);
  QByteArray empty;
  QBuffer emptyStream(&empty);
  ASSERT_TRUE(emptyStream.open(QIODevice::ReadOnly));
  EXPECT_EQ(CheckEncoding(emptyStream, 0), ceNone);
}
