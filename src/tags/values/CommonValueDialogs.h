#pragma once
// Script call: ShowStrDlg / ShowNumDlg / ShowJavaFuncDlg / ShowFontDlg (anchor, explanation, title, value) -> DlgResult, "" when cancelled.

#include "tags/commands/TagEnvironment.h"

#include "tags/dialogs/FormDialog.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// The contract shared by the value dialogs: the caller sets the explanation,
// the title and the initial value, shows the dialog modally and reads
// DlgResult, which stays empty unless the user confirmed.
class TCommonDlgBase : public TFormDialog {
  Q_OBJECT

 public:
  explicit TCommonDlgBase(QWidget *owner);

  QString DlgExplanation;
  QString DlgTitle;
  QString DlgValue;
  QString DlgResult;

  // Cancel: the result stays empty.
  void Button2Click();

 protected:
  void showEvent(QShowEvent *event) override;
};

// A value dialog whose value is an editable combo box under the explanation.
class TCommonComboDlg : public TCommonDlgBase {
  Q_OBJECT

 public:
  TCommonComboDlg(QWidget *owner, const QString &name, const QString &caption);

  bool DlgCancelled = true;

  QLabel *ExpLabel;
  QComboBox *ValueBox;
  QPushButton *Button1;
  QPushButton *Button2;

  virtual void Button1Click();
};

// The text dialog, with the history of confirmed texts.
class TCommonStrDlgForm : public TCommonComboDlg {
  Q_OBJECT

 public:
  explicit TCommonStrDlgForm(QWidget *owner,
                             const QString &historySection = QStringLiteral("CommonStrDlgLog"),
                             const QString &caption = QStringLiteral("テキストの取得"));

  void Button1Click() override;

 protected:
  void FormShow() override;

 private:
  QString FHistorySection;
};

// The number dialog: the text dialog with its own history and a menu of
// numbers and signs.
class TCommonNumDlgForm : public TCommonStrDlgForm {
  Q_OBJECT

 public:
  explicit TCommonNumDlgForm(QWidget *owner);

  QToolButton *GetNum;
  QMenu *NumMenu;

  void GetNumClick();
  void InputNumClick(const QString &caption);
};

// The attribute-value dialog: offers the ids used in the editor's text.
class TCommonValueDlgForm : public TCommonComboDlg {
  Q_OBJECT

 public:
  explicit TCommonValueDlgForm(QWidget *owner);

 protected:
  void FormShow() override;
};

// The JavaScript-function dialog: offers the functions of the active document.
class TCommonJavaFuncDlgForm : public TCommonDlgBase {
  Q_OBJECT

 public:
  explicit TCommonJavaFuncDlgForm(QWidget *owner);

  QLineEdit *ValueBox;
  QListWidget *FuncList;
  QPushButton *Button1;
  QPushButton *Button2;

  void FuncListClick();
  void Button1Click();
  void Button2Click();

 protected:
  void FormShow() override;
};

// The font dialog: replaces the caller's font-family list or adds a family.
class TCommonFontDlgForm : public TCommonDlgBase {
  Q_OBJECT

 public:
  explicit TCommonFontDlgForm(QWidget *owner);

  QComboBox *ValueBox;
  QLabel *PreviewPanel;
  QPushButton *Overwrite;
  QPushButton *Add;
  QPushButton *Button2;

  void ValueBoxChange();
  void OverwriteClick();
  void AddClick();

 protected:
  void FormShow() override;
};

namespace CommonDlg {

// The calling order of every value dialog: set the three texts, place it
// beside the anchor, show it modally and return what it chose.
template <class Form>
QString Run(QWidget *anchor, const QString &explanation, const QString &title,
            const QString &value) {
  Form form(anchor ? anchor->window() : nullptr);
  form.DlgExplanation = explanation;
  form.DlgTitle = title;
  form.DlgValue = value;
  TagEnv::PlaceDialog(&form, anchor);
  form.exec();
  return form.DlgResult;
}

// A confirmed value goes to the top of a history, even when empty or listed.
void PushHistory(QStringList &history, const QString &value);
void SaveHistory(const QString &section, QStringList history);
// The combo box's entries with the confirmed value on top, written back.
void SaveComboHistory(const QString &section, const QComboBox *combo, const QString &value);
QStringList LoadHistory(const QString &section);
// The number menu's item applied to the field's text.
QString ApplyNumItem(const QString &text, const QString &caption);
// The family added to a font-family list unless the list names it already
// (whole comma-separated names compared).
QString AddFontFamily(const QString &list, const QString &family);
// The value with "javascript:" (any case) removed once.
QString StripJavaScriptScheme(const QString &value);

}  // namespace CommonDlg

QString ShowStrDlg(QWidget *anchor, const QString &explanation, const QString &title,
                   const QString &value);
QString ShowNumDlg(QWidget *anchor, const QString &explanation, const QString &title,
                   const QString &value);
QString ShowJavaFuncDlg(QWidget *anchor, const QString &explanation, const QString &title,
                        const QString &value);
QString ShowFontDlg(QWidget *anchor, const QString &explanation, const QString &title,
                    const QString &value);
