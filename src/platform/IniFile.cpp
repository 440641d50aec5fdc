#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

namespace {

bool SameName(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value needs quoting when trimming on reading would change it, when it
// holds a line break, or when it already looks quoted.
bool NeedsQuotes(const QString &value) {
  if (value.isEmpty())
    return false;
  if (value.front().isSpace() || value.back().isSpace())
    return true;
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
    return true;
  return value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"');
}

QString QuoteValue(const QString &value) {
  QString out;
  out.reserve(value.size() + 2);
  out += QLatin1Char('"');
  for (QChar c : value) {
    if (c == QLatin1Char('\\'))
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

QString UnquoteValue(const QString &stored) {
  if (stored.size() < 2 || stored.front() != QLatin1Char('"') || stored.back() != QLatin1Char('"'))
    return stored;
  QString out;
  out.reserve(stored.size());
  for (qsizetype i = 1; i + 1 < stored.size(); ++i) {
    QChar c = stored[i];
    if (c == QLatin1Char('\\') && i + 2 < stored.size()) {
      QChar n = stored[i + 1];
      if (n == QLatin1Char('\\') || n == QLatin1Char('n') || n == QLatin1Char('r')) {
        out += n == QLatin1Char('n') ? QLatin1Char('\n') : n == QLatin1Char('r') ? QLatin1Char('\r') : n;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

struct CachedCopy {
  qint64 Size = -1;
  QDateTime Modified;
  std::shared_ptr<const void> Document;
};

// Parsed copies of files, kept only while size and time are unchanged.
QMutex CacheLock;
QHash<QString, CachedCopy> &Cache() {
  static QHash<QString, CachedCopy> cache;
  return cache;
}

}  // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {}

std::optional<int> TIniFile::ParseInteger(const QString &text) {
  const QString t = text.trimmed();
  bool ok = false;
  qint64 value = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = t.mid(2).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1Char('$')))
    value = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
    value = -t.mid(3).toLongLong(&ok, 16);
  } else
    value = t.toLongLong(&ok, 10);
  if (!ok)
    return std::nullopt;
  if (value > 0xFFFFFFFFLL || value < INT32_MIN)
    return std::nullopt;
  return static_cast<int>(static_cast<qint32>(static_cast<quint32>(value)));
}

std::shared_ptr<const TIniFile::Document> TIniFile::Load() const {
  const QFileInfo info(FFileName);
  if (!info.exists())
    return std::make_shared<Document>();
  const QString key = info.absoluteFilePath();
  {
    QMutexLocker lock(&CacheLock);
    auto it = Cache().constFind(key);
    if (it != Cache().constEnd() && it->Size == info.size() && it->Modified == info.lastModified())
      return std::static_pointer_cast<const Document>(it->Document);
  }
  auto doc = std::make_shared<Document>();
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly))
    return doc;
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  const QString text = QString::fromUtf8(bytes);
  Section *current = nullptr;
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
      if (close < 1)
        continue;
      const QString name = line.mid(1, close - 1).trimmed().toString();
      current = nullptr;
      for (Section &s : doc->Sections)
        if (SameName(s.Name, name))
          current = &s;
      if (!current) {
        doc->Sections.push_back({name, {}});
        current = &doc->Sections.back();
      }
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (!current || eq <= 0)
      continue;
    const QString name = line.left(eq).trimmed().toString();
    const QString value = UnquoteValue(line.mid(eq + 1).trimmed().toString());
    bool replaced = false;
    for (Entry &e : current->Entries)
      if (SameName(e.Key, name)) {
        replaced = true;  // the first occurrence wins, as profile readers do
        break;
      }
    if (!replaced)
      current->Entries.push_back({name, value});
  }
  QMutexLocker lock(&CacheLock);
  Cache().insert(key, {info.size(), info.lastModified(), doc});
  return doc;
}

bool TIniFile::Store(const Document &doc) {
  QString text;
  for (const Section &s : doc.Sections) {
    if (!text.isEmpty())
      text += QLatin1Char('\n');
    text += QLatin1Char('[') + s.Name + QLatin1String("]\n");
    for (const Entry &e : s.Entries)
      text += e.Key + QLatin1Char('=') + (NeedsQuotes(e.Value) ? QuoteValue(e.Value) : e.Value) +
              QLatin1Char('\n');
  }
  QSaveFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.toUtf8());
  if (!file.commit())
    return false;
  const QFileInfo info(FFileName);
  QMutexLocker lock(&CacheLock);
  Cache().insert(info.absoluteFilePath(),
                 {info.size(), info.lastModified(), std::make_shared<Document>(doc)});
  return true;
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const {
  const auto doc = Load();
  for (const Section &s : doc->Sections)
    if (SameName(s.Name, section)) {
      for (const Entry &e : s.Entries)
        if (SameName(e.Key, key))
          return e.Value;
      break;
    }
  return defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
  if (!ValueExists(section, key))
    return defaultValue;
  return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  const auto doc = Load();
  for (const Section &s : doc->Sections)
    if (SameName(s.Name, section)) {
      for (const Entry &e : s.Entries)
        if (SameName(e.Key, key))
          return true;
      return false;
    }
  return false;
}

bool TIniFile::SectionExists(const QString &section) const {
  const auto doc = Load();
  for (const Section &s : doc->Sections)
    if (SameName(s.Name, section))
      return true;
  return false;
}

QStringList TIniFile::ReadSection(const QString &section) const {
  QStringList keys;
  const auto doc = Load();
  for (const Section &s : doc->Sections)
    if (SameName(s.Name, section)) {
      for (const Entry &e : s.Entries)
        keys << e.Key;
      break;
    }
  return keys;
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  const auto doc = Load();
  for (const Section &s : doc->Sections)
    names << s.Name;
  return names;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  Document doc = *Load();
  Section *target = nullptr;
  for (Section &s : doc.Sections)
    if (SameName(s.Name, section))
      target = &s;
  if (!target) {
    doc.Sections.push_back({section, {}});
    target = &doc.Sections.back();
  }
  for (Entry &e : target->Entries)
    if (SameName(e.Key, key)) {
      if (e.Value == value)
        return true;
      e.Value = value;
      return Store(doc);
    }
  target->Entries.push_back({key, value});
  return Store(doc);
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool TIniFile::DeleteKey(const QString &section, const QString &key) {
  Document doc = *Load();
  for (Section &s : doc.Sections)
    if (SameName(s.Name, section)) {
      const auto before = s.Entries.size();
      std::erase_if(s.Entries, [&](const Entry &e) { return SameName(e.Key, key); });
      return before == s.Entries.size() ? true : Store(doc);
    }
  return true;
}

bool TIniFile::EraseSection(const QString &section) {
  Document doc = *Load();
  const auto before = doc.Sections.size();
  std::erase_if(doc.Sections, [&](const Section &s) { return SameName(s.Name, section); });
  return before == doc.Sections.size() ? true : Store(doc);
}
