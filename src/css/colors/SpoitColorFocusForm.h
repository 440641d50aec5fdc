#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// The eyedropper's magnifier: the code of the colour under the pointer above
// an eleven-pixel square of the screen shown six-fold.
class TSpoitColorFocusForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSpoitColorFocusForm(QWidget *owner);

  QLabel *HexCode;
  QLabel *FocusImage;
  QImage ZoomBitmap;
  int LastColor = 0;

  // The screen's pixels around a point (x − 5 … x + 5), 11 × 11; its centre
  // pixel is the colour under the point. Tests replace it.
  static std::function<QImage(QPoint globalPoint)> GrabScreen;
  // Whether the desktop lets a program read the screen.
  static bool ScreenReadable();
  // The colour of the screen pixel at a point, with the area around it.
  static int SampleScreen(QPoint globalPoint, QImage *area = nullptr);

  void UpdateView(const QImage &area, int color);
  int GetColor() const { return LastColor; }
  void Image1Click();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
};

// A press, drag and release that reads the screen: the magnifier follows the
// pointer; the colour under the pointer is sampled at the press, at every move
// and at the release, so that a press without a move still reads a colour.
class TEyedropperDrag {
 public:
  TEyedropperDrag(QWidget *owner, QWidget *captureWidget);
  ~TEyedropperDrag();
  // False (with a message) when the screen cannot be read here.
  bool Press(QPoint globalPoint, int pressOffset);
  // The colour under the pointer.
  int Move(QPoint globalPoint);
  int Release(QPoint globalPoint);
  bool Active() const { return FActive; }
  TSpoitColorFocusForm *Magnifier() const { return FMagnifier; }

 private:
  void Finish();
  QWidget *FOwner;
  QWidget *FCapture;
  QPointer<TSpoitColorFocusForm> FMagnifier;
  bool FActive = false;
};
