#pragma once

#include "platform/IniSettings.h"

#include <QMainWindow>
#include <QStringList>

#include <vector>

// The main window: owner of every engine object, reached by all parts through
// the global pointer `Kestline`.
class TKestline : public QMainWindow {
  Q_OBJECT

public:
  explicit TKestline(QWidget *parent = nullptr);
  ~TKestline() override;

  // Settings helpers: a file name that is not an absolute path is taken
  // relative to the data folder.
  QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                        const QString &defaultValue) const;
  int ReadIniInteger(const QString &fileName, const QString &section, const QString &key,
                     int defaultValue) const;
  void WriteIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &value) const;
  void WriteIniInteger(const QString &fileName, const QString &section, const QString &key,
                       int value) const;
  bool ReadIniList(const QString &fileName, const QString &section, QStringList &list) const;
  bool ReadIniVector(const QString &fileName, const QString &section,
                     std::vector<QString> &list) const;
  void WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                    int maxCount) const;
  void WriteIniVector(const QString &fileName, const QString &section, std::vector<QString> list,
                      int maxCount) const;
};

extern TKestline *Kestline;
