#pragma once

#include <QString>

// The data files of the CSS tools (colour files, history, inspector
// definitions): read by their byte-order mark, else as UTF-8 when they are
// valid UTF-8, else in code page 932 (DataLines::Decode); written in UTF-8
// without a mark.
namespace CssFiles {

// False when the file cannot be read.
bool ReadText(const QString &path, QString &text);
// Replaces the file atomically; false when it cannot be written.
bool WriteText(const QString &path, const QString &text);

}  // namespace CssFiles
