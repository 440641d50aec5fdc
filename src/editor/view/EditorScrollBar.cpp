#include "editor/view/EditorScrollBar.h"

#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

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

namespace {

// The styles known to draw a scroll bar's groove first, the same wherever
// the handle is, and over the whole bar.
bool DrawsPlainGrooveFirst(const QStyle *style) {
  while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
    style = proxy->baseStyle();
  return style != nullptr && style->name().compare(u"fusion", Qt::CaseInsensitive) == 0;
}

}  // namespace

// A tall groove is a gradient fill and lines the bar's height, which the
// raster engine hands to worker threads a few dozen rows each: waking them
// cost a paste into a long text more than the rest of the bar's painting.
// While the pointer is off the bar and nothing on it is held, the bar looks
// as the style draws it with no part active, so the groove can be a copy.
bool TEditorScrollBar::PaintsKeptGroove() const {
  return testAttribute(Qt::WA_OpaquePaintEvent) && !underMouse() && mouseGrabber() != this &&
         !isSliderDown() && DrawsPlainGrooveFirst(style());
}

// A copy lands on the device pixels the style would paint only where the
// painter maps the bar by a plain scale, the same across as along, with the
// bar's corners on whole device pixels: the device pixels a pixel of the bar
// then, or 0. A fractional scale at an odd place puts the bar's edges within
// device pixels, and a painter stretched or turned (a rendering of the
// window) maps it otherwise, where the style is left to draw the groove.
qreal TEditorScrollBar::WholePixelRatio(const QPainter &painter) const {
  const QTransform place = painter.deviceTransform();
  const qreal ratio = place.m11();
  if (place.type() > QTransform::TxScale || ratio <= 0 || place.m22() != ratio)
    return 0;
  const auto whole = [](qreal at) { return std::abs(at - std::round(at)) < 1e-6; };
  const bool onGrid = whole(place.dx()) && whole(place.dy()) && whole(width() * ratio) &&
                      whole(height() * ratio);
  return onGrid ? ratio : 0;
}

TEditorScrollBar::TGrooveLook TEditorScrollBar::LookOf(const QStyleOptionSlider &option,
                                                       qreal ratio) const {
  TGrooveLook look;
  look.Size = size();
  look.PixelRatio = ratio;
  look.Enabled = option.state.testFlag(QStyle::State_Enabled);
  look.Horizontal = option.state.testFlag(QStyle::State_Horizontal);
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    look.Colours[size_t(role)] = option.palette.color(QPalette::ColorRole(role)).rgba();
  look.Direction = option.direction;
  look.Style = style();
  return look;
}

const QPixmap &TEditorScrollBar::KeptGroove(const QStyleOptionSlider &option, qreal ratio) {
  const TGrooveLook look = LookOf(option, ratio);
  if (look == FGrooveLook && !FGroove.isNull())
    return FGroove;
  FGroove = QPixmap(qRound(width() * ratio), qRound(height() * ratio));
  FGroove.setDevicePixelRatio(ratio);
  FGroove.fill(option.palette.color(QPalette::Button));
  QStyleOptionSlider groove = option;
  groove.subControls = QStyle::SC_ScrollBarGroove;
  QPainter painter(&FGroove);
  style()->drawComplexControl(QStyle::CC_ScrollBar, &groove, &painter, this);
  FGrooveLook = look;
  return FGroove;
}

void TEditorScrollBar::paintEvent(QPaintEvent *event) {
  FPaintedHandle = HandleRect();
  if (PaintsKeptGroove()) {
    QPainter painter(this);
    if (const qreal ratio = WholePixelRatio(painter); ratio > 0) {
      QStyleOptionSlider option;
      initStyleOption(&option);
      option.activeSubControls = QStyle::SC_None;
      painter.drawPixmap(0, 0, KeptGroove(option, ratio));
      option.subControls =
          QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_ScrollBarGroove);
      style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
      return;
    }
  }
  QScrollBar::paintEvent(event);
}
