#pragma once
// Script call: ShowNumUnitDlg(anchor, explanation, title, value) -> DlgResult, such as "12px"; "" when cancelled.

#include "tags/values/CommonValueDialogs.h"

class QComboBox;
class QLabel;
class QPushButton;

// The number-with-unit dialog: a CSS length split into its number and unit on
// show and joined again on OK. The numbers share the number dialog's history;
// the last unit confirmed preselects the unit of a value that has none.
class TCommonCNumDlgForm : public TCommonDlgBase {
  Q_OBJECT

 public:
  explicit TCommonCNumDlgForm(QWidget *owner);

  bool DlgCancelled = true;

  QLabel *ExpLabel;
  QComboBox *ValueBox;
  QComboBox *UnitBox;
  QPushButton *Button1;
  QPushButton *Button2;

  void Button1Click();

 protected:
  void FormShow() override;
};

namespace CNumDlg {

// The units in the order of the list; index 9 "(なし)" is no unit.
const QStringList &Units();
constexpr int NoUnitIndex = 9;
constexpr int DefaultUnitIndex = 1;  // "px"
// The unit that ends the value (and occurs nowhere earlier): its index, with
// the number before it; -1 and the whole value when none does.
int SplitValue(const QString &value, QString &number);
// The number with the unit; a value that is not a number ("auto") keeps no
// unit.
QString JoinValue(const QString &number, int unitIndex);

}  // namespace CNumDlg

QString ShowNumUnitDlg(QWidget *anchor, const QString &explanation, const QString &title,
                       const QString &value);
