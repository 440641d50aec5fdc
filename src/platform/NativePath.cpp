#include "platform/NativePath.h"
#include "platform/AppFolders.h"
#include "platform/FolderAccess.h"
#include "platform/NativePathDescriptor.h"
#include "platform/ShownLine.h"
#include "platform/NodeKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMutex>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace NativePath {

namespace {

constexpr char16_t RawBase = 0xDC00;

thread_local int LastErrno = 0;

bool Fail() {
  LastErrno = errno;
  return false;
}

bool IsRawByte(const QString &text, qsizetype i) {
  const char16_t c = text[i].unicode();
  return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `at` (0 when there is none) and
// its code point.
int Utf8Sequence(const QByteArray &bytes, qsizetype at, char32_t &code) {
  const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
  const uchar lead = byte(at);
  int length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    const uchar next = byte(at + k);
    if ((next & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

TNodeKind KindOf(mode_t mode) {
  if (S_ISREG(mode))
    return TNodeKind::File;
  if (S_ISDIR(mode))
    return TNodeKind::Folder;
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return TNodeKind::Device;
  if (S_ISFIFO(mode))
    return TNodeKind::Fifo;
  if (S_ISSOCK(mode))
    return TNodeKind::Socket;
  return TNodeKind::Other;
}

TFileStat StatOf(int result, const struct stat &info, bool link) {
  TFileStat stat;
  stat.IsSymLink = link;
  if (result != 0) {
    if (link)
      stat.Kind = TNodeKind::LinkToNothing;
    return stat;
  }
  stat.Exists = true;
  stat.IsDir = S_ISDIR(info.st_mode);
  stat.IsFile = S_ISREG(info.st_mode);
  stat.Kind = KindOf(info.st_mode);
  stat.Mode = info.st_mode & 07777;
  stat.Uid = info.st_uid;
  stat.Gid = info.st_gid;
  stat.Device = info.st_dev;
  stat.Links = unsigned(info.st_nlink);
  stat.Size = stat.IsDir ? -1 : qint64(info.st_size);
  // Milliseconds, as the change checks compare them.
  stat.Modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
  return stat;
}

bool IsLink(int folder, const char *name) {
  struct stat info {};
  return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The path with every link and "." or ".." resolved; none when a name on it
// does not exist.
std::optional<QByteArray> RealPath(const QByteArray &native) {
  char *real = ::realpath(native.constData(), nullptr);
  if (!real)
    return std::nullopt;
  const QByteArray path(real);
  std::free(real);
  return path;
}

// When the file was made, in nanoseconds; 0 where the file system keeps no
// such time. With the inode it tells a file from a later one that got the
// freed inode number.
qint64 BirthOf(int folder, const char *name, int flags) {
  struct statx info {};
  if (statx(folder, name, flags, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
    return 0;
  return qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
}

}  // namespace

QString FromNative(const QByteArray &bytes) {
  QString text;
  text.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t code = 0;
    const int length = Utf8Sequence(bytes, i, code);
    if (length == 0) {
      text.append(QChar(char16_t(RawBase + uchar(bytes[i]))));
      ++i;
      continue;
    }
    // Not QString::fromUcs4, which drops U+FEFF as a byte order mark.
    for (const char16_t unit : QChar::fromUcs4(code))
      text.append(QChar(unit));
    i += length;
  }
  return text;
}

QByteArray ToNative(const QString &path) {
  if (!HasRawBytes(path))
    return QFile::encodeName(path);
  QByteArray bytes;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (!IsRawByte(path, i))
      continue;
    bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
    bytes += char(path[i].unicode() - RawBase);
    runStart = i + 1;
  }
  bytes += QStringView(path).mid(runStart).toUtf8();
  return bytes;
}

namespace {
std::optional<QStringList> &KeptArguments() {
  static std::optional<QStringList> arguments;
  return arguments;
}
}  // namespace

void KeepArguments(int argc, const char *const *argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << FromNative(QByteArray(argv[i]));
  KeptArguments() = arguments;
}

void ForgetArguments() { KeptArguments().reset(); }

QStringList Arguments() { return KeptArguments().value_or(QCoreApplication::arguments()); }

bool HasRawBytes(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsRawByte(text, i))
      return true;
  return false;
}

QString Shown(const QString &text) {
  if (!HasRawBytes(text))
    return text;
  QString shown = text;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (IsRawByte(text, i))
      shown[i] = QChar(0xFFFD);
  return shown;
}

namespace {

constexpr char16_t LineBreakSign = 0x23CE;  // ⏎
constexpr char16_t TabSign = 0x21E5;        // ⇥
constexpr char16_t MarkSign = 0xFFFD;       // �

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Characters a line draws as nothing, or as a gap that reads like another:
// every default-ignorable and every format character (zero-width and
// direction marks, the soft hyphen, the byte order mark, fillers, variation
// selectors, tags, annotation marks …), C1 controls, and every white space
// (line and paragraph separators, no-break and typographic spaces) but the
// plain space U+0020 and the ideographic space U+3000, the one space typed
// in Japanese text, whose full width reads apart from every other; and
// every code point that is no character (noncharacters such as U+FFFE, and
// those not assigned yet), which a font draws as a box that names nothing.
bool IsInvisible(char32_t u) {
  if (u == 0x20 || u == 0x3000)
    return false;
  return (u >= 0x80 && u <= 0x9F) || u_hasBinaryProperty(UChar32(u), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         u_charType(UChar32(u)) == U_FORMAT_CHAR || u_charType(UChar32(u)) == U_UNASSIGNED ||
         u_hasBinaryProperty(UChar32(u), UCHAR_WHITE_SPACE);
}

// The spaces a line shows as themselves between a name's characters, and as
// signs where they begin or end a name, where nothing shows them.
bool IsSpace(QChar c) { return c.unicode() == 0x20 || c.unicode() == 0x3000; }

// A space begins or ends a name of the text (a path's names end at "/").
bool SpaceAtANamesEdge(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsSpace(text[i]) && (i == 0 || i + 1 == text.size() || text[i - 1] == u'/' || text[i + 1] == u'/'))
      return true;
  return false;
}

// A character that, after "^", reads as a control character's sign (^@ … ^_, ^?).
bool FollowsCaretInASign(QChar c) { return c.unicode() >= u'?' && c.unicode() <= u'_'; }

// One unit of a name (a raw byte, a character, a surrogate pair) and the
// text that stands for it in a line.
struct TShownPiece {
  qsizetype From = 0;
  qsizetype Length = 1;
  QString Shown;
};

QString InvisibleSign(char32_t u, int digits = 4) {
  return QChar(MarkSign) + QStringLiteral("U+%1").arg(uint(u), digits, 16, QChar(u'0')).toUpper();
}

bool IsCodePointSign(const QString &shown) { return shown.size() > 2 && shown[0] == QChar(MarkSign) && shown[1] == u'U' && shown[2] == u'+'; }

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// A digit as a sign writes its digits: a lower-case letter after a sign
// reads as a letter of the name.
bool IsSignDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

char32_t CodePointOf(const QString &text, const TShownPiece &piece) {
  return piece.Length == 2 ? QChar::surrogateToUcs4(text[piece.From], text[piece.From + 1]) : text[piece.From].unicode();
}

QString SignOf(const QString &text, qsizetype i) {
  const QChar c = text[i];
  if (IsRawByte(text, i))
    return QChar(MarkSign) + QStringLiteral("%1").arg(c.unicode() - RawBase, 2, 16, QChar(u'0')).toUpper();
  if (c == u'\n')
    return QString(QChar(LineBreakSign));
  if (c == u'\t')
    return QString(QChar(TabSign));
  if (IsControl(c))
    return QString(u'^') + QChar(char16_t(c.unicode() ^ 0x40));
  if (IsInvisible(c.unicode()))
    return InvisibleSign(c.unicode());
  // A character of the name that reads like one of the signs above is shown
  // after a mark, so that it is never taken for one.
  if (c == QChar(MarkSign) || c == QChar(LineBreakSign) || c == QChar(TabSign))
    return QString(QChar(MarkSign)) + c;
  return QString(c);
}

std::vector<TShownPiece> ShownPieces(const QString &text) {
  std::vector<TShownPiece> pieces;
  pieces.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      const char32_t u = QChar::surrogateToUcs4(text[i], text[i + 1]);
      pieces.push_back({i, 2, IsInvisible(u) ? InvisibleSign(u) : text.mid(i, 2)});
      ++i;
      continue;
    }
    pieces.push_back({i, 1, SignOf(text, i)});
  }
  // A run of spaces that begins or ends a name ("trail ", " lead", a name of
  // spaces only) shows as signs, so that the name reads apart from the one
  // without them.
  for (size_t from = 0; from < pieces.size();) {
    if (!IsSpace(text[pieces[from].From])) {
      ++from;
      continue;
    }
    size_t to = from;
    while (to < pieces.size() && IsSpace(text[pieces[to].From])) ++to;
    const bool atEdge = from == 0 || pieces[from - 1].Shown == u"/" || to == pieces.size() || pieces[to].Shown == u"/";
    for (size_t p = from; atEdge && p < to; ++p) pieces[p].Shown = InvisibleSign(text[pieces[p].From].unicode());
    from = to;
  }
  for (size_t p = 0; p + 1 < pieces.size(); ++p) {
    // A "^" of the name before what would make it a control character's sign.
    if (pieces[p].Shown == u"^" && FollowsCaretInASign(pieces[p + 1].Shown.front()))
      pieces[p].Shown.prepend(QChar(MarkSign));
    // A code point's sign takes 4 to 6 digits: before a character that reads
    // as one more ("�U+200B" then "1"), it takes all 6, so that it ends where
    // a reader stops.
    if (IsCodePointSign(pieces[p].Shown) && IsSignDigit(pieces[p + 1].Shown.front()))
      pieces[p].Shown = InvisibleSign(CodePointOf(text, pieces[p]), 6);
  }
  return pieces;
}

}  // namespace

QString ShownInLine(const QString &text) {
  const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
    // Raw bytes and characters outside the basic plane are surrogates.
    return IsControl(c) || IsInvisible(c.unicode()) || c.isSurrogate() || c == u'^' || c.unicode() == MarkSign ||
           c.unicode() == LineBreakSign || c.unicode() == TabSign;
  });
  if (plain && !SpaceAtANamesEdge(text))
    return text;
  QString line;
  line.reserve(text.size() + 8);
  for (const TShownPiece &piece : ShownPieces(text)) line += piece.Shown;
  return line;
}

QString WithoutAccessKeys(QString shown) { return shown.replace(u'&', QStringLiteral("&&")); }

QString MenuCaption(const QString &text) { return WithoutAccessKeys(ShownInLine(text)); }

QString ShortenedInLine(const QString &text, qsizetype maxLength) {
  // Every unit shows as one sign or more: the signs of more units than fit
  // are never looked at, so a name of megabytes costs what a short one does.
  if (text.size() <= maxLength) {
    const QString whole = ShownInLine(text);
    if (whole.size() <= maxLength)
      return whole;
  }
  const qsizetype reach = std::max<qsizetype>(maxLength, 0) + 2;
  // The start gets half of the room the "…" leaves, the end the rest.
  const qsizetype room = std::max<qsizetype>(maxLength - 1, 0);
  const std::vector<TShownPiece> first = ShownPieces(text.left(reach));
  QString head;
  qsizetype headEnd = 0;
  for (const TShownPiece &piece : first) {
    if (head.size() + piece.Shown.size() > room / 2)
      break;
    head += piece.Shown;
    headEnd = piece.From + piece.Length;
  }
  const qsizetype lastFrom = std::max<qsizetype>(text.size() - reach, 0);
  const std::vector<TShownPiece> last = ShownPieces(text.mid(lastFrom));
  QString tail;
  for (auto piece = last.rbegin(); piece != last.rend(); ++piece) {
    if (lastFrom + piece->From < headEnd || head.size() + tail.size() + piece->Shown.size() > room)
      break;
    tail.prepend(piece->Shown);
  }
  return head + QChar(0x2026) + tail;
}

QString ElidedInLine(const QString &text, const QFontMetrics &metrics, int width) {
  // No glyph is narrower than one pixel: more units than that never fit,
  // so the cost does not grow with the text.
  QString line = ShortenedInLine(text, std::max(width, 0) + 2);
  // Each try is cut in the measure it was too wide, so that a few tries do.
  for (int advance = metrics.horizontalAdvance(line); line.size() > 1 && advance > width;
       advance = metrics.horizontalAdvance(line)) {
    const qsizetype scaled = line.size() * std::max(width, 0) / advance;
    line = ShortenedInLine(text, std::clamp<qsizetype>(scaled, 1, line.size() - 1));
  }
  return line;
}

QString MenuCaption(const QString &text, const QFontMetrics &metrics, int width) {
  return WithoutAccessKeys(ElidedInLine(text, metrics, width));
}

QString WrappedInLines(const QString &text, const QFontMetrics &metrics, int width) {
  QString wrapped;
  QString line;
  for (const TShownPiece &piece : ShownPieces(text)) {
    // Measured whole: the advances of the signs one by one do not add up to
    // the line's.
    while (!line.isEmpty() && metrics.horizontalAdvance(line + piece.Shown) > width) {
      // A path reads best broken after a folder's name; a line that is one
      // name only, or what followed the name's "/", is broken where it fills.
      const qsizetype slash = line.lastIndexOf(u'/');
      const qsizetype keep = slash > 0 ? slash + 1 : line.size();
      wrapped += line.left(keep) + u'\n';
      line.remove(0, keep);
    }
    line += piece.Shown;
  }
  return wrapped + line;
}

QString TipText(const QString &text) {
  if (!Qt::mightBeRichText(text))
    return text;
  return QStringLiteral("<p style=\"white-space:pre\">") +
         text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) + QStringLiteral("</p>");
}

std::optional<QString> FromEditedLine(const QString &edited, const QString &original) {
  const std::vector<TShownPiece> pieces = ShownPieces(original);
  QString shown;
  std::vector<qsizetype> starts;  // where each piece begins in the shown line
  starts.reserve(pieces.size() + 1);
  for (const TShownPiece &piece : pieces) {
    starts.push_back(shown.size());
    shown += piece.Shown;
  }
  starts.push_back(shown.size());
  if (edited == shown)
    return original;
  // The leading and trailing runs the edit left alone, each in whole pieces:
  // a sign cut by the edit is no longer the byte it stood for.
  const qsizetype most = std::min(edited.size(), shown.size());
  qsizetype head = 0;
  while (head < most && edited[head] == shown[head]) ++head;
  size_t headPieces = std::upper_bound(starts.begin(), starts.end(), head) - starts.begin() - 1;
  head = starts[headPieces];
  qsizetype tail = 0;
  while (tail < most - head && edited[edited.size() - 1 - tail] == shown[shown.size() - 1 - tail]) ++tail;
  size_t tailFrom = std::lower_bound(starts.begin(), starts.end(), shown.size() - tail) - starts.begin();
  tail = shown.size() - starts[tailFrom];
  const QString typed = edited.mid(head, edited.size() - head - tail);
  if (typed.contains(QChar(MarkSign)))
    return std::nullopt;
  const qsizetype keptHead = headPieces == 0 ? 0 : pieces[headPieces - 1].From + pieces[headPieces - 1].Length;
  const qsizetype keptTail = tailFrom == pieces.size() ? original.size() : pieces[tailFrom].From;
  return original.left(keptHead) + typed + original.mid(keptTail);
}

bool ReadsAs(const QString &name, const QString &typed) {
  return typed == ShownInLine(name) || typed == Shown(name);
}

QString ReadsAsSeveralText(const QString &typed) {
  return QStringLiteral("「%1」と読める項目が一覧に複数あります。一覧から選んでください。").arg(typed);
}

QString ReplacementMarkRefusal() {
  return QStringLiteral("名前の中の「\uFFFD」は、元の名前のどのバイトを表すのか分からないため使用できません。\r\n"
                        "「\uFFFD」を含む部分を消して入力し直してください。");
}

QString NodeKindName(TNodeKind kind) {
  switch (kind) {
  case TNodeKind::Folder: return QStringLiteral("フォルダー");
  case TNodeKind::Device: return QStringLiteral("デバイス");
  case TNodeKind::Fifo: return QStringLiteral("名前付きパイプ（FIFO）");
  case TNodeKind::Socket: return QStringLiteral("ソケット");
  case TNodeKind::Other: return QStringLiteral("特殊なファイル");
  case TNodeKind::LinkToNothing: return QStringLiteral("行き先をたどれないシンボリックリンク");
  case TNodeKind::File:
  case TNodeKind::None: break;
  }
  return QString();
}

namespace {

// Only a name with a sign in it may name something other than itself.
bool MaybeShown(const QString &text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() == MarkSign || c.unicode() == LineBreakSign || c.unicode() == TabSign || c == u'^';
  });
}

// The entries of the folder `prefix` ("" for "/") a typed name may mean,
// joined to it: every one the name reads as (a folder only where more names
// follow), else the name as typed.
void AddNamesReadAs(const QString &prefix, const QString &typed, bool folderOnly, std::vector<QString> &paths) {
  const size_t before = paths.size();
  if (MaybeShown(typed))
    for (const TEntry &entry : List(prefix.isEmpty() ? QStringLiteral("/") : prefix))
      if ((entry.Name == typed || ReadsAs(entry.Name, typed)) && (!folderOnly || entry.Stat.IsDir))
        paths.push_back(prefix + u'/' + entry.Name);
  if (paths.size() == before)
    paths.push_back(prefix + u'/' + typed);
}

// One name of an absolute path: known by its bytes, or typed as a line
// shows names and yet to be looked up.
struct TPathName {
  QString Name;
  bool Typed = false;
};

// Adds the names of `path` after `names`: "." and empty names dropped, and
// each ".." taking off the name before it.
void FoldNames(const QString &path, bool typed, std::vector<TPathName> &names) {
  for (const QString &name : path.split(u'/', Qt::SkipEmptyParts)) {
    if (name == u'.')
      continue;
    if (name == QStringLiteral("..")) {
      if (!names.empty())
        names.pop_back();
      continue;
    }
    names.push_back({name, typed});
  }
}

// The names of the path made absolute: a relative one after those of
// `from`, of the working folder when none is given.
std::vector<TPathName> AbsoluteNames(const QString &path, bool typed, const QString &from) {
  std::vector<TPathName> names;
  if (!path.startsWith(u'/')) {
    const QString base = from.isEmpty() ? AppFolders::CurrentFolder() : from;
    if (!base.startsWith(u'/'))
      FoldNames(AppFolders::CurrentFolder(), false, names);
    FoldNames(base, false, names);
  }
  FoldNames(path, typed, names);
  return names;
}

}  // namespace

bool StartsAtHome(const QString &typed) { return typed == u'~' || typed.startsWith(QStringLiteral("~/")); }

QString Absolute(const QString &path, const QString &from) {
  QString joined;
  for (const TPathName &name : AbsoluteNames(path, false, from))
    joined += u'/' + name.Name;
  return joined.isEmpty() ? QStringLiteral("/") : joined;
}

std::vector<QString> PathsReadAs(const QString &typed, const QString &from) {
  // Nothing typed, and no folder to read it from, names no folder at all
  // (not the process's own).
  if (typed.isEmpty() && from.isEmpty())
    return {QString()};
  std::vector<TPathName> names;
  if (StartsAtHome(typed)) {
    FoldNames(AppFolders::HomeFolder(), false, names);
    FoldNames(typed.mid(1), true, names);
  } else {
    names = AbsoluteNames(typed, true, from);
  }
  // Cleaned before any name is looked up, so that "a/../b" and "b" are one
  // path, however "a" reads.
  std::vector<QString> paths = {QString()};
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    std::vector<QString> longer;
    for (const QString &prefix : paths) {
      if (names[i].Typed)
        AddNamesReadAs(prefix, names[i].Name, !last, longer);
      else
        longer.push_back(prefix + u'/' + names[i].Name);
    }
    std::sort(longer.begin(), longer.end());
    longer.erase(std::unique(longer.begin(), longer.end()), longer.end());
    paths = std::move(longer);
  }
  if (paths.front().isEmpty())
    paths.front() = QStringLiteral("/");
  return paths;
}

QString FromShown(const QString &path) {
  const std::vector<QString> meant = PathsReadAs(path);
  if (meant.size() == 1)
    return meant.front();
  std::vector<QString> there;
  std::copy_if(meant.begin(), meant.end(), std::back_inserter(there), [](const QString &p) { return Exists(p); });
  return there.size() == 1 ? there.front() : Absolute(path);  // two names look alike: neither is guessed
}

QString ExistingPart(const QString &path) {
  QString part = path;
  while (part.size() > 1 && !Exists(part)) {
    const qsizetype slash = part.lastIndexOf(u'/');
    if (slash < 0)
      return QString();
    part.truncate(std::max<qsizetype>(slash, 1));
  }
  return part;
}

bool NewPartHoldsReplacementMark(const QString &path) {
  // Most paths hold no mark: no folder is looked up for them.
  return path.contains(QChar(0xFFFD)) && path.mid(ExistingPart(path).size()).contains(QChar(0xFFFD));
}

TQtName::TQtName(const QString &path) {
  if (!HasRawBytes(path)) {
    FPath = path;
    return;
  }
  FHandle = ::open(ToNative(path).constData(), O_PATH | O_CLOEXEC);
  if (FHandle < 0) {
    Fail();
    return;
  }
  FPath = QStringLiteral("/proc/self/fd/%1").arg(FHandle);
}

TQtName::~TQtName() {
  if (FHandle >= 0)
    ::close(FHandle);
}

QUrl ToFileUrl(const QString &path) {
  // Only what a path's characters need: "/" stays, "#", "%", "?", spaces,
  // line ends and every byte past ASCII are escaped.
  return QUrl::fromEncoded("file://" + ToNative(path).toPercentEncoding("/!$&'()*+,;=:@~-._"), QUrl::StrictMode);
}

QString FromFileUrl(const QUrl &url) {
  if (!url.isLocalFile())
    return QString();
  return FromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The bytes a name's "%XX" escapes stand for, as a browser reads them: a "%"
// not followed by two hex digits stays as it is.
QByteArray Unescaped(const QByteArray &name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const int high = name[i] == '%' && i + 2 < name.size() ? HexValue(name[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(name[i + 2]) : -1;
    if (low < 0) {
      bytes += name[i];
      continue;
    }
    bytes += char(high * 16 + low);
    i += 2;
  }
  return bytes;
}

// One name of a link's path after the path found so far (`prefix` ends with
// "/" or is empty): the written name when something is there, else the name
// its escapes spell when something is there. A "%2F" is a byte of the name,
// never a folder's end, and a NUL would end the name early: neither is taken.
QString LinkName(const QString &prefix, const QString &name) {
  const QString written = prefix + name;
  if (!name.contains(u'%') || Exists(written))
    return written;
  const QByteArray bytes = Unescaped(ToNative(name));
  if (bytes.contains('/') || bytes.contains('\0'))
    return written;
  const QString unescaped = prefix + FromNative(bytes);
  return Exists(unescaped) ? unescaped : written;
}

}  // namespace

namespace {

// Whether a browser would read the character at `i` as more than itself: a
// raw byte, a "#" or "?" that would end the path, a backslash it takes for a
// folder's end, a control character (it drops line breaks and tabs), or a
// "%" that starts an escape; or whether the page would: a quote ends the
// attribute or the quoted url() the link is written in, and a "&" starts a
// character reference in an attribute ("x&copy.png" reads as "x©.png"),
// while "%26" reads as "&" in an attribute and in url() alike.
bool NeedsEscape(const QString &path, qsizetype i) {
  const QChar c = path[i];
  if (c == u'#' || c == u'?' || c == u'\\' || c == u'"' || c == u'\'' || c == u'&' || c.unicode() < 0x20 ||
      c.unicode() == 0x7F ||
      IsRawByte(path, i))
    return true;
  return c == u'%' && i + 2 < path.size() && IsHexDigit(path[i + 1]) && IsHexDigit(path[i + 2]);
}

}  // namespace

QString LinkText(const QString &path) {
  QString link;
  link.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (NeedsEscape(path, i))
      link += u'%' + QString::fromLatin1(ToNative(QString(path[i])).toHex().toUpper());
    else
      link += path[i];
  }
  return link;
}

namespace {

// A byte kept raw in a name (U+DC80 + byte), or -1.
int RawByteAt(const QString &name, qsizetype i) {
  return IsRawByte(name, i) ? int(name[i].unicode() - RawBase) : -1;
}

bool IsShiftJisLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsShiftJisTrail(const QString &name, qsizetype i) {
  const int raw = RawByteAt(name, i);
  const char16_t unit = name[i].unicode();
  return (raw >= 0x80 && raw <= 0xFC) || (unit >= 0x40 && unit <= 0x7E);
}

}  // namespace

bool IsSecondByteOfPair(const QString &name, qsizetype i) {
  const QChar c = name[i];
  if (c != u'\\' && c != u'|')
    return false;
  qsizetype at = 0;
  while (at < i) {
    if (!IsShiftJisLead(RawByteAt(name, at))) {
      ++at;
      continue;
    }
    if (at + 1 == i)
      return true;
    at += IsShiftJisTrail(name, at + 1) ? 2 : 1;
  }
  return false;
}

QString WithSlashes(const QString &written) {
  QString path = written;
  for (qsizetype i = 0; i < path.size(); ++i)
    if (path[i] == u'\\' && !IsSecondByteOfPair(written, i))
      path[i] = u'/';
  return path;
}

QString LinkTarget(const QString &path) {
  if (!path.contains(u'%') || Exists(path))
    return path;
  // Name by name: the page's own folders are names on disk, never escaped,
  // so a "%" in them stays as it is.
  const QStringList names = path.split(u'/');
  QString target = LinkName(QString(), names.first());
  for (qsizetype i = 1; i < names.size(); ++i)
    target = LinkName(target + u'/', names[i]);
  return Exists(target) ? target : path;
}

TFileStat Stat(const QString &path) {
  if (path.isEmpty())
    return {};
  const QByteArray native = ToNative(path);
  struct stat info {};
  const bool link = IsLink(AT_FDCWD, native.constData());
  return StatOf(stat(native.constData(), &info), info, link);
}

bool Exists(const QString &path) { return Stat(path).Exists; }

bool CanList(const QString &folder) {
  const QByteArray native = ToNative(folder);
  DIR *dir = opendir(native.constData());
  if (!dir)
    return Fail();
  closedir(dir);
  // A folder read but not entered lists names whose kinds cannot be told
  // and whose files cannot be opened.
  if (::faccessat(AT_FDCWD, native.constData(), X_OK, AT_EACCESS) != 0)
    return Fail();
  return true;
}

bool CanEnter(const QString &folder) {
  const TFileStat stat = Stat(folder);
  if (!stat.IsDir) {
    errno = stat.Exists ? ENOTDIR : ENOENT;
    return Fail();
  }
  return CanList(folder);
}

namespace {
// A folder a user is told about: "Site/../noread" named as the folder the
// system reached, which a link on the way may have led elsewhere than the
// text reads, in one line.
QString FolderInMessage(const QString &folder) {
  const QString absolute = Absolute(folder);
  return ShownInLine(Resolved(absolute).value_or(absolute));
}
}  // namespace

QString CannotListText(const QString &folder) {
  const QString why = LastError();
  return FolderInMessage(folder) + QStringLiteral("\r\nフォルダを開けません: ") + why + u'。';
}

bool MayMakeFileIn(const QString &folder) {
  // Asked with the rights the files are made with, not the real user's.
  return faccessat(AT_FDCWD, ToNative(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0 || Fail();
}

QString CannotMakeFileText(const QString &folder) {
  const QString why = LastError();
  return FolderInMessage(folder) + QStringLiteral("\r\nこのフォルダにはファイルを作れません: ") + why + u'。';
}

QString NamedInQuestion(const QString &path, const QString &folderShown) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
  return ShortenedInLine(folder == folderShown ? path.mid(slash + 1) : path, 80);
}

QString CannotEnterText(const QString &folder) {
  if (Stat(folder).IsDir && !CanEnter(folder))
    return CannotListText(folder);
  // The system's reason: nothing there, a loop of links, a file on the way;
  // a file at the very name is no folder.
  struct stat info {};
  const int code = stat(ToNative(Absolute(folder)).constData(), &info) != 0 ? errno : 0;
  const QString why = code != 0 ? ErrorText(code) : QStringLiteral("フォルダではありません");
  return ShownInLine(Absolute(folder)) + QStringLiteral("\r\nフォルダを開けません: ") + why + u'。';
}

namespace {
// Each entry of a folder but "." and "..", with the folder's descriptor;
// false when the folder cannot be listed.
template <typename Visit>
bool ForEachEntry(const QString &folder, Visit visit) {
  DIR *dir = opendir(ToNative(folder).constData());
  if (!dir)
    return Fail();
  const int fd = dirfd(dir);
  while (const dirent *entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      visit(fd, *entry);
  closedir(dir);
  return true;
}
}  // namespace

std::vector<TEntry> List(const QString &folder) {
  std::vector<TEntry> entries;
  ForEachEntry(folder, [&](int fd, const dirent &entry) {
    struct stat info {};
    const bool link = IsLink(fd, entry.d_name);
    entries.push_back({FromNative(QByteArray(entry.d_name)),
                       StatOf(fstatat(fd, entry.d_name, &info, 0), info, link)});
  });
  return entries;
}

namespace {
// The kind a folder types an entry as; None for a link or an entry of no
// type, which only a look-up tells.
TNodeKind KindOfListed(unsigned char type) {
  switch (type) {
  case DT_REG: return TNodeKind::File;
  case DT_DIR: return TNodeKind::Folder;
  case DT_CHR:
  case DT_BLK: return TNodeKind::Device;
  case DT_FIFO: return TNodeKind::Fifo;
  case DT_SOCK: return TNodeKind::Socket;
  case DT_LNK:
  case DT_UNKNOWN: return TNodeKind::None;
  default: return TNodeKind::Other;
  }
}
}  // namespace

std::vector<TListedFile> ListFiles(const QString &folder) {
  std::vector<TListedFile> files;
  ForEachEntry(folder, [&](int fd, const dirent &entry) {
    TNodeKind kind = KindOfListed(entry.d_type);
    const bool typed = kind != TNodeKind::None;
    if (!typed) {
      struct stat info {};
      if (fstatat(fd, entry.d_name, &info, 0) == 0)
        kind = KindOf(info.st_mode);
    }
    if (MayBeRead(kind))
      files.push_back({FromNative(QByteArray(entry.d_name)), typed});
  });
  return files;
}

namespace {

// What stands at the name is no regular file: the reason a read refuses it.
bool RefuseNoFile(mode_t mode) {
  errno = S_ISDIR(mode) ? EISDIR : S_ISSOCK(mode) ? ENXIO : EINVAL;
  return Fail();
}

}  // namespace

int OpenToReadDescriptor(const QString &path, qint64 &size, bool listedAsFile) {
  const QByteArray native = ToNative(path);
  if (path.isEmpty())
    return errno = ENOENT, Fail(), -1;
  // A name the folder's listing typed a regular file is taken at its word,
  // one look-up a file fewer in a search over thousands: should it have
  // become a link since, it is not followed; any other kind is opened
  // without waiting and refused by the check below, before any read.
  if (!listedAsFile) {
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
      return Fail(), -1;
    if (!MayBeRead(KindOf(info.st_mode)))
      return RefuseNoFile(info.st_mode), -1;
  }
  const int fd = ::open(native.constData(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC | (listedAsFile ? O_NOFOLLOW : 0));
  if (fd < 0)
    return Fail(), -1;
  struct stat opened {};
  const bool known = ::fstat(fd, &opened) == 0;
  const bool mayBeRead = known && MayBeRead(KindOf(opened.st_mode));
  if (!mayBeRead) {
    known ? RefuseNoFile(opened.st_mode) : Fail();
    ::close(fd);
    return -1;
  }
  size = qint64(opened.st_size);
  return fd;
}

bool OpenToRead(QFile &file, const QString &path) {
  qint64 size = 0;
  const int fd = OpenToReadDescriptor(path, size);
  if (fd < 0)
    return false;
  if (::fcntl(fd, F_SETFL, 0) != 0) {
    Fail();
    ::close(fd);
    return false;
  }
  // A name Qt reads as the same bytes is kept for those who ask the file's name.
  file.setFileName(HasRawBytes(path) ? QString() : path);
  if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    return true;
  ::close(fd);
  errno = EIO;
  return Fail();
}

bool Open(QFile &file, const QString &path, QIODevice::OpenMode mode) {
  if (!mode.testFlag(QIODevice::WriteOnly))
    return OpenToRead(file, path);
  if (!HasRawBytes(path)) {
    file.setFileName(path);
    return file.open(mode);
  }
  int flags = O_CLOEXEC;
  if (mode.testFlag(QIODevice::ReadOnly) && mode.testFlag(QIODevice::WriteOnly))
    flags |= O_RDWR | O_CREAT;
  else if (mode.testFlag(QIODevice::WriteOnly))
    flags |= O_WRONLY | O_CREAT;
  else
    flags |= O_RDONLY;
  if (mode.testFlag(QIODevice::Truncate) ||
      (mode.testFlag(QIODevice::WriteOnly) && !mode.testFlag(QIODevice::ReadOnly) &&
       !mode.testFlag(QIODevice::Append)))
    flags |= O_TRUNC;
  if (mode.testFlag(QIODevice::Append))
    flags |= O_APPEND;
  const int fd = ::open(ToNative(path).constData(), flags, 0666);
  if (fd < 0)
    return Fail();
  return file.open(fd, mode, QFileDevice::AutoCloseHandle);
}

std::optional<QString> Resolved(const QString &path) {
  const std::optional<QByteArray> resolved = RealPath(ToNative(path));
  if (!resolved)
    return std::nullopt;
  return FromNative(*resolved);
}

std::optional<TFileIdentity> IdentifyRegularFile(const QString &path) {
  const std::optional<QByteArray> resolved = RealPath(ToNative(path));
  if (!resolved) {
    Fail();
    return std::nullopt;
  }
  const QByteArray &native = *resolved;
  // The resolved name holds no link; one put there meanwhile is no file of
  // the path's.
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) {
    Fail();
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode))
    return std::nullopt;
  return TFileIdentity{FromNative(native), quint64(info.st_dev), quint64(info.st_ino)};
}

namespace {

// Opens an absolute path that holds no link, one name at a time from the
// root, following a link at none of them: a folder on the way replaced by a
// link fails the open instead of leading elsewhere.
int OpenFollowingNoLink(const QByteArray &resolved, int flags) {
  const QList<QByteArray> names = resolved.split('/');
  int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (qsizetype i = 1; folder >= 0 && i + 1 < names.size(); ++i) {
    const int next = ::openat(folder, names[i].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = next;
  }
  if (folder < 0)
    return -1;
  const int fd = ::openat(folder, names.last().constData(), flags | O_NOFOLLOW | O_CLOEXEC);
  const int error = errno;
  ::close(folder);
  errno = error;
  return fd;
}

}  // namespace

bool OpenIdentified(QFile &file, const TFileIdentity &identity) {
  // Not blocking, so that a pipe put in the file's place is not waited for.
  const int fd = OpenFollowingNoLink(ToNative(identity.Resolved), O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return Fail();
  struct stat info {};
  const bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && quint64(info.st_dev) == identity.Device &&
                    quint64(info.st_ino) == identity.Inode && ::fcntl(fd, F_SETFL, 0) == 0;
  if (same && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    return true;
  ::close(fd);
  return false;
}

qint64 ReadAt(const QFile &file, qint64 offset, char *data, qint64 size) {
  const int fd = file.handle();
  if (fd < 0)
    return -1;
  qint64 done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    done += got;
  }
  return done;
}

bool MakeFolder(const QString &path) {
  return ::mkdir(ToNative(path).constData(), 0777) == 0 || Fail();
}

bool MakeFolders(const QString &path) {
  const QByteArray native = ToNative(path);
  for (qsizetype slash = native.indexOf('/', 1); ; slash = native.indexOf('/', slash + 1)) {
    const QByteArray folder = slash < 0 ? native : native.left(slash);
    struct stat info {};
    if (!folder.isEmpty() && ::stat(folder.constData(), &info) != 0 &&
        ::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
      return Fail();
    if (slash < 0)
      break;
  }
  return Stat(path).IsDir || (errno = ENOTDIR, Fail());
}

bool CreateUnique(QFile &file, const QString &path, QString &created) {
  QByteArray name = ToNative(path) + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return Fail();
  created = FromNative(name);
  file.setFileName(HasRawBytes(created) ? QString() : created);
  if (file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
    return true;
  ::close(fd);
  ::unlink(name.constData());
  errno = EIO;
  return Fail();
}

bool RemoveFile(const QString &path) {
  const QByteArray native = ToNative(path);
  struct stat info {};
  if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return Fail();
  }
  return ::unlink(native.constData()) == 0 || Fail();
}

namespace {

bool RenameNoReplace(const QByteArray &source, const QByteArray &target) {
#ifdef SYS_renameat2
  constexpr unsigned NoReplace = 1;  // RENAME_NOREPLACE
  if (syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), NoReplace) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return Fail();
#endif
  // A file system without the no-replace rename: looked at first.
  struct stat info {};
  if (lstat(target.constData(), &info) == 0) {
    errno = EEXIST;
    return Fail();
  }
  return ::rename(source.constData(), target.constData()) == 0 || Fail();
}

QByteArray FolderOfNative(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOfNative(const QByteArray &path) {
  return path.mid(path.lastIndexOf('/') + 1);
}

bool SameButForCase(const QByteArray &a, const QByteArray &b) {
  return QString::compare(FromNative(a), FromNative(b), Qt::CaseInsensitive) == 0;
}

// The names a folder lists that are spelled like `name` but for case;
// nullopt when the folder cannot be listed.
std::optional<std::vector<QByteArray>> SpellingsInFolder(const QByteArray &folder,
                                                         const QByteArray &name) {
  std::vector<QByteArray> spellings;
  if (!ForEachEntry(FromNative(folder), [&](int, const dirent &entry) {
        if (SameButForCase(entry.d_name, name))
          spellings.emplace_back(entry.d_name);
      }))
    return std::nullopt;
  return spellings;
}

// On a file system that folds case (FAT, exFAT, a case-folding folder) the
// target, spelled anew in case only, leads to the source itself: the name
// resolves, yet the only entry of the folder spelled like it is the source's.
// The folder's listing tells, not the inode: a file system in user space
// numbers each spelling apart. A hard link of the target's very name is
// another entry, and is never replaced.
bool IsOtherSpellingOf(const QByteArray &source, const QByteArray &target) {
  const QByteArray folder = FolderOfNative(source);
  struct stat info {};
  if (folder != FolderOfNative(target) ||
      !SameButForCase(NameOfNative(source), NameOfNative(target)) ||
      ::lstat(target.constData(), &info) != 0)
    return false;
  return SpellingsInFolder(folder, NameOfNative(target)) == std::vector{NameOfNative(source)};
}

// A free name beside the source to move it through.
QByteArray FreeNameBeside(const QByteArray &source) {
  const QByteArray stem =
      FolderOfNative(source) + "/.kl" + QByteArray::number(getpid()) + "-renaming";
  QByteArray name = stem;
  struct stat info {};
  for (int n = 1; ::lstat(name.constData(), &info) == 0 && n < 1000; ++n)
    name = stem + '-' + QByteArray::number(n);
  return name;
}

// The source, moved out of the way, goes to the target. A file system in
// user space may still answer for the source's old spelling from its cache
// for a while and refuse a no-replace rename: the folder's listing, which
// is asked anew, then tells whether any entry is really spelled so.
bool RenameIntoFreedSpelling(const QByteArray &between, const QByteArray &target) {
  if (RenameNoReplace(between, target))
    return true;
  if (LastErrno != EEXIST)
    return false;
  if (SpellingsInFolder(FolderOfNative(target), NameOfNative(target)) !=
      std::vector<QByteArray>()) {
    errno = EEXIST;
    return Fail();
  }
  return ::rename(between.constData(), target.constData()) == 0 || Fail();
}

// Such a file system takes a rename to the same file for nothing done: the
// new spelling is given by way of a free name. The file has a name at every
// step, and goes back to its own when the new one cannot be given.
bool RenameThroughFreeName(const QByteArray &source, const QByteArray &target) {
  const QByteArray between = FreeNameBeside(source);
  if (!RenameNoReplace(source, between))
    return false;
  if (RenameIntoFreedSpelling(between, target))
    return true;
  const int error = LastErrno;
  RenameIntoFreedSpelling(between, source);
  LastErrno = error;
  return false;
}

}  // namespace

bool Rename(const QString &from, const QString &to) {
  const QByteArray source = ToNative(from);
  const QByteArray target = ToNative(to);
  if (source == target) {
    errno = EEXIST;
    return Fail();
  }
  if (IsOtherSpellingOf(source, target))
    return RenameThroughFreeName(source, target);
  return RenameNoReplace(source, target);
}

bool RenameOver(const QString &from, const QString &to) {
  return ::rename(ToNative(from).constData(), ToNative(to).constData()) == 0 || Fail();
}

bool CopyFile(const QString &from, const QString &to) {
  QFile source;
  QFile target;
  if (!Open(source, from, QIODevice::ReadOnly) || !Open(target, to, QIODevice::WriteOnly))
    return Fail();
  // A copy cut short (a full disk, a size limit) is no copy: it goes.
  const auto abandon = [&] {
    Fail();
    target.close();
    unlink(ToNative(to).constData());
    errno = LastErrno;
    return false;
  };
  char buffer[65536];
  for (;;) {
    const qint64 read = source.read(buffer, sizeof buffer);
    if (read < 0)
      return abandon();
    if (read == 0)
      break;
    if (target.write(buffer, read) != read)
      return abandon();
  }
  struct stat info {};
  if (fstat(source.handle(), &info) == 0)
    fchmod(target.handle(), info.st_mode & 07777);
  if (!target.flush() || fsync(target.handle()) != 0)
    return abandon();
  return true;
}

bool RemoveAll(const QString &path) {
  const QByteArray native = ToNative(path);
  struct stat info {};
  if (lstat(native.constData(), &info) != 0)
    return Fail();
  if (!S_ISDIR(info.st_mode))
    return unlink(native.constData()) == 0 || Fail();
  bool removed = true;
  for (const TEntry &entry : List(path))
    removed = RemoveAll(path + u'/' + entry.Name) && removed;
  return (removed && rmdir(native.constData()) == 0) || Fail();
}

namespace {

bool WriteAll(int fd, QByteArrayView bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += written;
  }
  return true;
}

// Reads the file from its start to its end, handing it to `take` a block at
// a time.
bool ReadBlocks(int fd, const std::function<void(QByteArrayView block)> &take) {
  constexpr size_t BlockBytes = 1 << 20;
  const std::unique_ptr<char[]> block(new char[BlockBytes]);
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, block.get(), BlockBytes, at);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return got == 0;
    take(QByteArrayView(block.get(), got));
    at += got;
  }
}

bool ReadAll(int fd, QByteArray &bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return false;
  bytes.clear();
  bytes.reserve(qsizetype(info.st_size));
  return ReadBlocks(fd, [&](QByteArrayView block) { bytes.append(block); });
}

// A digest of bytes taken a block at a time, whatever the blocks' sizes:
// what a file holds is told from what was written to it without a copy of
// either. Four lanes of 64-bit multiply-rotate rounds over 32-byte chunks.
class TByteDigest {
 public:
  void Add(QByteArrayView bytes) {
    if (bytes.isEmpty())
      return;
    const char *data = bytes.data();
    qsizetype size = bytes.size();
    FSize += quint64(size);
    if (FPending > 0) {
      const qsizetype taken = std::min<qsizetype>(size, Chunk - FPending);
      std::memcpy(FBuffer + FPending, data, size_t(taken));
      FPending += taken;
      data += taken;
      size -= taken;
      if (FPending < Chunk)
        return;
      Round(FBuffer);
      FPending = 0;
    }
    for (; size >= Chunk; data += Chunk, size -= Chunk) Round(data);
    std::memcpy(FBuffer, data, size_t(size));
    FPending = size;
  }
  bool SameAs(TByteDigest other) const {
    TByteDigest self = *this;
    self.Finish();
    other.Finish();
    return self.FSize == other.FSize && std::equal(self.FLanes, self.FLanes + 4, other.FLanes);
  }

 private:
  static constexpr qsizetype Chunk = 32;
  static constexpr quint64 Prime1 = 0x9E3779B185EBCA87ULL;
  static constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4FULL;
  void Round(const char *chunk) {
    for (int lane = 0; lane < 4; ++lane) {
      quint64 word = 0;
      std::memcpy(&word, chunk + 8 * lane, sizeof word);
      const quint64 mixed = FLanes[lane] + word * Prime2;
      FLanes[lane] = ((mixed << 31) | (mixed >> 33)) * Prime1;
    }
  }
  void Finish() {
    // The sizes are compared apart: the zeros that fill the chunk are told
    // from written zeros by them.
    std::memset(FBuffer + FPending, 0, size_t(Chunk - FPending));
    Round(FBuffer);
    FPending = 0;
  }
  quint64 FLanes[4] = {Prime1 + Prime2, Prime2, 0, 0 - Prime1};
  quint64 FSize = 0;
  char FBuffer[Chunk] = {};
  qsizetype FPending = 0;
};

// The file holds exactly the bytes whose digest is `written`, read back a
// block at a time.
// The same file opened anew for reading, -1 when it cannot be. A file
// system served in user space may answer a read on the descriptor that
// wrote with what it cached for that descriptor, not with what it holds.
int ReopenedToRead(int fd) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  const int again = ::open(self.constData(), O_RDONLY | O_CLOEXEC);
  struct stat was {};
  struct stat is {};
  if (again >= 0 && (fstat(fd, &was) != 0 || fstat(again, &is) != 0 || was.st_dev != is.st_dev ||
                     was.st_ino != is.st_ino)) {
    ::close(again);
    return -1;
  }
  return again;
}

// Reads the file's blocks as another reader would see them.
bool ReadBackBlocks(int fd, const std::function<void(QByteArrayView block)> &take) {
  const int saved = errno;
  const int again = ReopenedToRead(fd);
  errno = saved;
  const bool read = ReadBlocks(again >= 0 ? again : fd, take);
  if (again >= 0)
    ::close(again);
  return read;
}

bool Holds(int fd, const TByteDigest &written) {
  TByteDigest found;
  if (!ReadBackBlocks(fd, [&](QByteArrayView block) { found.Add(block); }))
    return false;
  if (!found.SameAs(written)) {
    errno = EIO;
    return false;
  }
  return true;
}

// Writes the source's blocks in order, taking their digest on the way.
bool WriteBlocks(int fd, const TBlockSource &source, TByteDigest &written) {
  errno = 0;
  const bool whole = source([&](QByteArrayView block) {
    written.Add(block);
    return WriteAll(fd, block);
  });
  if (!whole && errno == 0)
    errno = EIO;
  return whole;
}

// The file a path names, links followed; the path itself when it does not
// exist yet.
QByteArray RealTarget(const QByteArray &native) {
  return RealPath(native).value_or(native);
}

// The name cut to at most `room` bytes, never inside a UTF-8 sequence: a
// name that fits the file system leaves a new file's name room for its
// suffix.
QByteArray FittingStem(const QByteArray &name, qsizetype room) {
  if (name.size() <= room)
    return name;
  qsizetype end = std::max<qsizetype>(room, 0);
  while (end > 0 && (uchar(name[end]) & 0xC0) == 0x80)
    --end;
  return name.left(end);
}

// A new, empty file beside the target, with a name of its own; -1 when the
// folder takes none. `naming` hears each name before a file is made there.
int CreateBeside(const QByteArray &target, QByteArray &temporary,
                 const std::function<void(const QByteArray &)> &naming) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash);
  const QByteArray name = target.mid(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray suffix = ".kl" + QByteArray::number(getpid()) + '-' + QByteArray::number(attempt);
    temporary = folder + "/." + FittingStem(name, NAME_MAX - 1 - suffix.size()) + suffix;
    naming(temporary);
    // 0666 less the user's umask: what a new file of the user would get.
    const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// The file system keeps no owners or no modes (a FAT volume): each file has
// the ones the volume gives all its files, and there is nothing to keep.
bool KeepsNone(int error) { return error == ENOSYS || error == EOPNOTSUPP; }

// Gives the new file the old one's owner and group; false when the user
// may not.
bool TakeOwner(int fd, const struct stat &old) {
  struct stat own {};
  if (fstat(fd, &own) != 0)
    return false;
  return (own.st_uid == old.st_uid && own.st_gid == old.st_gid) ||
         fchown(fd, own.st_uid == old.st_uid ? uid_t(-1) : old.st_uid,
                own.st_gid == old.st_gid ? gid_t(-1) : old.st_gid) == 0 ||
         KeepsNone(errno);
}

// Gives the file exactly this mode and checks that it took. Set last, once
// the bytes are written: a change of owner and a write by anyone but root
// clear the set-id bits, and the ACL's mask follows the group bits set here.
// The system drops a set-group-id bit silently for a group the user is not in.
bool SetMode(int fd, mode_t mode) {
  struct stat now {};
  if (fchmod(fd, mode) != 0)
    return KeepsNone(errno);
  if (fstat(fd, &now) != 0)
    return false;
  if ((now.st_mode & 07777) == mode)
    return true;
  errno = EPERM;
  return false;
}

// What a call that fills a buffer of the size it first reports gives: the
// size is asked anew when the value grew between the two calls.
std::optional<QByteArray> ReadSized(const std::function<ssize_t(char *, size_t)> &read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0)
      return std::nullopt;
    QByteArray value(size, '\0');
    const ssize_t got = read(value.data(), size_t(value.size()));
    if (got < 0 && errno == ERANGE)
      continue;
    if (got < 0)
      return std::nullopt;
    value.truncate(got);
    return value;
  }
}

// The names of a file's extended attributes (its POSIX ACLs among them);
// none on a file system without them.
std::optional<std::vector<QByteArray>> AttributeNames(const std::function<ssize_t(char *, size_t)> &list) {
  const std::optional<QByteArray> buffer = ReadSized(list);
  if (!buffer)
    return errno == ENOTSUP ? std::optional(std::vector<QByteArray>{}) : std::nullopt;
  std::vector<QByteArray> names;
  for (const QByteArray &name : buffer->split('\0'))
    if (!name.isEmpty())
      names.push_back(name);
  return names;
}

std::optional<QByteArray> AttributeValue(const std::function<ssize_t(const char *, void *, size_t)> &get,
                                         const QByteArray &name) {
  return ReadSized([&](char *value, size_t size) { return get(name.constData(), value, size); });
}

// Gives the new file exactly the old one's extended attributes and ACLs:
// each value the new file lacks is set, and what it got from its folder
// (a default ACL) but the old file had not is removed. False when one could
// not be.
bool TakeAttributes(int fd, const QByteArray &oldPath) {
  const auto oldNames = AttributeNames([&](char *list, size_t size) { return listxattr(oldPath.constData(), list, size); });
  const auto newNames = AttributeNames([&](char *list, size_t size) { return flistxattr(fd, list, size); });
  if (!oldNames || !newNames)
    return false;
  const auto getOld = [&](const char *name, void *value, size_t size) { return getxattr(oldPath.constData(), name, value, size); };
  const auto getNew = [&](const char *name, void *value, size_t size) { return fgetxattr(fd, name, value, size); };
  for (const QByteArray &name : *oldNames) {
    const std::optional<QByteArray> value = AttributeValue(getOld, name);
    if (!value)
      return false;
    if (AttributeValue(getNew, name) != value &&
        fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
      return false;
  }
  for (const QByteArray &name : *newNames)
    if (std::find(oldNames->begin(), oldNames->end(), name) == oldNames->end() &&
        fremovexattr(fd, name.constData()) != 0)
      return false;
  return true;
}

}  // namespace

namespace {

std::atomic<unsigned> RecordCount{0};
thread_local TSaveStop SaveStop = TSaveStop::None;

QMutex &RecordFolderLock() {
  static QMutex lock;
  return lock;
}

QByteArray &RecordFolder() {
  static QByteArray folder;
  return folder;
}

QByteArray CurrentRecordFolder() {
  QMutexLocker lock(&RecordFolderLock());
  return RecordFolder();
}

// The record folder, made when `create` and missing. It and the folder it
// lies in are taken only as folders of their own, and only as this user's
// alone: a link at either (out of the data folder, to a shared folder) or a
// folder others may write into is not used, so that records are neither
// written nor read anywhere a file not made by a save could be named.
int OpenRecordFolder(const QByteArray &folder, bool create) {
  const qsizetype slash = folder.lastIndexOf('/');
  const qsizetype above = slash > 0 ? folder.lastIndexOf('/', slash - 1) : -1;
  if (above < 0)
    return -1;
  const QByteArray outer = above == 0 ? QByteArray("/") : folder.left(above);
  const int start = ::open(outer.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int parent = start < 0 ? -1
                               : ::openat(start, folder.mid(above + 1, slash - above - 1).constData(),
                                          O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (start >= 0)
    ::close(start);
  if (parent < 0)
    return -1;
  const QByteArray name = folder.mid(slash + 1);
  if (create)
    mkdirat(parent, name.constData(), 0700);
  const int records = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(parent);
  struct stat info {};
  if (records >= 0 && (fstat(records, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & 022) != 0)) {
    ::close(records);
    return -1;
  }
  return records;
}

// A record for the save about to make a new file; its path, "" when none
// could be made (the file is then never removed by another start, which is
// the safe way to fail).
QByteArray OpenRecord() {
  const QByteArray folder = CurrentRecordFolder();
  if (folder.isEmpty())
    return {};
  const int records = OpenRecordFolder(folder, true);
  if (records < 0)
    return {};
  const QByteArray name = QByteArray::number(getpid()) + '-' + QByteArray::number(RecordCount.fetch_add(1)) + ".saving";
  const int out = openat(records, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  ::close(records);
  if (out < 0)
    return {};
  ::close(out);
  return folder + '/' + name;
}

// The record says first only the name the new file is about to get, so that
// a save stopped as it makes the file leaves a record of it too; once the
// file is made, its device, inode and birth follow, before anything is
// written into it. Written over in place from its start: each text begins
// with the one before, so a write stopped half way still leaves the name.
// Each field ends in a NUL, the one byte no path holds: a name may hold a
// newline.
void WriteRecord(const QByteArray &record, const QByteArray &text) {
  const int out = record.isEmpty() ? -1 : ::open(record.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (out < 0)
    return;
  const int saved = errno;
  if (WriteAll(out, text)) {
    [[maybe_unused]] const int truncated = ftruncate(out, off_t(text.size()));
  }
  ::close(out);
  errno = saved;
}

constexpr char RecordFieldEnd = '\0';

QByteArray RecordField(const QByteArray &field) { return field + RecordFieldEnd; }

QByteArray RecordText(int fd, const QByteArray &temporary) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return RecordField(temporary);
  return RecordField(temporary) + RecordField(QByteArray::number(quint64(info.st_dev))) +
         RecordField(QByteArray::number(quint64(info.st_ino))) +
         RecordField(QByteArray::number(BirthOf(fd, "", AT_EMPTY_PATH)));
}

void DropRecord(const QByteArray &record) {
  if (!record.isEmpty())
    unlink(record.constData());
}

}  // namespace

void SetSaveRecordFolder(const QString &folder) {
  QMutexLocker lock(&RecordFolderLock());
  RecordFolder() = folder.isEmpty() ? QByteArray() : ToNative(folder);
}

void SimulateSaveStop(TSaveStop stop) { SaveStop = stop; }

TWriteOutcome ReplaceFile(const QString &path, const QByteArray &bytes) {
  return ReplaceFile(path, [&](const TBlockSink &put) { return put(bytes); });
}

TWriteOutcome ReplaceFile(const QString &path, const TBlockSource &bytes) {
  const QByteArray target = RealTarget(ToNative(path));
  struct stat old {};
  const bool exists = ::stat(target.constData(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    Fail();
    return TWriteOutcome::NotAFile;
  }
  // A link that leads nowhere stays the user's link: the rename would put a
  // file in its place, apart from the file it was made for.
  if (!exists && IsLink(AT_FDCWD, target.constData())) {
    errno = ENOENT;
    Fail();
    return TWriteOutcome::NotAFile;
  }
  const QByteArray record = OpenRecord();
  QByteArray temporary;
  const int fd = CreateBeside(target, temporary, [&](const QByteArray &name) { WriteRecord(record, RecordField(name)); });
  if (fd < 0) {
    Fail();
    DropRecord(record);
    return LastErrno == EACCES || LastErrno == EPERM || LastErrno == EROFS ? TWriteOutcome::NoNewFile
                                                                          : TWriteOutcome::Failed;
  }
  if (SaveStop == TSaveStop::AfterNewFile)
    _exit(0);
  WriteRecord(record, RecordText(fd, temporary));
  const auto abandon = [&](TWriteOutcome outcome) {
    Fail();
    ::close(fd);
    unlink(temporary.constData());
    DropRecord(record);
    return outcome;
  };
  if (exists && !TakeOwner(fd, old))
    return abandon(TWriteOutcome::CannotKeepOwner);
  if (exists && !TakeAttributes(fd, target))
    return abandon(TWriteOutcome::CannotKeepAttributes);
  TByteDigest written;
  if (!WriteBlocks(fd, bytes, written))
    return abandon(TWriteOutcome::Failed);
  if (exists && !SetMode(fd, old.st_mode & 07777))
    return abandon(TWriteOutcome::CannotKeepMode);
  if (fsync(fd) != 0 || !Holds(fd, written))
    return abandon(TWriteOutcome::Failed);
  if (SaveStop == TSaveStop::BeforeRename)
    _exit(0);
  if (::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
    Fail();
    unlink(temporary.constData());
    DropRecord(record);
    return TWriteOutcome::Failed;
  }
  DropRecord(record);
  return TWriteOutcome::Replaced;
}

namespace {

// Where a simulated full disk ends (-1: none).
thread_local qint64 SimulatedEnd = -1;
// The largest block the last write in place handed to its file.
thread_local qsizetype LargestInPlaceBlock = 0;

// Writes the block at byte `at` of the file; a simulated full disk takes
// bytes up to its end only.
bool WriteAt(int fd, QByteArrayView bytes, qint64 at) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    qint64 chunk = bytes.size() - done;
    if (SimulatedEnd >= 0 && at + done + chunk > SimulatedEnd) {
      chunk = std::max<qint64>(0, SimulatedEnd - at - done);
      if (chunk == 0) {
        errno = ENOSPC;
        return false;
      }
    }
    const ssize_t written = ::pwrite(fd, bytes.data() + done, size_t(chunk), off_t(at + done));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    done += written;
  }
  return true;
}

// Ends the file after `size` bytes. A file already that long is left alone:
// a FAT volume served in user space refuses to cut a file to its own length.
bool EndAt(int fd, qint64 size) {
  struct stat now {};
  if (fstat(fd, &now) == 0 && now.st_size == size)
    return true;
  return ftruncate(fd, off_t(size)) == 0;
}

// Writes the source's blocks over the file from its start and ends the file
// after them, on disk and read back as written. The source must hand on
// exactly `size` bytes, the room reserved for them.
bool WriteWholeFrom(int fd, const TBlockSource &source, qint64 size, TByteDigest &written) {
  qint64 at = 0;
  errno = 0;
  const bool whole = source([&](QByteArrayView block) {
    LargestInPlaceBlock = std::max(LargestInPlaceBlock, block.size());
    if (at + block.size() > size) {
      errno = EIO;
      return false;
    }
    written.Add(block);
    if (!WriteAt(fd, block, at))
      return false;
    at += block.size();
    return true;
  });
  if (!whole || at != size) {
    if (errno == 0 || at != size)
      errno = EIO;
    return false;
  }
  return EndAt(fd, size) && fsync(fd) == 0 && Holds(fd, written);
}

// The user's file-size limit lets a file grow to `size` bytes; a file
// already past it could not have its old bytes put back either.
bool WithinFileSizeLimit(qint64 size) {
  rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || rlim_t(size) <= limit.rlim_cur)
    return true;
  errno = EFBIG;
  return false;
}

// Reserves the blocks the new bytes need beyond the old end, so that a full
// disk is found before the file changes. False only when the room is
// missing; a file system without reservation is written all the same (the
// old bytes are then put back if the write fails).
bool ReserveRoom(int fd, qint64 oldSize, qint64 newSize) {
  if (!WithinFileSizeLimit(newSize))
    return Fail();
  if (newSize <= oldSize || SimulatedEnd >= 0)
    return true;
  // The system call itself, not the C library's stand-in for file systems
  // without it: that writes a byte into each new block, and a FAT volume
  // served in user space then loses the write that follows.
  const int result = ::fallocate(fd, 0, off_t(oldSize), off_t(newSize - oldSize)) == 0 ? 0 : errno;
  if (result == 0 || result == EOPNOTSUPP || result == EINVAL || result == ENOSYS)
    return true;
  // A reservation that failed half way may have moved the end.
  [[maybe_unused]] const int truncated = ftruncate(fd, off_t(oldSize));
  errno = result;
  return Fail();
}

int OpenCopy(const QString &copy) {
  return copy.isEmpty() ? -1 : ::open(ToNative(copy).constData(), O_RDONLY | O_CLOEXEC);
}

// Only a regular file is written in place, and only while its copy is as
// long as it is: a file changed since its copy was made is not written.
bool MayWriteOver(const struct stat &file, const QString &copy) {
  struct stat copied {};
  if (!S_ISREG(file.st_mode)) {
    errno = EINVAL;
    return false;
  }
  if (copy.isEmpty() || ::stat(ToNative(copy).constData(), &copied) != 0) {
    if (copy.isEmpty())
      errno = ENOENT;
    return false;
  }
  if (copied.st_size != file.st_size) {
    errno = EBUSY;
    return false;
  }
  return true;
}

// Writes the copy's bytes back over the file, a block at a time, and reads
// them back.
bool PutBack(int fd, const QString &copy) {
  const int from = OpenCopy(copy);
  struct stat info {};
  if (from < 0 || fstat(from, &info) != 0) {
    if (from >= 0)
      ::close(from);
    return false;
  }
  TByteDigest written;
  const bool put = WriteWholeFrom(
      fd,
      [&](const TBlockSink &sink) {
        bool going = true;
        const bool read = ReadBlocks(from, [&](QByteArrayView block) { going = going && sink(block); });
        return read && going;
      },
      qint64(info.st_size), written);
  ::close(from);
  return put;
}

// Whether the file holds the copy's bytes, read back: a put-back whose last
// step the file system refused may still have left the old bytes whole.
bool HoldsCopy(int fd, const QString &copy) {
  const int from = OpenCopy(copy);
  if (from < 0)
    return false;
  TByteDigest copied;
  const bool read = ReadBlocks(from, [&](QByteArrayView block) { copied.Add(block); });
  ::close(from);
  return read && Holds(fd, copied);
}

// A failed write that left the old bytes gives the file back its time too,
// so that nothing that compares times takes it for changed. Only the owner
// may set a time: others are told by the outcome.
void KeepTimes(int fd, const struct stat &before) {
  const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  const int saved = errno;
  futimens(fd, times);
  errno = saved;
}

// The write cleared the set-id bits: the owner sets them again. Another
// user's file keeps the mode the system left; the caller compares.
void KeepMode(int fd, const struct stat &before) {
  struct stat now {};
  const int saved = errno;
  if (fstat(fd, &now) == 0 && (now.st_mode & 07777) != (before.st_mode & 07777))
    fchmod(fd, before.st_mode & 07777);
  errno = saved;
}

}  // namespace

void SimulateFullDiskAt(qint64 end) { SimulatedEnd = end; }

qsizetype LargestBlockWrittenInPlace() { return LargestInPlaceBlock; }

TInPlaceOutcome WriteInPlace(const QString &path, const QByteArray &bytes, const QString &oldCopy) {
  return WriteInPlace(path, bytes.size(), [&](const TBlockSink &put) { return put(bytes); }, oldCopy);
}

TInPlaceOutcome WriteInPlace(const QString &path, qint64 size, const TBlockSource &bytes, const QString &oldCopy) {
  LargestInPlaceBlock = 0;
  const int fd = ::open(ToNative(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    Fail();
    return TInPlaceOutcome::Untouched;
  }
  struct stat before {};
  if (fstat(fd, &before) != 0 || !MayWriteOver(before, oldCopy)) {
    Fail();
    ::close(fd);
    return TInPlaceOutcome::Untouched;
  }
  if (!ReserveRoom(fd, before.st_size, size)) {
    KeepTimes(fd, before);
    ::close(fd);
    return TInPlaceOutcome::Untouched;
  }
  TByteDigest written;
  if (WriteWholeFrom(fd, bytes, size, written)) {
    KeepMode(fd, before);
    if (::close(fd) == 0)
      return TInPlaceOutcome::Written;
    Fail();
    return TInPlaceOutcome::Torn;
  }
  Fail();
  const int writeError = LastErrno == 0 ? EIO : LastErrno;
  // The old bytes fit into the blocks they had.
  const bool restored = PutBack(fd, oldCopy) || HoldsCopy(fd, oldCopy);
  KeepMode(fd, before);
  if (restored)
    KeepTimes(fd, before);
  ::close(fd);
  LastErrno = writeError;
  return restored ? TInPlaceOutcome::Restored : TInPlaceOutcome::Torn;
}

namespace {

bool IsRunning(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

struct TRecordedFile {
  QByteArray Path;
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Birth = 0;
  // The save stopped as it made the file: only its name is known.
  bool NameOnly = false;
};

std::optional<TRecordedFile> ReadRecord(int folder, const char *name) {
  // Non-blocking: a FIFO named like a record must not hold up the start.
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  QByteArray text;
  const bool read = ReadAll(fd, text);
  ::close(fd);
  const QList<QByteArray> lines = text.split(RecordFieldEnd);
  if (!read || lines.size() < 2 || lines[0].isEmpty())
    return std::nullopt;
  if (lines.size() < 4)
    return TRecordedFile{lines[0], 0, 0, 0, true};
  bool deviceOk = false;
  bool inodeOk = false;
  bool birthOk = false;
  TRecordedFile file{lines[0], lines[1].toULongLong(&deviceOk), lines[2].toULongLong(&inodeOk),
                     lines[3].toLongLong(&birthOk)};
  if (!deviceOk || !inodeOk || !birthOk)
    return std::nullopt;
  return file;
}

// The process that wrote a record, from its name "<pid>-<n>.saving"; 0 when
// the name is no record's.
pid_t RecordOwner(const QByteArray &name) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,9})-[0-9]{1,10}\\.saving$"));
  const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(name));
  return match.hasMatch() ? pid_t(match.capturedView(1).toInt()) : 0;
}

enum class TRecordState { Stale, Removable, Busy };

TRecordState StateOf(const TRecordedFile &file) {
  constexpr time_t QuietSeconds = 60;
  struct stat info {};
  if (lstat(file.Path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())
    return TRecordState::Stale;
  // A file made under the name the record gave holds nothing yet: the
  // record got its inode before any byte was written.
  if (file.NameOnly ? info.st_size != 0
                    : quint64(info.st_dev) != file.Device || quint64(info.st_ino) != file.Inode ||
                          BirthOf(AT_FDCWD, file.Path.constData(), AT_SYMLINK_NOFOLLOW) != file.Birth)
    return TRecordState::Stale;
  return info.st_mtime > time(nullptr) - QuietSeconds ? TRecordState::Busy : TRecordState::Removable;
}

}  // namespace

int RemoveRecordedLeftovers() {
  const QByteArray folder = CurrentRecordFolder();
  const int records = folder.isEmpty() ? -1 : OpenRecordFolder(folder, false);
  DIR *dir = records < 0 ? nullptr : fdopendir(records);
  if (!dir) {
    if (records >= 0)
      ::close(records);
    return 0;
  }
  const int fd = dirfd(dir);
  int removed = 0;
  while (const dirent *entry = readdir(dir)) {
    const pid_t owner = RecordOwner(QByteArray(entry->d_name));
    if (owner <= 0 || IsRunning(owner))
      continue;
    const std::optional<TRecordedFile> file = ReadRecord(fd, entry->d_name);
    const TRecordState state = file ? StateOf(*file) : TRecordState::Stale;
    if (state == TRecordState::Busy)
      continue;
    if (state == TRecordState::Removable && unlink(file->Path.constData()) == 0)
      ++removed;
    unlinkat(fd, entry->d_name, 0);
  }
  closedir(dir);
  return removed;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

bool IsWritable(const QString &path) { return access(ToNative(path).constData(), W_OK) == 0; }

QString LastError() { return ErrorText(LastErrno); }

QString LinkToNothingText(const QString &path) {
  struct stat info {};
  if (::stat(ToNative(path).constData(), &info) == 0)
    return QString();
  // Nothing at the end of the links: the link itself is there, so the
  // system's "no such file" would read as if it were not.
  if (errno == ENOENT)
    return QStringLiteral("リンク先のファイルがありません");
  return ErrorText(errno);
}

QString ErrorText(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
      return QStringLiteral("アクセスする権限がありません");
    case ENOENT:
      return QStringLiteral("そのファイルまたはフォルダはありません");
    case ENOTDIR:
      return QStringLiteral("パスの途中にフォルダでないものがあります");
    case ELOOP:
      return QStringLiteral("リンクが循環しているか、たどるリンクが多すぎます");
    case ENAMETOOLONG:
      return QStringLiteral("名前が長すぎます");
    case EEXIST:
      return QStringLiteral("同じ名前のものが既にあります");
    case EIO:
      return QStringLiteral("ディスクの読み書きでエラーが起きました");
    default:
      return QString::fromLocal8Bit(std::strerror(code));
  }
}

}  // namespace NativePath
