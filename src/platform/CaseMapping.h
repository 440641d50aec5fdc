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

// A key written in one case, found in texts seen in that case without a
// case-changed copy of them: the few code units that change into one unit of
// the key (an anchor) are looked for side by side, eight at a time, and only
// where one stands is the key compared.
class TFinder {
 public:
  TFinder(QStringView key, TCase mapping);
  // As UpperCase(text).indexOf(key, from) (or LowerCase).
  qsizetype IndexOf(QStringView text, qsizetype from) const;
  // As UpperCase(text).lastIndexOf(key, from) (or LowerCase), from >= 0:
  // the last occurrence that starts at or before `from`.
  qsizetype LastIndexOf(QStringView text, qsizetype from) const;

 private:
  bool MatchesAt(QStringView text, qsizetype at) const;
  QString FKey;
  TCase FMapping;
  // The anchor's place in the key and the units that change into it; none
  // when the key is empty.
  qsizetype FAnchor = -1;
  QString FAnchorUnits;
};

}  // namespace CaseMapping
