#pragma once

#include <QString>

class QFontMetrics;

// Names and values taken from files, shortened in their middle for a message
// box, a status text or a list line: the start and the end of a path say
// more than its middle, and a damaged file may hold a name of megabytes that
// no box should lay out whole.
namespace MiddleText {

// At most `maxLength` characters: the start, "…", the end.
QString Shorten(const QString &text, qsizetype maxLength = 160);
// Fitted to `width` pixels of `metrics`; a long text is first cut by
// characters, so the cost does not grow with the text.
QString Elide(const QString &text, const QFontMetrics &metrics, int width);

}  // namespace MiddleText
