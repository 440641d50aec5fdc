#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The check and search tools' reads and writes of Kestline.ini.
namespace CheckSettings {

QString ReadString(const QString &section, const QString &key, const QString &defaultValue);
int ReadInteger(const QString &section, const QString &key, int defaultValue);
bool ReadBool(const QString &section, const QString &key, bool defaultValue);
void WriteString(const QString &section, const QString &key, const QString &value);
void WriteInteger(const QString &section, const QString &key, int value);
void WriteBool(const QString &section, const QString &key, bool value);
QStringList ReadList(const QString &section);
// Writes at most `maxCount` entries.
void WriteList(const QString &section, QStringList list, int maxCount = 30);

// A combo box's input history: the items come from the list section.
void LoadComboItems(QComboBox *box, const QString &section);
// Moves the box's text to the front of its items (inserts it when absent),
// keeps 30 and writes them to the list section.
void StoreRecentText(QComboBox *box, const QString &section);

}  // namespace CheckSettings
