#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TMultiHistory;

// One entry of the clipboard history in the panel's column: its number, its
// text wrapped, and a state mark that lights while the mouse is over it.
class TClipButton : public QAbstractButton {
 public:
  TClipButton(QWidget *parent, const TMultiHistory *history, int index, int number);
  int Tag;
  int Number;
  std::function<QIcon(int)> MiniIcon;
  std::function<QIcon(int)> SmallIcon;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  const TMultiHistory *FHistory;
  bool FHot = false;
};

// The whole clipboard history as a column of large buttons with a search
// box, beside the full text of the entry last clicked. Its title button
// stops and resumes the watching of the clipboard.
class TClipDetailForm : public QWidget {
 public:
  TClipDetailForm(QWidget *owner, const TMultiHistory *history);

  QWidget *TitlePanel;
  QToolBar *ToolBar1;
  QToolButton *FreezeLog;
  QToolButton *CloseLog;
  QSplitter *ClipSplitter;
  QScrollArea *ClipLogScrollBox;
  QWidget *ClipLogBar;
  QLineEdit *Search;
  QPlainTextEdit *Memo;

  std::function<QIcon(int)> MiniIcon;
  std::function<QIcon(int)> SmallIcon;
  // Told when the panel is shown or hidden, however it was closed.
  std::function<void(bool visible)> OnVisibleChanged;

  void FormShow();
  void FormClose();
  void SearchChange();
  void CloseLogClick();
  void FreezeLogClick();
  void ClipButtonMouseDown(int index);
  void RebuildButtons();
  void DeleteButtons();
  // The buttons of the column, newest first.
  QList<TClipButton *> Buttons() const;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  const TMultiHistory *FHistory;
  QVBoxLayout *FColumn;
  bool FPlaced = false;
};
