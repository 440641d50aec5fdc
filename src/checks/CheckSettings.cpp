/*
 * Reads and writes settings of one ini file through Settings(), and loads and saves the histories
 * of combo boxes on top of that. Booleans pass through the integer calls as 1 and 0, and the
 * histories pass through ReadList and WriteList.
 */
#include "checks/CheckSettings.h"

#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace CheckSettings {
namespace {
const QString IniFileName = u"Kestline.ini"_s;
}

QString ReadString(const QString &section, const QString &key, const QString &defaultValue) {
  return Settings().ReadIniString(IniFileName, section, key, defaultValue);
}

int ReadInteger(const QString &section, const QString &key, int defaultValue) {
  return Settings().ReadIniInteger(IniFileName, section, key, defaultValue);
}

bool ReadBool(const QString &section, const QString &key, bool defaultValue) {
  // Any stored number other than 0 reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void WriteString(const QString &section, const QString &key, const QString &value) {
  Settings().WriteIniString(IniFileName, section, key, value);
}

void WriteInteger(const QString &section, const QString &key, int value) {
  Settings().WriteIniInteger(IniFileName, section, key, value);
}

void WriteBool(const QString &section, const QString &key, bool value) {
  WriteInteger(section, key, value ? 1 : 0);
}

QStringList ReadList(const QString &section) {
  QStringList list;
  try {
    Settings().ReadIniList(IniFileName, section, list);
  } catch (const TIniError &) {
    // The list is filled in place, so a read that throws may leave part of it behind; the caller
    // gets an empty list instead.
    list.clear();
  }
  return list;
}

void WriteList(const QString &section, QStringList list, int maxCount) {
  Settings().WriteIniList(IniFileName, section, list, maxCount);
}

void LoadComboItems(QComboBox *box, const QString &section) {
  const QString text = box->currentText();
  box->clear();
  box->addItems(ReadList(section));
  // Adding items to an empty box selects the first one; the selection is taken off before the text
  // saved above goes back.
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

void StoreRecentText(QComboBox *box, const QString &section) {
  std::vector<QString> items;
  for (int i = 0; i < box->count(); ++i)
    items.push_back(box->itemText(i));
  // Taken before clear(), which empties the edit field as well.
  const QString text = box->currentText();
  THtmlMethod::AddRecent(items, text, 30);
  QStringList list(items.begin(), items.end());
  box->clear();
  box->addItems(list);
  box->setCurrentIndex(0);
  WriteList(section, list, 30);
}

}  // namespace CheckSettings
