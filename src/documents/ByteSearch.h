#pragma once

#include <QByteArrayView>

namespace ByteSearch {

// Where `key` first occurs in `bytes` from `from` on, -1 where it does not.
// With `foldAscii`, the letters A-Z and a-z match in either case; every other
// byte matches only itself.
qsizetype Find(QByteArrayView bytes, QByteArrayView key, qsizetype from, bool foldAscii);

}  // namespace ByteSearch
