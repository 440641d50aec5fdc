// The colour tools in the main window: the favourite colours, the colour
// dialog behind every colour chooser, the swatch window, the colour-code
// command and the eyedropper of the standard tool bar.
#include "mainwindow/frame/TKestline.h"

#include "css/colors/ColorServices.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/FavoriteColor.h"
#include "css/colors/SpoitColorFocusForm.h"
#include "css/colors/SwatchForm.h"
#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"
#include "markup/CssColor.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "markup/NotePadMarkupEditor.h"
#include "tags/dialogs/TagDialogPattern.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Hands the eyedropper button's mouse to the main window's handlers.
class TSpoitButtonFilter : public QObject {
 public:
  TSpoitButtonFilter(TKestline &window, QObject *parent) : QObject(parent), FWindow(window) {}

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    // Cast only what is a mouse event: the button also gets paints, moves, ...
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    switch (event->type()) {
      case QEvent::MouseButtonPress: FWindow.BaseSpoitColorMouseDown(mouse()); return true;
      case QEvent::MouseMove: FWindow.BaseSpoitColorMouseMove(mouse()); return true;
      case QEvent::MouseButtonRelease: FWindow.BaseSpoitColorMouseUp(mouse()); return true;
      default: return false;
    }
  }

 private:
  TKestline &FWindow;
};

QToolButton *BaseToolButton(const TKestline &window, const QString &name) {
  if (!window.BaseToolBar)
    return nullptr;
  for (QAction *action : window.BaseToolBar->actions())
    if (action->objectName() == name)
      return qobject_cast<QToolButton *>(window.BaseToolBar->widgetForAction(action));
  return window.BaseToolBar->findChild<QToolButton *>(name);
}

// The blanks and line ends around a selected value are no part of the
// colour: a whole line selected with its line end keeps the line end.
QString InPlaceOfTheValue(const QString &selected, const QString &code) {
  const qsizetype head = selected.size() - KlText::TrimLeft(selected).size();
  const qsizetype tail = selected.size() - KlText::TrimRight(selected).size();
  if (head == selected.size())
    return code;
  return selected.left(head) + code + selected.right(tail);
}

}  // namespace

// Runs while the engines are made, right after the markup library.
void TKestline::ConnectColorTools() {
  TColorServices &services = ColorServices();
  services.ScaleXFactor = DpiScaleX;
  services.ScaleYFactor = DpiScaleY;
  services.GlobalOutput = GlobalOutput.get();
  services.MainForm = this;
  services.PlaceDialog = [this](QWidget *dialog, QWidget *reference) {
    PlaceDialogAtCaret(dialog, reference);
  };
  services.StandardIcon = [this](int index) { return StandardIcons.Icon(index); };
  services.SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  if (Memo)
    ColorToolsEditor = std::make_unique<TNotePadMarkupEditor>(*Memo);
  services.Editor = [this]() -> TMarkupEditor * { return ColorToolsEditor.get(); };
  services.PickColor = [this](QWidget *owner, int &color) { return PickColor(owner, color); };
  FavoriteColor = std::make_unique<TFavoriteColor>(AppInfo->ColorsFolder);
  services.FavoriteColor = FavoriteColor.get();

  TTagDialogServices &tagServices = TagDialogServices();
  tagServices.FillColorCombo = [this](QComboBox *combo) { FavoriteColor->FillColorCombo(combo); };
  tagServices.ChooseComboColor = [this](QComboBox *combo) {
    FavoriteColor->ChooseComboColor(combo);
  };
}

// Once the main menu and the standard tool bar exist.
void TKestline::ConnectColorCommands() {
  ConnectMenuItem(u"GetColorCode"_s, [this] { GetColorCodeClick(); });
  ConnectMenuItem(u"ShowSwatch"_s, [this] { ShowSwatchClick(); });
  ConnectMenuItem(u"AddColorToFavoriteColor"_s, [this] { AddColorToFavoriteColorClick(); });
  // The eyedropper works by press, drag and release, which its mouse handlers
  // take; a click alone reads nothing.
  ConnectMenuItem(u"BaseSpoitColor"_s, [] {});
  QToolButton *spoit = BaseToolButton(*this, u"BaseSpoitColor"_s);
  SpoitDrag = std::make_unique<TEyedropperDrag>(this, spoit);
  if (spoit)
    spoit->installEventFilter(new TSpoitButtonFilter(*this, spoit));
}

// Before the log pane goes: the history is written and nothing logs anymore.
void TKestline::ReleaseColorTools() {
  TTagDialogServices &tagServices = TagDialogServices();
  if (FavoriteColor) {
    tagServices.FillColorCombo = nullptr;
    tagServices.ChooseComboColor = nullptr;
  }
  SpoitDrag.reset();
  ColorServices() = TColorServices();
  FavoriteColor.reset();
  ColorToolsEditor.reset();
}

bool TKestline::PickColor(QWidget *owner, int &color) {
  return ColorDialog::Run(owner ? owner : this, color);
}

bool TKestline::PickColorFromText(QWidget *owner, const QString &text, int &color) {
  int start = CssColor::StartColor(text);
  if (!PickColor(owner, start))
    return false;
  color = start;
  return true;
}

// The selected colour is written back as a code (or its name), so OK on an
// unchanged "red" gives "#ff0000". A selection that is no colour starts the
// dialog from black, and OK on that black leaves it as written, as it does a
// colour with an opacity, which the dialog does not hold.
void TKestline::GetColorCodeClick() {
  if (!ColorToolsEditor)
    return;
  const QString selected = ColorToolsEditor->SelectedText();
  int color = CssColor::StartColor(selected);
  if (!PickColor(this, color) ||
      CssColor::ConfirmedUnchanged(selected, color, CssColor::TWriteBack::AsCode))
    return;
  ColorToolsEditor->SetSelectedText(InPlaceOfTheValue(selected, TFavoriteColor::PickedColorText(color)));
}

// Below the standard tool bar's swatch button, or below the pointer while the
// button is hidden.
void TKestline::ShowSwatchClick() {
  auto *form = new TSwatchForm(this);
  QToolButton *button = BaseToolButton(*this, u"BaseShowSwatch"_s);
  const QPoint at = button && button->isVisible()
                        ? button->mapToGlobal(QPoint(0, button->height()))
                        : QCursor::pos();
  form->move(at);
  if (QAction *item = FindMenuItem(u"ShowSwatch"_s)) {
    item->setChecked(true);
    connect(form, &QObject::destroyed, item, [item] { item->setChecked(false); });
  }
  form->show();
  form->activateWindow();
}

// Only a row whose text reads as a colour is added.
void TKestline::AddColorToFavoriteColorClick() {
  if (!ColorSensorListView || !FavoriteColor)
    return;
  QTreeWidgetItem *item = ColorSensorListView->currentItem();
  if (!item)
    return;
  const int color = THtmlMethod::CssToColor(item->text(0));
  if (color < 0) {
    GlobalOutput->Add(0, u"スウォッチ"_s, item->text(0), u"追加できません"_s,
                      u"カラーとして読めない値はスウォッチに追加できません"_s);
    return;
  }
  FavoriteColor->AddColor(color);
}

void TKestline::BaseSpoitColorMouseDown(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !SpoitDrag)
    return;
  if (!SpoitDrag->Press(event->globalPosition().toPoint(), 5))
    return;
  SpoitDragging = true;
  if (QToolButton *spoit = BaseToolButton(*this, u"BaseSpoitColor"_s))
    spoit->setDown(true);
}

void TKestline::BaseSpoitColorMouseMove(QMouseEvent *event) {
  if (SpoitDragging && SpoitDrag)
    SpoitDrag->Move(event->globalPosition().toPoint());
}

void TKestline::BaseSpoitColorMouseUp(QMouseEvent *event) {
  if (!SpoitDragging || !SpoitDrag)
    return;
  const int color = SpoitDrag->Release(event->globalPosition().toPoint());
  SpoitDragging = false;
  if (QToolButton *spoit = BaseToolButton(*this, u"BaseSpoitColor"_s))
    spoit->setDown(false);
  const QString text = THtmlMethod::ColorToHex(color);
  QGuiApplication::clipboard()->setText(text);
  if (FavoriteColor)
    FavoriteColor->AddToHistory(text);
  GlobalOutput->Add(4, u"スポイト機能"_s, text, u"コピー"_s,
                    u"カラーコードをクリップボードにコピーしました"_s);
}
