#include "documents/Textfileencoding.h"

#include "documents/Codeconv.h"
#include "documents/TFileControl.h"

#include "DocumentsTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QtCore/qstringalgorithms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Textfileencoding;
using namespace KlDocumentsTest;

namespace {

QByteArray Bytes(const char *data, int length) { return QByteArray(data, length); }

class TextfileencodingTest : public ::testing::Test {
protected:
  QString WriteFile(const QString &name, const QByteArray &bytes) { return WriteBytes(FDir.filePath(name), bytes); }
  QString Path(const QString &name) const { return FDir.filePath(name); }
  // Reads the file as an open does, its code detected: the code and what the
  // text could not read come back.
  QString LoadDetected(const QString &path, TFileCode &code, TUndecodable &found) {
    code = fcNONE;
    bool readFailed = true;
    bool nulFound = false;
    const QString text = LoadFromFile(path, code, true, readFailed, nulFound, &found);
    EXPECT_FALSE(readFailed);
    return text;
  }

  QTemporaryDir FDir;
};

}  // namespace

struct TDetectCase {
  const char *Name;
  QByteArray Bytes;
  QString Text;
  TFileCode Code;
  bool NulFound;
};

TEST_F(TextfileencodingTest, DetectionOnLoad) {
  const TDetectCase cases[] = {
      {"UTF-16 LE by its zero byte", Bytes("A\0", 2), u"A"_qs, fcUNICODE, false},
      {"UTF-16 BE by its zero byte", Bytes("\0A", 2), u"A"_qs, fcBIGEND, false},
      {"UTF-16 BE mark", Bytes("\xFE\xFF\0A", 4), u"A"_qs, fcBIGEND, false},
      {"UTF-16 LE mark", Bytes("\xFF\xFE" "A\0", 4), u"A"_qs, fcUNICODE, false},
      {"FF FF counts as little-endian", Bytes("\xFF\xFF" "A\0", 4), u"\uFFFFA"_qs, fcUNICODE, false},
      {"odd last byte ignored", Bytes("a\0b", 3), u"a"_qs, fcUNICODE, false},
      {"UTF-16 with a NUL character", Bytes("a\0\0\0b\0", 6), u"a b"_qs, fcUNICODE, true},
      {"UTF-8 mark", Bytes("\xEF\xBB\xBF" "A", 4), u"A"_qs, fcUTF8W, false},
      // EF BB is no Shift-JIS character, but an EUC-JP one.
      {"two bytes of a mark are not one", Bytes("\xEF\xBB" "A", 3), QString(), fcEUC, false},
      {"empty file", QByteArray(), QString(), fcNONE, false},
      {"NUL bytes in 7-bit text", Bytes("abc\0def", 7), u"abc def"_qs, fcNONE, true},
      {"ISO-2022-JP", QByteArray("\x1b$B$\"\x1b(B"), u"あ"_qs, fcJIS, false},
      {"EUC-JP", QByteArray("\xa4\xa2\xa4\xa4"), u"あい"_qs, fcEUC, false},
      {"Shift-JIS", QByteArray("\x82\xa0\x82\xa2"), u"あい"_qs, fcANSI, false},
      {"UTF-8", QByteArray("\xe3\x81\x82"), u"あ"_qs, fcUTF8U, false},
      {"UTF-7", QByteArray("a +MEI- b +MEI-"), u"a あ b あ"_qs, fcUTF7, false},
      {"plain text stays undecided", QByteArray("plain\r\n"), u"plain\r\n"_qs, fcNONE, false},
      {"8-bit text without a decision", QByteArray("\xfd"), QString(), fcNONE, false},
      {"half-width kana read as the EUC-JP the page declares",
       QByteArray("<meta charset=\"EUC-JP\">\x8e\xb1\x8e\xb2\x8e\xb3"),
       u"<meta charset=\"EUC-JP\">ｱｲｳ"_qs, fcEUC, false},
      {"the same bytes declaring nothing", QByteArray("<p>\x8e\xb1\x8e\xb2\x8e\xb3"),
       u"<p>竺軸宍"_qs, fcANSI, false},
      {"a declared Shift_JIS the bytes fit", QByteArray("@charset \"Shift_JIS\";\xa4\xa2\xa4\xa4"),
       u"@charset \"Shift_JIS\";､｢､､"_qs, fcANSI, false},
      {"a declared code the bytes break", QByteArray("<meta charset=\"UTF-8\">\x82\xa0\x82\xa2"),
       u"<meta charset=\"UTF-8\">あい"_qs, fcANSI, false},
      {"a declared code in 7-bit bytes is left to the reader",
       QByteArray("<meta charset=\"EUC-JP\">plain"), u"<meta charset=\"EUC-JP\">plain"_qs, fcNONE,
       false},
  };
  for (const TDetectCase &c : cases) {
    TFileCode code = fcNONE;
    bool readFailed = true, nulFound = false;
    const QString path = WriteFile(u"detect.txt"_qs, c.Bytes);
    const QString text = LoadFromFile(path, code, true, readFailed, nulFound);
    EXPECT_FALSE(readFailed) << c.Name;
    EXPECT_EQ(code, c.Code) << c.Name;
    // Detection alone, without the text, decides the same.
    readFailed = true;
    EXPECT_EQ(DetectFileCode(path, readFailed), c.Code) << c.Name;
    EXPECT_FALSE(readFailed) << c.Name;
    EXPECT_EQ(nulFound, c.NulFound) << c.Name;
    if (!c.Text.isNull()) {
      EXPECT_EQ(text, c.Text) << c.Name;
    }
  }
}

// Large files: detection alone reads a file's start only while that settles
// the question as the whole file would, and Shift-JIS files are read in
// slices. Whatever the start or the slices meet, the code, text and findings
// are those of decoding all the bytes at once.
TEST_F(TextfileencodingTest, LargeFilesReadAsTheirWholeBytesDecode) {
  const QByteArray mib(1024 * 1024, 'a');
  // 7 bytes a line, so that pairs straddle the slices' edges.
  const QByteArray shiftJis = QByteArray("\x82\xa0" "a" "\x88\x9f\r\n").repeated(800000);
  const QByteArray half = shiftJis.left(shiftJis.size() / 2);
  const QByteArray utf8 = QByteArray("\xe3\x81\x82\xe3\x81\x84\n").repeated(200000);
  const QByteArray euc = QByteArray("\xa4\xa2\xa4\xa4\r\n").repeated(1000000);
  // The threads that decode a long text cut it after line feeds: lines of
  // every length move those cuts, and a text without any leaves one piece.
  QByteArray ragged;
  for (int line = 0; ragged.size() < 9 * 1024 * 1024; ++line)
    ragged += QByteArray("\x82\xa0" "b").repeated(line % 1500) + (line % 3 ? "\n" : "\x88\x9f\n");
  // Pairs whose second bytes read as characters on their own too ("A", a
  // half-width kana): a pair cut by a slice's edge and read as two would
  // still decode.
  const QByteArray trailsOnTheirOwn = QByteArray("\x83\x41" "\x8a\xbf" "c\r\n").repeated(800000);
  const QByteArray oneLine = QByteArray("\x82\xa0" "a" "\x88\x9f").repeated(1100000);
  // Read by several threads, a piece each: every line names its place.
  QByteArray numbered;
  for (int line = 0; numbered.size() < 9 * 1024 * 1024 + 5; ++line)
    numbered += QByteArray::number(line) + " seven-bit text\n";
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Given;
    TFileCode Code;
  } cases[] = {
      {"Shift-JIS throughout", shiftJis, fcNONE, fcANSI},
      {"Shift-JIS asked for", shiftJis, fcANSI, fcANSI},
      {"a NUL late in the file", half + QByteArray(1, '\0') + half, fcNONE, fcANSI},
      {"a NUL late, Shift-JIS asked for", half + QByteArray(1, '\0') + half, fcANSI, fcANSI},
      {"an undecodable byte late", half + "\xff" + half, fcNONE, fcANSI},
      // Pairs the tables lack: the converter reads them, a user-defined one
      // as a private-use character, an unassigned one as a replacement.
      {"a user-defined character late", half + "\xf0\x40" + half, fcNONE, fcANSI},
      {"an unassigned pair late", half + "\x85\x40" + half, fcNONE, fcANSI},
      {"a lead byte at the very end", shiftJis + "\x82", fcNONE, fcANSI},
      {"lines of every length", ragged, fcNONE, fcANSI},
      {"second bytes that read on their own", trailsOnTheirOwn, fcNONE, fcANSI},
      {"no line end at all", oneLine, fcNONE, fcANSI},
      {"an undecodable byte after a line end late", ragged + "\xff\n" + ragged, fcNONE, fcANSI},
      {"a NUL far on", ragged + QByteArray(1, '\0') + ragged, fcANSI, fcANSI},
      {"UTF-8 throughout", utf8, fcNONE, fcUTF8U},
      {"numbered 7-bit lines", numbered, fcNONE, fcNONE},
      {"a NUL far into 7-bit lines", numbered + QByteArray(1, '\0') + numbered, fcNONE, fcNONE},
      {"EUC-JP", euc, fcNONE, fcEUC},
      {"7-bit start, Shift-JIS after it", mib + QByteArray("\x82\xa0"), fcNONE, fcANSI},
      {"7-bit start, EUC-JP after it", mib + QByteArray("\xa4\xa2\xa4\xa4"), fcNONE, fcEUC},
      {"Shift-JIS and UTF-8 both alive at the cut",
       mib.left(mib.size() - 2) + "\xe3\x81\x82\xe3\x81\xff", fcNONE, fcANSI},
      {"UTF-8 decided in the start, a Shift-JIS pair after the cut",
       utf8.left(1024 * 1024) + "\x82\xa0", fcNONE, fcUTF8U},
      // The slices decode whatever the tables read once the start has settled
      // on Shift-JIS: the whole file's check must settle the same.
      {"Shift-JIS start, EUC-JP after it", shiftJis.left(2 * 1024 * 1024) + euc, fcNONE, fcANSI},
      {"Shift-JIS start, UTF-8 after it", shiftJis.left(2 * 1024 * 1024) + utf8.repeated(3), fcNONE,
       fcANSI},
  };
  // The usual slices, and slices small enough that each case crosses
  // hundreds of them, with pairs and CR LFs standing across their edges.
  for (const TShiftJisSlices &sizes : {TShiftJisSlices{}, TShiftJisSlices{64 * 1024, 4096, 64 * 1024 + 3}}) {
    const TScopedShiftJisSlices scoped(sizes);
    for (const auto &c : cases) {
      const QString path = WriteFile(u"large.txt"_qs, c.Bytes);
      for (const bool nulToSpace : {true, false}) {
        TFileCode loaded = c.Given;
        bool readFailed = true, nulFound = false;
        TUndecodable found;
        const QString text = LoadFromFile(path, loaded, nulToSpace, readFailed, nulFound, &found);
        TFileCode decoded = c.Given;
        bool nulInBytes = false;
        const QString whole = DecodeBytes(c.Bytes, decoded, nulToSpace, nulInBytes);
        EXPECT_FALSE(readFailed) << c.Name;
        EXPECT_EQ(loaded, decoded) << c.Name;
        // Without blanks for NULs, a NUL leaves the code undecided.
        if (nulToSpace) {
          EXPECT_EQ(loaded, c.Code) << c.Name;
        }
        EXPECT_TRUE(text == whole) << c.Name << " " << nulToSpace << " " << sizes.Slice;
        EXPECT_EQ(nulFound, nulInBytes) << c.Name;
        const TUndecodable expected = FindUndecodable(c.Bytes, decoded);
        EXPECT_EQ(found.Count, expected.Count) << c.Name;
        EXPECT_EQ(found.FirstOffset, expected.FirstOffset) << c.Name;
        // Saved back unchanged, a text the tables read whole is its file.
        if (loaded == fcANSI && expected.Count == 0 && !nulInBytes) {
          QByteArray saved;
          EXPECT_TRUE(EncodeText(text, fcANSI, saved)) << c.Name;
          EXPECT_TRUE(saved == c.Bytes) << c.Name;
        }
      }
      if (c.Given == fcNONE) {
        bool readFailed = true;
        EXPECT_EQ(DetectFileCode(path, readFailed), c.Code) << c.Name;
      }
    }
  }
}

// A large file whose bytes code page 932 reads as themselves comes as those
// bytes; anything else, or a small file, as UTF-16. Either way the text is
// the one the whole bytes decode to.
TEST_F(TextfileencodingTest, LargePlainFilesComeAsTheirOwnBytes) {
  QByteArray lines;
  for (int n = 0; lines.size() <= NarrowReadFrom; ++n)
    lines += "line " + QByteArray::number(n) + " of <b>plain</b> text\r\n";
  const QByteArray half = lines.left(lines.size() / 2);
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Given;
    bool Narrow;
    bool NulFound;
  } cases[] = {
      {"7-bit lines", lines, fcNONE, true, false},
      {"7-bit lines, Shift-JIS asked for", lines, fcANSI, true, false},
      {"a NUL read as a blank", half + QByteArray(1, '\0') + half, fcNONE, true, true},
      {"a NUL, Shift-JIS asked for", half + QByteArray(1, '\0') + half, fcANSI, false, true},
      {"DEL, which the converter reads", half + "\x7f" + half, fcNONE, false, false},
      // Held as its bytes but for its last line (see the next test).
      {"a Shift-JIS pair late", lines + "\x82\xa0", fcNONE, true, false},
      {"UTF-8 asked for", lines, fcUTF8U, false, false},
      {"one byte short of large", lines.left(NarrowReadFrom - 1), fcNONE, false, false},
  };
  for (const auto &c : cases) {
    const QString path = WriteFile(u"plain.txt"_qs, c.Bytes);
    TFileCode code = c.Given;
    bool readFailed = true, nulFound = false;
    TUndecodable found;
    TFileText text = LoadTextFromFile(path, code, true, readFailed, nulFound, &found);
    TFileCode decoded = c.Given;
    bool nulInBytes = false;
    const QString whole = DecodeBytes(c.Bytes, decoded, true, nulInBytes);
    EXPECT_FALSE(readFailed) << c.Name;
    EXPECT_EQ(text.IsNarrow(), c.Narrow) << c.Name;
    EXPECT_EQ(code, decoded) << c.Name;
    EXPECT_EQ(nulFound, c.NulFound) << c.Name;
    EXPECT_EQ(found.Count, 0) << c.Name;
    EXPECT_EQ(text.Size(), whole.size()) << c.Name;
    EXPECT_TRUE(text.TakeWide() == whole) << c.Name;
    EXPECT_FALSE(text.IsNarrow() || !text.Wide.isEmpty()) << c.Name;
  }
}

// A large file of 7-bit lines with a few lines of characters beyond them
// close together comes as its bytes with those lines decoded apart; any
// other comes whole. Either way the text, its line breaks and its
// undecodable bytes are those that decoding all the bytes in the code found
// gives, and the text saves as the same bytes.
TEST_F(TextfileencodingTest, MostlySevenBitFilesHoldTheirFewWideLinesApart) {
  QByteArray lf, crlf;
  for (int n = 0; lf.size() <= 5 * 1024 * 1024; ++n) {
    lf += "line " + QByteArray::number(n) + " of <b>plain</b> text\n";
    crlf += "line " + QByteArray::number(n) + " of <b>plain</b> text\r\n";
  }
  const QByteArray japanese = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // three characters in UTF-8
  const qsizetype mib = 1024 * 1024;
  // Lines of the text cut so that a character stands across `at`.
  const auto across = [&](const QByteArray &lines, qsizetype at) {
    return lines.left(at - 1) + japanese + lines.mid(at - 1);
  };
  QByteArray scattered = lf;
  for (qsizetype at = 1000; at < scattered.size(); at += 64 * 1024) scattered.insert(at, japanese);
  const QByteArray half = lf.left(lf.size() / 2);
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Code;
    bool Windowed;
  } cases[] = {
      {"a wide line at the start", japanese + "\n" + lf, fcUTF8U, true},
      {"wide characters opening the first line", japanese + lf, fcUTF8U, true},
      {"a wide line in the middle", half + japanese + "\n" + half, fcUTF8U, true},
      {"a wide line late", lf + japanese + "\n" + lf.left(5000), fcUTF8U, true},
      {"wide characters at the very end", lf + japanese, fcUTF8U, true},
      {"across the first MiB", across(lf, mib), fcUTF8U, true},
      {"across the middle, where reading pieces meet", across(lf, lf.size() / 2), fcUTF8U, true},
      {"across a quarter", across(lf, lf.size() / 4), fcUTF8U, true},
      {"wide lines a few lines apart", half + japanese + "\n" + lf.left(300) + japanese + half, fcUTF8U,
       true},
      // Held narrow as it is decoded, a window for each wide stretch.
      {"scattered all over", scattered, fcUTF8U, true},
      {"CR LF lines around a wide one", crlf + "\r\n" + japanese + "\r\n\r\n" + crlf.left(9000),
       fcUTF8U, true},
      {"a wide line ending in a CR before CR LF lines", crlf + japanese + "\r" + crlf, fcUTF8U, true},
      {"lone CR line ends", QByteArray(lf).replace('\n', '\r') + japanese + "\r" + "tail\r", fcUTF8U,
       true},
      {"controls the 932 code page reads otherwise, in UTF-8", half + "\x7f\x1a\n" + japanese + half,
       fcUTF8U, true},
      {"a NUL before the wide line", half + QByteArray(1, '\0') + half + japanese, fcUTF8U, true},
      {"a bad byte beside the wide line", lf + japanese + "\xff\n" + lf.left(100), fcUTF8U, false},
      {"a cut character at the end, Shift-JIS the tables do not read", lf + japanese + "\xe6\x97", fcANSI,
       false},
      {"Shift-JIS late", crlf + "\x82\xa0\x88\x9f\xb1\r\n" + crlf.left(5000), fcANSI, true},
      {"Shift-JIS with a second byte in 7-bit range", lf + "\x83\x41\x83\x42\n" + lf.left(99), fcANSI,
       true},
      {"Shift-JIS after a DEL", half + "\x7f" + half + "\x82\xa0\n", fcANSI, false},
      {"EUC-JP late", lf + "\xa4\xa2\xa4\xa4\x8e\xb1\n" + lf.left(5000), fcEUC, true},
      {"EUC-JP at the start", "\xa4\xa2\xa4\xa4\r\n" + crlf, fcEUC, true},
      {"small", lf.left(1000) + japanese, fcUTF8U, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = WriteFile(u"mostly.txt"_qs, c.Bytes);
    TFileCode code = fcNONE;
    bool readFailed = true, nulFound = false;
    TUndecodable found;
    TFileText text = LoadTextFromFile(path, code, true, readFailed, nulFound, &found);
    ASSERT_FALSE(readFailed);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(text.HasWindow(), c.Windowed);
    TFileCode asked = code;
    bool nulInBytes = false;
    const QString whole = DecodeBytes(c.Bytes, asked, true, nulInBytes);
    EXPECT_EQ(nulFound, nulInBytes);
    const TUndecodable expected = FindUndecodable(c.Bytes, code);
    EXPECT_EQ(found.Count, expected.Count);
    EXPECT_EQ(found.FirstOffset, expected.FirstOffset);
    EXPECT_EQ(TFileControl::DetectLineBreak(text), TFileControl::DetectLineBreak(whole));
    EXPECT_EQ(text.Size(), whole.size());
    const QString read = text.TakeWide();
    EXPECT_TRUE(read == whole);
    QByteArray saved;
    ASSERT_TRUE(EncodeText(read, code, saved));
    if (expected.Count == 0 && !nulInBytes) {
      EXPECT_TRUE(saved == c.Bytes);
    }
  }
}

// Latin-1 text: an accented letter before a letter may read as a Shift-JIS
// pair, so the check settles on Shift-JIS at the first one. A later one that
// code page 932 cannot read, wherever it stands (in the start that settles a
// large file, or far beyond it), is counted as a byte the text lost, so that
// no save writes replacements over it unasked; read as the Western code it
// is written in, the text saves as the same bytes.
// A large text of mostly Latin-1 units (a log or data with a Japanese word
// here and there, on short lines or long ones) is decoded a slice at a time
// into its units held one a byte, with windows for the stretches that hold
// other units: never all of it wide at once. A text mostly of other units
// is held wide; one the decoder does not read whole is decoded as before.
TEST_F(TextfileencodingTest, LargeMostlyLatinOneTextsAreHeldNarrowAsTheyAreDecoded) {
  const auto log = [](const char *word, const char *lineEnd, int every) {
    QByteArray bytes;
    for (int n = 0; bytes.size() < 5 * 1024 * 1024; ++n)
      bytes += "2026-12-17 01:02:03 INFO [worker-" + QByteArray::number(n % 16) + "] id=" +
               QByteArray::number(n * 7919 % 100003) + " " + (n % every ? "error" : word) + lineEnd;
    return bytes;
  };
  const QByteArray sjisWord = "\x83\x47\x83\x89\x81\x5b";  // three characters in Shift-JIS
  const QByteArray utf8Word = "\xe5\x93\x81\xe7\x9b\xae";  // two characters in UTF-8
  const QByteArray sjisLog = log(sjisWord.constData(), "\r\n", 10);
  QByteArray quiet;
  while (quiet.size() < 2 * 1024 * 1024) quiet += log("error", "\r\n", 10).left(1024 * 1024);
  QByteArray records;
  for (int n = 0; records.size() < 5 * 1024 * 1024; ++n)
    records += "  {\n   \"id\": " + QByteArray::number(n) + ",\n   \"name\": \"" +
               (n % 50 ? QByteArray("item ") + QByteArray::number(n) : utf8Word) + "\"\n  },\n";
  QByteArray longLines;
  for (int n = 0; longLines.size() < 5 * 1024 * 1024; ++n)
    longLines += "{\"id\":" + QByteArray::number(n) + ",\"name\":\"" + (n % 50 ? QByteArray("item") : utf8Word) +
                 "\",\"caf\xc3\xa9\":true}," + (n % 20000 == 19999 ? "\n" : "");
  // Lines of every length, every eighth with a wide character just before
  // or after its CR LF or both: the breaks fall on every place in a stretch
  // and a slice.
  QByteArray edges;
  for (int n = 0; edges.size() < 5 * 1024 * 1024; ++n) {
    const bool wide = n % 8 == 0;
    edges += QByteArray(n % 131, 'x') + (wide && n % 3 ? sjisWord.left(2) : QByteArray()) + "\r\n" +
             (wide && n % 5 ? sjisWord.right(2) : QByteArray());
  }
  QByteArray prose;
  while (prose.size() < 5 * 1024 * 1024) prose += sjisWord.repeated(20) + "abc\r\n";
  const QByteArray badLate = records + "\xff\n" + records.left(1000);
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Code;
    bool Narrow;
  } cases[] = {
      {"a Shift-JIS log", sjisLog, fcANSI, true},
      {"a Shift-JIS log after 7-bit lines longer than the start checked", quiet + sjisLog, fcANSI, true},
      {"UTF-8 records", records, fcUTF8U, true},
      {"UTF-8 on long lines", longLines, fcUTF8U, true},
      {"wide characters around every CR LF", edges, fcANSI, true},
      {"wide characters around every CR LF after 7-bit lines", quiet + edges, fcANSI, true},
      {"Shift-JIS prose", prose, fcANSI, false},
      {"UTF-8 records with a bad byte late", badLate, fcUTF8U, false},
  };
  for (const TShiftJisSlices &sizes : {TShiftJisSlices{}, TShiftJisSlices{64 * 1024, 4096, 64 * 1024 + 3}}) {
    const TScopedShiftJisSlices scoped(sizes);
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", slices of " + std::to_string(sizes.Slice));
      const QString path = WriteFile(u"mostly-latin.txt"_qs, c.Bytes);
      TFileCode code = fcNONE;
      bool readFailed = true, nulFound = false;
      TUndecodable found;
      const TFileText text = LoadTextFromFile(path, code, true, readFailed, nulFound, &found);
      ASSERT_FALSE(readFailed);
      EXPECT_EQ(code, c.Code);
      QString expected;
      if (c.Code == fcUTF8U)
        expected = QString::fromUtf8(c.Bytes);
      else
        EXPECT_EQ(Codeconv::Cp932ToWide(c.Bytes.constData(), c.Bytes.size(), expected), c.Bytes.size());
      const QString read = text.WideCopy();
      EXPECT_EQ(read.size(), expected.size());
      EXPECT_TRUE(read == expected);
      EXPECT_EQ(text.Size(), expected.size());
      const TUndecodable undecodable = FindUndecodable(c.Bytes, c.Code);
      EXPECT_EQ(found.Count, undecodable.Count);
      EXPECT_EQ(found.FirstOffset, undecodable.FirstOffset);
      EXPECT_EQ(TFileControl::DetectLineBreak(text), TFileControl::DetectLineBreak(expected));
      ASSERT_EQ(text.IsNarrow(), c.Narrow);
      if (!c.Narrow)
        continue;
      // Held a byte a unit but for the wide stretches, which are few, each
      // window no wider than from its first unit beyond Latin-1 to its last.
      qsizetype wideUnits = 0;
      for (const TFileText::TWindow &window : text.Windows) {
        EXPECT_EQ(window.From, window.To);
        EXPECT_GE(window.Units.front(), 0x100);
        EXPECT_GE(window.Units.back(), 0x100);
        wideUnits += qsizetype(window.Units.size());
      }
      EXPECT_GT(wideUnits, 0);
      EXPECT_LT(text.Narrow.size() + 2 * wideUnits, c.Bytes.size() * 5 / 4);
    }
  }
}

TEST_F(TextfileencodingTest, LatinOneTextIsNotTakenForACodeThatLosesItsBytes) {
  const QByteArray pairs = "Caf\xe9s et cr\xe8mes ang\xe9liques\n";  // E9 73, E8 6D, E9 6C: kanji
  const QByteArray kana = "\xa1Hola! \xbfQue tal? \xc0 \xdf\n";       // A1-DF: half-width kana
  const QByteArray unassigned = "f\xfcr No\xebl\n";                       // FC 72, EB 6C: no character
  const QByteArray brokenPair = "caf\xe9.\n";                              // E9 2E: no pair at all
  QByteArray filler;
  for (int line = 0; filler.size() < 1200 * 1024; ++line)
    filler += "line " + QByteArray::number(line) + " of plain text\n";
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Code;
    bool Lossless;
  } cases[] = {
      {"pairs only, small", pairs, fcANSI, true},
      {"half-width kana range, small", kana, fcANSI, true},
      {"an unassigned pair, small", pairs + unassigned, fcANSI, false},
      {"a broken pair, small", pairs + brokenPair, fcANSI, false},
      {"pairs at the start, an unassigned pair far on", pairs + filler + unassigned, fcANSI, false},
      {"an unassigned pair in the middle", filler + pairs + unassigned + filler, fcANSI, false},
      {"a broken pair at the very end", kana + filler + filler + brokenPair, fcANSI, false},
      {"pairs and kana throughout a large file", pairs + filler + kana + filler + pairs, fcANSI, true},
  };
  for (const TShiftJisSlices &sizes : {TShiftJisSlices{}, TShiftJisSlices{64 * 1024, 4096, 64 * 1024 + 3}}) {
    const TScopedShiftJisSlices scoped(sizes);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Name);
      const QString path = WriteFile(u"latin1.txt"_qs, c.Bytes);
      TFileCode code = fcNONE;
      TUndecodable found;
      const QString text = LoadDetected(path, code, found);
      EXPECT_EQ(code, c.Code);
      EXPECT_EQ(found.Count == 0, c.Lossless);
      EXPECT_EQ(text.contains(QChar::ReplacementCharacter), !c.Lossless);
      QByteArray saved;
      ASSERT_TRUE(EncodeText(text, code, saved));
      EXPECT_EQ(saved == c.Bytes, c.Lossless);
      // The same bytes read as the Western code they are written in.
      TFileCode western = fcASCII;
      bool readFailed = true;
      bool nulFound = false;
      const QString latin = LoadFromFile(path, western, true, readFailed, nulFound, &found);
      ASSERT_TRUE(EncodeText(latin, fcASCII, saved));
      EXPECT_TRUE(saved == c.Bytes);
    }
  }
}

// The check widens the 7-bit bytes before the first 8-bit one once and keeps
// them for whichever code wins: the text must be the one that code gives
// when it is asked for, wherever the first 8-bit byte stands (a long start
// is widened by several threads).
TEST_F(TextfileencodingTest, LateEightBitBytesDecodeAsTheCodeFound) {
  const struct {
    const char *Name;
    QByteArray Tail;
    TFileCode Code;
    bool Undecodable;
  } tails[] = {
      {"UTF-8", "\xe3\x81\x82 end\n", fcUTF8U, false},
      {"UTF-8 and a bad byte after the decision", "\xe3\x81\x82 x\xff end", fcUTF8U, true},
      {"UTF-8 cut at the end", "\xe3\x81\x82 x\xe3\x81", fcUTF8U, true},
      {"EUC-JP", "\xa4\xa2\xa4\xa4\x8e\xb1\n", fcEUC, false},
      {"Shift-JIS", "\x82\xa0\x88\x9f\xb1\r\n", fcANSI, false},
      {"Shift-JIS and stray bytes", "\x82\xa0 \x88\x9f\x80\xfd", fcANSI, true},
      {"undecided", "x\xff\xfe\xfd", fcNONE, true},
  };
  QByteArray longStart;
  for (int line = 0; longStart.size() < 5 * 1024 * 1024; ++line)
    longStart += "line " + QByteArray::number(line) + " of seven-bit text\n";
  const QByteArray starts[] = {"", "a", QByteArray("0123456789abcdef").repeated(3) + "x",
                               "controls \x1a \x1c \x7f", longStart,
                               longStart + "\x7f"};
  for (const QByteArray &start : starts)
    for (const auto &tail : tails) {
      const QByteArray bytes = start + tail.Tail;
      const std::string name = tail.Name + (" after " + QByteArray::number(start.size())).toStdString();
      TFileCode code = fcNONE;
      bool nulFound = false;
      const QString detected = DecodeBytes(bytes, code, true, nulFound);
      EXPECT_EQ(code, tail.Code) << name;
      TFileCode asked = tail.Code == fcNONE ? fcANSI : tail.Code;
      EXPECT_TRUE(detected == DecodeBytes(bytes, asked, true, nulFound)) << name;
      const QString path = WriteFile(u"late.txt"_qs, bytes);
      bool readFailed = true;
      TUndecodable found;
      code = fcNONE;
      EXPECT_TRUE(LoadFromFile(path, code, true, readFailed, nulFound, &found) == detected) << name;
      EXPECT_EQ(found.Count > 0, tail.Undecodable) << name;
      EXPECT_EQ(found.Count, FindUndecodable(bytes, asked).Count) << name;
    }
}

// The decoder's own verdict spares the byte scan only when the scan would
// find nothing: every kind of bad sequence is still counted from its place.
TEST_F(TextfileencodingTest, Utf8UndecodableBytesAreFoundWhereverTheyStand) {
  const QByteArray text("<p>\xe3\x81\x82</p>\n");
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Given;
  } cases[] = {
      {"valid, detected", text.repeated(3), fcNONE},
      {"valid, asked for", text.repeated(3), fcUTF8U},
      {"valid with a mark", "\xef\xbb\xbf" + text, fcNONE},
      {"encoded surrogate", text + "\xed\xa0\x80" + text, fcUTF8U},
      {"overlong form", text + "\xc0\xaf" + text, fcUTF8U},
      {"above U+10FFFF", text + "\xf4\x90\x80\x80" + text, fcUTF8U},
      {"lone continuation byte", text + "\x80" + text, fcUTF8U},
      {"sequence cut at the end", text + "\xe3\x81", fcUTF8U},
      {"bad byte after a mark", "\xef\xbb\xbf" + text + "\xff", fcUTF8W},
      {"bad byte after a mark, detected", "\xef\xbb\xbf" + text + "\xfe" + text, fcNONE},
  };
  for (const auto &c : cases) {
    const QString path = WriteFile(u"utf8.txt"_qs, c.Bytes);
    TFileCode loaded = c.Given;
    bool readFailed = true, nulFound = false;
    TUndecodable found;
    LoadFromFile(path, loaded, true, readFailed, nulFound, &found);
    const TUndecodable expected = FindUndecodable(c.Bytes, loaded);
    EXPECT_FALSE(readFailed) << c.Name;
    EXPECT_TRUE(loaded == fcUTF8U || loaded == fcUTF8W) << c.Name;
    EXPECT_EQ(found.Count, expected.Count) << c.Name;
    EXPECT_EQ(found.FirstOffset, expected.FirstOffset) << c.Name;
    EXPECT_EQ(found.FirstLine, expected.FirstLine) << c.Name;
  }
}

TEST_F(TextfileencodingTest, NulRuleWithoutReplacement) {
  struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Code;
  } cases[] = {
      {"detected UTF-16", Bytes("a\0\0\0", 4), fcNONE},
      {"7-bit bytes", Bytes("abc\0def", 7), fcNONE},
      {"given UTF-8", Bytes("abc\0def", 7), fcUTF8U},
  };
  for (const auto &c : cases) {
    TFileCode code = c.Code;
    bool nulFound = false;
    EXPECT_TRUE(DecodeBytes(c.Bytes, code, false, nulFound).isEmpty()) << c.Name;
  }
}

TEST_F(TextfileencodingTest, GivenCodesAreUsedAsTheyAre) {
  struct {
    TFileCode Code;
    QByteArray Bytes;
    QString Text;
  } cases[] = {
      {fcBIN, QByteArray("anything"), QString()},
      {fcASCII, Bytes("caf\xe9\0!", 6), u"café !"_qs},
      {fcUTF8U, QByteArray("\xEF\xBB\xBFx"), u"x"_qs},
      {fcUNICODE, Bytes("\xFF\xFE" "A\0B", 5), u"A"_qs},
      {fcBIGEND, Bytes("\xFE\xFF\0A", 4), u"A"_qs},
      {fcANSI, QByteArray("\x87\x40\xfa\x40\xed\x40\\~"), u"①ⅰ纊\\~"_qs},
  };
  for (const auto &c : cases) {
    TFileCode code = c.Code;
    bool readFailed = true, nulFound = false;
    const QString text = LoadFromFile(WriteFile(u"given.txt"_qs, c.Bytes), code, true, readFailed, nulFound);
    EXPECT_FALSE(readFailed);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(text, c.Text) << int(c.Code);
  }
}

TEST_F(TextfileencodingTest, UnreadableFileLeavesTheCode) {
  TFileCode code = fcEUC;
  bool readFailed = false, nulFound = false;
  EXPECT_TRUE(LoadFromFile(Path(u"missing.txt"_qs), code, true, readFailed, nulFound).isEmpty());
  EXPECT_TRUE(readFailed);
  EXPECT_EQ(code, fcEUC);
  readFailed = false;
  EXPECT_EQ(DetectFileCode(Path(u"missing.txt"_qs), readFailed), fcNONE);
  EXPECT_TRUE(readFailed);
}

namespace {

// The text handed in runs of `run` units, so that runs end inside pairs and
// between a CR and its LF.
TTextReader InRuns(const QString &text, qsizetype run) {
  return [&text, run](const std::function<void(const TTextRun &)> &read) {
    for (qsizetype at = 0; at < text.size(); at += run) read(QStringView(text).sliced(at).first(std::min(run, text.size() - at)));
  };
}

// The text written block by block, as a save writes a large text.
QByteArray EncodedInBlocks(const QString &text, TFileCode code, qsizetype run, qsizetype units) {
  QByteArray whole;
  bool first = true;
  ReadInBlocks(InRuns(text, run), code, [&](const TTextRun &block, qsizetype start) {
    EXPECT_EQ(block.Units(), QStringView(text).sliced(start, block.size()));
    QByteArray bytes;
    EXPECT_TRUE(EncodeBlock(block, code, std::exchange(first, false), bytes));
    whole += bytes;
    return true;
  }, units);
  return whole;
}

}  // namespace

TEST_F(TextfileencodingTest, RoundTripOfEveryCodeOverTextItCanHold) {
  const QString japanese = u"日本語テキスト、ｶﾀｶﾅ。①ⅰ纊髙＼～￢∵ ABC\r\nline 2\n"_qs;
  struct {
    TFileCode Code;
    QString Text;
    TFileCode Detected;  // what detection makes of the file, fcNONE: not checked
  } cases[] = {
      {fcANSI, japanese, fcANSI},
      {fcUNICODE, japanese + u"😀"_qs, fcUNICODE},
      {fcBIGEND, japanese + u"😀"_qs, fcBIGEND},
      {fcUTF8W, japanese + u"😀"_qs, fcUTF8W},
      {fcUTF8U, japanese + u"😀"_qs, fcUTF8U},
      {fcUTF7, japanese + u"😀 +-"_qs, fcNONE},
      {fcEUC, japanese + u"丂"_qs, fcEUC},
      {fcJIS, u"日本語テキスト、カタカナ。①ⅰ纊髙＼～￢∵\uE000 ABC\r\n"_qs, fcJIS},
      {fcASCII, u"café £ € ü ¿\r\n"_qs, fcNONE},
      {fc1251, u"Привет, мир!\r\n"_qs, fcNONE},
      {fcBIG5, u"繁體中文測試\r\n"_qs, fcNONE},
      {fcGB2312, u"简体中文测试\r\n"_qs, fcNONE},
      {fcEUCKR, u"한국어 시험\r\n"_qs, fcNONE},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(FindUnmappable(c.Text, c.Code).empty()) << int(c.Code);
    // Written in blocks, whatever their size and the runs read, the bytes
    // are those of the whole text.
    QByteArray whole;
    ASSERT_TRUE(EncodeText(c.Text, c.Code, whole));
    for (const qsizetype run : {1, 2, 3, 64})
      for (const qsizetype units : {1, 2, 5, 1024}) {
        ASSERT_EQ(EncodedInBlocks(c.Text, c.Code, run, units).toHex(' '), whole.toHex(' '))
            << int(c.Code) << " runs of " << run << ", blocks of " << units;
        ASSERT_TRUE(FindUnmappable(InRuns(c.Text, run), c.Code).empty()) << int(c.Code);
      }
    const QString path = Path(u"round.txt"_qs);
    ASSERT_TRUE(SaveToFile(path, c.Text, c.Code)) << int(c.Code);
    TFileCode code = c.Code;
    bool readFailed = true, nulFound = false;
    EXPECT_EQ(LoadFromFile(path, code, true, readFailed, nulFound), c.Text) << int(c.Code);
    if (c.Detected != fcNONE) {
      code = fcNONE;
      EXPECT_EQ(LoadFromFile(path, code, true, readFailed, nulFound), c.Text) << int(c.Code);
      EXPECT_EQ(code, c.Detected) << int(c.Code);
    }
  }
}

namespace {

// The text handed in runs of `run` units as a narrow store holds it: a run
// whose units are all below U+0100 as its bytes, any other as UTF-16.
TTextReader InHeldRuns(const QString &text, qsizetype run) {
  return [&text, run](const std::function<void(const TTextRun &)> &read) {
    for (qsizetype at = 0; at < text.size(); at += run) {
      const QStringView units = QStringView(text).sliced(at).first(std::min(run, text.size() - at));
      const QByteArray bytes = units.toLatin1();
      if (QtPrivate::isLatin1(units))
        read(QLatin1StringView(bytes));
      else
        read(units);
    }
  };
}

}  // namespace

// A narrow text is written from its bytes as they lie where the code keeps
// 7-bit units as they are: the bytes are those of the text written whole,
// in every code, with every line break, whatever cuts its runs and blocks;
// so are texts on the edges of writing in blocks (empty, lone CRs, a CR
// before a wide run, NULs, lone surrogates, 7-bit after Japanese in the
// stateful codes, a last line with no break).
TEST_F(TextfileencodingTest, NarrowRunsAreWrittenAsTheTextTheyHold) {
  QString sevenBit;
  for (char16_t unit = 0; unit < 0x80; ++unit) sevenBit += QChar(unit);
  const QString texts[] = {
      sevenBit + u"\r\nline\rline\n\\~\n"_qs,
      u"caf\u00e9\nab\r\n"_qs + sevenBit + u"\n\u65e5\u672c\n\u00ff\u00a5x\r"_qs,
      QString(),
      u"a\rb\r"_qs,
      u"abc\r\u65e5\n"_qs,
      u"x\0y\n\0"_qs,
      u"a"_qs + QChar(0xD800) + u"b\n"_qs + QChar(0xDC00) + u"\u00e9"_qs,
      u"\u65e5\u672c "_qs + QString(40, u'a') + u"\n+1 a+b=c\n\u00e9+x\u65e5"_qs,
      QString(20, u'a') + u"\r\n\r\n\n\r\u00e9\u20ac"_qs,
  };
  const TFileCode codes[] = {fcANSI, fcUTF8U, fcUTF8W, fcUNICODE, fcBIGEND, fcEUC, fcJIS,
                             fcUTF7, fcASCII, fc1251, fcBIG5, fcGB2312, fcEUCKR};
  const QLatin1StringView breaks[] = {QLatin1StringView(), QLatin1StringView("\r\n"), QLatin1StringView("\n"),
                                      QLatin1StringView("\r")};
  for (const QString &text : texts)
    for (const TFileCode code : codes)
      for (const QLatin1StringView lineBreak : breaks) {
        QByteArray whole;
        ASSERT_TRUE(EncodeText(lineBreak.isNull() ? text : WithLineBreaks(text, lineBreak), code, whole));
        for (const qsizetype run : {1, 2, 3, 7, 100000})
          for (const qsizetype units : {qsizetype(2), qsizetype(3), qsizetype(4), qsizetype(1024), BlockUnits}) {
            QByteArray written;
            bool first = true;
            ReadInBlocks(InHeldRuns(text, run), code, [&](const TTextRun &block, qsizetype) {
              QByteArray bytes;
              EXPECT_TRUE(EncodeBlock(block, code, std::exchange(first, false), bytes, lineBreak));
              written += bytes;
              return true;
            }, units);
            // An empty text is written as its mark alone, as a save does.
            if (first)
              EncodeBlock(QStringView(), code, true, written);
            ASSERT_EQ(written.toHex(' '), whole.toHex(' '))
                << int(code) << " break " << lineBreak.size() << " runs of " << run << ", blocks of " << units;
          }
        EXPECT_EQ(FindUnmappable(InHeldRuns(text, 7), code).size(), FindUnmappable(text, code).size()) << int(code);
      }
}

TEST_F(TextfileencodingTest, SavedBytesAndMarks) {
  struct {
    QString Text;
    TFileCode Code;
    QByteArray Bytes;
  } cases[] = {
      {QString(), fcUTF8W, QByteArray("\xEF\xBB\xBF")},
      {QString(), fcUNICODE, QByteArray("\xFF\xFE")},
      {QString(), fcBIGEND, QByteArray("\xFE\xFF")},
      {QString(), fcANSI, QByteArray()},
      {u"A"_qs, fcBIGEND, Bytes("\xFE\xFF\0A", 4)},
      {u"A"_qs, fcUNICODE, Bytes("\xFF\xFE" "A\0", 4)},
      {u"A"_qs, fcBIN, Bytes("\0A", 2)},
      {u"A"_qs, fcNONE, QByteArray("A")},
      {u"\u00A5"_qs, fcANSI, QByteArray("?")},  // SaveToFile itself replaces; Save asks first
      // A lone surrogate half is never written as it is, in no Unicode code;
      // a whole pair is.
      {u"a"_qs + QChar(0xD83D) + u"😀"_qs, fcUNICODE, Bytes("\xFF\xFE" "a\0?\0\x3D\xD8\x00\xDE", 10)},
      {QChar(0xDE00) + u"a"_qs, fcBIGEND, Bytes("\xFE\xFF\0?\0a", 6)},
      {u"a"_qs + QChar(0xD83D), fcUTF8U, QByteArray("a?")},
  };
  for (const auto &c : cases) {
    const QString path = Path(u"bytes.txt"_qs);
    ASSERT_TRUE(SaveToFile(path, c.Text, c.Code));
    EXPECT_EQ(ReadBytes(path).toHex(' '), c.Bytes.toHex(' ')) << int(c.Code);
  }
}

TEST_F(TextfileencodingTest, UnmappableCharactersPerCode) {
  const QString text = u"a\u00A5b😀"_qs + QChar(0xD800) + u"c"_qs;
  struct {
    TFileCode Code;
    std::vector<int> Positions;
  } cases[] = {
      {fcANSI, {1, 3, 5}},  {fcNONE, {1, 3, 5}}, {fcEUC, {1, 3, 5}}, {fcJIS, {1, 3, 5}},
      {fcUTF8U, {5}},       {fcUTF8W, {5}},      {fcUTF7, {5}},      {fcUNICODE, {5}},
      {fcBIGEND, {5}},      {fcBIN, {5}},        {fcASCII, {3, 5}},
  };
  for (const auto &c : cases) {
    std::vector<int> positions;
    for (const auto &lost : FindUnmappable(text, c.Code))
      positions.push_back(lost.Position);
    EXPECT_EQ(positions, c.Positions) << int(c.Code);
    // Read in runs that part the pair, found at the same places.
    positions.clear();
    for (const auto &lost : FindUnmappable(InRuns(text, 4), c.Code))
      positions.push_back(lost.Position);
    EXPECT_EQ(positions, c.Positions) << int(c.Code) << " in runs";
  }
}

TEST_F(TextfileencodingTest, SaveKeepsPermissionsAndReplacesTheFileWhole) {
  const QString path = WriteFile(u"doc.html"_qs, "old content that is longer than the new one");
  const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, permissions));
  ASSERT_TRUE(SaveToFile(path, u"new"_qs, fcUTF8U));
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(QFile::permissions(path) & 0x7077, permissions);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{u"doc.html"_qs}) << "no temporary left";
}

TEST_F(TextfileencodingTest, FailedSaveLeavesTheOriginalUntouched) {
  const QByteArray original = "original";
  const QString path = WriteFile(u"keep.txt"_qs, original);

  // A folder that does not exist, and a target that is a folder.
  EXPECT_FALSE(SaveToFile(Path(u"no/such/folder.txt"_qs), u"x"_qs, fcUTF8U));
  ASSERT_TRUE(QDir(FDir.path()).mkdir(u"folder"_qs));
  EXPECT_FALSE(SaveToFile(Path(u"folder"_qs), u"x"_qs, fcUTF8U));

  // A disk that fills up in the middle of the write: the process may not
  // write files larger than 4 KB meanwhile.
  for (const int size : {100000, 6000}) {  // past and within the write buffer
    TFileSizeLimit limit(4096);
    EXPECT_FALSE(SaveToFile(path, u"x"_qs.repeated(size), fcUTF8U)) << size;
  }
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{u"keep.txt"_qs});
}

TEST_F(TextfileencodingTest, FailedSaveInAReadOnlyFolder) {
  const QString folder = Path(u"readonly"_qs);
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + u"/doc.txt"_qs;
  WriteBytes(path, "original");
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  QFile probe(folder + u"/probe"_qs);
  if (probe.open(QIODevice::WriteOnly)) {
    probe.remove();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GTEST_SKIP() << "permissions do not bind this user";
  }
  EXPECT_FALSE(SaveToFile(path, u"new"_qs, fcUTF8U));
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadBytes(path), "original");
}

TEST_F(TextfileencodingTest, HeaderLooksLikeText) {
  struct {
    const char *Name;
    QByteArray Bytes;
    bool Text;
  } cases[] = {
      {"empty", QByteArray(), true},
      {"plain", QByteArray("<html>"), true},
      {"control byte", Bytes("ab\x07", 3), false},
      {"UTF-16 mark with zero bytes", Bytes("\xFF\xFE" "a\0", 4), true},
      {"FF FF", Bytes("\xFF\xFF\0\0", 4), true},
      {"FE FE is not a mark", Bytes("\xFE\xFE\0\0", 4), false},
      {"control byte past the first 32", QByteArray(40, 'a') + Bytes("\0", 1), true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetHeaderIsText(WriteFile(u"head.bin"_qs, c.Bytes)), c.Text) << c.Name;
  EXPECT_FALSE(GetHeaderIsText(Path(u"missing"_qs)));
}

TEST(FileCodeStringTest, NamesOfTheCodes) {
  EXPECT_EQ(FileCodeString().size(), 14u);
  EXPECT_EQ(FileCodeString()[fcNONE], QString());
  EXPECT_EQ(FileCodeString()[fcUTF8W], u"UTF8(BOM)"_qs);
  EXPECT_EQ(FileCodeString()[fc1251], u"キリル(1251)"_qs);
  EXPECT_EQ(FileCodeString()[fcEUCKR], u"EUC-KR"_qs);
}

TEST_F(TextfileencodingTest, ShiftJisControlsSurviveARoundTrip) {
  // Whatever the code page converter makes of these controls, reading and
  // writing must agree.
  const QByteArray bytes("a\x1a" "b\x1c" "c\x7f\x82\xa0");
  TFileCode code = fcANSI;
  bool readFailed = false, nulFound = false;
  const QString text = LoadFromFile(WriteFile(u"controls.txt"_qs, bytes), code, true, readFailed, nulFound);
  ASSERT_TRUE(SaveToFile(Path(u"controls-copy.txt"_qs), text, fcANSI));
  EXPECT_EQ(ReadBytes(Path(u"controls-copy.txt"_qs)).toHex(' '), bytes.toHex(' '));
}

TEST_F(TextfileencodingTest, ShiftJisWithAStrayByteKeepsWhatComesBefore) {
  // The tables read up to the stray byte, the converter from there on.
  const QByteArray bytes = QByteArray("\x82\xa0\x87\x40") + QByteArray("\x80", 1) + QByteArray("\x82\xa2\xfd");
  TFileCode code = fcANSI;
  bool nulFound = false;
  EXPECT_EQ(DecodeBytes(bytes, code, true, nulFound), CodePage::Decode(932, bytes));
  EXPECT_TRUE(DecodeBytes(bytes, code, true, nulFound).startsWith(u"あ①"_qs));
}

// EUC-JP kana and kanji whose both bytes lie in A1-DF read as Shift-JIS
// half-width kana too, one byte a character, so a Shift-JIS reading can hold
// every byte of such a text. One pair the EUC-JP tables leave empty (a
// user-defined character) must not hand the whole text to that reading:
// the text stays EUC-JP, and the lost pair is counted for the save.
TEST_F(TextfileencodingTest, EucTextWithOneEmptyPairStaysEuc) {
  const QByteArray kana = "\xa5\xab\xa5\xbf\xa5\xab\xa5\xca\xa4\xce\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8";  // カタカナのテキスト
  const QByteArray kanji = "\xb4\xc1\xbb\xfa";                                                      // 漢字
  const QByteArray userDefined = "\xf5\xa1";
  const struct {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
      {"kana, a user-defined pair between", "<p>" + kana + userDefined + kana + "</p>\n"},
      {"kanji and kana, a user-defined pair at the end", "<p>" + kanji + kana + "</p>" + userDefined + "\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = WriteFile(u"gaiji.html"_qs, c.Bytes);
    TFileCode code = fcNONE;
    TUndecodable found;
    const QString text = LoadDetected(path, code, found);
    EXPECT_EQ(code, fcEUC);
    EXPECT_TRUE(text.contains(u"カタカナのテキスト"_qs));
    // The decoder drops the empty pair's first byte and reads on from its
    // second, which may start another sequence that fails.
    EXPECT_GE(found.Count, 1);
    bool readFailed = true;
    EXPECT_EQ(DetectFileCode(path, readFailed), fcEUC);
  }
}

// The declared charset is looked for in the first DeclarationSearched bytes,
// its words in any case, wherever in them it stands; a page that only
// mentions neither word declares nothing.
TEST(DeclaredCode, IsFoundInAnyCaseWithinTheSearchedStart) {
  const QByteArray late = "<html><head>" + QByteArray(DeclarationSearched - 200, ' ') +
                          "<meta CHARSET=\"Shift_JIS\"></head>";
  const QByteArray tooLate = "<html><head>" + QByteArray(DeclarationSearched, ' ') +
                             "<meta charset=\"Shift_JIS\"></head>";
  const struct {
    const char *Name;
    QByteArray Bytes;
    TFileCode Code;
  } cases[] = {
      {"capitals", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=EUC-JP\">", fcEUC},
      {"mixed case XML declaration", "<?xml version=\"1.0\" EnCoDiNg=\"Shift_JIS\"?><a/>", fcANSI},
      {"Latin-1 bytes around", "<meta charset=\"utf-8\"><p>caf\xE9</p>", fcUTF8U},
      {"neither word", "<html><head><title>x</title></head>", fcNONE},
      {"just before the end of the searched start", late, fcANSI},
      {"past the searched start", tooLate, fcNONE},
      {"after a long comment", "<html><head><!--" + QByteArray(100 * 1024, 'c') +
                                   "--><meta charset=\"EUC-JP\"></head>", fcEUC},
      {"after a long script in the head",
       "<html><head><script>" + QByteArray(300 * 1024, 'x') +
           "</script><meta charset=\"Shift_JIS\"></head>", fcANSI},
      {"a long page that declares at its start",
       "<html><head><meta charset=\"EUC-JP\"></head><body>" + QByteArray(2 * 1024 * 1024, 'p') +
           "</body>", fcEUC},
      {"a long body, the declaration in it", "<html><body>" + QByteArray(64 * 1024, 'p') +
                                                 "<meta charset=\"EUC-JP\"></body>", fcNONE},
      {"a head cut short by the end of the searched start",
       "<html><head><!--" + QByteArray(DeclarationSearched, 'c') + "--><meta charset=EUC-JP>", fcNONE},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DeclaredCodeOf(c.Bytes), c.Code) << c.Name;
}

// A page is read in growing pieces: wherever a piece ends, inside a comment,
// a tag, a name, a quoted value, an @charset statement or an XML
// declaration, the page declares what it declares whole. The padding moves
// every place of each tail across the ends of the first pieces.
TEST(DeclaredCode, IsTheSameWhereverTheReadPiecesEnd) {
  const struct {
    const char *Name;
    QByteArray Head;
    QByteArray Tail;
    TFileCode Code;
  } cases[] = {
      {"a comment holding another declaration", "<html><head><!--",
       "<meta charset=EUC-JP>--><meta charset=\"Shift_JIS\"></head>", fcANSI},
      {"a META after blanks", "<html><head>", "<meta http-equiv=\"Content-Type\" "
                                              "content=\"text/html; charset=EUC-JP\"></head>", fcEUC},
      {"a script holding a META", "<head><script>",
       "<meta charset=EUC-JP></script><meta charset='utf-8'>", fcUTF8U},
      {"a name that is no head element's", "<head>", "<metadata charset=EUC-JP>", fcNONE},
      {"a body before the declaration", "<head><title>", "</title><body>x<meta charset=EUC-JP>",
       fcNONE},
      {"an end tag then a META", "<head><title>", "</title ><meta charset=EUC-JP>", fcEUC},
      {"a doctype", "<!DOCTYPE html", "><html><head><meta charset=EUC-JP>", fcEUC},
      {"a sheet's @charset", "", "@charset \"EUC-JP\";\nbody{}", fcEUC},
      {"an XML declaration", "", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", fcANSI},
  };
  constexpr qsizetype PieceEnds[] = {4 * 1024, 16 * 1024, 64 * 1024};
  for (const auto &c : cases) {
    for (const qsizetype end : PieceEnds) {
      const qsizetype longest = end - c.Head.size();
      for (qsizetype before = longest - c.Tail.size() - 2; before <= longest + 2; ++before) {
        const QByteArray page = c.Head + QByteArray(before, ' ') + c.Tail;
        EXPECT_EQ(DeclaredCodeOf(page), c.Code) << c.Name << ", the tail at " << c.Head.size() + before;
      }
    }
  }
}
