#include "panels/FileDialogs.h"

#include "documents/TAnyPicture.h"
#include "documents/TFileControl.h"
#include "markup/HtmlMethod.h"
#include "panels/PanelsCommon.h"
#include "platform/AppFolders.h"
#include "platform/NativePath.h"
#include "platform/FolderAccess.h"
#include "platform/ShownLine.h"
#include "platform/NodeKinds.h"
#include "platform/ShellFiles.h"
#include "platform/IniSettings.h"
#include "platform/KeysToWindow.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using PanelsCommon::Warn;

namespace {

QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel) {
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  ok = new QPushButton(u"OK"_s, dialog);
  ok->setObjectName(u"Button1"_s);
  ok->setDefault(true);
  cancel = new QPushButton(u"キャンセル"_s, dialog);
  cancel->setObjectName(u"Button2"_s);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// ---- create folder

TCreateDirForm::TCreateDirForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"CreateDirForm"_s);
  setWindowTitle(u"フォルダの作成"_s);
  auto *layout = new QVBoxLayout(this);
  auto *head = new QHBoxLayout;
  FileIcon = new QLabel(this);
  FileIcon->setObjectName(u"FileIcon"_s);
  FileIcon->setFixedSize(32, 32);
  auto *texts = new QVBoxLayout;
  InfoCaptionLabel = new QLabel(u"新しいフォルダを作成します。"_s, this);
  InfoCaptionLabel->setObjectName(u"InfoCaptionLabel"_s);
  TargetDir = new QLineEdit(this);
  TargetDir->setObjectName(u"TargetDir"_s);
  TargetDir->setReadOnly(true);
  TargetDir->setFrame(false);
  TargetDir->setStyleSheet(u"background: transparent;"_s);
  texts->addWidget(InfoCaptionLabel);
  texts->addWidget(TargetDir);
  head->addWidget(FileIcon);
  head->addLayout(texts, 1);
  layout->addLayout(head);
  auto *form = new QFormLayout;
  ValueBox = new QLineEdit(this);
  ValueBox->setObjectName(u"ValueBox"_s);
  form->addRow(u"名前:"_s, ValueBox);
  layout->addLayout(form);
  layout->addLayout(Buttons(this, Button1, Button2));
  resize(380, 140);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TCreateDirForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TCreateDirForm::FormShow() {
  PanelsCommon::PlaceBesideOwner(this);
  ValueBox->setText(NativePath::ShownInLine(DefaultName));
  InfoCaptionLabel->setText(InfoText);
  TargetDir->setText(NativePath::ShownInLine(TargetPath));
  QIcon icon;
  TAnyPicture::GetLargeIcon(icon, Settings().DataFolder());
  FileIcon->setPixmap(icon.pixmap(32, 32));
  ValueBox->setFocus();
}

void TCreateDirForm::Button1Click() {
  const std::optional<QString> meant = NativePath::FromEditedLine(ValueBox->text(), DefaultName);
  if (!meant) {
    Warn(this, NativePath::ReplacementMarkRefusal());
    ValueBox->setFocus();
    return;
  }
  const QString name = *meant;
  if (!THtmlMethod::IsValidFileName(name)) {
    Warn(this, PanelsCommon::ForbiddenCharactersMessage(u"ファイル名に次の文字は使用できません。"_s));
    ValueBox->selectAll();
    ValueBox->setFocus();
    return;
  }
  if (name.isEmpty()) {
    Warn(this, u"フォルダ名が入力されていません。"_s);
    ValueBox->setFocus();
    return;
  }
  const QString path = QDir(TargetPath).filePath(name);
  Created = NativePath::MakeFolder(path);
  // The system's reason, and the dialog stays for another name.
  if (!Created) {
    Warn(this, u"フォルダの作成に失敗しました: "_s + NativePath::LastError() + u'。');
    ValueBox->selectAll();
    ValueBox->setFocus();
    return;
  }
  accept();
}

void TCreateDirForm::Button2Click() {
  Created = false;
  reject();
}

// ---- rename

TRenameFileForm::TRenameFileForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"RenameFileForm"_s);
  setWindowTitle(u"名前の変更"_s);
  auto *layout = new QVBoxLayout(this);
  auto *head = new QHBoxLayout;
  FileIcon = new QLabel(this);
  FileIcon->setObjectName(u"FileIcon"_s);
  FileIcon->setFixedSize(32, 32);
  CurrentName = new QLabel(this);
  CurrentName->setObjectName(u"CurrentName"_s);
  head->addWidget(FileIcon);
  head->addWidget(CurrentName, 1);
  layout->addLayout(head);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(u"名前:"_s, this));
  Name = new QLineEdit(this);
  Name->setObjectName(u"Name"_s);
  ExtList = new QComboBox(this);
  ExtList->setObjectName(u"ExtList"_s);
  ExtList->setEditable(true);
  // The extension stays as typed: Return would otherwise pick the listed
  // one that matches it but for case, and ".PNG" for ".png" renamed nothing.
  ExtList->setInsertPolicy(QComboBox::NoInsert);
  ExtList->completer()->setCaseSensitivity(Qt::CaseSensitive);
  row->addWidget(Name, 1);
  row->addWidget(ExtList);
  layout->addLayout(row);
  layout->addLayout(Buttons(this, Button1, Button2));
  resize(400, 130);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TRenameFileForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

QStringList TRenameFileForm::ExtensionChoices(const QString &folder) {
  QStringList files;
  THtmlMethod::GetFileList(files, folder, u"*.*;"_s);
  QStringList extensions;
  const auto add = [&extensions](const QString &extension) {
    for (const QString &present : extensions)
      if (present.compare(extension, Qt::CaseInsensitive) == 0)
        return;
    extensions.append(extension);
  };
  for (const QString &file : files) {
    const qsizetype dot = file.lastIndexOf(u'.');
    add(dot < 0 ? QString() : file.mid(dot));
  }
  for (const QString &extension : {u".htm"_s, u".html"_s, u".shtml"_s})
    add(extension);
  std::sort(extensions.begin(), extensions.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return extensions;
}

void TRenameFileForm::FormShow() {
  PanelsCommon::PlaceBesideOwner(this);
  const QString fileName = QFileInfo(FilePath).fileName();
  const qsizetype dot = fileName.lastIndexOf(u'.');
  FOldName = dot < 0 ? fileName : fileName.left(dot);
  FOldExtension = dot < 0 ? QString() : fileName.mid(dot);
  Name->setText(NativePath::ShownInLine(FOldName));
  QIcon icon;
  TAnyPicture::GetLargeIcon(icon, FilePath);
  FileIcon->setPixmap(icon.pixmap(32, 32));
  CurrentName->setText(NativePath::ShownInLine(fileName));
  ExtList->clear();
  ExtList->addItems(ExtensionChoices(QFileInfo(FilePath).path()));
  ExtList->setEnabled(!IsFolder);
  ExtList->setEditText(NativePath::ShownInLine(FOldExtension));
  Name->setFocus();
}

void TRenameFileForm::Button1Click() {
  // What the edit left of each part keeps its own bytes.
  const std::optional<QString> typedName = NativePath::FromEditedLine(Name->text(), FOldName);
  const std::optional<QString> typedExtension = NativePath::FromEditedLine(ExtList->currentText(), FOldExtension);
  if (!typedName || !typedExtension) {
    Warn(this, NativePath::ReplacementMarkRefusal());
    Name->setFocus();
    return;
  }
  const QString name = *typedName;
  const QString extension = *typedExtension;
  if (!THtmlMethod::IsValidFileName(name + extension, FOldName + FOldExtension)) {
    Warn(this, PanelsCommon::ForbiddenCharactersMessage(u"ファイル名に次の文字は使用できません。"_s));
    return;
  }
  if (name.isEmpty()) {
    Warn(this, u"ファイル名が入力されていません。"_s);
    Name->setFocus();
    return;
  }
  const QString target = QFileInfo(FilePath).path() + u'/' + name + extension;
  // The name as it was: nothing to rename.
  if (target == FilePath) {
    accept();
    return;
  }
  // Another file of that name is never replaced.
  if (!ShellFiles::MoveFile(FilePath, target)) {
    Warn(this, u"ファイル名の変更に失敗しました。\r\n既に "_s + NativePath::ShownInLine(name + extension) +
                   u" は存在している可能性があります。"_s);
    Name->selectAll();
    Name->setFocus();
    return;
  }
  NewPath = target;
  accept();
}

// ---- open, save and folder dialogs

namespace FileDialogs {

namespace {

QString FolderPart(const QString &path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : slash == 0 ? u"/"_s : path.left(slash);
}

QString NamePart(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Why a name where no file to read stands (NativePath::MayBeRead) is not opened.
QString NotAFileToOpenText(const QString &path, NativePath::TNodeKind kind) {
  return u"「%1」は通常のファイルではなく%2のため、開けません。別のファイルを選んでください。"_s.arg(
      NativePath::ShownInLine(NamePart(path)), NativePath::NodeKindName(kind));
}

// A proposed name with a folder part opens in that folder.
void SplitProposedName(TFileDialogRequest &request) {
  if (!request.FileName.contains(u'/'))
    return;
  const QString folder = FolderPart(request.FileName);
  request.Folder = request.FileName.startsWith(u'/') ? folder : request.Folder + u'/' + folder;
  request.FileName = NamePart(request.FileName);
}

// Why a dialog does not save at the path: its folder cannot be listed (the
// dialog could not show it, nor the file selector enter it afterwards), or
// takes no new file there; none when it may.
std::optional<QString> FolderRefusal(const QString &path) {
  const QString folder = FolderPart(path);
  if (!NativePath::CanEnter(folder))
    return NativePath::CannotEnterText(folder);
  if (!NativePath::Exists(path) && !NativePath::MayMakeFileIn(folder))
    return NativePath::CannotMakeFileText(folder);
  return std::nullopt;
}

// The question both dialogs ask before a file is written over.
bool MayOverwrite(QWidget *owner, const QString &path, const QString &folderShown) {
  return MessageBox(owner, NativePath::NamedInQuestion(path, folderShown) + u" は既に存在します。\r\n上書きしますか？"_s,
                    owner->windowTitle(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

enum class TQtOutcome { Accepted, Cancelled, HandedOver };

// Keys typed while Qt's dialog hands over to the program's own: Qt's is on
// its way out and the own one not yet active, so each would reach a window
// closing, the owner, or none. From the hand-over on they are held, and once
// the own dialog is active they are replayed, in order, into its name box,
// as if typed there.
class TKeysHeldOver : public QObject {
 public:
  // Until the own dialog is there, keys go to the window that owns Qt's one:
  // sent to Qt's, they would be lost with its window.
  explicit TKeysHeldOver(QWidget *owner) {
    if (owner && owner->window()->windowHandle())
      FToDialog.SetTarget(owner->window()->windowHandle());
    qApp->installEventFilter(this);
  }
  ~TKeysHeldOver() override { qApp->removeEventFilter(this); }
  void ReplayInto(QWidget *dialog, QWidget *box) {
    FDialog = dialog;
    FBox = box;
    // Until the display gives the dialog the focus, keys land on the window
    // it blocks, which would drop them before any filter saw them.
    dialog->winId();
    FToDialog.SetTarget(dialog->windowHandle());
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::InputMethod:
        if (FReplaying)
          return false;
        FHeld.push_back(std::unique_ptr<QEvent>(event->clone()));
        return true;
      case QEvent::WindowActivate:
        // Keys that come before the replay is done are held behind the others.
        if (FDialog && watched == FDialog)
          QMetaObject::invokeMethod(this, [this] { Replay(); }, Qt::QueuedConnection);
        return false;
      default:
        return false;
    }
  }

 private:
  void Replay() {
    if (FReplaying || !FBox)
      return;
    FReplaying = true;
    FToDialog.SetTarget(nullptr);
    qApp->removeEventFilter(this);
    for (const std::unique_ptr<QEvent> &event : FHeld) QCoreApplication::sendEvent(FBox, event.get());
    FHeld.clear();
  }
  QPointer<QWidget> FDialog;
  QPointer<QWidget> FBox;
  std::vector<std::unique_ptr<QEvent>> FHeld;
  TKeysToWindow FToDialog;
  bool FReplaying = false;
};

// Where Qt's dialog hands over, and the file name its name box held then.
struct THandOver {
  QString Folder;
  // None: nothing to carry over (a folder dialog, or the box held the way
  // to the folder entered rather than a file's name).
  std::optional<QString> TypedName;
  std::unique_ptr<TKeysHeldOver> HeldKeys;
};

// A name typed in Qt's box as a name in the folder. A replacement mark
// stands for the bytes of a name there, or for none: such a name is not
// carried over to be written with the mark itself.
std::optional<QString> NameCarriedTo(const QString &folder, const QString &typed) {
  const QString name = NamePart(NativePath::FromShown(folder + u'/' + typed));
  if (name.contains(QChar(0xFFFD)) && !NativePath::Exists(folder + u'/' + name))
    return std::nullopt;
  return name;
}

// What Qt's name box holds, as a file's name for the folder entered: a text
// that led there (a folder's name or path typed and entered, "..") is none.
std::optional<QString> TypedFileName(const QFileDialog &dialog, const QString &entered) {
  if (dialog.fileMode() == QFileDialog::Directory)
    return std::nullopt;
  const auto *box = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
  if (!box)
    return std::nullopt;
  const QString typed = box->text();
  if (typed.contains(u'/') || typed == u".."_s || typed == NamePart(entered))
    return std::nullopt;
  return NameCarriedTo(entered, typed);
}

// Qt's dialog over the request. Opening refuses what the reader would
// refuse, and saving what the save would, in the dialog itself, as the
// program's own dialog does. Qt's dialog cannot show every name of a folder
// the user reaches from where it started (entered, or typed as a path in
// the name box, whose completer lists that folder's names as they are):
// there it closes, and the program's own dialog opens on that folder with
// the same file type and the name in the name box, so that every folder
// stays reachable and no name is chosen from a list that showed it wrongly.
class TQtFileDialog : public QFileDialog {
 public:
  TQtFileDialog(QWidget *owner, const TFileDialogRequest &request)
      : QFileDialog(owner, request.Caption, request.Folder), FRequest(request) {}
  // Armed once the dialog shows the request's folder and name.
  void WatchWhereNamesWouldBeLost() {
    FFolderIn = FolderShown();
    FHistory = {FFolderIn};
    KeepHistoryOfFoldersEntered();
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString &folder) { Entered(folder); });
    // A folder typed into the name box is entered without that signal; the
    // dialog's folder model sees every change of folder.
    if (auto *model = findChild<QFileSystemModel *>())
      connect(model, &QFileSystemModel::rootPathChanged, this, [this](const QString &folder) { Entered(folder); });
    if (auto *box = findChild<QLineEdit *>(u"fileNameEdit"_s))
      connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { NameTyped(text); });
  }
  THandOver &HandOver() { return FHandOver; }
  // The chosen path as the file is written under it.
  QString Completed(const QString &path) const {
    return FRequest.Completed ? FRequest.Completed(path, int(nameFilters().indexOf(selectedNameFilter())) + 1) : path;
  }
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (fileMode() != Directory && !chosen.isEmpty()) {
      const QString path = NativePath::FromShown(chosen.first());
      // A name picked by a path into another folder is taken as entering that folder would be.
      if (FolderPart(path) != FolderShown() && HandOverWhereLost(FolderPart(path), NameCarriedTo(FolderPart(path), NamePart(path))))
        return;
      const NativePath::TFileStat stat = NativePath::Stat(path);
      if (acceptMode() == AcceptOpen && fileMode() == ExistingFile && stat.Exists && !stat.IsDir &&
          !NativePath::MayBeRead(stat.Kind)) {
        Warn(this, NotAFileToOpenText(path, stat.Kind));
        return;
      }
      if (acceptMode() == AcceptSave && !stat.IsDir && !MayWrite(Completed(path)))
        return;
    }
    QFileDialog::accept();
  }

 private:
  QString FolderShown() const { return NativePath::FromShown(directory().absolutePath()); }
  bool MayWrite(const QString &path) {
    // Qt's box takes a replacement mark as itself: in a name yet to be made
    // it stands for no byte, as the own dialog refuses it.
    if (NativePath::NewPartHoldsReplacementMark(path)) {
      Warn(this, NativePath::ReplacementMarkRefusal());
      return false;
    }
    if (const std::optional<QString> why = FolderRefusal(path)) {
      Warn(this, *why);
      return false;
    }
    const NativePath::TFileStat stat = NativePath::Stat(path);
    if (stat.IsNoFileNode()) {
      Warn(this, TFileControl::NotAFileText(path, stat.Kind));
      return false;
    }
    if (FRequest.ConfirmOverwrite && stat.Exists && !MayOverwrite(this, path, FolderShown()))
      return false;
    return !FRequest.MayWrite || FRequest.MayWrite(path, FolderShown());
  }
  // Hands over where Qt's dialog would lose a name of the folder; true when it did.
  bool HandOverWhereLost(const QString &folder, const std::optional<QString> &typedName) {
    if (!FHandOver.Folder.isEmpty())
      return true;
    TFileDialogRequest probe;
    probe.Folder = folder;
    probe.FileName = typedName.value_or(QString());
    if (folder.isEmpty() || !NeedsOwnDialog(probe))
      return false;
    FHandOver = {folder, typedName, std::make_unique<TKeysHeldOver>(parentWidget())};
    reject();
    return true;
  }
  void Entered(const QString &folder) {
    if (!FGoingBack)
      TakeFolderEntered(folder);
    ShowHistoryButtons();
  }
  void TakeFolderEntered(const QString &folder) {
    const QString entered = NativePath::FromShown(folder);
    if (!NativePath::CanEnter(entered)) {
      ForgetInHistory();
      GoBack(entered);
      return;
    }
    FFolderIn = entered;
    if (!FInHistory && FHistory[FAt] != entered) {
      FHistory.resize(FAt + 1);
      FHistory.push_back(entered);
      ++FAt;
    }
    HandOverWhereLost(folder, TypedFileName(*this, folder));
  }
  // Qt's dialog keeps every folder shown in its Back and Forward history, a
  // refused one too, which Back would enter again: its buttons, and Alt+Left
  // and the Back key in its folder views, walk this history instead, of
  // folders entered only.
  void KeepHistoryOfFoldersEntered() {
    for (const QString &name : {u"listView"_s, u"treeView"_s})
      if (auto *view = findChild<QWidget *>(name))
        view->installEventFilter(this);
    for (const auto &way : {std::pair{u"backButton"_s, -1}, std::pair{u"forwardButton"_s, 1}}) {
      auto *button = findChild<QToolButton *>(way.first);
      if (!button)
        continue;
      disconnect(button, &QToolButton::clicked, this, nullptr);
      connect(button, &QToolButton::clicked, this, [this, step = way.second] { WalkHistory(step); });
    }
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched))) {
      const auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
        WalkHistory(-1);
        return true;
      }
    }
    return QFileDialog::eventFilter(watched, event);
  }
  void WalkHistory(int step) {
    const int to = FAt + step;
    if (to < 0 || to >= int(FHistory.size()))
      return;
    FAtBefore = FAt;
    FAt = to;
    FInHistory = true;
    setDirectory(FHistory[FAt]);
    FInHistory = false;
    ShowHistoryButtons();
  }
  // A folder of the history refused now is taken out of it, and the
  // history stays at the folder it was at.
  void ForgetInHistory() {
    if (!FInHistory)
      return;
    FHistory.erase(FHistory.begin() + FAt);
    FAt = FAtBefore > FAt ? FAtBefore - 1 : FAtBefore;
  }
  void ShowHistoryButtons() {
    if (auto *back = findChild<QToolButton *>(u"backButton"_s))
      back->setEnabled(FAt > 0);
    if (auto *forward = findChild<QToolButton *>(u"forwardButton"_s))
      forward->setEnabled(FAt + 1 < int(FHistory.size()));
  }
  // A folder that cannot be entered would show as an empty one: the dialog
  // goes back to the folder it was in and says why, as the own dialog stays
  // where it was. Once Qt's dialog has done entering (both signals of one
  // entry come first), so that its model is not turned round inside them.
  void GoBack(const QString &refused) {
    FGoingBack = true;
    QMetaObject::invokeMethod(
        this,
        [this, why = NativePath::CannotEnterText(refused)] {
          setDirectory(FFolderIn);
          FGoingBack = false;
          Warn(this, why);
        },
        Qt::QueuedConnection);
  }
  // Each folder a path typed in the name box leads into, once.
  void NameTyped(const QString &text) {
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0)
      return;
    const QString written = slash == 0 ? u"/"_s : text.left(slash);
    // Read as the own dialog reads a typed path; one that reads as several
    // is left to the check on accepting it.
    const std::vector<QString> meant = NativePath::PathsReadAs(written, FolderShown());
    const QString folder = meant.size() == 1 ? meant.front() : QString();
    if (folder == FTypedFolder)
      return;
    FTypedFolder = folder;
    if (folder.isEmpty() || !NativePath::Stat(folder).IsDir)
      return;
    const QString name = text.mid(slash + 1);
    HandOverWhereLost(folder, fileMode() == Directory || name.isEmpty() ? std::nullopt : NameCarriedTo(folder, name));
  }
  const TFileDialogRequest &FRequest;
  THandOver FHandOver;
  QString FTypedFolder;
  // The last folder shown that could be entered, and whether the dialog is
  // on its way back there.
  QString FFolderIn;
  bool FGoingBack = false;
  // The folders entered, for Back and Forward, and the one shown among them.
  std::vector<QString> FHistory;
  int FAt = 0;
  int FAtBefore = 0;
  bool FInHistory = false;
};

TQtOutcome ExecuteQtDialog(QWidget *owner, TFileDialogRequest &request, std::unique_ptr<TKeysHeldOver> &heldKeys) {
  using TMode = TFileDialogRequest::TMode;
  TQtFileDialog dialog(owner, request);
  // A desktop's own dialog would list names as it likes and tell nothing of
  // the folders it enters: the hand-over to the program's dialog and the
  // refusals above work on Qt's widget dialog only.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (request.Mode == TMode::Folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(request.Mode == TMode::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(request.Mode == TMode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (request.HideFilterDetails)
      dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The overwrite question is the one the program's own dialog asks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.DefaultSuffix.isEmpty())
      dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.Filters.isEmpty())
      dialog.setNameFilters(request.Filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= request.Filters.size())
      dialog.selectNameFilter(request.Filters[request.FilterIndex - 1]);
    if (!request.FileName.isEmpty())
      dialog.selectFile(request.FileName);
  }
  dialog.WatchWhereNamesWouldBeLost();
  const int result = dialog.exec();
  THandOver &handOver = dialog.HandOver();
  const bool handedOver = !handOver.Folder.isEmpty();
  if (!handedOver && (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()))
    return TQtOutcome::Cancelled;
  if (!request.Filters.isEmpty())
    request.FilterIndex = int(request.Filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (handedOver) {
    // Keys already on their way to Qt's dialog are dropped once its window is
    // gone: they are taken in, and held, while it is still there.
    QCoreApplication::processEvents();
    request.Folder = handOver.Folder;
    heldKeys = std::move(handOver.HeldKeys);
    // What the user typed wins over the name proposed.
    if (handOver.TypedName)
      request.FileName = *handOver.TypedName;
    return TQtOutcome::HandedOver;
  }
  request.Chosen = dialog.Completed(NativePath::FromShown(dialog.selectedFiles().first()));
  return TQtOutcome::Accepted;
}

}  // namespace

// Qt's dialog shows a name as it is: one a line shows otherwise (raw bytes,
// control, invisible and direction characters) it leaves out, breaks, turns
// round or shows as another.
namespace {
bool ShownOtherwise(const QString &name) { return NativePath::ShownInLine(name) != name; }
}  // namespace

bool NeedsOwnDialog(const TFileDialogRequest &request) {
  if (ShownOtherwise(request.Folder) || ShownOtherwise(request.FileName))
    return true;
  // Qt's dialog takes the home folder from Qt, which reads a home named in
  // other bytes as another folder: its side bar leads there, and it keeps
  // its state in a settings file it makes under that folder.
  if (NativePath::HasRawBytes(AppFolders::HomeFolder()))
    return true;
  for (const NativePath::TEntry &entry : NativePath::List(request.Folder))
    if (ShownOtherwise(entry.Name))
      return true;
  return false;
}

bool Execute(QWidget *owner, TFileDialogRequest &request) {
  SplitProposedName(request);
  // Qt's dialog would show a folder it cannot list as an empty one; the own
  // dialog says why and starts above it.
  const bool canStart = request.Folder.isEmpty() || NativePath::CanEnter(request.Folder);
  std::unique_ptr<TKeysHeldOver> heldKeys;
  if (canStart && !NeedsOwnDialog(request)) {
    const TQtOutcome outcome = ExecuteQtDialog(owner, request, heldKeys);
    if (outcome != TQtOutcome::HandedOver)
      return outcome == TQtOutcome::Accepted;
  }
  TFileChooserForm form(request, owner);
  if (heldKeys)
    heldKeys->ReplayInto(&form, form.NameBox);
  return form.exec() == QDialog::Accepted;
}

QStringList FiltersFromBars(const QString &filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << parts[i] + u" ("_s + patterns.trimmed() + u')';
  }
  return filters;
}

QStringList PatternsOf(const QString &filter) {
  const qsizetype open = filter.lastIndexOf(u'(');
  const qsizetype close = filter.lastIndexOf(u')');
  if (open < 0 || close < open)
    return {};
  QStringList patterns = filter.mid(open + 1, close - open - 1).split(QRegularExpression(u"[ ;]"_s), Qt::SkipEmptyParts);
  // "*.*" takes every name, also one without a ".".
  for (QString &pattern : patterns)
    if (pattern == u"*.*"_s)
      pattern = u"*"_s;
  return patterns;
}

}  // namespace FileDialogs

// ---- the program's own file dialog: what it does

TFileChooser::TFileChooser(TFileDialogRequest::TMode mode, const QStringList &filters, bool confirmOverwrite,
                           const QString &defaultSuffix)
    : FMode(mode), FFilters(filters), FConfirmOverwrite(confirmOverwrite), FDefaultSuffix(defaultSuffix) {}

void TFileChooser::SetCompletion(std::function<QString(const QString &path, int filterIndex)> completed) {
  FCompleted = std::move(completed);
}

bool TFileChooser::SetFolder(const QString &folder) {
  QString path = folder.isEmpty() ? u"/"_s : folder;
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  if (!NativePath::CanEnter(path))
    return false;
  FFolder = path;
  Refresh();
  return true;
}

std::optional<QString> TFileChooser::SetFolderOrAbove(const QString &folder) {
  if (SetFolder(folder))
    return std::nullopt;
  const QString why = NativePath::CannotEnterText(folder);
  QString above = NativePath::Absolute(folder);
  while (above != u"/"_s && !SetFolder(above = FileDialogs::FolderPart(above))) {
  }
  if (FFolder.isEmpty())
    SetFolder(AppFolders::HomeFolder());
  return why;
}

std::optional<QString> TFileChooser::LeaveFolderIfGone() {
  if (FFolder.isEmpty() || NativePath::CanEnter(FFolder))
    return std::nullopt;
  return SetFolderOrAbove(FFolder);
}

bool TFileChooser::Up() {
  if (FFolder == u"/"_s)
    return false;
  return SetFolder(FileDialogs::FolderPart(FFolder));
}

void TFileChooser::SetFilterIndex(int index) {
  FFilterIndex = index >= 0 && index < FFilters.size() ? index : 0;
  Refresh();
}

void TFileChooser::Refresh() {
  using TOrder = NativePath::TListFilter::TOrder;
  FItems.clear();
  NativePath::TListFilter folders;
  folders.Files = false;
  folders.Folders = true;
  folders.DotNames = false;
  folders.Order = TOrder::ByNameIgnoringCase;
  for (const QString &name : NativePath::ListNames(FFolder, folders)) FItems.push_back({name, true});
  if (FMode == TFileDialogRequest::TMode::Folder)
    return;
  NativePath::TListFilter files;
  files.DotNames = false;
  files.Order = TOrder::ByNameIgnoringCase;
  if (FFilterIndex < FFilters.size())
    files.Patterns = FileDialogs::PatternsOf(FFilters[FFilterIndex]);
  for (const QString &name : NativePath::ListNames(FFolder, files)) FItems.push_back({name, false});
}

QString TFileChooser::PathOf(const QString &name) const {
  if (name.startsWith(u'/'))
    return name;
  return FFolder == u"/"_s ? u'/' + name : FFolder + u'/' + name;
}

// A typed name that reads as a name in the folder is that name, bytes and all,
// the list's chosen entry first; a typed path is looked up name by name.
namespace {
bool ReadsAsTyped(const QString &name, const QString &typed) {
  return name == typed || NativePath::ReadsAs(name, typed);
}
}  // namespace

std::optional<QString> TFileChooser::NameFor(const QString &typed, const QString &selected) const {
  const bool meansSelected = !selected.isEmpty() && (typed == selected || NativePath::ReadsAs(selected, typed));
  // The list's own entry named "~" is that entry when it is the one chosen.
  const bool home = !meansSelected && NativePath::StartsAtHome(typed);
  if (!home) {
    // The entry chosen in the list wins over another that only reads alike
    // (a folder literally named "a^Mb.html" beside the file "a\rb.html").
    if (meansSelected &&
        std::any_of(FItems.begin(), FItems.end(), [&](const TItem &item) { return item.Name == selected; }))
      return selected;
    // The text a row shows is that row's name, though another name spelled
    // with the signs literally reads the same; only rows shown alike leave
    // the choice to the user.
    const auto shownSo = [&](const TItem &item) { return NativePath::ShownInLine(item.Name) == typed; };
    const auto shown = std::find_if(FItems.begin(), FItems.end(), shownSo);
    if (shown != FItems.end())
      return std::count_if(shown, FItems.end(), shownSo) == 1 ? std::optional<QString>(shown->Name) : std::nullopt;
    // A name typed as it is and a row that reads the same are both what the
    // user may have meant: neither is guessed.
    QString found;
    int alike = 0;
    for (const TItem &item : FItems) {
      if (ReadsAsTyped(item.Name, typed)) {
        found = item.Name;
        ++alike;
      }
    }
    if (alike == 1)
      return found;
    // A name proposed in bytes of its own (a new file's) keeps them, and so
    // does what an edit of it left alone.
    if (meansSelected)
      return selected;
    if (alike > 1)
      return std::nullopt;
    if (!selected.isEmpty() && !typed.contains(u'/'))
      if (std::optional<QString> meant = NativePath::FromEditedLine(typed, selected))
        return meant;
  }
  // A typed path, every name of it read as the last one is, and a name the
  // file types leave out of the list.
  const std::vector<QString> meant = NativePath::PathsReadAs(typed, FFolder);
  if (meant.size() != 1)
    return std::nullopt;
  // A replacement mark in a name yet to be made would be written as itself;
  // in a folder that is there it is that folder's own character.
  if (NativePath::NewPartHoldsReplacementMark(meant.front()))
    return std::nullopt;
  return meant.front();
}

TFileChooser::TChoice TFileChooser::Resolve(const QString &typed, const QString &selected) const {
  using TKind = TChoice::TKind;
  const bool folderMode = FMode == TFileDialogRequest::TMode::Folder;
  if (typed.isEmpty())
    return folderMode ? TChoice{TKind::Accept, FFolder} : TChoice{};
  if (typed == u".."_s)
    return {TKind::EnterFolder, FileDialogs::FolderPart(FFolder)};
  const std::optional<QString> name = NameFor(typed, selected);
  if (!name) {
    const bool several =
        std::count_if(FItems.begin(), FItems.end(), [&](const TItem &item) { return ReadsAsTyped(item.Name, typed); }) > 1 ||
        NativePath::PathsReadAs(typed, FFolder).size() > 1;
    return several ? TChoice{TKind::Ambiguous, PathOf(typed)} : TChoice{TKind::NoSuchBytes, {}};
  }
  QString path = PathOf(*name);
  const NativePath::TFileStat stat = NativePath::Stat(path);
  // A folder chosen is one the file selector enters afterwards: one it cannot
  // list is refused here, while the dialog is open.
  if (stat.IsDir && folderMode && !NativePath::CanEnter(path))
    return {TKind::CannotEnter, path};
  if (stat.IsDir)
    return {folderMode ? TKind::Accept : TKind::EnterFolder, path};
  switch (FMode) {
    case TFileDialogRequest::TMode::Folder:
      return {};
    case TFileDialogRequest::TMode::Open:
      if (!stat.Exists && stat.Kind != NativePath::TNodeKind::LinkToNothing) {
        // A folder on the way that cannot be entered hides whether the file is there.
        const QString reached = NativePath::ExistingPart(path);
        if (reached != path && NativePath::Stat(reached).IsDir && !NativePath::CanEnter(reached))
          return {TKind::CannotEnter, reached};
        return {TKind::Missing, path};
      }
      // Refused here, by the rule the reader goes by, rather than after the dialog closed.
      if (!NativePath::MayBeRead(stat.Kind))
        return {TKind::NotAFile, path};
      return {TKind::Accept, path};
    case TFileDialogRequest::TMode::Save: {
      // Decided on the name the file is written under, so that what stands
      // there is refused or asked about while the dialog is open.
      const QString completed = FCompleted ? FCompleted(path, FFilterIndex + 1)
                                : !FDefaultSuffix.isEmpty() && !FileDialogs::NamePart(path).contains(u'.') && !stat.Exists
                                    ? QString(path + u'.' + FDefaultSuffix)
                                    : path;
      if (completed != path) {
        path = completed;
        if (NativePath::Stat(path).IsDir)
          return {TKind::EnterFolder, path};
      }
      if (FileDialogs::FolderRefusal(path))
        return {TKind::FolderRefused, path};
      // Refused here, by the rule the save goes by, rather than after the dialog closed.
      const NativePath::TFileStat target = NativePath::Stat(path);
      if (target.IsNoFileNode())
        return {TKind::NotAFile, path};
      return {FConfirmOverwrite && target.Exists ? TKind::AskOverwrite : TKind::Accept, path};
    }
  }
  return {};
}

// ---- the program's own file dialog: its window

namespace {

constexpr int NameRole = Qt::UserRole;

QString DefaultCaption(TFileDialogRequest::TMode mode) {
  switch (mode) {
    case TFileDialogRequest::TMode::Open:
      return u"開く"_s;
    case TFileDialogRequest::TMode::Save:
      return u"名前を付けて保存"_s;
    case TFileDialogRequest::TMode::Folder:
      return u"フォルダの選択"_s;
  }
  return {};
}

QString ShownFilter(const QString &filter, bool hideDetails) {
  const qsizetype open = filter.lastIndexOf(u" ("_s);
  return hideDetails && open > 0 ? filter.left(open) : filter;
}

}  // namespace

TFileChooserForm::TFileChooserForm(TFileDialogRequest &request, QWidget *owner)
    : QDialog(owner),
      FRequest(request),
      FChooser(request.Mode, request.Filters, request.ConfirmOverwrite, request.DefaultSuffix) {
  using TMode = TFileDialogRequest::TMode;
  FChooser.SetCompletion(request.Completed);
  setObjectName(u"FileChooserForm"_s);
  setWindowTitle(request.Caption.isEmpty() ? DefaultCaption(request.Mode) : request.Caption);
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(u"場所:"_s, this));
  FolderBox = new QLineEdit(this);
  FolderBox->setObjectName(u"FolderBox"_s);
  FolderBox->setReadOnly(true);
  UpButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogToParent), u"上へ"_s, this);
  UpButton->setObjectName(u"UpButton"_s);
  UpButton->setAutoDefault(false);
  top->addWidget(FolderBox, 1);
  top->addWidget(UpButton);
  layout->addLayout(top);
  FileList = new QListWidget(this);
  FileList->setObjectName(u"FileList"_s);
  FileList->installEventFilter(this);
  layout->addWidget(FileList, 1);
  auto *form = new QFormLayout;
  NameBox = new QLineEdit(this);
  NameBox->setObjectName(u"NameBox"_s);
  NameBox->installEventFilter(this);
  FilterBox = new QComboBox(this);
  FilterBox->setObjectName(u"FilterBox"_s);
  for (const QString &filter : request.Filters) FilterBox->addItem(ShownFilter(filter, request.HideFilterDetails));
  // A caller that names no file types lists every file, and the box says so.
  if (request.Filters.isEmpty())
    FilterBox->addItem(u"すべてのファイル (*)"_s);
  if (request.Mode == TMode::Folder) {
    form->addRow(u"フォルダ名:"_s, NameBox);
    FilterBox->hide();
  } else {
    form->addRow(u"ファイル名:"_s, NameBox);
    form->addRow(u"ファイルの種類:"_s, FilterBox);
  }
  FilterBox->setEnabled(!request.Filters.isEmpty());
  layout->addLayout(form);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkButton = new QPushButton(request.Mode == TMode::Save ? u"保存"_s : request.Mode == TMode::Open ? u"開く"_s : u"選択"_s, this);
  OkButton->setObjectName(u"OkButton"_s);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(u"キャンセル"_s, this);
  CancelButton->setObjectName(u"CancelButton"_s);
  CancelButton->setAutoDefault(false);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  resize(560, 420);

  connect(UpButton, &QPushButton::clicked, this, [this] { UpButtonClick(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FileList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { ItemActivated(item); });
  // Only an entry the user selects names the file: the list's cursor also
  // moves when it gets the focus or the folder changes.
  connect(FileList, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem *> selected = FileList->selectedItems();
    if (!selected.isEmpty())
      SelectionChanged(selected.first());
  });
  connect(FilterBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    FChooser.SetFilterIndex(index);
    if (FolderStillThere())
      ShowFolder();
  });

  const int filterIndex = request.FilterIndex >= 1 && request.FilterIndex <= request.Filters.size()
                              ? request.FilterIndex - 1
                              : 0;
  FilterBox->setCurrentIndex(filterIndex);
  FChooser.SetFilterIndex(filterIndex);
  // Said once the dialog is on screen, which starts at the nearest folder
  // above that it can enter.
  FStartRefusal = FChooser.SetFolderOrAbove(request.Folder.isEmpty() ? AppFolders::CurrentFolder() : request.Folder)
                      .value_or(QString());
  ShowFolder();
  // A name proposed as Qt's dialogs show it (each raw byte a replacement
  // mark) is the one entry of the folder that reads so, when there is one.
  FSelectedName = request.FileName.contains(QChar(0xFFFD))
                      ? FileDialogs::NamePart(NativePath::FromShown(FChooser.PathOf(request.FileName)))
                      : request.FileName;
  NameBox->setText(NativePath::ShownInLine(FSelectedName));
  NameBox->selectAll();
  NameBox->setFocus();
}

void TFileChooserForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FStartRefusal.isEmpty())
    if (const std::optional<QString> why = FChooser.LeaveFolderIfGone()) {
      FStartRefusal = *why;
      ShowFolder();
    }
  if (FStartRefusal.isEmpty())
    return;
  QMetaObject::invokeMethod(this, [this, why = FStartRefusal] { PanelsCommon::Warn(this, why); }, Qt::QueuedConnection);
  FStartRefusal.clear();
}

void TFileChooserForm::ShowFolder() {
  FolderBox->setText(NativePath::ShownInLine(FChooser.Folder()));
  FileList->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const TFileChooser::TItem &entry : FChooser.Items()) {
    auto *item = new QListWidgetItem(entry.IsFolder ? folderIcon : fileIcon, NativePath::ShownInLine(entry.Name), FileList);
    item->setData(NameRole, entry.Name);
    item->setData(NameRole + 1, entry.IsFolder);
  }
  UpButton->setEnabled(FChooser.Folder() != u"/"_s);
}

bool TFileChooserForm::FolderStillThere() {
  const std::optional<QString> why = FChooser.LeaveFolderIfGone();
  if (!why)
    return true;
  ShowFolder();
  PanelsCommon::Warn(this, *why);
  return false;
}

bool TFileChooserForm::EnterFolder(const QString &folder) {
  if (!FChooser.SetFolder(folder)) {
    // A folder that is there but cannot be read says why; the dialog stays
    // where it was, unless that is gone as well, which is said instead.
    if (FolderStillThere())
      PanelsCommon::Warn(this, NativePath::CannotEnterText(folder));
    return false;
  }
  ShowFolder();
  FileList->setFocus();
  if (FileList->count() > 0)
    FileList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  return true;
}

void TFileChooserForm::UpButtonClick() {
  const QString left = FChooser.Folder();
  if (left == u"/"_s)
    return;
  EnterFolder(FileDialogs::FolderPart(left));
  // The folder just left is the one chosen again, as the desktop's dialogs do.
  for (int i = 0; i < FileList->count(); ++i)
    if (FChooser.PathOf(FileList->item(i)->data(NameRole).toString()) == left)
      FileList->setCurrentRow(i, QItemSelectionModel::NoUpdate);
}

void TFileChooserForm::SelectionChanged(QListWidgetItem *item) {
  // A folder is entered, not named: in the folder dialog the one entered is the one chosen.
  if (!item || item->data(NameRole + 1).toBool())
    return;
  FSelectedName = item->data(NameRole).toString();
  NameBox->setText(item->text());
}

void TFileChooserForm::ItemActivated(QListWidgetItem *item) {
  if (!item)
    return;
  const QString name = item->data(NameRole).toString();
  if (item->data(NameRole + 1).toBool()) {
    EnterFolder(FChooser.PathOf(name));
    return;
  }
  FSelectedName = name;
  NameBox->setText(item->text());
  OkButtonClick();
}

void TFileChooserForm::OkButtonClick() {
  using TKind = TFileChooser::TChoice::TKind;
  // A name typed for a folder that is gone would be looked up or saved nowhere.
  if (!FolderStillThere()) {
    NameBox->setFocus();
    return;
  }
  const TFileChooser::TChoice choice = FChooser.Resolve(NameBox->text(), FSelectedName);
  switch (choice.Kind) {
    case TKind::None:
      NameBox->setFocus();
      return;
    case TKind::EnterFolder:
      // The folder's name typed is done with once it is entered; a file's
      // name proposed stays. One that cannot be entered keeps what was typed.
      if (EnterFolder(choice.Path)) {
        FSelectedName.clear();
        NameBox->clear();
      } else {
        NameBox->setFocus();
      }
      return;
    case TKind::FolderRefused:
      PanelsCommon::Warn(this, FileDialogs::FolderRefusal(choice.Path).value_or(QString()));
      NameBox->setFocus();
      return;
    case TKind::Missing:
      PanelsCommon::Warn(this, NativePath::ShownInLine(FileDialogs::NamePart(choice.Path)) +
                                   u"\r\nファイルが見つかりません。ファイル名を確認してください。"_s);
      NameBox->setFocus();
      return;
    case TKind::CannotEnter:
      PanelsCommon::Warn(this, NativePath::CannotEnterText(choice.Path));
      NameBox->setFocus();
      return;
    case TKind::NotAFile: {
      const NativePath::TNodeKind kind = NativePath::Stat(choice.Path).Kind;
      PanelsCommon::Warn(this, FRequest.Mode == TFileDialogRequest::TMode::Save
                                   ? TFileControl::NotAFileText(choice.Path, kind)
                                   : FileDialogs::NotAFileToOpenText(choice.Path, kind));
      NameBox->setFocus();
      return;
    }
    case TKind::Ambiguous:
      PanelsCommon::Warn(this, NativePath::ReadsAsSeveralText(NameBox->text()));
      NameBox->setFocus();
      return;
    case TKind::NoSuchBytes:
      PanelsCommon::Warn(this, NativePath::ReplacementMarkRefusal());
      NameBox->setFocus();
      return;
    case TKind::AskOverwrite:
      if (!FileDialogs::MayOverwrite(this, choice.Path, FChooser.Folder())) {
        NameBox->setFocus();
        return;
      }
      break;
    case TKind::Accept:
      break;
  }
  if (FRequest.Mode == TFileDialogRequest::TMode::Save && FRequest.MayWrite &&
      !FRequest.MayWrite(choice.Path, FChooser.Folder())) {
    NameBox->setFocus();
    return;
  }
  Finish(choice.Path);
}

void TFileChooserForm::Finish(const QString &path) {
  FRequest.Chosen = path;
  if (!FRequest.Filters.isEmpty())
    FRequest.FilterIndex = FChooser.FilterIndex() + 1;
  accept();
}

// The list would move its cursor on Alt+Up and hand Return on to the dialog's
// default button as well: both keys are the dialog's here.
bool TFileChooserForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || (watched != FileList && watched != NameBox))
    return QDialog::eventFilter(watched, event);
  const auto *key = static_cast<QKeyEvent *>(event);
  if (key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier) {
    UpButtonClick();
    return true;
  }
  if (watched == FileList) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ItemActivated(FileList->currentItem());
      return true;
    }
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
      UpButtonClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
