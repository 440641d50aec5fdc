/*
 * Turns the folders, texts and lists the dialogs work with into calls on the markup library.
 * Making a path relative and reading a file go through the library object that TagEnv supplies,
 * while the other functions use static calls and need no object. Values found come back as string
 * lists in the order the library gave them.
 */
#include "tags/commands/TagPaths.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "tags/commands/TagEnvironment.h"

#include <QDir>
#include <QFileInfo>

namespace TagPaths {

QString RelativePath(const QString &folder, const QString &target, bool silent) {
  THtmlMethod &method = TagEnv::HtmlMethod();
  const QString full = QFileInfo(target).absoluteFilePath();
  // With the documents' own view the library notes the untitled document and
  // counts from the file selector's folder itself.
  if (folder.isEmpty() && method.Documents && !method.Documents->CurrentFolder().isEmpty())
    return method.GetRelativePath(QString(), full, silent);
  // An empty folder still reaches this line when the library has no document view or that view has
  // no current folder, so the file selector's folder is put in here.
  return method.GetRelativePath(folder.isEmpty() ? TagEnv::CurrentFolder() : folder, full, silent);
}

QString AbsolutePath(const QString &path, const QString &baseFolder) {
  // An absolute path ignores the base folder and is only tidied: /site/a/../b.html becomes
  // /site/b.html.
  if (QDir::isAbsolutePath(path))
    return QDir::cleanPath(path);
  return QDir::cleanPath(THtmlMethod::GetAbsolutePath(path, baseFolder));
}

QStringList FileList(const QString &folder, const QString &patterns) {
  QStringList names;
  if (!folder.isEmpty())
    THtmlMethod::GetFileList(names, folder, patterns);
  return names;
}

QStringList AttributeValues(const QString &text, const QString &name) {
  // The library's search works on an editor, so the plain text is put into a temporary one.
  TTextEditor editor(text);
  std::vector<QString> values;
  THtmlMethod::GetAttributeValuesInEditor(editor, name, values);
  return QStringList(values.begin(), values.end());
}

QStringList AttributeValuesInFile(const QString &path, const QString &name) {
  std::vector<QString> values;
  TagEnv::HtmlMethod().GetAttributeValuesInFile(path, name, values);
  return QStringList(values.begin(), values.end());
}

QString MakeAnchorHref(const QString &activePath, const QString &path, const QString &anchor) {
  return THtmlMethod::MakeAnchorHref(activePath, path, anchor);
}

}  // namespace TagPaths
