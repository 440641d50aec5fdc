#pragma once
// Script call: ShowClassDlg / ShowIdDlg (anchor, explanation, title, value[, tagName]) -> the chosen name, "" when cancelled.

#include "tags/values/CommonValueDialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Asks for a class name or an id, offering the selectors of a document and of
// the style sheets it links. A click on a selector row puts its name into the
// field, a double click confirms it.
class TCommonClassDlgForm : public TCommonDlgBase {
  Q_OBJECT

 public:
  explicit TCommonClassDlgForm(QWidget *owner);

  // Narrows the selectors to those written for this element or for none.
  QString TagName;
  // The HTML or CSS file whose selectors are listed.
  QString DocumentPath;

  // The tree's node kinds, stored in the item's user role.
  static constexpr int SelectorNode = 2;
  static constexpr int FileNode = 3;

  QLabel *ExpLabel;
  QTreeWidget *ClassTree;
  QCheckBox *ShowAll;
  QLabel *LinkLabel1;
  QLabel *ValueBoxLabel;
  QLineEdit *ValueBox;
  QCheckBox *UseFilter;
  QPushButton *Ok;
  QPushButton *Button2;

  // 0 ID, 1 CLASS, 2 both; the first call fixes the kind the caller asked for.
  void SetSelectorKind(int kind);
  void FillClassTree(const QString &path);
  int SelectorKind() const { return FSelectorKind; }

  void ShowAllClick();
  void ClassTreeMouseDown(QTreeWidgetItem *item);
  void LinkLabel1LinkClick();
  void OkClick();
  void FormClose();

 protected:
  void FormShow() override;
  void done(int result) override;

 private:
  int FSelectorKind = 1;
  int FInitialKind = 3;
};

namespace ClassDlg {

// Whether a compound selector carries the marker and is written for the
// element (its name before the marker, in any case) or for none.
bool IsCompoundOfKind(const QString &compound, const QString &element, QChar marker);

// The compound of a selector that carries the marker ("." for kind 1, "#"
// for the others), from the last group that has one; empty when none does.
// With an element name a compound must start with that name or the marker.
QString ExtractSelectorPart(const QString &selector, const QString &element, int kind);
// The name that a click on a selector row puts into the field.
QString NameFromSelector(const QString &selector, const QString &element, int kind, bool filter);

}  // namespace ClassDlg

// kind 1 CLASS, 0 ID; the selectors come from the active document.
QString ShowClassDlg(QWidget *anchor, const QString &explanation, const QString &title,
                     const QString &value, const QString &tagName = QString());
QString ShowIdDlg(QWidget *anchor, const QString &explanation, const QString &title,
                  const QString &value, const QString &tagName = QString());
