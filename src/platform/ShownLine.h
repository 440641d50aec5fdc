#pragma once

#include <QString>

#include <optional>

// A name as a line of a list, box, title or message shows it
// (NativePath::ShownInLine), and back from such a line once a user edited it.
namespace NativePath {

// The name a user meant by editing the line that showed `original`: the
// leading and trailing runs of the line the edit left whole keep the
// original's exact bytes, and what was typed between them is taken as
// typed. None when the typed part holds a replacement mark, which stands
// for no byte that can be told (typed, or left from a sign the edit cut).
std::optional<QString> FromEditedLine(const QString &edited, const QString &original);
// The text typed reads as the name: as a line shows it, or as Qt's own
// dialogs do (each raw byte a replacement mark), which a name carried over
// from one of them is written in.
bool ReadsAs(const QString &name, const QString &typed);
// What a user is told when a typed name or path reads as several entries
// (NativePath::PathsReadAs), quoting what was typed.
QString ReadsAsSeveralText(const QString &typed);
// What a user is told when FromEditedLine finds no name.
QString ReplacementMarkRefusal();
// A file as a question names it: by its name where it lies in the folder
// the user looks at, else by its whole path (the name alone may be another
// file's there), in one line and shortened between whole signs.
QString NamedInQuestion(const QString &path, const QString &folderShown);

}  // namespace NativePath
