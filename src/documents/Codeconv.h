#pragma once

#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Japanese encoding detection, and EUC-JP / ISO-2022-JP conversion with the
// tables of CodeconvSub.h.
namespace Codeconv {

// Verdicts of EncodingCheck.
enum : int {
  ecNone = 0,      // 7-bit text, nothing found
  ecShiftJis = 1,
  ecEucJp = 2,
  ecIso2022Jp = 3,
  ecUtf7 = 4,
  ecUtf8 = 5,
  ecEightBit = 6,  // 8-bit text, no decision
};

// Guesses the encoding of `length` bytes (cut to the string's length) in one
// pass; ties go to UTF-8 over Shift-JIS over EUC-JP.
int EncodingCheck(const char *data, qsizetype length);
int EncodingCheck(const QByteArray &bytes, qsizetype length);
// EncodingCheck of a text from its first `length` bytes (a multiple of the
// pass's 64 KiB slices): the verdict when those bytes settle it as all the
// text would, else -1.
int EncodingCheckOfStart(const char *data, qsizetype length);
// EncodingCheck of all the bytes which, when the verdict is ecEucJp, leaves
// Euc2Wide of them in eucText (empty otherwise); faster than the two calls.
int EncodingCheck(const QByteArray &bytes, QString &eucText);
// EncodingCheck of all the bytes that reads the text while it checks, once:
// with the verdict ecEucJp `text` is Euc2Wide of the bytes. Otherwise, when
// the bytes hold an 8-bit byte, the bytes before the first one are the same
// characters in EUC-JP, UTF-8 and (but for the controls 1A, 1C and 7F)
// Shift-JIS: `text` holds them, one unit a byte, and `widened` tells how
// many; it has room for one unit per byte and one more, for the rest to be
// decoded into. Without an 8-bit byte `text` is null and `widened` 0.
// With `fillStart` false those first `widened` units are left unfilled, for
// a caller that may not need them widened: FillSevenBitStart fills them.
int EncodingCheck(const QByteArray &bytes, QString &text, qsizetype &widened, bool fillStart = true);
void FillSevenBitStart(const QByteArray &bytes, QString &text, qsizetype widened);
// Bytes into UTF-16, each the unit of its own value (as Latin-1 reads them).
void WidenBytes(const uint8_t *bytes, qsizetype length, char16_t *out);
// Whether EncodingCheck may read the bytes as a code written in 7-bit
// sequences, ISO-2022-JP or UTF-7: false when they hold no ESC and the
// UTF-7 reading ends before its first "+". Every other verdict reads bytes
// below 0x80 as ASCII.
bool MayBeSevenBitCode(const char *data, qsizetype length);
// Whether no byte is above 0x7F.
bool IsSevenBit(const char *data, qsizetype length);
// Where the first byte above 0x7F lies; `length` when none does.
qsizetype FirstEightBit(const char *data, qsizetype length);

// Never fail: bytes that fit no character are dropped or passed on as the
// character of the same value.
QString Euc2Wide(const char *data, qsizetype length);
QString Euc2Wide(const QByteArray &bytes);
QString Jis2Wide(const char *data, qsizetype length);
QString Jis2Wide(const QByteArray &bytes);

// Code page 932 through the same tables, for speed. Stops at the first byte
// sequence the tables do not cover (80, A0, FD-FF, a bad or unassigned pair)
// and returns the number of bytes read, all of them when it did not stop;
// the caller leaves the rest to the code page converter. The controls 1A, 1C
// and 7F go to the converter as well, which writes them back: reading them
// here could pair a reading with a writing that differs.
qsizetype Cp932ToWide(const char *data, qsizetype length, QString &text);
// The same into `out`, which holds at least `length` code units; `written`
// tells how many it took.
qsizetype Cp932ToWide(const char *data, qsizetype length, char16_t *out, qsizetype &written);
// The character code page 932 gives the double-byte code lead, trail; 0 when
// the code holds none (the converter replaces such a pair).
uint16_t Cp932PairChar(uint8_t lead, uint8_t trail);
// Whether Cp932ToWide reads every byte as the code unit of its own value:
// ASCII without NUL and without the three controls above. Such bytes are
// their own text, one byte a unit. A long run is looked at by several
// threads.
bool IsPlainCp932(const char *data, qsizetype length);

// Characters without an EUC-JP or ISO-2022-JP code become "?".
QByteArray Wide2Euc(const QString &text, bool crlfToLf, bool loneCrToLf);
QByteArray Wide2Jis(const QString &text);

// The characters that do not come back from what Wide2Euc or Wide2Jis write
// (most of them become "?"), in text order, at most maxCount of them (all
// when negative).
std::vector<CodePage::TUnmappable> EucUnmappable(const QString &text, int maxCount = -1);
std::vector<CodePage::TUnmappable> JisUnmappable(const QString &text, int maxCount = -1);

}  // namespace Codeconv
