#pragma once

#include <QString>

namespace CodePage {

// Whether a charset name (as pages declare it: "Shift_JIS", "euc-jp" …)
// names an encoding the conversion library knows.
bool NamesEncoding(const QString &name);

}  // namespace CodePage
