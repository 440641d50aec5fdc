#include "../BenchTask.h"
#include "../CommentScriptSample.h"
#include "../HighlightSample.h"

#include "checks/Outline.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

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

namespace {

// What tidy does to a page: the time, or why it gave no re-indented page.
struct TTidyRun {
  double Milliseconds = 0;
  QString Failure;
};

// tidy -i -q re-indents the page into a file. Pages of today use elements of
// their own names, which tidy refuses unless told to take them as blocks.
// Exit status 2 (errors) leaves no page, and neither does a page it cannot
// read: that is a failed reference, never a time to compare with.
TTidyRun RunTidy(const QString &path, const QStringList &arguments) {
  QTemporaryDir folder;
  QElapsedTimer clock;
  clock.start();
  QProcess process;
  process.setStandardOutputFile(folder.filePath(QStringLiteral("out.html")));
  process.setStandardErrorFile(folder.filePath(QStringLiteral("messages.txt")));
  process.start(QStringLiteral("tidy"), arguments + QStringList{path});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
    return {0, QStringLiteral("tidy did not run (is it installed?)")};
  const double milliseconds = clock.nsecsElapsed() / 1e6;
  if (process.exitCode() < 2 && QFileInfo(folder.filePath(QStringLiteral("out.html"))).size() > 0)
    return {milliseconds, QString()};
  QFile messages(folder.filePath(QStringLiteral("messages.txt")));
  QString first;
  if (messages.open(QIODevice::ReadOnly))
    first = QString::fromUtf8(messages.readLine()).trimmed();
  return {0, QStringLiteral("tidy gave no page (exit %1: %2)").arg(process.exitCode()).arg(first)};
}

}  // namespace

// Re-indents each page with FormatHtml and has tidy re-indent the same file in
// the same run, round by round; reports both and the ratio of the medians,
// or the reason tidy gave no page instead of a ratio.
KL_BENCH_TASK(FormatHtmlTask, "format-html",
              "re-indent HTML files (or the generated sample and comment-and-script pages), "
              "beside tidy -i -q --custom-tags blocklevel on the same files") {
  const QStringList tidyArguments{QStringLiteral("-i"), QStringLiteral("-q"),
                                  QStringLiteral("--custom-tags"), QStringLiteral("blocklevel")};
  QTemporaryDir folder;
  QStringList lines;
  bool failed = false;
  for (const TSamplePage &page : SamplePages(files, folder)) {
    const std::optional<QString> text = ReadUtf8File(page.Path);
    if (!text)
      return QStringLiteral("error: cannot read %1").arg(page.Path);
    std::vector<double> own;
    std::vector<double> tidy;
    qsizetype characters = 0;
    QString failure;
    for (int round = 0; round < Rounds && failure.isEmpty(); ++round) {
      QElapsedTimer clock;
      clock.start();
      characters = THtmlMethod::FormatHtml(*text).size();
      own.push_back(clock.nsecsElapsed() / 1e6);
      const TTidyRun reference = RunTidy(page.Path, tidyArguments);
      failure = reference.Failure;
      tidy.push_back(reference.Milliseconds);
    }
    const QString head = QStringLiteral("%1: %2 bytes, %3 characters out; FormatHtml %4")
                             .arg(page.Name)
                             .arg(FileBytes(page.Path))
                             .arg(characters)
                             .arg(Milliseconds(own));
    if (!failure.isEmpty()) {
      failed = true;
      lines << QStringLiteral("%1; error: %2, no ratio").arg(head, failure);
      continue;
    }
    lines << QStringLiteral("%1, tidy %2 %3, ratio %4")
                 .arg(head)
                 .arg(tidyArguments.join(u' '))
                 .arg(Milliseconds(tidy))
                 .arg(Median(own) / std::max(1e-9, Median(tidy)), 0, 'f', 2);
  }
  return (failed ? QStringLiteral("error: a reference failed") : QString()) + u'\n' +
         lines.join(u'\n');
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

// Builds each view of the outline on each page (or the generated 6 MB pages)
// as the side panel does, beside grep -c "<" reading the same file.
KL_BENCH_TASK(OutlineViewsTask, "outline-views",
              "build the outline's HTML-structure, selector, comment and function views of HTML "
              "files (or the generated 6 MB pages), beside grep -c \"<\" on the same file") {
  QTemporaryDir folder;
  QStringList lines;
  for (const TSamplePage &page : SamplePages(files, folder)) {
    const std::optional<QString> text = ReadUtf8File(page.Path);
    if (!text)
      return QStringLiteral("cannot read %1").arg(page.Path);
    QWidget panel;
    QLineEdit filter;
    TNotePad editor;
    editor.SetText(*text);
    TOutline outline(&panel, &filter, &editor, [&] { return page.Path; }, [](int) { return QIcon(); });
    QStringList views;
    static const std::pair<int, const char *> modes[] = {
        {1, "structure"}, {4, "selectors"}, {5, "comments"}, {0, "functions"}};
    for (const auto &[mode, name] : modes) {
      QElapsedTimer clock;
      clock.start();
      outline.Build(mode);
      views << QStringLiteral("%1 %2 ms (%3 nodes)")
                   .arg(QLatin1String(name))
                   .arg(clock.nsecsElapsed() / 1e6, 0, 'f', 1)
                   .arg(outline.Tree()->topLevelItemCount());
    }
    QElapsedTimer grepClock;
    grepClock.start();
    QProcess grep;
    grep.setStandardOutputFile(QProcess::nullDevice());
    grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("<"), page.Path});
    const bool grepRan = grep.waitForFinished(-1) && grep.exitStatus() == QProcess::NormalExit;
    lines << QStringLiteral("%1 (%2 bytes): %3; grep -c %4")
                 .arg(page.Name)
                 .arg(FileBytes(page.Path))
                 .arg(views.join(QStringLiteral(", ")))
                 .arg(grepRan ? QStringLiteral("%1 ms").arg(grepClock.nsecsElapsed() / 1e6, 0, 'f', 1)
                              : QStringLiteral("did not run"));
  }
  return lines.join(QStringLiteral("\n"));
}
