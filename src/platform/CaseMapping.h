#pragma once

#include <QString>
#include <QStringView>

// Case changes that map one UTF-16 code unit to one, so that a position found
// in a case-changed copy is the same position in the original.
namespace CaseMapping {

QString UpperCase(QStringView text);
QString LowerCase(QStringView text);
// As UpperCase, into `into`, which keeps its room from call to call: a search
// that maps the text stretch by stretch allocates (and faults in) no new
// memory for each.
void UpperCase(QStringView text, QString &into);

enum class TCase { Upper, Lower };

// Where `key` (written in that case) occurs in the text seen in that case, at
// or after `from`; -1 when nowhere. The same as UpperCase(text).indexOf(key,
// from) (or LowerCase), without making the case-changed copy.
qsizetype IndexOf(QStringView text, QStringView key, qsizetype from, TCase mapping);

}  // namespace CaseMapping
