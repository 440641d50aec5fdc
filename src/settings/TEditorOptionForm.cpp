/*
 * Shows the editor's settings on three tabs and stores them again. The constructor builds the
 * widgets, and the first show event loads a TEditorOptionValues and spreads it over them through
 * Show. Values collects the same structure back from the widgets, and ApplyClick stores it before
 * it tells the running program. The click handlers only enable or disable dependent controls, so
 * they have to be run once by hand after loading. A new setting needs its widget, a line in Show
 * and a line in Values.
 */
#include "settings/TEditorOptionForm.h"

#include "settings/OptionIni.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace OptionWidgets;

namespace {

// The entry of the stored face name. The names the settings keep for the
// editor's usual fonts ("ＭＳ ゴシック") are drawn with an installed family
// that stands in for them: such a name is offered as it is stored, so that
// the box shows the font in use and OK keeps the name.
int FontEntry(QComboBox *list, const QString &name) {
  // MatchFixedString compares the whole name without regard to case, so a stored name that differs
  // only in case still finds its entry.
  const int stored = list->findText(name, Qt::MatchFixedString);
  // A name that is neither listed nor has a substitute returns -1, which leaves the box with no
  // selection.
  if (stored >= 0 || QFont::substitutes(name).isEmpty())
    return stored;
  // The name goes in at the top and moves the other entries down by one. Its index is therefore 0,
  // whatever the list held before.
  list->insertItem(0, name);
  return 0;
}

}  // namespace

TEditorOptionForm::TEditorOptionForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"EditorOptionForm"_s);
  setWindowTitle(u"エディターの設定"_s);
  auto *layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(u"PageControl"_s);
  layout->addWidget(PageControl);
  // The tabs appear in the order of these calls.
  BuildBasePage();
  BuildEditPage();
  BuildModePage();

  // This call supplies Button1, Button4 and Apply, so it has to come before the connects that use
  // them.
  layout->addLayout(OkCancelApplyRow(this, "Button4", Button1, Button4, Apply));
  connect(Button1, &QPushButton::clicked, this, &TEditorOptionForm::Button1Click);
  connect(Button4, &QPushButton::clicked, this, &TEditorOptionForm::Button4Click);
  // The lambda drops the result of ApplyClick. Here a failed store needs no further step, because
  // the dialog stays open in either case.
  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
}

void TEditorOptionForm::BuildBasePage() {
  BasePage = new QWidget(PageControl);
  BasePage->setObjectName(u"BasePage"_s);
  PageControl->addTab(BasePage, u"基本の設定"_s);
  auto *grid = new QGridLayout(BasePage);

  auto *fontGroup = new QGroupBox(u"フォント"_s, BasePage);
  auto *fontForm = new QGridLayout(fontGroup);
  FontList = new QComboBox(fontGroup);
  FontList->setObjectName(u"FontList"_s);
  SizeList = new QComboBox(fontGroup);
  SizeList->setObjectName(u"SizeList"_s);
  // The box is editable so that a size outside the list, such as 15, can be shown and typed.
  // Values reads the text and not the index.
  SizeList->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 30})
    SizeList->addItem(QString::number(size));
  auto *fontLabel = new QLabel(u"書体(&F):"_s, fontGroup);
  fontLabel->setBuddy(FontList);
  auto *sizeLabel = new QLabel(u"サイズ(&S):"_s, fontGroup);
  sizeLabel->setBuddy(SizeList);
  fontForm->addWidget(fontLabel, 0, 0);
  fontForm->addWidget(FontList, 0, 1);
  fontForm->addWidget(sizeLabel, 1, 0);
  fontForm->addWidget(SizeList, 1, 1);
  grid->addWidget(fontGroup, 0, 0);

  auto *tabGroup = new QGroupBox(u"タブ文字"_s, BasePage);
  auto *tabLayout = new QVBoxLayout(tabGroup);
  UseSoftTab = Check(tabGroup, "UseSoftTab", u"タブの代わりに半角スペースを利用(&S)"_s,
                     u"TABキー押下時に挿入されるタブ文字を半角スペースに置き換えます"_s);
  // The four choices have to stay in the order of EditorOptions::TabSizes(), because Show and
  // Values use the button id as an index into that list.
  TabSize = RadioGroup(tabGroup, "TabSize", u"サイズ"_s, {u"2"_s, u"4"_s, u"6"_s, u"8"_s}, 4,
                       TabSizeItems);
  tabLayout->addWidget(UseSoftTab);
  tabLayout->addWidget(TabSize);
  grid->addWidget(tabGroup, 0, 1);

  auto *lineGroup = new QGroupBox(u"行の設定"_s, BasePage);
  auto *lineLayout = new QGridLayout(lineGroup);
  ShowUnderline = Check(lineGroup, "ShowUnderline", u"編集行に下線(&U)"_s,
                        u"カレントラインにアンダーラインを表示します。カラー設定の「カレント行 下線」の色で描画されます。"_s);
  ShowCurrentlineBG = Check(lineGroup, "ShowCurrentlineBG", u"編集行に着色(&U)"_s,
                            u"カレントラインに背景色で描画。カラー設定の「カレント行の色」の色で描画されます。"_s);
  LineMargin = DigitsBox(lineGroup, "LineMargin");
  UnderlineStyle = new QComboBox(lineGroup);
  UnderlineStyle->setObjectName(u"UnderlineStyle"_s);
  UnderlineStyle->addItems({u"直線"_s, u"破線"_s});
  lineLayout->addWidget(ShowUnderline, 0, 0, 1, 2);
  lineLayout->addWidget(ShowCurrentlineBG, 1, 0, 1, 2);
  lineLayout->addWidget(new QLabel(u"行間の設定:"_s, lineGroup), 2, 0);
  lineLayout->addWidget(LineMargin, 2, 1);
  lineLayout->addWidget(new QLabel(u"下線のスタイル:"_s, lineGroup), 3, 0);
  lineLayout->addWidget(UnderlineStyle, 3, 1);
  grid->addWidget(lineGroup, 1, 0);
  // textEdited fires for typing but not for setText. The handler can therefore rewrite the box
  // without calling itself, and loading the stored value does not run it.
  connect(LineMargin, &QLineEdit::textEdited, this, &TEditorOptionForm::LineMarginChange);

  auto *leftGroup = new QGroupBox(u"行番号とルーラー"_s, BasePage);
  auto *leftLayout = new QGridLayout(leftGroup);
  ShowLeftbar = Check(leftGroup, "ShowLeftbar", u"行番号を表示(&V)"_s, u"エディタ左側に行番号を表示"_s);
  LineNumberMode = Check(leftGroup, "LineNumberMode", u"論理行表示(&L)"_s, u"改行から改行までを１行として表示"_s);
  LeftBarRightPadding = DigitsBox(leftGroup, "LeftBarRightPadding");
  ShowRuler = Check(leftGroup, "ShowRuler", u"ルーラーを表示(&R)"_s);
  CrossRuler = Check(leftGroup, "CrossRuler", u"境界線を行番号にクロス(&E)"_s,
                     u"ルーラーの境界線を行番号にクロスさせます"_s);
  leftLayout->addWidget(ShowLeftbar, 0, 0, 1, 2);
  leftLayout->addWidget(LineNumberMode, 1, 0, 1, 2);
  leftLayout->addWidget(new QLabel(u"右側余白:"_s, leftGroup), 2, 0);
  leftLayout->addWidget(LeftBarRightPadding, 2, 1);
  leftLayout->addWidget(ShowRuler, 3, 0, 1, 2);
  leftLayout->addWidget(CrossRuler, 4, 0, 1, 2);
  grid->addWidget(leftGroup, 1, 1);
  // clicked is not emitted by setChecked, so loading the settings does not reach this handler.
  // FormShow calls it directly for that reason.
  connect(ShowLeftbar, &QCheckBox::clicked, this, &TEditorOptionForm::ShowLeftbarClick);

  auto *wheelGroup = new QGroupBox(u"マウスホイールのスクロール動作"_s, BasePage);
  auto *wheelLayout = new QHBoxLayout(wheelGroup);
  WheelScrollLineCount = DigitsBox(wheelGroup, "WheelScrollLineCount", 5);
  auto *wheelLabel = new QLabel(u"スクロール行数(&W):"_s, wheelGroup);
  wheelLabel->setBuddy(WheelScrollLineCount);
  wheelLayout->addWidget(wheelLabel);
  wheelLayout->addWidget(WheelScrollLineCount);
  wheelLayout->addStretch();
  grid->addWidget(wheelGroup, 2, 0);

  auto *wrapGroup = new QGroupBox(u"ワードラップ"_s, BasePage);
  auto *wrapLayout = new QGridLayout(wrapGroup);
  AutoWrap = Check(wrapGroup, "AutoWrap", u"有効(&W)"_s,
                   u"この機能にだけチェックをすると右端で折り返す状態になります"_s);
  LimitedWrap = Check(wrapGroup, "LimitedWrap", u"指定文字数で折り返し(&S)"_s);
  WrapWordCount = DigitsBox(wrapGroup, "WrapWordCount", 5);
  WrapWordCountLabel = new QLabel(u"文字数(&W):"_s, wrapGroup);
  WrapWordCountLabel->setObjectName(u"WrapWordCountLabel"_s);
  WrapWordCountLabel->setBuddy(WrapWordCount);
  wrapLayout->addWidget(AutoWrap, 0, 0, 1, 2);
  wrapLayout->addWidget(LimitedWrap, 1, 0, 1, 2);
  wrapLayout->addWidget(WrapWordCountLabel, 2, 0);
  wrapLayout->addWidget(WrapWordCount, 2, 1);
  grid->addWidget(wrapGroup, 2, 1);
  // AutoWrap governs LimitedWrap, and the two together govern the count. Both boxes need a
  // handler, since either one can change whether the count is in use.
  connect(AutoWrap, &QCheckBox::clicked, this, &TEditorOptionForm::AutoWrapClick);
  connect(LimitedWrap, &QCheckBox::clicked, this, &TEditorOptionForm::LimitedWrapClick);
}

void TEditorOptionForm::BuildEditPage() {
  EditPage = new QWidget(PageControl);
  EditPage->setObjectName(u"EditPage"_s);
  PageControl->addTab(EditPage, u"編集補助の設定"_s);
  auto *grid = new QGridLayout(EditPage);

  auto *marks = new QGroupBox(u"編集記号の表示"_s, EditPage);
  auto *marksLayout = new QVBoxLayout(marks);
  ShowReturn = Check(marks, "ShowReturn", u"改行記号(&R)"_s);
  ShowEof = Check(marks, "ShowEof", u"[EOF] (&E)"_s);
  ShowDBSpace = Check(marks, "ShowDBSpace", u"全角スペース(&D)"_s);
  ShowSBSpace = Check(marks, "ShowSBSpace", u"半角スペース(&S)"_s);
  ShowTab = Check(marks, "ShowTab", u"タブ文字(&T)"_s);
  for (QCheckBox *box : {ShowReturn, ShowEof, ShowDBSpace, ShowSBSpace, ShowTab})
    marksLayout->addWidget(box);
  grid->addWidget(marks, 0, 0);

  auto *lineMarks = new QGroupBox(u"ライン強調の設定"_s, EditPage);
  auto *lineMarksLayout = new QVBoxLayout(lineMarks);
  ShowMarkMeta = Check(lineMarks, "ShowMarkMeta", u"META要素強調(&M)"_s);
  ShowMarkLink = Check(lineMarks, "ShowMarkLink", u"LINK要素強調(&M)"_s);
  ShowMarkId = Check(lineMarks, "ShowMarkId", u"id属性強調(&M)"_s);
  for (QCheckBox *box : {ShowMarkMeta, ShowMarkLink, ShowMarkId})
    lineMarksLayout->addWidget(box);
  grid->addWidget(lineMarks, 0, 1);

  auto *support = new QGroupBox(u"編集補助"_s, EditPage);
  auto *supportLayout = new QVBoxLayout(support);
  AutoIndent = Check(support, "AutoIndent", u"オートインデント(&A)"_s, u"改行時に前行のスペースとタブを継承します。"_s);
  KeepCaret = Check(support, "KeepCaret", u"カーソルの位置をキープ(&K)"_s);
  supportLayout->addWidget(AutoIndent);
  supportLayout->addWidget(KeepCaret);
  grid->addWidget(support, 1, 0);

  // The id of the checked button is itself the value exchanged as v.TabStyle, and the same holds
  // for SBSpaceStyle below. Reordering the captions would change the meaning of settings already
  // stored.
  TabStyle = RadioGroup(EditPage, "TabStyle", u"タブ文字の描画スタイル"_s,
                        {u"横破線"_s, u"縦破線"_s, u"矢印"_s}, 1, TabStyleItems);
  SBSpaceStyle = RadioGroup(EditPage, "SBSpaceStyle", u"半角スペース文字の描画スタイル"_s,
                            {u"コの字型"_s, u"□記号型"_s}, 1, SBSpaceStyleItems);
  grid->addWidget(TabStyle, 1, 1);
  grid->addWidget(SBSpaceStyle, 2, 1);
}

void TEditorOptionForm::BuildModePage() {
  TabSheet1 = new QWidget(PageControl);
  TabSheet1->setObjectName(u"TabSheet1"_s);
  PageControl->addTab(TabSheet1, u"表示モードの設定"_s);
  auto *layout = new QVBoxLayout(TabSheet1);
  auto *intro = new QLabel(u"ファイルの種類に応じて適切な強調表示ができるように、エディタの表示モードを切り替えることができます。\n"
                           u"カラー表示モードは拡張子別に適用されます。"_s,
                           TabSheet1);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  ViewModeAutoDetect = Check(TabSheet1, "ViewModeAutoDetect", u"表示モードの切替を自動判別する(&A)"_s);
  layout->addWidget(ViewModeAutoDetect);
  const auto &rows = EditorOptions::ModeRows();
  // The table has one row for each entry of ModeRows(), and the row number is also the index into
  // ModeExt in Show and Values. The three have to keep the same order and length.
  ViewModeExtList = new QTableWidget(int(rows.size()), 2, TabSheet1);
  ViewModeExtList->setObjectName(u"ViewModeExtList"_s);
  ViewModeExtList->setHorizontalHeaderLabels({u"ファイルの種類"_s, u"拡張子"_s});
  ViewModeExtList->verticalHeader()->hide();
  ViewModeExtList->setColumnWidth(0, 150);
  ViewModeExtList->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < int(rows.size()); ++i) {
    auto *key = new QTableWidgetItem(QString::fromLatin1(rows[std::size_t(i)].Caption));
    // Without the editable flag the file type in the first column is fixed. The extension cell
    // beside it keeps the default flags and can be edited.
    key->setFlags(Qt::ItemIsEnabled);
    ViewModeExtList->setItem(i, 0, key);
    // The empty item has to exist, because Show and Values call item(i, 1) and use the result
    // without a null check.
    ViewModeExtList->setItem(i, 1, new QTableWidgetItem);
  }
  layout->addWidget(ViewModeExtList);
}

void TEditorOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A dialog gets a show event again when it is hidden and shown once more. Loading only the first
  // time keeps changes that are not applied yet from being overwritten by the stored values.
  if (!FShown)
    FormShow();
}

void TEditorOptionForm::FormShow() {
  FShown = true;
  // Starts from an empty list so that another call does not double the families or keep a name
  // that FontEntry inserted. Fonts has to be set by the caller before the dialog is shown.
  FontList->clear();
  FontList->addItems(Fonts);
  Show(EditorOptions::Load());
  KeepCaret->setToolTip(u"カーソルを↑↓で移動した時に文字数の異な\r\nる行を移動した時にも常に開始時の位置をキ\r\nープします。"_s);
  PageControl->setCurrentWidget(BasePage);
  // Brings the enabled states in line with the boxes just loaded. AutoWrapClick looks at both wrap
  // boxes, so LimitedWrapClick is not needed here.
  ShowLeftbarClick();
  AutoWrapClick();
}

void TEditorOptionForm::Show(const TEditorOptionValues &v) {
  KeepCaret->setChecked(v.KeepCaret);
  AutoIndent->setChecked(v.AutoIndent);
  // Turns the size into its position in TabSizes(). A size that is not in the list gives -1, which
  // is not the id of one of the buttons.
  Select(TabSizeItems, int(EditorOptions::TabSizes().indexOf(v.TabSpaceCount)));
  UseSoftTab->setChecked(v.UseSoftTab);
  UnderlineStyle->setCurrentIndex(v.LineStyle);
  LineMargin->setText(v.LineMargin);
  // FontEntry may add an entry to the list, so the list has to be filled before this line runs.
  FontList->setCurrentIndex(FontEntry(FontList, v.FontName));
  SizeList->setCurrentText(v.FontSize);
  ViewModeAutoDetect->setChecked(v.ModeAutoDetect);
  for (int i = 0; i < ViewModeExtList->rowCount(); ++i)
    ViewModeExtList->item(i, 1)->setText(v.ModeExt[std::size_t(i)]);
  ShowLeftbar->setChecked(v.ShowLeftbar);
  LineNumberMode->setChecked(v.LineNumberMode);
  LeftBarRightPadding->setText(v.RightPadding);
  WheelScrollLineCount->setText(v.WheelScrollLineCount);
  ShowRuler->setChecked(v.ShowRuler);
  CrossRuler->setChecked(v.CrossRuler);
  ShowMarkMeta->setChecked(v.ShowMarkMeta);
  ShowMarkLink->setChecked(v.ShowMarkLink);
  ShowMarkId->setChecked(v.ShowMarkId);
  ShowEof->setChecked(v.ShowEof);
  ShowReturn->setChecked(v.ShowReturn);
  ShowUnderline->setChecked(v.ShowUnderline);
  ShowCurrentlineBG->setChecked(v.ShowCurrentlineBG);
  ShowDBSpace->setChecked(v.ShowDBSpace);
  ShowSBSpace->setChecked(v.ShowSBSpace);
  ShowTab->setChecked(v.ShowTab);
  Select(TabStyleItems, v.TabStyle);
  Select(SBSpaceStyleItems, v.SBSpaceStyle);
  AutoWrap->setChecked(v.AutoWrap);
  LimitedWrap->setChecked(v.LimitedWrap);
  WrapWordCount->setText(v.WrapWordCount);
  // No widget shows this value. It is kept in the form so that Values can hand back what was
  // loaded.
  FStoredTabSpaceCount = v.StoredTabSpaceCount;
}

// The reverse of Show: it reads the widgets and changes nothing, so it can be called at any time
// after construction. Disabled controls are read as well, so a wrap count keeps its text while
// wrapping is switched off.
TEditorOptionValues TEditorOptionForm::Values() const {
  TEditorOptionValues v;
  v.KeepCaret = KeepCaret->isChecked();
  v.AutoIndent = AutoIndent->isChecked();
  // checkedId is -1 when no button is checked. The size then goes out as 0, and the list is not
  // indexed with -1.
  const int tab = TabSizeItems->checkedId();
  v.TabSpaceCount = tab >= 0 ? EditorOptions::TabSizes()[tab] : 0;
  v.StoredTabSpaceCount = FStoredTabSpaceCount;
  v.UseSoftTab = UseSoftTab->isChecked();
  v.LineStyle = UnderlineStyle->currentIndex();
  v.LineMargin = LineMargin->text();
  // With no entry selected, as after FontEntry returned -1, the name goes out as an empty string.
  v.FontName = FontList->currentIndex() >= 0 ? FontList->currentText() : QString();
  v.FontSize = SizeList->currentText();
  v.ModeAutoDetect = ViewModeAutoDetect->isChecked();
  for (int i = 0; i < ViewModeExtList->rowCount(); ++i)
    v.ModeExt[std::size_t(i)] = ViewModeExtList->item(i, 1)->text();
  v.ShowLeftbar = ShowLeftbar->isChecked();
  v.LineNumberMode = LineNumberMode->isChecked();
  v.RightPadding = LeftBarRightPadding->text();
  v.WheelScrollLineCount = WheelScrollLineCount->text();
  v.ShowRuler = ShowRuler->isChecked();
  v.CrossRuler = CrossRuler->isChecked();
  v.ShowMarkMeta = ShowMarkMeta->isChecked();
  v.ShowMarkLink = ShowMarkLink->isChecked();
  v.ShowMarkId = ShowMarkId->isChecked();
  v.ShowEof = ShowEof->isChecked();
  v.ShowReturn = ShowReturn->isChecked();
  v.ShowUnderline = ShowUnderline->isChecked();
  v.ShowCurrentlineBG = ShowCurrentlineBG->isChecked();
  v.ShowDBSpace = ShowDBSpace->isChecked();
  v.ShowSBSpace = ShowSBSpace->isChecked();
  v.ShowTab = ShowTab->isChecked();
  // With no button checked, the id -1 becomes 0, the first style. The next line does the same.
  v.TabStyle = qMax(0, TabStyleItems->checkedId());
  v.SBSpaceStyle = qMax(0, SBSpaceStyleItems->checkedId());
  v.AutoWrap = AutoWrap->isChecked();
  v.LimitedWrap = LimitedWrap->isChecked();
  v.WrapWordCount = WrapWordCount->text();
  return v;
}

bool TEditorOptionForm::ApplyClick() {
  // The widgets are read once, before the store begins, so that the lambda works on a fixed copy.
  const TEditorOptionValues values = Values();
  if (!OptionIni::StoreOrReport(this, [&] { EditorOptions::Store(values); }))
    return false;
  // Reached only after a successful store, because the program reads the stored keys again and
  // would otherwise take up the old ones. The hook is optional, and without it the settings are
  // just stored.
  if (ApplyToProgram)
    ApplyToProgram();
  return true;
}

void TEditorOptionForm::Button1Click() {
  // After a failed store the dialog stays open, so the entries are not lost and the user can try
  // again.
  if (ApplyClick())
    accept();
}

// Closes without storing. Whatever an earlier press of Apply stored stays in force.
void TEditorOptionForm::Button4Click() { reject(); }

// Rewrites the box as a plain number while the user types: a text read as 5 but typed as "05"
// becomes "5". The fallback passed for text without a number is 0.
void TEditorOptionForm::LineMarginChange() {
  const QString text = QString::number(OptionIni::IntegerOr(LineMargin->text(), 0));
  // setText moves the cursor to the end, so it is called only when the text really differs.
  // Otherwise each edit in the middle of the number would make the cursor jump.
  if (LineMargin->text() != text)
    LineMargin->setText(text);
}

void TEditorOptionForm::AutoWrapClick() {
  LimitedWrap->setEnabled(AutoWrap->isChecked());
  // The count matters only when both boxes are checked. With AutoWrap on and LimitedWrap off,
  // LimitedWrap can be clicked but the count stays disabled.
  const bool count = AutoWrap->isChecked() && LimitedWrap->isChecked();
  WrapWordCount->setEnabled(count);
  WrapWordCountLabel->setEnabled(count);
}

// AutoWrap need not be tested here, because LimitedWrap can be clicked only while AutoWrapClick
// has it enabled.
void TEditorOptionForm::LimitedWrapClick() {
  WrapWordCount->setEnabled(LimitedWrap->isChecked());
  WrapWordCountLabel->setEnabled(LimitedWrap->isChecked());
}

// Only the enabled state changes. LineNumberMode keeps its check mark, and Values still stores it
// while the line numbers are hidden.
void TEditorOptionForm::ShowLeftbarClick() { LineNumberMode->setEnabled(ShowLeftbar->isChecked()); }
