#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;

// "ハイパーリンクの検証の設定": which attributes and properties the link check
// examines and which results it lists. The check marks are the values; Apply
// (and OK) stores them and has the running link check read them again.
class TLinkSensorOptionForm : public QDialog {
  Q_OBJECT

 public:
  explicit TLinkSensorOptionForm(QWidget *owner = nullptr);

  // Inputs: the main window's small icons (for the result kinds) and what
  // has the running link check read the stored switches.
  std::function<QIcon(int index)> SmallIcon;
  std::function<void()> ReloadLinkSensor;

  QTabWidget *PageControl;
  QWidget *TargetPage;
  QWidget *VisiblePage;
  QListWidget *HtmlAttrList;
  QListWidget *CssAttrList;
  QListWidget *ResultList;
  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *ApplyOption;

  void FormShow();
  // False when the settings file could not be written (the user was told).
  bool ApplyOptionClick();
  void Button1Click();
  void Button2Click();
  // A click anywhere on an item's line turns its check mark over.
  void HtmlAttrListClick(QListWidgetItem *item);

  QList<bool> Values() const;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Show(const QList<bool> &values);
  QList<QListWidgetItem *> Items() const;
  bool FShown = false;
  QListWidgetItem *FPressedItem = nullptr;
  Qt::CheckState FPressedState = Qt::Unchecked;
};
