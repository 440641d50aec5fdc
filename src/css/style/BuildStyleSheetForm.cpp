/*
 * Builds a dialog in which CSS properties are filled in page by page, and turns the filled fields
 * into one string of declarations. The table in Pages() drives it: BuildPages makes a control for
 * each field and registers it by name with its kind and presets, and Declarations later uses the
 * kind to choose how a field is written. The property name travels in the control's tooltip, and a
 * measure field has a second combo for its unit, found by the field's name with a "T" appended.
 * FormShow sets the starting state after the pages are built, and OpenBuildStyleSheetDialog runs
 * the dialog and hands over the result.
 */
#include "css/style/BuildStyleSheetForm.h"

#include "css/colors/ColorServices.h"
#include "css/colors/FavoriteColor.h"
#include "platform/MessageBox.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/values/CommonValueDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Decides both the control BuildPages creates and the method Declarations uses to write it. The
// choice and colour kinds are fixed lists, the combo kinds can be typed into, and the measure
// kinds get a unit.
enum TKind { kChoice, kColor, kTextCombo, kTextEdit, kUrl, kMeasureCombo, kMeasureEdit };

struct TFieldDef {
  // The object name of the control and its key in FControls, FKinds and FPresets, so it has to be
  // unique over all pages.
  const char *Name;
  // Becomes the row label and the tooltip, from which the declaration methods take the property
  // they write.
  const char *Property;
  TKind Kind;
  const char *Presets;  // blank-separated
  const char *Button = "";  // the object name of its "参照" button
};

struct TPageDef {
  const char *Name;
  const char *Category;
  std::vector<TFieldDef> Fields;
};

// Always the first entry of a choice list; ChoiceDeclaration goes by the index 0, not by this
// text.
const QString NoValue = u"未指定"_s;
const QStringList Units = {u"in"_s, u"cm"_s, u"mm"_s, u"pt"_s, u"pc"_s,
                           u"em"_s, u"ex"_s, u"px"_s, u"%"_s};

const std::vector<TPageDef> &Pages() {
  // Built once and kept, so references to its pages stay valid. The order matters twice: a row of
  // the category list is the index of its page, and fields are mostly written in the order they
  // have here. The two background position fields share one property and are joined by
  // BuildBackgroundDeclarations.
  static const std::vector<TPageDef> pages = {
      {"PageFont",
       "フォント",
       {{"FontFamily", "font-family", kTextCombo, "", "SpeedButton2"},
        {"FontSize", "font-size", kMeasureCombo,
         "larger smaller xx-large x-large large medium small x-small xx-small"},
        {"Color", "color", kColor, "", "SpeedButton1"},
        {"TextDecoration", "text-decoration", kChoice, "underline overline line-through blink none"}}},
      {"PageText",
       "テキスト",
       {{"LineHeight", "line-height", kMeasureCombo, "normal"},
        {"TextAlign", "text-align", kChoice, "left center right justify"},
        {"VerticalAlign", "vertical-align", kChoice,
         "baseline middle sub super text-top text-bottom top bottom"},
        {"LetterSpacing", "letter-spacing", kMeasureCombo, "normal"},
        {"WordSpacing", "word-spacing", kMeasureCombo, "normal"},
        {"TextIndent", "text-indent", kMeasureEdit, ""},
        {"TextTransform", "text-transform", kChoice, "uppercase lowercase capitalize"}}},
      {"PageBackground",
       "背景",
       {{"BackgroundColor", "background-color", kColor, "", "SpeedButton3"},
        {"BackgroundImage", "background-image", kUrl, "", "SpeedButton4"},
        {"BackgroundRepeat", "background-repeat", kChoice, "repeat repeat-x repeat-y no-repeat"},
        {"BackgroundPositionX", "background-position", kMeasureCombo, "left right center"},
        {"BackgroundPositionY", "background-position", kMeasureCombo, "top center bottom"},
        {"BackgroundAttachment", "background-attachment", kChoice, "fixed scroll"}}},
      {"PageBox",
       "ボックス",
       {{"Width", "width", kMeasureCombo, "auto"},
        {"Height", "height", kMeasureCombo, "auto"},
        {"MarginTop", "margin-top", kMeasureCombo, "auto"},
        {"MarginRight", "margin-right", kMeasureCombo, "auto"},
        {"MarginBottom", "margin-bottom", kMeasureCombo, "auto"},
        {"MarginLeft", "margin-left", kMeasureCombo, "auto"},
        {"PaddingTop", "padding-top", kMeasureEdit, ""},
        {"PaddingRight", "padding-right", kMeasureEdit, ""},
        {"PaddingBottom", "padding-bottom", kMeasureEdit, ""},
        {"PaddingLeft", "padding-left", kMeasureEdit, ""}}},
      {"PageBorder",
       "ボーダー",
       {{"BorderStyle", "border-style", kChoice,
         "dotted dashed solid double groove ridge inset outset"},
        {"BorderTopWidth", "border-top-width", kMeasureCombo, "auto"},
        {"BorderRightWidth", "border-right-width", kMeasureCombo, "auto"},
        {"BorderBottomWidth", "border-bottom-width", kMeasureCombo, "auto"},
        {"BorderLeftWidth", "border-left-width", kMeasureCombo, "auto"},
        {"BorderTopColor", "border-top-color", kColor, "", "SpeedButton5"},
        {"BorderRightColor", "border-right-color", kColor, "", "SpeedButton6"},
        {"BorderBottomColor", "border-bottom-color", kColor, "", "SpeedButton7"},
        {"BorderLeftColor", "border-left-color", kColor, "", "SpeedButton8"}}},
      {"PageList",
       "リスト",
       {{"ListStyleType", "list-style-type", kChoice,
         "none disc circle square lower-roman upper-roman lower-greek decimal "
         "decimal-leading-zero lower-latin lower-alpha upper-latin upper-alpha cjk-ideographic "
         "hiragana katakana hiragana-iroha katakana-iroha hebrew armenian georgian"},
        {"ListStyleImage", "list-style-image", kUrl, "", "SpeedButton9"},
        {"ListStylePosition", "list-style-position", kChoice, "outside inside"}}},
      {"PagePosition",
       "表示",
       {{"Position", "position", kChoice, "absolute relative fixed"},
        {"PTop", "top", kMeasureEdit, ""},
        {"PRight", "right", kMeasureEdit, ""},
        {"PBottom", "bottom", kMeasureEdit, ""},
        {"PLeft", "left", kMeasureEdit, ""},
        {"Float", "float", kChoice, "left right none"},
        {"Clear", "clear", kChoice, "left right both none"},
        {"OverFlow", "overflow", kChoice, "visible hidden scroll auto"},
        {"Zindex", "z-index", kTextEdit, ""}}},
      {"PageExpansion",
       "その他",
       {{"Cursor", "cursor", kChoice,
         "all-scroll col-resize crosshair default hand help move no-drop not-allowed pointer "
         "progress row-resize text vertical-text wait e-resize ne-resize nw-resize n-resize "
         "se-resize sw-resize s-resize w-resize"},
        {"ScrollbarBaseColor", "scrollbar-base-color", kColor, "", "SpeedButton10"},
        {"ScrollbarArrowColor", "scrollbar-arrow-color", kColor, "", "SpeedButton11"},
        {"ScrollbarFaceColor", "scrollbar-face-color", kColor, "", "SpeedButton12"},
        {"ScrollbarTrackColor", "scrollbar-track-color", kColor, "", "SpeedButton13"},
        {"Scrollbar3dlightColor", "scrollbar-3dlight-color", kColor, "", "SpeedButton14"},
        {"ScrollbarDarkshadowColor", "scrollbar-darkshadow-color", kColor, "",
         "SpeedButton15"}}},
  };
  return pages;
}

// Keeps the order of the table, which thereby becomes the order of the declarations.
QStringList Names(const TPageDef &page) {
  QStringList names;
  for (const TFieldDef &field : page.Fields) names << QString::fromLatin1(field.Name);
  return names;
}

// An unknown name yields the first page, so a page renamed in the table has to be renamed in its
// Build method as well.
const TPageDef &PageNamed(const char *name) {
  for (const TPageDef &page : Pages())
    if (qstrcmp(page.Name, name) == 0)
      return page;
  return Pages().front();
}

}  // namespace

// Creates the controls only; the font and colour lists and the starting selections are set in
// FormShow.
TBuildStyleSheetForm::TBuildStyleSheetForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(u"BuildStyleSheetForm"_s);
  setWindowTitle(u"CSSの作成"_s);
  setFont(QFont(u"メイリオ"_s, font().pointSize()));
  resize(581, 379);
  auto *root = new QVBoxLayout(this);
  auto *body = new QHBoxLayout;
  CategoryList = new QListWidget(this);
  CategoryList->setObjectName(u"CategoryList"_s);
  CategoryList->setFixedWidth(110);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(u"PageControl"_s);
  body->addWidget(CategoryList);
  body->addWidget(PageControl, 1);
  root->addLayout(body, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  Button1 = new QPushButton(u"&OK"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  root->addLayout(buttons);
  // Needs CategoryList and PageControl, which it fills. The category signal is connected
  // afterwards, so filling them does not switch pages.
  BuildPages();
  connect(CategoryList, &QListWidget::currentRowChanged, this, [this] { CategoryListClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Adds a category and a page for each table entry in the same step, which keeps the rows of the
// list and the pages of the stack at equal indexes.
void TBuildStyleSheetForm::BuildPages() {
  for (const TPageDef &def : Pages()) {
    CategoryList->addItem(QString::fromUtf8(def.Category));
    auto *page = new QWidget(PageControl);
    page->setObjectName(QString::fromLatin1(def.Name));
    auto *form = new QFormLayout(page);
    for (const TFieldDef &field : def.Fields) {
      const QString name = QString::fromLatin1(field.Name);
      const QString property = QString::fromLatin1(field.Property);
      // "left right center" gives three presets; an empty string gives none, as empty parts are
      // skipped.
      const QStringList presets =
          QString::fromLatin1(field.Presets).split(u' ', Qt::SkipEmptyParts);
      auto *row = new QHBoxLayout;
      QWidget *control = nullptr;
      if (field.Kind == kTextEdit || field.Kind == kUrl || field.Kind == kMeasureEdit) {
        auto *edit = new QLineEdit(page);
        control = edit;
        if (field.Kind == kMeasureEdit)
          connect(edit, &QLineEdit::textChanged, this, [this, edit] { UpdateUnitForEdit(edit); });
      } else {
        auto *combo = new QComboBox(page);
        control = combo;
        if (field.Kind == kChoice) {
          combo->addItems(QStringList{NoValue} + presets);
        } else if (field.Kind == kColor) {
          // The only entry for now; FormShow has the list filled if favourite colours are
          // available.
          combo->addItem(NoValue);
        } else {
          combo->setEditable(true);
          combo->addItems(presets);
          // Adding items to an empty combo selects the first one. The text is cleared so that an
          // untouched field counts as empty, and the signal is connected only after that.
          combo->setEditText(QString());
          if (field.Kind == kMeasureCombo)
            connect(combo, &QComboBox::editTextChanged, this,
                    [this, combo] { UpdateUnitForCombo(combo); });
        }
      }
      // UpdateUnitForCombo and UpdateUnitForEdit find the unit through this name, so it must equal
      // the key used below.
      control->setObjectName(name);
      // More than a hint for the user: the declaration methods read the property name from here,
      // so a different tooltip would change the generated CSS.
      control->setToolTip(property);
      FControls.insert(name, control);
      FKinds.insert(name, field.Kind);
      FPresets.insert(name, presets);
      row->addWidget(control, 1);
      if (field.Kind == kMeasureCombo || field.Kind == kMeasureEdit) {
        auto *unit = new QComboBox(page);
        unit->setObjectName(name + u'T');
        // Marks the unit combos for ResetUnitCombos, which casts each control with this property
        // to QComboBox; other kinds of control must not carry it. Units are left out of FKinds, so
        // they are not written as fields.
        unit->setProperty("tag", 1);
        unit->addItems(Units);
        FControls.insert(unit->objectName(), unit);
        row->addWidget(unit);
      }
      // An empty object name in the table means that the field has no button.
      if (*field.Button) {
        auto *button = new QToolButton(page);
        button->setObjectName(QString::fromLatin1(field.Button));
        button->setText(u"参照"_s);
        row->addWidget(button);
        // The kind of the field selects the action: a colour choice, the font dialog, or for the
        // remaining fields with a button the image dialog.
        if (field.Kind == kColor)
          connect(button, &QToolButton::clicked, this, [this, name] { ChooseColor(name); });
        else if (field.Kind == kTextCombo)
          connect(button, &QToolButton::clicked, this, [this] { FontFamilyClick(); });
        else
          connect(button, &QToolButton::clicked, this, [this, name] {
            ImageClick(name, name == u"BackgroundImage"_s ? u"背景画像の取得"_s
                                                          : u"マーク画像の取得"_s);
          });
      }
      form->addRow(property, row);
    }
    // These two boxes are not table fields and are in none of the maps; BuildDisplayDeclarations
    // reads them directly.
    if (qstrcmp(def.Name, "PagePosition") == 0) {
      Display = new QCheckBox(u"非生成(&N)"_s, page);
      Display->setObjectName(u"Display"_s);
      Visibillity = new QCheckBox(u"不可視(&V)"_s, page);
      Visibillity->setObjectName(u"Visibillity"_s);
      form->addRow(Display);
      form->addRow(Visibillity);
    }
    PageControl->addWidget(page);
  }
}

// Null when the control is of another type. TextDeclaration and PositionPart use that to tell a
// combo from a line edit.
QComboBox *TBuildStyleSheetForm::Combo(const QString &name) const {
  return qobject_cast<QComboBox *>(Control(name));
}

QLineEdit *TBuildStyleSheetForm::Edit(const QString &name) const {
  return qobject_cast<QLineEdit *>(Control(name));
}

// Sets the starting state of the lists and units. Texts in the measure, URL and plain edit fields
// are left as they are.
void TBuildStyleSheetForm::FormShow() {
  ColorEnv::PlaceDialog(this, parentWidget());
  if (QComboBox *fonts = Combo(u"FontFamily"_s)) {
    QStringList families;
    if (TagEnvironment().ListFonts)
      families = TagEnvironment().ListFonts();
    fonts->clear();
    fonts->addItems(families);
    // Refilling selects the first family, which would otherwise be written as if the user had
    // chosen it.
    fonts->setEditText(QString());
  }
  ResetUnitCombos();
  // Choices start at index 0, which is "no value". The combo is null for line edits, but their
  // kinds reach neither branch.
  for (auto it = FKinds.cbegin(); it != FKinds.cend(); ++it) {
    QComboBox *combo = Combo(it.key());
    if (it.value() == kColor && ColorServices().FavoriteColor)
      ColorServices().FavoriteColor->FillColorCombo(combo);
    else if (it.value() == kChoice || it.value() == kColor)
      combo->setCurrentIndex(0);
  }
  CategoryList->setCurrentRow(0);
  // Called directly as well, because setCurrentRow sends no signal when row 0 is already current.
  CategoryListClick();
}

void TBuildStyleSheetForm::CategoryListClick() {
  const int row = CategoryList->currentRow();
  // The row is -1 while nothing is selected; the shown page then stays.
  if (row >= 0 && row < PageControl->count())
    PageControl->setCurrentIndex(row);
}

// Units start as a disabled "px" and are enabled once their field holds a number. The enabled
// state is also what PositionPart goes by when it appends the unit.
void TBuildStyleSheetForm::ResetUnitCombos() {
  for (QWidget *control : std::as_const(FControls))
    if (control->property("tag").toInt() != 0) {
      auto *unit = static_cast<QComboBox *>(control);
      unit->setCurrentText(u"px"_s);
      unit->setEnabled(false);
    }
}

// Accepts whole numbers only. "12", "-5" and "0" take a unit; "1.5", "12px" and an empty text do
// not parse, so they are written as typed.
bool TBuildStyleSheetForm::TakesUnit(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  // A zero counts only when written as "0"; "00" also parses to 0 but gets no unit.
  return ok && (value != 0 || text == u"0"_s);
}

// Runs at each change of the text, so the unit follows the typing: "12" enables it, "auto" in the
// width field disables it.
void TBuildStyleSheetForm::UpdateUnitForCombo(QComboBox *field) {
  QComboBox *unit = FindUnitCombo(field->objectName());
  if (!unit)
    return;
  const QString text = field->currentText();
  bool preset = false;
  // Presets are compared without regard to case, so "AUTO" counts as the keyword too.
  for (const QString &word : FPresets.value(field->objectName()))
    preset |= word.compare(text, Qt::CaseInsensitive) == 0;
  unit->setEnabled(!preset && TakesUnit(text));
}

void TBuildStyleSheetForm::UpdateUnitForEdit(QLineEdit *field) {
  if (QComboBox *unit = FindUnitCombo(field->objectName()))
    unit->setEnabled(TakesUnit(field->text()));
}

// "Width" leads to "WidthT". Null for fields without a unit, which callers have to expect.
QComboBox *TBuildStyleSheetForm::FindUnitCombo(const QString &name) const {
  return Combo(name + u'T');
}

// Without favourite colours the button does nothing.
void TBuildStyleSheetForm::ChooseColor(const QString &comboName) {
  if (QComboBox *combo = Combo(comboName); combo && ColorServices().FavoriteColor)
    ColorServices().FavoriteColor->ChooseComboColor(combo);
}

void TBuildStyleSheetForm::FontFamilyClick() {
  QComboBox *family = Combo(u"FontFamily"_s);
  TCommonFontDlgForm dialog(this);
  dialog.DlgTitle = u"フォントの取得"_s;
  dialog.DlgValue = family->currentText();
  ColorEnv::PlaceDialog(&dialog, this);
  dialog.exec();
  // An empty result leaves the field alone, so this dialog cannot be used to clear the family.
  if (!dialog.DlgResult.isEmpty())
    family->setEditText(dialog.DlgResult);
}

// Serves both image fields. The edit holds the bare path; UrlDeclaration puts url() around it.
void TBuildStyleSheetForm::ImageClick(const QString &editName, const QString &title) {
  QLineEdit *edit = Edit(editName);
  TCommonPicPathDlgForm dialog(this);
  dialog.DlgValue = edit->text();
  dialog.DlgTitle = title;
  ColorEnv::PlaceDialog(&dialog, this);
  dialog.exec();
  if (!dialog.DlgResult.isEmpty())
    edit->setText(dialog.DlgResult);
}

void TBuildStyleSheetForm::Button1Click() {
  // Has to be set before the dialog closes, as OpenBuildStyleSheetDialog reads only this.
  // Cancelling leaves it untouched.
  DlgResult = BuildDeclarations();
  accept();
}

void TBuildStyleSheetForm::Button2Click() {
  reject();
}

// Also used for colours. Index 0 and -1 both mean that nothing was chosen; "center" in the
// alignment field gives "text-align:center;".
QString TBuildStyleSheetForm::ChoiceDeclaration(const QString &name) const {
  const QComboBox *combo = Combo(name);
  if (!combo || combo->currentIndex() <= 0)
    return {};
  return combo->toolTip() + u':' + combo->currentText() + u';';
}

// Writes the text as it was entered, without a unit: "3" in the last field of the position page
// gives "z-index:3;".
QString TBuildStyleSheetForm::TextDeclaration(const QString &name) const {
  const QWidget *control = Control(name);
  const QString text = Combo(name) ? Combo(name)->currentText() : Edit(name)->text();
  return text.isEmpty() ? QString() : control->toolTip() + u':' + text + u';';
}

// The path goes in without quotes: "a.png" gives "background-image:url(a.png);".
QString TBuildStyleSheetForm::UrlDeclaration(const QString &name) const {
  const QLineEdit *edit = Edit(name);
  return edit->text().isEmpty() ? QString()
                                : edit->toolTip() + u":url("_s + edit->text() + u");"_s;
}

// The value without its property, so that the two background positions can be joined. "12" with an
// enabled "px" gives "12px", while "auto" stays as it is because its unit is disabled.
QString TBuildStyleSheetForm::PositionPart(const QString &name) const {
  const QString text = Combo(name) ? Combo(name)->currentText() : Edit(name)->text();
  if (text.isEmpty())
    return {};
  const QComboBox *unit = FindUnitCombo(name);
  return unit && unit->isEnabled() ? text + unit->currentText() : text;
}

QString TBuildStyleSheetForm::UnitDeclaration(const QString &name) const {
  const QString part = PositionPart(name);
  return part.isEmpty() ? QString() : Control(name)->toolTip() + u':' + part + u';';
}

// Writes the fields in the order of the names. Empty fields add nothing, so the result is empty
// when none of them is filled in.
QString TBuildStyleSheetForm::Declarations(const QStringList &names) const {
  QString text;
  for (const QString &name : names) {
    switch (FKinds.value(name)) {
      case kChoice:
      case kColor: text += ChoiceDeclaration(name); break;
      case kTextCombo:
      case kTextEdit: text += TextDeclaration(name); break;
      case kUrl: text += UrlDeclaration(name); break;
      // Covers the two measure kinds; a kind added to TKind without a case of its own would end up
      // here too.
      default: text += UnitDeclaration(name); break;
    }
  }
  return text;
}

QString TBuildStyleSheetForm::BuildFontDeclarations() const {
  return Declarations(Names(PageNamed("PageFont")));
}

QString TBuildStyleSheetForm::BuildTextDeclarations() const {
  return Declarations(Names(PageNamed("PageText")));
}

QString TBuildStyleSheetForm::BuildBackgroundDeclarations() const {
  // The fields are named one by one instead of taken from the table, since the general way would
  // write background-position twice. A field added to this page therefore has to be added here
  // too.
  QString text = Declarations({u"BackgroundColor"_s, u"BackgroundImage"_s, u"BackgroundRepeat"_s});
  const QString x = PositionPart(u"BackgroundPositionX"_s);
  const QString y = PositionPart(u"BackgroundPositionY"_s);
  // "left" and "top" give "background-position:left top;". When one is empty, x + y below is
  // simply the other: "center" alone gives "background-position:center;".
  if (!x.isEmpty() && !y.isEmpty())
    text += u"background-position:"_s + x + u' ' + y + u';';
  else if (!x.isEmpty() || !y.isEmpty())
    text += u"background-position:"_s + x + y + u';';
  return text + Declarations({u"BackgroundAttachment"_s});
}

QString TBuildStyleSheetForm::BuildBoxDeclarations() const {
  return Declarations(Names(PageNamed("PageBox")));
}

QString TBuildStyleSheetForm::BuildBorderDeclarations() const {
  return Declarations(Names(PageNamed("PageBorder")));
}

QString TBuildStyleSheetForm::BuildListDeclarations() const {
  return Declarations(Names(PageNamed("PageList")));
}

QString TBuildStyleSheetForm::BuildDisplayDeclarations() const {
  QString text = Declarations(Names(PageNamed("PagePosition")));
  // The boxes can only add a declaration; left unchecked they write nothing, not the opposite
  // value.
  if (Display->isChecked())
    text += u"display:none;"_s;
  if (Visibillity->isChecked())
    text += u"visibility:hidden;"_s;
  return text;
}

QString TBuildStyleSheetForm::BuildOtherDeclarations() const {
  return Declarations(Names(PageNamed("PageExpansion")));
}

// Joins the pages in the order of the table, with no line breaks between the declarations.
QString TBuildStyleSheetForm::BuildDeclarations() const {
  return BuildFontDeclarations() + BuildTextDeclarations() + BuildBackgroundDeclarations() +
         BuildBoxDeclarations() + BuildBorderDeclarations() + BuildListDeclarations() +
         BuildDisplayDeclarations() + BuildOtherDeclarations();
}

// Returns true only if at least one declaration came out, and leaves text unchanged otherwise.
// Cancelling and confirming an empty form look the same to the caller.
bool OpenBuildStyleSheetDialog(QWidget *owner, QString &text) {
  try {
    TBuildStyleSheetForm form(owner);
    form.exec();
    if (form.DlgResult.isEmpty())
      return false;
    text = form.DlgResult;
    // The dialog code of exec is not needed, since a cancelled form has no DlgResult to pass on.
    return true;
  } catch (const std::exception &) {
    // An exception while building or running the form ends here with a message and counts as no
    // result.
    MessageBox(owner,
               u"システムリソースが不足しているため、ウインドウの作成に失敗しました。\r\n"
               "使用していないアプリケーションを終了してください。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
}
