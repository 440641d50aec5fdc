#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// What the skeleton is built from.
struct TDocumentFields {
  QString Title;
  int Doctype = 0;  // 0 none, 1 HTML5, 2 4.01 Frameset, 3 4.01 Transitional, 4 4.01 Strict
  bool DoctypeUrl = false;
  QString Charset;  // empty: no charset META
  bool CssText = false;
  bool JavaScriptText = false;
  QString RefScript1, RefScript2, RefStyle1, RefStyle2;
  QString Keyword, Description;
  QString Style, StyleKind = QStringLiteral("STYLE");
  QString Prev, Next, Copyright;
  QString Author;
  QString Generator = QStringLiteral("Kestline5");
  bool UseGenerator = true;
  QString BaseUrl = QStringLiteral("http://www.");
  QString BaseTarget;
};

namespace DocumentBuilder {

// The whole skeleton, one entry per line, tags in the configured case.
QStringList DocumentLines(const TDocumentFields &fields);

}  // namespace DocumentBuilder

// Collects the metadata of a new document and builds its skeleton. Nine of
// the entries are kept in [DOCUMENT] from one use to the next, also when the
// dialog is cancelled.
class TBuildDocumentForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TBuildDocumentForm(QWidget *owner);

  QStringList DocumentLines;
  QString StyleKind = QStringLiteral("STYLE");
  QString StyleValue;

  QTabWidget *PageControl;
  QLineEdit *Title;
  QComboBox *Doctype;
  QCheckBox *DoctypeUrl;
  QComboBox *Charset;
  QCheckBox *CssText;
  QCheckBox *JavaScriptText;
  QLineEdit *RefScript1, *RefScript2, *RefStyle1, *RefStyle2;
  QToolButton *SpeedButton11, *SpeedButton12, *SpeedButton9, *SpeedButton10;
  QLineEdit *Keyword;
  QLineEdit *Description;
  QLineEdit *Style;
  QToolButton *Button3;
  QLabel *StyleType;
  QLineEdit *Prev, *Next;
  QToolButton *SpeedButton7, *SpeedButton8;
  QLineEdit *Copyright;
  QLineEdit *Author;
  QLineEdit *Generator;
  QCheckBox *UseGenerator;
  QLineEdit *BaseUrl;
  QComboBox *BaseTarget;
  QPushButton *Button1;
  QPushButton *Button2;

  TDocumentFields Fields() const;
  void FormShow() override;
  void FormClose();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void StyleChange();

 protected:
  void done(int result) override;

 private:
  QToolButton *ReferenceButton(QLineEdit *field, int filterIndex);
};
