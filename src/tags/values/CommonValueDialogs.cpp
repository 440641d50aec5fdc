/*
 * Builds the modal dialogs that supply text, numbers, attribute values, JavaScript function names
 * and fonts, with the string helpers they use. The Show functions hand their texts to
 * CommonDlg::Run, which builds a form on the stack, sets its Dlg fields, runs it and returns
 * DlgResult. Each form fills its widgets from those fields in FormShow, and its confirming handler
 * writes DlgResult before calling accept. The text and number dialogs also share an ini-file
 * history, loaded when the form is filled and rewritten on confirmation.
 */
#include "tags/values/CommonValueDialogs.h"

#include "tags/dialogs/DialogButtons.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/commands/TagPaths.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");
// Handed to WriteIniList as the limit on every save; loading passes no limit.
constexpr int HistoryMax = 30;

// NoInsert stops Enter from adding the typed text to the drop-down. SaveComboHistory stores the
// items plus the confirmed value, so an inserted item would be stored twice.
QComboBox *EditableCombo(QWidget *owner) {
  auto *box = new QComboBox(owner);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(280);
  return box;
}

}  // namespace

namespace CommonDlg {

// No search for duplicates is made: confirming "b" on the history a, b gives b, a, b.
void PushHistory(QStringList &history, const QString &value) {
  history.prepend(value);
}

void SaveHistory(const QString &section, QStringList history) {
  Settings().WriteIniList(IniFile, section, history, HistoryMax);
}

// The edit text is not one of the combo box's items, so the confirmed value comes in separately.
// The items are copied in order and the box itself stays unchanged: items 10, 20 with value 30 are
// written as 30, 10, 20.
void SaveComboHistory(const QString &section, const QComboBox *combo, const QString &value) {
  QStringList history;
  for (int i = 0; i < combo->count(); ++i)
    history << combo->itemText(i);
  PushHistory(history, value);
  SaveHistory(section, history);
}

QStringList LoadHistory(const QString &section) {
  QStringList history;
  Settings().ReadIniList(IniFile, section, history);
  return history;
}

// The captions are full-width but the inserted characters are ASCII, and a character already in
// place is not doubled: "5" with ＋ becomes "+5", and "+5" stays as it is. A sign applied to empty
// text gives the sign alone.
QString ApplyNumItem(const QString &text, const QString &caption) {
  if (caption == QStringLiteral("＋") || caption == QStringLiteral("－")) {
    const QChar sign = caption == QStringLiteral("＋") ? u'+' : u'-';
    return text.startsWith(sign) ? text : sign + text;
  }
  if (caption == QStringLiteral("％")) {
    // Empty text stays empty, so a percent sign is not entered without something before it; "50"
    // becomes "50%".
    if (text.isEmpty() || text.endsWith(u'%'))
      return text;
    return text + u'%';
  }
  // A number replaces the whole text instead of being appended: "50%" followed by the item 12
  // gives "12".
  return caption;
}

// The result keeps the caller's text and appends the family without a space or quotes: Arial,
// "Courier New" plus Verdana gives Arial, "Courier New",Verdana. A blank list gives the family
// alone.
QString AddFontFamily(const QString &list, const QString &family) {
  if (list.trimmed().isEmpty())
    return family;
  for (const QString &name : list.split(u',')) {
    QString bare = name.trimmed();
    // One matching pair of single or double quotes is dropped before comparing, so "Courier New"
    // in quotes equals the bare name. The size test comes first because front() needs a non-empty
    // string, and it keeps a lone quote from counting as a pair.
    if (bare.size() >= 2 && (bare.startsWith(u'"') || bare.startsWith(u'\'')) &&
        bare.endsWith(bare.front()))
      bare = bare.mid(1, bare.size() - 2);
    // This comparison is case-sensitive, unlike the search in TCommonFontDlgForm::FormShow.
    if (bare == family)
      return list;
  }
  return list + u',' + family;
}

QString StripJavaScriptScheme(const QString &value) {
  // The position found in the upper-cased copy is used on the original, which relies on UpperCase
  // keeping characters at their positions. The scheme is found anywhere in the value, not just at
  // its start.
  const qsizetype at = CaseMapping::UpperCase(value).indexOf(QLatin1String("JAVASCRIPT:"));
  if (at < 0)
    return value;
  QString stripped = value;
  // 11 is the length of "javascript:", so "JavaScript:go()" becomes "go()".
  stripped.remove(at, 11);
  return stripped;
}

}  // namespace CommonDlg

TCommonDlgBase::TCommonDlgBase(QWidget *owner) : TFormDialog(owner) {
  // Window flags are changed in the constructor because changing them on a visible widget hides
  // it.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// The title is applied at show time because Run assigns DlgTitle only after the constructors have
// set their own captions.
void TCommonDlgBase::showEvent(QShowEvent *event) {
  // The title replaces the form's own caption, even when it is empty.
  setWindowTitle(DlgTitle);
  TFormDialog::showEvent(event);
}

void TCommonDlgBase::Button2Click() {
  // Run returns DlgResult without looking at the exit code of exec, so an empty string is what
  // signals a cancel.
  DlgResult.clear();
  reject();
}

TCommonComboDlg::TCommonComboDlg(QWidget *owner, const QString &name, const QString &caption)
    : TCommonDlgBase(owner) {
  setObjectName(name);
  setWindowTitle(caption);
  ExpLabel = new QLabel(this);
  ValueBox = EditableCombo(this);
  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  auto *layout = new QVBoxLayout(this);
  // TCommonNumDlgForm depends on this order: it replaces the field at index 1 with a row of its
  // own.
  layout->addWidget(ExpLabel);
  layout->addWidget(ValueBox);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));
  // Button1Click is virtual, so the click reaches the override in TCommonStrDlgForm, which saves
  // the history first.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TCommonComboDlg::Button1Click() {
  DlgResult = ValueBox->currentText();
  // Separates a confirmed empty text from a cancel, since DlgResult is empty in both cases.
  DlgCancelled = false;
  accept();
}

TCommonStrDlgForm::TCommonStrDlgForm(QWidget *owner, const QString &historySection,
                                     const QString &caption)
    : TCommonComboDlg(owner, QStringLiteral("CommonStrDlgForm"), caption),
      FHistorySection(historySection) {}

void TCommonStrDlgForm::FormShow() {
  ExpLabel->setText(DlgExplanation);
  ValueBox->addItems(CommonDlg::LoadHistory(FHistorySection));
  // Must follow addItems: filling an empty combo box selects its first item and would otherwise
  // leave the latest history entry in the field.
  ValueBox->setEditText(DlgValue);
  ValueBox->setFocus();
}

void TCommonStrDlgForm::Button1Click() {
  // Only a confirmation reaches the history; a cancel leaves the stored list as it was.
  CommonDlg::SaveComboHistory(FHistorySection, ValueBox, ValueBox->currentText());
  TCommonComboDlg::Button1Click();
}

TCommonNumDlgForm::TCommonNumDlgForm(QWidget *owner)
    : TCommonStrDlgForm(owner, QStringLiteral("CommonNumDlgLog"), QStringLiteral("数値の取得")) {
  // Replaces the object name that the text dialog's constructor has just set.
  setObjectName(QStringLiteral("CommonNumDlgForm"));
  ValueBox->setAttribute(Qt::WA_InputMethodEnabled, false);
  GetNum = new QToolButton(this);
  GetNum->setText(QStringLiteral("参照"));
  GetNum->setAutoRaise(true);
  NumMenu = new QMenu(this);
  const QStringList captions = {QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),
                                QStringLiteral("3"),  QStringLiteral("4"),  QStringLiteral("5"),
                                QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
                                QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"),
                                QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
                                QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70"),
                                QStringLiteral("80"), QStringLiteral("90"), QStringLiteral("100"),
                                QStringLiteral("％"), QStringLiteral("＋"), QStringLiteral("－")};
  // The lambda holds its own copy of the caption because it runs long after the loop has ended.
  // The menu text is also the argument of ApplyNumItem, so the full-width signs here must match
  // the literals compared there.
  for (const QString &caption : captions)
    NumMenu->addAction(caption, this, [this, caption] { InputNumClick(caption); });
  auto *row = new QHBoxLayout;
  // The base constructor has already laid out ValueBox; adding it here takes it out of that layout
  // and leaves label, buttons. Inserting the row at index 1 puts it back between them.
  row->addWidget(ValueBox, 1);
  row->addWidget(GetNum);
  static_cast<QVBoxLayout *>(layout())->insertLayout(1, row);
  connect(GetNum, &QToolButton::clicked, this, &TCommonNumDlgForm::GetNumClick);
}

void TCommonNumDlgForm::GetNumClick() {
  // exec blocks until the menu closes, so the button looks pressed for as long as the menu is
  // open.
  GetNum->setDown(true);
  NumMenu->exec(GetNum->mapToGlobal(QPoint(0, GetNum->height())));
  GetNum->setDown(false);
}

void TCommonNumDlgForm::InputNumClick(const QString &caption) {
  ValueBox->setEditText(CommonDlg::ApplyNumItem(ValueBox->currentText(), caption));
}

TCommonValueDlgForm::TCommonValueDlgForm(QWidget *owner)
    : TCommonComboDlg(owner, QStringLiteral("CommonValueDlgForm"), QStringLiteral("属性値の取得")) {}

void TCommonValueDlgForm::FormShow() {
  ExpLabel->setText(DlgExplanation);
  // Without an editor the list stays empty and the user can still type a value.
  if (TMarkupEditor *editor = TagEnv::Editor())
    ValueBox->addItems(TagPaths::AttributeValues(editor->Text(), QStringLiteral("ID=")));
  // Clears the first id, which addItems has selected; DlgValue is not offered here.
  ValueBox->setEditText(QString());
  ValueBox->setFocus();
}

TCommonJavaFuncDlgForm::TCommonJavaFuncDlgForm(QWidget *owner) : TCommonDlgBase(owner) {
  setObjectName(QStringLiteral("CommonJavaFuncDlgForm"));
  setWindowTitle(QStringLiteral("JavaScript 関数の取得"));
  ValueBox = new QLineEdit(this);
  FuncList = new QListWidget(this);
  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  auto *layout = new QVBoxLayout(this);
  auto *funcListLabel = new QLabel(QStringLiteral("発見された関数(&F):"), this);
  funcListLabel->setBuddy(FuncList);
  layout->addWidget(funcListLabel);
  layout->addWidget(FuncList);
  auto *label = new QLabel(QStringLiteral("関数(&L):"), this);
  label->setBuddy(ValueBox);
  layout->addWidget(label);
  layout->addWidget(ValueBox);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));
  // itemClicked answers to the mouse, so moving through the list with the arrow keys does not
  // overwrite the typed text.
  connect(FuncList, &QListWidget::itemClicked, this, &TCommonJavaFuncDlgForm::FuncListClick);
  connect(Button1, &QPushButton::clicked, this, &TCommonJavaFuncDlgForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TCommonJavaFuncDlgForm::Button2Click);
}

void TCommonJavaFuncDlgForm::FormShow() {
  // The field shows the bare call, and the result is returned without the scheme unless the user
  // types it again.
  ValueBox->setText(CommonDlg::StripJavaScriptScheme(DlgValue));
  QStringList functions;
  TagEnv::HtmlMethod().GetJavaScriptFunctionNames(TagEnv::ActiveFileName(), functions);
  FuncList->addItems(functions);
  FuncList->setFocus();
}

void TCommonJavaFuncDlgForm::FuncListClick() {
  if (QListWidgetItem *item = FuncList->currentItem())
    ValueBox->setText(item->text());
}

void TCommonJavaFuncDlgForm::Button1Click() {
  // An empty field keeps the dialog open, so an empty result from this dialog means a cancel.
  if (ValueBox->text().isEmpty())
    return;
  DlgResult = ValueBox->text();
  accept();
}

void TCommonJavaFuncDlgForm::Button2Click() {
  // DlgResult needs no clearing here, as this form writes it only just before accept.
  reject();
}

namespace {

// Each family in a 50-pixel cell: its name on a band, a sample in the family.
class TFontItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 50);
  }

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const QRect cell = option.rect;
    const QString family = index.data().toString();
    // The painter is shared with the other cells, so its pen, brush and font are restored at the
    // end.
    painter->save();
    painter->fillRect(cell, Qt::white);
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    painter->setBrush(QColor(0xC1, 0xCA, 0xE1));
    // The rectangle is one pixel wider than the cell on both sides, which puts its vertical edges
    // outside and leaves only the top and bottom lines. The band ends at pixel 20, and the sample
    // below takes pixels 23 to 47 of the 50.
    painter->drawRect(QRect(cell.left() - 1, cell.top() + 1, cell.width() + 2, 19));
    QFont nameFont(QStringLiteral("ＭＳ ゴシック"), 10);
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(Qt::black);
    painter->drawText(QRect(cell.left() + 7, cell.top() + 4, cell.width() - 7, 16),
                      Qt::AlignLeft | Qt::AlignVCenter, family);
    painter->setFont(QFont(family, 12));
    painter->drawText(QRect(cell.left() + 7, cell.top() + 23, cell.width() - 7, 25),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ABC 012 abc"));
    painter->restore();
  }
};

QStringList InstalledFamilies() {
  const auto &list = TagEnvironment().ListFonts;
  // A ListFonts function set in the environment takes the place of Qt's own font list.
  QStringList families = list ? list() : QFontDatabase::families();
  // On Windows a leading @ marks the vertical-writing variant of a family already listed under its
  // plain name.
  families.removeIf([](const QString &name) { return name.startsWith(u'@'); });
  return families;
}

}  // namespace

TCommonFontDlgForm::TCommonFontDlgForm(QWidget *owner) : TCommonDlgBase(owner) {
  setObjectName(QStringLiteral("CommonFontDlgForm"));
  setWindowTitle(QStringLiteral("フォントの取得"));
  // Not editable, so the chosen text is one of the listed families, or empty when nothing is
  // selected.
  ValueBox = new QComboBox(this);
  ValueBox->setItemDelegate(new TFontItemDelegate(ValueBox));
  ValueBox->setMaxVisibleItems(5);
  ValueBox->setMinimumWidth(300);
  PreviewPanel = new QLabel(this);
  PreviewPanel->setAutoFillBackground(true);
  PreviewPanel->setStyleSheet(QStringLiteral("background: white;"));
  PreviewPanel->setText(QStringLiteral("AaBbCc 0123456789 !?.,:;"));
  PreviewPanel->setMinimumHeight(60);
  Overwrite = DialogButtons::Ok(this, QStringLiteral("上書"));
  Overwrite->setToolTip(QStringLiteral("現在のフォント設定を上書します。"));
  Add = new QPushButton(QStringLiteral("追加"), this);
  Add->setToolTip(QStringLiteral("現在のフォント設定に続く候補としてこのフォントを追加します。"));
  Button2 = DialogButtons::Cancel(this);
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("書体(&F):"), this);
  label->setBuddy(ValueBox);
  layout->addWidget(label);
  layout->addWidget(ValueBox);
  layout->addWidget(PreviewPanel);
  layout->addLayout(DialogButtons::Row({Overwrite, Add, Button2}));
  connect(ValueBox, &QComboBox::currentIndexChanged, this, &TCommonFontDlgForm::ValueBoxChange);
  connect(Overwrite, &QPushButton::clicked, this, &TCommonFontDlgForm::OverwriteClick);
  connect(Add, &QPushButton::clicked, this, &TCommonFontDlgForm::AddClick);
  connect(Button2, &QPushButton::clicked, this, &TCommonDlgBase::Button2Click);
}

void TCommonFontDlgForm::FormShow() {
  ValueBox->setFocus();
  // Filling the list and setting the index would each emit currentIndexChanged. The signals are
  // held back, and the single ValueBoxChange call at the end updates the preview even if the index
  // did not move.
  const QSignalBlocker quiet(ValueBox);
  ValueBox->addItems(InstalledFamilies());
  int index = -1;
  for (int i = 0; i < ValueBox->count() && index < 0; ++i) {
    // DlgValue is compared whole, so a list such as "Arial,Verdana" matches no entry and the
    // fallback below is used.
    if (ValueBox->itemText(i).compare(DlgValue, Qt::CaseInsensitive) == 0)
      index = i;
  }
  if (index < 0)
    index = ValueBox->findText(QStringLiteral("ＭＳ ゴシック"));
  ValueBox->setCurrentIndex(index);
  ValueBoxChange();
}

void TCommonFontDlgForm::ValueBoxChange() {
  QFont font(ValueBox->currentText());
  font.setPixelSize(29);
  PreviewPanel->setFont(font);
}

void TCommonFontDlgForm::OverwriteClick() {
  DlgResult = ValueBox->currentText();
  accept();
}

void TCommonFontDlgForm::AddClick() {
  // Starts from the caller's original list; if the family is already in it, the result equals
  // DlgValue.
  DlgResult = CommonDlg::AddFontFamily(DlgValue, ValueBox->currentText());
  accept();
}


QString ShowStrDlg(QWidget *anchor, const QString &explanation, const QString &title,
                   const QString &value) {
  return CommonDlg::Run<TCommonStrDlgForm>(anchor, explanation, title, value);
}

// Returns the field's text as a string, including a sign or % added from the menu.
QString ShowNumDlg(QWidget *anchor, const QString &explanation, const QString &title,
                   const QString &value) {
  return CommonDlg::Run<TCommonNumDlgForm>(anchor, explanation, title, value);
}

QString ShowJavaFuncDlg(QWidget *anchor, const QString &explanation, const QString &title,
                        const QString &value) {
  return CommonDlg::Run<TCommonJavaFuncDlgForm>(anchor, explanation, title, value);
}

// Returns one family after Overwrite, or the caller's list with the family included after Add.
QString ShowFontDlg(QWidget *anchor, const QString &explanation, const QString &title,
                    const QString &value) {
  return CommonDlg::Run<TCommonFontDlgForm>(anchor, explanation, title, value);
}
