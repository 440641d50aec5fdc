#include "IniFile.h"

#include "DataFiles.h"
#include "NativePath.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <sys/stat.h>

#include <limits>
#include <unordered_map>

namespace {

char16_t FoldAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Section and key names compare case-insensitively in ASCII only, as the
// settings files have always been matched.
struct TFoldHash {
  using is_transparent = void;
  size_t operator()(QStringView name) const noexcept {
    size_t hash = 1469598103934665603ull;
    for (QChar c : name) {
      hash ^= FoldAscii(c.unicode());
      hash *= 1099511628211ull;
    }
    return hash;
  }
};

struct TFoldEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const noexcept {
    if (a.size() != b.size())
      return false;
    for (qsizetype i = 0; i < a.size(); ++i)
      if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
        return false;
    return true;
  }
};

// Name (any case) -> index into the owner's vector.
using TNameIndex = std::unordered_map<QString, size_t, TFoldHash, TFoldEqual>;

// A section named by an absolute path (a folder's per-folder settings, a
// snapshot's record) is that path's very bytes: on this system "Site" and
// "site" are two folders, and matching them without case handed one
// folder's settings to the other. Every other section name is a word the
// files have always been matched by in any case. A path begins with "/" and
// no word does, so the two kinds never meet and a folded name still finds
// every word section it did.
bool IsPathName(QStringView name) {
  return name.startsWith(QLatin1Char('/'));
}

struct TSectionHash {
  using is_transparent = void;
  size_t operator()(QStringView name) const noexcept {
    return IsPathName(name) ? qHash(name) : TFoldHash()(name);
  }
};

struct TSectionEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const noexcept {
    return IsPathName(a) ? a == b : TFoldEqual()(a, b);
  }
};

using TSectionIndex = std::unordered_map<QString, size_t, TSectionHash, TSectionEqual>;

// A value needs quoting when trimming on reading would change it, when it
// holds a line break, or when it already looks quoted.
bool NeedsQuotes(const QString &value) {
  if (value.isEmpty())
    return false;
  if (value.front().isSpace() || value.back().isSpace())
    return true;
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
    return true;
  // A path's bytes that are no UTF-8 have no UTF-8 to be written in: they
  // are written as "\xHH" within quotes, and read back as the same bytes.
  if (NativePath::HasRawBytes(value))
    return true;
  return value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"');
}

QString QuoteValue(const QString &value);

// The length of the line "key=value" as written; a NUL, which the reader
// takes for the end of the text, makes it unwritable.
qsizetype LineLength(const QString &key, const QString &value) {
  if (key.contains(QChar(0)) || value.contains(QChar(0)))
    return std::numeric_limits<qsizetype>::max();
  return key.size() + 1 + (NeedsQuotes(value) ? QuoteValue(value).size() : value.size());
}

QString QuoteValue(const QString &value) {
  QString out;
  out.reserve(value.size() + 2);
  out += QLatin1Char('"');
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c.isHighSurrogate() && i + 1 < value.size()) {
      out += c;
      out += value[++i];  // a pair is a character, never a raw byte
    } else if (NativePath::HasRawBytes(QString(c)))
      out += QLatin1String("\\x") + QString::fromLatin1(NativePath::ToNative(QString(c)).toHex().toUpper());
    else if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else
      out += c;
  }
  out += QLatin1Char('"');
  return out;
}

// The byte of a "\xHH" escape at `at`, from 0x80 on (the bytes that are no
// UTF-8 on their own); -1 for none.
int EscapedRawByte(QStringView stored, qsizetype at) {
  if (at + 4 >= stored.size() || stored[at + 1] != QLatin1Char('x'))
    return -1;
  bool ok = false;
  const int byte = stored.mid(at + 2, 2).toInt(&ok, 16);
  return ok && byte >= 0x80 ? byte : -1;
}

// A section's name as its header holds it: written as it is where that
// reads back the same, as every name did before escapes were needed (so
// older files still find their sections); else quoted and escaped like a
// value, so that a folder's path keeps its bytes that are no UTF-8 and its
// line breaks, and a folder named with "?" where another has such bytes is
// never taken for it.
QString HeaderName(const QString &name) { return NeedsQuotes(name) ? QuoteValue(name) : name; }

QString UnquoteValue(QStringView stored) {
  if (stored.size() < 2 || stored.front() != QLatin1Char('"') || stored.back() != QLatin1Char('"'))
    return stored.toString();
  QString out;
  out.reserve(stored.size());
  for (qsizetype i = 1; i + 1 < stored.size(); ++i) {
    const QChar c = stored[i];
    if (c == QLatin1Char('\\') && i + 2 < stored.size()) {
      const QChar n = stored[i + 1];
      if (const int byte = EscapedRawByte(stored, i); byte >= 0) {
        out += NativePath::FromNative(QByteArray(1, char(byte)));
        i += 3;
        continue;
      }
      if (n == QLatin1Char('\\') || n == QLatin1Char('n') || n == QLatin1Char('r')) {
        out += n == QLatin1Char('n')   ? QLatin1Char('\n')
               : n == QLatin1Char('r') ? QLatin1Char('\r')
                                       : n;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// What identifies one state of a file: an atomic replacement changes the
// inode, an edit in place the size or the times (the change time cannot be
// set back by a writer, so an edit that restores the modification time is
// still seen).
struct TFileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = -1;
  timespec Modified{};
  timespec Changed{};

  static TFileStamp Of(const struct stat &info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool operator==(const TFileStamp &other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
           Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
  }
};

std::optional<TFileStamp> StampOfPath(const QByteArray &nativePath) {
  struct stat info;
  if (::stat(nativePath.constData(), &info) != 0)
    return std::nullopt;
  return TFileStamp::Of(info);
}

std::optional<TFileStamp> StampOfHandle(int handle) {
  struct stat info;
  if (handle < 0 || ::fstat(handle, &info) != 0)
    return std::nullopt;
  return TFileStamp::Of(info);
}

}  // namespace

struct TIniFile::Document {
  struct Entry {
    QString Key;
    QString Value;
  };
  struct Section {
    QString Name;
    std::vector<Entry> Entries;
    TNameIndex Index;

    const Entry *Find(QStringView key) const {
      const auto it = Index.find(key);
      return it == Index.end() ? nullptr : &Entries[it->second];
    }
    // The first of duplicate keys wins, as profile readers do.
    bool Add(const QString &key, const QString &value) {
      if (!Index.try_emplace(key, Entries.size()).second)
        return false;
      Entries.push_back({key, value});
      return true;
    }
    bool Set(const QString &key, const QString &value) {
      const auto it = Index.find(QStringView(key));
      if (it == Index.end())
        return Add(key, value);
      QString &stored = Entries[it->second].Value;
      if (stored == value)
        return false;
      stored = value;
      return true;
    }
    bool Erase(QStringView key) {
      if (!Find(key))
        return false;
      std::erase_if(Entries, [&](const Entry &e) { return TFoldEqual()(e.Key, key); });
      Index.clear();
      for (size_t i = 0; i < Entries.size(); ++i) Index.emplace(Entries[i].Key, i);
      return true;
    }
  };

  // Sections are shared between copies of a document and copied only when a
  // write changes them, so a write into a large file copies one section.
  std::vector<std::shared_ptr<Section>> Sections;
  TSectionIndex Index;

  const Section *Find(QStringView name) const {
    const auto it = Index.find(name);
    return it == Index.end() ? nullptr : Sections[it->second].get();
  }
  // The section to change, unshared from other copies; created when absent.
  Section &Obtain(const QString &name) {
    const auto [it, added] = Index.try_emplace(name, Sections.size());
    if (added) {
      Sections.push_back(std::make_shared<Section>(Section{name, {}, {}}));
    } else if (Sections[it->second].use_count() > 1) {
      Sections[it->second] = std::make_shared<Section>(*Sections[it->second]);
    }
    return *Sections[it->second];
  }
  bool Erase(QStringView name) {
    if (!Find(name))
      return false;
    std::erase_if(Sections, [&](const auto &s) { return TSectionEqual()(s->Name, name); });
    Index.clear();
    for (size_t i = 0; i < Sections.size(); ++i) Index.emplace(Sections[i]->Name, i);
    return true;
  }

  qsizetype LineCount() const {
    qsizetype count = 0;
    for (const auto &s : Sections) count += 2 + qsizetype(s->Entries.size());
    return count;
  }
  // The lines that setting these keys of the section would add.
  qsizetype AddedLines(const QString &section,
                       const std::vector<std::pair<QString, QString>> &values) const {
    const Section *s = Find(section);
    TNameIndex added;
    for (const auto &[key, value] : values)
      if (!s || !s->Find(key))
        added.try_emplace(key, 0);
    return (s ? 0 : 2) + qsizetype(added.size());
  }
  static Document Parse(QByteArray bytes, const DataFiles::TBounds &bounds,
                        DataFiles::TDamage &damage);
  QByteArray Serialize() const;
};

TIniFile::Document TIniFile::Document::Parse(QByteArray bytes, const DataFiles::TBounds &bounds,
                                             DataFiles::TDamage &damage) {
  using DataFiles::TDamage;
  bool cut = bytes.size() > bounds.MaxBytes;
  damage = cut ? TDamage::TooLarge : TDamage::None;
  if (cut)
    bytes.truncate(bounds.MaxBytes);
  // What follows a NUL is not text.
  if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
    bytes.truncate(nul);
    cut = true;
    damage = TDamage::Binary;
  }
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  // Stateless: a sequence cut at the end is an error, not something to wait for.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (utf8.hasError() && damage == TDamage::None)
    damage = TDamage::Unreadable;
  QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
  // The last line of a cut is partial; after a final line end there is none.
  if (!lines.isEmpty() && (cut || lines.constLast().isEmpty()))
    lines.removeLast();
  Document doc;
  Section *current = nullptr;
  for (qsizetype number = 0; number < lines.size(); ++number) {
    QStringView line = lines[number];
    if (number >= bounds.MaxEntries || line.size() > bounds.MaxLineLength) {
      damage = number >= bounds.MaxEntries ? TDamage::TooManyEntries : TDamage::LineTooLong;
      break;
    }
    line = line.trimmed();  // also drops the CR of a CR LF line end
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
      // Keys under a broken header belong to no section rather than the previous one.
      current = close < 1 ? nullptr : &doc.Obtain(UnquoteValue(line.mid(1, close - 1).trimmed()));
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!current || equals <= 0)
      continue;
    current->Add(line.left(equals).trimmed().toString(),
                 UnquoteValue(line.mid(equals + 1).trimmed()));
  }
  return doc;
}

QByteArray TIniFile::Document::Serialize() const {
  QString text;
  for (const auto &s : Sections) {
    if (!text.isEmpty())
      text += QLatin1Char('\n');
    text += QLatin1Char('[') + HeaderName(s->Name) + QLatin1String("]\n");
    for (const Entry &e : s->Entries)
      text += e.Key + QLatin1Char('=') + (NeedsQuotes(e.Value) ? QuoteValue(e.Value) : e.Value) +
              QLatin1Char('\n');
  }
  return text.toUtf8();
}

namespace {

struct TCachedCopy {
  QByteArray NativePath;
  TFileStamp Stamp;
  std::shared_ptr<const TIniFile::Document> Document;
};

// Parsed copies of files by path, each valid only for the stamp it was read at.
QMutex CacheLock;
QHash<QString, TCachedCopy> &Cache() {
  static QHash<QString, TCachedCopy> cache;
  return cache;
}

std::shared_ptr<const TIniFile::Document> EmptyDocument() {
  static const auto empty = std::make_shared<const TIniFile::Document>();
  return empty;
}

QString CacheKey(const QString &fileName) {
  return fileName.startsWith(QLatin1Char('/')) ? fileName : NativePath::Absolute(fileName);
}

}  // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(CacheKey(fileName)) {}

std::optional<int> TIniFile::ParseInteger(const QString &text) {
  const QString t = text.trimmed();
  bool ok = false;
  qint64 value = 0;
  bool hex = true;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = t.mid(2).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1Char('$')))
    value = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
    value = -t.mid(3).toLongLong(&ok, 16);
  else {
    hex = false;
    value = t.toLongLong(&ok, 10);
  }
  if (!ok || value < INT32_MIN)
    return std::nullopt;
  // Hexadecimal spells the 32 bits ("$FFFFFFFF" is -1); decimal must fit.
  if (value > (hex ? qint64(0xFFFFFFFF) : qint64(INT32_MAX)))
    return std::nullopt;
  return static_cast<int>(static_cast<qint32>(static_cast<quint32>(value)));
}

std::shared_ptr<const TIniFile::Document> TIniFile::Load() const {
  std::optional<TCachedCopy> cached;
  {
    QMutexLocker lock(&CacheLock);
    const auto it = Cache().constFind(FFileName);
    if (it != Cache().constEnd())
      cached = *it;
  }
  const QByteArray nativePath = cached ? cached->NativePath : NativePath::ToNative(FFileName);
  const std::optional<TFileStamp> seen = StampOfPath(nativePath);
  if (!seen)
    return EmptyDocument();
  if (cached && cached->Stamp == *seen)
    return cached->Document;
  QFile file;
  if (!DataFiles::OpenForReading(file, FFileName))
    return EmptyDocument();
  // The stamp of the very file read, taken before reading it: a change made
  // meanwhile leaves a newer stamp on the file, so the copy is read again.
  const std::optional<TFileStamp> stamp = StampOfHandle(file.handle());
  // One byte past the bound tells that the file goes on.
  const DataFiles::TBounds &bounds = DataFiles::IniBoundsFor(FFileName);
  DataFiles::TDamage damage;
  auto doc = std::make_shared<const Document>(
      Document::Parse(file.read(bounds.MaxBytes + 1), bounds, damage));
  if (damage != DataFiles::TDamage::None)
    DataFiles::ReportDamaged(FFileName, damage);
  if (stamp) {
    QMutexLocker lock(&CacheLock);
    Cache().insert(FFileName, {nativePath, *stamp, doc});
  }
  return doc;
}

bool TIniFile::Store(const Document &doc) {
  // What could not be read back whole is not written. The line count comes
  // first: it costs nothing, while a file at its bound refuses every write
  // that adds a key, and serializing it whole for each of them made closing
  // the program over such a file take minutes.
  const DataFiles::TBounds &bounds = DataFiles::IniBoundsFor(FFileName);
  if (doc.LineCount() > bounds.MaxEntries)
    return false;
  const QByteArray bytes = doc.Serialize();
  if (bytes.size() > bounds.MaxBytes)
    return false;
  if (!DataFiles::MayWrite(FFileName))
    return false;
  DataFiles::KeepBeforeFirstWrite(FFileName);
  if (NativePath::ReplaceFile(FFileName, bytes) != NativePath::TWriteOutcome::Replaced)
    return false;
  DataFiles::NoteWritten(FFileName, bytes);
  // The stamp of the file just put in place: the copy stays valid until
  // anyone changes the file again.
  const QByteArray nativePath = NativePath::ToNative(FFileName);
  const std::optional<TFileStamp> now = StampOfPath(nativePath);
  QMutexLocker lock(&CacheLock);
  if (now)
    Cache().insert(FFileName, {nativePath, *now, std::make_shared<const Document>(doc)});
  else
    Cache().remove(FFileName);
  return true;
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const {
  const auto doc = Load();
  const Document::Section *s = doc->Find(section);
  const Document::Entry *e = s ? s->Find(key) : nullptr;
  return e ? e->Value : defaultValue;
}

QStringList TIniFile::ReadStrings(const QString &section, const QStringList &keys,
                                  const QString &defaultValue) const {
  const auto doc = Load();
  const Document::Section *s = doc->Find(section);
  QStringList values;
  values.reserve(keys.size());
  for (const QString &key : keys) {
    const Document::Entry *e = s ? s->Find(key) : nullptr;
    values << (e ? e->Value : defaultValue);
  }
  return values;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
  const auto doc = Load();
  const Document::Section *s = doc->Find(section);
  const Document::Entry *e = s ? s->Find(key) : nullptr;
  return e ? ParseInteger(e->Value).value_or(defaultValue) : defaultValue;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  const auto doc = Load();
  const Document::Section *s = doc->Find(section);
  return s && s->Find(key);
}

bool TIniFile::SectionExists(const QString &section) const {
  return Load()->Find(section);
}

QStringList TIniFile::ReadSection(const QString &section) const {
  QStringList keys;
  const auto doc = Load();
  if (const Document::Section *s = doc->Find(section))
    for (const Document::Entry &e : s->Entries) keys << e.Key;
  return keys;
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  const auto doc = Load();
  for (const auto &s : doc->Sections) names << s->Name;
  return names;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  return WriteStrings(section, {{key, value}});
}

bool TIniFile::WriteStrings(const QString &section,
                            const std::vector<std::pair<QString, QString>> &values) {
  // A line the reader would refuse is never written.
  if (section.contains(QChar(0)) || HeaderName(section).size() + 2 > DataFiles::IniBoundsFor(FFileName).MaxLineLength)
    return false;
  for (const auto &[key, value] : values)
    if (LineLength(key, value) > DataFiles::IniBoundsFor(FFileName).MaxLineLength)
      return false;
  const auto current = Load();
  // A file at its line bound refuses every key it does not hold yet: seen
  // before the whole file is copied for the write.
  const qsizetype added = current->AddedLines(section, values);
  if (added > 0 && current->LineCount() + added > DataFiles::IniBoundsFor(FFileName).MaxEntries)
    return false;
  Document doc = *current;
  Document::Section &target = doc.Obtain(section);
  bool changed = false;
  for (const auto &[key, value] : values) changed = target.Set(key, value) || changed;
  return changed ? Store(doc) : true;
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool TIniFile::DeleteKey(const QString &section, const QString &key) {
  const auto current = Load();
  const Document::Section *s = current->Find(section);
  if (!s || !s->Find(key))
    return true;
  Document doc = *current;
  doc.Obtain(section).Erase(key);
  return Store(doc);
}

bool TIniFile::EraseSection(const QString &section) {
  Document doc = *Load();
  return doc.Erase(section) ? Store(doc) : true;
}
