/*
 * Feeds short byte strings in several codes to FindUndecodable and compares the number of
 * undecodable bytes, the offset of the first one and its line. Every row is an independent input
 * with its expected triple, so a new case needs only another row.
 */
#include "documents/UndecodableBytes.h"

#include <gtest/gtest.h>

// Each code's malformed bytes are counted where the decoder would replace or
// drop them; well-formed text has none.
TEST(UndecodableBytes, CountsTheBytesEachCodeCannotDecode) {
  const struct {
    const char *Name;
    // A plain literal converts only up to its first zero byte, so the UTF-16 rows state their
    // length; without it the "a" after the mark would lose its second byte.
    QByteArray Bytes;
    TFileCode Code;
    qsizetype Count, FirstOffset, FirstLine;
  } cases[] = {
      {"valid UTF-8", "a\xe3\x81\x82\xf0\x9f\x98\x80", fcUTF8U, 0, -1, 0},
      {"UTF-8 stray bytes", "ab\n\xff\xfe", fcUTF8U, 2, 3, 2},
      {"UTF-8 cut at the end", "ab\xe3\x81", fcUTF8U, 2, 2, 1},
      {"UTF-8 overlong slash", "\xc0\xaf", fcUTF8U, 2, 0, 1},
      {"UTF-8 encoded surrogate", "\xed\xa0\x80", fcUTF8U, 3, 0, 1},
      {"UTF-8 after its mark", "\xef\xbb\xbfx\x80", fcUTF8W, 1, 4, 1},
      {"UTF-8 stray bytes after long ASCII runs",
       QByteArray(40, 'a') + "\xc3\xa9" + QByteArray(20, 'b') + "\xff\n" + QByteArray(30, 'c') + "\x80",
       fcUTF8U, 2, 62, 1},
      {"UTF-16 whole", QByteArray("\xff\xfe" "a\0", 4), fcUNICODE, 0, -1, 0},
      {"UTF-16 odd last byte", QByteArray("\xff\xfe" "a\0b", 5), fcUNICODE, 1, 4, 1},
      {"Shift-JIS valid", "\x82\xa0\xb1x", fcANSI, 0, -1, 0},
      {"Shift-JIS lead without its trail", "a\x82\n\xfd", fcANSI, 2, 1, 1},
      {"EUC-JP valid", "\xa4\xa2\x8e\xb1\x8f\xa2\xb7", fcEUC, 0, -1, 0},
      {"EUC-JP unassigned JIS X 0212 code", "\xa4\xa2\x8f\xa1\xa1", fcEUC, 1, 2, 1},
      {"EUC-JP unassigned pair, its second byte left alone", "a\n\xa9\xa1", fcEUC, 2, 2, 2},
      {"Shift-JIS unassigned pairs", "f\xfcr No\xebl", fcANSI, 2, 1, 1},
      {"EUC-JP cut pair", "x\xa4", fcEUC, 1, 1, 1},
      {"ISO-2022-JP valid", "a\x1b$B$\"\x1b(Bb", fcJIS, 0, -1, 0},
      {"ISO-2022-JP unknown escape", "\n\x1b$Zx", fcJIS, 1, 1, 2},
      {"ISO-2022-JP eight-bit byte", "a\xa4", fcJIS, 1, 1, 1},
      {"ISO-2022-JP odd two-byte run", "\x1b$B$\x1b(B", fcJIS, 1, 3, 1},
      {"single-byte code", "\xff\xfe\x80", fcASCII, 0, -1, 0},
  };
  for (const auto &c : cases) {
    const TUndecodable found = FindUndecodable(c.Bytes, c.Code);
    EXPECT_EQ(found.Count, c.Count) << c.Name;
    EXPECT_EQ(found.FirstOffset, c.FirstOffset) << c.Name;
    EXPECT_EQ(found.FirstLine, c.FirstLine) << c.Name;
  }
}
