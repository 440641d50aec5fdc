// The current folder, its back and forward history, and snippet insertion.

#include "documents/TAppInfo.h"

#include "editor/view/NotePadView.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QMenu>

namespace {

const QString CaretMarker = u"$caret"_qs;
// The pseudo-folder of the file system's roots and volumes.
const QString MyComputer = u"My Computer"_qs;
const QString SelectedTextMarker = u"$selected_text"_qs;

// The folder part of a path; empty when the text has no folder part (a tab
// id, for instance).
QString DirectoryPart(const QString &path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0)
    return QString();
  return slash == 0 ? u"/"_qs : path.left(slash);
}

}  // namespace

bool TAppInfo::SetCurrentFolder(const QString &target, bool push, bool tell) {
  QString folder;
  if (target == MyComputer) {
    folder = target;
  } else if (NativePath::Stat(target).IsDir) {
    // Kept clean: "Site/sub/.." would be another folder to the history, the
    // move up and the folder's own settings.
    folder = NativePath::Absolute(target);
  } else if (const QString dir = DirectoryPart(target); NativePath::Stat(dir).IsDir) {
    folder = NativePath::Absolute(dir);
  } else if (const TTabItem *tab = FindTabById(target)) {
    folder = DirectoryPart(tab->FullPath);
  }
  // A folder that cannot be read would show as an empty one: the file
  // selector stays where it was, and the user is told why.
  if (!folder.isEmpty() && folder != CurrentFolder && folder != MyComputer && !NativePath::CanEnter(folder)) {
    if (tell)
      Warn(NativePath::CannotEnterText(folder));
    return false;
  }
  if (!folder.isEmpty() && folder != CurrentFolder) {
    CurrentFolder = folder;
    if (push)
      PushFolderHistory(folder);
    FHost.FileSelectorReload();
    FHost.SetStatusText(1, CurrentFolder);
  } else {
    FHost.FileSelectorSelectActiveFile();
  }
  FHost.SetMoveUpEnabled(CurrentFolder != MyComputer);
  return true;
}

void TAppInfo::PushFolderHistory(const QString &folder) {
  const int n = FolderHistoryPosition;
  // n − 1, not n: the newest forward entry that stays is the one the user
  // came back through last.
  for (int i = 0; i < n - 1 && !FolderHistory.empty(); ++i)
    FolderHistory.erase(FolderHistory.begin());
  if (FolderHistory.empty() || FolderHistory.front() != folder)
    FolderHistory.insert(FolderHistory.begin(), folder);
  FolderHistoryPosition = 0;
}

bool TAppInfo::CanGoBackFolder() const { return int(FolderHistory.size()) > FolderHistoryPosition + 1; }

bool TAppInfo::CanGoForwardFolder() const { return FolderHistoryPosition != 0; }

void TAppInfo::GoBackFolder() {
  if (!CanGoBackFolder())
    return;
  if (SetCurrentFolder(FolderHistory[size_t(FolderHistoryPosition + 1)], false))
    ++FolderHistoryPosition;
}

void TAppInfo::GoForwardFolder() {
  if (!CanGoForwardFolder())
    return;
  if (SetCurrentFolder(FolderHistory[size_t(FolderHistoryPosition - 1)], false))
    --FolderHistoryPosition;
}

// Lists the history entries in the given order, numbered from 0; an item
// jumps to its entry.
void TAppInfo::FillFolderMenu(QMenu *menu, const std::vector<int> &entries) {
  menu->clear();
  if (entries.empty()) {
    menu->addAction(u"(履歴なし)"_qs)->setEnabled(false);
    return;
  }
  for (size_t j = 0; j < entries.size(); ++j) {
    const int entry = entries[j];
    const QString number = QString::number(j);
    const QString caption = QString(std::max<qsizetype>(0, 2 - number.size()), u' ') + u"&"_qs +
                            number + u"　"_qs + NativePath::MenuCaption(FolderHistory[size_t(entry)]);
    QAction *action = menu->addAction(caption);
    action->setData(entry);
    QObject::connect(action, &QAction::triggered, menu, [this, entry] {
      if (entry >= int(FolderHistory.size()))
        return;
      if (SetCurrentFolder(FolderHistory[size_t(entry)], false))
        FolderHistoryPosition = entry;
      FHost.UpdateToolButtonStates();
    });
  }
}

void TAppInfo::FillBackFolderMenu() {
  std::vector<int> entries;
  for (int k = FolderHistoryPosition + 1; k < int(FolderHistory.size()); ++k)
    entries.push_back(k);
  FillFolderMenu(BackFolderMenu.get(), entries);
}

void TAppInfo::FillForwardFolderMenu() {
  std::vector<int> entries;
  for (int k = FolderHistoryPosition - 1; k >= 0; --k)
    entries.push_back(k);
  FillFolderMenu(ForwardFolderMenu.get(), entries);
}

void TAppInfo::InsertInitialSnippet() {
  if (Settings().ReadIniInteger(u"Kestline.ini"_qs, CurrentFolder, u"IgnoreSnippet"_qs, 0) != 0)
    return;
  const QStringList candidates = FHost.FirstInsertionSnippets();
  if (candidates.isEmpty())
    return;
  const QString choice = candidates.size() == 1 ? candidates.first() : FHost.ConfirmSnippet(candidates);
  if (!choice.isEmpty())
    InsertSnippetFile(FHost.DialogOwner(), FHost.Memo(), SnippetFolder + u"/"_qs + choice);
}

void TAppInfo::InsertSnippetFile(QObject *owner, TNotePad *editor, const QString &path) {
  QString text;
  TFileLoadResult result;
  if (!FileControl->Load(path, text, result, true, fcNONE))
    return;
  // Stopped by the script's bounds, the snippet is not inserted: the
  // document keeps exactly what it had.
  const std::optional<QString> expanded = FHost.ScanText(text, owner);
  if (!expanded)
    return;
  text = *expanded;
  // The editor holds LF line ends only; positions below count in its text.
  text = TFileControl::ConvertLineBreak(text, lbLF);
  if (text.endsWith(u'\n'))
    text.chop(1);
  const auto takeCaretMarker = [](QString &value) {
    const qsizetype p = value.indexOf(CaretMarker);
    value.remove(p, CaretMarker.size());
    return int(p);
  };
  if (const qsizetype marker = text.indexOf(SelectedTextMarker); marker >= 0) {
    const QString head = text.left(marker);
    const QString tail = text.mid(marker + SelectedTextMarker.size());
    const QString selected = editor->SelectedText();
    editor->SetSelectedText(QString());
    const int start = editor->SelectionStart();
    QString whole = head + selected + tail;
    if (whole.contains(CaretMarker)) {
      const int caret = takeCaretMarker(whole);
      editor->SetSelectedText(whole);
      editor->Select(start + caret, 0);
    } else {
      editor->SetSelectedText(head);
      const int afterHead = editor->SelectionStart();
      editor->SetSelectedText(selected + tail);
      editor->Select(afterHead, int(selected.size()));
    }
  } else if (text.contains(CaretMarker)) {
    const int start = editor->SelectionStart();
    const int caret = takeCaretMarker(text);
    editor->SetSelectedText(text);
    editor->Select(start + caret, 0);
  } else {
    editor->SetSelectedText(text);
  }
  editor->ScrollToCaret();
  editor->setFocus();
}
