#include "../BenchTask.h"
#include "../CommentScriptSample.h"
#include "../HighlightSample.h"

#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// The pages the markup tasks work on: the given files, else the generated
// 6 MB sample page and the comment- and script-heavy page.
struct TSamplePage {
  QString Name;
  QString Path;
};

std::vector<TSamplePage> SamplePages(const QStringList &files, const QTemporaryDir &folder) {
  std::vector<TSamplePage> pages;
  for (const QString &path : files) pages.push_back({QFileInfo(path).fileName(), path});
  if (!pages.empty())
    return pages;
  const auto write = [&](const QString &name, const QString &text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(text.toUtf8());
    pages.push_back({name, path});
  };
  write(QStringLiteral("sample-page.html"), HighlightSamplePage(6 * 1000 * 1000));
  write(QStringLiteral("comment-script-page.html"), CommentScriptSamplePage(6 * 1000 * 1000));
  return pages;
}

qint64 FileBytes(const QString &path) {
  return QFileInfo(path).size();
}

QString Milliseconds(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return QStringLiteral("%1–%2 ms (median %3)")
      .arg(times.front(), 0, 'f', 1)
      .arg(times.back(), 0, 'f', 1)
      .arg(times[times.size() / 2], 0, 'f', 1);
}

constexpr int Rounds = 5;

}  // namespace

// Cuts each page into the tag scanner's tokens, as the checks and the
// re-indenter do before they start: the time of each round and the peak
// memory of the first one, above what the process held before it read the
// page (so the page's own text counts), per byte of the page's file.
KL_BENCH_TASK(ScanTagsTask, "scan-tags",
              "cut HTML files (or the generated 6 MB sample page) into tags, text, comments and "
              "bodies; times and peak memory per byte of page") {
  QTemporaryDir folder;
  QStringList lines;
  for (const TSamplePage &page : SamplePages(files, folder)) {
    const qint64 before = ProcessMemory("VmRSS:");
    ResetPeakMemory();
    std::vector<double> times;
    qint64 tokens = 0;
    qint64 peak = 0;
    {
      const std::optional<QString> text = ReadUtf8File(page.Path);
      if (!text)
        return QStringLiteral("cannot read %1").arg(page.Path);
      // Reading briefly holds the file's bytes beside their text: that
      // belongs to reading, not to scanning.
      ResetPeakMemory();
      for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        TTagList list;
        THtmlMethod::ScanTags(*text, list, false);
        times.push_back(clock.nsecsElapsed() / 1e6);
        tokens = static_cast<qint64>(list.size());
        if (round == 0)
          peak = ProcessMemory("VmHWM:");
      }
    }
    lines << QStringLiteral("%1: %2 bytes, %3 tokens, %4, peak %5 bytes per byte of page")
                 .arg(page.Name)
                 .arg(FileBytes(page.Path))
                 .arg(tokens)
                 .arg(Milliseconds(times))
                 .arg(double(peak - before) / double(std::max<qint64>(1, FileBytes(page.Path))), 0,
                      'f', 2);
  }
  return u'\n' + lines.join(u'\n');
}

// Re-indents each page with FormatHtml and has tidy -i -q re-indent the same
// file in the same run, round by round; reports both and the ratio of the
// medians.
KL_BENCH_TASK(FormatHtmlTask, "format-html",
              "re-indent HTML files (or the generated sample and comment-and-script pages), "
              "beside tidy -i -q on the same files") {
  QTemporaryDir folder;
  QStringList lines;
  for (const TSamplePage &page : SamplePages(files, folder)) {
    const std::optional<QString> text = ReadUtf8File(page.Path);
    if (!text)
      return QStringLiteral("cannot read %1").arg(page.Path);
    std::vector<double> own;
    std::vector<double> tidy;
    qsizetype characters = 0;
    for (int round = 0; round < Rounds; ++round) {
      QElapsedTimer clock;
      clock.start();
      characters = THtmlMethod::FormatHtml(*text).size();
      own.push_back(clock.nsecsElapsed() / 1e6);
      clock.restart();
      QProcess process;
      process.setStandardOutputFile(QProcess::nullDevice());
      process.setStandardErrorFile(QProcess::nullDevice());
      process.start(QStringLiteral("tidy"),
                    {QStringLiteral("-i"), QStringLiteral("-q"), page.Path});
      if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("tidy did not run on %1 (is it installed?)").arg(page.Path);
      tidy.push_back(clock.nsecsElapsed() / 1e6);
    }
    lines << QStringLiteral(
                 "%1: %2 bytes, %3 characters out; FormatHtml %4, tidy -i -q %5, "
                 "ratio %6")
                 .arg(page.Name)
                 .arg(FileBytes(page.Path))
                 .arg(characters)
                 .arg(Milliseconds(own))
                 .arg(Milliseconds(tidy))
                 .arg(Median(own) / std::max(1e-9, Median(tidy)), 0, 'f', 2);
  }
  return u'\n' + lines.join(u'\n');
}

// Writes the generated pages of the markup tasks into a folder, to run other
// tools on them by hand.
KL_BENCH_TASK(WriteSamplePagesTask, "write-sample-pages",
              "write the generated 6 MB sample page and comment-and-script page into FOLDER") {
  if (files.size() != 1 || !QFileInfo(files.first()).isDir())
    return QStringLiteral("usage: write-sample-pages FOLDER");
  QTemporaryDir scratch;
  QStringList written;
  for (const TSamplePage &page : SamplePages({}, scratch)) {
    const QString target = files.first() + u'/' + page.Name;
    QFile::remove(target);
    if (!QFile::copy(page.Path, target))
      return QStringLiteral("cannot write %1").arg(target);
    written << target;
  }
  return written.join(u' ');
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
