#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

#include <QHash>

#include <algorithm>

namespace {

// State after a tag: its text opens a script (2) or style (1) element. Only
// lower-case openers count, as the body search is case-sensitive too.
int StateAfterTag(QStringView tag) {
  if (tag.startsWith(QLatin1String("<script")))
    return 2;
  if (tag.startsWith(QLatin1String("<style")))
    return 1;
  return 0;
}

void SetFound(int &start, int &length, int &kind, qsizetype index, qsizetype size, int foundKind) {
  start = static_cast<int>(index) + 1;
  length = static_cast<int>(size);
  kind = foundKind;
}

// The comment that starts at or after index (0-based); -1 when none.
bool CommentAt(const QString &text, qsizetype from, qsizetype &index, qsizetype &size) {
  index = text.indexOf(QLatin1String("<!--"), from);
  if (index < 0)
    return false;
  const qsizetype close = text.indexOf(QLatin1String("-->"), index + 4);
  size = close < 0 ? text.size() - index : close + 3 - index;
  return true;
}

// Sets the found token to the first comment at or after `rest` when `comment`,
// else to the tag from `open` through `close`.
void SetCommentOrTag(const QString &text, bool comment, qsizetype rest, qsizetype open,
                     qsizetype close, int &start, int &length, int &kind, int &state) {
  if (comment) {
    qsizetype index = 0;
    qsizetype size = 0;
    CommentAt(text, rest, index, size);
    SetFound(start, length, kind, index, size, ttComment);
    return;
  }
  SetFound(start, length, kind, open, close - open + 1, ttTag);
  state = StateAfterTag(QStringView(text).mid(open, close - open + 1));
}

// The last "<" … ">" span of text, scanning from the left.
bool LastCompleteTag(QStringView text, int &start, int &length) {
  bool found = false;
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = text.indexOf(u'<', from);
    if (open < 0)
      break;
    const qsizetype close = text.indexOf(u'>', open);
    if (close < 0)
      break;
    start = static_cast<int>(open);
    length = static_cast<int>(close - open + 1);
    found = true;
    from = close + 1;
  }
  return found;
}

}  // namespace

bool THtmlMethod::FindComment(const QString &text, int from, int &start, int &length) {
  qsizetype index = 0;
  qsizetype size = 0;
  if (!CommentAt(text, std::max(0, from - 1), index, size))
    return false;
  start = static_cast<int>(index) - (from - 1) + 1;
  length = static_cast<int>(size);
  return true;
}

bool THtmlMethod::ScanNextToken(const QString &text, int from, int &start, int &length, int &kind,
                                int &state) {
  const qsizetype rest = std::max(0, from - 1);
  if (rest >= text.size()) {
    kind = 0;
    state = 0;
    return false;
  }
  if (state == 2 || state == 1) {
    const QLatin1String closer(state == 2 ? "</script>" : "</style>");
    qsizetype end = text.indexOf(closer, rest);
    if (end < 0)
      end = text.size();
    SetFound(start, length, kind, rest, end - rest, state == 2 ? ttScript : ttStyle);
    state = 0;
    return true;
  }
  const qsizetype close = text.indexOf(u'>', rest);
  if (close < 0) {
    SetFound(start, length, kind, rest, text.size() - rest, ttText);
    return true;
  }
  const qsizetype open = text.indexOf(u'<', rest);
  if (open < 0) {
    SetFound(start, length, kind, close, 1, ttTag);
    return true;
  }
  if (open == rest && close > open) {
    const bool comment = QStringView(text).mid(rest).startsWith(QLatin1String("<!--"));
    SetCommentOrTag(text, comment, rest, open, close, start, length, kind, state);
    return true;
  }
  SetFound(start, length, kind, rest, open - rest, ttText);
  return true;
}

bool THtmlMethod::ScanNextTag(const QString &text, int from, int &start, int &length, int &kind,
                              int &state, const QString &name, bool startTagsOnly) {
  kind = 0;
  state = 0;
  const qsizetype rest = std::max(0, from - 1);
  if (rest >= text.size())
    return false;
  qsizetype first = -1;
  if (name.isEmpty()) {
    first = text.indexOf(u'<', rest);
  } else {
    first = text.indexOf(u'<' + name, rest);
    if (!startTagsOnly) {
      // Only an end tag before the next start tag can be nearer.
      const qsizetype limit = first < 0 ? text.size() : first;
      const qsizetype endTag =
          QStringView(text).mid(rest, limit - rest).indexOf(QString(QLatin1String("</") + name));
      if (endTag >= 0)
        first = rest + endTag;
    }
  }
  // Without a name a ">" before the first "<" is a stray bracket, returned
  // below as a one-character tag.
  const qsizetype close = first < 0 ? -1 : text.indexOf(u'>', name.isEmpty() ? rest : first);
  if (first >= 0 && close > first) {
    // A comment that begins at or before the tag comes first.
    const bool comment =
        QStringView(text).mid(rest, first + 4 - rest).contains(QLatin1String("<!--"));
    SetCommentOrTag(text, comment, rest, first, close, start, length, kind, state);
    return true;
  }
  const qsizetype bracket = text.indexOf(u'>', rest);
  if (bracket < 0)
    return false;
  const qsizetype nextOpen = QStringView(text).mid(rest, bracket - rest).indexOf(u'<');
  if (nextOpen >= 0)
    return false;
  SetFound(start, length, kind, bracket, 1, ttTag);
  return true;
}

bool THtmlMethod::ScanNextTagSimple(const QString &text, int from, int &start, int &length,
                                    int &kind, int &state) {
  // Starting inside a tag skips to the next "<" as well.
  const qsizetype open = text.indexOf(u'<', std::max(0, from - 1));
  if (open < 0)
    return false;
  const qsizetype end = text.indexOf(u'>', open);
  if (end < 0)
    return false;
  SetFound(start, length, kind, open, end - open + 1, ttTag);
  state = StateAfterTag(QStringView(text).mid(open, end - open + 1));
  return true;
}

bool THtmlMethod::FindLastTagBefore(TMarkupEditor &editor, int count, int &start, int &length) {
  const QString text = editor.Text();
  return LastCompleteTag(QStringView(text).left(std::max(0, count)), start, length);
}

bool THtmlMethod::FindLastTagBeforeInText(const QString &text, int position, int &start,
                                          int &length) {
  QString before = text.left(std::max(0, position - 1));
  // Comment delimiters are not tag brackets, but tags inside comments count.
  before.replace(QLatin1String("<!--"), QLatin1String("----"));
  before.replace(QLatin1String("-->"), QLatin1String("---"));
  return LastCompleteTag(before, start, length);
}

bool THtmlMethod::ScanTags(const QString &text, TTagList &list, bool lowerCase) {
  const size_t before = list.size();
  // Counting first spares a large document the list's repeated regrowth.
  size_t count = 0;
  ForEachToken(text, [&count](int, int, int, int) { ++count; });
  if (count == 0)
    return false;
  list.reserve(before + count);
  const TTagSource source = MakeTagSource(text, lowerCase);
  ForEachToken(text, [&](int start, int length, int kind, int state) {
    list.emplace_back(source, start - 1, length, kind, state);
  });
  return true;
}

bool THtmlMethod::ListTags(const QString &text, TTagList &list) {
  const size_t before = list.size();
  const TTagSource source = MakeTagSource(text, true);
  int from = 1;
  int start = 0;
  int length = 0;
  int kind = 0;
  int state = 0;
  while (ScanNextTag(text, from, start, length, kind, state, QString(), false)) {
    list.emplace_back(source, start - 1, length, 0, 0);
    from = start + length;
  }
  return list.size() > before;
}

bool THtmlMethod::ListTagsNamed(const QString &text, TTagList &list, const QString &name) {
  const size_t before = list.size();
  const TTagSource source = MakeTagSource(text, true);
  const QString lowerName = KlText::LowerCase(name);
  int from = 1;
  int start = 0;
  int length = 0;
  int kind = 0;
  int state = 0;
  while (ScanNextTag(text, from, start, length, kind, state, lowerName, false)) {
    from = start + length;
    if (kind == ttComment)
      continue;
    list.emplace_back(source, start - 1, length, kind, state);
  }
  return list.size() > before;
}

namespace {

// Stores the token's name; false when it has none and is to be removed: a
// tag that ends before its name does.
bool NameToken(TTagData &token) {
  const QStringView text = token.TextView();
  if (token.Kind == ttText) {
    token.SetName(text);
    return true;
  }
  const QStringView name = ElementNameOfTag(text);
  if (1 + name.size() >= text.size())
    return false;
  token.SetName(name);
  return true;
}

bool KeepToken(TTagData &token, bool dropComments, bool dropVoidElements, bool dropText) {
  if (dropComments && token.Kind == ttComment)
    return false;
  if (dropText && token.Kind == ttText)
    return false;
  if (!NameToken(token))
    return false;
  return !(dropVoidElements && token.Kind == ttTag && NameOpensNothing(token.NameView()));
}

// For each token that FindMatchingTag would match forward, the index of its partner, else -1.
// A forward match is the same-name closer where the depth of that name first returns to
// zero, which is what a stack per name gives in one pass; void elements and closers open
// nothing, though a void name still counts in its name's depth.
std::vector<int> ForwardMatches(const TTagList &list) {
  std::vector<int> matches(list.size(), -1);
  QHash<QStringView, std::vector<int>> open;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const QStringView name = list[i].NameView();
    if (!name.startsWith(u'/')) {
      open[name].push_back(i);
      continue;
    }
    const auto stack = open.find(name.mid(1));
    if (stack == open.end() || stack->empty())
      continue;
    const int opener = stack->back();
    stack->pop_back();
    if (!NameOpensNothing(list[opener].NameView()))
      matches[opener] = i;
  }
  return matches;
}

void EraseMarked(TTagList &list, const std::vector<bool> &removed) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (removed[i])
      continue;
    if (kept != i)
      list[kept] = std::move(list[i]);
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

// Removes every start tag that has an end tag, with that end tag; what they enclose stays.
void RemoveMatchedTags(TTagList &list) {
  const std::vector<int> matches = ForwardMatches(list);
  std::vector<bool> removed(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i) {
    if (matches[i] < 0 || list[i].Kind != ttTag)
      continue;
    removed[i] = true;
    removed[static_cast<size_t>(matches[i])] = true;
  }
  EraseMarked(list, removed);
}

}  // namespace

void THtmlMethod::FilterTagList(TTagList &list, bool dropComments, bool dropVoidElements,
                                bool removeMatchedTags, bool dropText) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!KeepToken(list[i], dropComments, dropVoidElements, dropText))
      continue;
    if (kept != i)
      list[kept] = std::move(list[i]);
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
  if (removeMatchedTags)
    RemoveMatchedTags(list);
}

bool THtmlMethod::FindMatchingTag(const TTagList &list, int index, int &match, bool backward) {
  if (index < 0 || index >= static_cast<int>(list.size()))
    return false;
  const QStringView name = list[index].NameView();
  if (NameOpensNothing(name))
    return false;
  if (!backward && name.startsWith(u'/'))
    return false;
  // Walking away from the tag, `closer` names close what `opener` names open.
  const QStringView opener = backward ? name.mid(1) : name;
  const QString closer = u'/' + opener.toString();
  const QStringView partner = backward ? opener : QStringView(closer);
  const QStringView sameKind = backward ? QStringView(closer) : opener;
  const int step = backward ? -1 : 1;
  int depth = 1;
  for (int i = index + step; i >= 0 && i < static_cast<int>(list.size()); i += step) {
    const QStringView other = list[i].NameView();
    if (other == partner)
      --depth;
    else if (other == sameKind)
      ++depth;
    if (depth == 0) {
      match = i;
      return true;
    }
  }
  return false;
}

void THtmlMethod::RemoveMatchedPairs(TTagList &list) {
  const std::vector<int> matches = ForwardMatches(list);
  std::vector<bool> removed(list.size(), false);
  for (size_t i = 0; i < list.size();) {
    if (matches[i] < 0) {
      ++i;
      continue;
    }
    const auto end = static_cast<size_t>(matches[i]) + 1;
    std::fill(removed.begin() + static_cast<std::ptrdiff_t>(i),
              removed.begin() + static_cast<std::ptrdiff_t>(end), true);
    i = end;
  }
  EraseMarked(list, removed);
}
