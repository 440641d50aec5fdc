#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace KlTest {

// Names whose bytes Qt's own classes, a text decoding or a link would take
// for something else: each must come back from a listing as these bytes.
struct TOddName {
  const char *What;
  QByteArray Bytes;
};

inline const std::vector<TOddName> &OddNames() {
  static const std::vector<TOddName> names = {
      // 表 in Shift_JIS: its second byte is the one of "\".
      {"Shift_JIS with 0x5C", QByteArray("\x95\x5C", 2)},
      {"Shift_JIS", QByteArray("\x83\x54\x83\x43\x83\x67")},
      {"EUC-JP", QByteArray("\xA4\xA2\xA4\xA4")},
      {"byte FF", QByteArray("a\xFF")},
      {"newline", QByteArray("a\nb")},
      {"hash", QByteArray("a#b")},
      {"percent", QByteArray("a%41")},
      // U+FEFF: a decoder that takes it for a byte order mark drops it.
      {"byte order mark", QByteArray("z\xEF\xBB\xBF")},
      {"only a byte order mark", QByteArray("\xEF\xBB\xBF")},
  };
  return names;
}

}  // namespace KlTest
