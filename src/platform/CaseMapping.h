#pragma once

#include <QString>
#include <QStringView>

// Case changes that map one UTF-16 code unit to one, so that a position found
// in a case-changed copy is the same position in the original.
namespace CaseMapping {

QString UpperCase(QStringView text);
QString LowerCase(QStringView text);

}  // namespace CaseMapping
