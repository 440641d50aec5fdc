#include "platform/MiddleText.h"

#include <QFontMetrics>

#include <algorithm>

namespace MiddleText {

namespace {

// A surrogate pair is never split: the cut moves to the pair's border.
qsizetype KeepPairs(const QString &text, qsizetype at) {
  if (at > 0 && at < text.size() && text[at].isLowSurrogate())
    return at - 1;
  return at;
}

}  // namespace

QString Shorten(const QString &text, qsizetype maxLength) {
  maxLength = std::max<qsizetype>(maxLength, 3);
  if (text.size() <= maxLength)
    return text;
  const qsizetype head = KeepPairs(text, (maxLength - 1) / 2);
  const qsizetype tailStart = KeepPairs(text, text.size() - (maxLength - 1 - head));
  return text.left(head) + QChar(0x2026) + text.mid(tailStart);
}

QString Elide(const QString &text, const QFontMetrics &metrics, int width) {
  // No glyph is narrower than one pixel: more characters than that never fit.
  const qsizetype bound = std::max(width, 0) + 2;
  return metrics.elidedText(Shorten(text, bound), Qt::ElideMiddle, width);
}

}  // namespace MiddleText
