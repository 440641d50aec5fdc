/*
 * Sets up the main window, publishes it through the global pointer and serves small helpers for
 * screen scaling and settings. The constructor computes the scale factors before it derives the
 * status panel widths from them. The scaling methods then only read those two factors. The
 * settings methods keep nothing here and hand their arguments on to the object that Settings()
 * returns.
 */
#include "TKestline.h"

#include "platform/ScreenScale.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

TKestline *Kestline = nullptr;

TKestline::TKestline(QWidget *parent)
    : QMainWindow(parent),
      AllFileMask(QStringLiteral("*.htm;*.html;*.shtm;*.shtml;*.css;*.js;*.txt;*.dat;*.pl;*.cgi;"
                                 "*.php;*.asp;*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;")),
      HtmlFileMask(QStringLiteral("*.htm;*.html;*.shtml;*.shtm;")),
      PictureFileMask(QStringLiteral("*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;")),
      TextFileMask(
          QStringLiteral("*.htm;*.html;*.shtml;*.shtm;*.css;*.js;*.txt;*.dat;*.pl;*.cgi;*.php;")) {
  // Set before the rest of the body, so whatever these steps reach can already use the pointer. A
  // window built later takes it over.
  Kestline = this;
  setObjectName(QStringLiteral("TKestline"));
  setWindowTitle(QStringLiteral("Kestline5"));
  setFont(QFont(QStringLiteral("メイリオ"), 9));
  resize(1101, 649);
  ComputeDpiScale();
  // Needs the factors from ComputeDpiScale. int() drops the fraction, so a scaled width of 143.75
  // is stored as 143.
  for (size_t i = 0; i < StatusPanelWidths.size(); ++i)
    StatusPanelWidths[i] = int(ScaleX(StatusPanelDesignWidths[i]));
}

TKestline::~TKestline() {
  // The test keeps a window that is destroyed late from clearing the pointer of a newer one.
  if (Kestline == this)
    Kestline = nullptr;
}

void TKestline::ComputeDpiScale() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  // Without a screen the factors keep the values they had, 1.0 on the first call.
  if (!screen)
    return;
  DpiScaleX = ScreenScale::FactorOfDotsPerInch(screen->logicalDotsPerInchX());
  DpiScaleY = ScreenScale::FactorOfDotsPerInch(screen->logicalDotsPerInchY());
}

double TKestline::ScaleX(double value) const {
  return ScreenScale::Scale(value, DpiScaleX);
}

double TKestline::ScaleY(double value) const {
  return ScreenScale::Scale(value, DpiScaleY);
}

// Font sizes follow the vertical factor, as heights do in ScaleY.
double TKestline::ScaleFontSize(double points) const {
  return ScreenScale::ScaleFontSize(points, DpiScaleY);
}

QString TKestline::ReadIniString(const QString &fileName, const QString &section,
                                 const QString &key, const QString &defaultValue) const {
  return Settings().ReadIniString(fileName, section, key, defaultValue);
}

int TKestline::ReadIniInteger(const QString &fileName, const QString &section, const QString &key,
                              int defaultValue) const {
  return Settings().ReadIniInteger(fileName, section, key, defaultValue);
}

void TKestline::WriteIniString(const QString &fileName, const QString &section, const QString &key,
                               const QString &value) const {
  Settings().WriteIniString(fileName, section, key, value);
}

void TKestline::WriteIniInteger(const QString &fileName, const QString &section, const QString &key,
                                int value) const {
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

// The list goes on by non-const reference, so the call can change the caller's own list;
// WriteIniVector works on its own copy instead.
void TKestline::WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                             int maxCount) const {
  Settings().WriteIniList(fileName, section, list, maxCount);
}

void TKestline::WriteIniVector(const QString &fileName, const QString &section,
                               std::vector<QString> list, int maxCount) const {
  Settings().WriteIniVector(fileName, section, std::move(list), maxCount);
}
