/*
 * Builds a dialog whose check boxes stand for the entries of Switches(), and carries their states
 * between the stored options and three lists. Every item keeps its index into Switches(), so Show
 * and Values translate between the lists and one flat list of booleans without relying on row
 * positions. The first show loads the stored values; applying stores them and only then calls
 * ReloadLinkSensor. Clicks are judged in two steps: eventFilter notes the item and its mark at the
 * press, and the itemClicked handler compares them afterwards.
 */
#include "settings/TLinkSensorOptionForm.h"

#include "settings/LinkSensorOptions.h"
#include "settings/OptionIni.h"
#include "settings/OptionWidgets.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace LinkSensorOptions;

namespace {

// Where the switch of an item sits in LinkSensorOptions::Switches().
constexpr int SwitchRole = Qt::UserRole;

// With twoColumns the items run left to right and wrap in cells 170 pixels wide, so the columns
// line up whatever the text lengths. In the dialog's fixed width of 442 two cells fit (340) and a
// third (510) does not.
QListWidget *CheckList(QWidget *parent, const char *name, bool twoColumns) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  if (twoColumns) {
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setGridSize(QSize(170, 24));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  return list;
}

}  // namespace

TLinkSensorOptionForm::TLinkSensorOptionForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"LinkSensorOptionForm"_s);
  setWindowTitle(u"ハイパーリンクの検証の設定"_s);
  setFont(QFont(u"メイリオ"_s, font().pointSize()));
  setFixedSize(442, 417);
  auto *layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(u"PageControl"_s);
  TargetPage = new QWidget(PageControl);
  TargetPage->setObjectName(u"TargetPage"_s);
  VisiblePage = new QWidget(PageControl);
  VisiblePage->setObjectName(u"VisiblePage"_s);
  PageControl->addTab(TargetPage, u"検証する属性"_s);
  PageControl->addTab(VisiblePage, u"表示設定"_s);
  layout->addWidget(PageControl, 1);

  HtmlAttrList = CheckList(TargetPage, "HtmlAttrList", true);
  CssAttrList = CheckList(TargetPage, "CssAttrList", true);
  ResultList = CheckList(VisiblePage, "ResultList", false);
  ResultList->setIconSize(QSize(16, 16));
  auto *targetLayout = new QVBoxLayout(TargetPage);
  targetLayout->addWidget(OptionWidgets::Group(TargetPage, u"HTML"_s, {HtmlAttrList}), 3);
  targetLayout->addWidget(OptionWidgets::Group(TargetPage, u"CSS"_s, {CssAttrList}), 4);
  auto *visibleLayout = new QVBoxLayout(VisiblePage);
  visibleLayout->addWidget(OptionWidgets::Group(VisiblePage, u"表示する結果"_s, {ResultList}));

  // The List number of a switch indexes this array, so the order must agree with Switches(): 0 is
  // HTML, 1 is CSS, 2 is the results. Another number would read outside the array.
  QListWidget *lists[] = {HtmlAttrList, CssAttrList, ResultList};
  const QList<TSwitch> &switches = Switches();
  for (int i = 0; i < switches.size(); ++i) {
    auto *item = new QListWidgetItem(QString::fromUtf8(switches[i].Text), lists[switches[i].List]);
    item->setData(SwitchRole, i);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Qt draws a box only for an item that has a check state; the checkable flag alone shows none.
    item->setCheckState(Qt::Unchecked);
  }
  // A click on the box turns the mark over by itself; one on the text does
  // not. The state at the press tells which happened.
  for (QListWidget *list : lists) {
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss the presses.
    list->viewport()->installEventFilter(this);
    // A click on the text of a checked item finds it still checked, as at the press, and turns it
    // over here. A click on its box finds it already unchecked, so it is left alone; turning it
    // again would undo the click.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
      if (item == FPressedItem && item->checkState() == FPressedState)
        HtmlAttrListClick(item);
    });
  }

  QPushButton *okButton = nullptr;
  layout->addLayout(
      OptionWidgets::OkCancelApplyRow(this, "Button2", okButton, Button2, ApplyOption));
  Button1 = okButton;
  Button1->setText(u"OK"_s);
  ApplyOption->setObjectName(u"ApplyOption"_s);
  connect(Button1, &QPushButton::clicked, this, &TLinkSensorOptionForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TLinkSensorOptionForm::Button2Click);
  connect(ApplyOption, &QPushButton::clicked, this, [this] { ApplyOptionClick(); });
}

bool TLinkSensorOptionForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress)
    for (QListWidget *list : {HtmlAttrList, CssAttrList, ResultList})
      if (watched == list->viewport()) {
        // A press on empty space gives a null item, which no clicked item can equal.
        FPressedItem = list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        FPressedState = FPressedItem ? FPressedItem->checkState() : Qt::Unchecked;
      }
  return QDialog::eventFilter(watched, event);
}

void TLinkSensorOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Show events can come more than once; loading at the first one only keeps marks the user has
  // changed since.
  if (!FShown)
    FormShow();
}

void TLinkSensorOptionForm::FormShow() {
  FShown = true;
  // The icons are set here and not in the constructor, because the owner can assign SmallIcon only
  // once the form exists.
  if (SmallIcon)
    for (int row = 0; row < ResultList->count(); ++row) {
      QListWidgetItem *item = ResultList->item(row);
      item->setIcon(SmallIcon(Switches()[item->data(SwitchRole).toInt()].Icon));
    }
  Show(Load());
  PageControl->setCurrentWidget(TargetPage);
}

QList<QListWidgetItem *> TLinkSensorOptionForm::Items() const {
  QList<QListWidgetItem *> items;
  for (QListWidget *list : {HtmlAttrList, CssAttrList, ResultList})
    for (int row = 0; row < list->count(); ++row) items.append(list->item(row));
  return items;
}

// An index past the end of values reads as false, so a list that is too short leaves the remaining
// items unchecked.
void TLinkSensorOptionForm::Show(const QList<bool> &values) {
  for (QListWidgetItem *item : Items())
    item->setCheckState(values.value(item->data(SwitchRole).toInt()) ? Qt::Checked : Qt::Unchecked);
}

QList<bool> TLinkSensorOptionForm::Values() const {
  QList<bool> values(Switches().size(), false);
  for (QListWidgetItem *item : Items())
    values[item->data(SwitchRole).toInt()] = item->checkState() == Qt::Checked;
  return values;
}

bool TLinkSensorOptionForm::ApplyOptionClick() {
  const QList<bool> values = Values();
  if (!OptionIni::StoreOrReport(this, [&] { Store(values); }))
    return false;
  // Reached only after a successful store, since the link check reads the stored switches and not
  // the marks on the form.
  if (ReloadLinkSensor)
    ReloadLinkSensor();
  return true;
}

// A failed store keeps the dialog open, so the marks are not lost and can be applied again.
void TLinkSensorOptionForm::Button1Click() {
  if (ApplyOptionClick())
    accept();
}

void TLinkSensorOptionForm::Button2Click() {
  reject();
}

void TLinkSensorOptionForm::HtmlAttrListClick(QListWidgetItem *item) {
  if (item)
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
