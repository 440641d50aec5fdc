#pragma once

#include <QPointer>
#include <QWidget>

// Keeps a widget from repainting while it is filled, and lets it repaint when
// it goes. Blocks nest: only the block that turned the widget's own updates
// off turns them on again. A widget whose updates are off only because its
// parent's are (a stacked layout switching pages does that) counts as on:
// such a state belongs to the parent, so a block must never write it back
// into the widget, where it would stay for good.
class TUpdateBlock {
 public:
  explicit TUpdateBlock(QWidget *widget)
      : FWidget(widget), FOwns(!widget->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
    if (FOwns)
      FWidget->setUpdatesEnabled(false);
  }
  ~TUpdateBlock() {
    if (FOwns && FWidget)
      FWidget->setUpdatesEnabled(true);
  }
  TUpdateBlock(const TUpdateBlock &) = delete;
  TUpdateBlock &operator=(const TUpdateBlock &) = delete;

 private:
  QPointer<QWidget> FWidget;
  bool FOwns;
};
