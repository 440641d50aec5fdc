/*
 * Lets the user edit an editor colour theme in a dialog and save, rename, open or apply it. A
 * static table ties each line of the colour list to a member of the theme struct, and the line's
 * text is the key by which getters, setters and capability checks find that member. Edits go
 * through ChangeSelected, which writes to the theme from EditedTheme(), refreshes the controls,
 * repaints the list and marks the theme modified. LoadThemeFile fills that same theme, and
 * QuerySaveTheme guards the commands that would replace unsaved edits. The Updating flag keeps
 * refreshes from counting as edits.
 */
#include "settings/TThemeForm.h"

#include "markup/HtmlMethod.h"
#include "panels/FileDialogs.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Mask for TThemeRow::Fields, the parts of a theme entry that a row exposes. ShowsBack makes the
// list paint the stored background although the row has no HasBack, so GetItemBackColor still
// reports clDefault for it and SetItemBackColor ignores it.
enum TRowField : unsigned { HasFore = 1, HasBack = 2, HasStyle = 4, ShowsBack = 8 };
// Mask for TThemeRow::Controls, the check boxes a row enables: T for FontTransparent, B for
// BackTransparent, S for bold, italic and underline together, U for underline alone. It is
// separate from Fields because a colour may be editable without being allowed to go transparent,
// as on the file bar tabs.
enum TRowControl : unsigned { T = 1, B = 2, S = 4, U = 8 };

// One line of the list. A colour row sets exactly one of Pair and Item, and only an Item has a
// Style; a heading has both null, no fields and a label that starts with '@'.
struct TThemeRow {
  const char *Label;
  const char *Sample;
  ThemeColorPair ThemeData::*Pair;
  ThemeColorItem ThemeData::*Item;
  unsigned Fields;
  unsigned Controls;
};

// Each macro fills two neighbouring initialisers, Pair and Item, so the order of those two members
// in TThemeRow must stay as it is.
#define PAIR(name) &ThemeData::name, nullptr
#define ITEM(name) nullptr, &ThemeData::name

// The position in this table is also the row number in ColorList, which the delegate hands to
// ColorListDrawItem. No label followed by a space may begin the text of another row, or RowOf
// would return whichever comes first. The tab labels are repeated as literals in IsTabBodyItem,
// IsTabBorderItem and ColorListDrawItem, so renaming one here means renaming it there too.
const std::vector<TThemeRow> &Rows() {
  static const std::vector<TThemeRow> rows = {
      {"@エディターの設定", "", nullptr, nullptr, 0, 0},
      {"基本色", "あいうえお ABC 123456789", ITEM(Base), HasFore | HasBack | HasStyle, T | B | S},
      {"HTMLタグの要素", "<ELEMENT...>", ITEM(Tag), HasFore | HasStyle, T | S},
      {"HTMLタグの属性", "ATTRIBUTE=", ITEM(Attribute), HasFore | HasStyle, T | S},
      {"引用符で囲まれた文字列（属性値）", "\"value\"", ITEM(Value), HasFore | HasStyle, T | S},
      {"属性セレクター", "[attr=value]", ITEM(AttrSelector), HasFore | HasStyle, T | S},
      {"アット規則", "@charset, @media, @import", ITEM(AtRule), HasFore | HasStyle, T | S},
      {"予約語1", "要素(CSS), 命令..etc", ITEM(Reserve1), HasFore | HasStyle, T | S},
      {"予約語2", "関数..etc", ITEM(Reserve2), HasFore | HasStyle, T | S},
      {"予約語3", "定数..etc", ITEM(Reserve3), HasFore | HasStyle, T | S},
      {"コメント1", "HTML <!-- -->", ITEM(Comment), HasFore | HasStyle | ShowsBack, T | S},
      {"コメント2", "/* */ (**) ...", ITEM(Comment2), HasFore | HasStyle | ShowsBack, T | S},
      {"コメント3", "//...", ITEM(Comment3), HasFore | HasBack | HasStyle, T | B | S},
      {"URL", "https://www.example.com/", ITEM(Url), HasFore | HasStyle, T | S},
      {"改行", "■", PAIR(Return), HasFore, T},
      {"EOF", "[EOF]", PAIR(Eof), HasFore, T},
      {"全角スペース", "■", PAIR(DbSpace), HasFore, T},
      {"半角スペース", "■", PAIR(SbSpace), HasFore, T},
      {"タブ", "■", PAIR(Tab), HasFore, T},
      {"検索ヒット", "ヒットした文字", ITEM(Highlight), HasFore | HasBack | HasStyle, T | B | S},
      {"行強調1", "<meta>", PAIR(MarkMeta), HasBack, B},
      {"行強調2", "<link>", PAIR(MarkLink), HasBack, B},
      {"行強調3", "id=", PAIR(MarkId), HasBack, B},
      {"カレント行の下線", "━━━━━", PAIR(Underline), HasFore, T},
      {"カレント行の色", "あいうえお", PAIR(CurrentLine), HasBack, B},
      {"行番号", "行番号", PAIR(LeftBar), HasFore | HasBack, T | B},
      {"行番号の境界線", "━━━━━", PAIR(LeftBarEdge), HasFore, T},
      {"ルーラー", "10 20 30 40", PAIR(Ruler), HasFore | HasBack, T | B},
      {"ルーラーの境界線", "━━━━━", PAIR(RulerEdge), HasFore, T},
      {"ワードラップ", "■", PAIR(WordWrap), HasFore, T},
      {"ワードラップの境界線", "━━━━━", PAIR(WordWrapEdge), HasFore, T},
      {"@ファイルバーの設定", "", nullptr, nullptr, 0, 0},
      {"アクティブタブ", "index.html", PAIR(TabActive), HasFore | HasBack, 0},
      {"アクティブタブのボーダー", "━━━━━", PAIR(TabActiveBorder), HasFore, 0},
      {"非アクティブタブ", "index.html", PAIR(TabNotActive), HasFore | HasBack, 0},
      {"非アクティブタブのボーダー", "━━━━━", PAIR(TabNotActiveBorder), HasFore, 0},
      {"マウスオーバータブ", "index.html", PAIR(TabMouseOver), HasFore | HasBack, 0},
      {"マウスオーバータブのボーダー", "━━━━━", PAIR(TabMouseOverBorder), HasFore, 0},
      {"グループ化タブ", "index.html", PAIR(TabGrouped), HasFore | HasBack, 0},
      {"グループ化タブのボーダー", "━━━━━", PAIR(TabGroupedBorder), HasFore, 0},
      {"フォーカスタブ", "index.html", PAIR(TabFocus), HasFore | HasBack, 0},
      {"フォーカスタブのボーダー", "━━━━━", PAIR(TabFocusBorder), HasFore, 0},
      {"編集済タブ", "index.html", ITEM(TabEdited), HasFore | HasStyle, U},
  };
  return rows;
}

#undef PAIR
#undef ITEM

// The space between label and sample is what RowOf matches on, so this format and that test must
// change together.
QString RowText(const TThemeRow &row) {
  return QString::fromUtf8(row.Label) + QLatin1Char(' ') + QString::fromUtf8(row.Sample);
}

// The row whose label followed by one space begins the text.
const TThemeRow *RowOf(const QString &rowText) {
  for (const TThemeRow &row : Rows()) {
    // The added space keeps a label from matching a longer one: "アクティブタブ " does not begin
    // "アクティブタブのボーダー ━━━━━". Headings are skipped, so they give null like an unknown text.
    if (row.Label[0] != '@' && rowText.startsWith(QString::fromUtf8(row.Label) + QLatin1Char(' ')))
      return &row;
  }
  return nullptr;
}

// Gives both kinds of row a common view of their two colours, since a ThemeColorItem converts to a
// ThemeColorPair. The pointer leads into the theme passed in, so writing through it changes that
// theme. A null row or a heading gives null.
ThemeColorPair *PairOf(ThemeData &theme, const TThemeRow *row) {
  if (!row)
    return nullptr;
  if (row->Item)
    return &(theme.*row->Item);
  return row->Pair ? &(theme.*row->Pair) : nullptr;
}

bool RowHas(const QString &rowText, unsigned field) {
  const TThemeRow *row = RowOf(rowText);
  return row && (row->Fields & field);
}

bool RowAllows(const QString &rowText, unsigned control) {
  const TThemeRow *row = RowOf(rowText);
  return row && (row->Controls & control);
}

bool IsHeading(const QString &rowText) { return rowText.startsWith(QLatin1Char('@')); }

// Cuts only the last suffix, so "dark.v2.editor" becomes "dark.v2".
QString WithoutExtension(const QString &name) { return QFileInfo(name).completeBaseName(); }

constexpr TColor Black = 0x00000000;
constexpr TColor White = 0x00FFFFFF;
const QColor FrameGrey(0xD9, 0xD9, 0xD9);

QColor Q(TColor color) { return TEditorThemes::ThemeColorToQColor(color); }

// Sets all three attributes, also to false, so nothing is left over from the font passed in.
QFont StyledFont(QFont font, TFontStyles style) {
  font.setBold(style & fsBold);
  font.setItalic(style & fsItalic);
  font.setUnderline(style & fsUnderline);
  return font;
}

// Hands the painting of list lines to the form, which knows the theme. The form is also its
// parent, so FForm does not outlive the form.
class TColorListDelegate : public QStyledItemDelegate {
public:
  explicit TColorListDelegate(TThemeForm *form) : QStyledItemDelegate(form), FForm(form) {}
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    // ColorListDrawItem changes font and pen and does not put them back, so the painter's state is
    // saved around the call.
    painter->save();
    FForm->ColorListDrawItem(*painter, index.row(), option.rect,
                             option.state & QStyle::State_Selected);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
    // The height of 24 is the one from which ColorListDrawItem derives its boxes and gaps.
    return QSize(200, 24);
  }

private:
  TThemeForm *FForm;
};

}  // namespace

// The single working copy, created on first use and shared by the whole program rather than owned
// by a form. Because it lies outside the form, const methods such as ColorListDrawItem can read it
// as well.
ThemeData &EditedTheme() {
  static ThemeData theme;
  return theme;
}

// The dialogs for colours and files are held as callable members and started from the click
// handlers, so they can be replaced after construction without touching those handlers.
TThemeForm::TThemeForm(TEditorThemes &themes, TNotePad *memo, QWidget *owner)
    : QDialog(owner), FThemes(themes), FMemo(memo) {
  setWindowTitle(QStringLiteral("テーマの設定"));
  BuildControls();
  PickColor = [this](TColor &color) {
    const QColor chosen = QColorDialog::getColor(Q(color), this);
    // A cancelled colour dialog returns an invalid colour; the caller's value is then left as it
    // was and false tells it to change nothing.
    if (!chosen.isValid())
      return false;
    // Red goes into the low byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    color = TColor(chosen.red()) | TColor(chosen.green()) << 8 | TColor(chosen.blue()) << 16;
    return true;
  };
  ChooseOpenFile = [this](const QString &folder) {
    TFileDialogRequest dialog;
    dialog.Caption = QStringLiteral("プロファイルを開く");
    dialog.Folder = folder;
    dialog.Filters = {QStringLiteral("エディタプロファイル(*.editor)"), QStringLiteral("テキスト(*.txt)"),
                      QStringLiteral("全てのファイル(*)")};
    return FileDialogs::Execute(this, dialog) ? dialog.Chosen : QString();
  };
  ChooseSaveFile = [this](const QString &folder, const QString &name) {
    TFileDialogRequest dialog;
    dialog.Mode = TFileDialogRequest::TMode::Save;
    dialog.Caption = QStringLiteral("KEST LINE");
    dialog.Folder = folder;
    dialog.FileName = name;
    dialog.Filters = {QStringLiteral("エディタプロファイル(*.editor)")};
    dialog.DefaultSuffix = QStringLiteral("editor");
    dialog.ConfirmOverwrite = false;  // asked by the form itself
    return FileDialogs::Execute(this, dialog) ? dialog.Chosen : QString();
  };
}

TThemeForm::~TThemeForm() = default;

// The order matters for the list: ColorListClick touches the controls of Panel3, which are created
// after the list is connected, so no row may be made current before this method is done.
void TThemeForm::BuildControls() {
  resize(744, 633);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel2 = new QFrame(this);
  auto *top = new QHBoxLayout(Panel2);
  Label7 = new QLabel(QStringLiteral("現在の設定:"), Panel2);
  ProfileName = new QLabel(Panel2);
  // The name comes from a file name, and plain text keeps characters such as '<' from being read
  // as rich text.
  ProfileName->setTextFormat(Qt::PlainText);
  top->addWidget(Label7);
  top->addWidget(ProfileName, 1);
  layout->addWidget(Panel2);

  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  SaveProfileBtn = ToolBar->addAction(QStringLiteral("適用"));
  SaveProfileBtn->setToolTip(QStringLiteral("現在の設定を保存"));
  ToolBar->addSeparator();
  CreateNewProfileBtn = ToolBar->addAction(QStringLiteral("新規作成"));
  CreateNewProfileBtn->setToolTip(QStringLiteral("新しいカラー設定ファイルを作成します"));
  OpenProfileBtn = ToolBar->addAction(QStringLiteral("開く"));
  OpenProfileBtn->setToolTip(QStringLiteral("カラー設定ファイルを開きます"));
  ToolBar->addSeparator();
  SaveProfileAs = ToolBar->addAction(QStringLiteral("名称変更"));
  SaveProfileAs->setToolTip(QStringLiteral("ファイル名を変更して保存"));
  ToolBar->addSeparator();
  ThemeMenu = new QMenu(this);
  ThemeButton = new QToolButton(ToolBar);
  ThemeButton->setText(QStringLiteral("テーマを利用"));
  ThemeButton->setToolTip(QStringLiteral("テーマからカラー設定を読込んでカスタマイズできます"));
  ThemeButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ThemeButton->setPopupMode(QToolButton::InstantPopup);
  ThemeButton->setMenu(ThemeMenu);
  ToolBar->addWidget(ThemeButton);
  layout->addWidget(ToolBar);
  connect(SaveProfileBtn, &QAction::triggered, this, &TThemeForm::SaveProfileBtnClick);
  connect(CreateNewProfileBtn, &QAction::triggered, this, &TThemeForm::CreateNewProfileBtnClick);
  connect(OpenProfileBtn, &QAction::triggered, this, &TThemeForm::OpenProfileBtnClick);
  connect(SaveProfileAs, &QAction::triggered, this, &TThemeForm::SaveProfileAsClick);
  // The menu is filled just before it opens, so it follows the current content of the theme
  // folder.
  connect(ThemeMenu, &QMenu::aboutToShow, this, &TThemeForm::ThemeMenuPopup);

  ColorList = new QListWidget(this);
  ColorList->setFrameShape(QFrame::NoFrame);
  ColorList->setItemDelegate(new TColorListDelegate(this));
  ColorList->addItems(RowTexts());
  layout->addWidget(ColorList, 1);
  connect(ColorList, &QListWidget::currentRowChanged, this, &TThemeForm::ColorListClick);

  Panel3 = new QFrame(this);
  auto *bottom = new QGridLayout(Panel3);
  TitlePanel = new QLabel(QStringLiteral("基本色"), Panel3);
  TitlePanel->setAutoFillBackground(true);
  TitlePanel->setStyleSheet(QStringLiteral("background: #d9d9d9; padding: 4px;"));
  bottom->addWidget(TitlePanel, 0, 0, 1, 6);
  // Builds a framed colour swatch out of a label. A QLabel has no click signal, so the form's
  // event filter takes the clicks. The fixed size matters too, because the swatch pixmaps are made
  // to the label's size.
  const auto colorBox = [this](QFrame *&panel, QLabel *&image) {
    panel = new QFrame(Panel3);
    panel->setFrameShape(QFrame::Box);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    image = new QLabel(panel);
    image->setFixedSize(64, 32);
    image->setCursor(Qt::PointingHandCursor);
    image->installEventFilter(this);
    inner->addWidget(image);
  };
  FontLabel = new QLabel(QStringLiteral("前景色:"), Panel3);
  BackLabel = new QLabel(QStringLiteral("背景色:"), Panel3);
  colorBox(FontColor, FontColorPrev);
  colorBox(BackColor, BackColorPrev);
  Exchange = new QLabel(QStringLiteral("⇄"), Panel3);
  Exchange->setToolTip(QStringLiteral("入れ替え"));
  Exchange->setCursor(Qt::PointingHandCursor);
  Exchange->installEventFilter(this);
  bottom->addWidget(FontLabel, 1, 0);
  bottom->addWidget(FontColor, 2, 0);
  bottom->addWidget(Exchange, 2, 1);
  bottom->addWidget(BackLabel, 1, 2);
  bottom->addWidget(BackColor, 2, 2);
  FontTransparent = new QCheckBox(QStringLiteral("前景色透過(&F)"), Panel3);
  BackTransparent = new QCheckBox(QStringLiteral("背景色透過(&B)"), Panel3);
  FontTransparent->setToolTip(QStringLiteral("基本色に合わせます。"));
  BackTransparent->setToolTip(QStringLiteral("基本色に合わせます。"));
  IsBold = new QCheckBox(QStringLiteral("強調(&S)"), Panel3);
  IsItalic = new QCheckBox(QStringLiteral("斜体(&I)"), Panel3);
  IsUnderline = new QCheckBox(QStringLiteral("下線(&U)"), Panel3);
  Button2 = new QPushButton(QStringLiteral("初期設定に戻す"), Panel3);
  bottom->addWidget(FontTransparent, 1, 3);
  bottom->addWidget(BackTransparent, 2, 3);
  bottom->addWidget(IsBold, 1, 4);
  bottom->addWidget(IsItalic, 2, 4);
  bottom->addWidget(IsUnderline, 3, 4);
  bottom->addWidget(Button2, 3, 5);
  layout->addWidget(Panel3);
  // clicked is emitted for user actions but not for setChecked, so showing another row does not
  // start these handlers.
  connect(FontTransparent, &QCheckBox::clicked, this, &TThemeForm::FontTransparentClick);
  connect(BackTransparent, &QCheckBox::clicked, this, &TThemeForm::BackTransparentClick);
  for (QCheckBox *box : {IsBold, IsItalic, IsUnderline})
    connect(box, &QCheckBox::clicked, this, &TThemeForm::IsItalicClick);
  connect(Button2, &QPushButton::clicked, this, &TThemeForm::Button2Click);
}

// Headings keep their '@' here, since IsHeading recognises them by it; it is removed only when the
// line is drawn.
QStringList TThemeForm::RowTexts() {
  QStringList texts;
  for (const TThemeRow &row : Rows())
    texts << (row.Label[0] == '@' ? QString::fromUtf8(row.Label) : RowText(row));
  return texts;
}

void TThemeForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The theme is loaded when the dialog is shown, not when it is built, so the profile named in
  // the settings at that moment is the one shown.
  FormShow();
}

void TThemeForm::FormShow() {
  if (parentWidget())
    move(parentWidget()->frameGeometry().topLeft() + QPoint(50, 50));
  // Icons are fetched on showing, which leaves time to set StandardIcon after construction;
  // without it the buttons show text alone.
  if (StandardIcon) {
    // Runs parallel to the list of buttons below: the first number belongs to SaveProfileBtn, the
    // last to SaveProfileAs. A button added to one must be added at the same place in the other.
    const int images[] = {2, 0, 33, 13};
    const QList<QAction *> buttons = {SaveProfileBtn, CreateNewProfileBtn, OpenProfileBtn,
                                      SaveProfileAs};
    for (int i = 0; i < buttons.size(); ++i)
      buttons[i]->setIcon(StandardIcon(images[i]));
    ThemeButton->setIcon(StandardIcon(26));
  }
  const QString name = Settings().ReadIniString(QStringLiteral("Kestline.ini"),
                                                QStringLiteral("EDITOR"),
                                                QStringLiteral("ActiveFile"),
                                                QString::fromUtf8(TEditorThemes::StandardThemeName));
  LoadThemeFile(name, 3);
}

void TThemeForm::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// A filter sees the release before the label does, so it has to test for a disabled swatch itself.
// The cast holds because the filter is installed on labels only; installing it on an object that
// is no widget would break it. The event is passed on, not consumed.
bool TThemeForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget *>(watched)->isEnabled()) {
    if (watched == FontColorPrev)
      FontColorPrevClick();
    else if (watched == BackColorPrev)
      BackColorPrevClick();
    else if (watched == Exchange)
      ExchangeClick();
  }
  return QDialog::eventFilter(watched, event);
}

// The mode decides where the values come from and which Name the theme keeps. Modes 0 and 2 clear
// Name, so the next save asks for a file name; mode 1 keeps it, so a save goes to the same
// profile; any other mode reads from EditorFolder and takes the file's name. Modes 0 and 1 do not
// use the name argument, and their callers pass "*".
void TThemeForm::LoadThemeFile(const QString &name, int mode) {
  Updating = true;
  ThemeData &theme = EditedTheme();
  switch (mode) {
    case 0:
      TEditorThemes::LoadTheme(QString(), theme);
      theme.Name.clear();
      ProfileName->setText(QStringLiteral("保存されていません"));
      break;
    case 1: {
      // LoadTheme works on the whole struct, so the name is put aside and restored afterwards.
      const QString kept = theme.Name;
      TEditorThemes::LoadTheme(QString(), theme);
      theme.Name = kept;
      ProfileName->setText(WithoutExtension(kept));
      break;
    }
    case 2:
      TEditorThemes::LoadTheme(QString(), theme);
      // Loads over the struct filled by the line before, so this second call has to come last for
      // the chosen theme to win.
      TEditorThemes::LoadTheme(FThemes.ThemeFolder + QLatin1Char('/') + name, theme);
      theme.Name.clear();
      ProfileName->setText(WithoutExtension(name) + QStringLiteral("のテーマ（保存されていません）"));
      break;
    default:
      TEditorThemes::LoadTheme(FThemes.EditorFolder + QLatin1Char('/') + name, theme);
      theme.Name = name;
      ProfileName->setText(WithoutExtension(name));
      break;
  }
  // The list paints from EditedTheme() and its items have not changed, so Qt would not repaint by
  // itself.
  ColorList->viewport()->update();
  ColorList->setCurrentRow(0);
  // If row 0 was already current, setCurrentRow sends no signal, so the controls are refreshed
  // explicitly. Row 0 is a heading, which leaves the colour controls disabled until the user picks
  // a line.
  ColorListClick();
  // Must come before SetModified, which returns at once while Updating is set and would keep the
  // old Modified state.
  Updating = false;
  SetModified(false);
}

// True means the caller may go on and replace the theme. Cancel returns false, and No returns true
// without saving.
bool TThemeForm::QuerySaveTheme() {
  if (!Modified)
    return true;
  const QString name = EditedTheme().Name.isEmpty() ? QStringLiteral("(未保存)") : EditedTheme().Name;
  const int answer = MessageBox(this, name + QStringLiteral(" は更新されています。保存しますか？"),
                                QStringLiteral("KEST LINE"), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) {
    SaveProfileBtnClick();
    // The save may have failed or been cancelled in the file dialog. Modified is then still set,
    // and the caller stops instead of dropping the edits.
    return !Modified;
  }
  return answer == IDNO;
}

// Shows unsaved edits by underlining the profile name. Calls made during a refresh are ignored.
void TThemeForm::SetModified(bool value) {
  if (Updating)
    return;
  Modified = value;
  QFont font = ProfileName->font();
  font.setUnderline(value);
  ProfileName->setFont(font);
}

// Writes into EditorFolder under a bare file name. Name and Modified change only after the write
// succeeded, so after a failure the theme still belongs to its former profile and edits still
// count as unsaved.
void TThemeForm::SaveThemeAs(const QString &name) {
  if (!TEditorThemes::SaveTheme(EditedTheme(), FThemes.EditorFolder + QLatin1Char('/') + name)) {
    MessageBox(this, FThemes.EditorFolder + QLatin1Char('/') + name +
                         QStringLiteral(" に書き込めませんでした。"),
               QStringLiteral("KEST LINE"), MB_OK | MB_ICONERROR);
    return;
  }
  EditedTheme().Name = name;
  ProfileName->setText(WithoutExtension(name));
  SetModified(false);
}

void TThemeForm::SaveProfileBtnClick() {
  if (!EditedTheme().Name.isEmpty())
    SaveThemeAs(EditedTheme().Name);
  else
    SaveProfileAsClick();
  // The theme is activated by file name, so it needs one first. Cancelling the file dialog for a
  // new theme leaves Name empty, and edits that could not be written leave Modified set; both skip
  // the activation.
  if (!EditedTheme().Name.isEmpty() && !Modified)
    FThemes.ActivateTheme(FMemo, EditedTheme().Name);
}

void TThemeForm::CreateNewProfileBtnClick() {
  if (QuerySaveTheme())
    LoadThemeFile(QStringLiteral("*"), 0);
}

void TThemeForm::OpenProfileBtnClick() {
  if (!QuerySaveTheme())
    return;
  const QString chosen = ChooseOpenFile(FThemes.EditorFolder);
  if (chosen.isEmpty() || !QuerySaveTheme())
    return;
  // A theme from another folder is copied into the editor folder first, so
  // that what is opened is what gets saved and applied.
  const QFileInfo file(chosen);
  const QString target = FThemes.EditorFolder + QLatin1Char('/') + file.fileName();
  // A file picked from the editor folder itself must skip the copy: source and target would be the
  // same, and the removal below would delete the chosen file.
  if (QFileInfo(target).absoluteFilePath() != file.absoluteFilePath()) {
    if (NativePath::Exists(target) &&
        MessageBox(this, NativePath::ShownInLine(file.fileName()) + QStringLiteral(" は既に存在します。上書きしますか？"),
                   QStringLiteral("KEST LINE"), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    NativePath::RemoveFile(target);
    if (!NativePath::CopyFile(chosen, target)) {
      MessageBox(this, target + QStringLiteral(" に書き込めませんでした。"),
                 QStringLiteral("KEST LINE"), MB_OK | MB_ICONERROR);
      return;
    }
  }
  LoadThemeFile(file.fileName(), 3);
}

void TThemeForm::SaveProfileAsClick() {
  const QString chosen = ChooseSaveFile(FThemes.EditorFolder, EditedTheme().Name);
  if (chosen.isEmpty())
    return;
  // Only the file name is used, and the folder chosen in the dialog is dropped, because profiles
  // are kept in EditorFolder. That is why the overwrite question is asked here, against the real
  // target. Saving under the current name asks nothing.
  const QString name = QFileInfo(chosen).fileName();
  if (name != EditedTheme().Name &&
      NativePath::Exists(FThemes.EditorFolder + QLatin1Char('/') + name) &&
      MessageBox(this, name + QStringLiteral(" は既に存在します。上書きしますか？"),
                 QStringLiteral("KEST LINE"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  SaveThemeAs(name);
}

void TThemeForm::ThemeMenuPopup() {
  // Removes the entries of the previous opening, which would otherwise pile up.
  ThemeMenu->clear();
  QStringList files;
  THtmlMethod::GetFileList(files, FThemes.ThemeFolder, QStringLiteral("*.editor;"));
  files.sort();
  for (const QString &file : files) {
    const QString caption = WithoutExtension(QFileInfo(file).fileName());
    // Qt reads a single '&' in a menu text as a shortcut mark, so it is doubled for display: "R&D"
    // is passed as "R&&D". The lambda keeps the plain caption, from which ThemeMenuItemClick
    // rebuilds the file name.
    QAction *item = ThemeMenu->addAction(QString(caption).replace(u'&', QStringLiteral("&&")));
    if (SmallIcon)
      item->setIcon(SmallIcon(26));
    connect(item, &QAction::triggered, this, [this, caption] { ThemeMenuItemClick(caption); });
  }
  // A disabled entry takes the place of an empty menu.
  if (files.isEmpty())
    ThemeMenu->addAction(QStringLiteral("（テーマが見つかりません）"))->setEnabled(false);
}

void TThemeForm::ThemeMenuItemClick(const QString &caption) {
  if (QuerySaveTheme())
    LoadThemeFile(caption + QStringLiteral(".editor"), 2);
}

// Gives the key used by the getters and setters, or an empty string when no line is current.
QString TThemeForm::SelectedRowText() const {
  const QListWidgetItem *item = ColorList->currentItem();
  return item ? item->text() : QString();
}

// Matches the controls to what the current row allows, then shows its values. For a heading or no
// selection the checks return false, so everything is disabled and Exchange is hidden.
void TThemeForm::ColorListClick() {
  // The earlier value is restored at the end instead of false, because LoadThemeFile calls this
  // while its own update is still running.
  const bool wasUpdating = Updating;
  Updating = true;
  const QString row = SelectedRowText();
  const bool fore = HasFontColor(row);
  const bool back = HasBackColor(row);
  FontColor->setEnabled(fore);
  FontLabel->setEnabled(fore);
  FontColorPrev->setEnabled(fore);
  FontTransparent->setEnabled(CanFontTransparent(row));
  BackColor->setEnabled(back);
  BackLabel->setEnabled(back);
  BackColorPrev->setEnabled(back);
  BackTransparent->setEnabled(CanBackTransparent(row));
  IsItalic->setEnabled(CanItalic(row));
  IsBold->setEnabled(CanBold(row));
  IsUnderline->setEnabled(CanUnderline(row));
  Exchange->setVisible(fore && back);
  ShowSelectedItem();
  Updating = wasUpdating;
}

// Two values are markers, not colours: clDefault means the row has no such colour and gives a
// crossed-out swatch, clNone means transparent and gives a hatched one.
void TThemeForm::ShowSwatch(QLabel *image, TColor color) {
  if (color == clDefault) {
    DrawUnsetSwatch(image);
  } else if (color == clNone) {
    DrawBaseColorSwatch(image);
  } else {
    QPixmap picture(image->size());
    picture.fill(Q(color));
    image->setPixmap(picture);
  }
}

void TThemeForm::ShowSelectedItem() {
  const bool wasUpdating = Updating;
  Updating = true;
  const QString row = SelectedRowText();
  if (!row.isEmpty() && !IsHeading(row)) {
    const TColor fore = GetItemFontColor(row);
    const TColor back = GetItemBackColor(row);
    const TFontStyles style = GetItemStyle(row);
    // RowOf cannot be null here, since list texts other than headings are built from the same
    // table.
    TitlePanel->setText(QString::fromUtf8(RowOf(row)->Label));
    IsItalic->setChecked(style & fsItalic);
    IsBold->setChecked(style & fsBold);
    IsUnderline->setChecked(style & fsUnderline);
    BackTransparent->setChecked(back == clNone);
    FontTransparent->setChecked(fore == clNone);
    ShowSwatch(FontColorPrev, fore);
    ShowSwatch(BackColorPrev, back);
  } else {
    TitlePanel->clear();
    IsItalic->setChecked(false);
    IsBold->setChecked(false);
    IsUnderline->setChecked(false);
    DrawUnsetSwatch(FontColorPrev);
    DrawUnsetSwatch(BackColorPrev);
  }
  Updating = wasUpdating;
}

void TThemeForm::DrawUnsetSwatch(QLabel *image) {
  QPixmap picture(image->size());
  picture.fill(palette().color(QPalette::Button));
  QPainter canvas(&picture);
  canvas.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  canvas.drawLine(0, 0, picture.width() - 1, picture.height() - 1);
  canvas.drawLine(picture.width() - 1, 0, 0, picture.height() - 1);
  // Painting is finished before the label takes its copy of the pixmap.
  canvas.end();
  image->setPixmap(picture);
}

void TThemeForm::DrawBaseColorSwatch(QLabel *image) {
  QPixmap picture(image->size());
  picture.fill(Qt::white);
  QPainter canvas(&picture);
  canvas.fillRect(picture.rect(), QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
  canvas.end();
  image->setPixmap(picture);
}

// The common path for edits. The callback runs before this method returns, so callers may capture
// locals by reference. The controls are refreshed after it because they read the new values back
// from the theme. A heading or no selection changes nothing.
void TThemeForm::ChangeSelected(const std::function<void(const QString &rowText)> &change) {
  const QString row = SelectedRowText();
  if (row.isEmpty() || IsHeading(row))
    return;
  change(row);
  ShowSelectedItem();
  ColorList->viewport()->update();
  SetModified(true);
}

void TThemeForm::FontColorPrevClick() {
  const QString row = SelectedRowText();
  TColor color = GetItemFontColor(row);
  // The row is tested first, so the colour dialog does not open for a row without a foreground,
  // where color is only the clDefault marker.
  if (!HasFontColor(row) || !PickColor(color))
    return;
  ChangeSelected([&](const QString &rowText) { SetItemFontColor(rowText, color); });
}

void TThemeForm::BackColorPrevClick() {
  const QString row = SelectedRowText();
  TColor color = GetItemBackColor(row);
  if (!HasBackColor(row) || !PickColor(color))
    return;
  ChangeSelected([&](const QString &rowText) { SetItemBackColor(rowText, color); });
}

void TThemeForm::ExchangeClick() {
  ChangeSelected([this](const QString &row) {
    // Both colours are read before either is written, otherwise the second would receive the value
    // just stored.
    const TColor fore = GetItemFontColor(row);
    const TColor back = GetItemBackColor(row);
    // A transparent background becomes white text, not transparent text: black on clNone turns
    // into white on black. In the other direction the foreground is taken over as it is, clNone
    // included.
    SetItemFontColor(row, back == clNone ? White : back);
    SetItemBackColor(row, fore);
  });
}

void TThemeForm::FontTransparentClick() {
  if (Updating)
    return;
  const bool checked = FontTransparent->isChecked();
  // The former colour is not remembered: ticking stores clNone, and unticking gives black.
  // BackTransparentClick works the same way with white.
  ChangeSelected([&](const QString &row) { SetItemFontColor(row, checked ? clNone : Black); });
}

void TThemeForm::BackTransparentClick() {
  if (Updating)
    return;
  const bool checked = BackTransparent->isChecked();
  ChangeSelected([&](const QString &row) { SetItemBackColor(row, checked ? clNone : White); });
}

// Serves all three style boxes and rebuilds the whole style from them. Disabled boxes count too,
// so on the edited-tab row, where only underline can be changed, a stored bold or italic is kept.
void TThemeForm::IsItalicClick() {
  if (Updating)
    return;
  TFontStyles style = 0;
  if (IsBold->isChecked())
    style |= fsBold;
  if (IsItalic->isChecked())
    style |= fsItalic;
  if (IsUnderline->isChecked())
    style |= fsUnderline;
  ChangeSelected([&](const QString &row) { SetItemStyle(row, style); });
}

void TThemeForm::Button2Click() { LoadThemeFile(QStringLiteral("*"), 1); }

// Returns clDefault for headings, unknown texts and rows without a foreground, so callers can tell
// "no such colour" from clNone.
TColor TThemeForm::GetItemFontColor(const QString &rowText) const {
  const ThemeColorPair *pair = HasFontColor(rowText) ? PairOf(EditedTheme(), RowOf(rowText)) : nullptr;
  return pair ? pair->fColor : clDefault;
}

// A row without a foreground is left alone without any message, so callers need not test it first.
void TThemeForm::SetItemFontColor(const QString &rowText, TColor color) {
  if (ThemeColorPair *pair = HasFontColor(rowText) ? PairOf(EditedTheme(), RowOf(rowText)) : nullptr)
    pair->fColor = color;
}

TColor TThemeForm::GetItemBackColor(const QString &rowText) const {
  const ThemeColorPair *pair = HasBackColor(rowText) ? PairOf(EditedTheme(), RowOf(rowText)) : nullptr;
  return pair ? pair->bColor : clDefault;
}

void TThemeForm::SetItemBackColor(const QString &rowText, TColor color) {
  if (ThemeColorPair *pair = HasBackColor(rowText) ? PairOf(EditedTheme(), RowOf(rowText)) : nullptr)
    pair->bColor = color;
}

// Needs an Item, since a Pair has colours but no style; other rows give 0, which means plain text.
TFontStyles TThemeForm::GetItemStyle(const QString &rowText) const {
  const TThemeRow *row = RowOf(rowText);
  return row && row->Item && (row->Fields & HasStyle) ? (EditedTheme().*row->Item).Style : 0;
}

void TThemeForm::SetItemStyle(const QString &rowText, TFontStyles style) {
  const TThemeRow *row = RowOf(rowText);
  if (row && row->Item && (row->Fields & HasStyle))
    (EditedTheme().*row->Item).Style = style;
}

bool TThemeForm::HasFontColor(const QString &rowText) { return RowHas(rowText, HasFore); }
bool TThemeForm::CanFontTransparent(const QString &rowText) { return RowAllows(rowText, T); }
bool TThemeForm::HasBackColor(const QString &rowText) { return RowHas(rowText, HasBack); }
bool TThemeForm::CanBackTransparent(const QString &rowText) { return RowAllows(rowText, B); }
bool TThemeForm::CanBold(const QString &rowText) { return RowAllows(rowText, S); }
bool TThemeForm::CanItalic(const QString &rowText) { return RowAllows(rowText, S); }
// Accepts either bit, so a row with U alone can be underlined while CanBold and CanItalic refuse
// it.
bool TThemeForm::CanUnderline(const QString &rowText) { return RowAllows(rowText, S | U); }

bool TThemeForm::IsTabItem(const QString &rowText) {
  return IsTabBodyItem(rowText) || IsTabBorderItem(rowText);
}

// The trailing space in each label keeps the border rows out, and matching from the start keeps
// "非アクティブタブ" from counting as "アクティブタブ".
bool TThemeForm::IsTabBodyItem(const QString &rowText) {
  for (const char *label : {"アクティブタブ ", "非アクティブタブ ", "マウスオーバータブ ",
                            "グループ化タブ ", "フォーカスタブ "}) {
    if (rowText.startsWith(QString::fromUtf8(label)))
      return true;
  }
  return false;
}

bool TThemeForm::IsTabBorderItem(const QString &rowText) {
  for (const char *label : {"アクティブタブのボーダー ", "非アクティブタブのボーダー ",
                            "マウスオーバータブのボーダー ", "グループ化タブのボーダー ",
                            "フォーカスタブのボーダー "}) {
    if (rowText.startsWith(QString::fromUtf8(label)))
      return true;
  }
  return false;
}

// For a border row, finds the colours of the tab it surrounds; for other rows both results are
// clDefault.
void TThemeForm::GetTabColors(const QString &rowText, TColor &fColor, TColor &bColor) const {
  fColor = clDefault;
  bColor = clDefault;
  if (!IsTabBorderItem(rowText))
    return;
  // Turns "アクティブタブのボーダー ━━━━━" into "アクティブタブ ", which begins only the row of the tab itself.
  const QString tab = rowText.left(rowText.indexOf(QStringLiteral("のボーダー"))) + QLatin1Char(' ');
  for (const TThemeRow &row : Rows()) {
    if (RowText(row).startsWith(tab)) {
      fColor = GetItemFontColor(RowText(row));
      bColor = GetItemBackColor(RowText(row));
      return;
    }
  }
}

// Paints one line from left to right: selection mark, foreground box, background box, label, and
// from the middle on the sample text in the theme's colours.
void TThemeForm::ColorListDrawItem(QPainter &canvas, int index, const QRect &rect,
                                   bool selected) const {
  const QStringList texts = RowTexts();
  if (index < 0 || index >= texts.size())
    return;
  const QString text = texts[index];
  canvas.setFont(font());
  if (IsHeading(text)) {
    canvas.fillRect(rect, Q(0x00A4A0A0));
    canvas.setPen(Qt::white);
    canvas.drawText(rect.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, text.mid(1));
    return;
  }
  const ThemeData &theme = EditedTheme();
  const TThemeRow *row = RowOf(text);
  const ThemeColorPair *pair = PairOf(EditedTheme(), row);
  const TColor f = HasFontColor(text) && pair ? pair->fColor : clDefault;
  TColor b = pair && (row->Fields & (HasBack | ShowsBack)) ? pair->bColor : clDefault;
  const TFontStyles style = GetItemStyle(text);
  const int H = rect.height();
  // Box side and gap follow from the line height: 24 gives s = 19 and g = 6. The boxes then start
  // 25 and 50 pixels from the left and the label 86, which leaves the first 19 pixels for the
  // selection mark.
  const int s = int(std::lround(H * 0.8));
  const int g = int(std::lround(s * 0.3));
  canvas.fillRect(rect, Qt::white);

  const int middle = rect.left() + rect.width() / 2;
  // QRect::right() is the last pixel inside the rectangle, so the width needs the added 1 to reach
  // the edge.
  const QRect sample(middle, rect.top(), rect.right() - middle + 1, H);
  // The sample's background differs from the box for some rows: a border is shown on its tab's
  // background, the edited tab on white, and a row without a background of its own on that of the
  // base row. Tab bodies are left out of that last case, as they do not lie on the editor's
  // background.
  TColor sampleFill = b;
  if (IsTabBorderItem(text)) {
    TColor tabFore;
    GetTabColors(text, tabFore, sampleFill);
  } else if (text.startsWith(QStringLiteral("編集済タブ "))) {
    sampleFill = White;
  } else if (!IsTabBodyItem(text) && (b == clNone || b == clDefault)) {
    sampleFill = theme.Base.bColor;
  }
  // If only a marker is left, the white fill from above stays.
  if (sampleFill != clNone && sampleFill != clDefault)
    canvas.fillRect(sample, Q(sampleFill));

  const auto box = [&](int left, TColor color) {
    const QRect area(left, rect.top() + (H - s) / 2, s, rect.bottom() - 2 - (rect.top() + (H - s) / 2));
    if (color == clDefault)
      return;
    if (color == clNone) {
      canvas.fillRect(area, Qt::white);
      canvas.fillRect(area, QBrush(FrameGrey, Qt::DiagCrossPattern));
    } else {
      canvas.fillRect(area, Q(color));
    }
    canvas.setPen(FrameGrey);
    // With a one-pixel pen drawRect reaches one pixel beyond the rectangle to the right and below,
    // so it is shrunk to keep the frame inside the box.
    canvas.drawRect(area.adjusted(0, 0, -1, -1));
  };
  box(rect.left() + s + g, f);
  const int backLeft = rect.left() + 2 * (s + g);
  box(backLeft, b);

  canvas.setPen(palette().color(QPalette::WindowText));
  const int labelLeft = backLeft + s + 2 * g + 5;
  canvas.drawText(QRect(labelLeft, rect.top(), rect.right() - labelLeft, H),
                  Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(row->Label));
  // Without a foreground of its own, as on the line-highlight rows, the sample uses the base text
  // colour and no style.
  const bool ownColour = f != clNone && f != clDefault;
  canvas.setFont(StyledFont(font(), ownColour ? style : 0));
  canvas.setPen(Q(ownColour ? f : theme.Base.fColor));
  canvas.drawText(QRect(middle + 10, rect.top(), rect.right() - middle - 10, H),
                  Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(row->Sample));
  if (selected) {
    // SmallIcon may be unset or may return a null icon; an arrow in the highlight colour then
    // marks the selected line.
    const QIcon mark = SmallIcon ? SmallIcon(30) : QIcon();
    if (!mark.isNull()) {
      mark.paint(&canvas, QRect(rect.left(), rect.top() + (H - 16) / 2, 16, 16));
    } else {
      canvas.setPen(palette().color(QPalette::Highlight));
      canvas.drawText(QRect(rect.left(), rect.top(), s, H), Qt::AlignCenter, QStringLiteral("▶"));
    }
  }
}
