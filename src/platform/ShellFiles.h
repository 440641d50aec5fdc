#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// Moving files and folders to the desktop's trash, and moving them into
// another folder. A move never replaces an existing target. Paths may hold
// names that are not UTF-8 (platform/NativePath.h).
namespace ShellFiles {

enum class TTrashOutcome {
  Trashed,
  // The file lies on a volume that has no trash for this user: it can only
  // be deleted for good.
  NoTrash,
  // The trash could not be used; nothing was deleted.
  Failed,
};

struct TTrashResult {
  TTrashOutcome Outcome = TTrashOutcome::Failed;
  QString Error;  // the reason, when it failed
  bool Trashed() const { return Outcome == TTrashOutcome::Trashed; }
};

// Moves a file or folder to the trash of its volume as the desktop keeps it:
// the home trash (created when missing) for the home's volume, else the
// volume's own trash.
TTrashResult MoveToTrash(const QString &path);
// Removes a file or folder with everything in it; true when it is gone.
bool DeleteForGood(const QString &path);
// Moves the file or folder into the target path (the full new path).
bool MoveFile(const QString &source, const QString &target);

// The desktop's icon for a file or folder, of its own kind where the name
// can be handed to Qt as it is, else the icon of a folder or of a file:
// Qt would look a name that is no UTF-8 up as another name.
QIcon Icon(const QString &path);

// Replaces the trash (tests); an empty function restores the real one.
using TTrashFunction = std::function<bool(const QString &path)>;
TTrashFunction SetTrashFunction(TTrashFunction function);

}  // namespace ShellFiles
