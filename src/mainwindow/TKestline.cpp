#include "TKestline.h"

TKestline *Kestline = nullptr;

TKestline::TKestline(QWidget *parent) : QMainWindow(parent) {
  Kestline = this;
  setObjectName(QStringLiteral("TKestline"));
  setWindowTitle(QStringLiteral("Kestline5"));
  resize(1101, 649);
}

TKestline::~TKestline() {
  if (Kestline == this)
    Kestline = nullptr;
}

QString TKestline::ReadIniString(const QString &fileName, const QString &section,
                                 const QString &key, const QString &defaultValue) const {
  return Settings().ReadIniString(fileName, section, key, defaultValue);
}

int TKestline::ReadIniInteger(const QString &fileName, const QString &section, const QString &key,
                              int defaultValue) const {
  return Settings().ReadIniInteger(fileName, section, key, defaultValue);
}

void TKestline::WriteIniString(const QString &fileName, const QString &section,
                               const QString &key, const QString &value) const {
  Settings().WriteIniString(fileName, section, key, value);
}

void TKestline::WriteIniInteger(const QString &fileName, const QString &section,
                                const QString &key, int value) const {
  Settings().WriteIniInteger(fileName, section, key, value);
}

bool TKestline::ReadIniList(const QString &fileName, const QString &section,
                            QStringList &list) const {
  return Settings().ReadIniList(fileName, section, list);
}

bool TKestline::ReadIniVector(const QString &fileName, const QString &section,
                              std::vector<QString> &list) const {
  return Settings().ReadIniVector(fileName, section, list);
}

void TKestline::WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                             int maxCount) const {
  Settings().WriteIniList(fileName, section, list, maxCount);
}

void TKestline::WriteIniVector(const QString &fileName, const QString &section,
                               std::vector<QString> list, int maxCount) const {
  Settings().WriteIniVector(fileName, section, std::move(list), maxCount);
}
