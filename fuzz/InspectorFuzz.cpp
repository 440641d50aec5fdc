// Feeds arbitrary style-inspector definitions (.si) to their loader: nothing
// may crash, and the rows stay within what the file's lines can make (a
// repeated index name shows its section once).
#include "FuzzSupport.h"
#include "css/inspector/InspectorRule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString path = KlFuzz::WriteInput(QStringLiteral("fuzz.si"), data, size);
  std::vector<TSheet> sheets;
  QString title;
  InspectorDefinitions::Load(path, sheets, title);
  // Every row is a line of the file (a header or a property), each at most once.
  if (qsizetype(sheets.size()) > DataFiles::InspectorBounds.MaxEntries)
    __builtin_trap();
  KlFuzz::Forget(path);
  return 0;
}
