#pragma once

#include <QListWidget>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class TImageView;

// The swatch list: a press of any button acts on the item selected once the
// list has handled the press.
class TSwatchList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
};

// The swatch window: the favourite colours of the current colour file and the
// last history colours; a click inserts one into the editor. It closes when
// it loses activation, except while one of its own dialogs is open.
class TSwatchForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSwatchForm(QWidget *owner);

  std::array<TImageView *, 11> HistoryColor{};
  QToolBar *FavoriteColorListToolBar;
  QAction *DeleteFavoriteColor;
  QToolButton *SwatchSetButton;
  TSwatchList *FavoriteColorList;
  QMenu *SwatchOptionMenu;
  QMenu *LoadSwatchSet;
  QAction *CreateNewColorFile;
  QAction *AddByColorDialog;
  QAction *AddColorName;

  void FavoriteColorListMouseDown();
  void FavoriteColorListMouseUp();
  void HistoryColor1Click(int index);
  void DeleteFavoriteColorClick();
  void SwatchOptionMenuPopup();
  void CreateNewColorFileClick();
  void AddColorNameClick();
  void AddByColorDialogClick();
  void FormDeactivate();

  // While a dialog of the window is up the window stays open.
  bool DialogOpen() const { return FDialogDepth > 0; }

 protected:
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void ShowCaption();
  void InsertText(const QString &text);
  // Runs a command that opens a dialog; the window comes back to the front
  // afterwards so that it is not taken as left.
  void RunDialog(const std::function<void()> &command);
  int FDialogDepth = 0;
};
