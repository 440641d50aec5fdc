#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QFileSystemWatcher;
namespace NativePath {
class TQtName;
}

// Watches one folder for names that are created, deleted or renamed in it
// (not in its sub-folders, not content changes) and reports the first change
// after each arming once. The file selector owns it and arms it again after
// every listing; nothing runs while nothing changes.
class TFolderChangeNotificationThread : public QObject {
  Q_OBJECT

 public:
  TFolderChangeNotificationThread();
  ~TFolderChangeNotificationThread() override;

  // Watches the folder ("" or a folder that cannot be watched: nothing) and
  // arms the watcher.
  void SetFolder(const QString &folder);
  // Lets the next change be reported again.
  void Arm() { FArmed = true; }
  // Stops watching.
  void Terminate();
  const QString &WatchedFolder() const { return FWatchedFolder; }
  bool IsWatching() const;

  // Runs on the main thread for the first change after arming.
  std::function<void()> OnChange;

 private:
  void DirectoryChanged();

  // The name the watcher is given; outlives the watch.
  std::unique_ptr<NativePath::TQtName> FWatchedName;
  std::unique_ptr<QFileSystemWatcher> FWatcher;
  QString FWatchedFolder;
  bool FArmed = false;
};
