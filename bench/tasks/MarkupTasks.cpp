#include "../BenchTask.h"

#include "markup/HtmlMethod.h"

#include <algorithm>

// Cuts each given HTML file into the tag scanner's tokens, as the checks and
// the re-indenter do before they start.
KL_BENCH_TASK(ScanTagsTask, "scan-tags",
              "cut the given HTML files into tags, text, comments and bodies") {
  qint64 characters = 0;
  qint64 tokens = 0;
  qint64 tags = 0;
  for (const QString &path : files) {
    const std::optional<QString> text = ReadUtf8File(path);
    if (!text)
      return QStringLiteral("cannot read %1").arg(path);
    characters += text->size();
    TTagList list;
    THtmlMethod::ScanTags(*text, list, false);
    tokens += static_cast<qint64>(list.size());
    tags += std::count_if(list.begin(), list.end(),
                          [](const TTagData &token) { return token.Kind == ttTag; });
  }
  return QStringLiteral("%1 files, %2 characters, %3 tokens, %4 tags")
      .arg(files.size())
      .arg(characters)
      .arg(tokens)
      .arg(tags);
}
