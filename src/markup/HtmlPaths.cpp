#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <algorithm>


namespace {

const QString Root = QStringLiteral("/");

// A folder without its trailing "/"; the root stays "/".
QString FolderText(QString folder) {
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

// One level up; the root (and a bare name) cannot climb further.
QString ParentFolder(const QString &folder) {
  const qsizetype slash = folder.lastIndexOf(u'/');
  if (slash < 0 || folder == Root)
    return folder;
  return slash == 0 ? Root : folder.left(slash);
}

QString FileNameOf(const QString &path) {
  return path.mid(path.lastIndexOf(u'/') + 1);
}

// The folder part of a path, without its trailing "/" ("" for a file in the
// root, so that every absolute folder begins with B + "/").
QString FolderOf(const QString &path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash <= 0 ? QString() : path.left(slash);
}

bool GenRelPathWithMark() {
  return Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("HTML"),
                                   QStringLiteral("GenRelPathWithMark"), 0) != 0;
}

// The extension from the last "." of the name, "" when there is none.
QString ExtensionOf(const QString &fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot < 0 ? QString() : fileName.mid(dot);
}

bool TakesFile(const QString &fileName, const QString &upperPatterns) {
  const QString extension = KlText::UpperCase(ExtensionOf(fileName)) + u';';
  if (extension == QLatin1String(".EXE;") || extension == QLatin1String(".LNK;"))
    return false;
  if (upperPatterns.contains(QLatin1String("*.*;")))
    return true;
  return extension.size() > 1 && upperPatterns.contains(extension);
}

// Names by their bytes, so that a name that is no UTF-8 leads to its file;
// everything but a folder counts as a file, hidden ones too.
template <typename TAdd>
void ForEachFile(const QString &folder, const QString &patterns, TAdd add) {
  const QString upperPatterns = KlText::UpperCase(patterns);
  for (const NativePath::TEntry &entry : NativePath::List(folder))
    if (!entry.Stat.IsDir && TakesFile(entry.Name, upperPatterns))
      add(entry.Name);
}

// text without its first and last character when both are `quote`.
bool StripEnclosing(QString &text, QChar quote) {
  if (text.size() < 2 || text.front() != quote || text.back() != quote)
    return false;
  text = text.mid(1, text.size() - 2);
  return true;
}

// baseFolder and a path written relative to it, "./" and "../" read.
QString Joined(const QString &baseFolder, QString rest) {
  if (rest.startsWith(QLatin1String("./")))
    rest.remove(0, 2);
  QString base = FolderText(baseFolder);
  while (rest.startsWith(QLatin1String("../"))) {
    rest.remove(0, 3);
    base = ParentFolder(base);
  }
  return (base == Root ? QString() : base) + u'/' + rest;
}

}  // namespace

QString THtmlMethod::GetAbsolutePath(const QString &relativePath, const QString &baseFolder) {
  // A name on disk may hold a "\" that is no separator (a Shift_JIS name that
  // also reads as UTF-8, a name another system wrote): what exists as written
  // is read as written.
  if (relativePath.contains(u'\\')) {
    const QString asWritten = Joined(baseFolder, relativePath);
    if (NativePath::Exists(asWritten))
      return asWritten;
  }
  return Joined(baseFolder, NativePath::WithSlashes(relativePath));
}

QString THtmlMethod::GetLinkedFile(const QString &written, const QString &baseFolder) {
  return NativePath::LinkTarget(GetAbsolutePath(written, baseFolder));
}

QString THtmlMethod::LinkPathPart(const QString &link) {
  const auto end = std::find_if(link.cbegin(), link.cend(), [](QChar c) { return c == u'#' || c == u'?'; });
  return link.left(end - link.cbegin());
}

QString THtmlMethod::GetRelativePath(QString baseFolder, const QString &targetPath,
                                     bool silent) const {
  if (baseFolder.isEmpty()) {
    if (!silent)
      Docs().AddNotice(1, QStringLiteral("相対パスの取得警告"), targetPath,
                       QStringLiteral("現在編集中のファイルはまだ保存されていないので相対パスを計"
                                      "算出来ません。"),
                       QStringLiteral("ファイルセレクタが表示するフォルダに保存されると仮定して割"
                                      "り出します"));
    baseFolder = Docs().CurrentFolder();
  }
  // Two absolute paths always have a reference; anything else has none.
  if (!baseFolder.startsWith(u'/') || !targetPath.startsWith(u'/')) {
    if (!silent)
      MessageBox(nullptr,
                 QStringLiteral("相対パスに変換出来ませんでした。\n相対パスを取得したいファイルは"
                                "現在のファイルと同じドライブ上に存在していなければなりません。"),
                 QStringLiteral("KEST LINE"), MB_OK | MB_ICONEXCLAMATION);
    return QString();
  }
  QString base = FolderText(baseFolder);
  if (base == Root)
    base.clear();
  const QString target = FolderOf(targetPath);
  int ups = 0;
  while (target != base && !target.startsWith(base + u'/')) {
    base = FolderOf(base);
    ++ups;
  }
  QString result = QStringLiteral("../").repeated(ups) + target.mid(base.size() + 1);
  const bool mark = GenRelPathWithMark();
  const QString fileName = FileNameOf(targetPath);
  if (result.isEmpty())
    return NativePath::LinkText(mark ? QStringLiteral("./") + fileName : fileName);
  if (mark && !result.startsWith(QLatin1String("../")))
    result.prepend(QLatin1String("./"));
  if (!result.endsWith(u'/'))
    result += u'/';
  // Written into a page as a link: a name's bytes that are no UTF-8 as escapes.
  return NativePath::LinkText(result + fileName);
}

QString THtmlMethod::MakeAnchorHref(const QString &documentPath, const QString &linkPath,
                                    const QString &anchor) {
  if (linkPath.isEmpty())
    return anchor.isEmpty() ? QString() : u'#' + anchor;
  if (anchor.isEmpty())
    return linkPath;
  // File names are case-sensitive here: only the same file is "this page".
  if (GetAbsolutePath(linkPath, FolderText(FolderOf(documentPath))) == documentPath)
    return u'#' + anchor;
  return linkPath + u'#' + anchor;
}

QString THtmlMethod::StripFolderPrefix(const QString &path, const QString &folder) {
  if (folder.isEmpty() || !path.startsWith(folder))
    return path;
  QString rest = path.mid(folder.size());
  if (rest.startsWith(u'/'))
    rest.remove(0, 1);
  return rest;
}

namespace {

// How many characters `a` and `b` share at their start, and then at their
// end (never overlapping the first run).
qsizetype SharedLead(const QString &a, const QString &b) {
  qsizetype n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n])
    ++n;
  return n;
}

qsizetype SharedTail(const QString &a, const QString &b, qsizetype lead) {
  qsizetype n = 0;
  while (n < a.size() - lead && n < b.size() - lead && a[a.size() - 1 - n] == b[b.size() - 1 - n])
    ++n;
  return n;
}

}  // namespace

bool THtmlMethod::IsValidFileName(const QString &fileName, const QString &original) {
  static const QString refused = QStringLiteral("\\/:,;*?\"<>|");
  // Only what the user typed is checked: the runs kept from the name on disk
  // are that name, which the system allowed.
  const qsizetype lead = SharedLead(fileName, original);
  const qsizetype tail = SharedTail(fileName, original, lead);
  const qsizetype typedEnd = fileName.size() - tail;
  for (qsizetype i = lead; i < typedEnd; ++i)
    if (refused.contains(fileName[i]) && !NativePath::IsSecondByteOfPair(fileName, i))
      return false;
  // A `\` or `|` kept at the end is read anew where what stands before it
  // changed: whether it pairs with a lead byte depends on every byte before
  // it, and one that pairs no more, or stands alone beside another neighbour
  // (its lead byte deleted), is a separator to every reader.
  const qsizetype shift = original.size() - fileName.size();
  const qsizetype before = original.size() - tail - 1;
  const bool firstKeptWithItsNeighbour =
      typedEnd == 0 ? before < 0 : before >= 0 && original[before] == fileName[typedEnd - 1];
  for (qsizetype i = typedEnd; i < fileName.size(); ++i) {
    if ((fileName[i] != u'\\' && fileName[i] != u'|') || NativePath::IsSecondByteOfPair(fileName, i))
      continue;
    const bool neighbourKept = i > typedEnd || firstKeptWithItsNeighbour;
    if (NativePath::IsSecondByteOfPair(original, i + shift) || !neighbourKept)
      return false;
  }
  return true;
}

bool THtmlMethod::IsMarkupContext(TMarkupEditor &editor) const {
  if (Docs().IsActiveUntitled())
    return true;
  const QString extension = KlText::LowerCase(ExtensionOf(FileNameOf(Docs().ActiveFileName())));
  if (!extension.contains(QLatin1String("css")) && !extension.contains(QLatin1String("htm")))
    return false;
  const int position = editor.SelectionStart() + 1;
  // Outside a script element, which the editor may know from its rows, there
  // is no need to search the text on either side.
  if (const std::optional<bool> open = editor.ScriptOpenAt(position - 1); open && !*open)
    return true;
  return !IsPositionBetween(editor, position, u"<script", u"</script>");
}

void THtmlMethod::GetFileList(QStringList &list, const QString &folder, const QString &patterns) {
  ForEachFile(folder, patterns, [&](const QString &name) { list.append(name); });
}

std::vector<QString> THtmlMethod::GetFileNames(const QString &folder, const QString &patterns) {
  std::vector<QString> names;
  ForEachFile(folder, patterns, [&](const QString &name) { names.push_back(name); });
  return names;
}

void THtmlMethod::GetFolderList(QStringList &list, const QString &folder) {
  for (const NativePath::TEntry &entry : NativePath::List(folder))
    if (entry.Stat.IsDir)
      list.append(entry.Name);
}

QString THtmlMethod::StripCssUrl(const QString &value) {
  if (!value.startsWith(QLatin1String("url(")) || !value.endsWith(u')'))
    return value;
  QString inner = value.mid(4, value.size() - 5);
  if (!StripEnclosing(inner, u'\''))
    StripEnclosing(inner, u'"');
  return inner;
}
