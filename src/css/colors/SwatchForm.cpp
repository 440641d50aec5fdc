/*
 * Runs a small tool window that inserts a swatch or history colour into the editor and then
 * closes. The constructor builds the controls and fills them from the shared TFavoriteColor, which
 * owns the colours; the window holds only their display and refills the list after a command
 * changes them. Commands that open a dialog go through RunDialog, whose depth count keeps
 * FormDeactivate from closing the window meanwhile. The favourites and the editor may both be
 * absent, so they are looked up and checked at each use.
 */
#include "css/colors/SwatchForm.h"

#include "css/colors/ColorServices.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/FavoriteColor.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

void TSwatchList::mousePressEvent(QMouseEvent *event) {
  // The base class goes first, so that the hook sees the selection this press has made.
  QListWidget::mousePressEvent(event);
  if (OnMouseDown)
    OnMouseDown();
}

void TSwatchList::mouseReleaseEvent(QMouseEvent *event) {
  QListWidget::mouseReleaseEvent(event);
  if (OnMouseUp)
    OnMouseUp();
}

namespace {

TFavoriteColor *Favorites() {
  return ColorServices().FavoriteColor;
}

}  // namespace

TSwatchForm::TSwatchForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(u"SwatchForm"_s);
  // Each close() destroys the window, so a pointer to it held elsewhere must be guarded.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(305, 338);
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(0xD9, 0xD9, 0xD9));
  setPalette(back);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  auto *top = new QHBoxLayout;
  top->setSpacing(1);
  for (size_t i = 0; i < HistoryColor.size(); ++i) {
    auto *panel = new TImageView(this);
    panel->setObjectName(u"HistoryColor"_s + QString::number(i + 1));
    panel->setFixedSize(18, 16);
    panel->setCursor(Qt::CrossCursor);
    // The index is captured by value, as the loop variable is gone by the time of a click.
    panel->OnClick = [this, i] { HistoryColor1Click(int(i)); };
    HistoryColor[i] = panel;
    top->addWidget(panel);
  }
  top->addStretch();
  FavoriteColorListToolBar = new QToolBar(this);
  FavoriteColorListToolBar->setObjectName(u"FavoriteColorListToolBar"_s);
  FavoriteColorListToolBar->setIconSize(QSize(16, 16));
  DeleteFavoriteColor = FavoriteColorListToolBar->addAction(
      ColorEnv::SmallIcon(ColorIcons::DeleteColor), u"色を削除"_s);
  DeleteFavoriteColor->setObjectName(u"DeleteFavoriteColor"_s);
  DeleteFavoriteColor->setToolTip(u"選択した色を削除"_s);
  DeleteFavoriteColor->setEnabled(false);
  FavoriteColorListToolBar->addSeparator();
  SwatchOptionMenu = new QMenu(this);
  SwatchOptionMenu->setObjectName(u"SwatchOptionMenu"_s);
  CreateNewColorFile = SwatchOptionMenu->addAction(u"新規スウォッチセット(&N)"_s);
  CreateNewColorFile->setObjectName(u"CreateNewColorFile"_s);
  SwatchOptionMenu->addSeparator();
  LoadSwatchSet = SwatchOptionMenu->addMenu(ColorEnv::SmallIcon(ColorIcons::OpenColorSet),
                                            u"開く(&L)"_s);
  LoadSwatchSet->setObjectName(u"LoadSwatchSet"_s);
  SwatchOptionMenu->addSeparator();
  AddByColorDialog = SwatchOptionMenu->addAction(u"カラーダイアログから追加(&D)"_s);
  AddByColorDialog->setObjectName(u"AddByColorDialog"_s);
  AddColorName = SwatchOptionMenu->addAction(u"カラーネームから追加(&N)"_s);
  AddColorName->setObjectName(u"AddColorName"_s);
  SwatchSetButton = new QToolButton(this);
  SwatchSetButton->setObjectName(u"SwatchSetButton"_s);
  SwatchSetButton->setText(u"セット読込"_s);
  SwatchSetButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SwatchSetButton->setPopupMode(QToolButton::InstantPopup);
  SwatchSetButton->setMenu(SwatchOptionMenu);
  FavoriteColorListToolBar->addWidget(SwatchSetButton);
  top->addWidget(FavoriteColorListToolBar);
  layout->addLayout(top);

  FavoriteColorList = new TSwatchList(this);
  FavoriteColorList->setObjectName(u"FavoriteColorList"_s);
  FavoriteColorList->setFrameShape(QFrame::NoFrame);
  FavoriteColorList->setCursor(Qt::CrossCursor);
  layout->addWidget(FavoriteColorList, 1);
  layout->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);

  FavoriteColorList->OnMouseDown = [this] { FavoriteColorListMouseDown(); };
  FavoriteColorList->OnMouseUp = [this] { FavoriteColorListMouseUp(); };
  // Follows changes of the current row made without the mouse as well, such as by the keyboard or
  // a refill.
  connect(FavoriteColorList, &QListWidget::currentRowChanged, this,
          [this] { DeleteFavoriteColor->setEnabled(FavoriteColorList->currentItem()); });
  connect(DeleteFavoriteColor, &QAction::triggered, this, [this] { DeleteFavoriteColorClick(); });
  connect(SwatchOptionMenu, &QMenu::aboutToShow, this, [this] { SwatchOptionMenuPopup(); });
  connect(CreateNewColorFile, &QAction::triggered, this, [this] { CreateNewColorFileClick(); });
  connect(AddByColorDialog, &QAction::triggered, this, [this] { AddByColorDialogClick(); });
  connect(AddColorName, &QAction::triggered, this, [this] { AddColorNameClick(); });

  // Filled after the connections above, so that the delete action already follows the list.
  if (TFavoriteColor *favorites = Favorites()) {
    favorites->FillSwatchList(FavoriteColorList);
    const std::vector<QString> history = favorites->GetHistory();
    for (size_t k = 0; k < history.size() && k < HistoryColor.size(); ++k) {
      const int color = THtmlMethod::CssToColor(history[k]);
      // Unpacks red from the low byte: 0x0080FF becomes red 255, green 128, blue 0. A negative
      // result leaves the panel unpainted.
      if (color >= 0)
        HistoryColor[k]->SetColor(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
      // The tooltip is also the storage of the panel's text: HistoryColor1Click inserts it as
      // written, even when the panel shows no colour.
      HistoryColor[k]->setToolTip(history[k]);
    }
  }
  ShowCaption();
}

void TSwatchForm::ShowCaption() {
  if (TFavoriteColor *favorites = Favorites())
    setWindowTitle(u"スウォッチ - "_s + NativePath::ShownInLine(favorites->GetColorFileTitle()));
}

void TSwatchForm::InsertText(const QString &text) {
  // Two things can be missing: the function that finds the editor, and the editor it returns.
  if (!ColorServices().Editor)
    return;
  if (TMarkupEditor *editor = ColorServices().Editor())
    editor->SetSelectedText(text);
}

void TSwatchForm::FavoriteColorListMouseDown() {
  QListWidgetItem *item = FavoriteColorList->currentItem();
  DeleteFavoriteColor->setEnabled(item);
  // An item can be current without being selected; such a press inserts nothing and leaves the
  // window open.
  if (!item || !item->isSelected())
    return;
  // Copied before the steps that follow, so that the text does not depend on the item staying in
  // the list.
  const QString text = item->text();
  InsertText(text);
  if (TFavoriteColor *favorites = Favorites())
    favorites->AddToHistory(text);
  close();
}

void TSwatchForm::FavoriteColorListMouseUp() {
  DeleteFavoriteColor->setEnabled(FavoriteColorList->currentItem());
}

// Expects an index from 0 to 10. A panel without a history entry has an empty tooltip, so a click
// on it only closes the window. Unlike a pick from the list, this does not call AddToHistory.
void TSwatchForm::HistoryColor1Click(int index) {
  const QString text = HistoryColor[size_t(index)]->toolTip();
  if (!text.isEmpty())
    InsertText(text);
  close();
}

// The command must return only after its dialog has closed, because the count covers just the
// call. A count rather than a flag keeps the window protected when one command runs inside
// another. Callers may capture locals by reference, since the command is run at once and not kept.
void TSwatchForm::RunDialog(const std::function<void()> &command) {
  ++FDialogDepth;
  command();
  --FDialogDepth;
  raise();
  activateWindow();
}

void TSwatchForm::DeleteFavoriteColorClick() {
  QListWidgetItem *item = FavoriteColorList->currentItem();
  if (!item)
    return;
  const QString text = item->text();
  // Starts as a refusal, so only an explicit yes deletes.
  int answer = IDNO;
  RunDialog([&] {
    answer = MessageBox(this, u"選択しているカラーコードを削除します。\r\nよろしいですか？"_s,
                        u"KEST LINE"_s, MB_YESNO | MB_ICONINFORMATION);
  });
  if (answer != IDYES)
    return;
  if (TFavoriteColor *favorites = Favorites()) {
    // The colour is removed by its text, not by its row, and the list is then rebuilt from the
    // favourites.
    favorites->DeleteColor(text);
    favorites->FillSwatchList(FavoriteColorList);
  }
}

// Fills the submenu of colour files each time the option menu opens. The title is hooked up after
// the fill because the actions must exist first; choosing a file then updates it along with the
// list.
void TSwatchForm::SwatchOptionMenuPopup() {
  if (TFavoriteColor *favorites = Favorites())
    favorites->FillColorFileMenu(LoadSwatchSet, FavoriteColorList);
  for (QAction *item : LoadSwatchSet->actions())
    connect(item, &QAction::triggered, this, [this] { ShowCaption(); });
}

void TSwatchForm::CreateNewColorFileClick() {
  TFavoriteColor *favorites = Favorites();
  if (!favorites)
    return;
  bool created = false;
  RunDialog([&] { created = favorites->NewColorFile(); });
  // The title changes only when a file was created, while the list is refilled in either case.
  if (created)
    ShowCaption();
  favorites->FillSwatchList(FavoriteColorList);
}

void TSwatchForm::AddColorNameClick() {
  TFavoriteColor *favorites = Favorites();
  if (!favorites)
    return;
  RunDialog([&] { favorites->AddColorByName(); });
  favorites->FillSwatchList(FavoriteColorList);
}

// The dialog starts from black.
void TSwatchForm::AddByColorDialogClick() {
  TFavoriteColor *favorites = Favorites();
  if (!favorites)
    return;
  int color = 0;
  bool chosen = false;
  // The dialog belongs to the main form, not to this window, and the chosen colour comes back in
  // the variable passed in.
  RunDialog([&] { chosen = ColorDialog::PickColor(ColorServices().MainForm, color); });
  if (!chosen)
    return;
  // Written as a hex code in every case; PickedColorText, which may give a name, is not used here.
  favorites->AddColorText(THtmlMethod::ColorToHex(color));
  favorites->FillSwatchList(FavoriteColorList);
}

// Checked once the activation has settled: a dialog of the window that just
// closed hands the activation back a moment later.
void TSwatchForm::FormDeactivate() {
  if (DialogOpen())
    return;
  // Everything is tested again when the timer fires, since a dialog or menu may have opened or the
  // activation returned. An open menu counts as still using the window. With the window as
  // context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (!DialogOpen() && !isActiveWindow() && !SwatchOptionMenu->isVisible() &&
        !LoadSwatchSet->isVisible())
      close();
  });
}

void TSwatchForm::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // The event comes for gaining activation as well as for losing it; only the loss matters.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow())
    FormDeactivate();
}

// The borderless window moves with a drag on its background.
void TSwatchForm::mousePressEvent(QMouseEvent *event) {
  // The native window handle is null until the window has been created on the platform.
  if (event->button() == Qt::LeftButton && windowHandle())
    windowHandle()->startSystemMove();
}
