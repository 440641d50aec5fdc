#include "panels/FolderWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

TFolderChangeNotificationThread::TFolderChangeNotificationThread() = default;

TFolderChangeNotificationThread::~TFolderChangeNotificationThread() = default;

void TFolderChangeNotificationThread::SetFolder(const QString &folder) {
  FArmed = true;
  if (folder == FWatchedFolder && (folder.isEmpty() || IsWatching()))
    return;
  Terminate();
  FWatchedFolder = folder;
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  FWatcher = std::make_unique<QFileSystemWatcher>();
  if (!FWatcher->addPath(folder)) {
    FWatcher.reset();
    return;
  }
  connect(FWatcher.get(), &QFileSystemWatcher::directoryChanged, this,
          [this] { DirectoryChanged(); });
}

void TFolderChangeNotificationThread::Terminate() { FWatcher.reset(); }

bool TFolderChangeNotificationThread::IsWatching() const {
  return FWatcher && !FWatcher->directories().isEmpty();
}

void TFolderChangeNotificationThread::DirectoryChanged() {
  // A folder that was removed drops out of the watcher: nothing to re-arm.
  if (FWatcher && FWatcher->directories().isEmpty())
    FWatcher.reset();
  if (!FArmed)
    return;
  FArmed = false;
  if (OnChange)
    OnChange();
}
