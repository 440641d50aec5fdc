// Feeds arbitrary settings files (Kestline.ini) to the ini reader, its list
// sections and a write back: nothing may crash, and the read stays within
// the bounds of an ini file.
#include "FuzzSupport.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString path = KlFuzz::WriteInput(QStringLiteral("Kestline.ini"), data, size);
  TIniFile ini(path);
  qsizetype entries = 0;
  for (const QString &section : ini.ReadSections()) {
    const QStringList keys = ini.ReadSection(section);
    entries += keys.size();
    for (const QString &key : keys) {
      if (ini.ReadString(section, key, QString()).size() > DataFiles::IniBounds.MaxLineLength)
        __builtin_trap();
      ini.ReadInteger(section, key, 0);
    }
    QStringList list;
    try {
      Settings().ReadIniList(QStringLiteral("Kestline.ini"), section, list);
    } catch (const TIniError &) {
    }
    if (list.size() > TIniSettings::MaxListItems)
      __builtin_trap();
  }
  if (entries > DataFiles::IniBounds.MaxEntries)
    __builtin_trap();
  // What was read is written back and reads back the same.
  ini.WriteString(QStringLiteral("FUZZ"), QStringLiteral("Key"), QStringLiteral(" value\n"));
  if (TIniFile(path).ReadString(QStringLiteral("FUZZ"), QStringLiteral("Key"), QString()) !=
      QStringLiteral(" value\n"))
    __builtin_trap();
  KlFuzz::Forget(path);
  return 0;
}
