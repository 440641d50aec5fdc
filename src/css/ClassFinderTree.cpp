/*
 * Passes the tree's keys and mouse to callbacks of its owner and paints its rows and badges. A key
 * is offered twice, first as a question while shortcuts are resolved and then as a press to act
 * on. Where a callback is unset the tree behaves as a plain QTreeWidget; moves and leaves reach
 * the base class in either case.
 */
#include "css/ClassFinderTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TClassFinderTree::TClassFinderTree(QWidget *parent) : QTreeWidget(parent) {
  // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
  // hovering.
  setMouseTracking(true);
}

bool TClassFinderTree::event(QEvent *event) {
  // Claim the owner's keys before the window's shortcuts see them.
  if (event->type() == QEvent::ShortcutOverride && OnKey &&
      OnKey(static_cast<QKeyEvent *>(event)->keyCombination(), true)) {
    event->accept();
    return true;
  }
  return QTreeWidget::event(event);
}

void TClassFinderTree::keyPressEvent(QKeyEvent *event) {
  if (OnKey && OnKey(event->keyCombination(), false))
    return;
  QTreeWidget::keyPressEvent(event);
}

void TClassFinderTree::mousePressEvent(QMouseEvent *event) {
  // The owner selects the row; the tree's own press would toggle branches.
  if (OnMouseDown)
    OnMouseDown(event->button(), false, event->position().toPoint());
  else
    QTreeWidget::mousePressEvent(event);
}

void TClassFinderTree::mouseDoubleClickEvent(QMouseEvent *event) {
  if (OnMouseDown)
    OnMouseDown(event->button(), true, event->position().toPoint());
  else
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TClassFinderTree::mouseMoveEvent(QMouseEvent *event) {
  if (OnMouseMove)
    OnMouseMove(event->position().toPoint());
  QTreeWidget::mouseMoveEvent(event);
}

void TClassFinderTree::leaveEvent(QEvent *event) {
  if (OnMouseLeave)
    OnMouseLeave();
  QTreeWidget::leaveEvent(event);
}

TSelectorRowDelegate::TSelectorRowDelegate(QObject *parent, TPaintExtra paintExtra)
    : QStyledItemDelegate(parent), FPaintExtra(std::move(paintExtra)) {}

void TSelectorRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  QColor text = item.state & QStyle::State_Selected ? item.palette.color(QPalette::HighlightedText)
                                                    : item.palette.color(QPalette::Text);
  painter->save();
  if (item.state & QStyle::State_Selected)
    painter->fillRect(option.rect, item.palette.color(QPalette::Highlight));
  if (FPaintExtra)
    FPaintExtra(*painter, option, index, text);
  // Undoes what the callback did to the painter before the style draws the item.
  painter->restore();
  item.palette.setColor(QPalette::Text, text);
  item.palette.setColor(QPalette::HighlightedText, text);
  // The highlight is already filled above; with the state left on, the style could paint its own
  // over what FPaintExtra drew.
  item.state &= ~QStyle::State_Selected;
  item.backgroundBrush = Qt::NoBrush;
  const QWidget *widget = option.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}

void DrawBadge(QPainter &painter, const QRectF &rect, const QColor &outline, const QColor &fill,
               const QColor &textColor, const QString &text, double pointSize) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // An outline colour that is not valid means a badge without a border.
  painter.setPen(outline.isValid() ? QPen(outline) : QPen(Qt::NoPen));
  painter.setBrush(fill);
  painter.drawRoundedRect(rect, 6, 6);
  QFont font(QStringLiteral("Arial"));
  // Zero or less asks for the default of 8 points.
  font.setPointSizeF(pointSize > 0 ? pointSize : 8);
  painter.setFont(font);
  // Text is drawn with the pen, which until here holds the outline or no pen at all.
  painter.setPen(textColor);
  painter.drawText(rect, Qt::AlignCenter, text);
  painter.restore();
}
