/*
 * Manages the user's scripts as an ordered list, one row per name that KlsUserList gives, with
 * commands to create, edit, delete, install and move them. LoadUserScriptList builds the rows and
 * FormClose writes their order back, so a move is not stored until the window closes. A change of
 * selection leads to ScriptListChange, which decides which buttons work. The commands that open a
 * dialog raise FOwnDialogs meanwhile, because the window otherwise closes itself when another
 * window of the program becomes active.
 */
#include "script/TScriptToolBarOptionForm.h"

#include "panels/FileDialogs.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "script/KlsScript.h"
#include "script/KlsUserList.h"
#include "script/TScriptEditorForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("KEST LINE");

// Rows are moved inside the list only; the window decides where a row lands.
class TScriptListView : public QTreeWidget {
 public:
  // Both numbers are row positions from before the move.
  std::function<void(int target, int moved)> OnDrop;

 protected:
  void dropEvent(QDropEvent *event) override {
    // Null when the drop lands below the last row; such a drop changes nothing.
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    QTreeWidgetItem *moved = currentItem();
    // In InternalMove mode the view removes the dragged row when the drag ends as a move. The base
    // dropEvent is not called and so inserts nothing; reporting IgnoreAction keeps the row in
    // place for OnDrop to move.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (target && moved && OnDrop)
      OnDrop(indexOfTopLevelItem(target), indexOfTopLevelItem(moved));
  }
};

}  // namespace

TScriptToolBarOptionForm::TScriptToolBarOptionForm(QWidget *owner, TKlsScript *script,
                                                   const QString &scriptsFolder)
    : QDialog(owner, Qt::Window), FScript(script), FScriptsFolder(scriptsFolder) {
  setObjectName(QStringLiteral("ScriptToolBarOptionForm"));
  setWindowTitle(QStringLiteral("スクリプトツールバーの設定"));
  // The window has to be created with new, and a pointer to it must not be used after it has
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(QFont(QStringLiteral("メイリオ"), 9));
  resize(708, 415);

  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Ties a toolbar action to a member function. The commands that need a selected row start
  // disabled, and ScriptListChange switches them later.
  const auto button = [this](const char *name, const QString &caption, const QString &hint,
                             void (TScriptToolBarOptionForm::*handler)(), bool enabled) {
    QAction *action = ToolBar->addAction(caption, this, [this, handler] { (this->*handler)(); });
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setEnabled(enabled);
    return action;
  };
  InstallScript = button("InstallScript", QStringLiteral("インストール"),
                         QStringLiteral("ファイルからスクリプトを登録します"),
                         &TScriptToolBarOptionForm::InstallScriptClick, true);
  ToolBar->addSeparator();
  NewScript = button("NewScript", QStringLiteral("新規作成"), QStringLiteral("新しいスクリプトを作成"),
                     &TScriptToolBarOptionForm::NewScriptClick, true);
  EditScript = button("EditScript", QStringLiteral("編集する"),
                      QStringLiteral("選択されたスクリプトを編集"),
                      &TScriptToolBarOptionForm::EditScriptClick, false);
  DeleteScript = button("DeleteScript", QStringLiteral("削除する"),
                        QStringLiteral("選択されたスクリプトを削除"),
                        &TScriptToolBarOptionForm::DeleteScriptClick, false);
  ToolBar->addSeparator();
  Up = button("Up", QStringLiteral("上移動"), QStringLiteral("上に移動"),
              &TScriptToolBarOptionForm::UpClick, false);
  Down = button("Down", QStringLiteral("下移動"), QStringLiteral("下に移動"),
                &TScriptToolBarOptionForm::DownClick, false);

  auto *list = new TScriptListView;
  ScriptList = list;
  ScriptList->setObjectName(QStringLiteral("ScriptList"));
  ScriptList->setParent(this);
  ScriptList->setRootIsDecorated(false);
  ScriptList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("説明"),
                               QStringLiteral("制作者"), QStringLiteral("ファイル名")});
  ScriptList->header()->setSectionsClickable(false);
  ScriptList->setColumnWidth(0, 150);
  ScriptList->setColumnWidth(1, 200);
  ScriptList->setColumnWidth(2, 100);
  ScriptList->setSelectionMode(QAbstractItemView::SingleSelection);
  ScriptList->setDragDropMode(QAbstractItemView::InternalMove);
  list->OnDrop = [this](int target, int moved) { ScriptListDragDrop(target, moved); };
  connect(ScriptList, &QTreeWidget::itemSelectionChanged, this, [this] { ScriptListChange(); });
  connect(ScriptList, &QTreeWidget::itemDoubleClicked, this, [this] { EditScriptClick(); });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(ScriptList, 1);

  OpenDialog = [this](const QString &folder) {
    TFileDialogRequest dialog;
    dialog.Caption = QStringLiteral("スクリプトのインストール");
    dialog.Folder = folder;
    dialog.Filters = {QStringLiteral("KLS(*.kls)"), QStringLiteral("すべてのファイル(*.*)")};
    return FileDialogs::Execute(this, dialog) ? dialog.Chosen : QString();
  };
  RunScriptEditor = [this](const QString &path) {
    TScriptEditorForm editor(this, FScript, FScriptsFolder);
    // Both fields must be set before exec(), because showing the editor runs its FormShow, which
    // reads them. An empty path stands for a new script.
    editor.IsNewFile = path.isEmpty();
    editor.FileName = path;
    editor.exec();
    return editor.SavedOnClose;
  };
}

QString TScriptToolBarOptionForm::PathOf(const QString &name) const {
  return QDir(FScriptsFolder).filePath(name);
}

// Builds the rows anew and does not restore the selection, so callers must not rely on a row
// number from before the call.
void TScriptToolBarOptionForm::LoadUserScriptList() {
  ScriptList->setUpdatesEnabled(false);
  ScriptList->clear();
  for (const QString &name : KlsUserList::Load(FScriptsFolder)) {
    // Made anew for each name, so that no field carries over from the previous script. The result
    // of reading is not looked at: a script whose header gave nothing still gets its row.
    TKlsFileData header;
    ReadKlsHeader(header, PathOf(name));
    auto *row = new QTreeWidgetItem(ScriptList, {header.Name, header.Comment, header.Author,
                                                 NativePath::ShownInLine(name)});
    // Column 3 shows the name as ShownInLine returns it. The name as loaded is kept here, and
    // ListedNames and the commands that build a path read this one.
    row->setData(3, Qt::UserRole, name);
  }
  ScriptList->setUpdatesEnabled(true);
  // Called directly, so that the buttons are right even if the selection did not change and no
  // signal came.
  ScriptListChange();
}

void TScriptToolBarOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A second run on a later show would rebuild the rows from the stored list and drop moves that
  // are not saved yet.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TScriptToolBarOptionForm::FormShow() {
  if (QWidget *owner = parentWidget())
    move(owner->mapToGlobal(QPoint(50, 50)));
  const QString ini = QStringLiteral("Kestline.ini");
  resize(Settings().ReadIniInteger(ini, QStringLiteral("KLS"), QStringLiteral("Width"), width()),
         Settings().ReadIniInteger(ini, QStringLiteral("KLS"), QStringLiteral("Height"), height()));
  LoadUserScriptList();
}

// Goes from top to bottom, so the order on screen is the order that FormClose saves.
QStringList TScriptToolBarOptionForm::ListedNames() const {
  QStringList names;
  for (int i = 0; i < ScriptList->topLevelItemCount(); ++i)
    names.append(ScriptList->topLevelItem(i)->data(3, Qt::UserRole).toString());
  return names;
}

void TScriptToolBarOptionForm::FormClose() {
  if (FClosed)
    return;
  // Set before saving, because the message box below lets events run, and another close event
  // arriving then must not save again. A failed save is reported but does not stop the closing.
  FClosed = true;
  if (!KlsUserList::Save(FScriptsFolder, ListedNames()))
    MessageBox(this, QStringLiteral("user.lst を保存できませんでした。"), Caption,
               MB_OK | MB_ICONERROR);
  const QString ini = QStringLiteral("Kestline.ini");
  Settings().WriteIniInteger(ini, QStringLiteral("KLS"), QStringLiteral("Width"), width());
  Settings().WriteIniInteger(ini, QStringLiteral("KLS"), QStringLiteral("Height"), height());
}

void TScriptToolBarOptionForm::closeEvent(QCloseEvent *event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TScriptToolBarOptionForm::keyPressEvent(QKeyEvent *event) {
  // Goes through close(), so that closeEvent saves the list; QDialog's own handling of Escape
  // would call reject() instead.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Another window of the program taking the focus closes the list; its own
// dialogs do not.
void TScriptToolBarOptionForm::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || isActiveWindow() || FOwnDialogs > 0 ||
      !isVisible())
    return;
  // Waits for the event loop, since the next active window may not be known yet while this one is
  // losing the focus. The conditions are therefore tested again. A null active window means that
  // the focus left the program, and the list then stays open. Passing this as context drops the
  // call if the window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    QWidget *active = QApplication::activeWindow();
    if (FOwnDialogs == 0 && active && active != this && !isAncestorOf(active))
      close();
  });
}

// In Qt the current item need not be selected, so both are tested. The result is -1 when no row is
// selected.
int TScriptToolBarOptionForm::SelectedRow() const {
  QTreeWidgetItem *item = ScriptList->currentItem();
  return item && item->isSelected() ? ScriptList->indexOfTopLevelItem(item) : -1;
}

// With three rows, row 0 allows Down only, row 1 both directions and row 2 Up only; -1 turns all
// four buttons off.
void TScriptToolBarOptionForm::ScriptListChange() {
  const int row = SelectedRow();
  EditScript->setEnabled(row >= 0);
  DeleteScript->setEnabled(row >= 0);
  Up->setEnabled(row > 0);
  Down->setEnabled(row >= 0 && row < ScriptList->topLevelItemCount() - 1);
}

// The target position counts after the row has been taken out: with A B C, MoveRow(0, 1) leaves B
// C, then inserts A at 1, giving B A C. Taking the row out loses its selection, so it is selected
// again to let repeated Up or Down clicks move the same script.
void TScriptToolBarOptionForm::MoveRow(int from, int to) {
  QTreeWidgetItem *item = ScriptList->takeTopLevelItem(from);
  ScriptList->insertTopLevelItem(to, item);
  ScriptList->setCurrentItem(item);
  item->setSelected(true);
  ScriptListChange();
}

void TScriptToolBarOptionForm::ScriptListDragDrop(int targetRow, int movedRow) {
  if (targetRow < 0 || movedRow < 0 || targetRow == movedRow)
    return;
  // The row lands just before the target. Taking out a row above the target shifts the target up
  // by one, hence the -1: with A B C D, dragging A (0) onto C (2) inserts at 1 and gives B A C D.
  // Dragging D (3) onto B (1) needs no correction and gives A D B C.
  MoveRow(movedRow, targetRow < movedRow ? targetRow : targetRow - 1);
}

void TScriptToolBarOptionForm::UpClick() {
  const int row = SelectedRow();
  if (row > 0)
    MoveRow(row, row - 1);
}

void TScriptToolBarOptionForm::DownClick() {
  const int row = SelectedRow();
  if (row >= 0 && row < ScriptList->topLevelItemCount() - 1)
    MoveRow(row, row + 1);
}

void TScriptToolBarOptionForm::NewScriptClick() {
  // Raised while the editor is open, so that changeEvent does not close the list when the editor
  // takes the focus. Each increase needs its decrease on the way out.
  ++FOwnDialogs;
  const bool saved = RunScriptEditor(QString());
  --FOwnDialogs;
  if (saved)
    LoadUserScriptList();
}

void TScriptToolBarOptionForm::EditScriptClick() {
  const int row = SelectedRow();
  if (row < 0)
    return;
  const QString path = PathOf(ScriptList->topLevelItem(row)->data(3, Qt::UserRole).toString());
  // The file may have gone since the list was loaded; the click then does nothing.
  if (!NativePath::Stat(path).IsFile)
    return;
  ++FOwnDialogs;
  const bool saved = RunScriptEditor(path);
  --FOwnDialogs;
  if (saved)
    LoadUserScriptList();
}

// A row goes only when its file went.
void TScriptToolBarOptionForm::DeleteScriptClick() {
  const int row = SelectedRow();
  if (row < 0)
    return;
  ++FOwnDialogs;
  const int answer = MessageBox(this,
                                QStringLiteral("選択されたスクリプトを削除します。\r\n作業を元に戻すこと"
                                               "は出来ませんが、よろしいですか？"),
                                Caption, MB_YESNO | MB_ICONINFORMATION);
  const QString path = PathOf(ScriptList->topLevelItem(row)->data(3, Qt::UserRole).toString());
  // A file that no longer exists counts as deleted, so its row goes too. Only a removal that fails
  // keeps the row, and an answer of No reaches neither branch.
  if (answer == IDYES && NativePath::Exists(path) && !NativePath::RemoveFile(path)) {
    MessageBox(this, QStringLiteral("スクリプトを削除できませんでした。\r\n") + NativePath::ShownInLine(path), Caption,
               MB_OK | MB_ICONERROR);
  } else if (answer == IDYES) {
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete ScriptList->takeTopLevelItem(row);
    ScriptListChange();
  }
  --FOwnDialogs;
}

// The file is copied byte for byte, so its encoding stays as it was.
void TScriptToolBarOptionForm::InstallScriptClick() {
  ++FOwnDialogs;
  const QString chosen = OpenDialog(FScriptsFolder);
  QString target;
  bool done = false;
  if (!chosen.isEmpty()) {
    target = PathOf(QFileInfo(chosen).fileName());
    // Detects that the chosen file is already the one in the scripts folder. If its path cannot be
    // resolved, the two count as different.
    const std::optional<QString> resolved = NativePath::Resolved(chosen);
    const bool same = resolved && resolved == NativePath::Resolved(target);
    // The question is asked only when a different file would be replaced.
    bool replace = !NativePath::Exists(target) || same;
    if (!replace)
      replace = MessageBox(this,
                           NativePath::ShownInLine(QFileInfo(target).fileName()) +
                               QStringLiteral(" は既に登録されています。置き換えますか？"),
                           Caption, MB_YESNO | MB_ICONINFORMATION) == IDYES;
    if (replace && !same) {
      // The copy is made beside the target first, as in a.kls.new for a.kls, so a copy that fails
      // leaves an existing script untouched.
      const QString temporary = target + QStringLiteral(".new");
      // By the chosen name's bytes, and never from a FIFO, which would hold
      // the window until a writer came.
      NativePath::RemoveFile(temporary);
      // Each step runs only if the one before it worked: copy, make room for the name, rename.
      done = NativePath::CopyFile(chosen, temporary) &&
             (!NativePath::Exists(target) || NativePath::RemoveFile(target)) && NativePath::Rename(temporary, target);
      if (!done) {
        NativePath::RemoveFile(temporary);
        MessageBox(this, QStringLiteral("スクリプトをコピーできませんでした。\r\n") + NativePath::ShownInLine(chosen), Caption,
                   MB_OK | MB_ICONERROR);
      }
    } else {
      // Reached with replace true only when the file is already in place; that counts as done
      // without copying. A refused replacement gives false and ends quietly.
      done = replace;
    }
  }
  if (done) {
    // The list is rebuilt before the message opens, because the message tells the user to go on
    // with the installed script.
    LoadUserScriptList();
    MessageBox(this,
               QStringLiteral("スクリプトのコピーが完了しました。引き続いて '再編集' "
                              "ボタンをクリックしてスクリプト名などを設定してください。"),
               Caption, MB_OK | MB_ICONINFORMATION);
  }
  --FOwnDialogs;
}
