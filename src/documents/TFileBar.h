#pragma once

// The file bar: one button per open document, drawn by the bar itself in the
// colours of the theme, in the order of `TAppInfo::Tabs` (button i belongs to
// tab i). The main window creates it inside its file-bar panel, returns it
// from `TAppInfoHost::FileBar`, and `TAppInfo`'s constructor attaches itself;
// the bar has no other owner than its parent widget. Mouse handling: a left
// click activates a tab (a click in its icon area opens the tab menu instead),
// a middle click posts UM_CLOSETAB, a right click opens the bar menu, and a
// tab dragged onto another posts UM_MOVETAB.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TAppInfo;

// One tab button; it exists exactly as long as its tab.
class TFileBarButton {
 public:
  QString Caption;
  QString Hint;
  // A transient highlight: the tab is being asked about, saved, or chosen by
  // keyboard switching.
  bool Marked = false;
  int Left = 0;
  int Width = 0;
};

class TFileBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFileBar(QWidget *parent = nullptr);
  ~TFileBar() override;

  void SetAppInfo(TAppInfo *appInfo) { FAppInfo = appInfo; }

  int ButtonCount() const { return int(FButtons.size()); }
  TFileBarButton *Button(int index) const;
  int IndexOfButton(const TFileBarButton *button) const;
  TFileBarButton *InsertButton(int index, const QString &caption, const QString &hint);
  void RemoveButton(int index);
  void ClearButtons();
  // Lays the buttons out again after captions changed.
  void Relayout();

  // Horizontal scrolling of the buttons (there is no separate scroller).
  int Position() const { return FPosition; }
  void SetPosition(int position);
  // The step of one wheel turn toward `requested` (negative: left); unset, the
  // wheel's own distance.
  std::function<int(int requested, Qt::KeyboardModifiers shift)> ScrollStep;
  // Width kept free for the scroll arrows; 0 here, the bar scrolls by wheel.
  int ButtonSize() const { return 0; }
  int HotIndex() const { return FHotIndex; }

  // Icon area of a button, in button coordinates: x from 3 to 22.
  static bool InIconArea(int x) { return x >= 3 && x <= 22; }

  QSize sizeHint() const override;

  // Entry points of the mouse handling, in bar coordinates; tests call them.
  void ButtonMouseDown(int index, Qt::MouseButton button, QPoint barPos);
  void ButtonMouseUp(int index, Qt::MouseButton button, QPoint barPos);
  void ButtonDrop(int sourceIndex, int targetIndex, QPoint barPos);

 protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  int ButtonAt(QPoint barPos) const;
  int ButtonWidthFor(const QString &caption) const;
  void DrawButton(QPainter &painter, int index);
  void StartDrag(int index);
  QPoint ButtonBottomLeftOnScreen(int index) const;

  TAppInfo *FAppInfo = nullptr;
  std::vector<std::unique_ptr<TFileBarButton>> FButtons;
  int FPosition = 0;
  int FHotIndex = -1;
  int FPressIndex = -1;
  QPoint FPressPos;
  bool FDragArmed = false;
};
