#pragma once

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

// A tree whose mouse presses, moves and leaves are handed to its owner, which
// decides what a click on a row or on one of its badges does.
class TClassFinderTree : public QTreeWidget {
 public:
  explicit TClassFinderTree(QWidget *parent = nullptr);

  std::function<void(Qt::MouseButton button, bool doubleClick, const QPoint &point)> OnMouseDown;
  std::function<void(const QPoint &point)> OnMouseMove;
  std::function<void()> OnMouseLeave;
  // Keys the tree keeps for itself while it has the focus (F5, Ctrl+E); true
  // when the owner handled the key.
  std::function<bool(const QKeyCombination &key, bool probe)> OnKey;

 protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
};

// Draws one row of a selector tree: the owner paints what belongs beside the
// caption (badges) and chooses the caption's colour.
class TSelectorRowDelegate : public QStyledItemDelegate {
 public:
  using TPaintExtra = std::function<void(QPainter &painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index, QColor &textColor)>;
  TSelectorRowDelegate(QObject *parent, TPaintExtra paintExtra);
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

 private:
  TPaintExtra FPaintExtra;
};

// A rounded badge with a centred text, drawn antialiased in Arial at the
// given point size.
void DrawBadge(QPainter &painter, const QRectF &rect, const QColor &outline, const QColor &fill,
               const QColor &textColor, const QString &text, double pointSize);
