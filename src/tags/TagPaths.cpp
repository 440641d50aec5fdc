/*
 * Works out the paths, file lists and attribute values that links are made from. The path
 * functions convert between absolute and relative form, and the anchor function uses them to
 * notice a link that stays in its own document. The scanners take plain text, which the file
 * reader supplies. Nothing is kept between calls.
 */
#include "tags/TagPaths.h"

#include "documents/TFileControl.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "tags/TagEnvironment.h"

#include <QDir>
#include <QFileInfo>

namespace TagPaths {

QString RelativePath(const QString &folder, const QString &target) {
  const QString base = folder.isEmpty() ? TagEnv::CurrentFolder() : folder;
  QString relative = QDir(base).relativeFilePath(QFileInfo(target).absoluteFilePath());
  const bool withMark = Settings().ReadIniInteger(QStringLiteral("Kestline.ini"),
                                                  QStringLiteral("HTML"),
                                                  QStringLiteral("GenRelPathWithMark"), 0) == 1;
  // A path that climbs with "../" is already plainly relative, so it gets no mark.
  if (withMark && !relative.startsWith(QLatin1String("../")))
    relative.prepend(QLatin1String("./"));
  return relative;
}

// With base folder /site, ".\img\..\a.png" becomes "/site/a.png": the slashes are turned first,
// because the "./" test and QDir look for forward ones.
QString AbsolutePath(const QString &path, const QString &baseFolder) {
  QString rest = path;
  rest.replace(u'\\', u'/');
  if (rest.startsWith(QLatin1String("./")))
    rest.remove(0, 2);
  if (QDir::isAbsolutePath(rest))
    return QDir::cleanPath(rest);
  return QDir::cleanPath(baseFolder + u'/' + rest);
}

namespace {

bool MatchesPatterns(const QString &name, const QStringList &extensions) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  // Tested before the patterns, so that not even "*" lets these two through.
  if (suffix == QLatin1String("exe") || suffix == QLatin1String("lnk"))
    return false;
  for (const QString &extension : extensions) {
    if (extension == QLatin1String("*") || extension == suffix)
      return true;
  }
  return false;
}

}  // namespace

QStringList FileList(const QString &folder, const QString &patterns) {
  QStringList extensions;
  for (const QString &pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
    const qsizetype dot = pattern.lastIndexOf(u'.');
    // "*.JPG" is kept as "jpg" and "*.*" as "*"; lower case matches the lowered suffix it is
    // compared with.
    extensions << (dot < 0 ? pattern : pattern.mid(dot + 1)).toLower();
  }
  QStringList names;
  // QDir takes an empty path for the current directory, which would be listed instead.
  if (folder.isEmpty())
    return names;
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString &name : entries) {
    if (MatchesPatterns(name, extensions))
      names << name;
  }
  return names;
}

// The value is read right behind the name, so the name must bring its equals sign: "id=" finds x
// in <p id="x">. Positions come from the upper-case copy, but the values are cut from the original
// text.
QStringList AttributeValues(const QString &text, const QString &name) {
  QStringList values;
  const QString upperText = CaseMapping::UpperCase(text);
  const QString key = u' ' + CaseMapping::UpperCase(name);
  qsizetype from = 0;
  while ((from = upperText.indexOf(key, from)) >= 0) {
    qsizetype start = from + key.size();
    from = start;
    qsizetype end = start;
    if (start < text.size() && text[start] == u'"') {
      ++start;
      end = text.indexOf(u'"', start);
      // An unclosed quote runs to the end of the text.
      if (end < 0)
        end = text.size();
    } else {
      while (end < text.size() && text[end] != u' ' && text[end] != u'>' && text[end] != u'\n' &&
             text[end] != u'\t')
        ++end;
    }
    values << text.mid(start, end - start);
  }
  return values;
}

QString ReadTextFile(const QString &path) {
  if (!QFileInfo(path).isFile())
    return QString();
  TFileControl reader;
  QString text;
  TFileLoadResult result;
  if (!reader.Load(path, text, result, true, 0))
    return QString();
  return text;
}

QStringList AttributeValuesInFile(const QString &path, const QString &name) {
  if (!QFileInfo(path).isFile())
    return {};
  return AttributeValues(ReadTextFile(path), name);
}

QStringList JavaScriptFunctionNames(const QString &text) {
  QStringList names;
  for (const QString &line : text.split(u'\n')) {
    const qsizetype function = CaseMapping::LowerCase(line).indexOf(QLatin1String("function"));
    const qsizetype open = line.indexOf(u'(');
    const qsizetype close = line.indexOf(u')');
    if (function < 0 || open < 0 || close < 0 || function > open || open > close)
      continue;
    // The parameter list stays in the entry: "function go(a, b) {" has its closing bracket at 16,
    // so 9 characters from 8 on are taken and trimmed to "go(a, b)".
    const QString name = line.mid(function + 8, close - function - 7).trimmed();
    if (!name.isEmpty())
      names << name;
  }
  return names;
}

QString MakeAnchorHref(const QString &activePath, const QString &path, const QString &anchor) {
  if (path.isEmpty())
    return anchor.isEmpty() ? QString() : u'#' + anchor;
  if (anchor.isEmpty())
    return path;
  const QString folder = activePath.isEmpty() ? QString() : QFileInfo(activePath).absolutePath();
  // A link to the open document shrinks to "#anchor", whatever the case of its path.
  if (!activePath.isEmpty() &&
      AbsolutePath(path, folder).compare(QDir::cleanPath(activePath), Qt::CaseInsensitive) == 0)
    return u'#' + anchor;
  return path + u'#' + anchor;
}

}  // namespace TagPaths
