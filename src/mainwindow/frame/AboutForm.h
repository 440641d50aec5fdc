#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: version, screen scaling and the version check's result.
// It closes on a click on the picture, on Escape and when another window is
// activated, and destroys itself when closed.
class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget *parent = nullptr);

  // Texts by the version check's result: 0 latest, 1 newer published,
  // anything else unknown.
  static QString StatusText(int updateState);
  // "DPI 125% Detected." for a factor of 1.25.
  static QString DpiText(double scaledHundred);

  QLabel *Image1 = nullptr;
  QLabel *SnVersion = nullptr;
  QLabel *ExtraVersion = nullptr;
  QLabel *CurrentVersionStatus = nullptr;
  QLabel *Label6 = nullptr;
  QLabel *OtherInfo = nullptr;
  QPushButton *UpdateNowButton = nullptr;

  void FormShow();
  void UpdateNowButtonClick();

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;
};
