// The related-files bar over a large page, beside one plain pass over the
// same text in the same run.
#include "../BenchTask.h"
#include "../HighlightSample.h"

#include "documents/TSmartView.h"
#include "documents/Textfileencoding.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QToolBar>

#include <vector>

namespace {

// The page is the active document, its text held as the editor holds it.
class TActivePage : public TDiskDocuments {
 public:
  TActivePage(const QString &path, const QString &text) : FPath(path), FText(text) {}
  QString ActiveFileName() const override { return FPath; }
  QString ActiveText() const override { return FText; }
  // Hands the reader a view straight onto FText, with no copy made; the view is valid only while
  // this object lives and its text is unchanged.
  void ReadActiveText(const std::function<void(QStringView)> &read) const override { read(FText); }
  bool IsActiveModified() const override { return false; }

 private:
  QString FPath;
  QString FText;
};

constexpr int Rounds = 7;

}  // namespace

KL_BENCH_TASK(RelatedFilesTask, "related-files",
              "builds the related-files bar of an HTML file (or the generated 6 MB sample page) "
              "as the active document, read anew each round; against one pass that counts the "
              "text's \"<\"; medians of 7 rounds") {
  // Holds the generated page and deletes it on destruction, so it stays in scope for the whole
  // task: the result line still asks the file for its size.
  QTemporaryDir folder;
  QString path = files.isEmpty() ? QString() : files.first();
  if (path.isEmpty()) {
    path = folder.filePath(QStringLiteral("sample-page.html"));
    // The inner scope closes the file, and so flushes it, before the page is read back below.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(HighlightSamplePage(6 * 1000 * 1000).toUtf8()) < 0)
      return QStringLiteral("cannot write the generated page");
  }
  // Decoded as the editor decodes it.
  TFileCode code = fcNONE;
  bool readFailed = false;
  bool nulFound = false;
  const std::optional<QString> text =
      Textfileencoding::LoadFromFile(path, code, false, readFailed, nulFound);
  if (readFailed)
    return QStringLiteral("cannot read %1").arg(path);

  // Declared before the view and the HTML method that work on it through pointers, so it is
  // destroyed after both of them.
  TActivePage documents(path, *text);
  THtmlMethod html;
  html.Documents = &documents;
  QObject window;
  QToolBar bar;
  TSmartView view(&window, &bar, &html);
  // Captures the path by reference, which holds because the path is declared before the view and
  // not changed afterwards.
  view.ActiveFilePath = [&path] { return path; };
  view.ActiveModified = [] { return false; };

  std::vector<double> barTimes, passTimes;
  qint64 tags = 0;
  for (int round = 0; round < Rounds; ++round) {
    QElapsedTimer clock;
    clock.start();
    view.TextEdited();  // what was read of the page is dropped: it is read again
    view.Refresh(false);
    barTimes.push_back(clock.nsecsElapsed() / 1e6);

    clock.restart();
    // Reset in each round, so the reported count is that of one pass and not the sum of seven.
    tags = 0;
    // Each search resumes one past the last hit: in "<p><b>" it finds 0 and 3, then gets -1 from 4
    // on, which leaves 2.
    for (qsizetype at = text->indexOf(u'<'); at >= 0; at = text->indexOf(u'<', at + 1)) ++tags;
    passTimes.push_back(clock.nsecsElapsed() / 1e6);
  }
  // The ratio shown is that of the two medians, not a median of per-round ratios: 12 ms against 4
  // ms gives 3.00.
  const double barMs = Median(barTimes);
  const double passMs = Median(passTimes);
  return QStringLiteral(
             "%1 (%2 MB, %3 \"<\"): bar %4 ms, %5 buttons; one pass for \"<\" %6 ms "
             "(ratio %7)")
      .arg(QFileInfo(path).fileName())
      .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1)
      .arg(tags)
      .arg(barMs, 0, 'f', 2)
      .arg(view.Count())
      .arg(passMs, 0, 'f', 2)
      .arg(barMs / passMs, 0, 'f', 2);
}
