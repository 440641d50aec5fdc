#pragma once

#include <QString>
#include <QStringList>

// Paths and files as the builders and value dialogs write and read them:
// paths written into documents are relative to the document's folder and use
// "/" separators.
namespace TagPaths {

// The target relative to the folder, with "../" steps (the markup library's
// rule); an empty folder (an untitled document) counts from the file
// selector's current folder. Unless silent, a path that cannot be made
// relative is reported.
QString RelativePath(const QString &folder, const QString &target, bool silent = false);
// A path as written in a document (relative, "./", "../", "\" or "/")
// resolved against a base folder; an empty path is the base itself.
QString AbsolutePath(const QString &path, const QString &baseFolder);
// Names of the folder's files whose extension matches one of the
// ";"-terminated patterns ("*.*;" matches all), in the file system's order;
// executables and shell links are never listed.
QStringList FileList(const QString &folder, const QString &patterns);
// The values of every `name` attribute (such as "NAME=" or "ID=", any letter
// case, preceded by a blank) in text order, quotes removed, duplicates kept.
QStringList AttributeValues(const QString &text, const QString &name);
// The same read from a file on disk (encoding detected); none when missing.
QStringList AttributeValuesInFile(const QString &path, const QString &name);
// The anchor link: "#anchor" for the active document itself, else
// path#anchor; either part alone as it stands.
QString MakeAnchorHref(const QString &activePath, const QString &path, const QString &anchor);

}  // namespace TagPaths
