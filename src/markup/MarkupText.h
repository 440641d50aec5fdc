#pragma once

#include "platform/CaseMapping.h"

#include <QString>
#include <QStringView>

// Case mapping and trimming as the markup code counts on them: case changes
// map one UTF-16 code unit to one, so positions found in an upper-cased copy
// are positions in the original; trimming removes control characters and the
// ASCII blank only, never an ideographic space that belongs to Japanese text.
namespace KlText {

using CaseMapping::LowerCase;
using CaseMapping::UpperCase;
QString Trim(QStringView text);
// The piece of text that Trim keeps, without a copy.
QStringView TrimmedView(QStringView text);
QString TrimLeft(QStringView text);
QString TrimRight(QStringView text);
// Equal once both are lower-cased code unit by code unit; no string is made.
bool SameLowered(QStringView a, QStringView b);

// 1-based position of the last occurrence of needle in text, 0 when absent.
int LastPos(QStringView needle, QStringView text);
// 1-based position of the first occurrence of needle in text, 0 when absent.
int Pos(QStringView needle, QStringView text);

}  // namespace KlText
