#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// A dialog whose FormShow runs once, when it is first shown (after the
// caller has set its public members).
class TFormDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;
  virtual void FormShow() {}

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  bool FShown = false;
};

// The style picker behind a "作成" button: on success the style field shows
// the value, its hint the kind, and the kind label says how it is attached.
bool PickStyle(QWidget *owner, const QString &element, QString &value, QString &kind,
               QLineEdit *style, QLabel *styleType);
