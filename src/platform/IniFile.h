#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// An ini-format file: "[section]" headers and "key=value" lines.
//
// Names compare case-insensitively (ASCII), but a section named by an absolute
// path by its exact bytes; the first write's spelling is kept. Values are
// trimmed on reading; one that would not survive that (blanks at either end,
// line breaks, surrounding quotes) is written quoted and escaped, so every
// value reads back unchanged. Files are UTF-8 without BOM, LF line ends; a BOM,
// CR LF and malformed lines are tolerated on reading. Every write is atomic.
//
// Every call looks at the file itself: a parsed copy is shared between calls
// only while the file is the very same one (device, inode, size and
// modification time), so a change made by any writer is seen by the next read.
class TIniFile {
 public:
  explicit TIniFile(const QString &fileName);

  const QString &FileName() const { return FFileName; }

  QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
  // The values of several keys of one section, read from one look at the file.
  QStringList ReadStrings(const QString &section, const QStringList &keys,
                          const QString &defaultValue) const;
  // Decimal, "0x"/"$" hexadecimal; the default when absent or not an integer.
  int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
  bool ValueExists(const QString &section, const QString &key) const;
  bool SectionExists(const QString &section) const;
  QStringList ReadSection(const QString &section) const;  // key names in file order
  QStringList ReadSections() const;

  // Writers report failure by returning false (the file is then unchanged).
  bool WriteString(const QString &section, const QString &key, const QString &value);
  // Several keys of one section in one write of the file.
  bool WriteStrings(const QString &section, const std::vector<std::pair<QString, QString>> &values);
  bool WriteInteger(const QString &section, const QString &key, int value);
  bool DeleteKey(const QString &section, const QString &key);
  bool EraseSection(const QString &section);

  // Parses an integer the way ReadInteger does; nullopt when it is not one.
  static std::optional<int> ParseInteger(const QString &text);

  struct Document;

 private:
  std::shared_ptr<const Document> Load() const;
  bool Store(const Document &doc);

  QString FFileName;
};
