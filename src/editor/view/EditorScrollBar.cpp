#include "editor/view/EditorScrollBar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>

TEditorScrollBar::TEditorScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent) {}

// A bar that the style draws beside the text fills every pixel of its
// rectangle, so a repaint of its bands need not paint the editor's frame and
// the panels under it first. Styles clear the flag as they polish a scroll
// bar, so it is set again after them; a bar drawn over the text (a transient
// one) stays see-through.
void TEditorScrollBar::FollowStyle() {
  setAttribute(Qt::WA_OpaquePaintEvent,
               !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this));
}

bool TEditorScrollBar::event(QEvent *event) {
  const bool handled = QScrollBar::event(event);
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
    FollowStyle();
  return handled;
}

QRect TEditorScrollBar::HandleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

// The handle's rectangle across the whole bar, with a margin along it for
// the outline and shade that styles draw just outside the handle.
QRect TEditorScrollBar::HandleBand(const QRect &handle) const {
  constexpr int Shade = 3;
  if (orientation() == Qt::Vertical)
    return QRect(0, handle.top() - Shade, width(), handle.height() + 2 * Shade);
  return QRect(handle.left() - Shade, 0, handle.width() + 2 * Shade, height());
}

void TEditorScrollBar::sliderChange(SliderChange change) {
  if (change != SliderValueChange || !FPaintedHandle.isValid()) {
    QScrollBar::sliderChange(change);
    return;
  }
  update(HandleBand(FPaintedHandle));
  update(HandleBand(HandleRect()));
}

void TEditorScrollBar::paintEvent(QPaintEvent *event) {
  QScrollBar::paintEvent(event);
  FPaintedHandle = HandleRect();
}
