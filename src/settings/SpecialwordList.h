#pragma once

#include <QString>

#include <vector>

// One special character: its display name, the character reference that
// stands for it in markup and the character itself.
struct TSpecialwordEntry {
  QString Name;
  QString Code;
  QString Character;
  bool operator==(const TSpecialwordEntry &) const = default;
};

// The list kept in [SPECIALWORDLIST]: one line "name,code,character," per
// entry. Fields are not quoted, so no field may hold a comma.
namespace SpecialwordList {

// Lines with fewer than three fields give empty code or character.
std::vector<TSpecialwordEntry> Load(const QString &iniName = QStringLiteral("Kestline.ini"));
// Writes every entry in order; throws TIniError when the file cannot be written.
void Store(const std::vector<TSpecialwordEntry> &entries,
           const QString &iniName = QStringLiteral("Kestline.ini"));
QString Line(const TSpecialwordEntry &entry);

// What a field may not hold: it would split the entry when read back.
bool HoldsSeparator(const QString &field);

}  // namespace SpecialwordList
