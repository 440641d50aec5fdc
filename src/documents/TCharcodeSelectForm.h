#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFileControl;

// Asks for the encoding of a file that detection could not decide, with a
// preview of the file read in the chosen encoding.
class TCharcodeSelectForm : public QDialog {
  Q_OBJECT

public:
  TCharcodeSelectForm(TFileControl &fileControl, QWidget *owner);

  QString FilePath;
  bool Accepted = false;
  int SelectedCode = 0;  // of the last successful preview, or the decision

  QLabel *Label1;
  QLabel *Label2;
  QLabel *Image1;
  QLabel *Label3;
  QComboBox *CharCodeList;
  QLabel *Label4;
  QLabel *PreviewCharCodeLabel;
  QPlainTextEdit *Memo;
  QPushButton *Button1;
  QPushButton *Button2;

  // The file code of each item of CharCodeList.
  static int ItemCode(int index);

  void FormShow();
  void CharCodeListChange();
  void Button1Click();
  void Button2Click();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void Preview();

  TFileControl &FFileControl;
};
