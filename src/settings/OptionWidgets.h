#pragma once

#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QLineEdit;
class QWidget;

// Controls the option dialogs build alike, named as their handlers refer to them.
namespace OptionWidgets {

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption,
                 const QString &hint = QString());
QLineEdit *DigitsBox(QWidget *parent, const char *name, int maxLength = 0);
// A radio group whose items are numbered from 0 in the order given.
QGroupBox *RadioGroup(QWidget *parent, const char *name, const QString &caption,
                      const QStringList &items, int columns, QButtonGroup *&group);
// Checks item `id`; an id that names no item leaves none checked.
void Select(QButtonGroup *group, int id);

// The row "&OK", "キャンセル", "適用(&A)" at the foot of an option dialog; the
// cancel button bears the name given.
QHBoxLayout *OkCancelApplyRow(QWidget *dialog, const char *cancelName, QPushButton *&ok,
                              QPushButton *&cancel, QPushButton *&apply);

}  // namespace OptionWidgets
