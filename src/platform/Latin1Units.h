#pragma once

#include <QtGlobal>

#include <cstdint>

// Bytes into UTF-16 code units, each the unit of its own value (as Latin-1
// reads them), sixteen at a time where the processor can.
void WidenLatin1(const uint8_t *bytes, qsizetype count, char16_t *out);
