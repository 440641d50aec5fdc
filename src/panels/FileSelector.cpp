/*
 * Lists the current folder in a pane, paints its rows and turns clicks and keys into opening,
 * deleting or dragging files. Refresh drives it: ListFolder fills Entries, a sort orders them, and
 * SetRows builds FRows, which maps each list row to an index in Entries. The delegate hands
 * painting back to ListBoxDrawItem, where icons, thumbnails and character codes are loaded on
 * first need. Events run during a listing, so Busy keeps a second one out, and changes reported
 * meanwhile are replayed at its end. Filtering by text alone rebuilds only the rows.
 */
#include "panels/FileSelector.h"

#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "documents/TFileControl.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/AppFolders.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Not a path but a marker: when the current folder equals it, ListFolder lists the roots instead
// of reading a directory, and nothing is watched.
const QString MyComputer = u"My Computer"_s;
// The two pseudo extensions stand in the Extension field of folders and drives. NewItem derives
// IsFolder from the first, so a folder entry has to be made with exactly this text.
const QString FolderExtension = u".!!1"_s;
const QString DriveExtension = u".!!0"_s;

QColor ColorOf(unsigned color) {
  return QColor::fromRgba(THtmlMethod::ColorToArgb(int(color), 255));
}

qint64 Ticks() { return QDateTime::currentMSecsSinceEpoch(); }

// The pane's rows are painted by the selector itself.
class TFileSelectorDelegate : public QStyledItemDelegate {
 public:
  TFileSelectorDelegate(TFileSelector &owner, QObject *parent)
      : QStyledItemDelegate(parent), FOwner(owner) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    // Drawing a row changes the font, the pen and the render hints; saving and restoring keeps
    // them from leaking into the next row.
    painter->save();
    FOwner.ListBoxDrawItem(*painter, index.row(), option.rect,
                           option.state.testFlag(QStyle::State_Selected));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
    // Only the height matters here. Measuring also sets RowHeight and IconBoxSize, which
    // ListBoxDrawItem relies on.
    return QSize(1, FOwner.ListBoxMeasureItem(index.row()));
  }

 private:
  TFileSelector &FOwner;
};

// Serves plain numbers and colours as well as flags; callers that want a bool compare the result
// with 0.
int ReadFlag(const QString &section, const QString &key, int defaultValue) {
  return ::Settings().ReadIniInteger(u"Kestline.ini"_s, section, key, defaultValue);
}

// The keys are built from the prefix: "Dir" reads OnDir, Dir_Underline, Dir_Color_Font and so on.
// WriteStyle has to build the same keys, or saved looks are not found again.
void ReadStyle(const QString &prefix, bool &on, TFileSelectorStyle &style) {
  const QString fsdi = u"FSDI"_s;
  on = ReadFlag(fsdi, u"On"_s + prefix, 0) != 0;
  style.Underline = ReadFlag(fsdi, prefix + u"_Underline"_s, 0) != 0;
  style.Italic = ReadFlag(fsdi, prefix + u"_Italic"_s, 0) != 0;
  style.Bold = ReadFlag(fsdi, prefix + u"_Bold"_s, 0) != 0;
  // Colours are kept as signed integers: 0xFF000008 is held as -16777208, and the cast back to
  // unsigned restores the same bits.
  style.FontColor = unsigned(ReadFlag(fsdi, prefix + u"_Color_Font"_s, int(0xFF000008)));
  style.BackColor = unsigned(ReadFlag(fsdi, prefix + u"_Color_Back"_s, int(0xFF000005)));
}

void WriteStyle(const QString &prefix, bool on, const TFileSelectorStyle &style) {
  const QString fsdi = u"FSDI"_s;
  const auto write = [&fsdi](const QString &key, int value) {
    ::Settings().WriteIniInteger(u"Kestline.ini"_s, fsdi, key, value);
  };
  write(u"On"_s + prefix, on ? 1 : 0);
  write(prefix + u"_Underline"_s, style.Underline ? 1 : 0);
  write(prefix + u"_Italic"_s, style.Italic ? 1 : 0);
  write(prefix + u"_Bold"_s, style.Bold ? 1 : 0);
  write(prefix + u"_Color_Font"_s, int(style.FontColor));
  write(prefix + u"_Color_Back"_s, int(style.BackColor));
}

using TItemList = std::vector<std::unique_ptr<TFileItem>>;

std::unique_ptr<TFileItem> NewItem(const NativePath::TEntry &entry, const QString &folder,
                                   const QString &extension) {
  auto item = std::make_unique<TFileItem>();
  item->Name = entry.Name;
  // The root already ends in a slash, so "etc" below it becomes "/etc" and not "//etc". Paths are
  // compared as text elsewhere, so a doubled slash would keep an entry from matching its tab.
  item->FullPath = folder == u"/"_s ? u'/' + entry.Name : folder + u'/' + entry.Name;
  item->Folder = folder;
  item->Extension = extension;
  item->IsFolder = extension == FolderExtension;
  return item;
}

// The date and size of a listed entry, from what the listing has already
// read of it; the type name is looked up only when the list is sorted by it.
void ReadDetails(const NativePath::TFileStat &stat, TFileItem &item) {
  if (!stat.Exists)
    return;  // a link to nothing: no date, no size
  item.Size = stat.Size;
  item.DateText = FileSelectorListing::DateText(stat.Modified);
}

// A stable sort on one key: an empty key first, then the locale's order
// (digits as characters, so file10 before file9).
void SortOnKey(TItemList &list, bool ascending, QString TFileItem::*key) {
  QCollator collator;
  collator.setNumericMode(false);
  collator.setCaseSensitivity(Qt::CaseSensitive);
  // The collation keys are computed once for each item, since comparing two ready keys is much
  // cheaper than collating the texts at every comparison. The raw pointers stay valid because the
  // items are not moved until the order is known.
  std::vector<std::pair<QCollatorSortKey, TFileItem *>> keys;
  keys.reserve(list.size());
  for (const auto &item : list)
    keys.emplace_back(collator.sortKey((*item).*key), item.get());
  // Indexes are sorted rather than the list, so that each one finds its key in keys; the owning
  // pointers are moved into place once at the end.
  std::vector<size_t> order(list.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  const auto less = [&](size_t a, size_t b) {
    const QString &ka = (*keys[a].second).*key;
    const QString &kb = (*keys[b].second).*key;
    // Two empty keys count as equal, which the sort needs for a consistent order.
    if (ka.isEmpty() || kb.isEmpty())
      return ka.isEmpty() && !kb.isEmpty();
    return keys[a].first.compare(keys[b].first) < 0;
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Descending swaps the arguments instead of reversing the result, so equal keys keep their
    // listing order both ways, and empty keys come last.
    return ascending ? less(a, b) : less(b, a);
  });
  TItemList sorted;
  sorted.reserve(list.size());
  for (size_t i : order)
    sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
}

}  // namespace

// ---- the pure listing helpers

namespace FileSelectorListing {

// The extension keeps its dot and starts at the last one: "a.tar.gz" gives ".gz", ".profile" gives
// ".profile" and "README" gives an empty string.
QString ExtensionOf(const QString &name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

bool IsVisible(const QString &name, const QString &visibleList) {
  const QString list = visibleList.toUpper();
  // This pattern also admits names without an extension; under any other list those are not shown.
  if (list.contains(u"*.*;"_s))
    return true;
  // The extension without its dot: so "*.html;" shows .tml files too, as the
  // lists have always been read.
  const QString extension = ExtensionOf(name).mid(1);
  return !extension.isEmpty() && list.contains(extension.toUpper() + u';');
}

// Applies whatever the visible list says, even "*.*;": ListFolder tests it beside IsVisible.
bool IsExcluded(const QString &name) {
  const QString extension = ExtensionOf(name).toLower();
  return extension == u".exe"_s || extension == u".lnk"_s;
}

// Whole units, rounded down: 1536 gives "1 KB" and 1048575 gives "1023 KB". MB is the largest
// unit, so 5 GB shows as "5120 MB".
QString SizeText(qint64 size) {
  if (size < 1024)
    return QString::number(size) + u" Byte"_s;
  if (size < 1024 * 1024)
    return QString::number(size / 1024) + u" KB"_s;
  return QString::number(size / 1024 / 1024) + u" MB"_s;
}

QString DateText(const QDateTime &time) {
  if (!time.isValid())
    return QString();
  // Shown in local time, and without padding: March is 3, not 03.
  const QDate date = time.toLocalTime().date();
  return QString::number(date.year()) + u'/' + QString::number(date.month()) + u'/' +
         QString::number(date.day());
}

QString DetailText(const TFileItem &item, bool digMode, const QString &currentFolder) {
  if (digMode) {
    const QString folder = QFileInfo(item.FullPath).path();
    // Only the part below the current folder is shown: with "/home/a/docs" current,
    // "/home/a/docs/x/y.txt" gives "/x". A file directly in the current folder gives an empty
    // text.
    return folder.size() > currentFolder.size() ? folder.mid(currentFolder.size()) : QString();
  }
  QString text = item.DateText;
  // A size of -1 means that there is none to show, as for drives.
  if (item.Size != -1)
    text += u" ("_s + SizeText(item.Size) + u')';
  return text;
}

// A link, one that leads nowhere, and a name gone since the listing look
// unlike the folder or file they stand beside: each kind keys its own, so
// that the first row drawn does not lend its look to every other.
QString IconKey(const TFileItem &item) {
  // A drive's name is its root path, so each drive gets a key and an icon of its own.
  if (item.IsDrive)
    return item.Name;
  // This touches the disk, but LoadItemIcon asks for the key only while an entry has no icon yet,
  // not at every paint.
  const NativePath::TFileStat stat = NativePath::Stat(item.FullPath);
  const QString kind = !stat.Exists                                        ? u"gone "_s
                       : stat.Kind == NativePath::TNodeKind::LinkToNothing ? u"link nowhere "_s
                       : stat.IsSymLink                                    ? u"link "_s
                                                                           : QString();
  return kind + (item.IsFolder ? u"dir"_s : item.Extension);
}

// The numbers are compared with Custom_FileKind, which is stored in the settings file, so they
// cannot be renumbered without changing what saved settings mean. 0 is left free there for "every
// kind".
int ItemKind(const TFileItem &item, bool isPicture) {
  if (item.IsFolder)
    return 2;
  return isPicture ? 3 : 1;
}

// The first rule that fits wins: an excepted folder turns all styles off, then come the custom
// rule, folders, the index file, HTML and the rest. With OnDir off a folder is not done yet and
// may still take the Other look.
TStyleRule ChooseStyleRule(const FileSelectorDrawingInfo &info, const TFileItem &item,
                           bool isPicture, const QString &indexFileName) {
  if (info.IsExceptionDir)
    return TStyleRule::Base;
  if (info.OnCustom) {
    // The mask is closed by its semicolon: "*.css;" is found in "*.js;*.css;", while ".cs" looks
    // for "*.cs;" and does not match. An empty condition passes, and all three conditions must
    // hold.
    const bool extensionPasses =
        info.Custom_FileExt.isEmpty() ||
        info.Custom_FileExt.toLower().contains(u'*' + item.Extension.toLower() + u';');
    const bool wordPasses = info.Custom_FileWord.isEmpty() ||
                            item.Name.toLower().contains(info.Custom_FileWord.toLower());
    const bool kindPasses =
        info.Custom_FileKind == 0 || info.Custom_FileKind == ItemKind(item, isPicture);
    if (extensionPasses && wordPasses && kindPasses)
      return TStyleRule::Custom;
  }
  if ((item.IsFolder || item.IsDrive) && info.OnDir)
    return TStyleRule::Folder;
  const bool isIndex = info.OnTop && item.Name == indexFileName;
  if (u"*.htm;*.html;*.shtml;*.shtm;"_s.contains(u'*' + item.Extension.toLower() + u';') &&
      !item.Extension.isEmpty()) {
    // Tested before OnHtml, so the index file keeps its own look even when HTML files have none.
    if (isIndex)
      return TStyleRule::Index;
    return info.OnHtml ? TStyleRule::Html : TStyleRule::Base;
  }
  // An index name with some other extension takes the Index look only while OnOther is on as well.
  if (info.OnOther)
    return isIndex ? TStyleRule::Index : TStyleRule::Other;
  return TStyleRule::Base;
}

void SortByName(TItemList &list, bool ascending) { SortOnKey(list, ascending, &TFileItem::Name); }

void SortByExtension(TItemList &list, bool ascending) {
  SortOnKey(list, ascending, &TFileItem::Extension);
}

void SortByTypeName(TItemList &list, bool ascending) {
  SortOnKey(list, ascending, &TFileItem::TypeName);
}

// Has to run after the sort: the stable partition keeps the sorted order within folders and within
// files. Descending puts the folders last, and drives count as folders.
void PutFoldersFirst(TItemList &list, bool ascending) {
  std::stable_partition(list.begin(), list.end(), [ascending](const auto &item) {
    const bool folder = item->IsFolder || item->IsDrive;
    return ascending ? folder : !folder;
  });
}

}  // namespace FileSelectorListing

using namespace FileSelectorListing;

// ---- construction and settings

TFileSelector::TFileSelector(TAppInfo &appInfo, TAnyPicture *anyPicture, QWidget *parentPanel,
                             QLineEdit *filterEdit, QObject *messageReceiver,
                             TFileSelectorHost host)
    : FAppInfo(appInfo),
      FAnyPicture(anyPicture),
      FMessageReceiver(messageReceiver),
      FHost(std::move(host)) {
  FilterEdit = filterEdit;
  // Every mask ends in a semicolon, because IsPictureFileItem looks for the star, the extension
  // and the semicolon together.
  FPictureMasks = FAnyPicture ? FAnyPicture->GetSupportedMasks()
                              : u"*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;"_s;
  ListBox = new TFileSelectorListBox(*this, parentPanel);
  ListBox->setObjectName(u"FileSelector"_s);
  ListBox->setFrameShape(QFrame::NoFrame);
  // One size serves all rows, so the view need not measure each one; ListBoxMeasureItem ignores
  // its row for the same reason.
  ListBox->setUniformItemSizes(true);
  // Owned by the list: a view does not delete the delegate it is given.
  ListBox->setItemDelegate(new TFileSelectorDelegate(*this, ListBox));
  ListBox->setFont(QFont(u"メイリオ"_s, 9));
  ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (parentPanel) {
    // A layout that the panel already has is kept, and the list is added to it.
    if (!parentPanel->layout()) {
      auto *layout = new QVBoxLayout(parentPanel);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    parentPanel->layout()->addWidget(ListBox);
  }
  // The signal also fires when the program sets the text. FilterChange depends on this after it
  // strips the "dig:" prefix.
  if (FilterEdit)
    connect(FilterEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { FilterChange(text, SearchMode); });
  Watcher = std::make_unique<TFolderChangeNotificationThread>();
  Watcher->OnChange = [this] { WatcherChanged(); };
  // Comes last, since it uses the host's scaling and fills the sizes and styles that painting
  // needs.
  LoadSettings();
}

TFileSelector::~TFileSelector() {
  // Stopped before anything else goes, because OnChange calls back into this object.
  if (Watcher)
    Watcher->Terminate();
  // The list goes with the selector: its painting reads the entries.
  delete ListBox;
}

void TFileSelector::LoadSettings() {
  LoadDrawingInfo(DrawingInfo);
  const QString section = u"FILESELECTOR"_s;
  const auto flag = [&section](const char *key, int defaultValue) {
    return ReadFlag(section, QString::fromLatin1(key), defaultValue) != 0;
  };
  Settings.ShowHiddenFile = flag("ShowHiddenFile", 0);
  Settings.ShowReadOnly = flag("ShowReadOnly", 0);
  Settings.ShowSystemFile = flag("ShowSystemFile", 0);
  Settings.ShowFolder = flag("ShowFolder", 1);
  Settings.ShowBackupFile = flag("ShowBackupFile", 0);
  Settings.UpSort = flag("UpSort", 1);
  Settings.SortStyle = ReadFlag(section, u"SortStyle"_s, 0);
  Settings.OpenImageStyle = ReadFlag(section, u"OpenImageStyle"_s, 1);
  Settings.DefaultExt = ::Settings().ReadIniString(u"Kestline.ini"_s, section, u"DefaultExt"_s, u"*.*;"_s);
  // The leading semicolon closes a stored list that lacks its own: "*.bak" becomes
  // "*.bak;*.exe;*.lnk;", so the search for "*.bak;" in ListFolder succeeds.
  Settings.BackupExt =
      ::Settings().ReadIniString(u"Kestline.ini"_s, section, u"BackupExt"_s, QString()) +
      u";*.exe;*.lnk;"_s;
  IndexFileNames.clear();
  try {
    ::Settings().ReadIniVector(u"Kestline.ini"_s, u"FILESELECTOR_INDEXFILES"_s, IndexFileNames);
  } catch (const TIniError &) {
    // A list that cannot be read counts as no index files; names read before the failure are
    // dropped too.
    IndexFileNames.clear();
  }
  // Without a scaling function from the host the sizes are used as they are.
  const auto scaleX = [this](double v) { return FHost.ScaleX ? FHost.ScaleX(v) : v; };
  ThumbnailSize = int(scaleX(150));
  IconListSize = 48;
  MarkSize = int(scaleX(8));
}

void TFileSelector::LoadDrawingInfo(FileSelectorDrawingInfo &info) {
  const QString fsdi = u"FSDI"_s;
  const QString selector = u"FILESELECTOR"_s;
  // Half the height of a row: ListBoxMeasureItem doubles it, so 12 gives a row of 24 before
  // scaling.
  info.ItemHeight = ReadFlag(fsdi, u"ItemHeight"_s, 12);
  info.ShowStatusIcon = ReadFlag(selector, u"ShowStatusIcon"_s, 1);
  info.ShowFileIcon = ReadFlag(selector, u"ShowFileIcon"_s, 1);
  info.ShowCharCode = ReadFlag(selector, u"ShowCharCode"_s, 0) != 0;
  ReadStyle(u"Dir"_s, info.OnDir, info.Dir);
  ReadStyle(u"Top"_s, info.OnTop, info.Top);
  ReadStyle(u"Html"_s, info.OnHtml, info.Html);
  ReadStyle(u"Other"_s, info.OnOther, info.Other);
  ReadStyle(u"Custom"_s, info.OnCustom, info.Custom);
  info.Custom_FileExt =
      ::Settings().ReadIniString(u"Kestline.ini"_s, fsdi, u"Custom_FileExt"_s, u"*.*;"_s);
  info.Custom_FileWord =
      ::Settings().ReadIniString(u"Kestline.ini"_s, fsdi, u"Custom_FileWord"_s, QString());
  info.Custom_FileKind = ReadFlag(fsdi, u"Custom_FileKind"_s, 0);
  info.BaseFontColor = unsigned(ReadFlag(fsdi, u"BaseFontColor"_s, int(0xFF000008)));
  info.BaseBackColor = unsigned(ReadFlag(fsdi, u"BaseBackColor"_s, int(0xFF000005)));
  info.NavigatorColor = unsigned(ReadFlag(fsdi, u"NavigatorColor"_s, int(0xFF00000D)));
  info.FileNameSize = ReadFlag(fsdi, u"FileNameSize"_s, 9);
  // Derived and not stored: 9 gives 7. A small name size could take it to 0 or below, so the
  // drawing raises it to at least 1.
  info.DetailSize = info.FileNameSize - 2;
}

// Writes the styles, the custom conditions, the base colours and the name size. ItemHeight and the
// Show settings are read by LoadDrawingInfo but not written here, and IsExceptionDir belongs to
// each folder's own section.
void TFileSelector::SaveDrawingInfo(const FileSelectorDrawingInfo &info) {
  const QString fsdi = u"FSDI"_s;
  WriteStyle(u"Dir"_s, info.OnDir, info.Dir);
  WriteStyle(u"Top"_s, info.OnTop, info.Top);
  WriteStyle(u"Html"_s, info.OnHtml, info.Html);
  WriteStyle(u"Other"_s, info.OnOther, info.Other);
  WriteStyle(u"Custom"_s, info.OnCustom, info.Custom);
  ::Settings().WriteIniString(u"Kestline.ini"_s, fsdi, u"Custom_FileExt"_s, info.Custom_FileExt);
  ::Settings().WriteIniString(u"Kestline.ini"_s, fsdi, u"Custom_FileWord"_s, info.Custom_FileWord);
  ::Settings().WriteIniInteger(u"Kestline.ini"_s, fsdi, u"Custom_FileKind"_s, info.Custom_FileKind);
  ::Settings().WriteIniInteger(u"Kestline.ini"_s, fsdi, u"BaseFontColor"_s, int(info.BaseFontColor));
  ::Settings().WriteIniInteger(u"Kestline.ini"_s, fsdi, u"BaseBackColor"_s, int(info.BaseBackColor));
  ::Settings().WriteIniInteger(u"Kestline.ini"_s, fsdi, u"NavigatorColor"_s, int(info.NavigatorColor));
  ::Settings().WriteIniInteger(u"Kestline.ini"_s, fsdi, u"FileNameSize"_s, info.FileNameSize);
}

// ---- listing

void TFileSelector::Reload() {
  Refresh(FilterEdit ? FilterEdit->text() : QString(), SearchMode);
}

void TFileSelector::Refresh(const QString &filterText, TFileSelectorSearchMode mode) {
  // LetEventsRun can deliver an event that asks for a refresh in the middle of a listing. Clearing
  // Entries then would pull them from under the outer call, so the inner one returns at once.
  if (Busy)
    return;
  Busy = true;
  FChangedWhileBusy = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginUpdate();
  // A copy, because events handled during the listing may change the current folder while this
  // call still needs the one it began with.
  const QString folder = FAppInfo.CurrentFolder;
  // Armed before the enumeration, so that a name made while it runs is seen.
  if (Watcher)
    Watcher->SetFolder(folder == MyComputer ? QString() : folder);
  try {
    ListBox->clear();
    FRows.clear();
    Entries.clear();
    // Cleared together with the entries: IconKeys and IconList run in step, and each entry's
    // IconIndex points into them.
    IconList.clear();
    IconKeys.clear();
    // Settings of a single folder live in a section named after its path.
    const QString section = folder;
    // The folder's own list of extensions counts only when this switch is on; otherwise the
    // general default applies.
    const bool useVisible =
        ::Settings().ReadIniInteger(u"Kestline.ini"_s, section, u"UseVisibleExt"_s, 0) != 0;
    const QString visible = ::Settings().ReadIniString(u"Kestline.ini"_s, section, u"VisibleExt"_s,
                                                     this->Settings.DefaultExt);
    DrawingInfo.IsExceptionDir =
        ::Settings().ReadIniInteger(u"Kestline.ini"_s, section, u"IsExceptionDir"_s, 0) != 0;
    // Events wait until the listing has taken a while: a short one finishes
    // before the window paints (an editor that has just loaded a file would
    // otherwise paint it from inside the listing).
    FLastEventsRun = Ticks();
    ListFolder(folder, useVisible ? visible : this->Settings.DefaultExt, this->Settings.BackupExt,
               mode.DigMode);
    const bool up = this->Settings.UpSort;
    // Any other SortStyle leaves the entries in the order in which they were listed, with folders
    // not gathered.
    switch (this->Settings.SortStyle) {
    case 0: SortByName(Entries, up); PutFoldersFirst(Entries, up); break;
    case 1: SortByExtension(Entries, up); PutFoldersFirst(Entries, up); break;
    case 2:
      // Type names serve only this order: they are looked up for it alone.
      for (const auto &item : Entries)
        if (!item->IsDrive)
          item->TypeName = TypeNameOf(item->FullPath);
      SortByTypeName(Entries, up);
      PutFoldersFirst(Entries, up);
      break;
    default: break;
    }
    // Only after the sort, because the rows store indexes into Entries and a later reordering
    // would make them point at other files.
    SetRows(filterText);
    IndexFileName = FindIndexFile();
    SelectActiveFile();
  } catch (...) {
    // The exception ends here so that the steps below still run; otherwise Busy, the wait cursor
    // and the frozen list would stay on.
    ListBox->viewport()->update();
  }
  Busy = false;
  QApplication::restoreOverrideCursor();
  EndUpdate();
  // Busy has to be false by now, or WatcherChanged would only set the flag again. However many
  // changes came in during the listing, one message is posted for them.
  if (FChangedWhileBusy)
    WatcherChanged();
  if (OnListed)
    OnListed();
}

// Fills the list from Entries without reading the folder. Each row's text is only the index of its
// entry: with a.txt, b.htm and c.txt and the filter ".txt", FRows becomes 0, 2 and the rows hold
// "0" and "2". The match is case-sensitive.
void TFileSelector::SetRows(const QString &filterText) {
  const qint64 stamp = Ticks();
  QStringList rows;
  FRows.clear();
  for (size_t i = 0; i < Entries.size(); ++i) {
    // Every entry gets the same stamp, including those that the filter hides.
    Entries[i]->RefreshStamp = stamp;
    // Matched as the row shows the name, which is all the user can type.
    if (filterText.isEmpty() || NativePath::ShownInLine(Entries[i]->Name).contains(filterText)) {
      rows.append(QString::number(i));
      FRows.push_back(int(i));
    }
  }
  ListBox->clear();
  ListBox->addItems(rows);
}

void TFileSelector::FilterChange(const QString &text, TFileSelectorSearchMode mode) {
  BeginUpdate();
  // The prefix switches the dig on and is then cut off. For "dig:foo", setText("foo") fires
  // textChanged and so enters this method again, and that inner call, finding FDigButton set, does
  // the listing.
  if (text.startsWith(u"dig:"_s)) {
    SetDigButtonVisible(true);
    SearchMode = {true, true};
    const QString folder = FAppInfo.CurrentFolder;
    if (FHost.ShowDigBanner) {
      const QString caption = ListBox->fontMetrics().elidedText(folder, Qt::ElideMiddle, 200);
      FHost.ShowDigBanner(true, caption,
                          caption + u" フォルダ配下を検索対象に Dig モード中\r\nクリックで Dig モード解除"_s);
    }
    // Closed before setText, as the nested call brings its own pair of BeginUpdate and EndUpdate.
    EndUpdate();
    FilterEdit->setText(text.mid(4));
    return;
  }
  // A dig lists the tree anew at each change of the text; without it the entries at hand are
  // merely filtered.
  if (FDigButton) {
    SearchMode = {true, true};
    Refresh(text, SearchMode);
  } else {
    Q_UNUSED(mode);
    SetRows(text);
  }
  EndUpdate();
}

void TFileSelector::RelistAfterChange() {
  if (IsDigging())
    Reload();
}

void TFileSelector::ResetSearch() {
  // Noted first, because the lines below clear the mode and the button.
  const bool digging = IsDigging();
  SearchMode = TFileSelectorSearchMode();
  // The dig button goes with the mode, so the emptied box does not dig the
  // whole tree below the next folder.
  SetDigButtonVisible(false);
  if (FilterEdit)
    FilterEdit->setText(QString());
  if (FHost.ShowDigBanner)
    FHost.ShowDigBanner(false, QString(), QString());
  // The rows held what the dig found: the folder itself comes back.
  if (digging)
    Refresh(QString(), SearchMode);
}

// FDigButton is more than the button's visibility: FilterChange reads it to choose between a new
// listing and a mere filter.
void TFileSelector::SetDigButtonVisible(bool visible) {
  FDigButton = visible;
  if (OnDigButtonChanged)
    OnDigButtonChanged(visible);
}

void TFileSelector::LetEventsRun() {
  // Often enough that the window answers, seldom enough not to cost much.
  const qint64 now = Ticks();
  if (now - FLastEventsRun < 30)
    return;
  FLastEventsRun = now;
  QCoreApplication::processEvents();
}

void TFileSelector::AddEntry(std::unique_ptr<TFileItem> item) { Entries.push_back(std::move(item)); }

// Appends to Entries and returns their total, not the number found in this folder alone. In a dig,
// folders are entered but not added themselves, so the list then holds only files from all levels.
int TFileSelector::ListFolder(const QString &folder, const QString &visibleList,
                              const QString &backupList, bool dig) {
  if (folder == MyComputer) {
    ListMyComputer();
    return int(Entries.size());
  }
  for (const NativePath::TEntry &entry : NativePath::List(folder)) {
    LetEventsRun();
    const NativePath::TFileStat &stat = entry.Stat;
    const QString &name = entry.Name;
    const bool hidden = name.startsWith(u'.');
    // Read-only is the file's own state (no write bit for anyone), not
    // whether this user may write it.
    const bool readOnly = stat.IsReadOnly();
    // Exists but is neither folder nor file. A link to nothing does not count as special, since
    // Exists is false for it.
    const bool special = stat.Exists && !stat.IsDir && !stat.IsFile;
    if (stat.IsDir) {
      if (dig) {
        // A link to a folder could lead back up the tree: never followed.
        if (!stat.IsSymLink)
          ListFolder(folder + u'/' + name, visibleList, backupList, true);
        continue;
      }
      if ((hidden && !Settings.ShowHiddenFile) || (readOnly && !Settings.ShowReadOnly))
        continue;
      auto item = NewItem(entry, folder, FolderExtension);
      item->IsHidden = hidden;
      item->IsReadOnly = readOnly;
      ReadDetails(stat, *item);
      AddEntry(std::move(item));
      continue;
    }
    if (!IsVisible(name, visibleList) || IsExcluded(name))
      continue;
    const QString extension = ExtensionOf(name);
    // Case counts here, unlike in IsVisible: "*.bak;" marks a.bak as a backup but not a.BAK. The
    // empty extension is ruled out first, as it would search for "*;".
    const bool backup = !extension.isEmpty() && backupList.contains(u'*' + extension + u';');
    if ((backup && !Settings.ShowBackupFile) || (hidden && !Settings.ShowHiddenFile) ||
        (readOnly && !Settings.ShowReadOnly) || (special && !Settings.ShowSystemFile))
      continue;
    auto item = NewItem(entry, folder, extension);
    item->IsBackup = backup;
    item->IsHidden = hidden;
    item->IsReadOnly = readOnly;
    item->IsSystem = special;
    // Special files (pipes, sockets, devices) are never opened: a read could block.
    item->BinaryTested = special;
    item->CodeDetected = special;
    ReadDetails(stat, *item);
    AddEntry(std::move(item));
  }
  return int(Entries.size());
}

// The roots of "My Computer": the file system's root, the home folder and
// the mounted volumes.
void TFileSelector::ListMyComputer() {
  // The home folder is listed even though it need not be a mount point; the test below keeps a
  // volume already in the list from appearing twice.
  QStringList roots = {u"/"_s, AppFolders::HomeFolder()};
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
      roots.append(volume.rootPath());
  for (const QString &root : roots) {
    auto item = std::make_unique<TFileItem>();
    item->Name = root;
    item->FullPath = root;
    item->Extension = DriveExtension;
    item->IsDrive = true;
    // The type name is filled in here, which is why Refresh leaves drives out when it looks type
    // names up for sorting.
    GetFileDetails(root, item->TypeName, item->DateText, item->Size);
    item->Size = -1;
    AddEntry(std::move(item));
  }
}

// Every picture the image reader decodes (vector pictures too), and what the
// loader's plug-ins read.
QString TFileSelector::DecodablePictureMasks() const {
  // Starts from the loader's masks and adds those that are missing in the same form: the format
  // "svg" adds "*.svg;".
  QString masks = FPictureMasks;
  for (const QByteArray &format : QImageReader::supportedImageFormats())
    if (const QString mask = u"*."_s + QString::fromLatin1(format).toLower() + u';'; !masks.contains(mask))
      masks += mask;
  return masks;
}

// Adds to the caller's list and leaves Entries alone, so the pane is not affected. Hidden, backup
// and read-only entries are not filtered out, nothing is sorted, and dates and sizes are not
// filled in.
int TFileSelector::ListPictureFolder(TItemList &list, const QString &folder, bool recurse) const {
  if (folder == MyComputer || folder.isEmpty())
    return int(list.size());
  const QString masks = DecodablePictureMasks();
  for (const NativePath::TEntry &entry : NativePath::List(folder)) {
    QCoreApplication::processEvents();
    if (entry.Stat.IsDir) {
      if (recurse) {
        // Folder links are skipped as in ListFolder, since a link back up the tree would make the
        // recursion endless.
        if (!entry.Stat.IsSymLink)
          ListPictureFolder(list, folder + u'/' + entry.Name, true);
        continue;
      }
      list.push_back(NewItem(entry, folder, FolderExtension));
      continue;
    }
    const QString extension = ExtensionOf(entry.Name);
    if (extension.isEmpty() || !masks.contains(u'*' + extension.toLower() + u';'))
      continue;
    list.push_back(NewItem(entry, folder, extension));
  }
  return int(list.size());
}

// The order of IndexFileNames is the order of preference: the first configured name found in the
// folder wins. The name is returned as it stands on the disk, because ChooseStyleRule compares it
// exactly: "index.html" in the settings may return "Index.html".
QString TFileSelector::FindIndexFile() const {
  for (const QString &index : IndexFileNames)
    for (const auto &item : Entries)
      if (item->Name.toLower() == index.toLower())
        return item->Name;
  return QString();
}

// Uses the loader's own masks, not the wider set from DecodablePictureMasks, so a format known
// only to the image reader is treated as an ordinary file in the pane.
bool TFileSelector::IsPictureFileItem(const TFileItem &item) const {
  return !item.IsFolder && !item.IsDrive && !item.Extension.isEmpty() &&
         FPictureMasks.contains(u'*' + item.Extension.toLower() + u';');
}

void TFileSelector::GetFileDetails(const QString &path, QString &typeName, QString &dateText,
                                   qint64 &size) {
  // All results are reset first, so a path that does not exist leaves a size of -1 and empty
  // texts.
  size = -1;
  typeName.clear();
  dateText.clear();
  // By its bytes: a name that is no UTF-8 has its details too.
  const NativePath::TFileStat stat = NativePath::Stat(path);
  if (!stat.Exists)
    return;
  if (!stat.IsDir)
    size = stat.Size;
  dateText = DateText(stat.Modified);
  typeName = TypeNameOf(path);
}

QString TFileSelector::TypeNameOf(const QString &path) {
  const NativePath::TFileStat stat = NativePath::Stat(path);
  if (!stat.Exists)
    return QString();
  // Shared by all calls, and matching by extension alone keeps the lookup from opening the file.
  static const QMimeDatabase mimeDatabase;
  // Only the extension is looked at, and it is the same in the name as shown.
  return stat.IsDir ? mimeDatabase.mimeTypeForName(u"inode/directory"_s).comment()
                    : mimeDatabase.mimeTypeForFile(NativePath::ShownInLine(path), QMimeDatabase::MatchExtension).comment();
}

// Runs when a row is first drawn, so files that are never scrolled into view are not read. Each
// flag is set before the read, so the file is not read again at every paint.
void TFileSelector::ReadItemContent(TFileItem &item) const {
  if (!item.BinaryTested) {
    item.BinaryTested = true;
    item.IsBinary = TFileControl::IsBinaryFile(item.FullPath) != 0;
  }
  // While the codes are not shown the flag stays false, so turning them on later still gets them
  // detected. The binary test has to come first, as its result decides whether to look for a code.
  if (!item.CodeDetected && DrawingInfo.ShowCharCode) {
    item.CodeDetected = true;
    if (!IsPictureFileItem(item) && !item.IsBinary)
      item.CharCode = TFileControl::DetectCode(item.FullPath);
  }
}

// ---- access

int TFileSelector::GetItemIndex() const { return ListBox->currentRow(); }

int TFileSelector::GetCount() const { return ListBox->count(); }

QRect TFileSelector::GetItemRect(int row) const {
  return ListBox->visualItemRect(ListBox->item(row));
}

// Goes from the row through FRows to the entry, and gives null when either index is out of range.
// Entries keeps ownership: the pointer is dead after the next Refresh or after DeleteItem removes
// that entry.
TFileItem *TFileSelector::GetShownItem(int row) const {
  if (row < 0 || row >= int(FRows.size()) || FRows[size_t(row)] >= int(Entries.size()))
    return nullptr;
  return Entries[size_t(FRows[size_t(row)])].get();
}

TFileItem *TFileSelector::GetSelectedItem() const {
  QListWidgetItem *current = ListBox->currentItem();
  // Qt tracks the current row apart from the selection, so a row can be current without being
  // selected; that counts as no selection.
  if (!current || !current->isSelected())
    return nullptr;
  return GetShownItem(ListBox->currentRow());
}

// Paths compare as the file system names them: a.bak and a.BAK are two files.
int TFileSelector::IndexOfPath(const QString &path) const {
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i]->FullPath == path)
      return int(i);
  return -1;
}

int TFileSelector::RowOfItem(const TFileItem *item) const {
  if (!item)
    return -1;
  // Compared by path and not by address, so a copy of an entry finds its row too.
  for (size_t row = 0; row < FRows.size(); ++row)
    if (Entries[size_t(FRows[row])]->FullPath == item->FullPath)
      return int(row);
  return -1;
}

// Takes an index into Entries. With rows 0, 2, 3, removing entry 2 drops the middle row and turns
// 3 into 2, which leaves 0, 2.
void TFileSelector::DeleteItem(int index) {
  if (index < 0 || index >= int(Entries.size()))
    return;
  Entries.erase(Entries.begin() + index);
  // The rows keep showing their entries: the ones after the removed entry
  // move down one place.
  for (size_t row = 0; row < FRows.size();) {
    if (FRows[row] == index) {
      FRows.erase(FRows.begin() + qsizetype(row));
      // takeItem hands the item over to the caller, so it has to be deleted here. The row number
      // is not advanced, because the next row has moved into this place.
      delete ListBox->takeItem(int(row));
      continue;
    }
    if (FRows[row] > index)
      --FRows[row];
    // The text repeats the entry's index and is kept in step with FRows.
    ListBox->item(int(row))->setText(QString::number(FRows[row]));
    ++row;
  }
}

void TFileSelector::BeginUpdate() {
  // Calls may nest, as FilterChange around Refresh does; only the outermost pair switches the
  // painting off and on.
  if (FUpdateCount++ == 0)
    ListBox->setUpdatesEnabled(false);
}

void TFileSelector::EndUpdate() {
  // The count does not fall below zero, so a surplus call has no effect on later pairs.
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    ListBox->setUpdatesEnabled(true);
}

// Paints at once, before returning, whereas Invalidate only schedules a paint that Qt may merge
// with others.
void TFileSelector::Repaint() { ListBox->viewport()->repaint(); }

void TFileSelector::Invalidate() { ListBox->viewport()->update(); }

void TFileSelector::SelectActiveFile() {
  Invalidate();
  const QString active = FAppInfo.GetActiveFileName();
  int found = -1;
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i]->FullPath == active)
      found = int(i);
  // When the active file is not in this folder's listing, the selection stays as it is.
  if (found < 0)
    return;
  const auto row = std::find(FRows.begin(), FRows.end(), found);
  // The file is listed but the filter hides it: the selection is cleared, so that no other file
  // passes for the active one.
  if (row == FRows.end()) {
    ListBox->setCurrentRow(-1);
    ListBox->clearSelection();
    return;
  }
  ListBox->setCurrentRow(int(row - FRows.begin()));
}

void TFileSelector::UpdateItemCharCode(const QString &path) {
  if (Busy)
    return;
  // Only resets the flag; the code is detected again when the row is next drawn. Special files are
  // left out, because the reset would cause them to be opened.
  for (const auto &item : Entries)
    if (item->FullPath == path && !item->IsSystem)
      item->CodeDetected = false;
  Invalidate();
}

void TFileSelector::WatcherChanged() {
  if (Busy) {
    FChangedWhileBusy = true;
    return;
  }
  // Does not list here but posts a message, so the relisting is left to the receiver. Without a
  // receiver the change is dropped.
  if (FMessageReceiver)
    PostMessage(FMessageReceiver, UM_FOLDERCHANGED, 0, 0);
}

// ---- drawing

int TFileSelector::ListBoxMeasureItem(int) {
  // With ItemHeight 12 and no scaling, a row is 24 high and the icon box 21, as 21.6 is cut off.
  RowHeight = int(FHost.ScaleY ? FHost.ScaleY(2 * DrawingInfo.ItemHeight)
                               : 2 * DrawingInfo.ItemHeight);
  IconBoxSize = int(RowHeight * 0.9);
  return RowHeight;
}

bool TFileSelector::IsMarked(const TFileItem &item) const {
  for (int i = 0; i < FAppInfo.TabCount(); ++i) {
    const TTabItem *tab = FAppInfo.GetTabAt(i);
    if (!tab || tab->FullPath.isEmpty())
      continue;
    if (item.IsFolder) {
      // The added slashes compare whole folder names: a tab on "/a/docs/x" marks "/a/docs" but not
      // "/a/doc".
      if ((tab->FullPath + u'/').startsWith(item.FullPath + u'/') && tab->FullPath != item.FullPath)
        return true;
    } else if (item.IsDrive) {
      // The root "/" already ends in a slash, while a volume such as "/mnt" needs one so that
      // "/mnt2" does not match.
      const QString root = item.Name.endsWith(u'/') ? item.Name : item.Name + u'/';
      if (tab->FullPath.startsWith(root))
        return true;
    } else if (!IsPictureFileItem(item) && tab->FullPath == item.FullPath) {
      return true;
    }
  }
  return false;
}

void TFileSelector::LoadItemIcon(int index) {
  TFileItem &item = *Entries[size_t(index)];
  // -1 means not loaded yet. The early return also covers the thumbnail below, so both are tried
  // once for each entry.
  if (item.IconIndex != -1)
    return;
  const QString key = IconKey(item);
  const int found = THtmlMethod::IndexOfText(IconKeys, key, false);
  // Entries with the same key share one icon: a hundred plain .txt files ask the system for it
  // once.
  if (found >= 0) {
    item.IconIndex = found;
  } else {
    // The key and the icon are added as a pair, so that an index found in IconKeys is valid for
    // IconList.
    IconKeys.push_back(key);
    QIcon icon;
    TAnyPicture::GetExtraLargeIcon(icon, item.FullPath);
    IconList.push_back(icon);
    item.IconIndex = int(IconList.size()) - 1;
  }
  if (IsPictureFileItem(item) && FAnyPicture) {
    // The icon of the extension is kept for pictures as well, and is drawn when no thumbnail could
    // be loaded.
    ThumbnailInfo info;
    info.Box.Right = ThumbnailSize;
    info.Box.Bottom = ThumbnailSize;
    FAnyPicture->LoadThumbnail(item.FullPath, item.Thumbnail, info);
  }
}

void TFileSelector::ListBoxDrawItem(QPainter &canvas, int row, const QRect &rect, bool selected) {
  // The view may ask for a row that has no entry any more; then nothing is drawn.
  TFileItem *item = GetShownItem(row);
  if (!item)
    return;
  const int index = FRows[size_t(row)];
  const int margin = int(RowHeight * 0.1);
  int textLeft = 0;
  const QRect iconBox(rect.left() + margin, rect.top() + (rect.height() - IconBoxSize) / 2,
                      IconBoxSize, IconBoxSize);
  if (DrawingInfo.ShowFileIcon)
    LoadItemIcon(index);
  // Has to come before the badge and the binary mark at the end, which use what it finds.
  ReadItemContent(*item);
  const bool picture = IsPictureFileItem(*item);

  unsigned fontColor = DrawingInfo.BaseFontColor;
  unsigned backColor = DrawingInfo.BaseBackColor;
  TFileSelectorStyle style;
  bool styled = true;
  switch (ChooseStyleRule(DrawingInfo, *item, picture, IndexFileName)) {
  case TStyleRule::Custom: style = DrawingInfo.Custom; break;
  case TStyleRule::Folder: style = DrawingInfo.Dir; break;
  case TStyleRule::Index: style = DrawingInfo.Top; break;
  case TStyleRule::Html: style = DrawingInfo.Html; break;
  case TStyleRule::Other: style = DrawingInfo.Other; break;
  case TStyleRule::Base: styled = false; break;
  }
  if (styled) {
    fontColor = style.FontColor;
    backColor = style.BackColor;
  }
  // Selection replaces the colours only; bold, italic and underline of the rule remain.
  if (selected) {
    fontColor = 0xFF00000E;
    backColor = 0xFF00000D;
  }
  QFont font = ListBox->font();
  font.setPointSizeF(DrawingInfo.FileNameSize);
  font.setBold(style.Bold && styled);
  font.setItalic(style.Italic && styled);
  font.setUnderline(style.Underline && styled);
  canvas.setFont(font);
  canvas.fillRect(rect, ColorOf(backColor));
  canvas.setPen(ColorOf(fontColor));

  if (DrawingInfo.ShowFileIcon) {
    if (picture && !item->Thumbnail.isNull()) {
      QSize size = item->Thumbnail.size();
      // Only larger thumbnails are scaled, in proportion: 150 by 100 becomes 21 by 14 in a box of
      // 21. Smaller ones are centred at their own size.
      if (size.width() > IconBoxSize || size.height() > IconBoxSize)
        size.scale(IconBoxSize, IconBoxSize, Qt::KeepAspectRatio);
      const QRect target(iconBox.left() + (IconBoxSize - size.width()) / 2,
                         iconBox.top() + (IconBoxSize - size.height()) / 2, size.width(),
                         size.height());
      canvas.drawImage(target, item->Thumbnail);
    } else if (item->IconIndex >= 0 && item->IconIndex < int(IconList.size())) {
      IconList[size_t(item->IconIndex)].paint(&canvas, iconBox);
    }
    // For a row of 24 this is 2 * 2 + 21 = 25. The space is kept even when no icon could be drawn,
    // so that the names line up.
    textLeft = 2 * margin + IconBoxSize;
  }
  if (DrawingInfo.ShowStatusIcon) {
    const QRectF mark(rect.left() + textLeft, rect.top() + (RowHeight - MarkSize) / 2.0, MarkSize,
                      MarkSize);
    if (IsMarked(*item)) {
      const QColor color = ColorOf(DrawingInfo.NavigatorColor);
      canvas.setRenderHint(QPainter::Antialiasing);
      THtmlMethod::DrawRoundRect(canvas, QPen(color, 1), QBrush(color), mark, MarkSize / 2.0);
      canvas.setRenderHint(QPainter::Antialiasing, false);
      // The name is drawn next and needs its own colour back after the mark.
      canvas.setPen(ColorOf(fontColor));
    }
    // Added for unmarked rows too, so a name does not shift when its file is opened.
    textLeft += MarkSize + 2 * margin;
  }
  const QFontMetrics nameMetrics(font);
  const int h1 = nameMetrics.height();
  canvas.drawText(QRect(rect.left() + textLeft, rect.top(), rect.width() - textLeft, rect.height()),
                  Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, NativePath::ShownInLine(item->Name));

  QFont detailFont = ListBox->font();
  detailFont.setPointSizeF(std::max(1, DrawingInfo.DetailSize));
  const int h2 = QFontMetrics(detailFont).height();
  const int space = (rect.height() - h1) / 2;
  if (h2 < space) {
    canvas.setFont(detailFont);
    canvas.drawText(QRect(rect.left() + textLeft, rect.top() + space + h1, rect.width() - textLeft, h2),
                    Qt::AlignLeft | Qt::TextSingleLine,
                    NativePath::ShownInLine(DetailText(*item, SearchMode.DigMode, FAppInfo.CurrentFolder)));
  }
  // A code of 0 means that none was detected, so there is no badge.
  if (DrawingInfo.ShowCharCode && item->CharCode != 0) {
    QFont badgeFont(u"Arial"_s);
    badgeFont.setPointSizeF(std::max(1.0, DrawingInfo.FileNameSize -
                                              (FHost.ScaleX ? FHost.ScaleX(1) : 1.0)));
    const QString code = TFileControl::CodeName(item->CharCode);
    const int w = QFontMetrics(font).horizontalAdvance(code) + 10;
    const int h = QFontMetrics(font).height();
    const int scaled10 = int(FHost.ScaleY ? FHost.ScaleY(10) : 10);
    // Set against the right edge, 10 scaled pixels in, and centred on the row's height.
    const QRectF badge(rect.right() - w - scaled10, rect.top() + RowHeight / 2.0 - h / 2.0, w, h);
    canvas.setRenderHint(QPainter::Antialiasing);
    THtmlMethod::DrawRoundRect(canvas, QPen(QColor(0x55, 0x55, 0x55), 1),
                               QBrush(QColor(0x55, 0x55, 0x55)), badge, 6);
    THtmlMethod::DrawTextInRect(canvas, QBrush(Qt::white), badgeFont, badge, code, 1, 1);
    canvas.setRenderHint(QPainter::Antialiasing, false);
  }
  // ReadItemContent looks for no character code in a binary file, so this mark can use the same
  // edge as the badge.
  if (item->IsBinary && FHost.SmallIcon) {
    const QIcon mark = FHost.SmallIcon(picture ? 23 : 44);
    const int size = 16;
    mark.paint(&canvas, QRect(rect.right() - int(1.5 * size), rect.top() + (RowHeight - size) / 2,
                              size, size));
  }
  if (selected) {
    canvas.setPen(QPen(ColorOf(0xFF00000E), 1, Qt::DotLine));
    // An outline drawn with a pen reaches one pixel beyond the rectangle at the right and bottom;
    // the adjustment keeps it inside the row.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

// ---- input

void TFileSelector::OpenItem(const TFileItem &item, Qt::KeyboardModifiers shift) {
  if (item.IsFolder) {
    FAppInfo.SetCurrentFolder(item.FullPath, true);
  } else if (item.IsDrive) {
    FAppInfo.SetCurrentFolder(item.Name, true);
  } else if (IsPictureFileItem(item)) {
    // 1 shows the picture through the host's own viewer, any other value hands it to the shell. If
    // the host lacks the function, nothing happens.
    if (Settings.OpenImageStyle == 1) {
      if (FHost.ShowPicture)
        FHost.ShowPicture(item.FullPath);
    } else if (FHost.ShellOpen) {
      FHost.ShellOpen(item.FullPath);
    }
  } else {
    // Shift is tested first and wins when Ctrl is held as well.
    const int mode = shift.testFlag(Qt::ShiftModifier)     ? omOpenInBackground
                     : shift.testFlag(Qt::ControlModifier) ? omOpenInCurrentTab
                                                           : omOpenOrActivate;
    FAppInfo.OpenFile(item.FullPath, mode, fcNONE, false);
  }
}

void TFileSelector::ListBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                     bool doubleClick, QPoint point) {
  if (button == Qt::RightButton) {
    // A right press moves the selection to the row under the pointer, or clears it over empty
    // space, so that what follows acts on the row pointed at.
    QListWidgetItem *row = ListBox->itemAt(point);
    if (row) {
      ListBox->setCurrentItem(row);
    } else {
      ListBox->setCurrentRow(-1);
      ListBox->clearSelection();
    }
    return;
  }
  // The point is not used from here on: the selected entry is opened, which lets ListBoxKeyDown
  // call this with an empty point.
  if (button != Qt::LeftButton || !doubleClick)
    return;
  // Copied: opening may list another folder and free the entry.
  const TFileItem *item = GetSelectedItem();
  if (!item)
    return;
  const TFileItem copy = *item;
  OpenItem(copy, shift);
}

void TFileSelector::ListBoxKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (!GetSelectedItem())
    return;
  // Opening by key takes the path of a double click, so Shift and Ctrl choose the same modes in
  // both.
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
    ListBoxMouseDown(Qt::LeftButton, shift, true, QPoint());
  else if (key == Qt::Key_Delete && FHost.DeleteSelectedFile)
    FHost.DeleteSelectedFile();
}

// ---- the list widget

TFileSelectorListBox::TFileSelectorListBox(TFileSelector &owner, QWidget *parent)
    : QListWidget(parent), FOwner(owner) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The view's own dragging is off, because mouseMoveEvent starts a drag with its own data.
  setDragEnabled(false);
}

void TFileSelectorListBox::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    // Not passed on to the base class, so the selector alone decides what a right press selects.
    FOwner.ListBoxMouseDown(Qt::RightButton, event->modifiers(), false, event->position().toPoint());
    return;
  }
  QListWidget::mousePressEvent(event);
  FPressPoint = event->position().toPoint();
  // A drag can start only from a left press on a row, not from empty space.
  FDragArmed = event->button() == Qt::LeftButton && itemAt(FPressPoint) != nullptr;
}

void TFileSelectorListBox::mouseDoubleClickEvent(QMouseEvent *event) {
  // Moving the mouse after the second press must not start a drag of the file being opened.
  FDragArmed = false;
  if (event->button() == Qt::LeftButton)
    FOwner.ListBoxMouseDown(Qt::LeftButton, event->modifiers(), true, event->position().toPoint());
}

void TFileSelectorListBox::mouseMoveEvent(QMouseEvent *event) {
  // The distance is the sum of both axes: 6 across and 4 down make 10 and start the drag. Shorter
  // moves count as an unsteady click.
  if (!FDragArmed || !(event->buttons() & Qt::LeftButton) ||
      (event->position().toPoint() - FPressPoint).manhattanLength() < 10) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  // One press starts one drag at most.
  FDragArmed = false;
  const TFileItem *item = FOwner.GetSelectedItem();
  if (!item)
    return;
  auto *data = new QMimeData;
  // The path is copied into the data before exec, which handles events while it runs, so the entry
  // is not needed afterwards. The drag owns the data.
  data->setData(QString::fromLatin1(FileSelectorMimeType()), item->FullPath.toUtf8());
  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

void TFileSelectorListBox::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  // These keys end here even when nothing is selected; the others, such as the arrows, keep the
  // list's usual behaviour.
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
      key == Qt::Key_Delete) {
    FOwner.ListBoxKeyDown(key, event->modifiers());
    return;
  }
  QListWidget::keyPressEvent(event);
}
