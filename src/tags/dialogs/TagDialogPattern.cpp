/*
 * Gives the tag dialogs their shared frame: the builder that assembles a start tag, the
 * replaceable services for colours and files, and the base dialog. A derived constructor creates
 * its fields with the New and Add helpers and then calls FinishLayout. The first show sets the tab
 * order, runs FormShow and prepares the focus. OK stores BuildTagText's result in TagText, while
 * Cancel and Escape clear it, so that a caller reads TagText after the dialog closes. StyleValue
 * and StyleKind carry the style from the field or the picker into the tag.
 */
#include "tags/dialogs/TagDialogPattern.h"

#include "markup/HtmlMethod.h"
#include "panels/FileDialogs.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/commands/TagPaths.h"
#include "tags/dialogs/DialogFocus.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

const QString RelatedFileFilter = QStringLiteral(
    "関連ファイル(*.html;*.shtml;*.htm;*.shtm;*.css;*.cgi;*.pl;*.php;*.asp) (*.html *.shtml "
    "*.htm *.shtm *.css *.cgi *.pl *.php *.asp);;全てのファイル(*.*) (*)");
const QString PictureFileFilter = QStringLiteral(
    "画像ファイル(*.jpg;*.jpeg;*.bmp;*.gif;*.png;) (*.jpg *.jpeg *.bmp *.gif *.png);;全て(*.*) "
    "(*)");

namespace {

void FillWithNoColor(QComboBox *combo) {
  // Entry 0 means no colour; PickColorIntoCombo and ChosenEntry count on it staying there.
  combo->clear();
  combo->addItem(QStringLiteral("未指定"));
  combo->setCurrentIndex(0);
}

// A picked colour is written as its name when [HTML] UseColorName asks for it
// and the colour has one, else as "#rrggbb".
void PickColorIntoCombo(QComboBox *combo) {
  const int current =
      combo->currentIndex() > 0 ? THtmlMethod::CssToColor(combo->currentText()) : -1;
  // Colours are packed with red in the low byte: 0x0080FF is red 255, green 128 and blue 0. With
  // no colour chosen the picker opens on white.
  const QColor initial = current < 0 ? QColor(Qt::white)
                                     : QColor(current & 0xFF, (current >> 8) & 0xFF, current >> 16);
  const QColor picked = QColorDialog::getColor(initial, combo->window());
  if (!picked.isValid())
    return;
  const int color = picked.red() | (picked.green() << 8) | (picked.blue() << 16);
  QString text;
  if (Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("HTML"),
                                QStringLiteral("UseColorName"), 0) != 0)
    text = THtmlMethod::ColorToColorName(color);
  if (text.isEmpty())
    text = THtmlMethod::ColorToHex(color);
  // Goes in behind the unset entry, so index 0 keeps its meaning; earlier picks move down one
  // place and can still be selected.
  combo->insertItem(1, text);
  combo->setCurrentIndex(1);
}

QString OpenFileDialog(QWidget *owner, const QString &title, const QString &folder,
                       const QString &filter) {
  TFileDialogRequest dialog;
  dialog.Caption = title;
  dialog.Folder = folder;
  dialog.Filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  return FileDialogs::Execute(owner, dialog) ? dialog.Chosen : QString();
}

TTagDialogServices MakeDefaultServices() {
  TTagDialogServices services;
  services.FillColorCombo = FillWithNoColor;
  services.ChooseComboColor = PickColorIntoCombo;
  services.ChooseFile = OpenFileDialog;
  return services;
}

}  // namespace

TTagDialogServices &TagDialogServices() {
  // The dialogs share this one object and it is handed out for changing, so users of a service
  // test that it is set before calling it.
  static TTagDialogServices services = MakeDefaultServices();
  return services;
}

QString ChooseRelativeFile(QWidget *owner, const QString &filter, const QString &presetPath,
                           QString *fullPath) {
  auto &services = TagDialogServices();
  QString folder = TagEnv::CurrentFolder();
  if (!presetPath.isEmpty()) {
    // A preset of img/a.png under the document folder opens the chooser in that folder's img; if
    // there is no such directory, the current folder stays.
    const QString base = TagEnv::DocumentFolder().isEmpty() ? folder : TagEnv::DocumentFolder();
    const QFileInfo preset(TagPaths::AbsolutePath(presetPath, base));
    if (NativePath::Stat(preset.absolutePath()).IsDir)
      folder = preset.absolutePath();
  }
  const QString chosen =
      services.ChooseFile ? services.ChooseFile(owner, QStringLiteral("KEST LINE"), folder, filter)
                          : QString();
  // Written on a cancelled choice too, so a caller can test it for being empty.
  if (fullPath)
    *fullPath = chosen;
  if (chosen.isEmpty())
    return QString();
  return TagPaths::RelativePath(TagEnv::DocumentFolder(), chosen);
}

// The tag stays open until Close, and attributes appear in the order of the calls.
TTagBuilder::TTagBuilder(const QString &element) : FText(u'<' + element) {}

TTagBuilder &TTagBuilder::Attr(const QString &name, const QString &value) {
  return value.isEmpty() ? *this : AttrAlways(name, value);
}

TTagBuilder &TTagBuilder::AttrAlways(const QString &name, const QString &value) {
  FText += u' ' + name + QLatin1String("=\"") + value + u'"';
  return *this;
}

TTagBuilder &TTagBuilder::Flag(const QString &name, bool on) {
  if (on)
    FText += u' ' + name;
  return *this;
}

TTagBuilder &TTagBuilder::Style(const QString &kind, const QString &value) {
  // The kind is itself the attribute name: STYLE with color:red gives STYLE="color:red", and an
  // empty value gives nothing.
  return Attr(kind, value);
}

QString TTagBuilder::Close() const {
  return FText + u'>';
}

QString ChosenEntry(const QComboBox *combo) {
  // Entry 0 is the unset line and -1 is no entry; both give an empty string.
  return combo->currentIndex() > 0 ? combo->currentText() : QString();
}

TTagDialog::TTagDialog(QWidget *owner, const QString &caption, const QString &element)
    : QDialog(owner), FElement(element) {
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("キャンセル"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // A click goes through the virtual Button1Click, so a derived dialog can check its fields first.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TTagDialog::AddRow(QGridLayout *grid, const QString &label, QWidget *field, QWidget *extra) {
  // An empty grid already counts one row, so its first field lands in row 1.
  const int row = grid->rowCount();
  // Sharing the field's parent puts the label on the same page or group; the buddy lets the "&"
  // letter in the label reach the field.
  auto *caption = new QLabel(label, field->parentWidget());
  caption->setBuddy(field);
  grid->addWidget(caption, row, 0);
  grid->addWidget(field, row, 1);
  if (extra)
    grid->addWidget(extra, row, 2);
}

QGridLayout *TTagDialog::NewGroup(QWidget *parent, QBoxLayout *layout, const QString &title) {
  auto *group = new QGroupBox(title, parent);
  layout->addWidget(group);
  // Made with the group as its parent, so parentWidget() of the grid returns the group, which
  // NewColorCombo and AddStyleRow use as parent for their widgets.
  return new QGridLayout(group);
}

QLineEdit *TTagDialog::NewEdit(QWidget *parent, const QString &name, const QString &hint) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setToolTip(hint);
  return edit;
}

QCheckBox *TTagDialog::NewCheck(QWidget *parent, const QString &name, const QString &caption,
                                const QString &hint) {
  auto *check = new QCheckBox(caption, parent);
  check->setObjectName(name);
  check->setToolTip(hint);
  return check;
}

QComboBox *TTagDialog::NewList(QWidget *parent, const QString &name, const QStringList &items,
                               bool editable) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  combo->addItems(items);
  if (editable)
    combo->setCurrentIndex(-1);
  return combo;
}

QComboBox *TTagDialog::NewColorCombo(QGridLayout *grid, const QString &label, const QString &name,
                                     const QString &buttonName) {
  auto *combo = NewList(grid->parentWidget(), name, {QStringLiteral("未指定")});
  auto *button = new QToolButton(grid->parentWidget());
  button->setObjectName(buttonName);
  button->setText(QStringLiteral("参照"));
  button->setEnabled(bool(TagDialogServices().ChooseComboColor));
  connect(button, &QToolButton::clicked, this, [combo] {
    if (TagDialogServices().ChooseComboColor)
      TagDialogServices().ChooseComboColor(combo);
  });
  AddRow(grid, label, combo, button);
  // FormShow refills the combos kept here, which with the default service drops a colour selected
  // before the first show.
  FColorCombos.push_back(combo);
  return combo;
}

QToolButton *TTagDialog::NewFileButton(const QString &name, QLineEdit *field,
                                       const QString &filter) {
  auto *button = new QToolButton(field->parentWidget());
  button->setObjectName(name);
  button->setText(QStringLiteral("参照"));
  connect(button, &QToolButton::clicked, this, [this, field, filter] {
    const QString path = ChooseRelativeFile(this, filter, field->text());
    if (!path.isEmpty())
      field->setText(path);
  });
  return button;
}

void TTagDialog::AddStyleRow(QGridLayout *grid, const QString &buttonName, bool bindChange) {
  QWidget *parent = grid->parentWidget();
  Style = NewEdit(parent, QStringLiteral("Style"), QStringLiteral("STYLE"));
  StyleButton = new QToolButton(parent);
  StyleButton->setObjectName(buttonName);
  StyleButton->setText(QStringLiteral("作成"));
  StyleButton->setEnabled(bool(TagEnvironment().OpenStyleApplyDialog));
  connect(StyleButton, &QToolButton::clicked, this, [this] { StylePickerClick(); });
  // Without the binding, text typed into Style is not copied to StyleValue here.
  if (bindChange)
    connect(Style, &QLineEdit::textChanged, this,
            [this](const QString &text) { StyleChange(text); });
  StyleLabel = new QLabel(QStringLiteral("スタイルシート(&S):"), parent);
  StyleLabel->setObjectName(QStringLiteral("StyleLabel"));
  StyleLabel->setBuddy(Style);
  // Taken once, because adding the first widget makes rowCount grow; the StyleType line goes
  // below.
  const int row = grid->rowCount();
  grid->addWidget(StyleLabel, row, 0);
  grid->addWidget(Style, row, 1);
  grid->addWidget(StyleButton, row, 2);
  StyleType = new QLabel(QStringLiteral("STYLE属性で設定されています。"), parent);
  StyleType->setObjectName(QStringLiteral("StyleType"));
  StyleType->setToolTip(QStringLiteral("現在の属性"));
  StyleType->setStyleSheet(QStringLiteral("color: blue"));
  grid->addWidget(StyleType, row + 1, 1, 1, 2);
}

void TTagDialog::FinishLayout(QLayout *content) {
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  // Installs the dialog's layout, so it is called once, after the fields are made. SetFixedSize
  // ties the window to the size its content asks for.
  auto *main = new QVBoxLayout(this);
  main->addLayout(content);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void TTagDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!FShown) {
    FShown = true;
    PutButtonsLastInTabOrder();
    FormShow();
    DialogFocus::PrepareFirstShow(this);
  }
}

// OK and Cancel are made before any field, so the creation order would lead
// Tab (and the first focus) to them; the fields come first, in their order.
void TTagDialog::PutButtonsLastInTabOrder() {
  QList<QWidget *> order;
  // The focus chain is a ring that comes back to this dialog. Widgets with a focus proxy, such as
  // the line edit in an editable combo, are skipped, as their owner stands for them.
  for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
    if (widget != Button1 && widget != Button2 && isAncestorOf(widget) && !widget->focusProxy() &&
        (widget->focusPolicy() & Qt::TabFocus))
      order << widget;
  order << Button1 << Button2;
  // Fields Href and Target, for example, give the pairs Href-Target, Target-Button1 and
  // Button1-Button2.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void TTagDialog::keyPressEvent(QKeyEvent *event) {
  // The accepted flag tells whether the key was used up; FormKeyDown has to ignore the event for
  // QDialog to get it, which is how Enter still reaches the default button.
  FormKeyDown(event);
  if (!event->isAccepted())
    QDialog::keyPressEvent(event);
}

void TTagDialog::FormShow() {
  // Tag dialogs open beside the owner form's top-left corner, not at the caret.
  TagEnv::PlaceDialog(this, parentWidget() ? parentWidget()->window() : nullptr);
  for (QComboBox *combo : FColorCombos)
    if (TagDialogServices().FillColorCombo)
      TagDialogServices().FillColorCombo(combo);
}

void TTagDialog::FormKeyDown(QKeyEvent *event) {
  // Handled here rather than by QDialog, whose own Escape would reject without clearing TagText.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Button2Click();
    return;
  }
  event->ignore();
}

void TTagDialog::Button1Click() {
  TagText = BuildTagText();
  accept();
}

void TTagDialog::Button2Click() {
  TagText.clear();
  reject();
}

void TTagDialog::StyleChange(const QString &text) {
  StyleValue = text;
}

void TTagDialog::StylePickerClick() {
  auto &picker = TagEnvironment().OpenStyleApplyDialog;
  // The picker works on StyleValue and StyleKind directly. When it returns false, the widgets keep
  // what they show.
  if (!picker || !picker(this, StyleValue, StyleKind, StyleElementName()))
    return;
  // Setting the text would copy it into StyleValue anyway; the kind stays.
  Style->setText(StyleValue);
  Style->setToolTip(StyleKind);
  StyleType->setText(StyleKind + QStringLiteral("属性で設定されています。"));
}
