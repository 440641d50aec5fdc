#include "panels/FolderWatcher.h"

#include "platform/NativePath.h"

#include <QFileSystemWatcher>

TFolderChangeNotificationThread::TFolderChangeNotificationThread() = default;

TFolderChangeNotificationThread::~TFolderChangeNotificationThread() = default;

void TFolderChangeNotificationThread::SetFolder(const QString &folder) {
  FArmed = true;
  if (folder == FWatchedFolder && (folder.isEmpty() || IsWatching()))
    return;
  Terminate();
  FWatchedFolder = folder;
  if (folder.isEmpty() || !NativePath::Stat(folder).IsDir)
    return;
  // The watcher encodes its paths as UTF-8: a folder named in other bytes
  // is watched through a handle of its own.
  FWatchedName = std::make_unique<NativePath::TQtName>(folder);
  FWatcher = std::make_unique<QFileSystemWatcher>();
  if (FWatchedName->Path().isEmpty() || !FWatcher->addPath(FWatchedName->Path())) {
    Terminate();
    return;
  }
  connect(FWatcher.get(), &QFileSystemWatcher::directoryChanged, this,
          [this] { DirectoryChanged(); });
}

void TFolderChangeNotificationThread::Terminate() {
  FWatcher.reset();
  FWatchedName.reset();
}

bool TFolderChangeNotificationThread::IsWatching() const {
  return FWatcher && !FWatcher->directories().isEmpty();
}

void TFolderChangeNotificationThread::DirectoryChanged() {
  // A folder that was removed drops out of the watcher: nothing to re-arm.
  if (FWatcher && FWatcher->directories().isEmpty())
    Terminate();
  if (!FArmed)
    return;
  FArmed = false;
  if (OnChange)
    OnChange();
}
