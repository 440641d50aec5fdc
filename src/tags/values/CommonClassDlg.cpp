/*
 * Lets the user pick a class name or an id from a tree of selectors, or type one, and returns the
 * text of the field. RunClassDialog sets the public members and then calls SetSelectorKind, which
 * fills the tree from DocumentPath and TagName through the FillClassDialogTree hook. A press on a
 * selector row passes its text through NameFromSelector into the field; OK or a double click takes
 * what the field holds. The filter setting is read on show and written back when the dialog ends.
 */
#include "tags/values/CommonClassDlg.h"

#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "tags/dialogs/TagDialogPattern.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("CommonClassDlg");

}  // namespace

namespace ClassDlg {

bool IsCompoundOfKind(const QString &compound, const QString &element, QChar marker) {
  if (!compound.contains(marker))
    return false;
  // An empty element accepts every compound that has the marker. For element "p" and marker ".",
  // both ".note" and "P.note" pass, while "pre.note" fails because the marker must directly follow
  // the name.
  if (element.isEmpty() || compound.startsWith(marker))
    return true;
  return CaseMapping::LowerCase(compound).startsWith(CaseMapping::LowerCase(element) + marker);
}

QString ExtractSelectorPart(const QString &selector, const QString &element, int kind) {
  const QChar marker = kind == 1 ? u'.' : u'#';
  QString taken;
  // A later group overwrites the result of an earlier one, but a group without a match leaves it
  // alone. For kind 1, "div.a p.b, h1.c" gives "h1.c" with no element and "p.b" with element "p".
  for (const QString &group : selector.split(u',')) {
    const QStringList compounds = group.split(u' ', Qt::SkipEmptyParts);
    // Goes from right to left, so the compound nearest the end of the group is taken. An empty
    // group starts at -1 and is skipped.
    for (qsizetype i = compounds.size() - 1; i >= 0; --i)
      if (IsCompoundOfKind(compounds[i], element, marker)) {
        taken = compounds[i];
        break;
      }
  }
  return taken;
}

// With the filter off the whole selector goes into the field. With it on, a selector without a
// suitable compound gives an empty name.
QString NameFromSelector(const QString &selector, const QString &element, int kind, bool filter) {
  if (!filter)
    return selector;
  QString name = ExtractSelectorPart(selector, element, kind);
  // Drops the element name together with the marker: "p.note" becomes "note" and "p#main" becomes
  // "main".
  for (const QChar marker : {u'.', u'#'}) {
    const qsizetype at = name.indexOf(marker);
    if (at >= 0)
      name.remove(0, at + 1);
  }
  // Cuts off a pseudo-class, so "a.nav:hover", already reduced to "nav:hover", ends as "nav".
  const qsizetype colon = name.indexOf(u':');
  if (colon >= 0)
    name.truncate(colon);
  return name;
}

}  // namespace ClassDlg

TCommonClassDlgForm::TCommonClassDlgForm(QWidget *owner) : TCommonDlgBase(owner) {
  setObjectName(QStringLiteral("CommonClassDlgForm"));
  setWindowTitle(QStringLiteral("CLASS/IDの取得"));
  ExpLabel = new QLabel(this);
  ClassTree = new QTreeWidget(this);
  ClassTree->setHeaderHidden(true);
  ClassTree->setRootIsDecorated(false);
  ClassTree->setIndentation(19);
  ClassTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ShowAll = new QCheckBox(QStringLiteral("全て表示"), this);
  ShowAll->setToolTip(QStringLiteral("見つかったセレクターを全て表示します"));
  LinkLabel1 = new QLabel(QStringLiteral("<a href=\"reference\">CSSファイルを手動読込する...</a>"), this);
  ValueBoxLabel = new QLabel(QStringLiteral("ID/CLASS:"), this);
  ValueBoxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ValueBox = new QLineEdit(this);
  UseFilter = new QCheckBox(QStringLiteral("オートフィルタ"), this);
  UseFilter->setToolTip(QStringLiteral(
      "選択したセレクターから適切なID/CLASS名を抽出します。適切な値がID/CLASS欄に入らない場合はフィルタをOFFにしてください"));
  Ok = new QPushButton(QStringLiteral("OK"), this);
  Ok->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("キャンセル"), this);
  // The class finder fills the tree; without it the user types a name.
  ClassTree->setEnabled(bool(TagEnvironment().FillClassDialogTree));
  ShowAll->setEnabled(ClassTree->isEnabled());
  LinkLabel1->setEnabled(ClassTree->isEnabled());

  auto *options = new QHBoxLayout;
  options->addWidget(ShowAll);
  options->addStretch();
  options->addWidget(LinkLabel1);
  auto *value = new QHBoxLayout;
  value->addWidget(ValueBoxLabel);
  value->addWidget(ValueBox, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(UseFilter);
  buttons->addStretch();
  buttons->addWidget(Ok);
  buttons->addWidget(Button2);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ExpLabel);
  layout->addWidget(ClassTree, 1);
  layout->addLayout(options);
  layout->addLayout(value);
  layout->addLayout(buttons);
  resize(420, 420);

  connect(ShowAll, &QCheckBox::clicked, this, &TCommonClassDlgForm::ShowAllClick);
  connect(UseFilter, &QCheckBox::clicked, this, &TCommonClassDlgForm::ShowAllClick);
  // itemPressed comes for every mouse button, so the held buttons are checked to react to the left
  // one only.
  connect(ClassTree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item) {
    if (QApplication::mouseButtons() & Qt::LeftButton)
      ClassTreeMouseDown(item);
  });
  // The press that begins the double click has already put the name into the field, so confirming
  // only has to read it. File rows do nothing.
  connect(ClassTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    if (item && item->data(0, Qt::UserRole).toInt() == SelectorNode)
      OkClick();
  });
  connect(LinkLabel1, &QLabel::linkActivated, this, &TCommonClassDlgForm::LinkLabel1LinkClick);
  connect(Ok, &QPushButton::clicked, this, &TCommonClassDlgForm::OkClick);
  connect(Button2, &QPushButton::clicked, this, &TCommonDlgBase::Button2Click);
}

void TCommonClassDlgForm::SetSelectorKind(int kind) {
  // 3 means that no kind has been set yet. The first call therefore records the kind that
  // ShowAllClick returns to when the box is cleared; later calls change only the current kind.
  if (FInitialKind == 3)
    FInitialKind = kind;
  FSelectorKind = kind;
  static const QString labels[] = {QStringLiteral("ID:"), QStringLiteral("CLASS:"),
                                   QStringLiteral("ID/CLASS:")};
  ValueBoxLabel->setText(labels[qBound(0, kind, 2)]);
  // Refills the tree at once, so TagName and DocumentPath should be set before this method is
  // called.
  FillClassTree(DocumentPath);
}

void TCommonClassDlgForm::FillClassTree(const QString &path) {
  // Remembered so that a later change of kind lists the same file again, including one chosen
  // through the link.
  DocumentPath = path;
  ClassTree->clear();
  if (const auto &fill = TagEnvironment().FillClassDialogTree)
    fill(ClassTree, path, FSelectorKind, TagName);
}

void TCommonClassDlgForm::FormShow() {
  ValueBox->setFocus();
  ValueBox->setText(DlgValue);
  ExpLabel->setText(DlgExplanation);
  // Without a stored setting the filter is on.
  UseFilter->setChecked(Settings().ReadIniInteger(IniFile, Section, QStringLiteral("UseFilter"), 1) != 0);
  FillClassTree(DocumentPath);
}

void TCommonClassDlgForm::ShowAllClick() {
  SetSelectorKind(ShowAll->isChecked() ? 2 : FInitialKind);
}

void TCommonClassDlgForm::ClassTreeMouseDown(QTreeWidgetItem *item) {
  if (!item)
    return;
  ClassTree->setCurrentItem(item);
  // A file row becomes current but leaves the field unchanged.
  if (item->data(0, Qt::UserRole).toInt() != SelectorNode)
    return;
  ValueBox->setText(
      ClassDlg::NameFromSelector(item->text(0), TagName, FSelectorKind, UseFilter->isChecked()));
}

void TCommonClassDlgForm::LinkLabel1LinkClick() {
  const auto &choose = TagDialogServices().ChooseFile;
  if (!choose)
    return;
  const QString file = choose(this, KestCaption, QFileInfo(DocumentPath).absolutePath(),
                              QStringLiteral("*.css;*.htm;*.html;*.shtm;*.shtml; (*.css *.htm *.html "
                                             "*.shtm *.shtml);;全て(*.*) (*)"));
  // An empty name means that nothing was chosen; the present tree then stays.
  if (!file.isEmpty())
    FillClassTree(file);
}

void TCommonClassDlgForm::OkClick() {
  DlgResult = ValueBox->text();
  accept();
}

void TCommonClassDlgForm::FormClose() {
  Settings().WriteIniInteger(IniFile, Section, QStringLiteral("UseFilter"),
                             UseFilter->isChecked() ? 1 : 0);
}

// QDialog sends accept, reject and closing the window through done, so the filter setting is saved
// after a cancel as well.
void TCommonClassDlgForm::done(int result) {
  FormClose();
  TCommonDlgBase::done(result);
}

namespace {

QString RunClassDialog(QWidget *anchor, const QString &explanation, const QString &title,
                       const QString &value, const QString &tagName, int kind) {
  // The form lives on the stack and exec() blocks, so DlgResult is read before the form is
  // destroyed. Without an anchor the dialog has no parent.
  TCommonClassDlgForm form(anchor ? anchor->window() : nullptr);
  form.DlgExplanation = explanation;
  form.DlgTitle = title;
  form.DlgValue = value;
  form.TagName = tagName;
  form.DocumentPath = TagEnv::ActiveFileName();
  form.SetSelectorKind(kind);
  TagEnv::PlaceDialog(&form, anchor);
  form.exec();
  return form.DlgResult;
}

}  // namespace

QString ShowClassDlg(QWidget *anchor, const QString &explanation, const QString &title,
                     const QString &value, const QString &tagName) {
  return RunClassDialog(anchor, explanation, title, value, tagName, 1);
}

QString ShowIdDlg(QWidget *anchor, const QString &explanation, const QString &title,
                  const QString &value, const QString &tagName) {
  return RunClassDialog(anchor, explanation, title, value, tagName, 0);
}
