#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TNotePad;
struct TSearchOptions;

// A two-item radio group ("カーソル位置", "ファイルの先頭") read by item index.
struct TStartPosGroup {
  QWidget *Box = nullptr;
  QRadioButton *Items[2] = {nullptr, nullptr};
  int ItemIndex() const;
  void SetItemIndex(int index);
};

// The find-and-replace dialog: a find page and a replace page sharing the
// buttons. It fills the options it is given.
class TSearchForm : public QDialog {
 public:
  TSearchForm(QWidget *owner, TSearchOptions *options);

  TSearchOptions *Options;
  QString FromText;
  QString ToText;
  // 0: find; 1: replace.
  int Mode = 0;
  // 0: downward; 1: upward; set by the button used.
  int Direction = 0;
  // Closed with one of the two search buttons.
  bool Run = false;
  // Sets the editor's search highlight.
  std::function<void(const QString &)> SearchHighlight;

  QStackedWidget *Pages;
  QWidget *PageSearch;
  QComboBox *sSearchWordList;
  TStartPosGroup sStartPos;
  QCheckBox *sMatchCase;
  QCheckBox *sEscapeSequence;
  QWidget *PageReplace;
  QComboBox *rFromWordList;
  QComboBox *rToWordList;
  TStartPosGroup rStartPos;
  QCheckBox *rMatchCase;
  QCheckBox *rShowResult;
  QCheckBox *rEscapeSequence;
  QPushButton *GoUp;
  QPushButton *GoDown;
  QPushButton *CloseDialog;

  void FormShow();
  void GoDownClick();
  void GoUpClick();
  void CloseDialogClick();
  void StoreOptions();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QComboBox *SearchBox() const;
  void UpdateRunButtons();
  bool FShown = false;
};

// Asks about one replacement; `Answer` is a TConfirmAnswer, next candidate
// unless a button says otherwise.
class TConfirmReplaceForm : public QDialog {
 public:
  explicit TConfirmReplaceForm(QWidget *owner);

  int Answer = 1;
  QWidget *ContainerPanel;
  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *Button4;
  QPushButton *AllReplaceButton;
  QPushButton *HispeedAllReplaceButton;

  void Button1Click();
  void Button2Click();
  void AllReplaceButtonClick();
  void Button4Click();
  void HispeedAllReplaceButtonClick();
  void FormShow();
  void FormClose();

 protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void AnswerAndClose(int answer);
};

// Puts the editor's caret at the start of a line chosen by number.
class TLineJumpForm : public QDialog {
 public:
  TLineJumpForm(QWidget *owner, TNotePad *editor);

  QComboBox *LineNum;
  QLabel *Information;
  QPushButton *Button1;
  QPushButton *Button2;

  void FormShow();
  void Button1Click();
  void Button2Click();
  // The 1-based line a typed text goes to: 1 for a text that is not a
  // number, and never before the first or after the last line.
  static int TargetLine(const QString &text, int lineCount);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  TNotePad *FEditor;
};
