#pragma once

#include <QRect>
#include <QScrollBar>

// The editor's scroll bar. A caret jump in a long text moves only its
// handle, yet a plain scroll bar repaints itself whole, and a tall groove is a
// gradient fill that costs a jump far more than the handle does. When only
// the value moves, this one repaints the places the handle left and took.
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

  QRect FPaintedHandle;  // where the last paint put the handle
};
