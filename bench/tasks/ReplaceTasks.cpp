// Replace-all in the program's own main window.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include "checks/Search.h"
#include "checks/SearchForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QString ReplacementFor(const QString &word) {
  return word.toUpper() + QStringLiteral("_");
}

struct TReplaceRun {
  // From the dialog's button to the repaint after the run.
  double Milliseconds = 0;
  // From the button to the question at the first match.
  double QuestionMilliseconds = 0;
  // The preview's live text push that the run's last change brings.
  double PushMilliseconds = 0;
  int Count = 0;
};

// Answers the replace dialog and the question at the first match as a user
// does: the word and its replacement typed in, case ignored, from the caret,
// the downward (upward) button pressed, then "replace all". The clock starts
// at the button; the question counts as asked when it is first painted.
class TReplaceDialogUser : public QObject {
 public:
  TReplaceDialogUser(const QString &word, bool upward, QElapsedTimer &clock)
      : FWord(word), FUpward(upward), FClock(clock) {
    qApp->installEventFilter(this);
  }
  ~TReplaceDialogUser() override { qApp->removeEventFilter(this); }
  double QuestionMilliseconds() const { return FQuestionMilliseconds; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show)
      if (auto *form = dynamic_cast<TSearchForm *>(watched))
        QTimer::singleShot(0, form, [this, form] { Search(*form); });
    if (event->type() == QEvent::Paint && FQuestionMilliseconds == 0)
      if (auto *question = dynamic_cast<TConfirmReplaceForm *>(watched)) {
        FQuestionMilliseconds = FClock.nsecsElapsed() / 1e6;
        QTimer::singleShot(0, question, [question] { question->AllReplaceButton->click(); });
      }
    return false;
  }

 private:
  void Search(TSearchForm &form) {
    form.rFromWordList->setEditText(FWord);
    form.rToWordList->setEditText(ReplacementFor(FWord));
    form.rMatchCase->setChecked(false);
    form.rStartPos.SetItemIndex(0);
    form.rShowResult->setChecked(false);
    FClock.start();
    (FUpward ? form.GoUp : form.GoDown)->click();
  }

  QString FWord;
  bool FUpward;
  QElapsedTimer &FClock;
  double FQuestionMilliseconds = 0;
};

// Waits until the preview's page has loaded, as it has by the time a user
// who opened a page has typed into the replace dialog; false when it did
// not within two minutes. A process that may not start the engine shows no
// page and has nothing to wait for.
bool PreviewLoaded(TBenchDesk &desk) {
  auto *view = desk.Window().PreviewWholePanel->findChild<QWebEngineView *>();
  if (!view)
    return true;
  QEventLoop loop;
  bool loaded = false;
  QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&] {
    loaded = true;
    loop.quit();
  });
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  return loaded;
}

// Bookmarks on `count` lines spread evenly over the text, as a user who
// marked places to come back to has them during a replace-all.
void AddSpreadMarks(TNotePad &memo, int count) {
  const qint64 length = memo.TextLength();
  for (int k = 1; k <= count; ++k) memo.AddMark(int(length * k / (count + 1)));
}

// Opens the file with the preview shown and its live text push on, and
// replaces every `word` from the text's start (upward: from its end) through
// the replace dialog, up to the repaint after the run; then the push of the
// replaced text to the preview on its own.
std::optional<TReplaceRun> ReplaceAllIn(const QString &path, const QString &word, bool upward,
                                        int marks) {
  TBenchDesk desk;
  desk.AppInfo().UseRealTimePreview = true;
  desk.Window().PreviewWholePanel->show();
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  if (!tab || tab->FullPath != path || !PreviewLoaded(desk))
    return std::nullopt;
  AddSpreadMarks(*desk.Memo(), marks);
  desk.Memo()->Select(upward ? desk.Memo()->TextLength() : 0, 0);
  QCoreApplication::processEvents();
  TSearch &search = *desk.Window().Search;
  QElapsedTimer clock;
  TReplaceRun run;
  {
    TReplaceDialogUser user(word, upward, clock);
    search.ShowReplaceDialog();
    run.QuestionMilliseconds = user.QuestionMilliseconds();
  }
  desk.Memo()->repaint();
  run.Milliseconds = clock.isValid() ? clock.nsecsElapsed() / 1e6 : 0;
  run.Count = search.Options().Count;
  QElapsedTimer push;
  push.start();
  desk.Window().RealTimePreviewTimerTimer();
  run.PushMilliseconds = push.nsecsElapsed() / 1e6;
  return run;
}

struct TVimRun {
  double Milliseconds = 0;
  double SubstituteMilliseconds = 0;
  // vim's own report of its substitutions ("N substitutions on M lines").
  QString Report;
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
      QStringLiteral("call writefile([string(reltimefloat(reltime(g:start))), v:statusmsg], '%1')")
          .arg(clock),
      QStringLiteral("-c"),
      QStringLiteral("wq"),
      copy};
  const std::optional<double> whole = RunMilliseconds(QStringLiteral("vim"), arguments);
  QFile seconds(clock);
  if (!whole || !seconds.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QList<QByteArray> lines = seconds.readAll().split('\n');
  return TVimRun{*whole, lines.value(0).trimmed().toDouble() * 1000,
                 QString::fromUtf8(lines.value(1).trimmed())};
}

QString Ms(double milliseconds) {
  return QString::number(milliseconds, 'f', 0);
}

double Over(double ours, double reference) {
  return ours / std::max(reference, 1e-3);
}

QString Two(double ratio) {
  return QString::number(ratio, 'f', 2);
}

QString Times(double ours, double reference) {
  return Two(Over(ours, reference));
}

// The figures of one round, each run right after the other.
struct TRound {
  TReplaceRun Down, Up, Twice;
  std::optional<TVimRun> Vim, VimTwice;
  QString Load;
};

TRound RunRound(const QString &path, const QString &twice, const QString &word, int marks) {
  TRound round;
  round.Load = LoadAverage();
  round.Down = ReplaceAllIn(path, word, false, marks).value_or(TReplaceRun{});
  round.Vim = VimReplaceAll(path, word, ReplacementFor(word));
  round.Up = ReplaceAllIn(path, word, true, marks).value_or(TReplaceRun{});
  round.Twice = ReplaceAllIn(twice, word, false, marks).value_or(TReplaceRun{});
  round.VimTwice = VimReplaceAll(twice, word, ReplacementFor(word));
  return round;
}

QString RoundText(int index, const TRound &round) {
  QString text = QStringLiteral(
                     "round %1 (load %2): down %3 ms (question after %4), up %5 ms "
                     "(question after %6), up over down %7; twice over %8 ms")
                     .arg(index + 1)
                     .arg(round.Load)
                     .arg(Ms(round.Down.Milliseconds))
                     .arg(Ms(round.Down.QuestionMilliseconds))
                     .arg(Ms(round.Up.Milliseconds))
                     .arg(Ms(round.Up.QuestionMilliseconds))
                     .arg(Times(round.Up.Milliseconds, round.Down.Milliseconds))
                     .arg(Ms(round.Twice.Milliseconds));
  if (round.Vim && round.VimTwice)
    text += QStringLiteral(
                "; vim's :%s %1 ms, twice over %2 ms; down over vim %3, up over vim "
                "%4, twice over vim's twice %5")
                .arg(Ms(round.Vim->SubstituteMilliseconds))
                .arg(Ms(round.VimTwice->SubstituteMilliseconds))
                .arg(Times(round.Down.Milliseconds, round.Vim->SubstituteMilliseconds))
                .arg(Times(round.Up.Milliseconds, round.Vim->SubstituteMilliseconds))
                .arg(Times(round.Twice.Milliseconds, round.VimTwice->SubstituteMilliseconds));
  return text +
         QStringLiteral("; preview push after the run %1 ms").arg(Ms(round.Down.PushMilliseconds));
}

// The median over the rounds of one figure of each.
template <typename Figure>
double MedianOver(const std::vector<TRound> &rounds, Figure figure) {
  std::vector<double> values;
  for (const TRound &round : rounds) values.push_back(figure(round));
  return Median(values);
}

QString MediansText(const std::vector<TRound> &rounds) {
  const auto vim = [](const std::optional<TVimRun> &run) {
    return run ? run->SubstituteMilliseconds : 0.0;
  };
  return QStringLiteral(
             "medians: down over vim %1 (goal: at most 2), up over down %2 (goal: at "
             "most 1), up over vim %3, twice over vim's twice %4, twice over once %5 "
             "(linear: 2)")
      .arg(Two(MedianOver(rounds,
                          [&](const TRound &r) { return Over(r.Down.Milliseconds, vim(r.Vim)); })))
      .arg(Two(MedianOver(
          rounds, [](const TRound &r) { return Over(r.Up.Milliseconds, r.Down.Milliseconds); })))
      .arg(Two(
          MedianOver(rounds, [&](const TRound &r) { return Over(r.Up.Milliseconds, vim(r.Vim)); })))
      .arg(Two(MedianOver(
          rounds, [&](const TRound &r) { return Over(r.Twice.Milliseconds, vim(r.VimTwice)); })))
      .arg(Two(MedianOver(rounds, [](const TRound &r) {
        return Over(r.Twice.Milliseconds, r.Down.Milliseconds);
      })));
}

}  // namespace

KL_BENCH_TASK(ReplaceAllTask, "replace-all",
              "FILE WORD [ROUNDS [MARKS]]: the replace dialog's replace-all of WORD (case "
              "folded, whole text) in FILE opened in the program's main window with the "
              "preview's live text on, from the dialog's button to the repaint, downward from "
              "the start and upward from the end, and downward in FILE twice over (linear: twice "
              "the time); in each round beside vim's :%s of the same files (its own clock), when "
              "vim is installed; the preview's push of the replaced text timed on its own; with "
              "MARKS bookmarks on lines spread evenly over each text") {
  if (files.size() < 2 || files.size() > 4)
    return QStringLiteral("give a file, a word and maybe a number of rounds and of bookmarks");
  const QString &path = files[0];
  const QString &word = files[1];
  const int rounds = files.size() >= 3 ? std::max(1, files[2].toInt()) : 3;
  const int marks = files.size() == 4 ? std::max(0, files[3].toInt()) : 0;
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
  std::vector<TRound> done;
  QStringList lines;
  for (int index = 0; index < rounds; ++index) {
    done.push_back(RunRound(path, twice, word, marks));
    lines << RoundText(index, done.back());
  }
  const TRound &first = done.front();
  if (first.Down.Count == 0 || first.Up.Count == 0 || first.Twice.Count == 0)
    return QStringLiteral("cannot open the texts, or no hit");
  const QString vimCount = first.Vim ? QStringLiteral("vim: \"%1\"").arg(first.Vim->Report)
                                     : QStringLiteral("vim did not run");
  return QStringLiteral(
             "%1 (%2 MB), \"%3\", %8 bookmarks: %4 replaced downward, %5 upward, %6 twice "
             "over (%7)\n")
             .arg(QFileInfo(path).fileName())
             .arg(bytes.size() / 1e6, 0, 'f', 1)
             .arg(word)
             .arg(first.Down.Count)
             .arg(first.Up.Count)
             .arg(first.Twice.Count)
             .arg(vimCount)
             .arg(marks) +
         lines.join(u'\n') + u'\n' + MediansText(done);
}
