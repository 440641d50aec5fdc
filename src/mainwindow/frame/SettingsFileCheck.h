#pragma once

#include <QString>

// What the ini reader passes over in a damaged settings file: lines that are
// neither a "[section]", a "key=value", a comment nor blank, and lines too
// long to be a value anyone wrote.
struct TIgnoredLines {
  int Count = 0;
  int FirstLine = 0;  // counted from 1; 0 when none
};

namespace SettingsFileCheck {

constexpr qint64 MaxLineBytes = 64 * 1024;

TIgnoredLines Scan(const QString &path);

}  // namespace SettingsFileCheck
