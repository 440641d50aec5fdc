#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The three small entry dialogs of the preview settings: an external
// application, a local-server root folder and a device profile. Each sets
// Accepted when OK closes it; the caller reads the edits back.

class TRegistAppForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRegistAppForm(QWidget *owner);
  bool Accepted = false;
  // The folder the file picker opens in when Location names no file.
  QString ProgramFolder;

  QLineEdit *Location;
  QPushButton *Button1;
  QLineEdit *Options;
  QPushButton *Button2;
  QPushButton *Button3;

  void Button1Click();
  void Button2Click();
  void Button3Click();
};

class TRootFolderRegistForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRootFolderRegistForm(QWidget *owner);
  bool Accepted = false;
  // Picks a folder starting at the given one; false when cancelled.
  std::function<bool(QWidget *owner, QString &folder)> BrowseForFolder;

  QLineEdit *RootFolder;
  QPushButton *Button1;
  QLabel *UrlPreview;
  QLineEdit *SubDomain;
  QLineEdit *UserDir;
  QPushButton *OkButton;
  QPushButton *CancelButton;

  void Button1Click();
  void OkButtonClick();
  void CancelButtonClick();
  void RootFolderChange();
  void SubDomainChange();
  void FormShow();

 protected:
  void showEvent(QShowEvent *event) override;
};

class TUserAgentRegistForm : public QDialog {
  Q_OBJECT
 public:
  explicit TUserAgentRegistForm(QWidget *owner);
  bool Accepted = false;

  QLineEdit *Alies;
  QGroupBox *DeviceType;
  QButtonGroup *DeviceTypeButtons;
  QPlainTextEdit *UserAgentString;
  QLineEdit *DeviceWidth;
  QLineEdit *DeviceHeight;
  QPushButton *Ok;
  QPushButton *Button2;

  // The kind of the profile (0 PC, 1 tablet, 2 smartphone, other unknown)
  // chooses its button; the chosen button gives the stored type text.
  void SetDeviceType(int kind);
  QString GetDeviceTypeText() const;
  void UpdateOkButton();
  void OkClick();
  void Button2Click();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
};
