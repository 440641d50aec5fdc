#pragma once

#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <array>

class QPainter;
class QStyleOptionSlider;

// The editor's scroll bar. A caret jump in a long text moves only its
// handle, yet a plain scroll bar repaints itself whole, and a tall groove is a
// gradient fill that costs a jump far more than the handle does. When only
// the value moves, this one repaints the places the handle left and took.
// Where the groove looks the same wherever the handle is, it is drawn once
// for each size and look and copied at each paint.
class TEditorScrollBar : public QScrollBar {
 public:
  explicit TEditorScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

  QRect HandleRect() const;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void FollowStyle();
  QRect HandleBand(const QRect &handle) const;
  bool PaintsKeptGroove() const;
  qreal WholePixelRatio(const QPainter &painter) const;
  const QPixmap &KeptGroove(const QStyleOptionSlider &option, qreal ratio);

  // What the kept groove was drawn for: the colours of the palette's group
  // in use rather than the whole palette and the window's activation, as
  // most palettes colour an active window and an inactive one alike.
  struct TGrooveLook {
    QSize Size;
    qreal PixelRatio = 0;
    bool Enabled = false;
    bool Horizontal = false;
    std::array<QRgb, QPalette::NColorRoles> Colours{};
    Qt::LayoutDirection Direction = Qt::LeftToRight;
    const QStyle *Style = nullptr;
    bool operator==(const TGrooveLook &) const = default;
  };
  TGrooveLook LookOf(const QStyleOptionSlider &option, qreal ratio) const;

  QRect FPaintedHandle;  // where the last paint put the handle
  QPixmap FGroove;
  TGrooveLook FGrooveLook;
};
