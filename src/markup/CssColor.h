#pragma once

#include <QString>

namespace CssColor {

// Every colour notation the colour tools read, with its opacity (0 clear to
// 255 opaque): "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", rgb()/rgba() and
// hsl()/hsla() with commas or blanks and an optional opacity, colour names
// and colour identifiers. The colour has red in bits 0–7, green in 8–15 and
// blue in 16–23. False for anything else.
bool Read(const QString &text, int &color, int &alpha);

}  // namespace CssColor
