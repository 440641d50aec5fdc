// Replace-all in the program's own main window.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include "checks/Search.h"
#include "checks/SearchForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

QString ReplacementFor(const QString &word) {
  return word.toUpper() + QStringLiteral("_");
}

struct TReplaceRun {
  double Milliseconds = 0;
  int Count = 0;
};

// Answers the replace dialog and the question at the first match as a user
// does: the word and its replacement typed in, the downward (upward) button
// pressed, then "replace all". The clock starts at the button.
class TReplaceDialogUser : public QObject {
 public:
  TReplaceDialogUser(const QString &word, bool upward, QElapsedTimer &clock)
      : FWord(word), FUpward(upward), FClock(clock) {
    FPoll.setInterval(1);
    connect(&FPoll, &QTimer::timeout, this, [this] { Answer(); });
    FPoll.start();
  }

 private:
  void Answer() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == FAnswered)
      return;
    FAnswered = modal;
    if (auto *form = dynamic_cast<TSearchForm *>(modal)) {
      form->rFromWordList->setEditText(FWord);
      form->rToWordList->setEditText(ReplacementFor(FWord));
      form->rShowResult->setChecked(false);
      FClock.start();
      (FUpward ? form->GoUp : form->GoDown)->click();
    } else if (auto *question = dynamic_cast<TConfirmReplaceForm *>(modal)) {
      question->AllReplaceButton->click();
    }
  }

  QString FWord;
  bool FUpward;
  QElapsedTimer &FClock;
  QTimer FPoll;
  QPointer<QWidget> FAnswered;
};

// Opens the file, with the preview shown and its live text push on, and
// replaces every `word` from the text's start (upward: from its end) through
// the replace dialog, up to the repaint after the run.
std::optional<TReplaceRun> ReplaceAllIn(const QString &path, const QString &word, bool upward = false) {
  TBenchDesk desk;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  if (!tab || tab->FullPath != path)
    return std::nullopt;
  desk.AppInfo().UseRealTimePreview = true;
  desk.Window().PreviewWholePanel->show();
  desk.Memo()->Select(upward ? desk.Memo()->TextLength() : 0, 0);
  QCoreApplication::processEvents();
  TSearch &search = *desk.Window().Search;
  QElapsedTimer clock;
  {
    TReplaceDialogUser user(word, upward, clock);
    search.ShowReplaceDialog();
  }
  desk.Memo()->repaint();
  const double milliseconds = clock.isValid() ? clock.nsecsElapsed() / 1e6 : 0;
  return TReplaceRun{milliseconds, search.Options().Count};
}

struct TVimRun {
  double Milliseconds = 0;
  double SubstituteMilliseconds = 0;
};

// `vim -es` loading a copy of the file, replacing every `word` (case folded)
// as the task does and writing it: the whole time and that of its `:%s`
// alone (vim's own clock), or nullopt when vim is not installed or failed.
std::optional<TVimRun> VimReplaceAll(const QString &path, const QString &word,
                                     const QString &replacement) {
  QTemporaryDir folder;
  const QString copy = folder.filePath(QFileInfo(path).fileName());
  const QString clock = folder.filePath(QStringLiteral("substitute-seconds"));
  if (!QFile::copy(path, copy))
    return std::nullopt;
  // Neither the user's settings nor a swap or viminfo file.
  const QStringList arguments = {
      QStringLiteral("-es"),
      QStringLiteral("-u"),
      QStringLiteral("NONE"),
      QStringLiteral("-i"),
      QStringLiteral("NONE"),
      QStringLiteral("-n"),
      QStringLiteral("-c"),
      QStringLiteral("let g:start = reltime()"),
      QStringLiteral("-c"),
      QStringLiteral("%s/\\V%1/%2/gi").arg(word, replacement),
      QStringLiteral("-c"),
      QStringLiteral("call writefile([string(reltimefloat(reltime(g:start)))], '%1')").arg(clock),
      QStringLiteral("-c"),
      QStringLiteral("wq"),
      copy};
  const std::optional<double> whole = RunMilliseconds(QStringLiteral("vim"), arguments);
  QFile seconds(clock);
  if (!whole || !seconds.open(QIODevice::ReadOnly))
    return std::nullopt;
  return TVimRun{*whole, seconds.readAll().trimmed().toDouble() * 1000};
}

QString VimText(const QString &path, const QString &twice, const QString &word,
                const QString &replacement, double own, double ownTwice) {
  const std::optional<TVimRun> vim = VimReplaceAll(path, word, replacement);
  const std::optional<TVimRun> vimTwice = VimReplaceAll(twice, word, replacement);
  if (!vim || !vimTwice)
    return QStringLiteral("; vim -es did not run (not installed?)");
  return QStringLiteral(
             "; vim's :%s alone: %1 ms, twice over %2 ms; over it: %3, twice over %4 "
             "(goal: at most 2); vim -es loading, replacing and writing: %5 ms")
      .arg(vim->SubstituteMilliseconds, 0, 'f', 0)
      .arg(vimTwice->SubstituteMilliseconds, 0, 'f', 0)
      .arg(own / std::max(vim->SubstituteMilliseconds, 1e-3), 0, 'f', 2)
      .arg(ownTwice / std::max(vimTwice->SubstituteMilliseconds, 1e-3), 0, 'f', 2)
      .arg(vim->Milliseconds, 0, 'f', 0);
}

}  // namespace

KL_BENCH_TASK(ReplaceAllTask, "replace-all",
              "FILE WORD: the replace dialog's replace-all of WORD (case folded) in FILE and in "
              "FILE twice over, each opened in the program's main window with the preview's live "
              "text on, from the dialog's button to the repaint; the time of the second over the "
              "first shows whether the work grows with the text; the same upward from the end; "
              "beside it, when vim is installed, vim's :%s of the same files (its own clock)") {
  if (files.size() != 2)
    return QStringLiteral("give a file and a word");
  const QString &path = files[0];
  const QString &word = files[1];
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("cannot read %1").arg(path);
  const QByteArray bytes = file.readAll();
  QTemporaryDir folder;
  const QString twice = folder.filePath(QStringLiteral("twice-") + QFileInfo(path).fileName());
  QFile doubled(twice);
  if (!doubled.open(QIODevice::WriteOnly) || doubled.write(bytes + bytes) != 2 * bytes.size())
    return QStringLiteral("cannot write %1").arg(twice);
  doubled.close();
  const std::optional<TReplaceRun> once = ReplaceAllIn(path, word);
  const std::optional<TReplaceRun> both = ReplaceAllIn(twice, word);
  const std::optional<TReplaceRun> upward = ReplaceAllIn(path, word, true);
  if (!once || !both || !upward)
    return QStringLiteral("cannot open the texts");
  return QStringLiteral("%1 (%2 MB): %3 replaced in %4 ms; twice over: %5 replaced in %6 ms; "
                       "ratio %7 (linear: 2); upward: %9 replaced in %10 ms, over downward %11 "
                       "(goal: at most 1)%8")
      .arg(QFileInfo(path).fileName())
      .arg(bytes.size() / 1e6, 0, 'f', 1)
      .arg(once->Count)
      .arg(once->Milliseconds, 0, 'f', 0)
      .arg(both->Count)
      .arg(both->Milliseconds, 0, 'f', 0)
      .arg(both->Milliseconds / std::max(once->Milliseconds, 1e-3), 0, 'f', 2)
      .arg(VimText(path, twice, word, ReplacementFor(word), once->Milliseconds,
                   both->Milliseconds))
      .arg(upward->Count)
      .arg(upward->Milliseconds, 0, 'f', 0)
      .arg(upward->Milliseconds / std::max(once->Milliseconds, 1e-3), 0, 'f', 2);
}
