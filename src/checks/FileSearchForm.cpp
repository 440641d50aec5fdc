#include "checks/FileSearchForm.h"

#include "checks/CheckSettings.h"
#include "checks/RunGuard.h"
#include "checks/SearchSensor.h"
#include "platform/CaseMapping.h"
#include "platform/FreeMemory.h"
#include "platform/HugePages.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using namespace CheckSettings;

void ForEachLineHolding(const QString &text, const QString &keyword, bool matchCase,
                        const TLineHit &hit) {
  // A keyword with a line break never lies within one line.
  if (keyword.isEmpty() || keyword.contains(u'\n') || keyword.contains(u'\r'))
    return;
  const QString folded = matchCase ? QString() : CaseMapping::UpperCase(text);
  const QString key = matchCase ? keyword : CaseMapping::UpperCase(keyword);
  const QStringView haystack = matchCase ? QStringView(text) : QStringView(folded);
  const QChar *data = text.constData();
  qsizetype lineStart = 0;
  qsizetype counted = 0;
  int line = 0;
  // Counts the line breaks (CR+LF as one) between the last counted place and `to`.
  const auto countTo = [&](qsizetype to) {
    for (; counted < to; ++counted) {
      const QChar c = data[counted];
      if (c == u'\n' || (c == u'\r' && (counted + 1 >= text.size() || data[counted + 1] != u'\n'))) {
        ++line;
        lineStart = counted + 1;
      }
    }
  };
  for (qsizetype at = haystack.indexOf(key); at >= 0;) {
    countTo(at);
    qsizetype lineEnd = at;
    while (lineEnd < text.size() && data[lineEnd] != u'\n' && data[lineEnd] != u'\r')
      ++lineEnd;
    if (!hit(line, text.mid(lineStart, lineEnd - lineStart)))
      return;
    if (lineEnd >= text.size())
      return;
    at = haystack.indexOf(key, lineEnd);
  }
}

namespace {

// The history completes what is typed only in the letter case typed: the
// keyword of a case-sensitive search and a folder's name are taken as typed,
// never turned into an older entry that differs in case.
void CompleteInTypedCase(QComboBox *box) {
  if (QCompleter *completer = box->completer())
    completer->setCaseSensitivity(Qt::CaseSensitive);
}

// The blocks of found lines of the last search, held here beside the list
// that shows them. The list lets them go when the next search starts, which
// then fills them again: their pages are there already, where fresh ones
// cost a fault each, and a huge one a search of the machine's memory for
// room. A block is taken again only once nothing else holds it; at the end
// of a search those it did not take are given back.
class TSpareBlocks {
 public:
  static TSpareBlocks &Shared() {
    static TSpareBlocks spare;
    return spare;
  }
  // A block of at least `size` bytes that nothing else holds; none when there is none.
  QByteArray Take(qsizetype size) {
    std::lock_guard<std::mutex> lock(FLock);
    const auto free = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const QByteArray &block) {
      return block.isDetached() && block.size() >= size;
    });
    if (free == FBlocks.end())
      return QByteArray();
    QByteArray block = std::move(*free);
    FBlocks.erase(free);
    return block;
  }
  void Hold(const QByteArray &block) {
    std::lock_guard<std::mutex> lock(FLock);
    FBlocks.push_back(block);
  }
  void GiveBackUnused() {
    std::lock_guard<std::mutex> lock(FLock);
    std::erase_if(FBlocks, [](const QByteArray &block) { return block.isDetached(); });
  }

 private:
  std::mutex FLock;
  std::vector<QByteArray> FBlocks;
};

// Where a worker reads files and keeps the lines it finds in them: blocks it
// fills in turn, each file read past the lines kept so far, its found lines
// then moved down to follow them, so that the rest of the block takes the
// next file. The pages a read fills are kept lines or read over again: a
// fresh program's first search pays for little more fresh memory than the
// lines it keeps, where reading into storage of its own and copying the
// lines out paid for both, every page of it a fault, each clearing its
// page first. A search that lists tens of thousands of lines allocates a
// block now and then instead of one for every file, and a large block is
// backed by huge pages, so that its memory costs a few page faults rather
// than one every 4 KB. Blocks grow from small ones, so that a search with few
// hits keeps little. A block is written only past the bytes already handed
// out, through the pointer taken while the worker alone held it: the results
// sharing it read bytes that no longer change.
class TFoundLineBlocks {
 public:
  // Room for a file of `size` bytes and a NUL after them: past the lines
  // kept in the block, or in storage of the worker's own that the next such
  // file reads over. A block is given up for a new one only once lines fill
  // half of it: the list keeps a block whole, every page a read filled, and
  // a new block for each large file that missed the rest of the last one by
  // a little kept a file's worth of memory for every file with a hit. A file
  // larger than any block is made also goes there, and that storage is given
  // back once its lines are kept.
  char *Room(qsizetype size) {
    if (size + 1 <= FBlock.size() - FUsed)
      return FData + FUsed;
    if (size < MostRoom && !HalfFree()) {
      Start(size + 1);
      return FData + FUsed;
    }
    if (FOwn.size() < size + 1)
      FOwn = UnfilledBytes(std::max(size + 1, std::min(2 * FOwn.size(), MostRoom)));
    return FOwn.data();
  }

  // The hits that lie in the file's bytes get their lines in the block,
  // which the result then shares. A file read into the block lies where its
  // lines go: each line moves down past the lines before it, never over a
  // line not yet moved, as a file's lines come in the order they lie.
  void Keep(QByteArrayView fileBytes, TFileSearchResult &result) {
    qsizetype total = 0;
    for (const TFoundLine &hit : result.Hits)
      if (hit.Offset >= 0)
        total += hit.Length;
    if (total > 0) {
      if (fileBytes.data() != FData + FUsed && total > FBlock.size() - FUsed)
        Start(total);
      for (TFoundLine &hit : result.Hits) {
        if (hit.Offset < 0)
          continue;
        std::memmove(FData + FUsed, fileBytes.data() + hit.Offset, size_t(hit.Length));
        hit.Offset = FUsed;
        FUsed += hit.Length;
      }
      result.Utf8Lines = FBlock;
    }
    if (FOwn.size() > MostRoom)
      FOwn = QByteArray();
  }

 private:
  static constexpr qsizetype FirstSize = 64 * 1024;
  static constexpr qsizetype MostSize = 8 * 1024 * 1024;
  // A file this large is read into storage of its own.
  static constexpr qsizetype MostRoom = 32 * 1024 * 1024;

  bool HalfFree() const { return !FBlock.isNull() && FUsed - FFirst < (FBlock.size() - FFirst) / 2; }

  void Start(qsizetype least) {
    const qsizetype size = std::max(FNextSize, least);
    FBlock = TSpareBlocks::Shared().Take(size);
    FUsed = 0;
    if (FBlock.isNull()) {
      // A block of huge pages is filled from a huge page's border on and
      // ends on one: the bytes before the first border and after the last
      // would lie on small pages, each a fault of its own, and the reads fill
      // a block to its end. The room outside the borders is never touched.
      const qsizetype huge = qsizetype(HugePageSize);
      const qsizetype room = size >= huge ? (size + huge - 1) / huge * huge : size;
      const qsizetype lead = size >= huge ? huge : 0;
      FBlock = UnfilledBytes(room + lead);
      FUsed = lead > 0 ? qsizetype(BytesToHugePageBorder(FBlock.data())) : 0;
      FBlock.resize(FUsed + room);
      // Also where the allocator placed the block among others (as it does
      // once blocks of the size have been given back): a block never grows.
      AdviseHugePages(FBlock.data() + FUsed, size_t(room));
    }
    FData = FBlock.data();
    FFirst = FUsed;
    TSpareBlocks::Shared().Hold(FBlock);
    // After the first, a block is at least a huge page.
    FNextSize = std::min(std::max(FNextSize * 2, qsizetype(HugePageSize)), MostSize);
  }

  QByteArray FBlock;
  char *FData = nullptr;
  qsizetype FUsed = 0;
  // Where the block's lines start.
  qsizetype FFirst = 0;
  qsizetype FNextSize = FirstSize;
  QByteArray FOwn;
};

}  // namespace

TFileSearchForm::TFileSearchForm(QWidget *owner, TSearchSensor *sensor)
    : QDialog(owner), FSensor(sensor) {
  setObjectName(u"FileSearchForm"_s);
  setWindowTitle(u"ファイル検索"_s);
  auto *layout = new QVBoxLayout(this);
  Pages = new QStackedWidget(this);
  layout->addWidget(Pages);

  SearchPage = new QWidget(Pages);
  SearchPage->setObjectName(u"SearchPage"_s);
  auto *form = new QFormLayout(SearchPage);
  SearchWord = new QComboBox(SearchPage);
  SearchWord->setObjectName(u"SearchWord"_s);
  SearchWord->setEditable(true);
  SearchWord->setInsertPolicy(QComboBox::NoInsert);
  CompleteInTypedCase(SearchWord);
  SearchWord->setMinimumWidth(320);
  form->addRow(u"検索文字(&S):"_s, SearchWord);
  auto *dirRow = new QHBoxLayout();
  SearchDir = new QComboBox(SearchPage);
  SearchDir->setObjectName(u"SearchDir"_s);
  SearchDir->setEditable(true);
  SearchDir->setInsertPolicy(QComboBox::NoInsert);
  CompleteInTypedCase(SearchDir);
  SpeedButton1 = new QToolButton(SearchPage);
  SpeedButton1->setObjectName(u"SpeedButton1"_s);
  SpeedButton1->setText(u"参照"_s);
  dirRow->addWidget(SearchDir, 1);
  dirRow->addWidget(SpeedButton1);
  // A row of a layout gets no buddy for its label: Alt+F must reach the folder.
  auto *dirLabel = new QLabel(u"検索フォルダ(&F):"_s, SearchPage);
  dirLabel->setBuddy(SearchDir);
  form->addRow(dirLabel, dirRow);
  WithinTabs = new QCheckBox(u"タブで開かれたファイルから検索(&T)"_s, SearchPage);
  WithinTabs->setObjectName(u"WithinTabs"_s);
  MatchCase = new QCheckBox(u"大文字小文字を区別(&C)"_s, SearchPage);
  MatchCase->setObjectName(u"MatchCase"_s);
  form->addRow(WithinTabs);
  form->addRow(MatchCase);
  Pages->addWidget(SearchPage);

  ProcessPage = new QWidget(Pages);
  ProcessPage->setObjectName(u"ProcessPage"_s);
  auto *process = new QVBoxLayout(ProcessPage);
  InfoPanel = new QLabel(u"検索中..."_s, ProcessPage);
  InfoPanel->setObjectName(u"InfoPanel"_s);
  FileProcess = new QProgressBar(ProcessPage);
  FileProcess->setObjectName(u"FileProcess"_s);
  FileProcess->setTextVisible(false);
  process->addWidget(InfoPanel);
  process->addWidget(FileProcess);
  auto *counters = new QFormLayout();
  FileCount = new QLabel(u"0"_s, ProcessPage);
  FoundCount = new QLabel(u"0"_s, ProcessPage);
  SkipCount = new QLabel(u"0"_s, ProcessPage);
  FileCount->setObjectName(u"FileCount"_s);
  FoundCount->setObjectName(u"FoundCount"_s);
  SkipCount->setObjectName(u"SkipCount"_s);
  counters->addRow(u"総ファイル数:"_s, FileCount);
  counters->addRow(u"発見数:"_s, FoundCount);
  counters->addRow(u"スキップ数:"_s, SkipCount);
  process->addLayout(counters);
  Pages->addWidget(ProcessPage);

  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  Cancel = new QPushButton(u"キャンセル"_s, this);
  Cancel->setObjectName(u"Cancel"_s);
  Stop = new QPushButton(u"中止"_s, this);
  Stop->setObjectName(u"Stop"_s);
  Stop->setEnabled(false);
  Next = new QPushButton(u"実行"_s, this);
  Next->setObjectName(u"Next"_s);
  Next->setDefault(true);
  buttons->addWidget(Cancel);
  buttons->addWidget(Stop);
  buttons->addWidget(Next);
  layout->addLayout(buttons);

  connect(Next, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(Stop, &QPushButton::clicked, this, [this] { StopClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(WithinTabs, &QCheckBox::toggled, this, [this] { WithinTabsClick(); });
  connect(SearchWord, &QComboBox::editTextChanged, this, [this] { UpdateRunButton(); });
}

void TFileSearchForm::showEvent(QShowEvent *event) {
  if (!FShown) {
    FShown = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TFileSearchForm::FormShow() {
  if (QWidget *owner = parentWidget())
    move(owner->window()->frameGeometry().topLeft() + QPoint(50, 50));
  MatchCase->setChecked(ReadBool(u"FILESEARCH"_s, u"MatchCase"_s, false));
  WithinTabs->setChecked(ReadBool(u"FILESEARCH"_s, u"WithinTabs"_s, false));
  WithinTabsClick();
  Pages->setCurrentWidget(SearchPage);
  LoadComboItems(SearchWord, u"FileSearchSearchWords"_s);
  LoadComboItems(SearchDir, u"FileSearchSearchDir"_s);
  SearchDir->setEditText(NativePath::ShownInLine(CurrentFolder ? CurrentFolder() : QString()));
  SearchWord->setFocus();
  UpdateRunButton();
}

// An empty keyword would list every line of every file.
void TFileSearchForm::UpdateRunButton() {
  if (Pages->currentWidget() == SearchPage)
    Next->setEnabled(!SearchWord->currentText().isEmpty());
}

void TFileSearchForm::WithinTabsClick() { SearchDir->setEnabled(!WithinTabs->isChecked()); }

void TFileSearchForm::SpeedButton1Click() {
  QString path;
  const QString start = CurrentFolder ? CurrentFolder() : QString();
  if (BrowseForFolder && BrowseForFolder(this, path, start))
    SearchDir->setEditText(NativePath::ShownInLine(path));
}

void TFileSearchForm::StopClick() {
  Stop->setEnabled(false);
  StopRequested = true;
}

void TFileSearchForm::NextClick() {
  if (Pages->currentWidget() == ProcessPage) {
    // Equal entries already in the lists stay where they are.
    for (const auto &[box, section] : {std::pair{SearchWord, u"FileSearchSearchWords"_s},
                                       std::pair{SearchDir, u"FileSearchSearchDir"_s}}) {
      QStringList items{box->currentText()};
      for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
      WriteList(section, items, 30);
    }
    accept();
    return;
  }
  // A folder typed as lines show names, read as several, is not guessed;
  // the one it reads as is the one searched. A relative one is read from
  // the folder the dialog was opened for, not the program's working folder;
  // one that cannot be entered would search nothing, and says why instead.
  if (!WithinTabs->isChecked()) {
    const QString typed = SearchDir->currentText();
    const QString from = CurrentFolder ? CurrentFolder() : QString();
    const std::vector<QString> read = NativePath::PathsReadAs(typed, from);
    std::vector<QString> meant = read;
    std::erase_if(meant, [](const QString &path) { return !NativePath::Stat(path).IsDir; });
    const auto warn = [this](const QString &text) { MessageBox(this, text, windowTitle(), MB_OK | MB_ICONWARNING); };
    if (meant.size() > 1) {
      warn(NativePath::ReadsAsSeveralText(typed));
      return;
    }
    // No folder there: the path as the same reading names it ("~/…" in the home folder).
    const QString folder = !meant.empty() ? meant.front() : read.empty() ? NativePath::Absolute(typed, from) : read.front();
    if (!NativePath::CanEnter(folder)) {
      warn(NativePath::CannotEnterText(folder));
      SearchDir->setFocus();
      return;
    }
    FSearchedFolder = folder;
  }
  Pages->setCurrentWidget(ProcessPage);
  Next->setText(u"閉じる(&C)"_s);
  Next->setEnabled(false);
  Cancel->setEnabled(false);
  Stop->setEnabled(true);
  SearchFiles();
  Stop->setEnabled(false);
  Next->setEnabled(true);
}

void TFileSearchForm::keyPressEvent(QKeyEvent *event) {
  // Escape stops a search first; once it has ended, it closes.
  if (event->key() == Qt::Key_Escape && FSearching) {
    StopClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFileSearchForm::done(int result) {
  if (FSearching) {
    StopClick();
    return;
  }
  FormClose();
  QDialog::done(result);
}

void TFileSearchForm::FormClose() {
  WriteBool(u"FILESEARCH"_s, u"MatchCase"_s, MatchCase->isChecked());
  WriteBool(u"FILESEARCH"_s, u"WithinTabs"_s, WithinTabs->isChecked());
}

namespace {

// Compared in place: a copy of each path per comparison costs more than the
// comparison.
std::vector<TFileSearchEntry> SortedTabEntries(std::vector<TFileSearchEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
    static constexpr QStringView current = u"<CURRENT>";
    return (a.Current ? current : QStringView(a.Path)) < (b.Current ? current : QStringView(b.Path));
  });
  return entries;
}

// Every path shares the folder's: sorting the names sorts the paths. The
// name is joined as it is, also one that reads like a path of its own.
// The box shows the folder in one line; the folder itself is its bytes.
std::vector<TFileSearchEntry> FolderEntries(const QString &folder) {
  std::vector<NativePath::TListedFile> files = NativePath::ListFiles(folder);
  std::sort(files.begin(), files.end(),
            [](const auto &a, const auto &b) { return a.Name < b.Name; });
  QString prefix = QDir(folder).path();
  if (!prefix.isEmpty() && !prefix.endsWith(u'/'))
    prefix += u'/';
  std::vector<TFileSearchEntry> entries;
  entries.reserve(files.size());
  for (const NativePath::TListedFile &file : files)
    entries.push_back({prefix + file.Name, QString(), false, file.Typed});
  return entries;
}

}  // namespace

// The tabs are asked here, on the window's thread; what grows with the number
// of files, the folder's listing and the sort, runs on a worker.
TFileSearchLister TFileSearchForm::EntryLister() const {
  if (WithinTabs->isChecked())
    return [tabs = TabEntries ? TabEntries() : std::vector<TFileSearchEntry>()] { return SortedTabEntries(tabs); };
  return [folder = FSearchedFolder] { return FolderEntries(folder); };
}

struct TParallelFileSearch::TState {
  std::mutex Lock;
  std::condition_variable Done;
  // The entry whose result the taker waits for: only its worker wakes it,
  // not every worker after every file.
  int Awaited = -1;
  bool Listed = false;
  std::atomic<int> Next{0};
  std::atomic<bool> Cancelled{false};
  std::vector<TFileSearchResult> Results;
  std::vector<char> Ready;
  std::vector<std::thread> Workers;
};

TParallelFileSearch::TParallelFileSearch(TFileSearchLister list, const QString &keyword, bool matchCase,
                                         const TSearchFallback &fallback,
                                         const QString &currentText, const QString &currentPath)
    : FList(std::move(list)),
      FKeyword(keyword),
      FMatchCase(matchCase),
      FFileKeyword(keyword, matchCase),
      FFallback(fallback),
      FCurrentText(currentText),
      FCurrentPath(currentPath),
      FState(std::make_unique<TState>()) {
  // The cores this process may run on, not the machine's: more workers than
  // those only take turns, each switch costing what the taker needs.
  const int workers = std::min(4, std::max(1, QThread::idealThreadCount()));
  for (int i = 0; i < workers; ++i)
    FState->Workers.emplace_back([this, lists = i == 0] {
      if (lists)
        List();
      Work();
    });
}

TParallelFileSearch::~TParallelFileSearch() {
  Cancel();
  for (std::thread &worker : FState->Workers)
    worker.join();
  // The workers allocated in arenas of their own, which keep what the
  // search let go for threads that come only with the next search: once the
  // workers are gone and the listing and unread results are freed, that
  // memory, and what the list let go as the search started, is handed back.
  FState.reset();
  std::vector<TFileSearchEntry>().swap(FEntries);
  TSpareBlocks::Shared().GiveBackUnused();
  ReturnFreeMemory();
}

void TParallelFileSearch::Cancel() { FState->Cancelled = true; }

TFileSearchResult TParallelFileSearch::Search(const TFileSearchEntry &entry,
                                              TSearchedFile &file) const {
  TFileSearchResult result;
  const auto keep = [&](int line, QString lineText) {
    result.Hits.push_back({line, std::move(lineText)});
    return !FState->Cancelled;
  };
  // A line of bytes is kept as its bytes: the list shows a handful of rows
  // at a time, and tens of thousands of lines widened to texts of their own
  // cost more than reading the files. Where it lies in the file is noted
  // first, and the lines are copied out once the file is done (Work).
  const auto keepBytes = [&](int line, QByteArrayView utf8) {
    result.Hits.push_back({line, QString(), utf8.data() - file.Bytes.constData(), utf8.size()});
    return !FState->Cancelled;
  };
  if (entry.Current) {
    result.Read = true;
    result.Path = FCurrentPath;
    ForEachLineHolding(FCurrentText, FKeyword, FMatchCase, keep);
    return result;
  }
  result.Path = entry.Path;
  // A snapshot stands for its file only while that file is there.
  if (!entry.Snapshot.isEmpty() && !NativePath::Stat(entry.Path).IsFile)
    return result;
  result.Read = SearchFile(entry.Snapshot.isEmpty() ? entry.Path : entry.Snapshot, FFallback,
                           FFileKeyword, file, keep, keepBytes, entry.ListedAsFile);
  return result;
}

void TParallelFileSearch::List() {
  std::vector<TFileSearchEntry> entries = FState->Cancelled ? std::vector<TFileSearchEntry>() : FList();
  {
    std::lock_guard<std::mutex> lock(FState->Lock);
    FEntries = std::move(entries);
    FState->Results.resize(FEntries.size());
    FState->Ready.assign(FEntries.size(), 0);
    FState->Listed = true;
  }
  FState->Done.notify_all();
}

void TParallelFileSearch::Work() {
  TFoundLineBlocks blocks;
  TSearchedFile file;
  file.Room = [&blocks](qsizetype size) { return blocks.Room(size); };
  {
    std::unique_lock<std::mutex> lock(FState->Lock);
    FState->Done.wait(lock, [this] { return FState->Listed; });
  }
  const int count = int(FEntries.size());
  for (int index = FState->Next++; index < count && !FState->Cancelled;
       index = FState->Next++) {
    TFileSearchResult result = Search(FEntries[size_t(index)], file);
    blocks.Keep(file.Bytes, result);
    file.Bytes = QByteArray();
    bool awaited = false;
    {
      std::lock_guard<std::mutex> lock(FState->Lock);
      FState->Results[size_t(index)] = std::move(result);
      FState->Ready[size_t(index)] = 1;
      awaited = FState->Awaited == index;
    }
    if (awaited)
      FState->Done.notify_all();
  }
}

void TParallelFileSearch::WaitFor(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready,
                                  const std::function<void()> &idle) {
  while (!ready()) {
    FState->Done.wait_for(lock, std::chrono::milliseconds(20));
    if (!ready() && idle) {
      lock.unlock();
      idle();
      lock.lock();
    }
  }
}

int TParallelFileSearch::Count(const std::function<void()> &idle) {
  std::unique_lock<std::mutex> lock(FState->Lock);
  WaitFor(lock, [this] { return FState->Listed; }, idle);
  return int(FEntries.size());
}

TFileSearchResult TParallelFileSearch::Take(int index, const std::function<void()> &idle) {
  std::unique_lock<std::mutex> lock(FState->Lock);
  FState->Awaited = index;
  WaitFor(lock, [this, index] { return FState->Listed && FState->Ready[size_t(index)]; }, idle);
  return std::move(FState->Results[size_t(index)]);
}

void TFileSearchForm::SearchFiles() {
  FSensor->Clear();
  if (ShowKeywordPage)
    ShowKeywordPage();
  const QString keyword = SearchWord->currentText();
  const bool matchCase = MatchCase->isChecked();
  FileProcess->setValue(0);
  int files = 0, found = 0, skipped = 0, at = 0;
  QString lastPath;
  bool lastRead = false;
  FSearching = true;
  // Only this dialog takes input while it searches: its stop button works,
  // the documents it reads stay as they are.
  TRunGuard guard(this);
  // The counters, the file name and the bar are set when the window's events
  // run, the only time they can be seen: setting them for every file of a
  // large folder cost the window's thread more than listing the hits.
  const auto showProgress = [&] {
    if (lastRead) {
      QString folder;
      QString fileName;
      SplitHitPath(lastPath, folder, fileName);
      InfoPanel->setText(fileName + u"..."_s);
    }
    FileCount->setText(QString::number(files));
    FoundCount->setText(QString::number(found));
    SkipCount->setText(QString::number(skipped));
    FileProcess->setValue(at);
  };
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  const auto pulse = [&](bool always) {
    if (always || sinceEvents.elapsed() >= 30) {
      showProgress();
      guard.ProcessMessages();
      sinceEvents.restart();
    }
  };
  // The files are read and searched on worker threads; this thread lists
  // their hits in entry order and keeps the dialog responsive.
  TParallelFileSearch search(EntryLister(), keyword, matchCase,
                             ReadFallback ? ReadFallback() : TSearchFallback(),
                             WithinTabs->isChecked() && CurrentText ? CurrentText() : QString(),
                             ActiveFileName ? ActiveFileName() : QString());
  const int count = search.Count([&] { pulse(true); });
  FileProcess->setMaximum(count);
  for (int index = 0; index < count && !StopRequested; ++index) {
    TFileSearchResult result = search.Take(index, [&] { pulse(true); });
    if (!result.Read) {
      ++skipped;
      continue;
    }
    lastPath = std::move(result.Path);
    lastRead = true;
    QString folder;
    QString fileName;
    if (!result.Hits.empty())
      SplitHitPath(lastPath, folder, fileName);
    // The rows go into the list in runs, each run inserted at once; the
    // window's events run between runs, as often as between single rows.
    constexpr size_t Run = 64;
    for (size_t from = 0; from < result.Hits.size() && !StopRequested; from += Run) {
      const size_t count = std::min(Run, result.Hits.size() - from);
      FSensor->AddHits(result.Hits, from, count, fileName, keyword, folder, result.Utf8Lines);
      found += int(count);
      pulse(false);
    }
    ++files;
    at = index;
    pulse(false);
  }
  showProgress();
  search.Cancel();
  FileProcess->setValue(FileProcess->maximum());
  InfoPanel->setText(u"完了しました。"_s);
  if (FSensor->RowCount() == 0)
    FSensor->AddMessage(u"検出されませんでした。"_s);
  FSearching = false;
}
