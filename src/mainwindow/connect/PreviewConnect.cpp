// The preview inside the main window: the docked preview's controller in
// PreviewPanel with its tool bar (reload, layout, width, zoom, charset), the
// floating preview window, the device menu, the preview settings dialog, and
// the hooks through which the window pushes files and live text into both.
#include "mainwindow/frame/TKestline.h"

#include "documents/AppInfoHost.h"
#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/menus/MainMenu.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/PrivateMessage.h"
#include "preview/DeviceData.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewLibrary.h"
#include "preview/PreviewRules.h"
#include "preview/TLocalPreviewForm.h"
#include "preview/TPreviewSettingForm.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One settings file serves the calls below: the BROWSER section keeps resolution, zoom, pane size
// and device, and MAIN keeps the side of the window.
const QString IniName = u"Kestline.ini"_s;

// The first string of an entry is the object name by which ConnectPreviewCommands and FindMenuItem
// reach it, so a renamed entry loses its handler while a caption can change freely.
const TMenuItemDef InternalBrowserSettingsMenuDef = {
    "InternalBrowserSettingsMenu",
    "",
    0,
    mfNone,
    {
        {"AdjustInternalBrowserWidth", "横幅をフィットする(&F)"},
        {"L1",
         "配置(&L)",
         0,
         mfNone,
         {
             {"InternalBrowserOnLeft", "左に配置(&V)"},
             {"InternalBrowserOnRight", "右に配置(&V)"},
             {"InternalBrowserOnTop", "上に配置(&V)"},
             {"InternalBrowserOnBottom", "下に配置(&V)"},
         }},
        {"", "-"},
        {"InternalBrowserClose", "閉じる(&C)"},
    },
};

// The number after a caption is the tag that the click handler takes as the resolution kind, so it
// must match the index in the three tables below, not the place in the menu: the 1024x768 line
// stands last but is kind 1. The hidden px items share tag 0 with the free size and differ by a
// width that ConnectPreviewCommands stores as their hint.
const TMenuItemDef PreviewResolutionMenuDef = {
    "PreviewResolutionMenu",
    "",
    0,
    mfNone,
    {
        {"ResolutionFreeSize", "フリーサイズ(&U)", 0, mfRadio},
        {"ResolutionFree240", "240px にする", 0, mfRadio | mfHidden},
        {"ResolutionFree480", "480px にする", 0, mfRadio | mfHidden},
        {"ResolutionFree640", "640px にする", 0, mfRadio | mfHidden},
        {"ResolutionFree768", "768px にする", 0, mfRadio | mfHidden},
        {"ResolutionFree1024", "1024px にする", 0, mfRadio | mfHidden},
        {"", "-"},
        {"Resolution240x320", "固定 - 240x320　携帯", 2, mfRadio},
        {"Resolution320x480", "固定 - 320x480　スマホ", 3, mfRadio},
        {"Resolution480x800", "固定 - 480x800　スマホ", 4, mfRadio},
        {"Resolution768x1024", "固定 - 768x1024　タブレット", 5, mfRadio},
        {"Resolution1024x768", "固定 - 1024x768　PC", 1, mfRadio},
    },
};

// Tags are percentages, with 0 for automatic. The digits at the end of a name matter too, because
// SetPreviewZoom builds the name from the percentage to find the item to check.
const TMenuItemDef PreviewZoomMenuDef = {
    "PreviewZoomMenu",
    "",
    0,
    mfNone,
    {
        {"PreviewZoomAuto", "自動調整(&F)", 0, mfRadio},
        {"", "-"},
        {"PreviewZoom100", "100%", 100, mfRadio},
        {"PreviewZoom90", "90%", 90, mfRadio},
        {"PreviewZoom80", "80%", 80, mfRadio},
        {"PreviewZoom70", "70%", 70, mfRadio},
        {"PreviewZoom60", "60%", 60, mfRadio},
        {"PreviewZoom50", "50%", 50, mfRadio},
        {"PreviewZoom40", "40%", 40, mfRadio},
        {"PreviewZoom30", "30%", 30, mfRadio},
        {"PreviewZoom20", "20%", 20, mfRadio},
        {"PreviewZoom10", "10%", 10, mfRadio},
    },
};

// The tags are the keys of the switch in BrowserEncodeAutoClick; a new charset needs a line in
// both places.
const TMenuItemDef BrowserEncodingMenuDef = {
    "BrowserEncodingMenu",
    "",
    0,
    mfNone,
    {
        {"BrowserEncodeUtf8", "&UTF-8", 10, mfRadio},
        {"BrowserEncodeEucJp", "&EUC-JP", 20, mfRadio},
        {"BrowserEncodeSjis", "&SJIS", 30, mfRadio},
    },
};

// Widths of the fixed resolutions by kind (1 to 5).
constexpr int ResolutionWidths[] = {0, 1024, 240, 320, 480, 760};
// Button captions by kind, index 0 being the free size. The widths above and the item names below
// use the same index, so a new kind must be added to the three tables at the same position, and
// the limit of 5 in the range checks raised.
constexpr const char *ResolutionTexts[] = {"FREE SIZE", "1024x768", "240x320", "320x480", "480x800", "760x1024"};
constexpr const char *ResolutionItems[] = {"ResolutionFreeSize", "Resolution1024x768", "Resolution240x320",
                                           "Resolution320x480",  "Resolution480x800",  "Resolution768x1024"};

// Accepts null, so the result of FindMenuItem can be passed straight in. The item is made
// checkable first because a plain action shows no mark. setChecked emits toggled but not
// triggered.
void SetItemChecked(QAction *item, bool checked) {
  if (item) {
    item->setCheckable(true);
    item->setChecked(checked);
  }
}

// Gives the editor the keyboard back when the mouse moves over it while the
// preview's document holds the focus.
class TPreviewFocusReturn : public QObject {
 public:
  TPreviewFocusReturn(TKestline *form, QObject *parent) : QObject(parent), FForm(form) {}
  // The test of LocalBrowser comes before its use because the docked preview is created late.
  // Focus is moved only when the preview's document really holds it, so hovering over the editor
  // does not steal the keyboard from another field. The move event is passed on and still reaches
  // the editor.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseMove && FForm->LocalBrowser && !FForm->Memo->hasFocus() &&
        FForm->LocalBrowser->DocumentHasFocus())
      FForm->Memo->setFocus();
    return QObject::eventFilter(watched, event);
  }

 private:
  TKestline *FForm;
};

}  // namespace

// While the engines are made: the floating window, the preview's menus and
// tool buttons, and the hooks that reach both previews.
void TKestline::ConnectPreview() {
  // Created first: the hooks below use LocalPreviewForm without a null test of the form itself.
  LocalPreviewForm = new TLocalPreviewForm(this, AppInfo->ResourcesFolder, AppInfo->UserDevicesFolder,
                                           AppInfo->DataFolder);
  // Posted, so the refresh runs from the event loop after the caller has finished, not inside its
  // handler.
  LocalPreviewForm->RequestRefresh = [this] { PostMessage(this, UM_REFRESHPREVIEW, 0, 0); };
  // Asked for at each call, not stored as a number. If ScaleY(100) gives 150, the scale is 1.5.
  LocalPreviewForm->ScreenScale = [this] { return float(ScaleY(100) * 0.01); };
  LocalPreviewForm->BrowserCreated = [this](TPreviewControl *browser) { ConnectBrowserToEditor(browser); };
  LocalPreviewForm->ShowObjectInspector->setIcon(MiniIcons.Icon(59));
  LocalPreviewForm->Reload->setIcon(StandardIcons.Icon(43));
  // The floating window's charset items have their own handlers.
  for (QAction *item : LocalPreviewForm->BrowserEncodingMenu->actions())
    MarkHandled(item);

  // The menus have to exist before the buttons, since addButton and the charset button find them
  // by object name.
  for (const TMenuItemDef *def : {&InternalBrowserSettingsMenuDef, &PreviewResolutionMenuDef,
                                  &PreviewZoomMenuDef, &BrowserEncodingMenuDef})
    CreateMenuFromDef(this, *def, [](QAction *) {});
  auto *deviceMenu = new QMenu(this);
  deviceMenu->setObjectName(u"DeviceMenu"_s);
  // The device list is filled each time the menu opens, as the profile files can change while the
  // program runs.
  connect(deviceMenu, &QMenu::aboutToShow, this, [this, deviceMenu] { DeviceMenuPopup(deviceMenu); });

  // Makes a text button and puts it at the front of the tool bar. On an empty bar value(0) is
  // null, and insertWidget then appends. With a menu name the button opens that menu; with null it
  // is a plain button for the caller to connect.
  const auto addButton = [this](const char *name, const QString &text, const QString &hint,
                                const char *menuName) {
    auto *button = new QToolButton(PreviewToolBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (menuName) {
      button->setMenu(findChild<QMenu *>(QString::fromLatin1(menuName)));
      // With InstantPopup a press opens the menu at once, and the button needs no click handler of
      // its own.
      button->setPopupMode(QToolButton::InstantPopup);
    }
    PreviewToolBar->insertWidget(PreviewToolBar->actions().value(0), button);
    return button;
  };
  // Built in reverse: each goes before the ones made so far.
  addButton("ShowPreviewZoomMenu", u"100%"_s, u"表示倍率"_s, "PreviewZoomMenu");
  addButton("ShowResolutionMenu", u"FREE SIZE"_s, u"表示幅"_s, "PreviewResolutionMenu");
  addButton("ShowInternalBrowserSettings", u"設定"_s, u"内蔵ブラウザーの配置"_s, "InternalBrowserSettingsMenu");
  // Made last, so it stands leftmost, followed by settings, resolution and zoom.
  QToolButton *refresh = addButton("RefreshLocalPreview", u"更新"_s, u"プレビューを更新"_s, nullptr);
  refresh->setIcon(MiniIcons.Icon(43));
  refresh->setToolButtonStyle(Qt::ToolButtonIconOnly);
  connect(refresh, &QToolButton::clicked, this, [this] { RefreshLocalPreviewClick(); });
  ShowBrowserEncodeMenu->setMenu(findChild<QMenu *>(u"BrowserEncodingMenu"_s));
  ShowBrowserEncodeMenu->setPopupMode(QToolButton::InstantPopup);
  ShowBrowserEncodeMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // splitterMoved comes from dragging the handle, not from setSizes. Code that resizes the pane
  // itself has to call MemoPreviewSplitterMoved when the automatic zoom must follow.
  connect(MemoPreviewSplitter, &QSplitter::splitterMoved, this, [this] { MemoPreviewSplitterMoved(); });

  // The docked preview starts its engine only once it has a page to show: an
  // empty panel and the blank page look the same.
  ShowPreviewFile = [this](const QString &path) {
    // The two previews are served independently: a visible floating window gets the file even when
    // the docked pane is hidden.
    if (LocalPreviewForm->isVisible() && LocalPreviewForm->Browser)
      LocalPreviewForm->Browser->ShowFile(path);
    // WouldShowFile only decides whether a first page is worth starting the engine for. Once
    // LocalBrowser exists, each path is handed to it, and the control deals with files it cannot
    // show.
    if (!PreviewWholePanel->isVisible() || (!LocalBrowser && !PreviewRules::WouldShowFile(path)))
      return;
    // DockedPreview creates the control here if needed and returns null when that fails.
    if (TPreviewControl *docked = DockedPreview())
      docked->ShowFile(path);
  };
  ShowLiveText = [this](const QString &text, const QString &path) {
    if (LocalPreviewForm->isVisible() && LocalPreviewForm->Browser)
      LocalPreviewForm->Browser->ShowLiveText(text, path);
    // The same gate as for files, with the rule for live text: a hidden pane never starts the
    // engine.
    if (!PreviewWholePanel->isVisible() || (!LocalBrowser && !PreviewRules::WouldShowLiveText(path)))
      return;
    if (TPreviewControl *docked = DockedPreview())
      docked->ShowLiveText(text, path);
  };
  if (!PreviewEngine::MayStart())
    PreviewEngine::ShowRefusal(PreviewPanel);
  // The window is shown before Browser is tested, so a control created during the showing is
  // already used for this file.
  MenuHooks.ShowInLocalPreview = [this](const QString &path) {
    ShowLocalPreviewWindow();
    if (LocalPreviewForm->Browser)
      LocalPreviewForm->Browser->ShowFile(path);
  };
  // The filter is a child of the window and goes with it.
  Memo->installEventFilter(new TPreviewFocusReturn(this, this));
}

// The null test covers calls made before ConnectPreview has created the floating window.
bool TKestline::AnyPreviewVisible() const {
  return PreviewWholePanel->isVisible() || (LocalPreviewForm && LocalPreviewForm->isVisible());
}

// Restores resolution and zoom from the settings. Both setters work without a docked control: they
// update menu marks, buttons and the stored state, which CreatePreviewControl applies later. A
// resolution kind outside 0 to 5 falls back to the free size in SetPreviewResolution.
void TKestline::ApplyStoredPreviewLayout() {
  const QString browser = u"BROWSER"_s;
  PreviewResolution = ReadIniInteger(IniName, browser, u"Resolution"_s, 0);
  SetPreviewResolution(PreviewResolution, 0);
  // The file holds a whole percentage: 80 becomes the factor 0.8, and a missing entry gives 1.0.
  // The factor counts only for zoom type 2.
  const float factor =
      float(PreviewRules::Round2(ReadIniInteger(IniName, browser, u"ZoomPercentile"_s, 100) / 100.0));
  SetPreviewZoom(ReadIniInteger(IniName, browser, u"ZoomType"_s, 0), factor);
}

// Creates the control at its first use. After a failure LocalBrowser stays empty, so null is
// returned and the next call tries again; callers must test the result.
TPreviewControl *TKestline::DockedPreview() {
  if (!LocalBrowser)
    CreatePreviewControl();
  return LocalBrowser.get();
}

// Builds the docked control and brings it up to the state the window has gathered so far.
void TKestline::CreatePreviewControl() {
  LocalBrowser = PreviewLibrary::Create(this, PreviewPanel, AppInfo->ResourcesFolder, AppInfo->UserDevicesFolder);
  if (!LocalBrowser)
    return;
  // Connected before LoadSettings runs at the end, so the settings log is already in place for
  // that load.
  ConnectBrowserToEditor(LocalBrowser.get());
  // The zoom may have been chosen or restored while there was no control; SetPreviewZoom kept it
  // in these two members for this moment.
  LocalBrowser->SetZoom(PreviewZoomType, float(PreviewZoomFactor), true);
  LocalBrowser->SetStatusBar([this](int panel, const QString &text) { StatusBar->SetPanelText(panel, text); });
  LocalBrowser->SetEncodingButton(ShowBrowserEncodeMenu);
  LocalBrowser->SetDpiScale(float(ScaleY(100) * 0.01));
  LocalBrowser->LoadSettings(true);
}

// Gives the docked and the floating control the same hooks. They capture the window, so a control
// must not outlive it; ReleasePreview resets both.
void TKestline::ConnectBrowserToEditor(TPreviewControl *browser) {
  browser->SelectElementByIndex = [this](int index, const QString &tag, bool shift) {
    // The editor adapter is made for each call around the current Memo, and nothing of it is kept.
    TNotePadMarkupEditor editor(*Memo);
    THtmlMethod::SelectElementByIndex(editor, index, tag, shift);
  };
  // A path without an open tab gives fcNONE; otherwise the tab's own character code is returned.
  browser->OpenDocumentCode = [this](const QString &path) {
    const TTabItem *tab = AppInfo->FindTabByPath(path);
    return tab ? tab->BaseCode : int(fcNONE);
  };
  // The command is looked up when the hook runs, so the hook may be set before the main menu
  // exists. A missing or disabled command is skipped.
  browser->RefreshCssLadder = [this] {
    if (QAction *ladder = FindMenuItem(u"RefreshCssLadderByMenu"_s); ladder && ladder->isEnabled())
      ladder->trigger();
  };
  browser->SetSettingsLog([this](const QString &text) {
    GlobalOutput->Add(1, u"内蔵ブラウザー"_s, u"デバイス"_s, u"読み込み失敗"_s, text);
  });
  browser->SetPageLog([this](const QString &text) {
    GlobalOutput->Add(1, u"内蔵ブラウザー"_s, u"ページ"_s, u"応答なし"_s, text);
  });
}

// Once the main menu exists.
void TKestline::ConnectPreviewCommands() {
  // The standard tool bar's preview button and its menu's first item run this command too.
  for (const char *name : {"LocalBrowseCurrentFile", "ShowPreviewWindow"})
    ConnectMenuItem(QString::fromLatin1(name), [this] { LocalBrowseCurrentFileClick(); });
  // DeviceMenu and the three menus walked below are made by ConnectPreview, which therefore has to
  // run first.
  ConnectButtonMenu(u"BrowserUserAgent"_s, findChild<QMenu *>(u"DeviceMenu"_s));
  ConnectMenuItem(u"OptionPreview"_s, [this] { OptionPreviewClick(); });
  // Fits the pane to the fixed width of the current kind: with kind 4 both the panel and the pane
  // are set to 480. The free size has no width to fit.
  ConnectMenuItem(u"AdjustInternalBrowserWidth"_s, [this] {
    if (PreviewResolution == 0)
      return;
    PreviewPanel->setFixedWidth(ResolutionWidths[PreviewResolution]);
    SetPreviewExtent(ResolutionWidths[PreviewResolution]);
  });
  // Each pair is side and orientation: side 0 puts the preview before the editor and 1 after it;
  // orientation 0 sets them side by side and 1 one above the other. The bottom is thus {1, 1}.
  const std::pair<const char *, std::pair<int, int>> layouts[] = {{"InternalBrowserOnLeft", {0, 0}},
                                                                  {"InternalBrowserOnRight", {1, 0}},
                                                                  {"InternalBrowserOnTop", {0, 1}},
                                                                  {"InternalBrowserOnBottom", {1, 1}}};
  // The init capture copies the pair into the handler, because the array is gone once this
  // function returns.
  for (const auto &[name, layout] : layouts)
    ConnectMenuItem(QString::fromLatin1(name),
                    [this, layout = layout] { SetInternalBrowserLayout(layout.first, layout.second); });
  for (QAction *item : findChild<QMenu *>(u"PreviewResolutionMenu"_s)->actions())
    if (!item->isSeparator())
      ConnectMenuItem(item->objectName(), [this, item] {
        // Tag and hint are read at the click, so the hints set further down are in time. The 240px
        // item gives SetPreviewResolution(0, 240), a free panel in a pane of 240; a hint that is
        // no number converts to 0 and leaves the pane size alone.
        const int tag = ComponentTag(item);
        if (tag == 0)
          SetPreviewResolution(0, MenuItemHint(item).toInt());
        else if (tag >= 1 && tag <= 5)
          SetPreviewResolution(tag, 0);
      });
  for (QAction *item : findChild<QMenu *>(u"PreviewZoomMenu"_s)->actions())
    if (!item->isSeparator())
      ConnectMenuItem(item->objectName(), [this, item] {
        // Turns the tag into zoom type and factor: 0 is type 1 (automatic), 100 is type 0, and 80
        // is type 2 with 0.8.
        const int tag = ComponentTag(item);
        if (tag == 0)
          SetPreviewZoom(1, 0);
        else if (tag == 100)
          SetPreviewZoom(0, 1.0f);
        else
          SetPreviewZoom(2, float(tag * 0.01));
      });
  for (QAction *item : findChild<QMenu *>(u"BrowserEncodingMenu"_s)->actions())
    ConnectMenuItem(item->objectName(), [this, item] { BrowserEncodeAutoClick(ComponentTag(item)); });
  // The digits in the item name and the hint come from the same number, so the name and the
  // applied width cannot drift apart.
  for (const int width : {240, 480, 640, 768, 1024})
    if (QAction *item = FindMenuItem(u"ResolutionFree"_s + QString::number(width)))
      SetMenuItemHint(item, QString::number(width));
  if (QAction *show = FindMenuItem(u"ShowMenu"_s); show && show->menu())
    connect(show->menu(), &QMenu::aboutToShow, this, [this] {
      // Refreshed as the menu opens, since the floating window can be shown or closed without this
      // command.
      SetItemChecked(FindMenuItem(u"ShowPreviewWindow"_s), LocalPreviewForm->isVisible());
    });
}

// The hooks go first: a late call to ShowPreviewFile or ShowLiveText would otherwise create the
// docked control anew through DockedPreview. The controls follow while the window they point to
// still exists; the floating form itself stays.
void TKestline::ReleasePreview() {
  ShowPreviewFile = nullptr;
  ShowLiveText = nullptr;
  MenuHooks.ShowInLocalPreview = nullptr;
  LocalBrowser.reset();
  if (LocalPreviewForm)
    LocalPreviewForm->Browser.reset();
}

// show alone does nothing for a window that is already visible but covered, hence raise and
// activateWindow.
void TKestline::ShowLocalPreviewWindow() {
  LocalPreviewForm->show();
  LocalPreviewForm->raise();
  LocalPreviewForm->activateWindow();
}

// The window must be visible before the refresh, since ShowPreviewFile skips a hidden one. The
// message is sent, not posted, so the refresh is handled before this returns.
void TKestline::LocalBrowseCurrentFileClick() {
  ShowLocalPreviewWindow();
  SendMessage(this, UM_REFRESHPREVIEW, 0, 0);
}

void TKestline::RefreshLocalPreviewClick() { PostMessage(this, UM_REFRESHPREVIEW, 0, 0); }

// A std::exception thrown while the dialog is built ends in a message box instead of leaving the
// click handler.
void TKestline::OptionPreviewClick() {
  try {
    TPreviewSettingForm form(this, AppInfo->ResourcesFolder, AppInfo->DevicesFolder,
                             AppInfo->UserDevicesFolder);
    form.SmallIcon = [this](int index) { return MiniIcons.Icon(index); };
    form.SetInternalBrowserLayout = [this](int side, int orientation) {
      SetInternalBrowserLayout(side, orientation);
    };
    form.PlaceDialog = [this](QWidget *dialog) { PlaceDialogAtCaret(dialog, this); };
    form.BrowseForFolder = [this](QWidget *owner, QString &folder) {
      return BrowseForFolder(owner, folder, CurrentFolder());
    };
    form.ProgramFolder = AppInfo->ProgramFolder;
    // The program's settings are reloaded before the previews read theirs. The timer is stopped
    // first because setInterval on a running QTimer restarts it; it stays stopped here until
    // something starts it again.
    form.Applied = [this](int interval) {
      AppInfo->LoadSettings();
      if (LocalPreviewForm->isVisible() && LocalPreviewForm->Browser)
        LocalPreviewForm->Browser->LoadSettings(true);
      if (LocalBrowser)
        LocalBrowser->LoadSettings(true);
      RealTimePreviewTimer->stop();
      RealTimePreviewTimer->setInterval(interval);
    };
    form.exec();
  } catch (const std::exception &) {
    MessageBox(this,
               u"システムリソースが不足しているため、ウインドウの作成に失敗しました。\r\n使用していないアプリケーションを終了してください。"_s,
               u"KEST LINE"_s, MB_ICONWARNING);
  }
}

// Applies a resolution kind; anything outside 0 to 5 counts as 0. The fit argument is used only
// with kind 0, as the new pane size, and 0 keeps the present size.
void TKestline::SetPreviewResolution(int kind, int fit) {
  if (kind < 0 || kind > 5)
    kind = 0;
  PreviewResolution = kind;
  QAction *adjust = FindMenuItem(u"AdjustInternalBrowserWidth"_s);
  // Off by default, then switched on again below only for a fixed width with the preview beside
  // the editor, where the splitter controls the width.
  if (adjust)
    adjust->setEnabled(false);
  auto *layout = static_cast<QVBoxLayout *>(PreviewWholePanel->layout());
  SetItemChecked(FindMenuItem(QString::fromLatin1(ResolutionItems[kind])), true);
  if (auto *button = findChild<QToolButton *>(u"ShowResolutionMenu"_s))
    button->setText(QString::fromLatin1(ResolutionTexts[kind]));
  if (kind == 0) {
    // setFixedWidth had set both limits, so both must be lifted again. The empty alignment lets
    // the panel fill the pane instead of standing centred at its own width.
    PreviewPanel->setMinimumWidth(0);
    PreviewPanel->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->setAlignment(PreviewPanel, Qt::Alignment());
    if (fit != 0)
      SetPreviewExtent(fit);
  } else {
    PreviewPanel->setFixedWidth(ResolutionWidths[kind]);
    layout->setAlignment(PreviewPanel, Qt::AlignHCenter);
    if (adjust && PreviewOrientation == 0)
      adjust->setEnabled(true);
    // The pane is widened when too narrow but never narrowed: for kind 4 a pane of 300 grows to
    // 480, while one of 900 stays and the page is centred in it.
    if (PreviewOrientation == 0 && PreviewWholePanel->width() < ResolutionWidths[kind])
      SetPreviewExtent(ResolutionWidths[kind]);
  }
  CenterPreviewPanel();
  // setSizes sends no splitterMoved, so the automatic zoom is brought up to date by hand, after
  // the layout has been activated.
  MemoPreviewSplitterMoved();
}

// The fixed-width page stands centred: the panel's layout aligns it.
void TKestline::CenterPreviewPanel() { PreviewWholePanel->layout()->activate(); }

// Gives the preview the wanted width or height along the splitter and the editor the rest, at
// least 100. With a total of 1000, 300 leaves 700; 950 asks for 950 and 100, which QSplitter
// scales to the space it has.
void TKestline::SetPreviewExtent(int extent) {
  const int total = MemoPreviewSplitter->orientation() == Qt::Horizontal ? MemoPreviewSplitter->width()
                                                                          : MemoPreviewSplitter->height();
  const int editor = qMax(100, total - extent);
  // The sizes follow the order of the widgets in the splitter, so the preview's comes first on
  // side 0.
  MemoPreviewSplitter->setSizes(PreviewSide == 0 ? QList<int>{extent, editor} : QList<int>{editor, extent});
}

// Moves the pane to another edge. Both arguments index the 2x2 tables below and must be 0 or 1.
void TKestline::SetInternalBrowserLayout(int side, int orientation) {
  const bool turned = orientation != PreviewOrientation;
  // Saved before PreviewOrientation changes, because SavePreviewSize picks the width or height
  // entry by the old orientation.
  if (turned)
    SavePreviewSize();
  // Measured before the splitter is rearranged, which may change the sizes; it is put back at the
  // end when the orientation stays the same.
  const int extent = PreviewOrientation == 0 ? PreviewWholePanel->width() : PreviewWholePanel->height();
  PreviewSide = side;
  PreviewOrientation = orientation;
  QAction *adjust = FindMenuItem(u"AdjustInternalBrowserWidth"_s);
  if (adjust)
    adjust->setEnabled(false);
  MemoPreviewSplitter->setOrientation(orientation == 0 ? Qt::Horizontal : Qt::Vertical);
  // insertWidget moves a widget that is already in the splitter, so no second copy or removal is
  // needed.
  MemoPreviewSplitter->insertWidget(side == 0 ? 0 : 1, PreviewWholePanel);
  // The editor takes the stretch and so the space when the window grows: on side 0 it is widget 1,
  // otherwise widget 0.
  MemoPreviewSplitter->setStretchFactor(side == 0 ? 1 : 0, 1);
  MemoPreviewSplitter->setStretchFactor(side == 0 ? 0 : 1, 0);
  static const char *const stored[2][2] = {{"left", "top"}, {"right", "bottom"}};
  // The wider gap lies on the edge facing the editor: a preview on the left has 2 on its right,
  // one at the top has 2 at the bottom.
  static const QMargins margins[2][2] = {{QMargins(0, 0, 2, 1), QMargins(0, 0, 0, 2)},
                                         {QMargins(2, 0, 0, 1), QMargins(0, 1, 0, 1)}};
  PreviewWholePanel->setContentsMargins(margins[side][orientation]);
  WriteIniString(IniName, u"MAIN"_s, u"InternalBrowserLayout"_s, QString::fromLatin1(stored[side][orientation]));
  if (orientation == 0 && PreviewResolution != 0 && adjust)
    adjust->setEnabled(true);
  // After a turn the old extent was measured along the other axis and is useless, so the size last
  // stored for the new orientation is taken.
  if (turned)
    LoadPreviewSize();
  else
    SetPreviewExtent(extent);
}

// Width and height have separate entries, so each orientation remembers its own size.
void TKestline::SavePreviewSize() {
  if (PreviewOrientation == 0)
    WriteIniInteger(IniName, u"BROWSER"_s, u"Width"_s, PreviewWholePanel->width());
  else
    WriteIniInteger(IniName, u"BROWSER"_s, u"Height"_s, PreviewWholePanel->height());
}

// Must run after PreviewOrientation is set. Without a stored entry the pane starts 200 wide or 100
// high.
void TKestline::LoadPreviewSize() {
  if (PreviewOrientation == 0)
    SetPreviewExtent(ReadIniInteger(IniName, u"BROWSER"_s, u"Width"_s, 200));
  else
    SetPreviewExtent(ReadIniInteger(IniName, u"BROWSER"_s, u"Height"_s, 100));
}

// Type 0 is 100%, 1 automatic and 2 a given factor. Sets button, menu mark and stored state, then
// the docked control if there is one. The floating window is not touched.
void TKestline::SetPreviewZoom(int kind, float factor) {
  auto *button = findChild<QToolButton *>(u"ShowPreviewZoomMenu"_s);
  const double rounded = PreviewRules::Round2(factor);
  if (kind == 0) {
    if (button)
      button->setText(u"100%"_s);
    SetItemChecked(FindMenuItem(u"PreviewZoom100"_s), true);
  } else if (kind == 1) {
    if (button)
      button->setText(u"AUTO"_s);
    SetItemChecked(FindMenuItem(u"PreviewZoomAuto"_s), true);
  } else if (kind == 2) {
    // A float such as 0.8 times 100 is slightly off 80, so it is rounded before it becomes the
    // caption and the number in the item name.
    const double percent = PreviewRules::Round2(factor * 100.0);
    if (button)
      button->setText(QString::number(percent) + u'%');
    const int whole = int(std::lround(percent));
    QAction *item = FindMenuItem(u"PreviewZoom"_s + QString::number(whole));
    // Only 10 to 90 in steps of ten have an item. For 125 none is found, and the mark left from
    // the previous choice is taken away; the menu's first item serves merely to reach the action
    // group.
    if (item && whole % 10 == 0 && whole >= 10 && whole <= 90)
      SetItemChecked(item, true);
    else if (QAction *checked = findChild<QMenu *>(u"PreviewZoomMenu"_s)->actions().value(0);
             checked && checked->actionGroup() && checked->actionGroup()->checkedAction())
      checked->actionGroup()->checkedAction()->setChecked(false);
  }
  PreviewZoomType = kind;
  // The automatic type leaves PreviewZoomFactor at its last value.
  if (kind == 2)
    PreviewZoomFactor = rounded;
  else if (kind == 0)
    PreviewZoomFactor = 1.0;
  if (LocalBrowser)
    LocalBrowser->SetZoom(kind, float(rounded), true);
}

// Only the automatic zoom depends on the size of the pane, so other types are left alone.
void TKestline::MemoPreviewSplitterMoved() {
  if (LocalBrowser && LocalBrowser->CurrentZoomKind() == 1)
    LocalBrowser->SetZoom(1, 100.0f, false);
}

// Turns the menu tag into the control's charset number, 20 into 1 for example. Other tags are
// ignored, and without a docked control the choice is not kept.
void TKestline::BrowserEncodeAutoClick(int tag) {
  if (!LocalBrowser)
    return;
  switch (tag) {
    case 10: LocalBrowser->SetCharset(0); break;
    case 20: LocalBrowser->SetCharset(1); break;
    case 30: LocalBrowser->SetCharset(2); break;
    default: break;
  }
}

// Rebuilds the list from the user's device folder at each opening.
void TKestline::DeviceMenuPopup(QMenu *menu) {
  ClearMenuItems(menu);
  auto *group = new QActionGroup(menu);
  QAction *standard = menu->addAction(u"標準"_s);
  standard->setCheckable(true);
  // Checked as the starting state; the exclusive group moves the mark if a profile below turns out
  // to be the applied one. Without a docked preview it stays here.
  standard->setChecked(true);
  group->addAction(standard);
  connect(standard, &QAction::triggered, this, [this] { DeviceItemClick(QString()); });
  menu->addSeparator();
  const QString applied = LocalBrowser ? LocalBrowser->DeviceFileName() : QString();
  for (const QString &fileName : DeviceFiles::List(AppInfo->UserDevicesFolder)) {
    const TDeviceData device = DeviceFiles::Read(AppInfo->UserDevicesFolder, fileName, -1);
    QAction *item = menu->addAction(device.Name);
    SetMenuItemHint(item, fileName);
    item->setToolTip(fileName);
    // A negative index means the profile has no picture.
    if (device.ImageIndex >= 0)
      item->setIcon(MiniIcons.Icon(device.ImageIndex));
    item->setCheckable(true);
    group->addAction(item);
    if (!applied.isEmpty() && fileName == applied)
      item->setChecked(true);
    connect(item, &QAction::triggered, this, [this, fileName] { DeviceItemClick(fileName); });
  }
}

// The user's own profiles are the ones the preview reads, so a chosen file of
// the user devices folder is stored as it is.
void TKestline::DeviceItemClick(const QString &fileName) {
  // The file may have been deleted since the menu opened. A missing one, like the standard item's
  // empty name, stores an empty entry.
  const bool exists = !fileName.isEmpty() && NativePath::Exists(QDir(AppInfo->UserDevicesFolder).filePath(fileName));
  // Stored before the reload below. With no docked control the entry simply waits, and
  // CreatePreviewControl loads the settings later.
  WriteIniString(IniName, u"BROWSER"_s, u"Device"_s, exists ? fileName : QString());
  if (LocalBrowser)
    LocalBrowser->LoadSettings(true);
}
