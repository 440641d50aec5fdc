#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The settings helpers every part of the program uses: one value or one list
// section of a named ini file. A file name that is not an absolute path is
// taken relative to the data folder, so "Kestline.ini" is the settings file.
// Every call reads or writes the file itself, so a value written anywhere is
// seen by the next read.
//
// A list section holds "total" and the keys "0" … "total-1". Writers rewrite
// those keys and delete nothing; readers stop at "total".
class TIniSettings {
public:
  explicit TIniSettings(QString dataFolder = QString());

  // The most entries a list section yields, whatever its "total" claims.
  static constexpr int MaxListItems = 10000;

  const QString &DataFolder() const { return FDataFolder; }
  void SetDataFolder(const QString &folder) { FDataFolder = folder; }
  QString ResolveFileName(const QString &fileName) const;

  QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                        const QString &defaultValue) const;
  int ReadIniInteger(const QString &fileName, const QString &section, const QString &key,
                     int defaultValue) const;
  // Throws TIniError when the file cannot be written.
  void WriteIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &value) const;
  void WriteIniInteger(const QString &fileName, const QString &section, const QString &key,
                       int value) const;

  // Append the list's items; true when "total" is not 0. A "total" that is not
  // a decimal integer throws TIniError after appending nothing.
  bool ReadIniList(const QString &fileName, const QString &section, QStringList &list) const;
  bool ReadIniVector(const QString &fileName, const QString &section,
                     std::vector<QString> &list) const;
  // Cuts the caller's list to maxCount items, then writes it.
  void WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                    int maxCount) const;
  // Writes the first maxCount items; the caller's vector is unchanged.
  void WriteIniVector(const QString &fileName, const QString &section, std::vector<QString> list,
                      int maxCount) const;

private:
  QString FDataFolder;
};

// The error of a settings read or write that the caller has to see.
class TIniError : public std::runtime_error {
public:
  explicit TIniError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Runs the writes of something that closes (a destructor: an exception that
// left one would end the program). A settings file that cannot be written
// loses what they kept, a column's width or a list's last entries, and the
// closing goes on.
template <class TWrites>
void WriteWhileClosing(TWrites &&writes) noexcept {
  try {
    writes();
  } catch (const TIniError &) {
  }
}

// The process-wide settings object; its data folder is set at start-up (and by
// tests, to a temporary folder).
TIniSettings &Settings();
