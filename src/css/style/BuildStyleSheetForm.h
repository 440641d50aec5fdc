#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QWidget;

// "CSSの作成": CSS properties on eight pages chosen by a category list; OK
// gives the declarations of every property that is set, one after the other,
// in DlgResult.
class TBuildStyleSheetForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TBuildStyleSheetForm(QWidget *owner);

  QString DlgResult;

  QListWidget *CategoryList;
  QStackedWidget *PageControl;
  QPushButton *Button1;
  QPushButton *Button2;
  QCheckBox *Display;
  QCheckBox *Visibillity;

  // A property control by its name (FontSize, FontSizeT, Color …).
  QWidget *Control(const QString &name) const { return FControls.value(name); }
  QComboBox *Combo(const QString &name) const;
  QLineEdit *Edit(const QString &name) const;

  void FormShow() override;
  void CategoryListClick();
  void Button1Click();
  void Button2Click();
  void ChooseColor(const QString &comboName);
  void FontFamilyClick();
  void ImageClick(const QString &editName, const QString &title);
  void UpdateUnitForCombo(QComboBox *field);
  void UpdateUnitForEdit(QLineEdit *field);
  void ResetUnitCombos();

  QString BuildDeclarations() const;
  QString BuildFontDeclarations() const;
  QString BuildTextDeclarations() const;
  QString BuildBackgroundDeclarations() const;
  QString BuildBoxDeclarations() const;
  QString BuildBorderDeclarations() const;
  QString BuildListDeclarations() const;
  QString BuildDisplayDeclarations() const;
  QString BuildOtherDeclarations() const;

  // Whether a measure's text takes a unit: an integer other than 0, or "0".
  static bool TakesUnit(const QString &text);

 private:
  QString ChoiceDeclaration(const QString &name) const;
  QString TextDeclaration(const QString &name) const;
  QString UrlDeclaration(const QString &name) const;
  QString UnitDeclaration(const QString &name) const;
  QString PositionPart(const QString &name) const;
  QString Declarations(const QStringList &names) const;
  QComboBox *FindUnitCombo(const QString &name) const;
  void BuildPages();

  QHash<QString, QWidget *> FControls;
  // How each property control writes its declaration.
  QHash<QString, int> FKinds;
  QHash<QString, QStringList> FPresets;
};

// Shows the builder modally; true with its declarations when they are not
// empty. A window that cannot be made is reported and gives false.
bool OpenBuildStyleSheetDialog(QWidget *owner, QString &text);
