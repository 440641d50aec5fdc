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

// How a command writes a confirmed colour back over a value it read as one.
enum class TWriteBack {
  KeepNotation,  // the value's own notation stands for its colour ("red" stays "red")
  AsCode,        // the colour is written as a code ("red" becomes "#ff0000")
};

// Whether `chosen`, confirmed in a colour dialog opened at StartColor(value),
// leaves the value as written: the dialog came back with the colour it opened
// at, and the value is text it could not read as a colour ("transparent",
// "var(--x)", a misspelt name: written back, the colour would make it black),
// a colour with an opacity that a written colour would drop, or, when the
// notation is kept, any colour it read. An empty value takes the colour.
bool ConfirmedUnchanged(const QString &value, int chosen, TWriteBack writeBack);

// The length of a declaration's value without what trails it and is no part
// of the colour: the "!important" flag and comments, with the blanks before
// them ("red /* x */ ! important" gives 3). The value's length when nothing
// trails it.
int BareValueLength(const QString &value);

// The colour part of a declaration's value, in `value` itself: what trails
// it (see BareValueLength) and the blanks around it left out.
QStringView BareValue(const QString &value);

}  // namespace CssColor
