#pragma once

#include <QByteArray>

class QIODevice;

// A second encoding detector: each check validates a whole buffer on its own,
// and CheckEncoding takes the one with the most multi-byte evidence.
namespace Encodedetect {

enum TIgnoreEncode : unsigned {
  ieSJIS = 1u << 0,
  ieEUC = 1u << 1,
  ieUTF8 = 1u << 2,
  ieJIS = 1u << 3,
  ieBOM = 1u << 4,
  ieUTF7 = 1u << 5,
};
// A set of TIgnoreEncode values; a check whose value is in it answers false.
using TIgnoreEncodes = unsigned;

enum TBOMType { btNone, btUTF8, bt16LE, bt16BE, bt32LE, bt32BE };

// Results of CheckEncoding.
enum : int {
  ceNone = -1,
  ceSJIS = 0,
  ceEUC = 1,
  ceJIS = 2,
  ceUTF16LE = 3,
  ceUTF16BE = 4,
  ceUTF8 = 5,
  ceUTF8BOM = 6,
  ceUTF32LE = 7,
  ceUTF32BE = 8,
  ceUTF7 = 9,
};

// The checks take the buffer and the index of its last byte (-1: empty).
TBOMType BOMCheck(const char *buffer, qsizetype last, TIgnoreEncodes ignore = 0);
bool IsJIS(const char *buffer, qsizetype last, TIgnoreEncodes ignore = 0);
// These add the bytes of every multi-byte sequence to `count`.
bool IsSJIS(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count);
bool IsEUC(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count);
bool IsUTF8(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count);
// Counts 2 for each base-64 character of a shift sequence.
bool IsUTF7(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count);
bool IsASCII(char byte);

int CheckEncoding(const QByteArray &buffer, TIgnoreEncodes ignore = 0);
// Reads the stream from its start: `count` bytes, or all of it when count is
// 0 or larger than the stream. An empty stream gives ceNone.
int CheckEncoding(QIODevice &stream, qint64 count, TIgnoreEncodes ignore = 0);

}  // namespace Encodedetect
