/*
 * Runs the file selector's options dialog. Most options simply sit in their widgets: Show fills
 * them from the loaded values and Values reads them back on Apply. Colours, text styles and the
 * file name size take another path, since one set of widgets serves several colour tabs: each edit
 * is written at once into DrawingInfo, and switching tabs reloads the widgets from it. FLoading
 * separates the two directions, so that filling widgets is not mistaken for user edits.
 * CurrentFolder has to be set before the first show, which triggers the loading. Apply stores both
 * halves together and then calls ReloadFileSelector.
 */
#include "settings/TFileSelectorOptionForm.h"

#include "markup/HtmlMethod.h"
#include "settings/OptionIni.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace OptionWidgets;

namespace {

// Key of the dynamic Qt property in which a colour button keeps its colour number. The style sheet
// is for display and is never parsed back.
const char *const ColorProperty = "PanelColor";

// The buddy link is what makes an "&" mnemonic in the caption move the focus to the input widget;
// without it the label's shortcut does nothing.
QLabel *BuddyLabel(const QString &caption, QWidget *buddy, QWidget *parent) {
  auto *label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  return label;
}

QLineEdit *TextBox(QWidget *parent, const char *name) {
  auto *box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QToolButton *SwapButton(QWidget *parent, const char *name, const QString &hint) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(u"⇄"_s);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// Builds widgets and connections but loads no settings; that waits for the first show, when the
// owner has had the chance to fill in CurrentFolder and the callbacks. The order of the Build
// calls is the order of the tabs.
TFileSelectorOptionForm::TFileSelectorOptionForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"FileSelectorOptionForm"_s);
  setWindowTitle(u"ファイルセレクターの設定"_s);
  auto *layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(u"PageControl"_s);
  layout->addWidget(PageControl);
  BuildCommonPage();
  BuildBehaviourPage();
  BuildColorPage();
  BuildUniquePage();

  // Button1, Button2 and ApplyOption receive their widgets in this call, so the naming and the
  // connections below have to follow it.
  layout->addLayout(OkCancelApplyRow(this, "Button2", Button1, Button2, ApplyOption));
  ApplyOption->setObjectName(u"ApplyOption"_s);
  connect(Button1, &QPushButton::clicked, this, &TFileSelectorOptionForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // The lambda drops the bool result: after Apply the dialog stays open whether or not storing
  // succeeded. Button1Click is the caller that acts on the result.
  connect(ApplyOption, &QPushButton::clicked, this, [this] { ApplyOptionClick(); });
}

void TFileSelectorOptionForm::BuildCommonPage() {
  CommonPage = new QWidget(PageControl);
  CommonPage->setObjectName(u"CommonPage"_s);
  PageControl->addTab(CommonPage, u"表示設定"_s);
  auto *grid = new QGridLayout(CommonPage);

  ShowHiddenFile = Check(CommonPage, "ShowHiddenFile", u"隠しファイル(&H)"_s);
  ShowFolder = Check(CommonPage, "ShowFolder", u"フォルダー(&F)"_s);
  ShowReadOnly = Check(CommonPage, "ShowReadOnly", u"読みとり専用(&R)"_s);
  ShowSystemFile = Check(CommonPage, "ShowSystemFile", u"システム(&S)"_s);
  ShowBackupFile = Check(CommonPage, "ShowBackupFile", u"バックアップファイル(&B)"_s);
  grid->addWidget(Group(CommonPage, u"表示するファイルの種類"_s,
                        {ShowHiddenFile, ShowFolder, ShowReadOnly, ShowSystemFile, ShowBackupFile}),
                  0, 0, 2, 1);

  ShowStatusIcon = Check(CommonPage, "ShowStatusIcon", u"ナビゲーターアイコンを表示(&S)"_s);
  ShowFileIcon = Check(CommonPage, "ShowFileIcon", u"ファイルアイコンの表示(&F)"_s);
  ShowCharCode = Check(CommonPage, "ShowCharCode", u"文字コード情報の表示(&F)"_s);
  grid->addWidget(
      Group(CommonPage, u"表示するお知らせ情報"_s, {ShowStatusIcon, ShowFileIcon, ShowCharCode}), 0,
      1);

  auto *fontGroup = new QGroupBox(u"フォントサイズの設定"_s, CommonPage);
  auto *fontLayout = new QHBoxLayout(fontGroup);
  FileSelectorFileNameSize = new QComboBox(fontGroup);
  FileSelectorFileNameSize->setObjectName(u"FileSelectorFileNameSize"_s);
  // The list offers 7 to 18, but other text can be typed; FileSelectorOptions::FileNameSizeOf
  // turns whatever is entered into the stored size.
  FileSelectorFileNameSize->setEditable(true);
  for (int size = 7; size <= 18; ++size) FileSelectorFileNameSize->addItem(QString::number(size));
  FileSelectorFileNameSize->setCurrentText(u"10"_s);
  fontLayout->addWidget(BuddyLabel(u"ファイル名(&N):"_s, FileSelectorFileNameSize, fontGroup));
  fontLayout->addWidget(FileSelectorFileNameSize);
  fontLayout->addWidget(new QLabel(u"pt."_s, fontGroup));
  fontLayout->addStretch();
  grid->addWidget(fontGroup, 1, 1);
  // Connected after the list and the initial "10" are set. Those calls change the text too, and
  // StoreUnlessLoading would then reach for ColorTabSet and the style widgets, which
  // BuildColorPage creates later.
  connect(FileSelectorFileNameSize, &QComboBox::currentTextChanged, this,
          &TFileSelectorOptionForm::StoreUnlessLoading);

  auto *heightGroup = new QGroupBox(u"項目の大きさ"_s, CommonPage);
  auto *heightLayout = new QHBoxLayout(heightGroup);
  ItemHeightSize = new QSlider(Qt::Horizontal, heightGroup);
  ItemHeightSize->setObjectName(u"ItemHeightSize"_s);
  // QSlider clamps to this range, so a loaded height of 30 would show as 24, and Values would hand
  // 24 to the next Apply.
  ItemHeightSize->setRange(12, 24);
  ItemHeightSize->setPageStep(1);
  ItemHeightSize->setTickPosition(QSlider::TicksBelow);
  heightLayout->addWidget(ItemHeightSize);
  grid->addWidget(heightGroup, 2, 0, 1, 2);
  // The tooltip follows each change of value, but it pops up at the cursor only while the handle
  // is being dragged; keyboard steps and the loading in Show just update the text.
  connect(ItemHeightSize, &QSlider::valueChanged, this, [this](int value) {
    ItemHeightSize->setToolTip(QString::number(value));
    if (ItemHeightSize->isSliderDown())
      QToolTip::showText(QCursor::pos(), QString::number(value), ItemHeightSize);
  });
  grid->setRowStretch(3, 1);
}

// Despite its member name, ColorPage is the behaviour tab with opening style, sort order and
// extension lists. The colours are on TabSheet1.
void TFileSelectorOptionForm::BuildBehaviourPage() {
  ColorPage = new QWidget(PageControl);
  ColorPage->setObjectName(u"ColorPage"_s);
  PageControl->addTab(ColorPage, u"動作設定"_s);
  auto *layout = new QVBoxLayout(ColorPage);
  OpenImageStyle =
      RadioGroup(ColorPage, "OpenImageStyle", u"画像ファイルの開き方"_s,
                 {u"関連付け(&R)"_s, u"ピクチャーブラウザー(&E)"_s}, 2, OpenImageStyleItems);
  SortStyle = RadioGroup(ColorPage, "SortStyle", u"ファイルの並び順"_s,
                         {u"ファイル名"_s, u"拡張子"_s, u"ファイルの種類"_s}, 3, SortStyleItems);
  layout->addWidget(OpenImageStyle);
  layout->addWidget(SortStyle);

  auto *extensions = new QGroupBox(u"表示ファイル拡張子"_s, ColorPage);
  auto *extLayout = new QGridLayout(extensions);
  DefaultVisibleExt = TextBox(extensions, "DefaultVisibleExt");
  BackupExt = TextBox(extensions, "BackupExt");
  extLayout->addWidget(BuddyLabel(u"共通の表示拡張子(&D):"_s, DefaultVisibleExt, extensions), 0, 0);
  extLayout->addWidget(DefaultVisibleExt, 0, 1);
  extLayout->addWidget(BuddyLabel(u"バックアップファイルの拡張子(&B):"_s, BackupExt, extensions), 1,
                       0);
  extLayout->addWidget(BackupExt, 1, 1);
  layout->addWidget(extensions);
  layout->addStretch();
}

// Makes a button that serves as a colour swatch. Capturing the panel lets all swatches share
// ColorPanelClick. No colour is set here: until SetPanelColor runs, PanelColor reads the missing
// property as 0.
QPushButton *TFileSelectorOptionForm::ColorPanel(QWidget *parent, const char *name,
                                                 const QString &hint) {
  auto *panel = new QPushButton(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setToolTip(hint);
  panel->setFixedSize(48, 20);
  connect(panel, &QPushButton::clicked, this, [this, panel] { ColorPanelClick(panel); });
  return panel;
}

// Lays out the tab whose widgets edit DrawingInfo. The upper part belongs to the entry selected in
// ColorTabSet, while the base colours at the bottom are common to all entries.
void TFileSelectorOptionForm::BuildColorPage() {
  TabSheet1 = new QWidget(PageControl);
  TabSheet1->setObjectName(u"TabSheet1"_s);
  PageControl->addTab(TabSheet1, u"カラー設定"_s);
  auto *layout = new QVBoxLayout(TabSheet1);

  // A bare QTabBar rather than a QTabWidget: there are no pages behind the tabs. The same widgets
  // below are refilled by ShowStyle for whichever tab is current.
  ColorTabSet = new QTabBar(TabSheet1);
  ColorTabSet->setObjectName(u"ColorTabSet"_s);
  for (int tab = 0; tab < FileSelectorOptions::ColorTabCount; ++tab)
    ColorTabSet->addTab(QString::fromUtf8(FileSelectorOptions::ColorTabCaption(tab)));
  layout->addWidget(ColorTabSet);
  UseColorOption = Check(TabSheet1, "UseColorOption", u"この項目に個別カラーを設定する(&C)"_s);
  layout->addWidget(UseColorOption);

  auto *row = new QHBoxLayout;
  ColorOptionGroup = new QGroupBox(u"設定項目"_s, TabSheet1);
  ColorOptionGroup->setObjectName(u"ColorOptionGroup"_s);
  auto *styleLayout = new QGridLayout(ColorOptionGroup);
  FontColor = ColorPanel(ColorOptionGroup, "FontColor", u"クリックで色指定"_s);
  BackColor = ColorPanel(ColorOptionGroup, "BackColor", u"クリックで色指定"_s);
  FontColorLabel = new QLabel(u"文字色:"_s, ColorOptionGroup);
  BackColorLabel = new QLabel(u"背景色:"_s, ColorOptionGroup);
  Exchange = SwapButton(ColorOptionGroup, "Exchange", u"文字色と背景色の反転"_s);
  IsBold = Check(ColorOptionGroup, "IsBold", u"強調"_s);
  IsItalic = Check(ColorOptionGroup, "IsItalic", u"斜体"_s);
  IsUnderline = Check(ColorOptionGroup, "IsUnderline", u"下線"_s);
  styleLayout->addWidget(FontColorLabel, 0, 0);
  styleLayout->addWidget(FontColor, 0, 1);
  // Spans both colour rows, so the swap button stands beside the two swatches it exchanges.
  styleLayout->addWidget(Exchange, 0, 2, 2, 1);
  styleLayout->addWidget(BackColorLabel, 1, 0);
  styleLayout->addWidget(BackColor, 1, 1);
  styleLayout->addWidget(IsBold, 2, 0);
  styleLayout->addWidget(IsItalic, 2, 1);
  styleLayout->addWidget(IsUnderline, 2, 2);
  row->addWidget(ColorOptionGroup);

  CustomGroup = new QGroupBox(u"対象設定"_s, TabSheet1);
  CustomGroup->setObjectName(u"CustomGroup"_s);
  auto *customLayout = new QGridLayout(CustomGroup);
  CustomExt = TextBox(CustomGroup, "CustomExt");
  CustomWord = TextBox(CustomGroup, "CustomWord");
  CustomFileKind = new QComboBox(CustomGroup);
  CustomFileKind->setObjectName(u"CustomFileKind"_s);
  CustomFileKind->addItems(
      {u"（なし）"_s, u"ファイル"_s, u"フォルダ"_s, u"画像ファイル(*.jpg;*.png;*.gif;*.bmp)"_s});
  customLayout->addWidget(BuddyLabel(u"対象拡張子(E):"_s, CustomExt, CustomGroup), 0, 0);
  customLayout->addWidget(CustomExt, 0, 1);
  customLayout->addWidget(BuddyLabel(u"検索文字列(&S):"_s, CustomWord, CustomGroup), 1, 0);
  customLayout->addWidget(CustomWord, 1, 1);
  customLayout->addWidget(BuddyLabel(u"ファイル種類(&K):"_s, CustomFileKind, CustomGroup), 2, 0);
  customLayout->addWidget(CustomFileKind, 2, 1);
  row->addWidget(CustomGroup);
  layout->addLayout(row);

  auto *baseGroup = new QGroupBox(u"基本カラー設定"_s, TabSheet1);
  auto *baseLayout = new QHBoxLayout(baseGroup);
  BaseFontColor = ColorPanel(baseGroup, "BaseFontColor", u"クリックで色指定"_s);
  BaseBackColor = ColorPanel(baseGroup, "BaseBackColor", u"クリックで色指定"_s);
  NavigatorColor = ColorPanel(baseGroup, "NavigatorColor", u"クリックで色指定"_s);
  BaseClrExchange = SwapButton(baseGroup, "BaseClrExchange", u"文字色と背景色を交換"_s);
  baseLayout->addWidget(new QLabel(u"文字色:"_s, baseGroup));
  baseLayout->addWidget(BaseFontColor);
  baseLayout->addWidget(BaseClrExchange);
  baseLayout->addWidget(new QLabel(u"背景色:"_s, baseGroup));
  baseLayout->addWidget(BaseBackColor);
  baseLayout->addWidget(new QLabel(u"ナビゲータアイコン:"_s, baseGroup));
  baseLayout->addWidget(NavigatorColor);
  baseLayout->addStretch();
  layout->addWidget(baseGroup);
  layout->addStretch();

  // The connections come last because building already emits signals: the first addTab makes tab 0
  // current, and filling CustomFileKind selects its first item. Connected earlier, those would run
  // the handlers on widgets not yet created or on a DrawingInfo not yet loaded.
  connect(ColorTabSet, &QTabBar::currentChanged, this, &TFileSelectorOptionForm::ColorTabSetChange);
  for (QCheckBox *box : {UseColorOption, IsBold, IsItalic, IsUnderline})
    connect(box, &QCheckBox::toggled, this, &TFileSelectorOptionForm::StoreUnlessLoading);
  for (QLineEdit *box : {CustomExt, CustomWord})
    connect(box, &QLineEdit::textChanged, this, &TFileSelectorOptionForm::StoreUnlessLoading);
  connect(CustomFileKind, &QComboBox::currentIndexChanged, this,
          &TFileSelectorOptionForm::StoreUnlessLoading);
  connect(Exchange, &QToolButton::clicked, this, &TFileSelectorOptionForm::ExchangeClick);
  connect(BaseClrExchange, &QToolButton::clicked, this,
          &TFileSelectorOptionForm::BaseClrExchangeClick);
}

// Options for CurrentFolder alone. Apart from enabling the extension box, nothing here reacts to
// edits; Values collects the state on Apply.
void TFileSelectorOptionForm::BuildUniquePage() {
  UniquePage = new QWidget(PageControl);
  UniquePage->setObjectName(u"UniquePage"_s);
  PageControl->addTab(UniquePage, u"フォルダ固有設定"_s);
  auto *layout = new QVBoxLayout(UniquePage);
  CurrentDirPanel = new QLabel(UniquePage);
  CurrentDirPanel->setObjectName(u"CurrentDirPanel"_s);
  CurrentDirPanel->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(CurrentDirPanel);

  IsExceptionDir =
      Check(UniquePage, "IsExceptionDir", u"このフォルダではデザイン設定を適用しない。"_s);
  IgnoreSnippet =
      Check(UniquePage, "IgnoreSnippet", u"このフォルダでは初期挿入スニペットを適用しない。"_s);
  layout->addWidget(Group(UniquePage, u"例外設定"_s, {IsExceptionDir, IgnoreSnippet}));

  auto *extensions = new QGroupBox(u"表示するファイルの拡張子"_s, UniquePage);
  auto *extLayout = new QVBoxLayout(extensions);
  UseUniqueVisibleExt =
      Check(extensions, "UseUniqueVisibleExt", u"共通設定よりも下記の表示拡張子を優先する(&S)"_s);
  UniqueVisibleExt = TextBox(extensions, "UniqueVisibleExt");
  extLayout->addWidget(UseUniqueVisibleExt);
  extLayout->addWidget(UniqueVisibleExt);
  layout->addWidget(extensions);
  layout->addStretch();
  connect(UseUniqueVisibleExt, &QCheckBox::toggled, this,
          &TFileSelectorOptionForm::UseUniqueVisibleExtClick);
}

// Loads on the first show only. If the dialog is hidden and shown again, FShown keeps the widgets
// as they were instead of overwriting them with stored values.
void TFileSelectorOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!FShown)
    FormShow();
}

// Brings the dialog to its starting state: plain options first, then DrawingInfo, then the first
// colour tab. DrawingInfo must be loaded before ColorTabSetChange, because ShowStyle copies from
// it into the widgets.
void TFileSelectorOptionForm::FormShow() {
  FShown = true;
  CurrentDirPanel->setText(FileSelectorOptions::FolderCaption(CurrentFolder));
  Show(FileSelectorOptions::Load(CurrentFolder));
  // Called by hand because toggled fires only on a change. With a stored false and a box that is
  // already unchecked, no signal comes and UniqueVisibleExt would stay enabled.
  UseUniqueVisibleExtClick();
  TFileSelector::LoadDrawingInfo(DrawingInfo);
  // setCurrentIndex(0) emits currentChanged when leaving another tab but not when tab 0 is already
  // current. Blocking the signal and calling ColorTabSetChange directly gives exactly one refresh
  // in both cases.
  const QSignalBlocker blocker(ColorTabSet);
  ColorTabSet->setCurrentIndex(0);
  ColorTabSetChange(0);
  PageControl->setCurrentWidget(CommonPage);
}

// Counterpart of Values: an option added to one needs its line in the other, or Apply would store
// a default in place of the loaded value. Colours, styles and the file name size are left to
// ShowStyle.
void TFileSelectorOptionForm::Show(const TFileSelectorOptionValues &v) {
  DefaultVisibleExt->setText(v.DefaultExt);
  ShowFolder->setChecked(v.ShowFolder);
  ShowHiddenFile->setChecked(v.ShowHiddenFile);
  ShowReadOnly->setChecked(v.ShowReadOnly);
  ShowSystemFile->setChecked(v.ShowSystemFile);
  ShowBackupFile->setChecked(v.ShowBackupFile);
  BackupExt->setText(v.BackupExt);
  UseUniqueVisibleExt->setChecked(v.UseVisibleExt);
  UniqueVisibleExt->setText(v.VisibleExt);
  IsExceptionDir->setChecked(v.IsExceptionDir);
  IgnoreSnippet->setChecked(v.IgnoreSnippet);
  ItemHeightSize->setValue(v.ItemHeight);
  ShowStatusIcon->setChecked(v.ShowStatusIcon);
  ShowFileIcon->setChecked(v.ShowFileIcon);
  ShowCharCode->setChecked(v.ShowCharCode);
  Select(OpenImageStyleItems, v.OpenImageStyle);
  Select(SortStyleItems, v.SortStyle);
  // Remembered for Values, which falls back on them when a radio group has no button checked.
  FStoredOpenImageStyle = v.OpenImageStyle;
  FStoredSortStyle = v.SortStyle;
}

// Reads the plain options from the widgets without changing anything. The extension lists are
// returned as typed; ApplyOptionClick completes them. VisibleExt is included even while its box is
// disabled, so switching the option off does not lose the text.
TFileSelectorOptionValues TFileSelectorOptionForm::Values() const {
  TFileSelectorOptionValues v;
  v.DefaultExt = DefaultVisibleExt->text();
  v.ShowFolder = ShowFolder->isChecked();
  v.ShowHiddenFile = ShowHiddenFile->isChecked();
  v.ShowReadOnly = ShowReadOnly->isChecked();
  v.ShowSystemFile = ShowSystemFile->isChecked();
  v.ShowBackupFile = ShowBackupFile->isChecked();
  v.BackupExt = BackupExt->text();
  v.ShowStatusIcon = ShowStatusIcon->isChecked();
  v.ShowFileIcon = ShowFileIcon->isChecked();
  v.ShowCharCode = ShowCharCode->isChecked();
  // A stored value that names no choice is kept while none is chosen.
  v.OpenImageStyle = OpenImageStyleItems->checkedId() >= 0 ? OpenImageStyleItems->checkedId()
                                                           : FStoredOpenImageStyle;
  v.SortStyle = SortStyleItems->checkedId() >= 0 ? SortStyleItems->checkedId() : FStoredSortStyle;
  v.ItemHeight = ItemHeightSize->value();
  v.UseVisibleExt = UseUniqueVisibleExt->isChecked();
  v.VisibleExt = UniqueVisibleExt->text();
  v.IsExceptionDir = IsExceptionDir->isChecked();
  v.IgnoreSnippet = IgnoreSnippet->isChecked();
  return v;
}

void TFileSelectorOptionForm::UseUniqueVisibleExtClick() {
  UniqueVisibleExt->setEnabled(UseUniqueVisibleExt->isChecked());
}

// Shows the target fields for the custom tab alone, then loads the tab. The tab being left needs
// no saving here, since each edit to it has already gone into DrawingInfo.
void TFileSelectorOptionForm::ColorTabSetChange(int tab) {
  CustomGroup->setVisible(tab == FileSelectorOptions::CustomColorTab);
  ShowStyle(tab);
}

// Copies one tab's style and the common settings from DrawingInfo into the widgets;
// StoreShownStyle is the reverse.
void TFileSelectorOptionForm::ShowStyle(int tab) {
  // Without this flag, the first setter that changes a widget would trigger StoreShownStyle. The
  // tab bar already points to the new tab, so going from a bold tab to a plain one would write the
  // old tab's bold flag and colours into the new tab's entry before they had been read.
  FLoading = true;
  if (tab == FileSelectorOptions::CustomColorTab) {
    CustomExt->setText(DrawingInfo.Custom_FileExt);
    CustomWord->setText(DrawingInfo.Custom_FileWord);
    CustomFileKind->setCurrentIndex(DrawingInfo.Custom_FileKind);
  }
  FileSelectorFileNameSize->setCurrentText(QString::number(DrawingInfo.FileNameSize));
  SetPanelColor(BaseFontColor, DrawingInfo.BaseFontColor);
  SetPanelColor(BaseBackColor, DrawingInfo.BaseBackColor);
  SetPanelColor(NavigatorColor, DrawingInfo.NavigatorColor);
  const bool on = FileSelectorOptions::SwitchOfTab(DrawingInfo, tab);
  // A reference into DrawingInfo, not a copy, so a store in the middle of loading would also
  // change the values still to be read below.
  const TFileSelectorStyle &style = FileSelectorOptions::StyleOfTab(DrawingInfo, tab);
  UseColorOption->setChecked(on);
  SetPanelColor(BackColor, style.BackColor);
  SetPanelColor(FontColor, style.FontColor);
  IsBold->setChecked(style.Bold);
  IsItalic->setChecked(style.Italic);
  IsUnderline->setChecked(style.Underline);
  // Needed here because the loading flag suppresses StoreShownStyle, which otherwise updates the
  // enabled state when the check box is toggled.
  EnableStyleControls(on);
  FLoading = false;
}

// UseColorOption is left out on purpose of the list, as disabling it would leave no way to switch
// the tab's colours on again. Disabled widgets keep their contents, so switching off and on
// restores the same style.
void TFileSelectorOptionForm::EnableStyleControls(bool enabled) {
  for (QWidget *control : std::initializer_list<QWidget *>{
           FontColor, BackColor, FontColorLabel, BackColorLabel, IsBold, IsItalic, IsUnderline,
           Exchange, ColorOptionGroup, CustomGroup})
    control->setEnabled(enabled);
}

// Slot for the widgets that ShowStyle also sets from code. Qt lets it ignore the signals'
// arguments, so check boxes, text boxes and combo boxes can share it.
void TFileSelectorOptionForm::StoreUnlessLoading() {
  if (!FLoading)
    StoreShownStyle();
}

// Writes all shown widgets into DrawingInfo, whichever one changed. Ticking bold on tab 2, for
// example, sets Bold in the entry StyleOfTab gives for tab 2 and rewrites the other fields with
// the values they already had. Nothing reaches the settings file until Apply.
void TFileSelectorOptionForm::StoreShownStyle() {
  const int tab = ColorTabSet->currentIndex();
  FileSelectorOptions::SwitchOfTab(DrawingInfo, tab) = UseColorOption->isChecked();
  TFileSelectorStyle &style = FileSelectorOptions::StyleOfTab(DrawingInfo, tab);
  style.FontColor = PanelColor(FontColor);
  style.BackColor = PanelColor(BackColor);
  style.Bold = IsBold->isChecked();
  style.Italic = IsItalic->isChecked();
  style.Underline = IsUnderline->isChecked();
  if (tab == FileSelectorOptions::CustomColorTab) {
    DrawingInfo.Custom_FileExt = CustomExt->text();
    DrawingInfo.Custom_FileWord = CustomWord->text();
    DrawingInfo.Custom_FileKind = CustomFileKind->currentIndex();
  }
  // Runs at every keystroke in the size box. The converted number is not written back into the box
  // here, so typing is undisturbed; the next ShowStyle displays it.
  DrawingInfo.FileNameSize =
      FileSelectorOptions::FileNameSizeOf(FileSelectorFileNameSize->currentText());
  DrawingInfo.BaseFontColor = PanelColor(BaseFontColor);
  DrawingInfo.BaseBackColor = PanelColor(BaseBackColor);
  DrawingInfo.NavigatorColor = PanelColor(NavigatorColor);
  EnableStyleControls(UseColorOption->isChecked());
}

// PickColor receives the current colour and replaces it with the chosen one; false leaves the
// swatch and DrawingInfo as they were. With no PickColor set, a click does nothing.
void TFileSelectorOptionForm::ColorPanelClick(QPushButton *panel) {
  if (FLoading || !PickColor)
    return;
  int color = int(PanelColor(panel));
  if (!PickColor(color))
    return;
  SetPanelColor(panel, unsigned(color));
  // Changing a swatch's property emits no signal connected here, so the store has to be called
  // explicitly, as in the two exchange handlers.
  StoreShownStyle();
}

// Swaps the current tab's two colours. The font colour is saved first because the next line
// overwrites it: colours 1 and 2 become 2 and 1.
void TFileSelectorOptionForm::ExchangeClick() {
  const unsigned font = PanelColor(FontColor);
  SetPanelColor(FontColor, PanelColor(BackColor));
  SetPanelColor(BackColor, font);
  StoreShownStyle();
}

// Same swap for the base colours, which apply whatever tab is selected; the navigator icon colour
// is not touched.
void TFileSelectorOptionForm::BaseClrExchangeClick() {
  const unsigned font = PanelColor(BaseFontColor);
  SetPanelColor(BaseFontColor, PanelColor(BaseBackColor));
  SetPanelColor(BaseBackColor, font);
  StoreShownStyle();
}

unsigned TFileSelectorOptionForm::PanelColor(const QPushButton *panel) {
  return panel->property(ColorProperty).toUInt();
}

// Sets the number and the look together; setting just one would make the swatch show a colour
// other than the one stored. The number is kept unconverted, and the ARGB conversion with full
// opacity serves the display alone.
void TFileSelectorOptionForm::SetPanelColor(QPushButton *panel, unsigned color) {
  panel->setProperty(ColorProperty, color);
  const QColor shown = QColor::fromRgba(THtmlMethod::ColorToArgb(int(color), 255));
  panel->setStyleSheet(u"background-color: %1; border: 1px solid gray;"_s.arg(shown.name()));
}

// Returns true when everything was stored. False skips the reload and makes Button1Click leave the
// dialog open with the entries intact.
bool TFileSelectorOptionForm::ApplyOptionClick() {
  TFileSelectorOptionValues values = Values();
  FileSelectorOptions::EndExtensionLists(values);
  // The completed lists go back into the boxes before storing, so the user sees the text that is
  // written, and a second Apply starts from it.
  UniqueVisibleExt->setText(values.VisibleExt);
  DefaultVisibleExt->setText(values.DefaultExt);
  BackupExt->setText(values.BackupExt);
  // Plain options come from the values just read, while colours, styles and the file name size
  // come from DrawingInfo, which the edit handlers have kept current.
  if (!OptionIni::StoreOrReport(
          this, [&] { FileSelectorOptions::Store(values, CurrentFolder, DrawingInfo); }))
    return false;
  // Called after the store, so that a selector reading its settings again finds the new ones. The
  // callback is optional.
  if (ReloadFileSelector)
    ReloadFileSelector();
  return true;
}

// OK is Apply followed by closing. Cancel goes straight to reject, which drops edits made since
// the last Apply but does not undo what Apply has stored.
void TFileSelectorOptionForm::Button1Click() {
  if (ApplyOptionClick())
    accept();
}
