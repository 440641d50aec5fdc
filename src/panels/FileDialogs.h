#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new folder and creates it inside TargetPath.
class TCreateDirForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCreateDirForm(QWidget *owner = nullptr);

  QString InfoText;
  QString TargetPath;
  QString DefaultName;
  bool Created = false;

  QLabel *FileIcon;
  QLabel *InfoCaptionLabel;
  QLineEdit *TargetDir;
  QLineEdit *ValueBox;
  QPushButton *Button1;
  QPushButton *Button2;

  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent *event) override;
};

// Renames one file or folder, offering the extensions of its folder.
class TRenameFileForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRenameFileForm(QWidget *owner = nullptr);

  QString FilePath;
  bool IsFolder = false;
  QString NewPath;

  QLabel *FileIcon;
  QLabel *CurrentName;
  QLineEdit *Name;
  QComboBox *ExtList;
  QPushButton *Button1;
  QPushButton *Button2;

  void FormShow();
  void Button1Click();
  // The entries of the extension list for a file in the folder.
  static QStringList ExtensionChoices(const QString &folder);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  static QString TypedOrOld(const QString &typed, const QString &old);
  QString FOldName;
  QString FOldExtension;
};
