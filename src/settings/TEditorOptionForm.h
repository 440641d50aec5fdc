#pragma once

#include "settings/EditorOptions.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

// "エディターの設定": how the editor looks and behaves. Apply (and OK) stores
// every key, then has the running program read them again.
class TEditorOptionForm : public QDialog {
  Q_OBJECT

public:
  explicit TEditorOptionForm(QWidget *owner = nullptr);

  // Inputs: the installed font families, and what makes the program take up
  // the stored keys (the editor and the document settings).
  QStringList Fonts;
  std::function<void()> ApplyToProgram;

  QTabWidget *PageControl;
  QWidget *BasePage;
  QWidget *EditPage;
  QWidget *TabSheet1;
  QComboBox *FontList;
  QComboBox *SizeList;
  QCheckBox *UseSoftTab;
  QGroupBox *TabSize;
  QButtonGroup *TabSizeItems;
  QCheckBox *ShowUnderline;
  QCheckBox *ShowCurrentlineBG;
  QLineEdit *LineMargin;
  QComboBox *UnderlineStyle;
  QCheckBox *ShowLeftbar;
  QCheckBox *LineNumberMode;
  QLineEdit *LeftBarRightPadding;
  QCheckBox *ShowRuler;
  QCheckBox *CrossRuler;
  QLineEdit *WheelScrollLineCount;
  QCheckBox *AutoWrap;
  QCheckBox *LimitedWrap;
  QLineEdit *WrapWordCount;
  QLabel *WrapWordCountLabel;
  QCheckBox *ShowReturn;
  QCheckBox *ShowEof;
  QCheckBox *ShowDBSpace;
  QCheckBox *ShowSBSpace;
  QCheckBox *ShowTab;
  QCheckBox *ShowMarkMeta;
  QCheckBox *ShowMarkLink;
  QCheckBox *ShowMarkId;
  QCheckBox *AutoIndent;
  QCheckBox *KeepCaret;
  QGroupBox *TabStyle;
  QButtonGroup *TabStyleItems;
  QGroupBox *SBSpaceStyle;
  QButtonGroup *SBSpaceStyleItems;
  QCheckBox *ViewModeAutoDetect;
  QTableWidget *ViewModeExtList;
  QPushButton *Button1;
  QPushButton *Button4;
  QPushButton *Apply;

  void FormShow();
  // False when the settings file could not be written (the user was told).
  bool ApplyClick();
  void Button1Click();
  void Button4Click();
  void LineMarginChange();
  void AutoWrapClick();
  void LimitedWrapClick();
  void ShowLeftbarClick();

  TEditorOptionValues Values() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void BuildBasePage();
  void BuildEditPage();
  void BuildModePage();
  void Show(const TEditorOptionValues &values);
  bool FShown = false;
  int FStoredTabSpaceCount = 2;
};
