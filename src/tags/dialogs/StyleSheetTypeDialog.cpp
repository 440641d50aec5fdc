/*
 * Asks for the kind and the selector of a CSS rule, then has the environment's style-sheet builder
 * supply the declarations and writes the finished rule over the editor's selection. The radio
 * buttons decide which name fields can be edited, and Kind turns them into the number that
 * RuleText works from. On OK, Button1Click hides the dialog, calls the builder, composes the text
 * and accepts; nothing reaches the editor before that.
 */
#include "tags/dialogs/StyleSheetTypeDialog.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/MessageBox.h"
#include "tags/dialogs/DialogButtons.h"
#include "tags/commands/TagEnvironment.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace StyleRule {

const QStringList &PseudoNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList names = {
      ":first-child", ":last-child",  ":first-line",   ":first-letter",    ":before",
      ":after",       ":nth-child(n)", ":nth-last-child(n)", ":first-of-type", ":last-of-type",
      ":nth-of-type(n)", ":nth-last-of-type(n)", ":not(s)", ":only-child", ":only-of-type",
      ":empty",       ":target",      ":link",         ":visited",         ":hover",
      ":active",      ":focus",       ":enabled",      ":disabled",        ":checked",
      ":root"};
  return names;
}

QString RuleText(int kind, const QString &name, const QString &pseudo, const QString &declarations,
                 const std::function<QString(const QString &)> &block) {
  // Declarations alone go out as the builder gave them, without passing through `block`.
  if (kind == 2)
    return declarations;
  // With "A", ":hover" and "color:red", and a `block` that returns its text unchanged, kind 1
  // gives A:hover{color:red} and kind 0 gives A{color:red}.
  return name + (kind == 1 ? pseudo : QString()) + u'{' + block(declarations) + u'}';
}

}  // namespace StyleRule

TStyleSheetTypeForm::TStyleSheetTypeForm(QWidget *owner, TMarkupEditor *editor)
    : TFormDialog(owner), FEditor(editor) {
  setObjectName(QStringLiteral("StyleSheetTypeForm"));
  setWindowTitle(QStringLiteral("CSSの作成"));
  Type01 = new QRadioButton(QStringLiteral("クラスの作成(&C)"), this);
  Type01->setChecked(true);
  Type02 = new QRadioButton(QStringLiteral("疑似クラスと擬似要素の作成(&M)"), this);
  Type03 = new QRadioButton(QStringLiteral("スタイルのみ作成(&S)"), this);
  ClassName = new QLineEdit(this);
  GiziName = new QComboBox(this);
  GiziName->setToolTip(QStringLiteral("疑似クラスと疑似要素"));
  GiziName->addItems(StyleRule::PseudoNames());
  GiziName->setCurrentIndex(-1);
  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  // The declarations come from the style-sheet builder; without it there is
  // nothing to build.
  Button1->setEnabled(bool(TagEnvironment().BuildStyleSheet));
  auto *grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("CSSの作成方法を選んでください。"), this), 0, 0, 1, 2);
  grid->addWidget(Type01, 1, 0, 1, 2);
  grid->addWidget(Type02, 2, 0, 1, 2);
  grid->addWidget(Type03, 3, 0, 1, 2);
  auto *nameLabel = new QLabel(QStringLiteral("クラス名(&C):"), this);
  nameLabel->setBuddy(ClassName);
  grid->addWidget(nameLabel, 4, 0);
  grid->addWidget(ClassName, 4, 1);
  grid->addWidget(GiziName, 5, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));
  // Connected only after GiziName is filled: filling it selects entry 0 for a moment, and
  // GiziNameChange would then leave "A" in ClassName.
  connect(Type01, &QRadioButton::clicked, this, &TStyleSheetTypeForm::Type01Click);
  connect(Type02, &QRadioButton::clicked, this, &TStyleSheetTypeForm::Type02Click);
  connect(Type03, &QRadioButton::clicked, this, &TStyleSheetTypeForm::Type03Click);
  connect(GiziName, &QComboBox::currentIndexChanged, this, &TStyleSheetTypeForm::GiziNameChange);
  connect(Button1, &QPushButton::clicked, this, &TStyleSheetTypeForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TStyleSheetTypeForm::Button2Click);
}

void TStyleSheetTypeForm::FormShow() {
  TagEnv::PlaceDialog(this, parentWidget() ? parentWidget()->window() : nullptr);
  // Type01 is checked from the start without a click, so Type01Click has not run yet.
  GiziName->setEnabled(false);
}

int TStyleSheetTypeForm::Kind() const {
  // Type01 is the fallback, giving 0 whenever neither of the others is checked.
  return Type02->isChecked() ? 1 : (Type03->isChecked() ? 2 : 0);
}

void TStyleSheetTypeForm::Type01Click() {
  GiziName->setEnabled(false);
  ClassName->setEnabled(true);
}

void TStyleSheetTypeForm::Type02Click() {
  GiziName->setEnabled(true);
  // The entry may be the same as before, which emits no signal, so its effect on ClassName is
  // applied by hand.
  GiziNameChange();
}

void TStyleSheetTypeForm::Type03Click() {
  // Kind 2 uses neither the name nor the pseudo entry.
  GiziName->setEnabled(false);
  ClassName->setEnabled(false);
}

void TStyleSheetTypeForm::GiziNameChange() {
  // These two pseudo-classes are offered for links only.
  if (GiziName->currentIndex() == 0 || GiziName->currentIndex() == 1) {
    ClassName->setText(QStringLiteral("A"));
    ClassName->setEnabled(false);
  } else {
    ClassName->setEnabled(true);
  }
}

void TStyleSheetTypeForm::Button1Click() {
  const auto &build = TagEnvironment().BuildStyleSheet;
  // Tested again because the environment may have changed since the constructor set the button's
  // state.
  if (!build)
    return;
  try {
    hide();
    const QString declarations = build(this);
    TMarkupEditor *editor = FEditor ? FEditor : TagEnv::Editor();
    // Empty declarations leave the selection as it was.
    if (!declarations.isEmpty() && editor) {
      const THtmlMethod &method = TagEnv::HtmlMethod();
      editor->SetSelectedText(StyleRule::RuleText(
          Kind(), ClassName->text(), GiziName->currentIndex() >= 0 ? GiziName->currentText() : QString(),
          declarations, [&](const QString &text) { return method.FormatDeclarationBlock(text); }));
    }
  } catch (const std::exception &) {
    MessageBox(this,
               QStringLiteral("システムリソースが不足しているため、ウインドウの作成に失敗しました。\n"
                              "使用していないアプリケーションを終了してください。"),
               KestCaption, MB_OK | MB_ICONEXCLAMATION);
  }
  // Reached after a write, after an empty result and after a caught exception, so each of them
  // closes the dialog as accepted.
  accept();
}

void TStyleSheetTypeForm::Button2Click() {
  reject();
}
