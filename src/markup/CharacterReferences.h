#pragma once

#include <QString>

namespace CharacterReferences {

// The text with its character references ("&amp;", "&copy;", "&#233;",
// "&#xE9;") replaced by the characters they stand for, as an HTML reader
// reads them. In an attribute's value an older name written without its
// ";" stands for its character only where no letter, digit or "=" follows
// ("x&copy.png" is "x©.png", "?a=1&copy=2" stays as it is).
QString Decoded(const QString &text, bool inAttribute = true);

// The character reference that begins at `at` (its "&"), read as Decoded
// reads it: its length, with what it stands for appended to `out`; 0 where
// the "&" there is a character.
qsizetype ReferenceAt(const QString &text, qsizetype at, QString &out, bool inAttribute = true);

}  // namespace CharacterReferences
