/*
 * Reads and writes the special-character list in one INI section. Load turns each stored line into
 * an entry, and Store passes each entry through Line and hands the whole list back in the same
 * order.
 */
#include "settings/SpecialwordList.h"

#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

using namespace Qt::StringLiterals;

namespace SpecialwordList {

namespace {

const QString Section = u"SPECIALWORDLIST"_s;

}  // namespace

std::vector<TSpecialwordEntry> Load(const QString &iniName) {
  QStringList lines;
  try {
    Settings().ReadIniList(iniName, Section, lines);
  } catch (const TIniError &) {
    // A "total" that is no number lists nothing.
    lines.clear();
  }
  std::vector<TSpecialwordEntry> entries;
  for (const QString &line : lines) {
    QStringList fields;
    THtmlMethod::SplitText(line, u","_s, fields, false);
    // Pads to three fields so that the indexing below is valid: a line with one field gets two
    // empty ones. Fields after the third are ignored.
    fields.resize(std::max<qsizetype>(fields.size(), 3));
    entries.push_back({fields[0], fields[1], fields[2]});
  }
  return entries;
}

void Store(const std::vector<TSpecialwordEntry> &entries, const QString &iniName) {
  QStringList lines;
  for (const TSpecialwordEntry &entry : entries)
    lines.append(Line(entry));
  Settings().WriteIniList(iniName, Section, lines, int(lines.size()));
}

QString Line(const TSpecialwordEntry &entry) {
  return entry.Name + u',' + entry.Code + u',' + entry.Character + u',';
}

bool HoldsSeparator(const QString &field) { return field.contains(u','); }

}  // namespace SpecialwordList
