/*
 * Asks for a number and a CSS unit and returns them joined. FormShow splits the incoming value
 * with SplitValue and fills in the stored unit when it finds none; Button1Click joins the two
 * fields with JoinValue and saves the number and the unit for the next time. A unit's position in
 * Units() is at once its combo box index, the stored setting and the argument of JoinValue, so
 * reordering the list changes what saved settings mean.
 */
#include "tags/values/CommonCNumDlg.h"

#include "platform/IniSettings.h"
#include "tags/dialogs/DialogButtons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");
const QString HistorySection = QStringLiteral("CommonNumDlgLog");

int StoredUnitIndex() {
  const int index = Settings().ReadIniInteger(IniFile, QStringLiteral("CommonCNumDlg"),
                                              QStringLiteral("UnitIndex"),
                                              CNumDlg::DefaultUnitIndex);
  // The ini file may hold any integer. 0 to 9 are accepted, including 9 for "no unit"; anything
  // else becomes px.
  return index >= 0 && index <= CNumDlg::NoUnitIndex ? index : CNumDlg::DefaultUnitIndex;
}

bool IsNumber(const QString &text) {
  // Matches "12", "-1.5", "3." and ".5", but not an empty text, a lone "." or "1e3".
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  return number.match(text.trimmed()).hasMatch();
}

}  // namespace

namespace CNumDlg {

const QStringList &Units() {
  static const QStringList units = {
      QStringLiteral("%"),  QStringLiteral("px"), QStringLiteral("pt"), QStringLiteral("em"),
      QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("ex"), QStringLiteral("pc"),
      QStringLiteral("in"), QStringLiteral("(なし)")};
  return units;
}

int SplitValue(const QString &value, QString &number) {
  // Stops before NoUnitIndex, because the last entry is a label and not a suffix to search for.
  for (int i = 0; i < NoUnitIndex; ++i) {
    const QString &unit = Units()[i];
    // Only a unit of the list right after a number: "1.5rem" and "10vmin"
    // end in "em" and "in" but carry other units, and stay whole.
    const qsizetype first = value.indexOf(unit);
    // For "12px" the unit is found at 2, which equals 4 - 2, and "12" is a number, so the result
    // is index 1 with "12".
    if (first >= 0 && first == value.size() - unit.size() && IsNumber(value.left(first))) {
      number = value.left(first);
      return i;
    }
  }
  number = value;
  return -1;
}

// A unit typed into the number field wins over the list: "12pt" is no number, so it comes back as
// it is even with px selected.
QString JoinValue(const QString &number, int unitIndex) {
  if (unitIndex < 0 || unitIndex >= NoUnitIndex || !IsNumber(number))
    return number;
  return number + Units()[unitIndex];
}

}  // namespace CNumDlg

TCommonCNumDlgForm::TCommonCNumDlgForm(QWidget *owner) : TCommonDlgBase(owner) {
  setObjectName(QStringLiteral("CommonCNumDlgForm"));
  setWindowTitle(QStringLiteral("数値の取得"));
  ExpLabel = new QLabel(this);
  ValueBox = new QComboBox(this);
  ValueBox->setEditable(true);
  ValueBox->setInsertPolicy(QComboBox::NoInsert);
  ValueBox->setMinimumWidth(200);
  UnitBox = new QComboBox(this);
  UnitBox->addItems(CNumDlg::Units());
  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  auto *valueRow = new QHBoxLayout;
  valueRow->addWidget(ValueBox, 1);
  valueRow->addWidget(UnitBox);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ExpLabel);
  layout->addLayout(valueRow);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));
  connect(Button1, &QPushButton::clicked, this, &TCommonCNumDlgForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TCommonDlgBase::Button2Click);
}

void TCommonCNumDlgForm::FormShow() {
  ValueBox->setFocus();
  ExpLabel->setText(DlgExplanation);
  QString number;
  const int unit = CNumDlg::SplitValue(DlgValue, number);
  // A bare "12" gets the last confirmed unit preselected, so with px stored a plain OK returns
  // "12px".
  UnitBox->setCurrentIndex(unit >= 0 ? unit : StoredUnitIndex());
  ValueBox->addItems(CommonDlg::LoadHistory(HistorySection));
  // Set after the history is added, since filling an empty combo box makes its first entry current
  // and changes the text.
  ValueBox->setEditText(number);
}

void TCommonCNumDlgForm::Button1Click() {
  const QString number = ValueBox->currentText();
  DlgResult = CNumDlg::JoinValue(number, UnitBox->currentIndex());
  DlgCancelled = false;
  CommonDlg::SaveComboHistory(HistorySection, ValueBox, number);
  Settings().WriteIniInteger(IniFile, QStringLiteral("CommonCNumDlg"),
                             QStringLiteral("UnitIndex"), UnitBox->currentIndex());
  accept();
}

QString ShowNumUnitDlg(QWidget *anchor, const QString &explanation, const QString &title,
                       const QString &value) {
  return CommonDlg::Run<TCommonCNumDlgForm>(anchor, explanation, title, value);
}
