#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The link dialog: an A start tag with its target, the anchors of the
// document or of the linked file, and the frame names of a frameset page.
class TTagAForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagAForm(QWidget *owner);

  QTabWidget *PageControl = nullptr;
  QLineEdit *Href = nullptr;
  QPushButton *Button4 = nullptr;
  QPushButton *Button5 = nullptr;
  QComboBox *AnchorList = nullptr;
  QComboBox *Target = nullptr;
  QPushButton *SpeedButton5 = nullptr;
  QLineEdit *Title = nullptr;

  QString BuildTagText() const override;
  void FormShow() override;
  // Fills AnchorList with the NAME and then the ID values of the file (of the
  // editor's text when the path is the active document's).
  void LoadAnchors(const QString &path);
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton5Click();

 private:
  void SetTargetNames(const QStringList &names, bool selectFirstName);
};
