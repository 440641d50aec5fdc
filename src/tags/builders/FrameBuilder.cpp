/*
 * Builds an HTML frameset from a list of frame rows and offers the two dialogs for editing that
 * list. TBuildFrameForm shows one tree item per frame and has no other store for them: Rows reads
 * the items back whenever the frames are needed. Adding or editing runs a TBuildFrameUnitForm,
 * whose Row is taken over only if its Accepted flag is set. An edited row goes in through Preset,
 * is split into the widgets by FormShow and comes out again through Row, so these three must agree
 * on the form of the size and style. On OK the rows and the chosen direction become the finished
 * lines.
 */
#include "tags/builders/FrameBuilder.h"

#include "tags/dialogs/DialogButtons.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace FrameBuilder {

// An empty list gives no lines at all, not an empty frameset.
QStringList FrameLines(const std::vector<TFrameRow> &rows, bool rowsDirection) {
  if (rows.empty())
    return {};
  // Sizes and FRAME tags are matched by position in HTML, so both loops go through rows in the
  // same order. Two rows sized 120 and * with rowsDirection false give COLS="120,*".
  QStringList sizes;
  for (const TFrameRow &row : rows)
    sizes << row.Size;
  QStringList lines;
  lines << TagEnv::FormatTag(QStringLiteral("<FRAMESET") +
                             (rowsDirection ? QStringLiteral(" ROWS") : QStringLiteral(" COLS")) +
                             QStringLiteral("=\"") + sizes.join(u',') + QStringLiteral("\">"));
  for (const TFrameRow &row : rows) {
    // FrameBorder true means that the border is hidden, hence the value 0; false passes an empty
    // value. The last attribute takes its name from the row itself, and with no name its value is
    // emptied too.
    lines << TagEnv::FormatTag(TTagBuilder(QStringLiteral("FRAME"))
                                   .Attr(QStringLiteral("SRC"), row.Href)
                                   .Attr(QStringLiteral("NAME"), row.Name)
                                   .Attr(QStringLiteral("FRAMEBORDER"),
                                         row.FrameBorder ? QStringLiteral("0") : QString())
                                   .Flag(QStringLiteral("NORESIZE"), row.Noresize)
                                   .Attr(row.Attr, row.Attr.isEmpty() ? QString() : row.Value)
                                   .Close());
  }
  lines << TagEnv::FormatTag(QStringLiteral("</FRAMESET>"));
  return lines;
}

// Gives the form that FRAMESET expects: 30 with percent becomes 30%, 120 without it stays 120 and
// counts as pixels, and the rest of the window is a star whatever number is passed.
QString SizeText(bool restOfWindow, const QString &number, bool percent) {
  if (restOfWindow)
    return QStringLiteral("*");
  return percent ? number + u'%' : number;
}

}  // namespace FrameBuilder

namespace {

// Column numbers of FrameList. The order must match the header labels set in the TBuildFrameForm
// constructor; WriteRow and Rows both go by these names.
enum TFrameColumn { fcSize, fcHref, fcName, fcFrameBorder, fcNoresize, fcAttr, fcValue };

// A label whose access key moves to its field.
QLabel *BuddyLabel(const QString &caption, QWidget *field) {
  // The label goes into the field's own group box, so the field must have been created with its
  // parent before this call.
  auto *label = new QLabel(caption, field->parentWidget());
  label->setBuddy(field);
  return label;
}

}  // namespace

TBuildFrameUnitForm::TBuildFrameUnitForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(QStringLiteral("BuildFrameUnitForm"));
  setWindowTitle(QStringLiteral("フレーム設定"));
  PageControl = new QTabWidget(this);
  auto *base = new QWidget(PageControl);
  PageControl->addTab(base, QStringLiteral("基本設定"));
  auto *sizeGroup = new QGroupBox(QStringLiteral("フレームのサイズ"), base);
  // FixedSize is the choice for a frame that takes the rest of the window, written as a star,
  // while FlexSize is the one for an entered number. Row and FormShow depend on this assignment.
  FixedSize = new QRadioButton(QStringLiteral("ウインドウの残りサイズに依存するフレーム(&R)"), sizeGroup);
  FixedSize->setToolTip(QStringLiteral("*"));
  FixedSize->setChecked(true);
  FlexSize = new QRadioButton(QStringLiteral("サイズが固定されるフレーム(&F)"), sizeGroup);
  FlexSize->setToolTip(QStringLiteral("任意の数値"));
  SizeList = new QComboBox(sizeGroup);
  SizeList->setEditable(true);
  UnitList = new QComboBox(sizeGroup);
  // Row takes each index above 0 as percent, so px has to stay first.
  UnitList->addItems({QStringLiteral("px"), QStringLiteral("%")});
  auto *sizeGrid = new QGridLayout(sizeGroup);
  sizeGrid->addWidget(FixedSize, 0, 0, 1, 3);
  sizeGrid->addWidget(FlexSize, 1, 0, 1, 3);
  sizeGrid->addWidget(BuddyLabel(QStringLiteral("幅(&W):"), SizeList), 2, 0);
  sizeGrid->addWidget(SizeList, 2, 1);
  sizeGrid->addWidget(UnitList, 2, 2);
  auto *frameGroup = new QGroupBox(QStringLiteral("フレームの設定"), base);
  auto *frameGrid = new QGridLayout(frameGroup);
  Src = new QLineEdit(frameGroup);
  Src->setToolTip(QStringLiteral("SRC"));
  SpeedButton2 = new QToolButton(frameGroup);
  SpeedButton2->setText(QStringLiteral("参照"));
  SpeedButton2->setToolTip(QStringLiteral("ファイル取得"));
  Name = new QLineEdit(frameGroup);
  Name->setToolTip(QStringLiteral("NAME"));
  frameGrid->addWidget(BuddyLabel(QStringLiteral("表示ファイル(&H):"), Src), 0, 0);
  frameGrid->addWidget(Src, 0, 1);
  frameGrid->addWidget(SpeedButton2, 0, 2);
  frameGrid->addWidget(BuddyLabel(QStringLiteral("フレーム名(&N):"), Name), 1, 0);
  frameGrid->addWidget(Name, 1, 1);
  auto *baseLayout = new QVBoxLayout(base);
  baseLayout->addWidget(sizeGroup);
  baseLayout->addWidget(frameGroup);

  auto *details = new QWidget(PageControl);
  PageControl->addTab(details, QStringLiteral("詳細設定"));
  FrameBorder = new QCheckBox(QStringLiteral("枠を表示しない(&N)"), details);
  FrameBorder->setToolTip(QStringLiteral("FRAMEBORDER"));
  Noresize = new QCheckBox(QStringLiteral("サイズ変更不可(&R)"), details);
  Noresize->setToolTip(QStringLiteral("NORESIZE"));
  auto *styleGroup = new QGroupBox(QStringLiteral("スタイルシート"), details);
  Style = new QLineEdit(styleGroup);
  Style->setToolTip(QStringLiteral("STYLE"));
  Button3 = new QToolButton(styleGroup);
  Button3->setText(QStringLiteral("作成"));
  // Without a style dialog hook at the time the form is built, the button stays disabled and the
  // style can only be typed.
  Button3->setEnabled(bool(TagEnvironment().OpenStyleApplyDialog));
  StyleType = new QLabel(QStringLiteral("STYLE属性で設定されています。"), styleGroup);
  StyleType->setToolTip(QStringLiteral("現在の属性"));
  StyleType->setStyleSheet(QStringLiteral("color: blue"));
  auto *styleGrid = new QGridLayout(styleGroup);
  styleGrid->addWidget(Style, 0, 0);
  styleGrid->addWidget(Button3, 0, 1);
  styleGrid->addWidget(StyleType, 1, 0, 1, 2);
  auto *detailLayout = new QVBoxLayout(details);
  detailLayout->addWidget(FrameBorder);
  detailLayout->addWidget(Noresize);
  detailLayout->addWidget(styleGroup);
  detailLayout->addStretch();

  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));

  // The clicked signal comes from user clicks and not from setChecked, which is why FormShow calls
  // these handlers itself after choosing a button.
  connect(FixedSize, &QRadioButton::clicked, this, &TBuildFrameUnitForm::FixedSizeClick);
  connect(FlexSize, &QRadioButton::clicked, this, &TBuildFrameUnitForm::FlexSizeClick);
  connect(SpeedButton2, &QToolButton::clicked, this, &TBuildFrameUnitForm::SpeedButton2Click);
  connect(Button3, &QToolButton::clicked, this, &TBuildFrameUnitForm::Button3Click);
  connect(Style, &QLineEdit::textChanged, this, &TBuildFrameUnitForm::StyleChange);
  connect(Button1, &QPushButton::clicked, this, &TBuildFrameUnitForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TBuildFrameUnitForm::Button2Click);
}

// Fills the form from an existing row and has to run before FormShow. The size goes in unsplit,
// such as 30%, and the style goes only into the members; FormShow moves both into their widgets.
void TBuildFrameUnitForm::Preset(const TFrameRow &row) {
  SizeList->setEditText(row.Size);
  Src->setText(row.Href);
  Name->setText(row.Name);
  FrameBorder->setChecked(row.FrameBorder);
  Noresize->setChecked(row.Noresize);
  // A row without a style keeps the form's own starting kind and value.
  if (!row.Attr.isEmpty()) {
    StyleKind = row.Attr;
    StyleValue = row.Value;
  }
}

void TBuildFrameUnitForm::FormShow() {
  TagEnv::PlaceDialog(this, parentWidget() ? parentWidget()->window() : nullptr);
  // Cleared on each showing, so that a form closed by anything other than OK counts as cancelled.
  Accepted = false;
  PageControl->setCurrentIndex(0);
  // Mode 0 is a new frame: the rest-of-window choice from the constructor stands, and only the
  // size boxes need disabling. Other modes go on to unpack what Preset stored.
  if (Mode == 0) {
    UnitList->setCurrentIndex(0);
    FixedSizeClick();
    return;
  }
  // setText triggers StyleChange, which assigns StyleValue while the call is still running. The
  // copy keeps the argument independent of that member.
  const QString value = StyleValue;
  Style->setText(value);
  StyleType->setText(StyleKind + QStringLiteral("属性で設定されています。"));
  QString size = SizeList->currentText();
  // With no size there is nothing to split, so the button chosen in the constructor stays and the
  // size boxes are disabled.
  if (size.isEmpty()) {
    FixedSizeClick();
  } else if (size.contains(u'%')) {
    // 30% is split into the number 30 and the percent unit; Row joins them to 30% again.
    SizeList->setEditText(size.remove(u'%'));
    UnitList->setCurrentIndex(1);
    FlexSize->setChecked(true);
    FlexSizeClick();
  } else if (size != QLatin1String("*")) {
    // Everything else that is not a star is taken as pixels, so 120 stays in the box as it is.
    UnitList->setCurrentIndex(0);
    FlexSize->setChecked(true);
    FlexSizeClick();
  } else {
    // The star is shown by the radio button alone. Clearing the box keeps it from appearing as a
    // number if the user switches to FlexSize.
    SizeList->setEditText(QString());
    UnitList->setCurrentIndex(0);
    FixedSize->setChecked(true);
    FixedSizeClick();
  }
}

// The boxes are only disabled and keep their text, so switching back brings the number up again.
// Row ignores it in the meantime, because SizeText returns the star first.
void TBuildFrameUnitForm::FixedSizeClick() {
  SizeList->setEnabled(false);
  UnitList->setEnabled(false);
}

void TBuildFrameUnitForm::FlexSizeClick() {
  SizeList->setEnabled(true);
  UnitList->setEnabled(true);
}

void TBuildFrameUnitForm::SpeedButton2Click() {
  const QString path = ChooseRelativeFile(this, RelatedFileFilter, QString());
  // An empty path leaves the present entry alone.
  if (!path.isEmpty())
    Src->setText(path);
}

void TBuildFrameUnitForm::Button3Click() {
  PickStyle(this, QStringLiteral("FRAME"), StyleValue, StyleKind, Style, StyleType);
}

// Runs for typed text and also for the setText in FormShow, so StyleValue equals the field's text
// from then on.
void TBuildFrameUnitForm::StyleChange() {
  StyleValue = Style->text();
}

// Inverse of Preset and FormShow together. The number comes from the edit text of the box, so an
// entry that is not in its list counts as well.
TFrameRow TBuildFrameUnitForm::Row() const {
  TFrameRow row;
  row.Size = FrameBuilder::SizeText(FixedSize->isChecked(), SizeList->currentText(),
                                    UnitList->currentIndex() > 0);
  row.Href = Src->text();
  row.Name = Name->text();
  row.FrameBorder = FrameBorder->isChecked();
  row.Noresize = Noresize->isChecked();
  // The attribute name is filled in only along with a value. Clearing the style field therefore
  // removes the attribute from the frame, even though StyleKind still holds a name.
  if (!StyleValue.isEmpty()) {
    row.Attr = StyleKind;
    row.Value = StyleValue;
  }
  return row;
}

// The calling form looks at this flag and not at the result of exec, because the form may also be
// run through the ShowUnitForm hook.
void TBuildFrameUnitForm::Button1Click() {
  Accepted = true;
  accept();
}

void TBuildFrameUnitForm::Button2Click() {
  reject();
}

// Builds the frame list dialog with an empty list. The edit and delete buttons start disabled and
// follow the selection from then on through FrameListChange.
TBuildFrameForm::TBuildFrameForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(QStringLiteral("BuildFrameForm"));
  setWindowTitle(QStringLiteral("フレームの作成 <FRAMESET><FRAME>"));
  BreakTypeGroup = new QGroupBox(QStringLiteral("分割方向"), this);
  BreakTypeGroup->setToolTip(QStringLiteral("ROWS/COLS"));
  BreakType = new QButtonGroup(this);
  auto *directions = new QHBoxLayout(BreakTypeGroup);
  const QString captions[] = {QStringLiteral("横(&C)"), QStringLiteral("縦(&R)")};
  for (int i = 0; i < 2; ++i) {
    auto *button = new QRadioButton(captions[i], BreakTypeGroup);
    // The ids carry the meaning: 0 splits into columns, 1 into rows. Button1Click tests for 1.
    BreakType->addButton(button, i);
    directions->addWidget(button);
  }
  // One direction is chosen from the start, so checkedId does not return the -1 for no choice.
  BreakType->button(0)->setChecked(true);
  auto *tools = new QToolBar(this);
  auto toolButton = [&](const QString &caption, const QString &hint, bool enabled) {
    auto *button = new QToolButton(tools);
    button->setText(caption);
    button->setToolTip(hint);
    button->setEnabled(enabled);
    tools->addWidget(button);
    return button;
  };
  AddNewFrame = toolButton(QStringLiteral("追加"), QStringLiteral("新しいフレームの追加"), true);
  EditSelectedFrame = toolButton(QStringLiteral("編集"), QStringLiteral("選択フレームの編集"), false);
  DeleteSelectedFrame = toolButton(QStringLiteral("削除"), QStringLiteral("選択フレームの削除"), false);
  FrameList = new QTreeWidget(this);
  FrameList->setToolTip(QStringLiteral("<FRAME>"));
  FrameList->setRootIsDecorated(false);
  FrameList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FrameList->setHeaderLabels({QStringLiteral("幅"), QStringLiteral("HREF"), QStringLiteral("NAME"),
                              QStringLiteral("FRAMEBORDER"), QStringLiteral("NORESIZE"),
                              QStringLiteral("ATTR"), QStringLiteral("VALUE")});
  FrameList->header()->setSectionsClickable(false);
  FrameList->setMinimumSize(520, 180);
  Button1 = DialogButtons::Ok(this);
  Button2 = DialogButtons::Cancel(this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(BreakTypeGroup);
  layout->addWidget(tools);
  layout->addWidget(FrameList, 1);
  layout->addLayout(DialogButtons::Row({Button1, Button2}));

  connect(FrameList, &QTreeWidget::itemSelectionChanged, this, &TBuildFrameForm::FrameListChange);
  // A double click does the same as the edit button. The slot takes no item and works on the
  // current one, which the click has just set.
  connect(FrameList, &QTreeWidget::itemDoubleClicked, this, &TBuildFrameForm::EditSelectedFrameClick);
  connect(AddNewFrame, &QToolButton::clicked, this, &TBuildFrameForm::AddNewFrameClick);
  connect(EditSelectedFrame, &QToolButton::clicked, this, &TBuildFrameForm::EditSelectedFrameClick);
  connect(DeleteSelectedFrame, &QToolButton::clicked, this, &TBuildFrameForm::DeleteSelectedFrameClick);
  connect(Button1, &QPushButton::clicked, this, &TBuildFrameForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TBuildFrameForm::Button2Click);
}

void TBuildFrameForm::FormShow() {
  TagEnv::PlaceDialog(this, parentWidget() ? parentWidget()->window() : nullptr);
}

void TBuildFrameForm::FrameListChange() {
  // An item can be current without being selected, for example after a click with Ctrl that
  // deselects it, and an empty list has no current item at all. Both must hold before the buttons
  // make sense.
  const bool selected = FrameList->currentItem() && FrameList->currentItem()->isSelected();
  EditSelectedFrame->setEnabled(selected);
  DeleteSelectedFrame->setEnabled(selected);
}

// The item at index must already exist. The flags are stored as the texts 1 and 0, which Rows
// turns back into bool; a 1 under FRAMEBORDER means a hidden border and so ends up as
// FRAMEBORDER="0" in the tag.
void TBuildFrameForm::WriteRow(int index, const TFrameRow &row) {
  QTreeWidgetItem *item = FrameList->topLevelItem(index);
  item->setText(fcSize, row.Size);
  item->setText(fcHref, row.Href);
  item->setText(fcName, row.Name);
  item->setText(fcFrameBorder, row.FrameBorder ? QStringLiteral("1") : QStringLiteral("0"));
  item->setText(fcNoresize, row.Noresize ? QStringLiteral("1") : QStringLiteral("0"));
  item->setText(fcAttr, row.Attr);
  item->setText(fcValue, row.Value);
}

// The empty item is added first because WriteRow fills only existing ones; its index is then the
// last, count minus 1. The list owns the item.
void TBuildFrameForm::AppendRow(const TFrameRow &row) {
  FrameList->addTopLevelItem(new QTreeWidgetItem);
  WriteRow(FrameList->topLevelItemCount() - 1, row);
}

std::vector<TFrameRow> TBuildFrameForm::Rows() const {
  std::vector<TFrameRow> rows;
  for (int i = 0; i < FrameList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FrameList->topLevelItem(i);
    // The braces fill TFrameRow by position, so the order here has to follow its declaration.
    rows.push_back({item->text(fcSize), item->text(fcHref), item->text(fcName),
                    item->text(fcFrameBorder).toInt() != 0, item->text(fcNoresize).toInt() != 0,
                    item->text(fcAttr), item->text(fcValue)});
  }
  return rows;
}

namespace {

// If ShowUnitForm is set it runs in place of the modal exec. In both cases the callers read
// Accepted as soon as this returns, so a hook has to finish its work on the form before that.
void RunUnitForm(TBuildFrameUnitForm &form) {
  if (TBuildFrameForm::ShowUnitForm)
    TBuildFrameForm::ShowUnitForm(form);
  else
    form.exec();
}

}  // namespace

void TBuildFrameForm::AddNewFrameClick() {
  TBuildFrameUnitForm form(this);
  // Mode has to be set before the form runs, since FormShow branches on it.
  form.Mode = 0;
  RunUnitForm(form);
  if (form.Accepted)
    AppendRow(form.Row());
}

void TBuildFrameForm::EditSelectedFrameClick() {
  const int index = FrameList->indexOfTopLevelItem(FrameList->currentItem());
  // With no current item the lookup gives -1, and there is nothing to edit.
  if (index < 0)
    return;
  TBuildFrameUnitForm form(this);
  form.Mode = 1;
  // Index counts the same in the list and in Rows, as Rows returns one entry per top level item in
  // list order.
  form.Preset(Rows()[index]);
  RunUnitForm(form);
  // The row is written back in its old place, so its position in the frameset stays. After a
  // cancel the item is untouched.
  if (form.Accepted)
    WriteRow(index, form.Row());
}

void TBuildFrameForm::DeleteSelectedFrameClick() {
  // Deleting a tree item also takes it out of its list, and with no current item the delete does
  // nothing.
  delete FrameList->currentItem();
  // Another item may be current now, or none, so the buttons are set again from the present state.
  FrameListChange();
}

void TBuildFrameForm::Button1Click() {
  // With no frames there is nothing to build, so OK leaves the dialog open.
  if (FrameList->topLevelItemCount() == 0)
    return;
  // The lines are stored before accept closes the dialog, so they are ready for its caller. Cancel
  // leaves FrameLines as it was.
  FrameLines = FrameBuilder::FrameLines(Rows(), BreakType->checkedId() == 1);
  accept();
}

void TBuildFrameForm::Button2Click() {
  reject();
}
