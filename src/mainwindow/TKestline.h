#pragma once

#include "platform/IniSettings.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <vector>

// The main window: owner of every engine object, reached by all parts through
// the global pointer `Kestline`.
class TKestline : public QMainWindow {
  Q_OBJECT

 public:
  explicit TKestline(QWidget *parent = nullptr);
  ~TKestline() override;

  // Screen scaling: the factors are the screen's logical pixels per inch over
  // 96, computed once at construction; results are not rounded.
  void ComputeDpiScale();
  double ScaleX(double value) const;
  double ScaleY(double value) const;
  double ScaleFontSize(double points) const;
  double DpiScaleX = 1.0;
  double DpiScaleY = 1.0;

  // The status-bar panel widths after scaling, by panel index.
  static constexpr std::array<int, 13> StatusPanelDesignWidths = {72, 300, 100, 80, 115, 115, 70,
                                                                  40, 40,  140, 40, 22,  26};
  std::array<int, 13> StatusPanelWidths{};

  const QString AllFileMask;
  const QString HtmlFileMask;
  const QString PictureFileMask;
  const QString TextFileMask;
  // The version check's result: -1 undetermined, 0 up to date, 1 newer published.
  int UpdateState = -1;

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
