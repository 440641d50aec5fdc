#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The button row at the foot of the value dialogs and builders.
namespace DialogButtons {

QPushButton *Ok(QWidget *owner, const QString &caption = QStringLiteral("OK"));
QPushButton *Cancel(QWidget *owner);
// The buttons right-aligned in one row.
QHBoxLayout *Row(std::initializer_list<QPushButton *> buttons);

}  // namespace DialogButtons
