/*
 * Shows the documents recorded in the backup record file, lists the versions of the chosen one and
 * previews a version read-only. Each show event reloads Entries; the search text narrows them to
 * ShownEntries, which fill the left list. Choosing a row there collects Versions for the history
 * list, and choosing a version loads its text into Memo. The handlers use a widget's row number as
 * the index into its vector, so widget and vector must keep the same order; sorting a widget alone
 * would pick the wrong document or version.
 */
#include "panels/TFileLogForm.h"

#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

QString Str(const char *text) { return QString::fromUtf8(text); }

// By the name's bytes: a document named in bytes that are no UTF-8 is found.
QDateTime LastWriteTime(const QString &path) {
  // Anything but an existing file gives an invalid time, which FormatTime turns into an empty
  // cell.
  const NativePath::TFileStat file = NativePath::Stat(path);
  return file.IsFile ? file.Modified.toLocalTime() : QDateTime();
}

// A missing file counts as 0 bytes, so size differences can still be computed for a document whose
// file is gone.
qint64 FileSize(const QString &path) {
  const NativePath::TFileStat file = NativePath::Stat(path);
  return file.IsFile ? file.Size : 0;
}

// The texts of an entry's two lines, kept on its list item.
enum : int { NameRole = Qt::UserRole, TimeRole, AgeRole, FolderRole };

// The least height of an entry in pixels; a larger font raises it in sizeHint.
constexpr int EntryHeight = 40;
constexpr int Gap = 10;

// Draws an entry in two lines: the name (bold), the copy time and the age
// above; the folder below, shortened in the middle to the width.
class TEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Two text lines plus 4 pixels above and below: a font height of 20 gives 48, while 14 gives 36
  // and so falls back to 40. The result depends on the font alone, as the list's uniform item
  // sizes require.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    const QFontMetrics metrics(option.font);
    return {option.rect.width(), std::max(EntryHeight, 2 * metrics.height() + 8)};
  }

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->save();
    // The base class's paint is not called, so the background and the selection colour have to be
    // filled here.
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    const QRect inner = option.rect.adjusted(Gap, 4, -4, -4);
    // The upper line takes four sixths of the inner height. A 40 pixel entry leaves 32 inside, of
    // which 21 go to the upper line.
    const QRect upper(inner.left(), inner.top(), inner.width(), inner.height() * 4 / 6);
    const QRect lower(inner.left(), upper.bottom(), inner.width(), inner.bottom() - upper.bottom());
    const QColor main = selected ? palette.highlightedText().color() : palette.text().color();
    const QColor grey = selected ? palette.highlightedText().color() : QColor(0x80, 0x80, 0x80);
    QFont bold = option.font;
    bold.setBold(true);
    QFont small = option.font;
    // Two points smaller than the list font, but at least 1, because a point size must be positive
    // and a font set in pixels reports -1.
    small.setPointSizeF(std::max(1.0, option.font.pointSizeF() - 2));
    int x = upper.left();
    // Draws one text of the upper line and moves x past it, so the order of the calls is the order
    // on screen. Once x passes the right edge the box width is held at 0 instead of going
    // negative.
    const auto draw = [&](const QFont &font, const QColor &colour, const QString &text) {
      painter->setFont(font);
      painter->setPen(colour);
      const QRect box(x, upper.top(), std::max(0, upper.right() - x), upper.height());
      painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      x += QFontMetrics(font).horizontalAdvance(text) + Gap;
    };
    draw(bold, main, index.data(NameRole).toString());
    draw(small, main, index.data(TimeRole).toString());
    draw(small, main, index.data(AgeRole).toString());
    painter->setFont(small);
    painter->setPen(grey);
    painter->drawText(lower, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      TFileLogForm::FolderLine(index.data(FolderRole).toString(), QFontMetrics(small),
                                               lower.width()));
    painter->restore();
  }
};

}  // namespace

// The metrics must be those of the font that draws the text, as the delegate passes them, or the
// shortened folder would not fit the width.
QString TFileLogForm::FolderLine(const QString &folder, const QFontMetrics &metrics, int width) {
  return NativePath::ElidedInLine(folder, metrics, width);
}

TFileLogForm::TFileLogForm(TAppInfo &appInfo, QWidget *owner) : QDialog(owner), FAppInfo(appInfo) {
  setWindowTitle(Str("ファイルログ - 過去に自動バックアップされたファイル"));
  // The dialog deletes itself when it closes, so it must be created with new and no pointer to it
  // may be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1000, 640);
  auto *layout = new QVBoxLayout(this);
  auto *split = new QSplitter(Qt::Horizontal, this);
  auto *left = new QWidget(split);
  auto *leftLayout = new QVBoxLayout(left);
  DataListSearchEdit = new QLineEdit(left);
  DataListSearchEdit->setPlaceholderText(Str("検索"));
  DataListSearchEdit->setClearButtonEnabled(true);
  FileLogList = new QListWidget(left);
  FileLogList->setItemDelegate(new TEntryDelegate(FileLogList));
  // The list measures one entry and uses that size for the others, which holds as long as sizeHint
  // ignores the index.
  FileLogList->setUniformItemSizes(true);
  leftLayout->addWidget(DataListSearchEdit);
  leftLayout->addWidget(FileLogList, 1);
  auto *right = new QSplitter(Qt::Vertical, split);
  FileHistoryList = new QTreeWidget(right);
  FileHistoryList->setRootIsDecorated(false);
  FileHistoryList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FileHistoryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FileHistoryList->setHeaderLabels({Str("バージョン"), Str("経過"), Str("サイズ差分"),
                                    Str("保存日時"), Str("サイズ"), Str("PC")});
  // One width for each of the six header labels above; a new column needs a label, a width and a
  // cell in HistoryRow.
  const int widths[] = {150, 100, 100, 150, 100, 150};
  for (int column = 0; column < 6; ++column)
    FileHistoryList->setColumnWidth(column, widths[column]);
  auto *bottom = new QWidget(right);
  auto *bottomLayout = new QVBoxLayout(bottom);
  ViewFileName = new QLabel(bottom);
  ViewFileName->setMargin(10);
  Memo = new QPlainTextEdit(bottom);
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setFrameShape(QFrame::NoFrame);
  bottomLayout->addWidget(ViewFileName);
  bottomLayout->addWidget(Memo, 1);
  split->setStretchFactor(1, 2);
  layout->addWidget(split);
  connect(DataListSearchEdit, &QLineEdit::textChanged, this,
          &TFileLogForm::DataListSearchEditChange);
  connect(FileLogList, &QListWidget::currentRowChanged, this, &TFileLogForm::FileLogListClick);
  connect(FileHistoryList, &QTreeWidget::itemSelectionChanged, this,
          &TFileLogForm::FileHistoryListChange);
}

TFileLogForm::~TFileLogForm() = default;

void TFileLogForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFileLogForm::FormShow() {
  // The editor's own font is its option, not the widget's font.
  if (TNotePad *editor = FAppInfo.Host().Memo())
    Memo->setFont(editor->Options().Font);
  LoadEntries();
}

QString TFileLogForm::FormatTime(const QDateTime &time) {
  return time.isValid() ? time.toString(QStringLiteral("yy/MM/dd HH:mm:ss")) : QString();
}

// Rebuilds Entries from the record file, one entry per section, and then shows them unfiltered.
void TFileLogForm::LoadEntries() {
  Entries.clear();
  // Read in one go without letting other events run: nothing else can change
  // the lists while they are built.
  const TIniFile log(FAppInfo.BackupDatPath());
  for (const QString &section : log.ReadSections()) {
    TFileLogData entry;
    entry.Key = section;
    entry.OriginalPath = log.ReadString(section, QStringLiteral("OriginalPath"), QString());
    entry.LastCharCode = log.ReadInteger(section, QStringLiteral("LastCharCode"), 0);
    entry.LastNumber = log.ReadInteger(section, QStringLiteral("LastNumber"), 0);
    entry.LastLineBreak = log.ReadInteger(section, QStringLiteral("LastLineBreak"), 0);
    entry.PC = log.ReadString(section, QStringLiteral("PC"), QString());
    // A record without a copy time is read as the start of 2000, so it appears as a very old copy.
    entry.LastCopyTime = TAppInfo::ParseRecordTime(
        log.ReadString(section, QStringLiteral("LastCopyTime"), QStringLiteral("2000/01/01 00:00:00")));
    entry.FileTime = LastWriteTime(entry.OriginalPath);
    Entries.push_back(entry);
  }
  FilterEntries(QString());
}

void TFileLogForm::DataListSearchEditChange() { FilterEntries(DataListSearchEdit->text()); }

// Matches the search text, case-sensitively, against the whole path, so a folder name finds its
// documents too. An empty text keeps every entry.
void TFileLogForm::FilterEntries(const QString &text) {
  ShownEntries.clear();
  for (const TFileLogData &entry : Entries) {
    if (text.isEmpty() || entry.OriginalPath.contains(text, Qt::CaseSensitive))
      ShownEntries.push_back(entry);
  }
  FillEntryList();
}

void TFileLogForm::FillEntryList() {
  // ShownEntries has already been replaced at this point. Without the blocker, clearing and
  // filling the list could report row changes and collect versions for an entry the user did not
  // choose.
  const QSignalBlocker block(FileLogList);
  FileLogList->clear();
  const QDateTime now = QDateTime::currentDateTime();
  for (const TFileLogData &entry : ShownEntries) {
    const QFileInfo document(entry.OriginalPath);
    auto *item = new QListWidgetItem(entry.Key, FileLogList);
    item->setData(NameRole, NativePath::ShownInLine(document.fileName()));
    item->setData(TimeRole, FormatTime(entry.LastCopyTime));
    // Measured from now, so a copy made two hours ago reads "-2時間". One value of now serves all
    // entries, which keeps their ages comparable.
    item->setData(AgeRole, AgeText(now, entry.LastCopyTime));
    item->setData(FolderRole, NativePath::ShownInLine(document.path()));
    item->setToolTip(NativePath::TipText(NativePath::ShownInLine(entry.OriginalPath)));
  }
}

void TFileLogForm::FileLogListClick() {
  const int row = FileLogList->currentRow();
  // The row is -1 when the list has no current item.
  if (row < 0 || row >= int(ShownEntries.size()))
    return;
  ShowVersions(ShownEntries[size_t(row)]);
}

void TFileLogForm::ShowVersions(const TFileLogData &entry) {
  // CollectVersions only appends, so the versions of the document chosen before must go first.
  Versions.clear();
  CollectVersions(entry);
  FillHistoryList();
}

// Gathers the document's own file, if it exists, and the backups in TempFolder whose names start
// with the entry's key. Returns the size of Versions, including whatever it held before the call.
int TFileLogForm::CollectVersions(const TFileLogData &entry) {
  const auto add = [&](const QString &path) {
    TFileLogItem item;
    item.Data = entry;
    item.VersionPath = path;
    item.VersionTime = LastWriteTime(path);
    item.VersionSize = FileSize(path);
    Versions.push_back(item);
  };
  if (NativePath::Stat(entry.OriginalPath).IsFile)
    add(entry.OriginalPath);
  NativePath::TListFilter backups;
  backups.Patterns = {QStringLiteral("*.bak")};
  for (const QString &name : NativePath::ListNames(FAppInfo.TempFolder, backups)) {
    // Every name starts with an empty string, so without the first test an entry with no key would
    // claim all backups in the folder.
    if (!entry.Key.isEmpty() && name.startsWith(entry.Key))
      add(FAppInfo.TempFolder + u'/' + name);
  }
  // Newest first. The sort is stable and the document's own file was added first, so it stays
  // above a backup with the same time.
  std::stable_sort(Versions.begin(), Versions.end(), [](const TFileLogItem &a, const TFileLogItem &b) {
    return a.VersionTime > b.VersionTime;
  });
  return int(Versions.size());
}

// Gives the distance from reference to time in the largest fitting unit, rounded down, with "-"
// for an earlier time and "+" for a later one. Against a reference of 12:00:00, 10:30:00 is 90
// minutes away and gives "-1時間". An invalid time on either side counts as 0 seconds and gives a
// bare "-".
QString TFileLogForm::AgeText(const QDateTime &reference, const QDateTime &time) {
  const qint64 seconds = std::llabs(reference.secsTo(time));
  if (seconds == 0)
    return QStringLiteral("-");
  const QString sign = time > reference ? QStringLiteral("+") : QStringLiteral("-");
  const qint64 minutes = seconds / 60;
  if (minutes < 1)
    return sign + Str("1分以内");
  if (minutes < 60)
    return sign + QString::number(minutes) + Str("分");
  if (minutes / 60 < 24)
    return sign + QString::number(minutes / 60) + Str("時間");
  if (minutes / 1440 < 30)
    return sign + QString::number(minutes / 1440) + Str("日");
  // A month is taken as 30 days, or 43200 minutes: 45 days are 64800 minutes and give 1.
  if (minutes / 43200 < 13)
    return sign + QString::number(minutes / 43200) + Str("ヶ月");
  return sign;
}

// Returns what follows the first tilde of the name without its last suffix: "abc~12.bak" gives
// "12". A name without a tilde is returned whole.
QString TFileLogForm::VersionName(const TFileLogItem &item) {
  const QString name = QFileInfo(item.VersionPath).completeBaseName();
  const int tilde = int(name.indexOf(QLatin1Char('~')));
  return tilde < 0 ? name : name.mid(tilde + 1);
}

// Units are rounded down, so 1536 gives "1 KB" and 1048575 gives "1023 KB". With isUnsigned false
// a sign is put in front and the size is taken from the absolute value; zero then gets a plus.
QString TFileLogForm::SizeText(qint64 bytes, bool isUnsigned) {
  QString prefix;
  if (!isUnsigned) {
    prefix = bytes < 0 ? QStringLiteral("-") : QStringLiteral("+");
    bytes = bytes < 0 ? -bytes : bytes;
  }
  if (bytes < 1024)
    return prefix + QString::number(bytes) + QStringLiteral(" Byte");
  if (bytes <= 1048575)
    return prefix + QString::number(bytes / 1024) + QStringLiteral(" KB");
  return prefix + QString::number(bytes / 1048576) + QStringLiteral(" MB");
}

QStringList TFileLogForm::HistoryRow(const TFileLogItem &item) const {
  // The row of the document's own file is recognised by its path. It gets a fixed name and no size
  // difference, and it alone shows the PC.
  const bool current = item.VersionPath == item.Data.OriginalPath;
  const qint64 currentSize = FileSize(item.Data.OriginalPath);
  return {current ? Str("現在のファイル") : VersionName(item),
          AgeText(item.Data.FileTime, item.VersionTime),
          current ? QStringLiteral("-") : SizeText(currentSize - item.VersionSize, false),
          FormatTime(item.VersionTime),
          SizeText(item.VersionSize, true),
          current ? item.Data.PC : QString()};
}

void TFileLogForm::FillHistoryList() {
  // Keeps clearing the old rows from being handled as a selection change; the preview holds its
  // text until a version is chosen.
  const QSignalBlocker block(FileHistoryList);
  FileHistoryList->clear();
  for (const TFileLogItem &item : Versions)
    new QTreeWidgetItem(FileHistoryList, HistoryRow(item));
}

void TFileLogForm::FileHistoryListChange() {
  const QList<QTreeWidgetItem *> selected = FileHistoryList->selectedItems();
  if (selected.isEmpty())
    return;
  const int row = FileHistoryList->indexOfTopLevelItem(selected.first());
  if (row < 0 || row >= int(Versions.size()))
    return;
  QString text;
  TFileLoadResult result;
  // When loading fails, the text and the file name shown before both stay, so the two still belong
  // together.
  if (!FAppInfo.FileControl->Load(Versions[size_t(row)].VersionPath, text, result, false, fcNONE))
    return;
  Memo->setPlainText(text);
  ViewFileName->setText(NativePath::ShownInLine(QFileInfo(Versions[size_t(row)].VersionPath).fileName()));
}
