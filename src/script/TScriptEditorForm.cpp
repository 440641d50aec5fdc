/*
 * Lets the user edit one script file: reads and writes it in its own encoding, and runs the window
 * around the editor with its menus, keys and closing question. The caller sets FileName and
 * IsNewFile before the window is shown, because FormShow chooses between the file and the template
 * by them. ModifiedMarkShown, changed together with the title in SetCaption, decides whether New
 * and closing ask to save. Saves run from SaveClick or SaveRenameClick through WriteTo to
 * WriteScriptText, with FEncoding carrying what ReadScriptText found. FClosing tells SaveClick
 * that it was called from that question and must not close the window itself.
 */
#include "script/TScriptEditorForm.h"
#include "panels/FileDialogs.h"
#include "platform/DataFiles.h"

#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "platform/DataLines.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStringEncoder>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("スクリプトの編集");
// Doubles as a marker: MemoModifiedChanged searches the window title for this same text.
const QString MarkText = QStringLiteral("（更新）");
const QString IniFile = QStringLiteral("Kestline.ini");
const QString IniSection = QStringLiteral("SCRIPTEDITOR");

// Returns the new node itself, not one of its children, so that FillTree can hang deeper levels on
// it.
QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text,
                         const QStringList &children = {}) {
  auto *node = new QTreeWidgetItem(parent, {text});
  for (const QString &child : children) new QTreeWidgetItem(node, {child});
  return node;
}

}  // namespace

// A file that cannot be opened leaves text and encoding untouched.
bool ReadScriptText(const QString &path, QString &text, TKlsFileEncoding &encoding) {
  QFile file;
  if (!NativePath::OpenToRead(file, path))
    return false;
  const QByteArray bytes = file.readAll();
  // Only the byte order mark decides what is recorded: a file without one is noted as keUtf8,
  // whatever Decode makes of its bytes. None of the three marks begins with another, so the order
  // of the tests does not matter.
  encoding = bytes.startsWith("\xEF\xBB\xBF") ? keUtf8Bom
             : bytes.startsWith("\xFF\xFE")   ? keUtf16LE
             : bytes.startsWith("\xFE\xFF")   ? keUtf16BE
                                              : keUtf8;
  // The join puts CR LF between the lines and none after the last one.
  text = DataLines::Split(DataLines::Decode(bytes)).join(QStringLiteral("\r\n"));
  return true;
}

// The line ends are built anew from the split text. Each line gets a CR LF, the last one too: the
// lines "a" and "b" are written as a, CR LF, b, CR LF.
bool WriteScriptText(const QString &path, const QString &text, TKlsFileEncoding encoding) {
  QStringList lines = DataLines::Split(text);
  QString joined;
  for (const QString &line : lines) joined += line + QStringLiteral("\r\n");
  QByteArray bytes;
  switch (encoding) {
    case keUtf16LE:
    case keUtf16BE: {
      // The encoder is made anew for each call, since WriteBom puts the mark only before an
      // encoder's first output. That mark is what lets ReadScriptText recognise the file as UTF-16
      // the next time.
      QStringEncoder encoder(encoding == keUtf16LE ? QStringConverter::Utf16LE
                                                   : QStringConverter::Utf16BE,
                             QStringConverter::Flag::WriteBom);
      bytes = encoder.encode(joined);
      break;
    }
    case keUtf8Bom:
      // toUtf8() adds no mark of its own, so the three bytes are put in front here.
      bytes = QByteArray("\xEF\xBB\xBF") + joined.toUtf8();
      break;
    default:
      bytes = joined.toUtf8();
  }
  // MayWrite is asked first, and a refusal keeps ReplaceFile from running. An outcome other than
  // Replaced counts as a failure, which makes WriteTo leave the text marked as modified.
  return DataFiles::MayWrite(path) && NativePath::ReplaceFile(path, bytes) == NativePath::TWriteOutcome::Replaced;
}

// Builds the widgets only. Nothing is loaded yet, because FileName and IsNewFile are set after
// construction. The script may be null; the places that use FScript test it first.
TScriptEditorForm::TScriptEditorForm(QWidget *owner, TKlsScript *script,
                                     const QString &scriptsFolder)
    : QDialog(owner), FScript(script), FScriptsFolder(scriptsFolder) {
  setObjectName(QStringLiteral("ScriptEditorForm"));
  setWindowTitle(Caption);
  setMinimumSize(510, 250);
  resize(830, 511);
  setFont(QFont(QStringLiteral("メイリオ"), 9));

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction *newButton = ToolBar1->addAction(QStringLiteral("新規作成"), this, [this] { NewClick(); });
  newButton->setObjectName(QStringLiteral("New"));
  QAction *saveButton = ToolBar1->addAction(QStringLiteral("保存する"), this, [this] { SaveClick(); });
  saveButton->setObjectName(QStringLiteral("Save"));
  ToolBar1->addSeparator();
  QAction *execute = ToolBar1->addAction(QStringLiteral("テスト"));
  execute->setObjectName(QStringLiteral("Execute"));
  execute->setEnabled(false);

  Memo = new TNotePad(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setFocusPolicy(Qt::ClickFocus);
  Memo->installEventFilter(this);
  Memo->OnModifiedChanged = [this](TNotePad *) { MemoModifiedChanged(); };
  Memo->OnDblClick = [this](TNotePad *editor) {
    if (FScript)
      FScript->Host().SmartSelect(editor);
  };
  // One wheel event scrolls one line whatever its size: a delta of -120 and a delta of -360 both
  // send a single SB_LINEDOWN.
  Memo->OnMouseWheel = [](TNotePad *editor, Qt::KeyboardModifiers, int delta, QPoint, bool &) {
    editor->WMVScroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP);
  };
  // Without a selection a right click moves the caret to the clicked point, so that Paste from the
  // menu acts there. With a selection the caret is left alone, because Cut, Copy and Delete in the
  // menu need that selection.
  Memo->OnMouseDown = [](TNotePad *editor, Qt::MouseButton button, Qt::KeyboardModifiers,
                         QPoint point) {
    if (button == Qt::RightButton && editor->SelectionLength() == 0)
      editor->PutCaretOnPos(point.x(), point.y(), false);
  };
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("PageEditor"));
  auto *pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(Memo);
  PageControl->addTab(page, QStringLiteral("ソースコード"));

  ObjectPanel = new QWidget(this);
  ObjectPanel->setObjectName(QStringLiteral("ObjectPanel"));
  auto *panelLayout = new QVBoxLayout(ObjectPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  auto *heading = new QLabel(QStringLiteral("Script Code Hint"), ObjectPanel);
  TreeView1 = new QTreeWidget(ObjectPanel);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setRootIsDecorated(false);
  panelLayout->addWidget(heading);
  panelLayout->addWidget(TreeView1);
  FillTree();

  auto *splitter = new QSplitter(this);
  splitter->addWidget(PageControl);
  splitter->addWidget(ObjectPanel);
  // 584 and 246 add up to the 830 pixels of the initial width set above.
  splitter->setSizes({830 - 246, 246});

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar1);
  layout->addWidget(splitter, 1);
  // Has to come after Memo is created, since BuildMenus connects to it, and before the findChild
  // below, which finds the menu bar by the object name BuildMenus gives it.
  BuildMenus();
  layout->setMenuBar(findChild<QMenuBar *>(QStringLiteral("MainMenu")));

  SaveDialog = [this](const QString &folder, const QString &name) {
    TFileDialogRequest dialog;
    dialog.Mode = TFileDialogRequest::TMode::Save;
    dialog.Folder = folder;
    dialog.FileName = name;
    dialog.Filters = {QStringLiteral("Kestline Script(*.kls)")};
    dialog.DefaultSuffix = QStringLiteral("kls");
    return FileDialogs::Execute(this, dialog) ? dialog.Chosen : QString();
  };
}

// Fills the Edit menu and the editor's popup menu from one lambda, then gives the editing keys to
// separate actions on the window.
void TScriptEditorForm::BuildMenus() {
  auto *bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MainMenu"));
  QMenu *file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(QStringLiteral("新規作成(&N)"), this, [this] { NewClick(); });
  file->addSeparator();
  file->addAction(QStringLiteral("上書保存(&A)"), this, [this] { SaveClick(); });
  file->addAction(QStringLiteral("名前を付けて保存(&R)"), this, [this] { SaveRenameClick(); });
  file->addSeparator();
  file->addAction(QStringLiteral("終了(&C)"), this, [this] { close(); });
  QMenu *edit = bar->addMenu(QStringLiteral("編集(&E)"));
  // Each call overwrites FUndo, FRedo, FCut, FCopy and FPaste. The popup menu is filled last, so
  // they end up pointing at its actions, which are the ones PopupMenuPopup switches. The Edit
  // menu's actions are then out of their reach and stay enabled. Swapping the two calls would turn
  // this round.
  const auto editItems = [this](QMenu *menu, bool withDelete) {
    FUndo = menu->addAction(QStringLiteral("元に戻す(&U)"), this, [this] { UndoClick(); });
    FUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    FRedo = menu->addAction(QStringLiteral("やり直し(&R)"), this, [this] { RedoClick(); });
    FRedo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    menu->addSeparator();
    FCut = menu->addAction(QStringLiteral("切り取り(&T)"), this, [this] { CutClick(); });
    FCut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    FCopy = menu->addAction(QStringLiteral("コピー(&C)"), this, [this] { CopyClick(); });
    FCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    FPaste = menu->addAction(QStringLiteral("貼り付け(&P)"), this, [this] { PasteClick(); });
    FPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    if (withDelete)
      FDelete = menu->addAction(QStringLiteral("削除(&D)"), this, [this] { DeleteClick(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("全て選択(&A)"), this, [this] { AllSelectClick(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // With WidgetShortcut the key is tied to focus in the menu itself. Both menus carry the same
    // keys, and Qt triggers neither of two actions whose shortcuts are ambiguous, so a wider
    // context here would clash.
    for (QAction *action : menu->actions()) action->setShortcutContext(Qt::WidgetShortcut);
  };
  editItems(edit, false);
  QMenu *view = bar->addMenu(QStringLiteral("表示(&S)"));
  view->addAction(QStringLiteral("コードライブラリ(&L)"))->setEnabled(false);
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  editItems(PopupMenu, true);
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
  Memo->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives the point relative to the editor, while popup() takes screen coordinates.
  connect(Memo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &point) { PopupMenu->popup(Memo->mapToGlobal(point)); });
  // One window-wide action per key forwards to the Edit menu's action. The popup menu's actions
  // would not do: trigger() has no effect on a disabled action, so a Cut that was disabled when
  // the popup last opened would leave Ctrl+X dead. Separators and other entries without a key are
  // skipped.
  for (QAction *action : edit->actions())
    if (!action->shortcut().isEmpty()) {
      auto *shortcut = new QAction(this);
      shortcut->setShortcut(action->shortcut());
      shortcut->setShortcutContext(Qt::WindowShortcut);
      connect(shortcut, &QAction::triggered, action, &QAction::trigger);
      addAction(shortcut);
    }
}

// The tree is fixed text and is not asked from the interpreter, so a new object, event or method
// appears only when a line is added here.
void TScriptEditorForm::FillTree() {
  auto *objects = new QTreeWidgetItem(TreeView1, {QStringLiteral("OBJECT TREE")});
  auto *main = AddNode(objects, QStringLiteral("Kestline(TForm)"),
                       {QStringLiteral("Memo(TNotePad)"), QStringLiteral("MyScript(TMenuItem)"),
                        QStringLiteral("StyleLoupeMemo(TNotePad)")});
  AddNode(main, QStringLiteral("SnippetEditor(TForm)"), {QStringLiteral("Memo")});
  AddNode(main, QStringLiteral("ScriptEditorForm"), {QStringLiteral("Memo(TNotePad)")});
  auto *events = new QTreeWidgetItem(TreeView1, {QStringLiteral("EVENT HANDLER")});
  AddNode(events, QStringLiteral("Kestline"), {QStringLiteral("onShow")});
  AddNode(events, QStringLiteral("Kestline.Memo"),
          {QStringLiteral("onClick"), QStringLiteral("onMouseDown")});
  AddNode(events, QStringLiteral("Kestline.MyScript"), {QStringLiteral("onClick")});
  AddNode(events, QStringLiteral("Kestline.StyleLoupeMemo"),
          {QStringLiteral("onMouseDown"), QStringLiteral("onClick")});
  AddNode(events, QStringLiteral("Kestline.SnippetEditor"), {QStringLiteral("onShow")});
  AddNode(events, QStringLiteral("Kestline.SnippetEditor.Memo"),
          {QStringLiteral("onClick"), QStringLiteral("onMouseDown")});
  AddNode(events, QStringLiteral("Kestline.ScriptEditorForm.Memo"), {QStringLiteral("onClick")});
  AddNode(events, QStringLiteral("Kestline.UserTagPanel.LibraryTree"), {QStringLiteral("onScan")});
  auto *methods = new QTreeWidgetItem(TreeView1, {QStringLiteral("MEMBER METHOD")});
  // One string cut at each '|', so an entry cannot contain that character.
  AddNode(methods, QStringLiteral("Memo"),
          QStringLiteral("Insert(文字列)|SetFocus()|Left(文字数)|Right(文字数)|Up(行数)|Down(行数)|"
                         "Key(キー定数)|CloseTag()|RefreshTag()|ScrollToCaret()|DeleteTags()|"
                         "Delete()|BackSpace()|Return()|Clear()|SelectWord()|SelectLine()|"
                         "SelectAll()|ClearSelection()|CleanSelection()|Undo()|Redo()|"
                         "CopyToClipboard()|PasteFromClipboard()|CutToClipLog()|"
                         "List(先頭文字, 末尾文字)|ClipExchange()|SetRow(行番号)|GetRow()|"
                         "SetSelLength(選択範囲の長さ)|SetTagAttribute(v1,v2,v3,v4)|"
                         "SetCssAttribute(v1,v2,v3,v4)|InsertTag(v1,v2)|RenewCaretInfo()|"
                         "GetSelText()|GetSelStart()|GetTagAttribute(v1,v2,v3)|"
                         "GetCssAttribute(v1,v2,v3)|SetSelStart(v1)")
              .split(u'|'));
  AddNode(methods, QStringLiteral("FileSelector"),
          {QStringLiteral("Dir(v1)"), QStringLiteral("DeleteItem(v1)"),
           QStringLiteral("GetItemName(v1)"), QStringLiteral("GetItemCount()"),
           QStringLiteral("GetSelectedIndex()")});
  AddNode(methods, QStringLiteral("FileBar"),
          {QStringLiteral("GetActiveFileName()"), QStringLiteral("GetActiveFilePath()"),
           QStringLiteral("GetActiveFileDir()"), QStringLiteral("Open(v1)"),
           QStringLiteral("NewFile()"), QStringLiteral("Save()"), QStringLiteral("SaveAs()"),
           QStringLiteral("SaveAll()"), QStringLiteral("CloseActiveFile()")});
  // Stays last, because it expands the nodes that exist when it is called.
  TreeView1->expandAll();
}

// The header is a block of comment lines between two rules of equal length: "//[DATA]" has 8
// characters plus 39 dashes, and "//." has 3 plus 44, so both come to 47. An empty event handler
// follows it.
QString TScriptEditorForm::NewFileTemplate() {
  return QStringLiteral("//[DATA]") + QString(39, u'-') +
         QStringLiteral("\r\n//name: スクリプト名\r\n//version: スクリプトのバージョン\r\n"
                        "//comment: スクリプトの解説\r\n//applied: 適合バージョン\r\n"
                        "//author: 制作者名\r\n//.") +
         QString(44, u'-') +
         QStringLiteral("\r\n\r\nevent Kestline.MyScript.onClick()\r\n{\r\n\t\r\n};\r\n");
}

void TScriptEditorForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Qt sends a show event again when a hidden window reappears. Running FormShow a second time
  // would load the file over the text being edited.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TScriptEditorForm::FormShow() {
  if (QWidget *owner = parentWidget())
    move(owner->mapToGlobal(QPoint(50, 50)));
  // The current size is passed as the default, which on the first show is the one set in the
  // constructor.
  resize(Settings().ReadIniInteger(IniFile, IniSection, QStringLiteral("Width"), width()),
         Settings().ReadIniInteger(IniFile, IniSection, QStringLiteral("Height"), height()));
  if (FScript)
    if (TNotePad *main = FScript->Host().MainEditor())
      TAppInfo::CopyEditorOptions(main, Memo);
  // Read back after the copy, so that just the three fields below differ from the main editor's
  // options. Set before the copy, they could be overwritten by it.
  TNotePadOptions options = Memo->Options();
  options.ShowRuler = false;
  options.ShowLeftBar = true;
  options.ShowWrapLine = false;
  Memo->SetOptions(options);
  Memo->SetWordWrap(wwRight);
  Memo->SetEditMode(hmCSharp);
  if (IsNewFile) {
    // NewClick loads the template and sets the caption itself, so the rest of this method concerns
    // existing files. It asks nothing here as long as no modified mark is shown.
    NewClick();
    return;
  }
  QString text;
  if (!ReadScriptText(FileName, text, FEncoding)) {
    MessageBox(this, QStringLiteral("ファイルを読み込めませんでした。\r\n") + NativePath::ShownInLine(FileName),
               QStringLiteral("KEST LINE"), MB_OK | MB_ICONERROR);
    text.clear();
  }
  Memo->LoadFromString(text);
  // If loading raised the modified flag, MemoModifiedChanged may already have marked the title.
  // Clearing the flag and then setting the caption without the mark brings both back to
  // unmodified.
  Memo->SetModified(false);
  IsNewFile = false;
  SetCaption(false);
}

QString TScriptEditorForm::ShownName() const {
  return FileName.isEmpty() ? QStringLiteral("NewFile") : NativePath::ShownInLine(QFileInfo(FileName).fileName());
}

// Flag and title are changed together here, so neither should be set alone. For a file a.kls the
// marked title reads "スクリプトの編集 - a.kls （更新）"; unmarked, it ends after the name.
void TScriptEditorForm::SetCaption(bool marked) {
  ModifiedMarkShown = marked;
  setWindowTitle(Caption + QStringLiteral(" - ") + ShownName() +
                 (marked ? QStringLiteral(" ") + MarkText : QString()));
}

// Unsaved text is offered for saving first, as on closing.
void TScriptEditorForm::NewClick() {
  // Both a save and a refusal to save go on to the new text. Only a cancelled answer, which
  // includes a failed save, keeps the old one.
  if (ModifiedMarkShown && AskToSave() == saCancelled)
    return;
  Memo->Clear();
  // These three belong together: IsNewFile sends the next save to SaveRenameClick, the empty name
  // makes that suggest "newfile", and the encoding must not carry over from the file edited
  // before.
  IsNewFile = true;
  FileName.clear();
  FEncoding = keUtf8;
  Memo->LoadFromString(NewFileTemplate());
  Memo->SetModified(false);
  SetCaption(false);
}

// On success this clears the editor's flag only; the callers take the mark out of the title once
// the file name is settled. A failure is shown to the user here, so they just return false.
bool TScriptEditorForm::WriteTo(const QString &path) {
  if (WriteScriptText(path, Memo->Text(), FEncoding)) {
    Memo->SetModified(false);
    return true;
  }
  MessageBox(this, QStringLiteral("ファイルを保存できませんでした。\r\n") + NativePath::ShownInLine(path),
             QStringLiteral("KEST LINE"), MB_OK | MB_ICONERROR);
  return false;
}

// A direct save closes the window afterwards, whereas SaveRenameClick, to which a new text is
// passed on, leaves it open.
bool TScriptEditorForm::SaveClick() {
  if (IsNewFile)
    return SaveRenameClick();
  if (!WriteTo(FileName))
    return false;
  IsNewFile = false;
  // Has to run before close(), because FormCloseQuery asks to save while ModifiedMarkShown is set.
  SetCaption(false);
  if (!FClosing)
    close();
  return true;
}

bool TScriptEditorForm::SaveRenameClick() {
  const QString name =
      FileName.isEmpty() ? QStringLiteral("newfile") : QFileInfo(FileName).fileName();
  // A SaveDialog that is not set is treated like a cancelled one.
  QString chosen = SaveDialog ? SaveDialog(FScriptsFolder, name) : QString();
  if (chosen.isEmpty())
    return false;
  // The suffix is added when the chosen path has no ".kls" in it: "a" becomes "a.kls" and "a.txt"
  // becomes "a.txt.kls".
  if (!chosen.contains(QLatin1String(".kls")))
    chosen += QStringLiteral(".kls");
  if (!WriteTo(chosen))
    return false;
  // Taken over only after the write worked, so a failed save under another name leaves FileName on
  // the former file.
  FileName = chosen;
  IsNewFile = false;
  SetCaption(false);
  return true;
}

void TScriptEditorForm::MemoModifiedChanged() {
  // The mark is only put on here. Undoing back to an unmodified text keeps it until
  // SetCaption(false) runs after a save, a load or New. Once it is shown, further changes return
  // at once.
  if (!Memo->Modified() || ModifiedMarkShown || windowTitle().contains(MarkText))
    return;
  SetCaption(true);
}

TScriptEditorForm::TSaveAnswer TScriptEditorForm::AskToSave() {
  const int answer =
      MessageBox(this, ShownName() + QStringLiteral(" は更新されています。保存しますか？"),
                 QStringLiteral("KEST LINE"), MB_YESNOCANCEL | MB_ICONINFORMATION);
  if (answer == IDCANCEL)
    return saCancelled;
  if (answer == IDNO)
    return saDiscarded;
  // Keeps SaveClick from calling close() while a close is already being decided, or while New
  // still needs the window. It is reset at once, since the window may stay open.
  FClosing = true;
  // For a new text this leads to the save dialog, and cancelling there comes back as false and so
  // as saCancelled.
  const bool saved = SaveClick();
  FClosing = false;
  return saved ? saSaved : saCancelled;
}

// A cancelled or failed save keeps the window and its text.
bool TScriptEditorForm::FormCloseQuery() {
  // The mark decides, not Memo->Modified(), so a text that was undone to its saved state is still
  // asked about.
  if (!ModifiedMarkShown)
    return true;
  const TSaveAnswer answer = AskToSave();
  if (answer == saSaved)
    SavedOnClose = true;
  return answer != saCancelled;
}

void TScriptEditorForm::FormClose() {
  Settings().WriteIniInteger(IniFile, IniSection, QStringLiteral("Width"), width());
  Settings().WriteIniInteger(IniFile, IniSection, QStringLiteral("Height"), height());
}

// The size is stored only once closing is settled; a refused close ignores the event and writes
// nothing to the settings.
void TScriptEditorForm::closeEvent(QCloseEvent *event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  QDialog::closeEvent(event);
}

void TScriptEditorForm::keyPressEvent(QKeyEvent *event) {
  // Goes through close() so that closeEvent can ask about unsaved text. QDialog's own handling of
  // Escape would call reject() instead.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Sees the editor's key presses before the editor does. Returning true swallows the key; the keys
// that fall through to the end go on to the editor.
bool TScriptEditorForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched != Memo || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const auto *key = static_cast<QKeyEvent *>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers();
  // The Menu key reaches the script as a right-button press at 0, 0 with the held modifiers added:
  // Shift+Menu gives ssRight | ssShift. Without a script the key passes on to the editor.
  if (key->key() == Qt::Key_Menu && FScript) {
    TKlsScript::EventInfo info;
    info.X = 0;
    info.Y = 0;
    info.Button = mbRight;
    info.Shift = ssRight | ((modifiers & Qt::ShiftModifier) ? ssShift : 0) |
                 ((modifiers & Qt::ControlModifier) ? ssCtrl : 0) |
                 ((modifiers & Qt::AltModifier) ? ssAlt : 0);
    FScript->FireEvent(Memo, ekMouseDown, info);
    return true;
  }
  // The editor takes every key, so the window's own Escape never comes
  // while it has the focus: Escape closes from here, asking to save; when
  // the question is cancelled it only collapses the selection.
  if (key->key() == Qt::Key_Escape) {
    close();
    if (isVisible())
      Memo->SetSelectionLength(0);
    return true;
  }
  // The modifiers must be Shift alone, so Ctrl+Shift+Insert does not paste here.
  if (key->key() == Qt::Key_Insert && modifiers == Qt::ShiftModifier) {
    PasteClick();
    return true;
  }
  // Without a selection Shift+Delete is left to the editor. Ctrl rules the cut out, while Alt does
  // not.
  if (key->key() == Qt::Key_Delete && (modifiers & Qt::ShiftModifier) &&
      !(modifiers & Qt::ControlModifier) && Memo->SelectionLength() > 0) {
    CutClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TScriptEditorForm::UndoClick() {
  Memo->Undo();
}
void TScriptEditorForm::RedoClick() {
  Memo->Redo();
}
void TScriptEditorForm::CutClick() {
  Memo->Cut();
}
void TScriptEditorForm::CopyClick() {
  Memo->Copy();
}
void TScriptEditorForm::PasteClick() {
  Memo->Paste();
}
void TScriptEditorForm::DeleteClick() {
  Memo->SetSelectedText(QString());
}
void TScriptEditorForm::AllSelectClick() {
  Memo->SelectAll();
}

// Runs from aboutToShow, so the entries match the selection, the undo history and the clipboard at
// each opening.
void TScriptEditorForm::PopupMenuPopup() {
  const bool selected = Memo->SelectionLength() > 0;
  FCut->setEnabled(selected);
  FCopy->setEnabled(selected);
  if (FDelete)
    FDelete->setEnabled(selected);
  FUndo->setEnabled(Memo->CanUndo());
  FRedo->setEnabled(Memo->CanRedo());
  FPaste->setEnabled(Memo->CanPaste());
}
