#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QString>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// One frame of the list, as its columns show it.
struct TFrameRow {
  QString Size;  // "*", "200" or "30%"
  QString Href;
  QString Name;
  bool FrameBorder = false;  // "枠を表示しない" ticked
  bool Noresize = false;
  QString Attr;   // STYLE, CLASS or ID, empty without a style
  QString Value;
};

namespace FrameBuilder {

// The FRAMESET start tag, one FRAME per row and the end tag, each passed
// through the tag-case formatting; none for an empty list.
QStringList FrameLines(const std::vector<TFrameRow> &rows, bool rows_direction);
// The size column: "*" for a frame that takes the rest, else the number with
// "%" when the percent unit is chosen.
QString SizeText(bool restOfWindow, const QString &number, bool percent);

}  // namespace FrameBuilder

// One frame's settings.
class TBuildFrameUnitForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TBuildFrameUnitForm(QWidget *owner);

  QString StyleValue;
  QString StyleKind = QStringLiteral("STYLE");
  int Mode = 0;  // 0 new frame, 1 edit a row
  bool Accepted = false;

  QTabWidget *PageControl;
  QRadioButton *FixedSize;
  QRadioButton *FlexSize;
  QComboBox *SizeList;
  QComboBox *UnitList;
  QLineEdit *Src;
  QToolButton *SpeedButton2;
  QLineEdit *Name;
  QCheckBox *FrameBorder;
  QCheckBox *Noresize;
  QLineEdit *Style;
  QToolButton *Button3;
  QLabel *StyleType;
  QPushButton *Button1;
  QPushButton *Button2;

  // The row that the settings stand for.
  TFrameRow Row() const;
  // Mode 1: the row's values into the controls before showing.
  void Preset(const TFrameRow &row);

  void FormShow() override;
  void FixedSizeClick();
  void FlexSizeClick();
  void SpeedButton2Click();
  void Button3Click();
  void StyleChange();
  void Button1Click();
  void Button2Click();

 private:
};

// The frameset builder: a list of frames turned into a FRAMESET on OK.
class TBuildFrameForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TBuildFrameForm(QWidget *owner);

  QStringList FrameLines;

  QGroupBox *BreakTypeGroup;
  QButtonGroup *BreakType;
  QToolButton *AddNewFrame;
  QToolButton *EditSelectedFrame;
  QToolButton *DeleteSelectedFrame;
  QTreeWidget *FrameList;
  QPushButton *Button1;
  QPushButton *Button2;

  std::vector<TFrameRow> Rows() const;
  void AppendRow(const TFrameRow &row);

  void FormShow() override;
  void FrameListChange();
  void AddNewFrameClick();
  void EditSelectedFrameClick();
  void DeleteSelectedFrameClick();
  void Button1Click();
  void Button2Click();

  // Runs the frame dialog; tests replace it to fill the dialog themselves.
  static inline void (*ShowUnitForm)(TBuildFrameUnitForm &form) = nullptr;

 private:
  void WriteRow(int index, const TFrameRow &row);
};
