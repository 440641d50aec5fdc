/*
 * Edits one CSS rule in a small frameless window and puts the result back into the document it
 * came from. The opener fills in the rule's text, position and path; the first show then restores
 * the saved geometry and starts the inspector. Losing activation sets ApplyOnClose from the memo's
 * modified flag and closes the window. The close event runs FormCloseQuery, which calls
 * WriteRuleBack, and then FormClose, which stores the geometry. Positions are counted in text with
 * LF line ends, so both the active editor and background tabs are compared in that form.
 */
#include "css/style/SelectorEditorForm.h"

#include "css/inspector/StyleInspector.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

const QString IniFile = u"Kestline.ini"_s;
const QString Section = u"SELECTOREDITOR"_s;
// These sizes serve both as the initial layout and as fallbacks for the stored settings. At 480
// wide with a 171 wide inspector, the memo side is given 309.
constexpr int DesignedWidth = 480;
constexpr int DesignedHeight = 260;
constexpr int DesignedInspectorWidth = 171;

int ReadSetting(const char *key, int fallback) {
  return Settings().ReadIniInteger(IniFile, Section, QLatin1String(key), fallback);
}

// The text of a tab that is not active: its snapshot while it is modified,
// else the file, with LF line ends.
QString BackgroundText(const TAppInfo &appInfo, const TTabItem &tab) {
  // A snapshot counts only while the tab is marked modified and the snapshot exists; otherwise the
  // file on disk is the current text.
  const QString snapshot = appInfo.FinishedSnapshotPath(&tab);
  QString text;
  TDiskDocuments disk;
  disk.LoadTextFile(tab.Modified && NativePath::Exists(snapshot) ? snapshot : tab.FullPath, text);
  return THtmlMethod::CrLfToLf(text);
}

}  // namespace

TRuleWriteBack WriteRuleBack(TAppInfo &appInfo, TNotePad &mainEditor, const QString &path,
                             const QString &ruleText, int ruleStart, int ruleLength,
                             const QString &newRule) {
  TTabItem *tab = appInfo.IsFileOpen(path) ? appInfo.FindTabByPath(path) : nullptr;
  // The path is looked up again at write time, because the tab may have been closed while the rule
  // was being edited.
  if (!tab)
    return rwNotOpen;
  // Converts the 1-based rule position to a 0-based offset: 1 becomes 0, and an unset 0 becomes
  // -1, which both branches below report as rwStale.
  const int start = ruleStart - 1;
  if (tab == appInfo.GetActiveTab()) {
    // The active tab is compared with the live editor text, which can be newer than its file.
    if (start < 0 || mainEditor.GetTextLF().mid(start, ruleLength) != ruleText)
      return rwStale;
    mainEditor.Select(start, ruleLength);
    mainEditor.SetSelectedText(newRule);
    // The replacement can differ in length, so the selection is set again to cover the whole new
    // rule. For a rule at offset 10 whose new text has 25 characters, that is Select(10, 25).
    mainEditor.Select(start, int(newRule.size()));
    mainEditor.SetModified(true);
    return rwApplied;
  }
  QString text = BackgroundText(appInfo, *tab);
  if (start < 0 || text.mid(start, ruleLength) != ruleText)
    return rwStale;
  text.replace(start, ruleLength, newRule);
  return appInfo.ReplaceBackgroundText(tab, text, start, int(newRule.size())) ? rwApplied
                                                                              : rwFailed;
}

TSelectorEditorForm::TSelectorEditorForm(QWidget *owner, THost host)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FHost(std::move(host)) {
  setObjectName(u"SelectorEditorForm"_s);
  setWindowTitle(u"セレクタの編集"_s);
  // Qt deletes the form once a close is accepted, so it must be created on the heap and not used
  // by its opener afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(DesignedWidth, DesignedHeight);

  TitlePanel = new QLabel(u"   インラインエディタ"_s, this);
  TitlePanel->setObjectName(u"TitlePanel"_s);
  TitlePanel->setFixedHeight(30);
  TitlePanel->setAutoFillBackground(true);
  // With no window frame, this label acts as the title bar; its mouse presses go to eventFilter,
  // which starts the move.
  TitlePanel->installEventFilter(this);
  ShowStyleInspector = new QToolButton(this);
  ShowStyleInspector->setObjectName(u"ShowStyleInspector"_s);
  ShowStyleInspector->setText(u"インスペクタ"_s);
  ShowStyleInspector->setCheckable(true);
  connect(ShowStyleInspector, &QToolButton::clicked, this, [this] { ShowStyleInspectorClick(); });
  ToolButton3 = new QToolButton(this);
  ToolButton3->setObjectName(u"ToolButton3"_s);
  ToolButton3->setText(u"×"_s);
  ToolButton3->setToolTip(u"インラインエディタを閉じる"_s);
  connect(ToolButton3, &QToolButton::clicked, this, [this] { CloseButtonClick(); });
  auto *title = new QHBoxLayout;
  title->setContentsMargins(0, 0, 2, 0);
  title->addWidget(TitlePanel, 1);
  title->addWidget(ShowStyleInspector);
  title->addWidget(ToolButton3);

  Memo = new TNotePad(this);
  Memo->setObjectName(u"Memo"_s);
  if (FHost.MainEditor)
    TAppInfo::CopyEditorOptions(FHost.MainEditor, Memo);
  // Starts from the options the memo now has, so those copied from the main editor survive except
  // for the three overridden here.
  TNotePadOptions options = Memo->Options();
  options.ShowRuler = false;
  options.ShowLeftBar = true;
  options.ShowWrapLine = false;
  Memo->SetOptions(options);
  Memo->SetWordWrap(wwRight);
  Memo->SetEditMode(hmCss);
  // Keeps the inspector in step with the caret, except while WritingRule is set, so that a rule
  // being written does not trigger a refresh in the middle. HtmlMethod needs no null check because
  // Inspector is only created when it is set.
  Memo->OnSelectionChanged = [this](TNotePad *) {
    if (Inspector && !FHost.HtmlMethod->WritingRule)
      Inspector->RefreshFromEditor();
  };

  InspectorPanel = new QWidget(this);
  InspectorPanel->setObjectName(u"InspectorPanel"_s);
  auto *panel = new QVBoxLayout(InspectorPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  StyleInspectoSearchBox = new QLineEdit(InspectorPanel);
  StyleInspectoSearchBox->setObjectName(u"StyleInspectoSearchBox"_s);
  StyleInspectoSearchBox->setToolTip(u"属性を検索"_s);
  panel->addWidget(StyleInspectoSearchBox);
  auto *grid = new QWidget(InspectorPanel);
  panel->addWidget(grid, 1);
  InspectorSplitter = new QSplitter(this);
  InspectorSplitter->setObjectName(u"InspectorSplitter"_s);
  InspectorSplitter->setHandleWidth(1);
  InspectorSplitter->addWidget(Memo);
  InspectorSplitter->addWidget(InspectorPanel);
  InspectorSplitter->setSizes({DesignedWidth - DesignedInspectorWidth, DesignedInspectorWidth});

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addLayout(title);
  layout->addWidget(InspectorSplitter, 1);
  // A frameless window has no border to drag, so the grip provides the resizing.
  layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight);

  FMarkupEditor = std::make_unique<TNotePadMarkupEditor>(*Memo);
  if (FHost.HtmlMethod) {
    Inspector = std::make_unique<TStyleInspector>(this, StyleInspectoSearchBox, *FMarkupEditor,
                                                  *FHost.HtmlMethod, grid, FHost.InspectorFolder);
    // The memo holds bare CSS with no surrounding HTML, so the answer is the same at every caret
    // position.
    Inspector->IsStyleSheet = [] { return true; };
    Inspector->SetDescriptionVisible(false);
  }

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(u"PopupMenu"_s);
  FUndo = PopupMenu->addAction(u"元に戻す(&U)"_s, this, [this] {
    Memo->Undo();
    if (Inspector && !FHost.HtmlMethod->WritingRule)
      Inspector->RefreshFromEditor();
  });
  FRedo = PopupMenu->addAction(u"やり直す(&R)"_s, this, [this] {
    Memo->Redo();
    if (Inspector && !FHost.HtmlMethod->WritingRule)
      Inspector->RefreshFromEditor();
  });
  PopupMenu->addSeparator();
  FCut = PopupMenu->addAction(u"切り取り(&X)"_s, this, [this] { Memo->Cut(); });
  FCopy = PopupMenu->addAction(u"コピー(&C)"_s, this, [this] { Memo->Copy(); });
  FPaste = PopupMenu->addAction(u"貼り付け(&P)"_s, this, [this] { Memo->Paste(); });
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
  // This policy makes Qt emit the request signal instead of showing the memo's own menu. The point
  // arrives in memo coordinates and must be mapped, since popup expects global ones.
  Memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &point) { PopupMenu->popup(Memo->mapToGlobal(point)); });
}

// Defined here, where the inspector and markup editor types are complete; the header only
// forward-declares them, and unique_ptr needs the full type to delete.
TSelectorEditorForm::~TSelectorEditorForm() = default;

// Keeps an untouched copy for the later comparison with the document, so the text must be exactly
// what stands there. The caller sets RuleStart, RuleLength and NodeInfo separately. Clearing the
// modified flag makes leaving without an edit close the window with nothing written.
void TSelectorEditorForm::LoadRule(const QString &text) {
  RuleText = text;
  Memo->LoadFromString(text);
  Memo->SetModified(false);
}

void TSelectorEditorForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Qt sends a show event each time the window is shown; the flag keeps a later one from resetting
  // the geometry and restarting the inspector.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TSelectorEditorForm::FormShow() {
  // The size is set before the move because the centred fallback uses the new width and height. On
  // a screen 1920 wide, a 480 wide window gets 960 - 240 = 720 as its left edge.
  resize(ReadSetting("Width", DesignedWidth), ReadSetting("Height", DesignedHeight));
  const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
  move(ReadSetting("Left", screen.width() / 2 - width() / 2),
       ReadSetting("Top", screen.height() / 2 - height() / 2));
  const bool visible = ReadSetting("InspectorPanelVisible", 0) != 0;
  InspectorPanel->setVisible(visible);
  ShowStyleInspector->setChecked(visible);
  InspectorSplitter->setSizes(
      {width() - ReadSetting("InspectorPanelWidth", DesignedInspectorWidth),
       ReadSetting("InspectorPanelWidth", DesignedInspectorWidth)});
  if (Inspector)
    Inspector->Start();
  Memo->setFocus();
}

void TSelectorEditorForm::ShowStyleInspectorClick() {
  // The panel's visibility decides the state. The checkable button has already toggled itself on
  // the click, so it is set again from the panel to keep the two equal.
  InspectorPanel->setVisible(!InspectorPanel->isVisible());
  ShowStyleInspector->setChecked(InspectorPanel->isVisible());
  if (Inspector && InspectorPanel->isVisible())
    Inspector->FitValueColumn();
}

void TSelectorEditorForm::CloseButtonClick() {
  // The × button discards the edit: with the flag cleared, FormCloseQuery returns before writing
  // anything or touching the clipboard.
  ApplyOnClose = false;
  close();
}

// The rule goes back only while its text is still where it was read; else
// the edit is kept on the clipboard, never written over other text.
void TSelectorEditorForm::FormCloseQuery() {
  if (!ApplyOnClose || Closing || !FHost.AppInfo || !FHost.MainEditor)
    return;
  // Set before the write and the message boxes, which run their own event loop, so a second close
  // cannot write the rule twice. It is never reset, so one form makes at most one attempt.
  Closing = true;
  const TRuleWriteBack result = WriteRuleBack(*FHost.AppInfo, *FHost.MainEditor, NodeInfo.FilePath,
                                              RuleText, RuleStart, RuleLength, Memo->GetTextLF());
  // The clipboard is filled before the message that announces it.
  if (result != rwApplied)
    QApplication::clipboard()->setText(Memo->GetTextLF());
  const QString kept = u"\r\n\r\n編集したルールはクリップボードにコピーしました。"_s;
  if (result == rwNotOpen) {
    MessageBox(parentWidget(),
               u"インラインエディタの編集結果を反映できませんでした。\r\n\r\nタブで開いていないファイルは"
               u"自動的にタブに開かれた状態になり、編集結果が反映される仕組みですが、この処理が何らかの"
               u"理由で完了しませんでした。\r\n\r\nインラインエディタの編集結果は破棄されました。"_s +
                   kept,
               u"KEST LINE"_s, MB_OK | MB_ICONEXCLAMATION);
  } else if (result != rwApplied) {
    MessageBox(parentWidget(),
               (result == rwStale
                    ? u"ルールの位置の文章が、インラインエディタを開いた後に変更されました。"_s
                    : u"ルールを書き込めませんでした。"_s) +
                   kept,
               u"KEST LINE"_s, MB_OK | MB_ICONEXCLAMATION);
  }
  // The opener and the file bar are refreshed after a failed write too; either callback may be
  // left empty.
  if (FHost.RefreshOpener)
    FHost.RefreshOpener(CallerTag);
  if (FHost.RepaintFileBar)
    FHost.RepaintFileBar();
  FHost.MainEditor->setFocus();
  FHost.MainEditor->ScrollToCaret();
}

void TSelectorEditorForm::FormClose() {
  // Saves the geometry only once, even if another close event arrives before the deferred
  // deletion.
  if (FClosed)
    return;
  FClosed = true;
  const auto write = [](const char *key, int value) {
    Settings().WriteIniInteger(IniFile, Section, QLatin1String(key), value);
  };
  write("Width", width());
  write("Height", height());
  write("Top", y());
  write("Left", x());
  write("InspectorPanelWidth", InspectorPanel->width());
  write("InspectorPanelVisible", InspectorPanel->isVisible() ? 1 : 0);
}

void TSelectorEditorForm::closeEvent(QCloseEvent *event) {
  // The write-back must come first, while the memo and the host are still in use; the geometry is
  // stored whatever its result.
  FormCloseQuery();
  FormClose();
  QWidget::closeEvent(event);
}

// Leaving the window applies a change; its own menus and dialogs do not
// count as leaving.
void TSelectorEditorForm::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Only a visible window that has just lost activation goes on, so the deactivation caused by
  // hiding it on close does not start another close.
  if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible())
    return;
  // Waits for the next event loop pass, when Qt knows which window took over. Passing this as
  // context drops the call if the form is deleted first.
  QTimer::singleShot(0, this, [this] {
    QWidget *active = QApplication::activeWindow();
    // Regained activation, an open modal dialog or popup such as the memo's menu, or an active
    // window that is a child of this one keeps the editor open.
    if (isActiveWindow() || QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        (active && isAncestorOf(active)))
      return;
    ApplyOnClose = Memo->Modified();
    close();
  });
}

bool TSelectorEditorForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == TitlePanel && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && windowHandle()) {
    // Hands the drag to the window system; returning true keeps the press from the label. The
    // condition above checks windowHandle because it is null until a native window exists.
    windowHandle()->startSystemMove();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TSelectorEditorForm::PopupMenuPopup() {
  // Runs on aboutToShow, so the actions match the memo's state each time the menu opens.
  FUndo->setEnabled(Memo->CanUndo());
  FRedo->setEnabled(Memo->CanRedo());
  FCut->setEnabled(Memo->SelectionLength() > 0);
  FCopy->setEnabled(Memo->SelectionLength() > 0);
  FPaste->setEnabled(Memo->CanPaste());
}
