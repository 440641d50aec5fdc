#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// One AREA of a client-side image map. Mode 0 stands alone and builds
// TagText; modes 1 (a new area of the image-map builder) and 2 (re-editing
// one) only set Accepted, and the builder reads the controls.
class TTagAreaForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagAreaForm(QWidget *owner);

  int Mode = 0;
  bool Accepted = false;
  // Mode 2: the area's link, a path with or without "#anchor", or "#".
  QString PresetHref;

  QLineEdit *Coords;
  QComboBox *Shape;
  QLineEdit *Href;
  QToolButton *SpeedButton1;
  QComboBox *AnchorList;
  QLineEdit *Alt;
  QComboBox *Target;
  QToolButton *SpeedButton2;

  QString BuildTagText() const override;
  // The link as the builder lists it: Href with the chosen anchor, or "#".
  QString LinkText() const;
  void FormShow() override;
  void Button1Click() override;
  void Button2Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  // Fills the anchor list from the NAME values of a file.
  void FillAnchorList(const QString &path);
};
