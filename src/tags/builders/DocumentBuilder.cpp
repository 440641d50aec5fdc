/*
 * Turns a set of field values into the opening lines of an HTML page and offers a two-tab dialog
 * for entering them. The line building depends on TDocumentFields and the tag formatting helpers,
 * not on widgets; the form's Fields copies the widgets into that struct, and Button1Click passes
 * it on and keeps the result. FormShow fills some of the widgets from the settings file, and
 * FormClose writes the same entries back when done ends the dialog. The DOCTYPE box and the text
 * building share list positions, so both sides have to change together.
 */
#include "tags/builders/DocumentBuilder.h"

#include "platform/IniSettings.h"
#include "tags/dialogs/DialogButtons.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// FormShow reads and FormClose writes under this file and section, so a change here leaves entries
// stored earlier unread.
const QString IniFile = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("DOCUMENT");
// First entry of both lists below and also the default FormShow uses for them, so that with
// nothing stored SelectText lands on index 0.
const QString NotChosen = QStringLiteral("（無指定）");
// The form starts its base field with this text, and DocumentLines treats it like an empty URL.
// TDocumentFields carries the same text as its own default; if the two differed, a struct left at
// its defaults would produce a BASE tag.
const QString DefaultBaseUrl = QStringLiteral("http://www.");

// The position in this list is the Doctype number that DoctypeText takes, so reordering it means
// reordering the cases there. The texts themselves are what FormClose stores, so a renamed entry
// is no longer found by SelectText and leaves the box without a selection.
const QStringList DoctypeItems = {NotChosen, QStringLiteral("HTML5"),
                                  QStringLiteral("HTML4.01 Frameset DTD"),
                                  QStringLiteral("HTML4.01 Transitional DTD"),
                                  QStringLiteral("HTML4.01 Strict DTD")};
// Index 0 must stay the entry for no charset, because Fields takes the text of each later entry as
// the charset name for the META tag.
const QStringList CharsetItems = {NotChosen, QStringLiteral("Shift_JIS"), QStringLiteral("UTF-8"),
                                  QStringLiteral("EUC-JP"), QStringLiteral("iso-2022-jp")};

// The HTML 4.01 declarations by list index, with their DTDs' system identifiers.
QString DoctypeText(int index, bool withUrl) {
  struct TRow {
    const char *Public;
    const char *System;
  };
  static const TRow rows[] = {
      {"-//W3C//DTD HTML 4.01 Frameset//EN", "http://www.w3.org/TR/html4/frameset.dtd"},
      {"-//W3C//DTD HTML 4.01 Transitional//EN", "http://www.w3.org/TR/html4/loose.dtd"},
      {"-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd"},
  };
  // HTML5 has no public or system identifier, so withUrl makes no difference here.
  if (index == 1)
    return QStringLiteral("<!DOCTYPE html>");
  // Index 0 and everything else outside 2 to 4 gives an empty string, which DocumentLines reads as
  // no declaration. The check also keeps the array access below in range.
  if (index < 2 || index > 4)
    return QString();
  // The table starts at list index 2, so 2 gives row 0 (Frameset) and 4 gives row 2 (Strict).
  const TRow &row = rows[index - 2];
  QString text = QStringLiteral("<!DOCTYPE HTML PUBLIC \"") + QString::fromLatin1(row.Public) + u'"';
  // The system identifier follows the public one inside the same declaration, so the closing
  // bracket is added only after this choice.
  if (withUrl)
    text += QStringLiteral(" \"") + QString::fromLatin1(row.System) + u'"';
  return text + u'>';
}

QString Meta(const QString &name, const QString &content) {
  return QStringLiteral("<META NAME=\"") + name + QStringLiteral("\" CONTENT=\"") + content +
         QStringLiteral("\">");
}

QString LinkRel(const QString &rel, const QString &href) {
  return QStringLiteral("<LINK REL=\"") + rel + QStringLiteral("\" HREF=\"") + href +
         QStringLiteral("\">");
}

// A text that is not in the list gives -1 from findText, and setting index -1 clears the
// selection. Fields copes with that state for both boxes that are filled this way.
void SelectText(QComboBox *box, const QString &text) {
  box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

}  // namespace

namespace DocumentBuilder {

// The order of the appends is the order of the lines in the page. Optional parts are skipped when
// their field is empty or their flag is off, so a struct left at its defaults still gives a
// complete page with head, title and body.
QStringList DocumentLines(const TDocumentFields &f) {
  const auto format = [](const QString &text) { return TagEnv::FormatTag(text); };
  QStringList lines;
  const QString doctype = DoctypeText(f.Doctype, f.DoctypeUrl);
  // The declaration is added as it stands, without going through format, and an empty entry after
  // it becomes a blank line.
  if (!doctype.isEmpty())
    lines << doctype << QString();
  lines << format(QStringLiteral("<HTML LANG=\"ja\">")) << format(QStringLiteral("<HEAD>"));
  if (f.CssText)
    lines << format(QStringLiteral("<META HTTP-EQUIV=\"Content-Style-Type\" CONTENT=\"text/css\">"));
  if (f.JavaScriptText)
    lines << format(
        QStringLiteral("<META HTTP-EQUIV=\"Content-Script-Type\" CONTENT=\"text/javascript\">"));
  // The charset line comes before author, description, keywords and title, so a browser meets it
  // before the text that depends on it.
  if (!f.Charset.isEmpty()) {
    // Doctype 1 is HTML5, which has the short charset form. The others, including 0 for no
    // declaration, get the longer HTTP-EQUIV form.
    if (f.Doctype == 1)
      lines << format(QStringLiteral("<meta charset=\"") + f.Charset + QStringLiteral("\">"));
    else
      lines << format(QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") +
                      f.Charset + QStringLiteral("\">"));
  }
  if (!f.Author.isEmpty())
    lines << format(Meta(QStringLiteral("author"), f.Author));
  if (!f.Description.isEmpty())
    lines << format(Meta(QStringLiteral("description"), f.Description));
  if (!f.Keyword.isEmpty())
    lines << format(Meta(QStringLiteral("keywords"), f.Keyword));
  // Here the flag decides and not the text, unlike the entries above, which appear whenever their
  // text is not empty.
  if (f.UseGenerator)
    lines << format(Meta(QStringLiteral("generator"), f.Generator));
  // The whole tag hangs on the URL: with the address left at its starting text, a chosen target
  // such as _blank is not written either. BASE stands before the LINK and SCRIPT lines because it
  // affects how their relative addresses are resolved.
  if (!f.BaseUrl.isEmpty() && f.BaseUrl != DefaultBaseUrl)
    lines << format(TTagBuilder(QStringLiteral("BASE"))
                        .AttrAlways(QStringLiteral("HREF"), f.BaseUrl)
                        .Attr(QStringLiteral("TARGET"), f.BaseTarget)
                        .Close());
  // The title text is joined between two separate format calls, so the tag formatting never sees
  // it and cannot change its case. An empty title becomes Untitled, since HTML requires a TITLE
  // element.
  lines << format(QStringLiteral("<TITLE>")) + (f.Title.isEmpty() ? QStringLiteral("Untitled") : f.Title) +
               format(QStringLiteral("</TITLE>"));
  // Each pair holds the REL value and the address for it. Another relation needs just one more
  // pair here, as the loop below skips the empty ones.
  const std::pair<QString, QString> links[] = {
      {QStringLiteral("prev"), f.Prev}, {QStringLiteral("next"), f.Next},
      {QStringLiteral("copyright"), f.Copyright}};
  for (const auto &[rel, href] : links)
    if (!href.isEmpty())
      lines << format(LinkRel(rel, href));
  // The first sheet is written before the second, which matters because with equal specificity the
  // later style sheet wins. A first field left empty does not hold back the second.
  for (const QString &sheet : {f.RefStyle1, f.RefStyle2})
    if (!sheet.isEmpty())
      lines << format(QStringLiteral("<LINK REL=\"stylesheet\" HREF=\"") + sheet +
                      QStringLiteral("\" TYPE=\"text/css\">"));
  // Scripts run in the order of their tags, so the second may rely on the first.
  for (const QString &script : {f.RefScript1, f.RefScript2})
    if (!script.isEmpty())
      lines << format(QStringLiteral("<SCRIPT SRC=\"") + script + QStringLiteral("\"></SCRIPT>"));
  lines << format(QStringLiteral("</HEAD>"));
  // StyleKind names the way the style is attached and Style holds its value; both come from the
  // form as a pair and have to stay together.
  lines << format(TTagBuilder(QStringLiteral("BODY")).Style(f.StyleKind, f.Style).Close());
  // The placeholder comment and the blank lines around it bypass format, as they are page text and
  // not tags.
  lines << QString() << QStringLiteral(" <!-- ここに本文を記述してください -->") << QString();
  lines << format(QStringLiteral("</BODY>")) << format(QStringLiteral("</HTML>"));
  return lines;
}

}  // namespace DocumentBuilder

namespace {

// Callers choose an entry by its position: 0 images, 1 related files, 2 CSS, 3 JavaScript, 4 all
// files. A new entry in the middle shifts the numbers passed to ReferenceButton.
const QString DocumentFilters = QStringLiteral(
    "画像ファイル(*.jpg;*.jpeg;*.bmp;*.gif;*.png;) (*.jpg *.jpeg *.bmp *.gif *.png);;"
    "関連ファイル(*.htm;*.html;*.shtm;*.shtml;*.pl;*.cgi;*.php;*.asp;*.txt;*.dat;*.ini) (*.htm "
    "*.html *.shtm *.shtml *.pl *.cgi *.php *.asp *.txt *.dat *.ini);;"
    "CSS(*.css) (*.css);;JavaScript(*.js) (*.js);;全て(*.*) (*)");

// The filter list with the entry at `index` first, so that the dialog opens on it.
QString FiltersStartingAt(int index) {
  // For index 2 the order becomes CSS, images, related files, JavaScript, all files; the other
  // entries keep their relative order. The index must lie within the list, because move does not
  // accept a position outside it.
  QStringList filters = DocumentFilters.split(QStringLiteral(";;"));
  filters.move(index, 0);
  return filters.join(QStringLiteral(";;"));
}

// The parent given here also becomes the parent of the browse button, since ReferenceButton asks
// the field for it.
QLineEdit *Edit(QWidget *parent, const QString &name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

}  // namespace

// Creates the button in the same group box as its field, so the field must already have its
// parent. The lambda keeps the field pointer, which stays valid because both widgets belong to
// this form.
QToolButton *TBuildDocumentForm::ReferenceButton(QLineEdit *field, int filterIndex) {
  auto *button = new QToolButton(field->parentWidget());
  button->setText(QStringLiteral("参照"));
  connect(button, &QToolButton::clicked, this, [this, field, filterIndex] {
    QString chosen;
    const QString path = ChooseRelativeFile(this, FiltersStartingAt(filterIndex), QString(), &chosen);
    // The test looks at chosen and not at the returned path. As long as chosen is empty, the text
    // already in the field stays.
    if (!chosen.isEmpty())
      field->setText(path);
  });
  return button;
}

// Builds the widgets with their group boxes as parents, so Qt deletes them along with the form.
// The values set here are the starting state; FormShow later replaces those that have a stored
// entry, and the rest keep what they got here.
TBuildDocumentForm::TBuildDocumentForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(QStringLiteral("BuildDocumentForm"));
  setWindowTitle(QStringLiteral("ドキュメント定義"));
  PageControl = new QTabWidget(this);
  auto *basic = new QWidget(PageControl);
  auto *other = new QWidget(PageControl);
  PageControl->addTab(basic, QStringLiteral("基本設定"));
  PageControl->addTab(other, QStringLiteral("その他"));

  auto *info = new QGroupBox(QStringLiteral("ドキュメントの基本情報"), basic);
  auto *infoGrid = new QGridLayout(info);
  Title = Edit(info, QStringLiteral("Title"));
  Doctype = new QComboBox(info);
  Doctype->addItems(DoctypeItems);
  DoctypeUrl = new QCheckBox(QStringLiteral("システム識別子"), info);
  DoctypeUrl->setToolTip(QStringLiteral("ドキュメントタイプに DTD へのURLを含める"));
  Charset = new QComboBox(info);
  Charset->addItems(CharsetItems);
  CssText = new QCheckBox(QStringLiteral("CSSを使用(&S)"), info);
  JavaScriptText = new QCheckBox(QStringLiteral("JavaScriptを使用(&J)"), info);
  auto *titleLabel = new QLabel(QStringLiteral("タイトル(&T):"), info);
  titleLabel->setBuddy(Title);
  infoGrid->addWidget(titleLabel, 0, 0);
  infoGrid->addWidget(Title, 0, 1, 1, 2);
  infoGrid->addWidget(new QLabel(QStringLiteral("DOCTYPE:"), info), 1, 0);
  infoGrid->addWidget(Doctype, 1, 1);
  infoGrid->addWidget(DoctypeUrl, 1, 2);
  infoGrid->addWidget(new QLabel(QStringLiteral("文字コード:"), info), 2, 0);
  infoGrid->addWidget(Charset, 2, 1);
  infoGrid->addWidget(CssText, 3, 1);
  infoGrid->addWidget(JavaScriptText, 3, 2);

  auto *scripts = new QGroupBox(QStringLiteral("外部 JavaScript <SCRIPT>"), basic);
  auto *scriptGrid = new QGridLayout(scripts);
  RefScript1 = Edit(scripts, QStringLiteral("RefScript1"));
  RefScript2 = Edit(scripts, QStringLiteral("RefScript2"));
  // Filter 3 opens the file dialog on JavaScript files.
  SpeedButton11 = ReferenceButton(RefScript1, 3);
  SpeedButton12 = ReferenceButton(RefScript2, 3);
  scriptGrid->addWidget(RefScript1, 0, 0);
  scriptGrid->addWidget(SpeedButton11, 0, 1);
  scriptGrid->addWidget(RefScript2, 1, 0);
  scriptGrid->addWidget(SpeedButton12, 1, 1);
  auto *sheets = new QGroupBox(QStringLiteral("外部スタイルシート <LINK>"), basic);
  auto *sheetGrid = new QGridLayout(sheets);
  RefStyle1 = Edit(sheets, QStringLiteral("RefStyle1"));
  RefStyle2 = Edit(sheets, QStringLiteral("RefStyle2"));
  // Filter 2 opens the file dialog on CSS files.
  SpeedButton9 = ReferenceButton(RefStyle1, 2);
  SpeedButton10 = ReferenceButton(RefStyle2, 2);
  sheetGrid->addWidget(RefStyle1, 0, 0);
  sheetGrid->addWidget(SpeedButton9, 0, 1);
  sheetGrid->addWidget(RefStyle2, 1, 0);
  sheetGrid->addWidget(SpeedButton10, 1, 1);
  auto *basicLayout = new QVBoxLayout(basic);
  basicLayout->addWidget(info);
  basicLayout->addWidget(scripts);
  basicLayout->addWidget(sheets);

  auto *seo = new QGroupBox(QStringLiteral("SEO <META>"), other);
  auto *seoGrid = new QGridLayout(seo);
  Keyword = Edit(seo, QStringLiteral("Keyword"));
  Keyword->setToolTip(QStringLiteral("キーワードはカンマで区切って入力してください"));
  Description = Edit(seo, QStringLiteral("Description"));
  seoGrid->addWidget(new QLabel(QStringLiteral("keywords:"), seo), 0, 0);
  seoGrid->addWidget(Keyword, 0, 1);
  seoGrid->addWidget(new QLabel(QStringLiteral("description:"), seo), 1, 0);
  seoGrid->addWidget(Description, 1, 1);
  auto *css = new QGroupBox(QStringLiteral("CSS <BODY>"), other);
  auto *cssGrid = new QGridLayout(css);
  Style = Edit(css, QStringLiteral("Style"));
  Button3 = new QToolButton(css);
  Button3->setText(QStringLiteral("作成"));
  // The style dialog is an optional hook in the tag environment. It is looked up once, here, so a
  // hook set after the form is built does not enable the button.
  Button3->setEnabled(bool(TagEnvironment().OpenStyleApplyDialog));
  // The caption names the STYLE attribute, in line with the starting value of StyleKind.
  StyleType = new QLabel(QStringLiteral("STYLE属性で設定されています。"), css);
  StyleType->setStyleSheet(QStringLiteral("color: blue"));
  cssGrid->addWidget(Style, 0, 0);
  cssGrid->addWidget(Button3, 0, 1);
  cssGrid->addWidget(StyleType, 1, 0, 1, 2);
  auto *relations = new QGroupBox(QStringLiteral("ページの関係定義と著作権"), other);
  auto *relationGrid = new QGridLayout(relations);
  Prev = Edit(relations, QStringLiteral("Prev"));
  Next = Edit(relations, QStringLiteral("Next"));
  SpeedButton7 = ReferenceButton(Prev, 1);
  SpeedButton8 = ReferenceButton(Next, 1);
  Copyright = Edit(relations, QStringLiteral("Copyright"));
  relationGrid->addWidget(new QLabel(QStringLiteral("prev:"), relations), 0, 0);
  relationGrid->addWidget(Prev, 0, 1);
  relationGrid->addWidget(SpeedButton7, 0, 2);
  relationGrid->addWidget(new QLabel(QStringLiteral("next:"), relations), 1, 0);
  relationGrid->addWidget(Next, 1, 1);
  relationGrid->addWidget(SpeedButton8, 1, 2);
  relationGrid->addWidget(new QLabel(QStringLiteral("copyright:"), relations), 2, 0);
  relationGrid->addWidget(Copyright, 2, 1);
  auto *extra = new QGroupBox(QStringLiteral("付加情報"), other);
  auto *extraGrid = new QGridLayout(extra);
  Author = Edit(extra, QStringLiteral("Author"));
  Generator = Edit(extra, QStringLiteral("Generator"));
  Generator->setText(QStringLiteral("Kestline5"));
  // The user cannot edit the generator text, but Fields still reads it; the check box next to it
  // decides whether it is written.
  Generator->setEnabled(false);
  UseGenerator = new QCheckBox(QStringLiteral("有効(&E)"), extra);
  UseGenerator->setChecked(true);
  BaseUrl = Edit(extra, QStringLiteral("BaseUrl"));
  BaseUrl->setText(DefaultBaseUrl);
  BaseTarget = new QComboBox(extra);
  BaseTarget->setEditable(true);
  BaseTarget->addItems({"_top", "_parent", "_self", "_blank"});
  // Adding items selects the first one, so the selection is cleared again. Without this _top would
  // be the target of every BASE tag the user did not set one for.
  BaseTarget->setCurrentIndex(-1);
  extraGrid->addWidget(new QLabel(QStringLiteral("author:"), extra), 0, 0);
  extraGrid->addWidget(Author, 0, 1, 1, 2);
  extraGrid->addWidget(new QLabel(QStringLiteral("generator:"), extra), 1, 0);
  extraGrid->addWidget(Generator, 1, 1);
  extraGrid->addWidget(UseGenerator, 1, 2);
  extraGrid->addWidget(new QLabel(QStringLiteral("base:"), extra), 2, 0);
  extraGrid->addWidget(BaseUrl, 2, 1);
  extraGrid->addWidget(BaseTarget, 2, 2);
  auto *otherLayout = new QVBoxLayout(other);
  otherLayout->addWidget(seo);
  otherLayout->addWidget(css);
  otherLayout->addWidget(relations);
  otherLayout->addWidget(extra);

  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));
  connect(Button1, &QPushButton::clicked, this, &TBuildDocumentForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TBuildDocumentForm::Button2Click);
  connect(Button3, &QToolButton::clicked, this, &TBuildDocumentForm::Button3Click);
  // textChanged also fires when code sets the text, so StyleValue follows both typing and setText
  // calls.
  connect(Style, &QLineEdit::textChanged, this, &TBuildDocumentForm::StyleChange);
}

// Loads the entries that FormClose stores; keys and value kinds must match between the two.
// Styles, file references, keywords, description and base address are not among them.
void TBuildDocumentForm::FormShow() {
  // Without a parent there is no window to place the dialog by, so null is passed instead.
  TagEnv::PlaceDialog(this, parentWidget() ? parentWidget()->window() : nullptr);
  const TIniSettings &ini = Settings();
  Title->setText(ini.ReadIniString(IniFile, Section, QStringLiteral("Title"), QString()));
  // The entry is stored as its visible text and not as a number, so reordering the list does not
  // change what a stored value means.
  SelectText(Doctype, ini.ReadIniString(IniFile, Section, QStringLiteral("Doctype"), NotChosen));
  DoctypeUrl->setChecked(ini.ReadIniInteger(IniFile, Section, QStringLiteral("DoctypeUrl"), 0) != 0);
  SelectText(Charset, ini.ReadIniString(IniFile, Section, QStringLiteral("Charset"), NotChosen));
  CssText->setChecked(ini.ReadIniInteger(IniFile, Section, QStringLiteral("CssText"), 0) != 0);
  JavaScriptText->setChecked(
      ini.ReadIniInteger(IniFile, Section, QStringLiteral("JavaScriptText"), 0) != 0);
  Author->setText(ini.ReadIniString(IniFile, Section, QStringLiteral("Author"), QString()));
  // The default is 1 here, unlike the other flags, to agree with the checked state set in the
  // constructor.
  UseGenerator->setChecked(ini.ReadIniInteger(IniFile, Section, QStringLiteral("UseGenerator"), 1) != 0);
  Copyright->setText(ini.ReadIniString(IniFile, Section, QStringLiteral("Copyright"), QString()));
}

// Counterpart of FormShow. It reads the widgets directly, so it has to run while they still exist.
void TBuildDocumentForm::FormClose() {
  const TIniSettings &ini = Settings();
  ini.WriteIniString(IniFile, Section, QStringLiteral("Title"), Title->text());
  ini.WriteIniString(IniFile, Section, QStringLiteral("Doctype"), Doctype->currentText());
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("DoctypeUrl"), DoctypeUrl->isChecked() ? 1 : 0);
  ini.WriteIniString(IniFile, Section, QStringLiteral("Charset"), Charset->currentText());
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("CssText"), CssText->isChecked() ? 1 : 0);
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("JavaScriptText"),
                      JavaScriptText->isChecked() ? 1 : 0);
  ini.WriteIniString(IniFile, Section, QStringLiteral("Author"), Author->text());
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("UseGenerator"), UseGenerator->isChecked() ? 1 : 0);
  ini.WriteIniString(IniFile, Section, QStringLiteral("Copyright"), Copyright->text());
}

// In Qt both accept and reject end in done, so this one place stores the entries for OK, Cancel
// and the Escape key alike. Storing comes first, before the base class closes the dialog.
void TBuildDocumentForm::done(int result) {
  FormClose();
  TFormDialog::done(result);
}

TDocumentFields TBuildDocumentForm::Fields() const {
  TDocumentFields f;
  f.Title = Title->text();
  // A box without a selection reports -1, which becomes 0 and so means no declaration.
  f.Doctype = qMax(0, Doctype->currentIndex());
  f.DoctypeUrl = DoctypeUrl->isChecked();
  // A stored charset that is not in the list leaves no selection and no META.
  f.Charset = Charset->currentIndex() > 0 ? Charset->currentText() : QString();
  f.CssText = CssText->isChecked();
  f.JavaScriptText = JavaScriptText->isChecked();
  f.RefScript1 = RefScript1->text();
  f.RefScript2 = RefScript2->text();
  f.RefStyle1 = RefStyle1->text();
  f.RefStyle2 = RefStyle2->text();
  f.Keyword = Keyword->text();
  f.Description = Description->text();
  f.Style = Style->text();
  // The kind comes from the member and the style text from the edit field, so Button3Click has to
  // leave both in agreement.
  f.StyleKind = StyleKind;
  f.Prev = Prev->text();
  f.Next = Next->text();
  f.Copyright = Copyright->text();
  f.Author = Author->text();
  f.Generator = Generator->text();
  f.UseGenerator = UseGenerator->isChecked();
  f.BaseUrl = BaseUrl->text();
  // The box is editable, so this may be a frame name typed by the user as well as one of the four
  // listed targets.
  f.BaseTarget = BaseTarget->currentText();
  return f;
}

// The lines are built before accept, so that they are ready when the dialog closes and its caller
// goes on. The namespace prefix is needed because the member DocumentLines hides the function of
// the same name.
void TBuildDocumentForm::Button1Click() {
  DocumentLines = DocumentBuilder::DocumentLines(Fields());
  accept();
}

void TBuildDocumentForm::Button2Click() {
  reject();
}

// BODY is the tag that DocumentLines later writes the style on. The call gets the value, the kind
// and both widgets that show them.
void TBuildDocumentForm::Button3Click() {
  PickStyle(this, QStringLiteral("BODY"), StyleValue, StyleKind, Style, StyleType);
}

// Keeps the value handed to PickStyle in step with the field, so the style dialog is given what
// was typed last.
void TBuildDocumentForm::StyleChange() {
  StyleValue = Style->text();
}
