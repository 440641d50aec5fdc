/*
 * Filters and sorts folder listings and matches names against wildcards. The filtered List takes
 * the plain List's entries, drops those Keeps rejects and sorts the rest. FolderTree recurses
 * through that same List, so the patterns and the dot-name rule also decide which folders are
 * entered.
 */
#include "platform/NativePath.h"

#include <algorithm>

namespace NativePath {

namespace {

QChar FoldAscii(QChar unit) {
  return unit >= u'A' && unit <= u'Z' ? QChar(unit.unicode() + (u'a' - u'A')) : unit;
}

// Iterative matching with one point to go back to: the last "*" and the
// place in the name it was tried at, so that a long name costs no recursion.
bool Matches(QStringView name, QStringView pattern) {
  qsizetype n = 0, p = 0, starAt = -1, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starAt >= 0) {
      // The last "*" takes one more unit and matching restarts behind it: "aab" against "*ab"
      // fails at the second "a", then matches from index 1.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool Keeps(const TEntry &entry, const TListFilter &filter) {
  if (!filter.DotNames && entry.Name.startsWith(u'.'))
    return false;
  // Both kinds describe a link's target, so a link to a file counts as a file, and a link to
  // nothing is neither and is dropped.
  const bool kindKept = (filter.Files && entry.Stat.IsFile) ||
                        (filter.Folders && entry.Stat.IsDir && (filter.FolderLinks || !entry.Stat.IsSymLink));
  if (!kindKept)
    return false;
  if (filter.Patterns.isEmpty())
    return true;
  return std::any_of(filter.Patterns.begin(), filter.Patterns.end(),
                     [&](const QString &pattern) { return Matches(entry.Name, pattern); });
}

void Sort(std::vector<TEntry> &entries, TListFilter::TOrder order) {
  if (order == TListFilter::TOrder::AsStored)
    return;
  const Qt::CaseSensitivity cases =
      order == TListFilter::TOrder::ByName ? Qt::CaseSensitive : Qt::CaseInsensitive;
  std::stable_sort(entries.begin(), entries.end(), [cases](const TEntry &a, const TEntry &b) {
    const int compared = a.Name.compare(b.Name, cases);
    // Names that differ only in case are ordered case-sensitively, so "A" comes before "a" however
    // the folder lists them.
    return compared != 0 ? compared < 0 : a.Name < b.Name;
  });
}

QString Joined(const QString &folder, const QString &name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void CollectFolders(const QString &folder, const TListFilter &filter, QStringList &folders) {
  folders.append(folder);
  // A folder that cannot be listed yields no entries, so it stays in the result without children.
  for (const TEntry &entry : List(folder, filter))
    if (!entry.Stat.IsSymLink)
      CollectFolders(Joined(folder, entry.Name), filter, folders);
}

}  // namespace

bool MatchesWildcard(const QString &name, const QString &pattern) { return Matches(name, pattern); }

std::vector<TEntry> List(const QString &folder, const TListFilter &filter) {
  std::vector<TEntry> entries = List(folder);
  std::erase_if(entries, [&](const TEntry &entry) { return !Keeps(entry, filter); });
  Sort(entries, filter.Order);
  return entries;
}

QStringList ListNames(const QString &folder, const TListFilter &filter) {
  QStringList names;
  for (const TEntry &entry : List(folder, filter)) names.append(entry.Name);
  return names;
}

QStringList FolderTree(const QString &folder, const TListFilter &filter) {
  TListFilter folders = filter;
  // The caller's kind flags are overridden; a followed link to a parent folder would lead the walk
  // round in circles.
  folders.Files = false;
  folders.Folders = true;
  folders.FolderLinks = false;
  QStringList tree;
  CollectFolders(folder, folders, tree);
  return tree;
}

}  // namespace NativePath
