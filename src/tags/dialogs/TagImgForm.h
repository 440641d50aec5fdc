#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// The IMG dialog: a picture preview beside the attribute fields; the picture's
// own size fills the size fields.
class TTagImgForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagImgForm(QWidget *owner);

  // Full path of a picture to start with, set before showing.
  QString PresetPath;

  QFrame *PreviewPanel = nullptr;
  QLabel *iImage = nullptr;
  QLineEdit *Src = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QLineEdit *Alt = nullptr;
  QCheckBox *ForceAlt = nullptr;
  QCheckBox *UseSize = nullptr;
  QLineEdit *Width = nullptr;
  QLineEdit *Height = nullptr;
  QComboBox *Align = nullptr;
  QComboBox *Border = nullptr;
  QLineEdit *Vspace = nullptr;
  QLineEdit *Hspace = nullptr;

  QString BuildTagText() const override;
  void FormShow() override;
  void FormClose();
  void SpeedButton1Click();
  void UseSizeClick();
  // Shows the picture scaled into the preview and writes its own size into
  // the size fields; a missing or unreadable picture empties them.
  void LoadPreview(const QString &path);

 protected:
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
};
