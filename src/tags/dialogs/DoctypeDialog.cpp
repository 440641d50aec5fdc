/*
 * Shows the DOCTYPE kinds as radio buttons and turns the checked one into a declaration. One
 * table, indexed by the choice, supplies both the captions and the parts of the text; a second one
 * maps an existing declaration back to a choice. On showing, the dialog reads its two options from
 * the settings and checks the kind found in the editor's selection, so the caller must have
 * selected the declaration beforehand. The options are written back whenever the dialog ends.
 */
#include "tags/dialogs/DoctypeDialog.h"

#include "markup/MarkupEditor.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "tags/commands/TagEnvironment.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct TDoctypeRow {
  const char *Name;
  const char *Caption;
  // This text and the two below bring their own leading blank, so Build can simply join them and
  // an empty part leaves no stray space.
  const char *Keyword;
  const char *Literal;
  const char *SystemId;
};

// The position of a row is its TDoctypeChoice value, so the rows must stay in the order of the
// enumeration. Build and the form's constructor index the table without any further check of the
// name.
const TDoctypeRow Rows[dcCount] = {
    {"TypeNone", "記述なし", "", "", ""},
    {"TypeHtml5", "HTML 5", "", "", ""},
    {"TypeHtml40Mobile", "HTML 4.0 Mobile", " SYSTEM", " \"html40-mobile.dtd\"", ""},
    {"TypeHtml401Strict", "HTML 4.01 Strict", " PUBLIC", " \"-//W3C//DTD HTML 4.01//EN\"",
     " \"http://www.w3.org/TR/html4/strict.dtd\""},
    {"TypeHtml401Transitional", "HTML 4.01 Transitional", " PUBLIC",
     " \"-//W3C//DTD HTML 4.01 Transitional//EN\"", " \"http://www.w3.org/TR/html4/loose.dtd\""},
    {"TypeHtml401Frameset", "HTML 4.01 Frameset", " PUBLIC",
     " \"-//W3C//DTD HTML 4.01 Frameset//EN\"", " \"http://www.w3.org/TR/html4/frameset.dtd\""},
    {"TypeCHtml10", "Compact HTML 1.0", " PUBLIC", " \"-//W3C//DTD Compact HTML 1.0 Draft//EN\"",
     ""},
    {"TypeXhtml10Strict", "XHTML 1.0 Strict", " PUBLIC", " \"-//W3C//DTD XHTML 1.0 Strict//EN\"",
     " \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\""},
    {"TypeXhtml10Transitional", "XHTML 1.0 Transitional", " PUBLIC",
     " \"-//W3C//DTD XHTML 1.0 Transitional//EN\"",
     " \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\""},
    {"TypeXhtml10Frameset", "XHTML 1.0 Frameset", " PUBLIC",
     " \"-//W3C//DTD XHTML 1.0 Frameset//EN\"",
     " \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\""},
    {"TypeXhtml11", "XHTML 1.1", " PUBLIC", " \"-//W3C//DTD XHTML 1.1//EN\"",
     " \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\""},
    {"TypeXhtmlBasic", "XHTML Basic", " PUBLIC", " \"-//W3C//DTD XHTML Basic 1.0//EN\"",
     " \"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\""},
    {"TypeIsoIec", "ISO/IEC 15445", " PUBLIC", " \"ISO/IEC 15445:1999//DTD HTML//EN\"", ""},
};

// What an upper-cased declaration contains for each kind, tried in order.
struct TRecognition {
  TDoctypeChoice Choice;
  // Written in upper case, since they are searched for in upper-cased text. The second slot is for
  // an alternative spelling and is null when there is none.
  const char *Texts[2];
};

// The closing //EN belongs to the match: without it the text for HTML 4.01 would also be found in
// the Transitional and Frameset declarations, and Strict, tried earlier, would win.
const TRecognition Recognitions[] = {
    {dcHtml40Mobile, {"HTML SYSTEM \"HTML40-MOBILE.DTD\"", nullptr}},
    {dcHtml401Strict,
     {"PUBLIC \"-//W3C//DTD HTML 4.01//EN\"", "PUBLIC \"-//W3C//DTD HTML 4.01 STRICT//EN\""}},
    {dcHtml401Transitional, {"PUBLIC \"-//W3C//DTD HTML 4.01 TRANSITIONAL//EN\"", nullptr}},
    {dcHtml401Frameset, {"PUBLIC \"-//W3C//DTD HTML 4.01 FRAMESET//EN\"", nullptr}},
    {dcCHtml10, {"PUBLIC \"-//W3C//DTD COMPACT HTML 1.0 DRAFT//EN\"", nullptr}},
    {dcXhtml10Strict, {"PUBLIC \"-//W3C//DTD XHTML 1.0 STRICT//EN\"", nullptr}},
    {dcXhtml10Transitional, {"PUBLIC \"-//W3C//DTD XHTML 1.0 TRANSITIONAL//EN\"", nullptr}},
    {dcXhtml10Frameset, {"PUBLIC \"-//W3C//DTD XHTML 1.0 FRAMESET//EN\"", nullptr}},
    {dcXhtml11, {"PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"", nullptr}},
    {dcXhtmlBasic, {"PUBLIC \"-//W3C//DTD XHTML BASIC 1.0//EN\"", nullptr}},
    {dcIsoIec,
     {"PUBLIC \"ISO/IEC 15445:1999//DTD HTML//EN\"",
      "PUBLIC \"ISO/IEC 15445:1999//DTD HYPERTEXT MARKUP LANGUAGE//EN\""}},
};

const QString IniFile = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("DOCTYPE");

}  // namespace

namespace Doctype {

// Gives dcNone for an empty selection and also for a declaration that fits no entry. Letter case
// does not matter, and since the identifiers are searched for inside the text, a system identifier
// or line break after them does no harm.
TDoctypeChoice Recognize(const QString &selection) {
  if (selection.isEmpty())
    return dcNone;
  const QString upper = CaseMapping::UpperCase(selection);
  // HTML 5 has no identifier to search for, so the whole declaration has to match.
  if (upper == QLatin1String("<!DOCTYPE HTML>"))
    return dcHtml5;
  for (const TRecognition &recognition : Recognitions) {
    for (const char *text : recognition.Texts) {
      if (text && upper.contains(QString::fromUtf8(text)))
        return recognition.Choice;
    }
  }
  return dcNone;
}

// The line break counts only together with the system identifier and only if the kind has one. For
// dcHtml401Strict with both options the public identifier ends the first line, and the second
// starts with the identifier's own blank; for dcCHtml10 the options change nothing.
QString Build(TDoctypeChoice choice, bool withDtd, bool withReturn) {
  // Keeps the table index in range, and makes "no declaration" an empty text.
  if (choice <= dcNone || choice >= dcCount)
    return QString();
  const TDoctypeRow &row = Rows[choice];
  const QString systemId = QString::fromUtf8(row.SystemId);
  QString text = QStringLiteral("<!DOCTYPE html") + QString::fromUtf8(row.Keyword) +
                 QString::fromUtf8(row.Literal);
  if (withDtd && withReturn && !systemId.isEmpty())
    text += QStringLiteral("\r\n");
  if (withDtd)
    text += systemId;
  return text + u'>';
}

}  // namespace Doctype

TTagDoctypeForm::TTagDoctypeForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("ドキュメントタイプスイッチ　<!DOCTYPE>"),
                 QStringLiteral("!DOCTYPE")) {
  setObjectName(QStringLiteral("TagDoctypeForm"));
  auto *content = new QVBoxLayout;
  content->addWidget(new QLabel(QStringLiteral("現在の DOCTYPE がチェックされています。"), this));
  content->addWidget(new QLabel(QStringLiteral("設定したいタイプにチェックし直してください。"), this));
  auto *grid = new QGridLayout;
  for (int i = 0; i < dcCount; ++i) {
    // The buttons share the dialog as parent, which makes Qt treat them as one exclusive group.
    Types[i] = new QRadioButton(QString::fromUtf8(Rows[i].Caption), this);
    Types[i]->setObjectName(QString::fromLatin1(Rows[i].Name));
    // Fills columns of seven from top to bottom: index 8 goes to row 1 of the second column.
    grid->addWidget(Types[i], i % 7, i / 7);
  }
  TypeNone = Types[dcNone];
  TypeNone->setChecked(true);
  content->addLayout(grid);
  WithDtd = new QCheckBox(QStringLiteral("システム識別子も挿入(&D)"), this);
  WithDtd->setObjectName(QStringLiteral("WithDtd"));
  WithDtd->setToolTip(QStringLiteral("DTDのURLも挿入"));
  WithReturn = new QCheckBox(QStringLiteral("改行(&R)"), this);
  WithReturn->setObjectName(QStringLiteral("WithReturn"));
  WithReturn->setToolTip(QStringLiteral("公開識別子とシステム識別子の間に改行"));
  content->addWidget(WithDtd);
  content->addWidget(WithReturn);
  FinishLayout(content);
}

TDoctypeChoice TTagDoctypeForm::Choice() const {
  for (int i = 0; i < dcCount; ++i) {
    if (Types[i]->isChecked())
      return TDoctypeChoice(i);
  }
  return dcNone;
}

QString TTagDoctypeForm::BuildTagText() const {
  return Doctype::Build(Choice(), WithDtd->isChecked(), WithReturn->isChecked());
}

void TTagDoctypeForm::FormShow() {
  TTagDialog::FormShow();
  WithDtd->setChecked(Settings().ReadIniInteger(IniFile, Section, QStringLiteral("Dtd"), 0) != 0);
  WithReturn->setChecked(Settings().ReadIniInteger(IniFile, Section, QStringLiteral("Return"), 0) != 0);
  // The editor given by the caller goes before the environment's. With neither, the empty text is
  // recognized as dcNone and the first button is checked.
  const TMarkupEditor *editor = SourceEditor ? SourceEditor : TagEnv::Editor();
  Types[Doctype::Recognize(editor ? editor->SelectedText() : QString())]->setChecked(true);
}

void TTagDoctypeForm::Button1Click() {
  // Set before the base handler runs, so that the flag already holds when the caller gets control
  // back. Choosing no declaration builds an empty text, which alone would look like a cancelled
  // dialog.
  RemoveDeclaration = Choice() == dcNone;
  TTagDialog::Button1Click();
}

void TTagDoctypeForm::FormClose() {
  Settings().WriteIniInteger(IniFile, Section, QStringLiteral("Dtd"), WithDtd->isChecked() ? 1 : 0);
  Settings().WriteIniInteger(IniFile, Section, QStringLiteral("Return"),
                             WithReturn->isChecked() ? 1 : 0);
}

// In Qt both accept() and reject() end in done(), so the two options are remembered even after
// cancelling. They are saved before the base class finishes the dialog.
void TTagDoctypeForm::done(int result) {
  FormClose();
  TTagDialog::done(result);
}
