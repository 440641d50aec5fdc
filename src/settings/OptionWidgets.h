#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QLineEdit;
class QWidget;

// Controls the option dialogs build alike, named as their handlers refer to them.
namespace OptionWidgets {

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption,
                 const QString &hint = QString());
// A drop-down list of fixed items.
QComboBox *DropDown(QWidget *parent, const char *name, const QStringList &items,
                    const QString &hint = QString());
// A word-wrapping label.
QLabel *Label(QWidget *parent, const char *name, const QString &text);
// One sentence with a control inside it: "before" [control] "after".
QHBoxLayout *Sentence(const QString &before, QWidget *control, const QString &after);
QLineEdit *DigitsBox(QWidget *parent, const char *name, int maxLength = 0);
// A group box showing the controls one below the other; they become its children.
QGroupBox *Group(QWidget *parent, const QString &caption,
                 std::initializer_list<QWidget *> controls);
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
