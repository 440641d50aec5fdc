#include "platform/CaseMapping.h"

namespace CaseMapping {

QString UpperCase(QStringView text) {
  QString result(text.size(), Qt::Uninitialized);
  QChar *out = result.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = text[i].toUpper();
  return result;
}

QString LowerCase(QStringView text) {
  QString result(text.size(), Qt::Uninitialized);
  QChar *out = result.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = text[i].toLower();
  return result;
}

}  // namespace CaseMapping
