#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Conversion between UTF-16 and the code pages the system does not convert
// itself: 932, 936, 949, 950, 1251, 1252, 20127, 65000 (UTF-7), 65001 (UTF-8).
namespace CodePage {

// One character the code page cannot hold: its UTF-16 offset in the source
// text and the character itself (one or two code units).
struct TUnmappable {
  int Position = 0;
  QString Character;
};

struct TEncodeResult {
  QByteArray Bytes;                     // with the code page's substitute for each unmappable
  std::vector<TUnmappable> Unmappable;  // empty when nothing was lost
  bool Supported = true;                // false: the code page is not one of ours, no bytes
  bool Ok() const { return Supported && Unmappable.empty(); }
};

bool IsSupported(int codePage);
// Decodes bytes; undecodable bytes become U+FFFD. An unsupported code page
// gives a null QString.
QString Decode(int codePage, const QByteArray &bytes);
QString Decode(int codePage, const char *data, qsizetype length);
// Encodes text, reporting every character the code page cannot hold.
TEncodeResult Encode(int codePage, const QString &text);
// The offsets of the characters the code page cannot hold (no bytes built).
std::vector<TUnmappable> FindUnmappable(int codePage, const QString &text, int maxCount = -1);

}  // namespace CodePage
