#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class TNotePad;

// Middle-button panning: after a middle click the view scrolls towards the
// pointer, faster the further it is from where the click happened, until the
// next click, key or wheel turn. Vertical panning is offered only when the
// text is taller than the view.
class TNotePadPanningWindow : public QObject {
  Q_OBJECT

 public:
  TNotePadPanningWindow(TNotePad *owner, QPoint origin);
  ~TNotePadPanningWindow() override;

  void SetVertical(bool value) { FVirtical = value; }
  bool Vertical() const { return FVirtical; }
  // The directions panning may move in: vertical and horizontal as the
  // scroll bars allow, vertical only when enabled.
  bool CanPanVertically() const;
  bool CanPanHorizontally() const;
  void Start();
  bool Active() const { return FTimer.isActive(); }
  // One panning step towards the pointer at `pointer` (viewport coordinates).
  void Step(QPoint pointer);

  // Rows (or columns) one step moves for a pointer `distance` pixels away.
  static int StepForDistance(int distance);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Stop();

  TNotePad *FOwner;
  QPoint FOrigin;
  bool FVirtical = true;
  QTimer FTimer;
};
