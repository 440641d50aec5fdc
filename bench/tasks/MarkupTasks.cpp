#include "../BenchTask.h"

#include "markup/HtmlMethod.h"

#include <QFile>

#include <algorithm>

// Cuts each given HTML file into the tag scanner's tokens, as the checks and
// the re-indenter do before they start.
KL_BENCH_TASK(ScanTagsTask, "scan-tags",
              "cut the given HTML files into tags, text, comments and bodies") {
  qint64 characters = 0;
  qint64 tokens = 0;
  qint64 tags = 0;
  for (const QString &path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return QStringLiteral("cannot read %1").arg(path);
    const QString text = QString::fromUtf8(file.readAll());
    characters += text.size();
    TTagList list;
    THtmlMethod::ScanTags(text, list, false);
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
