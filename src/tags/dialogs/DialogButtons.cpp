/*
 * Makes the buttons for the foot of a dialog and lines them up; connecting their clicks and adding
 * the row to a layout is left to the caller.
 */
#include "tags/dialogs/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace DialogButtons {

QPushButton *Ok(QWidget *owner, const QString &caption) {
  auto *button = new QPushButton(caption, owner);
  button->setObjectName(QStringLiteral("Button1"));
  button->setDefault(true);
  return button;
}

QPushButton *Cancel(QWidget *owner) {
  auto *button = new QPushButton(QStringLiteral("キャンセル"), owner);
  button->setObjectName(QStringLiteral("Button2"));
  return button;
}

QHBoxLayout *Row(std::initializer_list<QPushButton *> buttons) {
  auto *row = new QHBoxLayout;
  // The stretch has to come before the buttons: it takes up the spare width and so pushes them to
  // the right.
  row->addStretch();
  for (QPushButton *button : buttons)
    row->addWidget(button);
  return row;
}

}  // namespace DialogButtons
