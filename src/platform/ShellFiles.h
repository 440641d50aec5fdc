#pragma once

#include <QString>

#include <functional>

// Moving files and folders to the desktop's trash, and moving them into
// another folder. Both answer true on success; a move never replaces an
// existing target.
namespace ShellFiles {

bool MoveToTrash(const QString &path);
// Moves the file or folder into the target path (the full new path).
bool MoveFile(const QString &source, const QString &target);

// Replaces the trash (tests); an empty function restores the real one.
using TTrashFunction = std::function<bool(const QString &path)>;
TTrashFunction SetTrashFunction(TTrashFunction function);

}  // namespace ShellFiles
