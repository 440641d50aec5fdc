// The input assistance inside the main window: the smart edit, the key
// assist and the quick-info panel, their services, the coding menu's
// commands and the editor events they see.
#include "mainwindow/frame/TKestline.h"

#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "assist/SmartEdit.h"
#include "css/StyleLoupe.h"
#include "css/colors/FavoriteColor.h"
#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "markup/NotePadMarkupEditor.h"
#include "tags/values/CommonPathDialogs.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>

using namespace Qt::StringLiterals;

// Creates the host first, because the smart edit is constructed from it, then the smart edit, the
// key assist and the quick info, which is constructed from the smart edit in turn. The host's
// callbacks look up the window's members when they are called, so they follow the active tab and
// may be set before the assistants exist. ReleaseAssist undoes all this in reverse.
void TKestline::ConnectAssist() {
  AssistHost = std::make_unique<TAssistHost>();
  TAssistHost &host = *AssistHost;
  host.ActiveFileName = [this] { return AppInfo->GetActiveFileName(); };
  host.ActiveDocumentId = [this] {
    const TTabItem *tab = AppInfo->GetActiveTab();
    return tab ? tab->TextKey : QString();
  };
  host.CurrentFolder = [this] { return AppInfo->CurrentFolder; };
  host.Log = [this](int kind, const QString &output, const QString &target, const QString &result,
                    const QString &hint) {
    if (GlobalOutput)
      GlobalOutput->Add(kind, output, target, result, hint);
  };
  host.PickColor = [this](int &color) { return PickColor(this, color); };
  host.PathDialog = [this](int kind, const QString &title, const QString &value) {
    std::unique_ptr<TCommonDlgBase> dialog;
    // Kind 2 gets the picture path dialog; every other kind falls back to the file path dialog.
    if (kind == 2)
      dialog = std::make_unique<TCommonPicPathDlgForm>(this);
    else
      dialog = std::make_unique<TCommonFilePathDlgForm>(this);
    dialog->DlgTitle = title;
    dialog->DlgValue = value;
    PlaceDialogAtCaret(dialog.get(), Memo);
    // The return code of exec is ignored: DlgResult alone carries the outcome, and it must be read
    // before the dialog is destroyed at the end of the callback.
    dialog->exec();
    return dialog->DlgResult;
  };
  host.ListFonts = [this] {
    QStringList fonts;
    ListFonts(fonts, 3);
    return fonts;
  };
  host.FavoriteColors = [this] {
    std::vector<std::pair<QString, QString>> items;
    if (FavoriteColor)
      for (const TFavoriteColorItem &item : FavoriteColor->GetItems())
        items.emplace_back(item.Kind, item.Color);
    return items;
  };
  host.LoadPicture = [this](const QString &path, QImage &image) {
    // Without a picture loader the answer is false and the image stays untouched.
    return AnyPicture && AnyPicture->LoadPicture(path, image);
  };
  host.GetPictureSize = [this](const QString &path, int &width, int &height) {
    return AnyPicture && AnyPicture->GetPictureSize(path, width, height);
  };
  host.SmallIcon = [this](int index) { return MiniIcons.Pixmap(index); };
  host.Image22x12 = [this](int index) { return Images22x12.Pixmap(index); };
  host.HideKeyAssist = [this] {
    // The key assist is created after this callback and released before the host, so it can be
    // null here; the same holds for the quick info below.
    if (KeyAssist)
      KeyAssist->Hide();
  };
  host.HideQuickInfo = [this] {
    if (QuickInfo)
      QuickInfo->Hide();
  };
  host.CommentSelection = [this] {
    // Triggering the menu entry keeps one implementation of the command, and Qt ignores the
    // trigger while the entry is disabled.
    if (QAction *item = FindMenuItem(u"TagComment"_s))
      item->trigger();
  };
  host.GetColorCode = [this] { GetColorCodeClick(); };
  host.OpenFile = [this](const QString &path) { OpenFile(path, omOpenOrActivate); };
  host.StyleLoupeAction = [this](int tag, const QString &value) { QuickInfoLoupeAction(tag, value); };

  SmartEdit = std::make_unique<TSmartEdit>(this, Memo, *HtmlMethod, host, AppInfo->SmartEditFolder);
  QObject::connect(SmartEdit->PopupList, &QListWidget::itemClicked, this,
                   [this] { SmartEdit->ListClick(); });
  KeyAssist = std::make_unique<TKeyAssist>(this, Memo, AppInfo->DataFolder);
  KeyAssist->Icon = [this](int index) { return MiniIcons.Pixmap(index); };
  QuickInfo = std::make_unique<TQuickInfo>(this, Memo, *SmartEdit);
}

// The class or ID at the caret: with exactly one rule matching it exactly,
// the open icon (tag 1) jumps to the rule and the other edits it; otherwise
// the loupe shows the candidates to choose from.
void TKestline::QuickInfoLoupeAction(int tag, const QString &value) {
  if (!CssTools || !CssTools->StyleLoupe)
    return;
  TStyleLoupe &loupe = *CssTools->StyleLoupe;
  // The loupe has to run at the caret before its matching nodes are asked for.
  loupe.ExecuteAtCaret();
  const std::vector<TSelectorNodeInfo *> nodes = loupe.GetNodesByMatch(0);
  // No match and several matches are treated alike: with 0 or 3 nodes the code goes on to the log
  // entry and opens the loupe.
  if (nodes.size() == 1) {
    if (tag == 1)
      loupe.JumpToDefinition(nodes.front());
    else
      loupe.EditDefinition(nodes.front());
    return;
  }
  GlobalOutput->Add(1, u"複数候補の通知"_s, value, u"スタイルルーペを開きました"_s,
                    tag == 1 ? u"候補を選択し{}ボタンを押して下さい"_s : u"候補をお選び下さい"_s);
  CssTools->ShowStyleLoupeClick();
}

// Once the main menu exists.
void TKestline::ConnectAssistCommands() {
  ConnectMenuItem(u"DoZenExpand"_s, [this] { DoZenExpandClick(); });
  ConnectMenuItem(u"DoZenUpdateImageSize"_s, [this] { DoZenUpdateImageSizeClick(); });
  ConnectMenuItem(u"DoZenToggleComment"_s, [this] { DoZenToggleCommentClick(); });
  // The editor can still hold this handler after ReleaseAssist, hence the test inside it.
  Memo->OnSelectionChanged = [this](TNotePad *) {
    if (SmartEdit)
      SmartEdit->CaretMoved();
  };
  // This signal covers the whole application, so comparing the old widget with Memo picks out the
  // moment the editor itself loses focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
    if (SmartEdit && old == Memo)
      SmartEdit->EditorFocusLost();
  });
  // The handler set earlier is kept and runs first, and the quick info follows it. Running this
  // method twice would wrap the wrapper and update the quick info twice for each release.
  auto previous = Memo->OnMouseUp;
  Memo->OnMouseUp = [this, previous](TNotePad *sender, Qt::MouseButton button,
                                     Qt::KeyboardModifiers shift, QPoint point) {
    if (previous)
      previous(sender, button, shift, point);
    AssistMouseUp();
  };
}

// Users go before what they were built from: the quick info before the smart edit, the smart edit
// before the host. The null pointers left behind turn the event methods below into no-ops.
void TKestline::ReleaseAssist() {
  QuickInfo.reset();
  KeyAssist.reset();
  SmartEdit.reset();
  AssistHost.reset();
}

void TKestline::DoZenExpandClick() {
  if (SmartEdit)
    SmartEdit->ExpandAbbreviation();
}

void TKestline::DoZenUpdateImageSizeClick() {
  if (SmartEdit)
    SmartEdit->UpdateImageSize();
}

void TKestline::DoZenToggleCommentClick() {
  if (SmartEdit)
    SmartEdit->ToggleComment();
}

// The editor's events reach the assistants in a fixed order: the smart edit
// first, the key assist only while the completion popup is hidden, and the
// quick info only while neither popup shows.
void TKestline::AssistKeyDown(int &key, Qt::KeyboardModifiers shift) {
  // This one test covers the key assist as well, since ConnectAssist creates both.
  if (!SmartEdit)
    return;
  SmartEdit->KeyDown(key, shift);
  // The popup is checked after the smart edit has had the key. A key that opens the popup
  // therefore stops here, while one that closes it still reaches the key assist.
  if (!SmartEdit->PopupVisible())
    KeyAssist->KeyDown(key, shift);
}

void TKestline::AssistKeyPress(QChar &key) {
  if (!SmartEdit)
    return;
  SmartEdit->KeyPress(key);
  if (!SmartEdit->PopupVisible())
    KeyAssist->KeyPress(key);
}

void TKestline::AssistKeyUp(int key, Qt::KeyboardModifiers shift) {
  if (!SmartEdit)
    return;
  SmartEdit->KeyUp(key, shift);
  if (!SmartEdit->PopupVisible())
    KeyAssist->KeyUp(key, shift);
}

void TKestline::AssistAfterKeyUp() {
  if (SmartEdit && !SmartEdit->PopupVisible() && !KeyAssist->PopupVisible())
    QuickInfo->UpdateAtCaret();
}

void TKestline::AssistMouseDown() {
  if (!SmartEdit)
    return;
  SmartEdit->SetPopupVisible(false);
  KeyAssist->Hide();
}

void TKestline::AssistMouseUp() {
  // Only the completion popup is tested; AssistMouseDown hides the key assist when the button goes
  // down.
  if (SmartEdit && !SmartEdit->PopupVisible())
    QuickInfo->UpdateAtCaret();
}

void TKestline::AssistMouseWheel(Qt::KeyboardModifiers shift, int delta, bool &handled) {
  // Without Shift the smart edit is not asked and handled keeps the caller's value; further
  // modifiers held with Shift do not matter.
  if (SmartEdit && shift.testFlag(Qt::ShiftModifier))
    SmartEdit->MouseWheel(shift, delta, handled);
}

void TKestline::AssistWheelDone() {
  if (QuickInfo)
    QuickInfo->HideIfVisible();
}

void TKestline::AssistOpenCssCandidates() {
  // Only leaves a request in the smart edit; this method itself opens no popup.
  if (SmartEdit)
    SmartEdit->PendingPopup = 1;
}
