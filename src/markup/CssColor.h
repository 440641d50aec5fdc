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

// Whether `chosen`, confirmed in a colour dialog opened at StartColor(value),
// leaves a selection as written for a command that writes the chosen colour
// as a code: the dialog came back with the colour it opened at, and the
// selection is text it could not read as a colour ("transparent", "var(--x)",
// a misspelt name), or a colour with an opacity that a code would drop. An
// opaque colour it read is written as a code; an empty selection takes the
// code too.
bool KeepsUnreadSelection(const QString &value, int chosen);

// The length of a declaration's value without what trails it and is no part
// of the colour: the "!important" flag and comments, with the blanks before
// them ("red /* x */ ! important" gives 3). The value's length when nothing
// trails it.
int BareValueLength(const QString &value);

// The colour part of a declaration's value, in `value` itself: what trails
// it (see BareValueLength) and the blanks around it left out.
QStringView BareValue(const QString &value);

}  // namespace CssColor
