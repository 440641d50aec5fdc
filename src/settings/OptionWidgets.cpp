/*
 * Builds the controls, groups and button rows that option dialogs have in common, setting object
 * names where the caller passes one. Controls made with a parent are owned by it, while the
 * functions that return a bare row leave the caller to add it to a layout. Nothing is connected to
 * a signal here.
 */
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace OptionWidgets {

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption,
                 const QString &hint) {
  auto *box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setToolTip(hint);
  return box;
}

QComboBox *DropDown(QWidget *parent, const char *name, const QStringList &items,
                    const QString &hint) {
  auto *list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(items);
  list->setToolTip(hint);
  return list;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

QHBoxLayout *Sentence(const QString &before, QWidget *control, const QString &after) {
  auto *row = new QHBoxLayout;
  // The two labels have no parent yet; they get one when the row becomes part of a widget's
  // layout.
  row->addWidget(new QLabel(before));
  row->addWidget(control);
  row->addWidget(new QLabel(after));
  row->addStretch();
  return row;
}

QLineEdit *DigitsBox(QWidget *parent, const char *name, int maxLength) {
  auto *box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  // The pattern also accepts an empty box, so whoever reads the text needs a fallback, as
  // OptionIni::IntegerOr has. The box owns the validator.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), box));
  // A length of 0 keeps the line edit's own limit.
  if (maxLength > 0)
    box->setMaxLength(maxLength);
  box->setMaximumWidth(80);
  return box;
}

QGroupBox *Group(QWidget *parent, const QString &caption,
                 std::initializer_list<QWidget *> controls) {
  auto *group = new QGroupBox(caption, parent);
  auto *layout = new QVBoxLayout(group);
  for (QWidget *control : controls) {
    control->setParent(group);
    layout->addWidget(control);
  }
  return group;
}

QGroupBox *RadioGroup(QWidget *parent, const char *name, const QString &caption,
                      const QStringList &items, int columns, QButtonGroup *&group) {
  auto *box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto *grid = new QGridLayout(box);
  // The button group is a child of the box, so the pointer handed back is valid only while the box
  // exists.
  group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto *radio = new QRadioButton(items[i], box);
    // The item's position becomes its id, which is what Select expects.
    group->addButton(radio, i);
    // Items fill the grid row by row: with 3 columns, item 4 goes to row 1, column 1. The number
    // of columns must not be 0, as it is the divisor.
    grid->addWidget(radio, i / columns, i % columns);
  }
  return box;
}

void Select(QButtonGroup *group, int id) {
  // Checking a button unchecks the others by itself, because the group is exclusive.
  if (QAbstractButton *button = group->button(id)) {
    button->setChecked(true);
    return;
  }
  // No item: clear the group's choice.
  group->setExclusive(false);
  // An exclusive group does not let its checked button be unchecked, so this loop works only while
  // exclusivity is off.
  for (QAbstractButton *button : group->buttons())
    button->setChecked(false);
  // Without this the user could check several items at once.
  group->setExclusive(true);
}

QHBoxLayout *OkCancelApplyRow(QWidget *dialog, const char *cancelName, QPushButton *&ok,
                              QPushButton *&cancel, QPushButton *&apply) {
  auto *row = new QHBoxLayout;
  row->addStretch();
  ok = new QPushButton(u"&OK"_s, dialog);
  ok->setObjectName(u"Button1"_s);
  // Pressing Enter in the dialog triggers this button.
  ok->setDefault(true);
  cancel = new QPushButton(u"キャンセル"_s, dialog);
  cancel->setObjectName(QString::fromLatin1(cancelName));
  apply = new QPushButton(u"適用(&A)"_s, dialog);
  apply->setObjectName(u"Apply"_s);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(apply);
  return row;
}

}  // namespace OptionWidgets
