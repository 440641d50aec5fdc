// Saving a large text through the save command in the program's own main
// window, beside vim writing the same file and iconv converting its text to
// the same code, in the same run.
#include "../BenchDesk.h"
#include "../BenchKeys.h"
#include "../BenchTask.h"

#include "checks/Search.h"
#include "documents/TFileControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Rounds = 3;

struct TSaveRun {
  double Milliseconds = 0;
  // The save's peak resident memory above what the window held before it.
  qint64 PeakAbove = 0;
  bool Clean = false;
};

bool TitleShowsModified(TBenchDesk &desk) { return desk.Window().windowTitle().contains(u"（更新）"_qs); }

// A key typed at the text's start as a user types it, then Ctrl+S (the save
// command's action, as its shortcut runs it) up to the window's title without
// the modified mark, once what the save posted has run. With `afterTick`, the
// backup timer ticks between the key and the save, as it does in any session
// longer than its interval: its snapshot is under way when the save comes.
TSaveRun SaveAfterAKey(TBenchDesk &desk, bool afterTick) {
  desk.Memo()->Select(0, 0);
  PressKey(*desk.Memo(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QCoreApplication::sendPostedEvents();
  if (afterTick)
    desk.AppInfo().RunAutoBackup();
  QAction *save = desk.Window().FindMenuItem(QStringLiteral("AddSave"));
  TSaveRun run;
  if (!save || !TitleShowsModified(desk))
    return run;
  const qint64 before = ProcessMemory("VmRSS:");
  ResetPeakMemory();
  QElapsedTimer clock;
  clock.start();
  save->trigger();
  QCoreApplication::sendPostedEvents();
  run.Milliseconds = clock.nsecsElapsed() / 1e6;
  run.PeakAbove = ProcessMemory("VmHWM:") - before;
  run.Clean = !TitleShowsModified(desk);
  return run;
}

// The time from `start` until the window has run what the save posted and
// takes an event again, as a key the user types next would wait.
double UntilAnswering(const QElapsedTimer &start) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
  return start.nsecsElapsed() / 1e6;
}

// Every `word` replaced (case folded) from the text's start as the replace
// dialog's "replace all" answer does; the count.
int ReplaceAll(TBenchDesk &desk, const QString &word) {
  TSearch &search = *desk.Window().Search;
  search.ConfirmReplace = [](bool) { return int(caReplaceAll); };
  TSearchOptions &options = search.Options();
  options = TSearchOptions();
  options.SearchText = word;
  options.ReplaceText = word.toUpper() + QStringLiteral("_");
  options.ReplaceMode = true;
  desk.Memo()->Select(0, 0);
  search.FindNext();
  return options.Count;
}

// `vim -es` loading the file and writing it: milliseconds, or nullopt when
// vim is not installed or failed.
std::optional<double> VimWrite(const QString &path) {
  const QStringList arguments = {QStringLiteral("-es"), QStringLiteral("-u"), QStringLiteral("NONE"),
                                 QStringLiteral("-i"), QStringLiteral("NONE"), QStringLiteral("-n"),
                                 QStringLiteral("-c"), QStringLiteral("wq"), path};
  return RunMilliseconds(QStringLiteral("vim"), arguments);
}

// iconv's name of a file code; empty for one it is not compared in.
QString IconvName(int code) {
  switch (code) {
  case fcANSI: return QStringLiteral("CP932");
  case fcEUC: return QStringLiteral("EUC-JP");
  case fcUTF8U: return QStringLiteral("UTF-8");
  default: return QString();
  }
}

// `iconv` converting the text, held as UTF-8 in `utf8`, to the code the save
// writes.
std::optional<double> IconvWrite(const QString &utf8, int code) {
  const QString name = IconvName(code);
  if (name.isEmpty())
    return std::nullopt;
  return RunMilliseconds(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), name, utf8});
}

QString Ms(const std::optional<double> &ms) {
  return ms ? QString::number(*ms, 'f', 0) : QStringLiteral("-");
}

QString Ratio(double ours, const std::optional<double> &reference) {
  return reference ? QString::number(ours / std::max(*reference, 1e-3), 'f', 2) : QStringLiteral("-");
}

std::optional<double> MedianOf(const std::vector<std::optional<double>> &values) {
  std::vector<double> known;
  for (const auto &value : values)
    if (value)
      known.push_back(*value);
  if (known.empty())
    return std::nullopt;
  return Median(known);
}

// Rounds of vim (on a copy of its own: a file written by another program
// would have the save ask first), iconv and the save after a key, one after
// the other; each round's figures and the medians with their ratios.
QString TimedRounds(TBenchDesk &desk, const QString &vimCopy, const QString &utf8, qint64 size, bool afterTick) {
  const int code = desk.AppInfo().GetActiveTab()->SaveCode;
  std::vector<std::optional<double>> vims, iconvs;
  std::vector<double> saves;
  QStringList rounds;
  double peak = 0;
  bool clean = true;
  for (int round = 0; round < Rounds; ++round) {
    vims.push_back(VimWrite(vimCopy));
    iconvs.push_back(IconvWrite(utf8, code));
    const TSaveRun run = SaveAfterAKey(desk, afterTick);
    saves.push_back(run.Milliseconds);
    peak = std::max(peak, double(run.PeakAbove) / double(std::max<qint64>(size, 1)));
    clean = clean && run.Clean;
    rounds << QStringLiteral("save %1 ms, vim -es %2 ms, iconv %3 ms")
                  .arg(run.Milliseconds, 0, 'f', 0)
                  .arg(Ms(vims.back()), Ms(iconvs.back()));
  }
  const double save = Median(saves);
  return QStringLiteral("[%1] median save %2 ms%3, over vim -es %4 (goal: at most 1), over iconv %5, "
                        "peak memory of a save %6 per byte of file")
      .arg(rounds.join(QStringLiteral("; ")))
      .arg(save, 0, 'f', 0)
      .arg(clean ? QString() : QStringLiteral(" (the title kept the modified mark)"))
      .arg(Ratio(save, MedianOf(vims)), Ratio(save, MedianOf(iconvs)))
      .arg(peak, 0, 'f', 2);
}

// The text of the file as UTF-8, for iconv to convert back; the path, empty
// when it could not be made.
QString Utf8Copy(const QString &path, int code, const QString &target) {
  const QString name = IconvName(code);
  if (name.isEmpty())
    return QString();
  if (name == u"UTF-8"_qs)
    return path;
  QProcess convert;
  convert.setStandardOutputFile(target);
  convert.start(QStringLiteral("iconv"), {QStringLiteral("-f"), name, QStringLiteral("-t"), QStringLiteral("UTF-8"), path});
  return convert.waitForFinished(-1) && convert.exitCode() == 0 ? target : QString();
}

}  // namespace

KL_BENCH_TASK(SaveLargeTask, "save-large",
              "FILE [WORD]: FILE copied, opened in the program's main window, a key typed and "
              "Ctrl+S (the save command) timed up to the title's clean mark, in rounds beside "
              "vim -es loading and writing the same copy and iconv converting its text from "
              "UTF-8 to the code saved, then with a backup tick between each key and save, "
              "then with the file given a second name (written in place); "
              "with WORD, the same after a replace-all of WORD; the "
              "save's peak memory per byte of file") {
  if (files.isEmpty() || files.size() > 2)
    return QStringLiteral("give a file and, for a save after a replace-all, a word");
  const QString &source = files[0];
  QTemporaryDir folder;
  const QString path = folder.filePath(QFileInfo(source).fileName());
  if (!QFile::copy(source, path))
    return QStringLiteral("cannot copy %1").arg(source);
  const qint64 size = QFileInfo(path).size();
  const QString vimCopy = folder.filePath(QStringLiteral("vim-") + QFileInfo(source).fileName());
  if (!QFile::copy(source, vimCopy))
    return QStringLiteral("cannot copy %1").arg(source);
  TBenchDesk desk;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  if (!tab || tab->FullPath != path)
    return QStringLiteral("cannot open %1").arg(path);
  const QString utf8 = Utf8Copy(path, tab->SaveCode, folder.filePath(QStringLiteral("utf8.txt")));
  QString summary = QStringLiteral("%1 (%2 MB, %3): ")
                        .arg(QFileInfo(source).fileName())
                        .arg(size / 1e6, 0, 'f', 1)
                        .arg(TFileControl::CodeName(tab->SaveCode));
  summary += TimedRounds(desk, vimCopy, utf8, size, false);
  summary += QStringLiteral("; a backup tick between the key and the save: ") +
             TimedRounds(desk, vimCopy, utf8, size, true);
  // A file with a second name is written into itself, so that both names
  // go on naming it: its saves are compared with the ones above.
  const QString secondName = folder.filePath(QStringLiteral("second-name-") + QFileInfo(source).fileName());
  if (link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()) == 0) {
    summary += QStringLiteral("; written in place (the file has a second name), a backup tick between the key and the save: ") +
               TimedRounds(desk, vimCopy, utf8, size, true);
    QFile::remove(secondName);
  }
  if (files.size() == 2) {
    const int replaced = ReplaceAll(desk, files[1]);
    summary += QStringLiteral("; after %1 replaced, a backup tick before each save: ").arg(replaced) +
               TimedRounds(desk, vimCopy, utf8, size, true);
  }
  return summary;
}

namespace {

// A save of the large text as the user sees it end: the title without its
// modified mark, then the window taking an event again.
struct TSaveSeen {
  double Clean = 0;
  double Answering = 0;
  bool Ok = false;
};

TSaveSeen SaveSeen(TBenchDesk &desk) {
  QAction *save = desk.Window().FindMenuItem(QStringLiteral("AddSave"));
  TSaveSeen seen;
  if (!save || !TitleShowsModified(desk))
    return seen;
  QElapsedTimer clock;
  clock.start();
  save->trigger();
  QCoreApplication::sendPostedEvents();
  seen.Clean = clock.nsecsElapsed() / 1e6;
  seen.Ok = !TitleShowsModified(desk);
  seen.Answering = UntilAnswering(clock);
  return seen;
}

// The window runs its events for a while, as it does while a user pauses:
// previews load, timers tick, background parsing goes on.
void Pause(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool OpenCopy(TBenchDesk &desk, const QString &source, const QString &path) {
  if (!QFile::exists(path) && !QFile::copy(source, path))
    return false;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  return tab && tab->FullPath == path;
}

// A key at the text's start, a backup tick, a pause, then the save.
TSaveSeen KeyThenSave(TBenchDesk &desk) {
  desk.Memo()->Select(0, 0);
  PressKey(*desk.Memo(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QCoreApplication::sendPostedEvents();
  desk.AppInfo().RunAutoBackup();
  Pause(1500);
  return SaveSeen(desk);
}

TSaveSeen ReplaceThenSave(TBenchDesk &desk, const QString &word) {
  ReplaceAll(desk, word);
  desk.AppInfo().RunAutoBackup();
  Pause(1500);
  return SaveSeen(desk);
}

// The start of the page, cut at a line's end, as a small page of its own.
bool WriteSmallPage(const QString &page, const QString &path, qint64 bytes) {
  QFile in(page);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  QByteArray head = in.read(bytes);
  head.truncate(head.lastIndexOf('\n') + 1);
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(head) == head.size();
}

// Eight tabs: six small pages, the page and the large text last; both
// previews shown; in several tabs a key, a backup tick and a replace-all,
// as a long session leaves them. False when a file would not open.
bool StartLongSession(TBenchDesk &desk, const QString &large, const QString &page, const QString &pageWord) {
  for (int n = 1; n <= 6; ++n) {
    const QString small = desk.TempPath(QStringLiteral("small-%1.html").arg(n));
    if (!WriteSmallPage(page, small, 64 * 1024 * n) || !OpenCopy(desk, small, small))
      return false;
    desk.Memo()->Select(0, 0);
    PressKey(*desk.Memo(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    if (n % 2 == 0)
      ReplaceAll(desk, pageWord);
    desk.AppInfo().RunAutoBackup();
    Pause(300);
  }
  if (QAction *floating = desk.Window().FindMenuItem(QStringLiteral("LocalBrowseCurrentFile")))
    floating->trigger();
  if (!OpenCopy(desk, page, desk.TempPath(QFileInfo(page).fileName())))
    return false;
  ReplaceAll(desk, pageWord);
  desk.AppInfo().RunAutoBackup();
  Pause(2000);
  if (!OpenCopy(desk, large, desk.TempPath(QFileInfo(large).fileName())))
    return false;
  Pause(2000);
  return desk.AppInfo().TabCount() == 8;
}

QString SeenText(const TSaveSeen &seen) {
  return seen.Ok ? QStringLiteral("%1/%2").arg(seen.Clean, 0, 'f', 0).arg(seen.Answering, 0, 'f', 0)
                 : QStringLiteral("failed");
}

}  // namespace

KL_BENCH_TASK(SaveLongSessionTask, "save-long-session",
              "LARGE WORD PAGE PAGEWORD: in rounds, a fresh window with LARGE alone and a long session "
              "(eight tabs: six small pages cut from PAGE, PAGE and LARGE; both previews shown; keys, "
              "backup ticks and replace-alls of PAGEWORD in several tabs), one after the other; in each, "
              "a key in LARGE then Ctrl+S, and a replace-all of WORD then Ctrl+S, timed to the title's "
              "clean mark and to the window taking an event again (ms clean/answering)") {
  if (files.size() != 4)
    return QStringLiteral("give LARGE WORD PAGE PAGEWORD");
  const QString &large = files[0], &word = files[1], &page = files[2], &pageWord = files[3];
  std::vector<double> freshKey, freshReplace, longKey, longReplace;
  QStringList rounds;
  for (int round = 0; round < Rounds; ++round) {
    QString line = QStringLiteral("round %1 load %2: ").arg(round + 1).arg(LoadAverage());
    {
      TBenchDesk desk;
      if (!OpenCopy(desk, large, desk.TempPath(QFileInfo(large).fileName())))
        return QStringLiteral("cannot open %1").arg(large);
      Pause(2000);
      const TSaveSeen key = KeyThenSave(desk);
      const TSaveSeen replace = ReplaceThenSave(desk, word);
      freshKey.push_back(key.Answering);
      freshReplace.push_back(replace.Answering);
      line += QStringLiteral("fresh key %1, replace %2; ").arg(SeenText(key), SeenText(replace));
    }
    {
      TBenchDesk desk;
      if (!StartLongSession(desk, large, page, pageWord))
        return QStringLiteral("the long session did not open its eight tabs");
      const TSaveSeen key = KeyThenSave(desk);
      const TSaveSeen replace = ReplaceThenSave(desk, word);
      longKey.push_back(key.Answering);
      longReplace.push_back(replace.Answering);
      line += QStringLiteral("long key %1, replace %2").arg(SeenText(key), SeenText(replace));
    }
    rounds << line;
  }
  return QStringLiteral("[%1] medians to answering: fresh key %2 ms, replace %3 ms; long key %4 ms, replace %5 ms")
      .arg(rounds.join(QStringLiteral("; ")))
      .arg(Median(freshKey), 0, 'f', 0)
      .arg(Median(freshReplace), 0, 'f', 0)
      .arg(Median(longKey), 0, 'f', 0)
      .arg(Median(longReplace), 0, 'f', 0);
}
