#pragma once

#include "platform/IniSettings.h"

#include <functional>

// Reading and writing the option dialogs' keys: booleans as 0 and 1, number
// boxes as decimal integers with a fallback for text that is not one.
namespace OptionIni {

int IntegerOr(const QString &text, int fallback);

class TReader {
public:
  explicit TReader(QString iniName) : FName(std::move(iniName)) {}
  bool Flag(const QString &section, const QString &key, bool fallback) const {
    return Settings().ReadIniInteger(FName, section, key, fallback ? 1 : 0) != 0;
  }
  int Int(const QString &section, const QString &key, int fallback) const {
    return Settings().ReadIniInteger(FName, section, key, fallback);
  }
  // What a number box shows: the stored integer, the default for anything else.
  QString Number(const QString &section, const QString &key, int fallback) const {
    const QString text = Settings().ReadIniString(FName, section, key, QString::number(fallback));
    return QString::number(IntegerOr(text, fallback));
  }
  QString Text(const QString &section, const QString &key, const QString &fallback) const {
    return Settings().ReadIniString(FName, section, key, fallback);
  }

private:
  QString FName;
};

// Every writer throws TIniError when the file cannot be written.
class TWriter {
public:
  explicit TWriter(QString iniName) : FName(std::move(iniName)) {}
  void Flag(const QString &section, const QString &key, bool value) const {
    Settings().WriteIniInteger(FName, section, key, value ? 1 : 0);
  }
  void Int(const QString &section, const QString &key, int value) const {
    Settings().WriteIniInteger(FName, section, key, value);
  }
  void Number(const QString &section, const QString &key, const QString &text, int fallback) const {
    Int(section, key, IntegerOr(text, fallback));
  }
  void Text(const QString &section, const QString &key, const QString &value) const {
    Settings().WriteIniString(FName, section, key, value);
  }

private:
  QString FName;
};

}  // namespace OptionIni

class QWidget;

namespace OptionIni {

// Runs the writes; when the settings file cannot be written, tells the user
// (the dialog still shows the new values, which are not stored) and returns false.
bool StoreOrReport(QWidget *owner, const std::function<void()> &writes);

}  // namespace OptionIni
