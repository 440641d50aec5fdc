#pragma once

#include <QString>

// File and file-bar decisions that need no window.
namespace FileCommands {

// The first free name for a copy of the file: "stem ～ コピー(n).ext", n
// counting from 1, beside the source.
QString DuplicateTarget(const QString &sourcePath);

// Copies the file's bytes under the first free copy name. A file read with
// decoding errors or a fallback encoding would come out altered if it were
// decoded and written again, so the copy never goes through the text.
// Returns the new path, empty when the source is no file or the copy failed.
QString DuplicateFile(const QString &sourcePath);

// The file bar's scroll step: 15 pixels without Shift, half the scroller's
// width with it, in the direction of the requested delta.
int FileBarScrollStep(int requestedDelta, bool shift, int scrollerWidth);

}  // namespace FileCommands
