#pragma once

#include <QString>
#include <QtGlobal>

namespace Textfileencoding {

// The largest text file read whole. The editor counts positions in 32-bit
// signed UTF-16 units and no code gives more units than bytes; half of that
// range leaves room for the arithmetic past the end (a row's end plus a
// look-ahead, a break widened to CR+LF).
inline constexpr qint64 MaxTextFileBytes = qint64(1) << 30;
// A file larger than that, refused before anything of it is read.
bool IsTooLargeToRead(const QString &fileName);
// Why such a file is refused: its size and the largest one read.
QString TooLargeHint(const QString &fileName);

}  // namespace Textfileencoding
