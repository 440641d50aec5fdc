#pragma once

#include <QStringView>
#include <QtGlobal>

// How many times c stands among the n code units from units on, eight at a
// time where the processor compares that many at once.
qsizetype CountOfUnit(const char16_t *units, qsizetype n, char16_t c);

inline qsizetype CountOfUnit(QStringView text, char16_t c) { return CountOfUnit(text.utf16(), text.size(), c); }
