/*
 * Runs two dialogs: an editor for one snippet with a test output pane, and a chooser for when
 * several first-insertion snippets exist. The editor takes IsNew and FileName as set before it is
 * shown, where FileName is a snippet file or the folder to preselect. Its first show loads the
 * text; saving goes through ValidateTarget and SaveSnippet, and AskSave stands before the steps
 * that would discard edits. Saved records the outcome. The chooser refills its list on every show,
 * leaves the chosen path in Selected and stores its check box however it is closed.
 */
#include "panels/SnippetForms.h"

#include "documents/TAppInfo.h"
#include "documents/TFileControl.h"
#include "editor/view/EditorClipboard.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "panels/PanelsCommon.h"
#include "panels/Snippet.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString EditorSection = u"SnippetEditor"_s;

int ReadInt(const QString &section, const QString &key, int defaultValue) {
  return Settings().ReadIniInteger(u"Kestline.ini"_s, section, key, defaultValue);
}

// Group entries hold full paths; they are shown below the snippet folder.
class TGroupDelegate : public QStyledItemDelegate {
 public:
  // The root is converted in the same way as the display texts added by CollectGroups, otherwise
  // the comparison could miss. With root "/s", the entry "/s" shows as "(ルート)" and "/s/g" as "g".
  TGroupDelegate(const QString &root, QObject *parent)
      : QStyledItemDelegate(parent), FRoot(NativePath::ShownInLine(root)) {}
  QString displayText(const QVariant &value, const QLocale &) const override {
    const QString path = value.toString();
    return path == FRoot ? u"(ルート)"_s : SnippetFiles::RelativePath(path, FRoot);
  }

 private:
  QString FRoot;
};

}  // namespace

// ---- snippet editor

TSnippetEditor::TSnippetEditor(TAppInfo &appInfo, TSnippetEditorHost host, QWidget *owner)
    : QDialog(owner), FAppInfo(appInfo), FHost(std::move(host)) {
  // Only builds the widgets. Editor options, geometry and the snippet itself are taken up in
  // FormShow, after the caller has set IsNew and FileName.
  setObjectName(u"SnippetEditor"_s);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowTitle(u"スニペットの編集 - (未保存)"_s);
  resize(713, 474);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(u"MainMenu"_s);
  EditMenu = MainMenu->addMenu(u"編集(&E)"_s);
  EditMenu->setObjectName(u"EditMenu"_s);
  layout->setMenuBar(MainMenu);

  SnippetToolBar = new QToolBar(this);
  SnippetToolBar->setObjectName(u"SnippetToolBar"_s);
  SnippetToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Creates one tool button whose click calls a member function. The name becomes the action's
  // object name, by which TestOutputClick finds its own button again.
  const auto tool = [this](const char *name, const QString &caption, int image,
                           void (TSnippetEditor::*handler)()) {
    QAction *action = SnippetToolBar->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (FHost.StandardIcon)
      action->setIcon(FHost.StandardIcon(image));
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  tool("ToolButton7", u"保存する"_s, 2, &TSnippetEditor::SaveClick)->setToolTip(u"上書保存"_s);
  SnippetToolBar->addSeparator();
  tool("TestOutput", u"テスト"_s, 20, &TSnippetEditor::TestOutputClick);
  SnippetToolBar->addSeparator();
  tool("ToolButton2", u"出力クリア"_s, 25, &TSnippetEditor::ClearOutputClick);
  layout->addWidget(SnippetToolBar);

  auto *fields = new QWidget(this);
  auto *grid = new QVBoxLayout(fields);
  auto *groupRow = new QHBoxLayout;
  groupRow->addWidget(new QLabel(u"所属グループ:"_s, fields));
  SnippetGroup = new QComboBox(fields);
  SnippetGroup->setObjectName(u"SnippetGroup"_s);
  SnippetGroup->setItemDelegate(new TGroupDelegate(FAppInfo.SnippetFolder, SnippetGroup));
  groupRow->addWidget(SnippetGroup, 1);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(u"名称:"_s, fields));
  SnippetName = new QLineEdit(fields);
  SnippetName->setObjectName(u"SnippetName"_s);
  FirstInsertion = new QCheckBox(u"初期挿入"_s, fields);
  FirstInsertion->setObjectName(u"FirstInsertion"_s);
  nameRow->addWidget(SnippetName, 1);
  nameRow->addWidget(FirstInsertion);
  grid->addLayout(groupRow);
  grid->addLayout(nameRow);
  layout->addWidget(fields);

  auto *splitter = new QSplitter(Qt::Vertical, this);
  Memo = new TNotePad(splitter);
  Memo->setObjectName(u"Memo"_s);
  OutputPanel = new QWidget(splitter);
  OutputPanel->setObjectName(u"OutputPanel"_s);
  auto *outputLayout = new QVBoxLayout(OutputPanel);
  outputLayout->setContentsMargins(0, 0, 0, 0);
  Output = new TNotePad(OutputPanel);
  Output->setObjectName(u"Output"_s);
  outputLayout->addWidget(Output);
  splitter->addWidget(Memo);
  splitter->addWidget(OutputPanel);
  // Extra height is shared three to one between the text and the output pane.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  // One row of the edit menu. A caption of "-" makes a separator, and Name is the object name
  // EditMenuClick uses to enable or disable the entry.
  struct TItem {
    const char *Name;
    const char *Caption;
    QKeySequence Key;
    std::function<void()> Run;
  };
  const std::vector<TItem> items = {
      {"EditUndo", "元に戻す(&U)", QKeySequence(u"Ctrl+Z"_s), [this] { Memo->Undo(); }},
      {"EditRedo", "やり直す(&R)", QKeySequence(u"Ctrl+Shift+Z"_s), [this] { Memo->Redo(); }},
      {"", "-", {}, {}},
      {"EditCut", "切り取り(&T)", QKeySequence(u"Ctrl+X"_s), [this] { Memo->Cut(); }},
      {"EditCopy", "コピー(C)", QKeySequence(u"Ctrl+C"_s), [this] { Memo->Copy(); }},
      {"EditPaste", "貼り付け(&P)", QKeySequence(u"Ctrl+V"_s), [this] { Memo->Paste(); }},
      {"ReplaceClipMenu", "クリップボード交換(&E)", {},
       [this] {
         if (FHost.SwapSelectionWithClipboard)
           FHost.SwapSelectionWithClipboard(Memo);
       }},
      {"PasteFromFileMenu", "ファイルから貼り付け(&F)", {},
       [this] {
         if (FHost.InsertFileIntoEditor)
           FHost.InsertFileIntoEditor(Memo);
       }},
      {"", "-", {}, {}},
      {"SelectAll", "全て選択(&A)", {}, [this] { Memo->SelectAll(); }},
      {"SelectLine", "行選択(&L)", {},
       [this] {
         if (FHost.SelectCaretLine)
           FHost.SelectCaretLine(Memo);
       }},
      {"SelectWord", "単語選択(&W)", {},
       [this] {
         if (FHost.SmartSelectAtCaret)
           FHost.SmartSelectAtCaret(Memo, Qt::NoModifier);
       }},
      {"", "-", {}, {}},
      {"DeleteSelection", "削除(&D)", {}, [this] { Memo->SetSelectedText(QString()); }},
  };
  for (const TItem &item : items) {
    if (QString::fromUtf8(item.Caption) == u"-"_s) {
      EditMenu->addSeparator();
      continue;
    }
    QAction *action = EditMenu->addAction(QString::fromUtf8(item.Caption));
    action->setObjectName(QString::fromLatin1(item.Name));
    action->setShortcut(item.Key);
    // The shortcuts act only while the focus is inside this dialog. For that the action has to be
    // added to the dialog too, not just to the menu.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    // The table is local to the constructor, so the connection keeps its own copy of the function.
    const auto run = item.Run;
    connect(action, &QAction::triggered, this, [run] { run(); });
  }
  // Enabled states are worked out each time the menu is about to open, not on every change of the
  // text.
  connect(EditMenu, &QMenu::aboutToShow, this, [this] { EditMenuClick(); });
  ConnectPane(Memo);
  ConnectPane(Output);
}

TSnippetEditor::~TSnippetEditor() {
  // The panes are child widgets and are destroyed after this object's own members. Without
  // clearing the callback, a late change of the modified flag would call into a half-destroyed
  // dialog.
  Memo->OnModifiedChanged = nullptr;
  Output->OnModifiedChanged = nullptr;
}

// Gives both panes the same handlers. Several of them act on Memo even when the event came from
// Output, so pasting, cutting and smart selection always concern the snippet text.
void TSnippetEditor::ConnectPane(TNotePad *pane) {
  pane->OnModifiedChanged = [this](TNotePad *) { MemoModifiedChanged(); };
  pane->OnKeyDown = [this](TNotePad *sender, int &key, Qt::KeyboardModifiers shift) {
    // Kept for TagJump, because the key press callback that follows receives no modifiers.
    LastShift = shift;
    if (key == Qt::Key_Menu && FHost.FireEvent)
      FHost.FireEvent(sender, 1, 0, 0, Qt::RightButton, shift);
    else if (key == Qt::Key_Escape && Memo->SelectionLength() > 0)
      Memo->SetSelectionLength(0);
    else if (key == Qt::Key_Insert && shift == Qt::ShiftModifier) {
      // Used up here: the focused pane would paste it a second time.
      Memo->Paste();
      key = 0;
    } else if (key == Qt::Key_Delete && shift.testFlag(Qt::ShiftModifier) &&
             !shift.testFlag(Qt::ControlModifier) && Memo->SelectionLength() > 0) {
      // Shift+Delete cuts from the snippet text, and the key is used up so that the pane does not
      // act on it as well. With Ctrl held or nothing selected it is left to the pane.
      Memo->Cut();
      key = 0;
    }
  };
  pane->OnKeyPress = [this](TNotePad *sender, QChar &key) {
    // Tab in the snippet text first tries to leave the surrounding tag. If it does, the character
    // is cleared so that no tab is inserted; otherwise it is typed as usual.
    if (sender == Memo && key == u'\t' && TagJump())
      key = QChar();
  };
  pane->OnMouseDown = [this](TNotePad *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             QPoint point) {
    if (FHost.FireEvent)
      FHost.FireEvent(sender, 1, point.x(), point.y(), button, shift);
  };
  pane->OnDblClick = [this](TNotePad *) {
    if (FHost.SmartSelectAtCaret)
      FHost.SmartSelectAtCaret(Memo, Qt::NoModifier);
  };
}

void TSnippetEditor::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Show events can come more than once, for instance when the window is hidden and shown again.
  // Loading only the first time keeps the text being edited.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

// The order matters: the output pane's own options are set after the copied ones, and the group
// list is filled before a group is selected in it.
void TSnippetEditor::FormShow() {
  if (TNotePad *main = FAppInfo.Host().Memo()) {
    TAppInfo::CopyEditorOptions(main, Memo);
    TAppInfo::CopyEditorOptions(main, Output);
  }
  TNotePadOptions options = Output->Options();
  options.ShowRuler = false;
  options.ShowLeftBar = false;
  options.ShowWrapLine = false;
  const QColor face = palette().color(QPalette::Button);
  // The colour value has red in its lowest byte, so a button colour of #F0E0D0 becomes 0xD0E0F0.
  options.ColorBack = TColor(face.red() | (face.green() << 8) | (face.blue() << 16));
  Output->SetOptions(options);
  move(ReadInt(EditorSection, u"Left"_s, 100), ReadInt(EditorSection, u"Top"_s, 100));
  // Without stored values the size given in the constructor stays.
  resize(ReadInt(EditorSection, u"Width"_s, width()), ReadInt(EditorSection, u"Height"_s, height()));
  OutputPanel->resize(OutputPanel->width(),
                      ReadInt(EditorSection, u"OutputHeight"_s, OutputPanel->height()));
  FillGroups();
  if (!IsNew && NativePath::Stat(FileName).IsFile) {
    // Remembered as the file being edited, so that ValidateTarget lets a save go back to this same
    // path.
    OpenedPath = FileName;
    SelectGroup(QFileInfo(FileName).path());
    LoadSnippet(FileName);
  } else {
    // For a new snippet FileName holds the folder to preselect. It has to be used here, since
    // NewSnippet empties it.
    SelectGroup(FileName);
    NewSnippet();
  }
  if (FHost.FireEvent)
    FHost.FireEvent(this, 0, -1, -1, Qt::NoButton, Qt::NoModifier);
}

void TSnippetEditor::FillGroups() {
  SnippetGroup->clear();
  CollectGroups(FAppInfo.SnippetFolder);
  SnippetGroup->setCurrentIndex(0);
}

void TSnippetEditor::CollectGroups(const QString &folder) {
  // The list shows each group readably; its data keeps the folder's bytes.
  for (const QString &group : NativePath::FolderTree(folder, {}))
    SnippetGroup->addItem(NativePath::ShownInLine(group), group);
}

// Compares with the stored folder path, not with the displayed text. If the folder is not in the
// list, the current choice stays.
void TSnippetEditor::SelectGroup(const QString &folder) {
  const int index = SnippetGroup->findData(folder, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0)
    SnippetGroup->setCurrentIndex(index);
}

// FileName may still be a folder before the first save, and that counts as unsaved, just like an
// empty one.
QString TSnippetEditor::ShownName() const {
  return FileName.isEmpty() || NativePath::Stat(FileName).IsDir
             ? u"(未保存)"_s
             : NativePath::ShownInLine(QFileInfo(FileName).completeBaseName());
}

void TSnippetEditor::SetCaption(bool modified) {
  setWindowTitle(u"スニペットの編集 - "_s + ShownName() + (modified ? u"(更新)"_s : QString()));
}

// The modified flag is cleared after the text is set, so that an untouched new snippet can be
// closed without a question. Group and name are open for input only in this state.
void TSnippetEditor::NewSnippet() {
  Memo->LoadFromString(QString());
  Memo->SetModified(false);
  SetFile(QString());
  setWindowTitle(u"スニペットの編集 - (未保存)"_s);
  SnippetGroup->setEnabled(true);
  SnippetName->setEnabled(true);
  Memo->setFocus();
}

// Leaves everything as it was when the path is no file or the user cancels the question about
// unsaved edits. Afterwards group and name are locked, so an existing snippet keeps its place and
// name in this dialog.
void TSnippetEditor::LoadSnippet(const QString &path) {
  if (!NativePath::Stat(path).IsFile || !AskSave())
    return;
  Memo->LoadFromString(SnippetFiles::ReadSnippet(path));
  Memo->SetModified(false);
  SetFile(path);
  SetCaption(false);
  Memo->setFocus();
  FirstInsertion->setChecked(SnippetFiles::IsFirstInsertion(
      FAppInfo.SnippetFolder, SnippetFiles::RelativePath(path, FAppInfo.SnippetFolder)));
  SnippetGroup->setEnabled(false);
  SnippetName->setEnabled(false);
}

// The name box's text for a path: its name without the extension.
QString TSnippetEditor::NameOf(const QString &path) {
  return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

// Sets the path and the name box together, because ValidateTarget reads the edited name against
// the name derived from FileName.
void TSnippetEditor::SetFile(const QString &path) {
  FileName = path;
  SnippetName->setText(NativePath::ShownInLine(NameOf(path)));
}

// Checks name, then group, then a clash with an existing file. The first failure shows its message
// and returns false, so at most one box appears per attempt.
bool TSnippetEditor::ValidateTarget(QString &target) {
  const auto fail = [this](const QString &text) {
    MessageBox(this, text, FAppInfo.GetApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  };
  // What the edit left of the name keeps its own bytes.
  const std::optional<QString> meant = NativePath::FromEditedLine(SnippetName->text(), NameOf(FileName));
  // The box shows a displayable form of the name; when no real name can be derived from what it
  // now holds, the save is refused.
  if (!meant)
    return fail(NativePath::ReplacementMarkRefusal());
  const QString name = *meant;
  if (name.isEmpty())
    return fail(u"スニペットの名前を入力して下さい。"_s);
  if (!THtmlMethod::IsValidFileName(name, IsNew ? QString() : QFileInfo(OpenedPath).completeBaseName()))
    return fail(PanelsCommon::ForbiddenCharactersMessage(u"スニペットの名前に次の文字は使用できません。"_s));
  // The folder may have vanished since the list was filled, so it is checked on disk again.
  const QString group = SnippetGroup->currentData().toString();
  if (group.isEmpty() || !NativePath::Stat(group).IsDir)
    return fail(u"スニペットの保存先グループを選択してください。"_s);
  target = group + u'/' + name + u".snp"_s;
  // With group "/s/g" and name "a" the target is "/s/g/a.snp". An existing file there is accepted
  // only when it is the very one that was opened, so no other snippet gets overwritten.
  if ((IsNew || target != OpenedPath) && NativePath::Exists(target))
    return fail(u"スニペットの保存先グループには、同名のスニペットが存在ます。\r\n別の名前を付けて下さい。"_s);
  return true;
}

bool TSnippetEditor::SaveSnippet() {
  QString target;
  if (!ValidateTarget(target))
    return false;
  QString why;
  // The mark is written only after the text has been stored, and both must succeed. `why` is
  // filled by the text step alone, so a failure of the mark leads to the general message.
  const bool written =
      SnippetFiles::WriteSnippet(target, Memo->GetTextCRLF(), &why) &&
      SnippetFiles::SetFirstInsertion(FAppInfo.SnippetFolder,
                                      SnippetFiles::RelativePath(target, FAppInfo.SnippetFolder),
                                      FirstInsertion->isChecked());
  if (!written) {
    // What the system said, when it said something: a file the user may not
    // write is no locked file, and trying again would not help.
    MessageBox(this,
               why.isEmpty()
                   ? u"スニペットの保存に失敗しました。\r\nファイルがロックされている可能性があります。\r\n再度保存処理を行なって下さい。"_s
                   : u"スニペットの保存に失敗しました。\r\n"_s + NativePath::ShownInLine(QFileInfo(target).fileName()) +
                         u": "_s + why + u"。"_s,
               FAppInfo.GetApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SnippetGroup->setEnabled(false);
  SnippetName->setEnabled(false);
  // From here the new snippet counts as an existing one. Setting OpenedPath lets the next save to
  // the same target pass the check for duplicates.
  IsNew = false;
  SetFile(target);
  OpenedPath = target;
  setWindowTitle(u"スニペットの編集 - "_s + NativePath::ShownInLine(QFileInfo(target).completeBaseName()));
  Memo->SetModified(false);
  Memo->setFocus();
  return true;
}

// True means the caller may go on: nothing was changed, the save succeeded, or the user chose to
// drop the edits. Cancelling, or a save that failed, returns false and the caller has to stop.
bool TSnippetEditor::AskSave() {
  if (!Memo->Modified())
    return true;
  const QString name = FileName.isEmpty() || NativePath::Stat(FileName).IsDir
                           ? u"(未保存)"_s
                           : NativePath::ShownInLine(QFileInfo(FileName).fileName());
  switch (MessageBox(this, u"スニペット "_s + name + u" は更新されています。保存しますか？"_s,
                     FAppInfo.GetApplicationName(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
  // Assigned only after SaveSnippet has returned, since clearing the modified flag in there can
  // run MemoModifiedChanged, which resets Saved.
  case IDYES: Saved = SaveSnippet(); return Saved;
  case IDNO: Saved = false; return true;
  default: return false;
  }
}

void TSnippetEditor::SaveClick() {
  if (!SaveSnippet())
    return;
  // Set after the save for the same reason as in AskSave: the modified callback may have reset it
  // meanwhile.
  Saved = true;
  // Accepting does not pass through closeEvent or reject, where the geometry is otherwise stored.
  WriteGeometry();
  accept();
}

// Inserts the text as it stands in the editor, saved or not, by way of a scratch file. The snippet
// file and the modified state are not involved, and the .dat extension keeps the scratch file out
// of the library tree, which lists *.snp only.
void TSnippetEditor::TestOutputClick() {
  const QString debug = FAppInfo.SnippetFolder + u"/debug.dat"_s;
  // UTF-8 like the snippets themselves, so the test shows every character.
  if (!FAppInfo.FileControl->Save(debug, Memo->GetTextCRLF(), fcUTF8U, lbCRLF, true)) {
    MessageBox(this, u"デバッグ用ファイルの作成に失敗しました。\r\n再実行してください。"_s,
               FAppInfo.GetApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (NativePath::Exists(debug))
    FAppInfo.InsertSnippetFile(SnippetToolBar->findChild<QAction *>(u"TestOutput"_s), Output, debug);
}

void TSnippetEditor::ClearOutputClick() { Output->LoadFromString(QString()); }

// Only the entries named here are adjusted; the others stay available. The states follow Memo even
// if the output pane has the focus.
void TSnippetEditor::EditMenuClick() {
  const auto set = [this](const char *name, bool enabled) {
    if (QAction *item = EditMenu->findChild<QAction *>(QString::fromLatin1(name)))
      item->setEnabled(enabled);
    for (QAction *item : EditMenu->actions())
      if (item->objectName() == QString::fromLatin1(name))
        item->setEnabled(enabled);
  };
  const bool selection = !Memo->SelectedText().isEmpty();
  set("EditUndo", Memo->CanUndo());
  set("EditRedo", Memo->CanRedo());
  set("EditCopy", selection);
  set("EditCut", selection);
  set("DeleteSelection", selection);
  set("EditPaste", ClipboardOffersText());
}

// Called for both panes but judges Memo alone. The title is checked first so that the mark is
// added once, and any change of the flag withdraws an earlier Saved.
void TSnippetEditor::MemoModifiedChanged() {
  if (Memo->Modified() && !windowTitle().contains(u"(更新)"_s))
    SetCaption(true);
  Saved = false;
}

// Moves the caret out of the tag around it, returning false when there is none, so that Tab keeps
// its normal meaning.
bool TSnippetEditor::TagJump() {
  TNotePadMarkupEditor editor(*Memo);
  int start = 0;
  int length = 0;
  if (!THtmlMethod::FindEnclosingPair(editor, start, length, u"<"_s, u">"_s))
    return false;
  // `start` counts from 1. In "a<b>c" the tag has start 2 and length 3, so mid(1, 3) gives "<b>".
  const QString span = Memo->Text().mid(start - 1, length);
  const qsizetype close = span.indexOf(u"-->"_s);
  // Comments are not jumped out of: neither a span that opens with "<!--" nor one whose first
  // "-->" is its very end, such as "<b -->", where 3 + 3 equals the length 6.
  if (span.startsWith(u"<!--"_s) || (close >= 0 && close + 3 == span.size()))
    return false;
  if (ReadInt(u"SMARTEDIT"_s, u"JumpTag"_s, 1) == 0)
    return false;
  // For "a<b>c" the caret goes to 4, just behind ">", or with Shift to 1, just before "<".
  Memo->Select(LastShift.testFlag(Qt::ShiftModifier) ? start - 1 : start + length - 1, 0);
  return true;
}

void TSnippetEditor::WriteGeometry() {
  const auto write = [](const char *key, int value) {
    Settings().WriteIniInteger(u"Kestline.ini"_s, EditorSection, QString::fromLatin1(key), value);
  };
  // Losing the window position is no reason to keep the dialog from closing, so a failed write is
  // dropped. The writes after the failing one are skipped too.
  try {
    write("Top", y());
    write("Left", x());
    write("Width", width());
    write("Height", height());
    write("OutputHeight", OutputPanel->height());
  } catch (const TIniError &) {
  }
}

void TSnippetEditor::closeEvent(QCloseEvent *event) {
  if (!AskSave()) {
    // Ignoring the event keeps the dialog open when the user cancels or the save fails.
    event->ignore();
    return;
  }
  WriteGeometry();
  QDialog::closeEvent(event);
}

void TSnippetEditor::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Returning before the base call leaves the dialog open with its text intact; Escape arrives here
// through keyPressEvent.
void TSnippetEditor::reject() {
  if (!AskSave())
    return;
  WriteGeometry();
  QDialog::reject();
}

// ---- first-snippet choice

TConfirmSnippetForm::TConfirmSnippetForm(const QStringList &snippets, const QString &currentFolder,
                                         QWidget *owner)
    : QDialog(owner), FSnippets(snippets), FCurrentFolder(currentFolder) {
  setObjectName(u"ConfirmSnippetForm"_s);
  setWindowTitle(u"初期挿入スニペットの確認"_s);
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(u"初期挿入スニペットの選択"_s, this);
  header->setStyleSheet(u"background: white; font-weight: bold; padding: 8px;"_s);
  layout->addWidget(header);
  layout->addWidget(new QLabel(
      u"複数の初期挿入スニペットが検出されました。適用するスニペットを選択してください。"_s, this));
  SnippetList = new QTreeWidget(this);
  SnippetList->setObjectName(u"SnippetList"_s);
  SnippetList->setHeaderLabels({u"名称"_s, u"パス"_s});
  SnippetList->setColumnWidth(0, 300);
  SnippetList->setRootIsDecorated(false);
  SnippetList->setSortingEnabled(true);
  // Header clicks are switched off, so the list stays in the name order that FillList sets.
  SnippetList->header()->setSectionsClickable(false);
  SnippetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(SnippetList, 1);
  IgnoreSnippet = new QCheckBox(u"このフォルダでは今後表示しない(&D)"_s, this);
  IgnoreSnippet->setObjectName(u"IgnoreSnippet"_s);
  layout->addWidget(IgnoreSnippet);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *ok = new QPushButton(u"OK"_s, this);
  ok->setObjectName(u"Ok"_s);
  ok->setDefault(true);
  auto *cancel = new QPushButton(u"キャンセル"_s, this);
  cancel->setObjectName(u"Button2"_s);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(520, 300);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(SnippetList, &QTreeWidget::itemDoubleClicked, this, [this] { SnippetListDblClick(); });
}

// Unlike the snippet editor, this form starts afresh on every show, so a choice from an earlier
// round cannot linger in Selected.
void TConfirmSnippetForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TConfirmSnippetForm::FormShow() {
  PanelsCommon::PlaceBesideOwner(this);
  Selected.clear();
  FillList();
}

void TConfirmSnippetForm::FillList() {
  SnippetList->setUpdatesEnabled(false);
  SnippetList->clear();
  for (const QString &path : FSnippets) {
    auto *item = new QTreeWidgetItem(SnippetList);
    item->setText(0, QFileInfo(path).completeBaseName());
    // OkClick and SnippetListDblClick read the result back from this column, so it has to hold the
    // path unaltered.
    item->setText(1, path);
  }
  SnippetList->sortItems(0, Qt::AscendingOrder);
  // No row is preselected, so the user has to pick one deliberately.
  SnippetList->clearSelection();
  SnippetList->setCurrentItem(nullptr);
  SnippetList->setUpdatesEnabled(true);
}

// Confirming without a selection still accepts, with Selected empty. Callers therefore have to
// look at Selected as well as at the dialog result.
void TConfirmSnippetForm::OkClick() {
  const QList<QTreeWidgetItem *> chosen = SnippetList->selectedItems();
  Selected = chosen.isEmpty() ? QString() : chosen.first()->text(1);
  accept();
}

void TConfirmSnippetForm::SnippetListDblClick() {
  const QList<QTreeWidgetItem *> chosen = SnippetList->selectedItems();
  if (chosen.isEmpty())
    return;
  Selected = chosen.first()->text(1);
  accept();
}

void TConfirmSnippetForm::Button2Click() {
  Selected.clear();
  reject();
}

// Both accept and reject end here, so the check box is stored after cancelling too.
void TConfirmSnippetForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TConfirmSnippetForm::FormClose() {
  try {
    // The folder itself is the section name, so the choice applies to that folder alone. Writing 0
    // for an unchecked box also takes back an earlier 1, and a failed write does not hold up
    // closing.
    Settings().WriteIniInteger(u"Kestline.ini"_s, FCurrentFolder, u"IgnoreSnippet"_s,
                               IgnoreSnippet->isChecked() ? 1 : 0);
  } catch (const TIniError &) {
  }
}
