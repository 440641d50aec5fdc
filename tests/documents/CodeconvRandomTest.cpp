// The fast detection and EUC-JP reading against the plain byte-at-a-time
// reference, on random byte strings built from pieces of every encoding the
// detection weighs, so that candidates die, tie and outlive each other at
// every kind of place.
#include "ReferenceCodeconv.h"

#include "documents/Codeconv.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

class TByteSoup {
public:
  explicit TByteSoup(unsigned seed) : FRandom(seed) {}

  // Pieces drawn with weights that favour the given kinds.
  QByteArray Make(qsizetype length, int flavour) {
    QByteArray bytes;
    while (bytes.size() < length)
      AppendPiece(bytes, flavour);
    return bytes;
  }

private:
  int Byte(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }

  void Add(QByteArray &bytes, std::initializer_list<int> values) {
    for (int v : values)
      bytes.append(char(v));
  }

  void AppendPiece(QByteArray &bytes, int flavour) {
    // flavour 0: anything; 1: mostly EUC-JP; 2: EUC-JP that is also Shift-JIS;
    // 3: mostly Shift-JIS; 4: mostly UTF-8; 5: 7-bit with escapes and UTF-7.
    static const int weights[6][12] = {
        {4, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1}, {6, 1, 8, 1, 1, 0, 0, 0, 0, 0, 0, 1},
        {4, 0, 6, 1, 0, 0, 2, 0, 0, 0, 0, 0}, {6, 1, 1, 0, 0, 6, 2, 0, 0, 0, 0, 1},
        {6, 0, 1, 0, 0, 1, 0, 6, 0, 0, 0, 1}, {8, 2, 0, 0, 0, 0, 0, 0, 2, 2, 2, 1},
    };
    const int *w = weights[flavour];
    std::discrete_distribution<int> pick(w, w + 12);
    switch (pick(FRandom)) {
    case 0:  // a run of text
      for (int k = Byte(1, 40); k > 0; --k)
        bytes.append(char(Byte(0, 9) == 0 ? Byte(0x20, 0x7E) : Byte('a', 'z')));
      break;
    case 1: Add(bytes, {Byte(0, 0x1F)}); break;
    case 2:  // EUC-JP pair
      Add(bytes, {Byte(0xA1, 0xFE), Byte(0xA1, 0xFE)});
      break;
    case 3: Add(bytes, {0x8E, Byte(0xA0, 0xE0)}); break;
    case 4: Add(bytes, {0x8F, Byte(0xA1, 0xFE), Byte(0xA0, 0xFE)}); break;
    case 5:  // Shift-JIS pair
      Add(bytes, {Byte(0, 1) ? Byte(0x81, 0x9F) : Byte(0xE0, 0xFC), Byte(0x40, 0xFC)});
      break;
    case 6:  // valid in both: E0-FC lead or half-width kana
      Add(bytes, {Byte(0xE0, 0xFC), Byte(0xA1, 0xFC)});
      break;
    case 7: {  // UTF-8 of a random character
      const char16_t c = char16_t(Byte(0x80, 0xD7FF));
      bytes += QString(QChar(c)).toUtf8();
      break;
    }
    case 8: {
      static const char *const escapes[] = {"\x1B$B", "\x1B(B", "\x1B(I", "\x1B(J", "\x1B$@", "\x1B$(", "\x1B$A", "\x1B"};
      bytes += escapes[Byte(0, 7)];
      break;
    }
    case 9: {  // UTF-7 shift sequence
      static const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      bytes.append('+');
      for (int k = Byte(0, 9); k > 0; --k)
        bytes.append(base64[Byte(0, 63)]);
      if (Byte(0, 5))
        bytes.append('-');
      break;
    }
    case 10: Add(bytes, {Byte(' ', '?')}); break;
    default: Add(bytes, {Byte(0x80, 0xFF)}); break;
    }
  }

  std::mt19937 FRandom;
};

}  // namespace

namespace {

// What the check reads while it checks: all of EUC-JP when EUC-JP wins,
// else the 7-bit bytes before the first 8-bit one, as themselves.
void ExpectTextReadWhileChecking(const QByteArray &bytes, int expected, const QString &expectedEuc) {
  QString text;
  qsizetype widened = -1;
  ASSERT_EQ(Codeconv::EncodingCheck(bytes, text, widened), expected) << bytes.toHex().toStdString();
  if (expected == Codeconv::ecEucJp) {
    ASSERT_EQ(text, expectedEuc) << bytes.toHex().toStdString();
    return;
  }
  const qsizetype firstEightBit =
      std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }) - bytes.cbegin();
  const bool decidedBefore = expected == Codeconv::ecIso2022Jp || expected == Codeconv::ecUtf7;
  if (firstEightBit == bytes.size() || (decidedBefore && text.isNull())) {
    ASSERT_TRUE(text.isNull()) << bytes.toHex().toStdString();
    ASSERT_EQ(widened, 0);
    return;
  }
  ASSERT_EQ(widened, firstEightBit) << bytes.toHex().toStdString();
  ASSERT_EQ(text, QString::fromLatin1(bytes.left(firstEightBit))) << bytes.toHex().toStdString();
}

}  // namespace

TEST(CodeconvRandomTest, DetectionAndEucReadingAgreeWithTheReference) {
  TByteSoup soup(20261212);
  int verdicts[7] = {};
  for (int round = 0; round < 20000; ++round) {
    const int flavour = round % 6;
    const QByteArray bytes = soup.Make(round % 97 == 0 ? 150000 : round % 300, flavour);
    const int expected = KlDocumentsTest::Reference::EncodingCheck(bytes);
    ASSERT_EQ(Codeconv::EncodingCheck(bytes, bytes.size()), expected) << bytes.toHex().toStdString();
    ++verdicts[expected];
    const QString expectedEuc = KlDocumentsTest::Reference::Euc2Wide(bytes);
    ASSERT_EQ(Codeconv::Euc2Wide(bytes), expectedEuc) << bytes.toHex().toStdString();
    QString eucText;
    ASSERT_EQ(Codeconv::EncodingCheck(bytes, eucText), expected) << bytes.toHex().toStdString();
    ASSERT_EQ(eucText, expected == Codeconv::ecEucJp ? expectedEuc : QString()) << bytes.toHex().toStdString();
    ExpectTextReadWhileChecking(bytes, expected, expectedEuc);
  }
  // The soup reaches every verdict often enough to mean something.
  for (int verdict = 0; verdict < 7; ++verdict)
    EXPECT_GT(verdicts[verdict], 30) << verdict;
}

// The fast readers work in blocks of 16 and 64 bytes and in chunks of 64 KiB:
// a deciding byte sequence is placed at every offset around those edges,
// after text that both Shift-JIS and EUC-JP read.
TEST(CodeconvRandomTest, DecidingBytesAtBlockAndChunkEdges) {
  const QByteArray endings[] = {
      QByteArray("\xE0"),              // a lead cut by the end
      QByteArray("\xE0<x"),            // a Shift-JIS lead without its trail
      QByteArray("\xFD\xA1"),          // bad for Shift-JIS only
      QByteArray("\x8E\xE0\xA1"),      // bad for EUC-JP only
      QByteArray("\xA9\xA1\xB0\xA1"),  // an EUC-JP pair without a character
      QByteArray("\x8F\xA2\xA1\xA1"),  // JIS X 0212 without a character
      QByteArray("\x8F\xB0\xA1zz"),    // JIS X 0212
      QByteArray("\xE3\x81\x82"),      // UTF-8
      QByteArray("ab\xB0"),
  };
  QString eucText;
  for (const qsizetype edge : {qsizetype(0), qsizetype(64 * 1024)})
    for (qsizetype offset = std::max<qsizetype>(0, edge - 70); offset <= edge + 70; ++offset)
      for (const QByteArray &ending : endings) {
        QByteArray bytes = QByteArray("\xB0\xA1").repeated(offset / 2 + 1).left(offset) + ending;
        bytes += QByteArray("\xB0\xA1 ").repeated(int(offset % 5));
        const int expected = KlDocumentsTest::Reference::EncodingCheck(bytes);
        const QString expectedEuc = KlDocumentsTest::Reference::Euc2Wide(bytes);
        ASSERT_EQ(Codeconv::EncodingCheck(bytes, bytes.size()), expected) << offset << ending.toHex().toStdString();
        ASSERT_EQ(Codeconv::Euc2Wide(bytes), expectedEuc) << offset << ending.toHex().toStdString();
        ASSERT_EQ(Codeconv::EncodingCheck(bytes, eucText), expected) << offset << ending.toHex().toStdString();
        ASSERT_EQ(eucText, expected == Codeconv::ecEucJp ? expectedEuc : QString());
      }
}

// The 7-bit part is passed over sixteen bytes at a time while UTF-7 lives:
// every 7-bit byte, after runs of characters UTF-7 takes as they are that
// end at every place in and around a block, decides as byte by byte, with a
// UTF-7 sequence, an ISO-2022-JP escape or an 8-bit byte after it.
TEST(CodeconvRandomTest, EverySevenBitByteAfterDirectRunsOfEveryLength) {
  const QByteArray direct("Az09\t\n\r '(),-./:?");
  const QByteArray tails[] = {QByteArray(" +ZeVnLIqe- y +ZeVnLIqe-"),
                              QByteArray("$B x +ZeVnLIqe- y +ZeVnLIqe-"),
                              QByteArray("+ZeVn- \x1B$B"), QByteArray(" +ZeVn-\xE3\x81\x82")};
  for (int value = 0; value < 0x80; ++value)
    for (qsizetype run = 0; run <= 40; ++run)
      for (const QByteArray &tail : tails) {
        const QByteArray bytes = direct.repeated(3).left(run) + char(value) + tail;
        ASSERT_EQ(Codeconv::EncodingCheck(bytes, bytes.size()),
                  KlDocumentsTest::Reference::EncodingCheck(bytes))
            << bytes.toHex().toStdString();
      }
}

// A long 7-bit text is passed over by several threads, after its start
// alone: a deciding sequence in the start, in a later piece, at a block's
// edge or at the very end decides as byte by byte.
TEST(CodeconvRandomTest, DecidingBytesAnywhereInALongSevenBitText) {
  const QByteArray direct = QByteArray("Az09\t\n\r '(),-./:?").repeated(200000);
  const QByteArray tails[] = {QByteArray("+ZeVn- y +ZeVnLIqe-"), QByteArray("\x1B$B"),
                              QByteArray("\xE3\x81\x82"), QByteArray("!+ZeVn- +ZeVn-"),
                              QByteArray(" +ZeVn- ")};
  const qsizetype alone = 256 * 1024;
  for (const qsizetype at : {qsizetype(0), qsizetype(100), alone - 1, alone, alone + 64 * 1024 - 3,
                             direct.size() / 2 + 7, direct.size() - 20})
    for (const QByteArray &tail : tails) {
      QByteArray bytes = direct;
      bytes.replace(at, tail.size(), tail);
      ASSERT_EQ(Codeconv::EncodingCheck(bytes, bytes.size()),
                KlDocumentsTest::Reference::EncodingCheck(bytes))
          << at << " " << tail.toHex().toStdString();
    }
}

namespace {

// Code page 932 decoded a line at a time: a line feed is never the second
// byte of a pair, so this is how the whole must read. Stops at the first
// line the decoder stops in; returns the bytes read.
qsizetype Cp932ByLines(const QByteArray &bytes, QString &text) {
  text.clear();
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype feed = bytes.indexOf('\n', at);
    const qsizetype end = feed < 0 ? bytes.size() : feed + 1;
    QString line;
    const qsizetype read = Codeconv::Cp932ToWide(bytes.constData() + at, end - at, line);
    text += line;
    if (read < end - at)
      return at + read;
    at = end;
  }
  return bytes.size();
}

}  // namespace

// A text long enough to be shared among threads, made of pieces the tables
// read (pairs, half-width kana, ASCII, short and long lines), with one piece
// they stop at placed early, in the middle, late, at a line's start or end,
// or cut off at the very end: the threads read and write what reading it a
// line at a time does, up to the same byte.
TEST(CodeconvRandomTest, Cp932SharedAmongThreadsReadsAsLineByLine) {
  TByteSoup soup(932);
  const auto readWhole = [](const QByteArray &piece) {
    QString text;
    return Codeconv::Cp932ToWide(piece.constData(), piece.size(), text) == piece.size();
  };
  QByteArray clean;
  while (clean.size() < 9 * 1024 * 1024 / 2) {
    QByteArray piece = soup.Make(1, 3);
    if (!piece.contains('\0') && readWhole(piece))
      clean += piece;
  }
  const QByteArray stops[] = {"\x80", "\xA0", "\xFD", "\x81\x7F", "\x85\x40", "\xF0\x40", "\x1A",
                              "\x7F", "\x82"};
  const qsizetype places[] = {0, 10, clean.size() / 3, clean.size() / 2, clean.size() - 5,
                              clean.indexOf('\n', clean.size() / 2) + 1,
                              clean.indexOf('\n', clean.size() * 7 / 8)};
  std::vector<QByteArray> inputs{clean, clean + "\x82", clean + "\xE0"};
  // Each stop at two of the places, each place with two or three stops.
  for (size_t k = 0; k < 2 * std::size(stops); ++k) {
    QByteArray bytes = clean;
    inputs.push_back(bytes.insert(places[k % std::size(places)], stops[k % std::size(stops)]));
  }
  for (const QByteArray &bytes : inputs) {
    QString expected;
    const qsizetype expectedRead = Cp932ByLines(bytes, expected);
    QString text;
    ASSERT_EQ(Codeconv::Cp932ToWide(bytes.constData(), bytes.size(), text), expectedRead);
    ASSERT_TRUE(text == expected) << expectedRead;
  }
}
