#include "../BenchTask.h"

#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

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

// Re-indents each given HTML file with FormatHtml, then has tidy -i -q
// re-indent the same files, and reports both times and their ratio.
KL_BENCH_TASK(FormatHtmlTask, "format-html",
              "re-indent the given HTML files, beside tidy -i -q on the same files") {
  QElapsedTimer clock;
  qint64 ownNs = 0;
  qint64 characters = 0;
  for (const QString &path : files) {
    const std::optional<QString> text = ReadUtf8File(path);
    if (!text)
      return QStringLiteral("cannot read %1").arg(path);
    clock.start();
    characters += THtmlMethod::FormatHtml(*text).size();
    ownNs += clock.nsecsElapsed();
  }
  clock.start();
  for (const QString &path : files) {
    QProcess tidy;
    tidy.setStandardOutputFile(QProcess::nullDevice());
    tidy.setStandardErrorFile(QProcess::nullDevice());
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-i"), QStringLiteral("-q"), path});
    if (!tidy.waitForFinished(-1) || tidy.exitStatus() != QProcess::NormalExit)
      return QStringLiteral("tidy did not run on %1 (is it installed?)").arg(path);
  }
  const qint64 tidyNs = clock.nsecsElapsed();
  return QStringLiteral(
             "%1 files, %2 characters out; FormatHtml %3 ms, tidy -i -q %4 ms, "
             "ratio %5")
      .arg(files.size())
      .arg(characters)
      .arg(ownNs / 1e6, 0, 'f', 1)
      .arg(tidyNs / 1e6, 0, 'f', 1)
      .arg(tidyNs > 0 ? static_cast<double>(ownNs) / tidyNs : 0.0, 0, 'f', 2);
}

// Follows the LINK elements and @import rules of each given file through
// its style sheets, as the related-files bar and the class finder do.
KL_BENCH_TASK(LinkedStyleSheetsTask, "linked-sheets",
              "list the style sheets the given files link and import, recursively") {
  // The library object keeps its settings in a data folder of its own here.
  QTemporaryDir dataFolder;
  const QString previous = Settings().DataFolder();
  Settings().SetDataFolder(dataFolder.path());
  size_t sheets = 0;
  {
    const THtmlMethod method;
    for (const QString &path : files) {
      std::vector<QString> found;
      method.GetLinkedStyleSheets(path, found, 0, false);
      sheets += found.size();
    }
  }
  Settings().SetDataFolder(previous);
  return QStringLiteral("%1 files, %2 style sheets").arg(files.size()).arg(sheets);
}
