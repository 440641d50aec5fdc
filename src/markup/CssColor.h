#pragma once

#include <QString>

namespace CssColor {

// Every colour notation the colour tools read, with its opacity (0 clear to
// 255 opaque): "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", rgb()/rgba() and
// hsl()/hsla() with commas or blanks and an optional opacity, colour names
// and colour identifiers. The colour has red in bits 0–7, green in 8–15 and
// blue in 16–23. False for anything else.
bool Read(const QString &text, int &color, int &alpha);

// The colour a colour dialog opens at for a value: the colour it names,
// black for anything else.
int StartColor(const QString &value);

// Whether `chosen`, confirmed in a colour dialog opened at StartColor(value),
// leaves the value as written: the dialog came back with the colour it
// opened at, and the value names that colour or is a colour keyword that
// names none ("transparent", "currentColor"). Writing the colour back would
// change the value's notation, drop its opacity or make a keyword black.
bool ConfirmedUnchanged(const QString &value, int chosen);

// The length of a declaration's value without what trails it and is no part
// of the colour: the "!important" flag and comments, with the blanks before
// them ("red /* x */ ! important" gives 3). The value's length when nothing
// trails it.
int BareValueLength(const QString &value);

}  // namespace CssColor
