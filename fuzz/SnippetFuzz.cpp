// Feeds arbitrary snippet files and snippet.ini to the snippet readers:
// nothing may crash and the text read stays within the bounds.
#include "FuzzSupport.h"
#include "panels/Snippet.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString folder = KlFuzz::DataFolder().Path(QStringLiteral("snippet"));
  QDir().mkpath(folder);
  const auto [snippet, ini] = KlFuzz::WriteHalves(QStringLiteral("snippet/a.txt"),
                                                  QStringLiteral("snippet/snippet.ini"), data, size);
  const QString text = SnippetFiles::ReadSnippet(snippet);
  // Each line of at most the bound gains its CR LF.
  if (text.size() > 2 * DataFiles::SnippetBounds.MaxBytes)
    __builtin_trap();
  for (const QString &name : SnippetFiles::FirstInsertionSnippets(folder))
    SnippetFiles::IsFirstInsertion(folder, name);
  KlFuzz::Forget(snippet);
  KlFuzz::Forget(ini);
  return 0;
}
