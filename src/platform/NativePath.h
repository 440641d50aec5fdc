#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <QByteArrayView>

#include <functional>
#include <optional>
#include <vector>

class QFile;
class QFontMetrics;
class QUrl;

// File names are bytes; most are UTF-8, some are not. A name that is not
// valid UTF-8 is held in a QString with each byte that breaks the UTF-8 as
// the lone surrogate U+DC80 + byte, so that the name's exact bytes come back
// when the file is touched. Qt's own file classes would read such a text as
// another name: every access to a path that may hold one goes through here.
namespace NativePath {

QString FromNative(const QByteArray &bytes);
QByteArray ToNative(const QString &path);
// The program's arguments with their exact bytes: the application object
// decodes them with the locale, which loses the bytes of a name that is not
// UTF-8. Kept from main()'s argv once the application took out its own
// options; without them, the application's list.
void KeepArguments(int argc, const char *const *argv);
QStringList Arguments();
// Tests: back to the application's list.
void ForgetArguments();
// The text holds bytes that are no UTF-8.
bool HasRawBytes(const QString &text);
// The text as it is shown: each raw byte as U+FFFD.
QString Shown(const QString &text);
// A name as a line of a list, menu, box, title or message shows it (every one
// builds it here), so that names that differ anyhow read apart, in signs the
// installed fonts draw: a byte that is no UTF-8 as a replacement mark and its
// value ("\xFF" as "�FF"), a line break as ⏎, a tab as ⇥, another control
// character as ^M does; a character a line draws as nothing, as a gap or as
// a box that names nothing (a zero-width or direction mark, a white space but
// the plain and the ideographic one, a noncharacter, a code point not yet
// assigned), and a space that begins or ends a name (of a path: a name ends
// at "/"), as its code ("�U+0020"); a character of the name that reads like
// one of these signs (�, ⏎, ⇥, or a "^" before "?", "@" … "_") has a "�" put
// before it. Back from an edited line: platform/ShownLine.h.
QString ShownInLine(const QString &text);
// A shown line as a menu's item, a title or a button's text holds it: each
// "&" doubled, which they would take for the mark of a key (and leave out,
// and answer that key with).
QString WithoutAccessKeys(QString shown);
// ShownInLine as a menu's item or title shows it (WithoutAccessKeys).
QString MenuCaption(const QString &text);
// ShownInLine at most `maxLength` units long: its start, "…" and its end,
// cut only between whole signs, so that no "�FF" or "�U+200B" loses its tail.
QString ShortenedInLine(const QString &text, qsizetype maxLength);
// The length, in units of the shown line, a name is shortened to on a tab,
// the location bar and the related-files bar: room for any usual file name.
constexpr qsizetype MaxCaptionLength = 48;
// ShownInLine fitted to `width` pixels, cut in its middle between whole signs.
QString ElidedInLine(const QString &text, const QFontMetrics &metrics, int width);
// MenuCaption fitted to `width` pixels as ElidedInLine fits a line.
QString MenuCaption(const QString &text, const QFontMetrics &metrics, int width);
// ShownInLine whole, in lines of at most `width` pixels ("\n" between them),
// broken between whole signs and after a "/" where the line holds one: a tip
// that names a long path names all of it.
QString WrappedInLines(const QString &text, const QFontMetrics &metrics, int width);
// A tip that shows `text` as it is. Qt reads a tip that looks like markup
// (a folder named "<b>site") as markup: its tags vanish and its lines are
// broken anew. Such a text is given escaped, each of its lines kept whole.
QString TipText(const QString &text);
// A path made absolute against the folder `from` (by its bytes; the working
// folder when none is given) and cleaned by its text: "." and empty names
// dropped, each ".." taking off the name before it (at "/" it stays there),
// as a shell's "cd" reads it rather than where links on the way lead. The
// one rule for every path a user gives, typed or passed as an argument.
QString Absolute(const QString &path, const QString &from = QString());
// Every path a path typed as lines show names (or as Qt's own file dialogs
// do, each raw byte a U+FFFD) may mean. It is first made absolute and
// clean as Absolute() makes it, read from `from` when relative and from the
// home folder after a leading "~": the names of `from` and of the home
// folder keep their bytes, and only the names typed are looked up, name by
// name: at each level every entry the name reads as, the name itself among
// them, and where none reads so the name as typed (a path yet to be made).
// More than one: the path reads as several and none may be guessed.
std::vector<QString> PathsReadAs(const QString &typed, const QString &from = QString());
// "~" alone or before a "/" stands for the home folder, as in the desktop's
// dialogs and the shell.
bool StartsAtHome(const QString &typed);
// The one path PathsReadAs finds, or the one of them that exists; else the
// path as it was, made absolute and clean.
QString FromShown(const QString &path);
// The longest leading part of an absolute path that is there ("/" at least).
QString ExistingPart(const QString &path);
// The part of the path that is not there yet holds a replacement mark, which
// stands for no byte that can be told: such a path is not made.
bool NewPartHoldsReplacementMark(const QString &path);

// A name for a path that Qt's own classes (a file system watcher, a file
// dialog's folder) take whatever bytes the path holds: a path with raw bytes
// is opened and named "/proc/self/fd/N", which leads to the very folder or
// file while this object lives; any other path is kept as it is. Empty when
// a path with raw bytes cannot be opened.
class TQtName {
public:
  explicit TQtName(const QString &path);
  ~TQtName();
  TQtName(const TQtName &) = delete;
  TQtName &operator=(const TQtName &) = delete;
  const QString &Path() const { return FPath; }

private:
  int FHandle = -1;
  QString FPath;
};

// The file address of a path, each byte of the name that is no UTF-8
// percent-encoded as itself ("%FF"), as a browser's own address of the file
// is; and back: the path an address names, its escapes taken as bytes.
// A web engine given such an address opens the file by its very bytes.
QUrl ToFileUrl(const QString &path);
// "" for an address that is no local file's.
QString FromFileUrl(const QUrl &url);

// The file a link in a page names, as a browser finds it: the written path
// when something is there; otherwise, name by name, the written name where
// something is there and else its "%XX" escapes taken as the name's bytes
// ("a%FF.css" names the file whose name holds the byte FF), so that a "%" in
// the page's own folder stays itself; the written path when nothing is found.
QString LinkTarget(const QString &path);
// The other way: a path as a link in a page writes it, each byte of a name
// that is no UTF-8 as its "%XX" escape, which a browser (and LinkTarget)
// reads back as that byte, and so are a "#" and a "?", which would end the
// path, a "%" that would start an escape, a "\", which every reader of a
// page takes for a folder's end while here it is a byte of the name (the
// second byte of Shift_JIS 表 is one), a control character, which a
// browser drops, and a "&", which a page reads as the start of a character
// reference; anything else as it is.
QString LinkText(const QString &path);
// Whether the "\" or "|" at `i` is the second byte of a Shift_JIS character
// whose first byte was kept raw (表 is 95 5C, ポ is 83 7C), read in pairs from
// the name's start: a raw byte that ends a pair, or that begins no character
// (FF, a half-width kana), leads nothing. Such a byte is part of the name,
// for the name check and for reading a path alike.
bool IsSecondByteOfPair(const QString &name, qsizetype i);
// A path as a user writes it in a page or a script, where "\" parts folders
// as "/" does, with "/" for each such "\" but those IsSecondByteOfPair keeps.
QString WithSlashes(const QString &written);

// What a name stands for. LinkToNothing: a link whose target is missing
// (removed, on a share not mounted now) or that leads round in a loop.
enum class TNodeKind { None, File, Folder, Device, Fifo, Socket, Other, LinkToNothing };

struct TFileStat {
  bool Exists = false;
  TNodeKind Kind = TNodeKind::None;
  bool IsDir = false;
  bool IsFile = false;
  bool IsSymLink = false;
  unsigned Mode = 0;  // the permission bits (07777)
  unsigned Uid = 0;
  unsigned Gid = 0;
  qint64 Size = -1;
  quint64 Device = 0;
  // Names the file has (hard links).
  unsigned Links = 0;
  QDateTime Modified;
  // No write bit for anyone: the file's own read-only state, whoever asks.
  // A folder is never read-only so: its write bits say only who may add
  // names to it, and every list shows it alike (one without any bits too,
  // which says why it cannot be entered).
  bool IsReadOnly() const { return Exists && !IsDir && (Mode & 0222) == 0; }
  // Something other than a regular file stands at the name: a save would
  // put a file in the place of a device, a folder or the user's link.
  bool IsNoFileNode() const { return (Exists && !IsFile) || Kind == TNodeKind::LinkToNothing; }
};

// What the path names, links followed; IsSymLink tells whether the path
// itself is a link (a link to nothing exists, as neither file nor folder).
TFileStat Stat(const QString &path);
bool Exists(const QString &path);

struct TEntry {
  QString Name;
  TFileStat Stat;
};
// The entries of a folder in the order the file system gives them, without
// "." and ".."; empty when the folder cannot be read.
std::vector<TEntry> List(const QString &folder);
// Whether the folder's entries can be read (a folder of mode 000 cannot,
// though it is a folder); LastError() says why not.
bool CanList(const QString &folder);
// Whether a user can enter the folder: a folder (links followed) that
// CanList takes. The one rule for every place that enters a folder; LastError()
// says why not.
bool CanEnter(const QString &folder);
// What a user is told right after CanList refused the folder: the folder
// as its clean absolute path in one line, and the system's reason.
QString CannotListText(const QString &folder);
// What a user is told when a folder to enter is none: not there, no folder,
// or one CanList refuses (then as CannotListText, with the system's reason).
QString CannotEnterText(const QString &folder);
// A regular file of a folder: its name, and whether the folder typed it a
// regular file itself rather than a link to one or an entry of no type.
struct TListedFile {
  QString Name;
  bool Typed = false;
};
// A folder's regular files (a link counts as what it leads to), in the order
// the file system gives them; empty when the folder cannot be read. Only
// entries the folder does not type are looked up one by one.
std::vector<TListedFile> ListFiles(const QString &folder);

// Which entries of a folder a listing keeps, and in what order. Every name
// comes with its exact bytes; a list shows it through Shown().
struct TListFilter {
  // Regular files and folders, each as what a link to it leads to.
  bool Files = true;
  bool Folders = false;
  // Links to folders: a walk that follows them can come round to where it started.
  bool FolderLinks = true;
  // Names that start with "." (hidden).
  bool DotNames = true;
  // Wildcards ("*", "?") the name must match one of, ASCII letters in either
  // case; none: every name.
  QStringList Patterns;
  enum class TOrder { AsStored, ByName, ByNameIgnoringCase } Order = TOrder::AsStored;
};
std::vector<TEntry> List(const QString &folder, const TListFilter &filter);
// The names only.
QStringList ListNames(const QString &folder, const TListFilter &filter);
// Every folder under the folder, depth first, a parent before its children,
// the folder itself first; links to folders are not entered.
QStringList FolderTree(const QString &folder, const TListFilter &filter);
// The name matches the wildcard: "*" any run, "?" any one unit, ASCII letters
// in either case. A raw byte matches only itself, "?" or "*".
bool MatchesWildcard(const QString &name, const QString &pattern);

// Which file a path names: the path with every link resolved, and the
// file's device and inode there, so that a later open can tell whether the
// name still leads to the same file.
struct TFileIdentity {
  QString Resolved;
  quint64 Device = 0;
  quint64 Inode = 0;
  bool operator==(const TFileIdentity &) const = default;
};
// The path with every link on it resolved, by its bytes; none for a path
// that leads nowhere.
std::optional<QString> Resolved(const QString &path);
// The identity of the regular file the path leads to; none for a folder, a
// device, a pipe, a missing file or a path that cannot be resolved.
std::optional<TFileIdentity> IdentifyRegularFile(const QString &path);
// Opens for reading the file at the resolved path, following no link at any
// name on it, and keeps it open only when it is the very file identified:
// the same regular file, not one put in its place since.
bool OpenIdentified(QFile &file, const TFileIdentity &identity);

// Opens a user's file for reading by its real bytes, only where a regular
// file stands (links followed): a folder, a FIFO, a socket or a device is
// refused before any open, and the open itself never waits, so that a FIFO
// put in the file's place meanwhile is refused too instead of holding the
// window until a writer comes. Every read of a user's path goes through here.
bool OpenToRead(QFile &file, const QString &path);
// Opens the file by its real bytes; a mode without writing is OpenToRead.
bool Open(QFile &file, const QString &path, QIODevice::OpenMode mode);
// Reads up to `size` bytes from `offset` of an open file without moving its
// position, so that several threads may read one file at once: fewer only
// where the file ends. -1 on an error.
qint64 ReadAt(const QFile &file, qint64 offset, char *data, qint64 size);
// Makes a new folder (the user's umask applies); fails where anything has
// the name already.
bool MakeFolder(const QString &path);
// Makes the folder and every missing folder above it; true when the folder
// is there at the end.
bool MakeFolders(const QString &path);
// Makes a new file of a name of its own, the path followed by "." and six
// letters, and opens it for reading and writing; its path goes to `created`.
bool CreateUnique(QFile &file, const QString &path, QString &created);
// Removes a file or a link, never a folder; LastError() says why it failed.
bool RemoveFile(const QString &path);
// Renames without ever replacing another file; an unchanged name is no
// rename and fails. A name spelled anew in case only is renamed also on a
// file system that folds case, where it names the very same file.
bool Rename(const QString &from, const QString &to);
// Renames, replacing what file or link has the new name (never a folder).
bool RenameOver(const QString &from, const QString &to);
// Copies a file's bytes and mode to a new file; a copy that fails part way
// is removed.
bool CopyFile(const QString &from, const QString &to);
// Removes a file, or a folder with everything in it.
bool RemoveAll(const QString &path);
// How a file was written.
enum class TWriteOutcome {
  // A new file beside it, with the old one's mode, owner, group, ACL and
  // extended attributes, took its place (or the file is new).
  Replaced,
  // Something else than a regular file (a device, a FIFO, a socket, a
  // folder, a link that leads nowhere) has the name: nothing was written,
  // the node is untouched.
  NotAFile,
  // The folder takes no new file: nothing was written.
  NoNewFile,
  // The new file could not take the old one's owner or group: nothing was written.
  CannotKeepOwner,
  // The new file could not take the old one's ACL or extended attributes:
  // nothing was written.
  CannotKeepAttributes,
  // The new file could not take the old one's mode (a set-group-id bit for
  // a group the user is not in): nothing was written.
  CannotKeepMode,
  // Writing failed: the old file is as it was.
  Failed,
};
// Takes a block of bytes; false stops the one handing them.
using TBlockSink = std::function<bool(QByteArrayView block)>;
// Hands its bytes to `put` a block at a time, in order, so that they need
// never be held whole; false when it stopped before its end.
using TBlockSource = std::function<bool(const TBlockSink &put)>;
// Writes the bytes to a new file in the folder of the path (of the file a
// link leads to) and renames it over the old one once it is on disk and
// read back as written.
TWriteOutcome ReplaceFile(const QString &path, const TBlockSource &bytes);
TWriteOutcome ReplaceFile(const QString &path, const QByteArray &bytes);
// How a write into the file itself ended.
enum class TInPlaceOutcome {
  Written,
  // Nothing was changed (the room for the new bytes could not be had, the
  // file could not be opened, or its copy is missing or of another length).
  Untouched,
  // Writing failed part way; the old bytes were put back and read back whole.
  Restored,
  // Writing failed and the old bytes could not be put back: the file is torn.
  Torn,
};
// Writes the `size` bytes of the source into the file itself, so that it
// keeps its inode, and with it its other names, owner and group; the owner's
// write keeps the mode too (the set-id bits the system clears on a write are
// set again), another user's write may lose its set-id bits. `oldCopy` is a
// copy of the file's present bytes, made just before: nothing is written
// unless it is as long as the file, and a failure puts its bytes back. The
// room for the new bytes is reserved before anything is written, and what
// was written is read back. Neither the old nor the new bytes are ever held
// whole.
TInPlaceOutcome WriteInPlace(const QString &path, qint64 size, const TBlockSource &bytes, const QString &oldCopy);
TInPlaceOutcome WriteInPlace(const QString &path, const QByteArray &bytes, const QString &oldCopy);
// Tests: WriteInPlace on this thread acts as on a file system that reserves
// no room and whose disk is full past `end` bytes of the file (-1: off).
void SimulateFullDiskAt(qint64 end);
// Tests: the largest block the last WriteInPlace on this thread handed to
// its file.
qsizetype LargestBlockWrittenInPlace();
// Where ReplaceFile keeps a record of each new file it made, until the
// file is renamed or removed (none: no records are kept). A record holds the
// file's path, device and inode, so that what a stopped save left can be
// told from a file of the user's that merely looks like it.
void SetSaveRecordFolder(const QString &folder);
// Removes the new files that recorded saves of processes no longer running
// left behind, when the file at the recorded path is still the one made
// (same device and inode, a regular file of this user; for a save stopped
// as it made the file, an empty file of this user at the recorded name) and
// untouched for a minute (a save of a running program on another computer goes on writing).
// Records that name nothing left are dropped. Answers how many files went.
int RemoveRecordedLeftovers();
// Tests: ReplaceFile on this thread ends the process where a program killed
// there would end: as soon as its new file exists, or once the new file is
// written, before the rename.
enum class TSaveStop { None, AfterNewFile, BeforeRename };
void SimulateSaveStop(TSaveStop stop);
// A write past the user's file-size limit fails with EFBIG instead of
// ending the program by signal, so that a save that cannot be whole reports
// and puts the old bytes back. Called once at the start.
void IgnoreFileSizeSignal();
// The user may write into the file.
bool IsWritable(const QString &path);

// The system's reason for the last failure of the calls above (ErrorText).
QString LastError();
// The system's reason for an error number as a user reads it: in Japanese
// for the reasons a user's path meets most (no permission, nothing there, a
// file where a folder should be, a loop of links, a name too long, a name
// taken, a disk error), the system's own text for the rest. No full stop at its end.
QString ErrorText(int code);
// Why the path, a link (TNodeKind::LinkToNothing), leads to no file, as a
// user reads it: its target is missing, the links lead round in a loop, or
// the system's other reason (ErrorText). No full stop at its end.
QString LinkToNothingText(const QString &path);

}  // namespace NativePath
