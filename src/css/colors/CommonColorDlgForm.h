#pragma once

#include "css/colors/ColorPalette.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QColorDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TEyedropperDrag;

// A picture stretched over the widget (palette, scale bar, colour swatch),
// reporting the mouse in widget coordinates.
class TImageView : public QWidget {
  Q_OBJECT

 public:
  explicit TImageView(QWidget *parent);
  QImage Image;
  QColor Color = Qt::white;
  void SetImage(const QImage &image);
  void SetColor(const QColor &color);
  // The picture's pixel shown at a widget point, the point clamped to the
  // widget first.
  QRgb PixelAt(QPoint point) const;
  std::function<void(QMouseEvent *event)> OnMouseDown;
  std::function<void(QMouseEvent *event)> OnMouseMove;
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
};

// The colour dialog "色の取得": palettes by R, G, B, H, S or V, number and
// hexadecimal fields, colour names, the clipboard, the system dialog and an
// eyedropper. The caller sets DlgColor, shows it modally and reads DlgColor
// back unless DlgCancelled.
class TCommonColorDlgForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCommonColorDlgForm(QWidget *owner);
  ~TCommonColorDlgForm() override;

  bool EyedropperActive = false;
  TColorPalette Palette;
  QMenu *ColorNameMenu;
  bool Updating = false;
  int DlgColor = 0;
  bool DlgCancelled = true;

  QFrame *Panel4;
  TImageView *ViewImage;
  QFrame *Panel5;
  TImageView *ScaleImage;
  TImageView *CurrentColor;
  TImageView *InitialColor;
  QRadioButton *PaletteRed;
  QRadioButton *PaletteGreen;
  QRadioButton *PaletteBlue;
  QRadioButton *PaletteHue;
  QRadioButton *PaletteSaturation;
  QRadioButton *PaletteBrightness;
  QLineEdit *Rpanel;
  QLineEdit *Gpanel;
  QLineEdit *Bpanel;
  QLineEdit *Hpanel;
  QLineEdit *Spanel;
  QLineEdit *Vpanel;
  QLineEdit *HexValue;
  QToolButton *Spoit;
  QLabel *ShowSystemDialog;
  QLabel *ShowColorNameMenu;
  QLabel *DivideClip;
  QLabel *CopyCode;
  QPushButton *Button1;
  QPushButton *AddFavorie;
  QPushButton *Button2;

  int PaletteMode() const { return Palette.PaletteMode; }
  void ShowColor(int color, bool redrawScale);
  void SelectPalette(int kind);
  void ShowInitialColor(int color);
  int GetCurrentColor() const;
  static ColorMath::THsv RgbToHsv(int r, int g, int b) { return ColorMath::RgbToHsv(r, g, b); }
  static void HsvToRgb(float h, float s, float v, int &r, int &g, int &b) {
    ColorMath::HsvToRgb(h, s, v, r, g, b);
  }

  void FormShow();
  void Button1Click();
  void Button2Click();
  void PaletteRedClick(QRadioButton *button);
  void RpanelChange();
  void SpanelChange();
  void HexValueChange();
  void StepFieldValue(QLineEdit *field, int key, int maximum);
  void ViewImageMouseDown(QMouseEvent *event);
  void ScaleImageMouseDown(QMouseEvent *event);
  void CurrentColorClick();
  void InitialColorClick();
  void SystemDialogClick();
  void ShowColorNameMenuClick();
  void ColorNameMenuClick(const QString &caption);
  void DivideClipClick();
  void CopyClick();
  void AddFavoriteClick();
  void SpoitMouseDown(QMouseEvent *event);
  void SpoitMouseMove(QMouseEvent *event);
  void SpoitMouseUp(QMouseEvent *event);

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildColorNameMenu();
  void BuildLayout();
  QRadioButton *RadioOfKind(int kind) const;
  int FInitialColor = 0;
  bool FShown = false;
  std::unique_ptr<TEyedropperDrag> FEyedropper;
};

namespace ColorDialog {
// Shows the colour dialog on a colour (system colours resolved); true with
// the chosen colour unless cancelled.
bool Run(QWidget *owner, int &color);
// The program's colour picker: the services' PickColor when set, else Run.
bool PickColor(QWidget *owner, int &color);
// Reads a fixed number field: 0 when it is not a number.
int FieldNumber(const QLineEdit *field);
}  // namespace ColorDialog
