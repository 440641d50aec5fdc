#include "markup/LinkedStyleSheets.h"

#include "markup/CharacterReferences.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/NativePath.h"

#include <QFileInfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <span>

namespace {

// Deeper @import chains than this are not followed.
constexpr int MaxSheetDepth = 10;

bool IsExistingFile(const QString &path) {
  return !path.isEmpty() && NativePath::Stat(path).IsFile;
}

QString WithCrLf(QString text) {
  return text.replace(u'\n', QLatin1String("\r\n"));
}

// The lines of a text that may use CR LF, CR or LF.
QStringList SplitLines(const QString &text) {
  QString lf = text;
  lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lf.replace(u'\r', u'\n');
  return lf.split(u'\n');
}

bool Contains(const std::vector<QString> &list, const QString &text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Calls visit(position) for each first or second character of the text in
// order, until it returns false: one pass, eight characters at a time where
// the processor compares that many at once.
template <typename TVisit>
void ForEachMark(QStringView text, char16_t first, char16_t second, TVisit visit) {
  const char16_t *data = text.utf16();
  const qsizetype size = text.size();
  qsizetype at = 0;
#if defined(__SSE2__)
  const __m128i firstMark = _mm_set1_epi16(static_cast<short>(first));
  const __m128i secondMark = _mm_set1_epi16(static_cast<short>(second));
  for (; at + 8 <= size; at += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
    // Two bits per character.
    auto found = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi16(chunk, firstMark), _mm_cmpeq_epi16(chunk, secondMark))));
    while (found != 0) {
      const int bit = std::countr_zero(found);
      if (!visit(at + bit / 2))
        return;
      found &= ~(3u << bit);
    }
  }
#endif
  for (; at < size; ++at) {
    if ((data[at] == first || data[at] == second) && !visit(at))
      return;
  }
}

// Calls visit(line) for every line of a text that may use CR LF, CR or LF,
// as views: a large sheet is not copied line by line.
template <typename TVisit>
void ForEachLine(QStringView text, TVisit visit) {
  qsizetype start = 0;
  ForEachMark(text, u'\n', u'\r', [&](qsizetype at) {
    // The LF of a CR LF pair ends no further line.
    if (at < start)
      return true;
    visit(text.mid(start, at - start));
    start = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? at + 2 : at + 1;
    return true;
  });
  visit(text.mid(start));
}

// Whether "function" stands in line at or after from, its letters in any case.
bool HasFunctionWord(QStringView line, qsizetype from) {
  static constexpr char16_t Word[] = u"function";
  constexpr qsizetype Size = 8;
  for (qsizetype i = from; i + Size <= line.size(); ++i) {
    // Only "f" and "F" lower-case to "f".
    if ((line[i].unicode() | 0x20) != u'f')
      continue;
    qsizetype k = 0;
    while (k < Size && line[i + k].toLower() == QChar(Word[k])) ++k;
    if (k == Size)
      return true;
  }
  return false;
}

// What one pass over a style sheet's line finds.
struct TLineMarks {
  // The first "{".
  qsizetype Brace = -1;
  // A second "{": the line holds several rules, as a minified sheet writes
  // them. The pass ends there; the rules are read one by one.
  bool SecondBrace = false;
  // A "}" or "=" before the first "{".
  bool ClosesOrAssigns = false;
  bool HasAt = false;
  // A ")" right before the first "{", blanks and TABs left out.
  bool ParenthesisBeforeBrace = false;
};

bool IsBlankOrTab(char16_t c) {
  return c == u' ' || c == u'\t';
}

// Whether the last character before `at` that is not a blank or TAB is ")".
bool ParenthesisBefore(QStringView line, qsizetype at) {
  while (at > 0 && IsBlankOrTab(line[at - 1].unicode())) --at;
  return at > 0 && line[at - 1] == u')';
}

// One pass over the line that stops only at the few characters that decide,
// so that the selectors of a sheet cost a comparison or two per character.
TLineMarks MarksOf(QStringView line) {
  TLineMarks marks;
  const char16_t *units = line.utf16();
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char16_t c = units[i];
    if (c != u'{' && c != u'}' && c != u'=' && c != u'@')
      continue;
    if (c == u'{') {
      if (marks.Brace >= 0) {
        marks.SecondBrace = true;
        return marks;
      }
      marks.Brace = i;
      marks.ParenthesisBeforeBrace = ParenthesisBefore(line, i);
    } else if (c == u'@') {
      marks.HasAt = true;
    } else if (marks.Brace < 0) {
      marks.ClosesOrAssigns = true;
    }
  }
  return marks;
}

// The selector of a line of a style sheet that holds at most one "{", as a
// view of the line, empty when the line opens no rule (no "{", an @media
// head, a function, an assignment, a closing brace first).
QStringView SelectorOfLine(QStringView line, const TLineMarks &marks) {
  if (marks.Brace < 0 || marks.ClosesOrAssigns || marks.ParenthesisBeforeBrace ||
      (marks.HasAt && line.contains(QLatin1String("@media"), Qt::CaseInsensitive)) ||
      HasFunctionWord(line, marks.Brace))
    return {};
  return KlText::TrimmedView(line.left(marks.Brace));
}

// The at-rules whose blocks hold rules rather than declarations.
bool IsGroupingAtRule(QStringView head) {
  static const QLatin1String names[] = {
      QLatin1String("@media"), QLatin1String("@supports"), QLatin1String("@container"),
      QLatin1String("@layer"), QLatin1String("@document"), QLatin1String("@-moz-document"),
      QLatin1String("@scope"), QLatin1String("@starting-style")};
  for (const QLatin1String &name : names)
    if (head.startsWith(name, Qt::CaseInsensitive) &&
        (head.size() == name.size() || !head[name.size()].isLetterOrNumber()))
      return true;
  return false;
}

// Whether the text before a "(" ends in a pseudo-class name (":not", "::part"),
// the only place a selector holds parentheses.
bool EndsInPseudoClass(QStringView before) {
  qsizetype at = before.size();
  while (at > 0 && (before[at - 1].isLetterOrNumber() || before[at - 1] == u'-')) --at;
  return at < before.size() && at > 0 && before[at - 1] == u':';
}

// The position after the closing quote of a string whose text starts at
// `from`, or -1 when the line ends first.
qsizetype StringEnd(QStringView line, qsizetype from, QChar quote) {
  for (qsizetype i = from; i < line.size(); ++i) {
    if (line[i] == u'\\')
      ++i;
    else if (line[i] == quote)
      return i + 1;
  }
  return -1;
}

// Whether the text before a "{" of a line holding several rules can be a
// selector, or shows the line to be script: an assignment, a call or a
// condition, or a keyword that opens a block. An escaped character
// (.w-\[calc\(1rem\)\]) and a quoted attribute value ([alt*="(1)"])
// are part of a selector whatever they hold.
bool CanBeSelector(QStringView head) {
  int inBrackets = 0;
  for (qsizetype i = 0; i < head.size(); ++i) {
    const QChar c = head[i];
    if (c == u'\\') {
      ++i;
    } else if (c == u'"' || c == u'\'') {
      const qsizetype end = StringEnd(head, i + 1, c);
      if (end < 0)
        return false;
      i = end - 1;
    } else if (c == u'[') {
      ++inBrackets;
    } else if (c == u']') {
      inBrackets = std::max(0, inBrackets - 1);
    } else if ((c == u'=' && inBrackets == 0) ||
               (c == u'(' && !EndsInPseudoClass(head.left(i)))) {
      return false;
    }
  }
  for (const char *keyword : {"else", "try", "finally", "do", "return"})
    if (head == QLatin1String(keyword))
      return false;
  return true;
}

// The quote of the string still open at the end of a line that starts inside
// a string of `quote` (none: outside any), or none when every string closes.
QChar QuoteOpenAtEnd(QStringView line, QChar quote) {
  qsizetype i = 0;
  while (true) {
    if (!quote.isNull()) {
      const qsizetype end = StringEnd(line, i, quote);
      if (end < 0)
        return quote;
      i = end;
    }
    while (i < line.size() && line[i] != u'"' && line[i] != u'\'') ++i;
    if (i >= line.size())
      return QChar();
    quote = line[i++];
  }
}

// Calls visit(selector) for every rule of a line that holds several, the
// selector a view of the line. The line is read as CSS: comments and strings
// are passed over, a grouping at-rule's block is read for its rules, any
// other block is passed over whole. A head that cannot be a selector shows
// the line to be script, and ends the reading.
template <typename TVisit>
void ForEachRuleOfLine(QStringView line, TVisit visit) {
  qsizetype headStart = 0;
  int blockDepth = 0;  // inside a rule's declarations
  qsizetype i = 0;
  while (i < line.size()) {
    const QChar c = line[i];
    if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
      const qsizetype end = line.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0)
        return;
      if (blockDepth == 0 && KlText::TrimmedView(line.mid(headStart, i - headStart)).isEmpty())
        headStart = end + 2;
      i = end + 2;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      const qsizetype end = StringEnd(line, i + 1, c);
      i = end < 0 ? line.size() : end;
      continue;
    }
    ++i;
    if (blockDepth > 0) {
      blockDepth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
      if (blockDepth == 0)
        headStart = i;
      continue;
    }
    if (c == u';' || c == u'}') {
      headStart = i;
      continue;
    }
    if (c != u'{')
      continue;
    const QStringView head = KlText::TrimmedView(line.mid(headStart, i - 1 - headStart));
    headStart = i;
    if (IsGroupingAtRule(head))
      continue;
    if (!head.startsWith(u'@') && !CanBeSelector(head))
      return;
    if (!head.isEmpty())
      visit(head);
    blockDepth = 1;
  }
}

// Calls visit(selector, position from 1, line from 1) for every selector
// of text, the selector a view of its line: the selector of each line that
// opens a rule, and every rule of a line that holds several. A string that a
// backslash continues onto the next lines (an SVG picture written into a
// sheet) hides what it holds: the rules go on after its end.
template <typename TVisit>
void ForEachSelector(QStringView text, TVisit visit) {
  int offset = 0;
  int number = 0;
  QChar carriedQuote;
  ForEachLine(text, [&](QStringView line) {
    ++number;
    const QChar openQuote = carriedQuote;
    carriedQuote = line.endsWith(u'\\') ? QuoteOpenAtEnd(line, openQuote) : QChar();
    const auto visitOnLine = [&](QStringView selector) {
      visit(selector, offset + static_cast<int>(selector.data() - line.data()) + 1, number);
    };
    if (!openQuote.isNull()) {
      const qsizetype end = StringEnd(line, 0, openQuote);
      if (end >= 0)
        ForEachRuleOfLine(line.mid(end), visitOnLine);
    } else if (line.contains(u'{')) {
      // Most lines of a sheet are declarations without a "{": one search
      // that compares many characters at once passes over each of them.
      const TLineMarks marks = MarksOf(line);
      if (marks.SecondBrace) {
        ForEachRuleOfLine(line, visitOnLine);
      } else if (const QStringView selector = SelectorOfLine(line, marks); !selector.isEmpty()) {
        visitOnLine(selector);
      }
    }
    offset += static_cast<int>(line.size()) + 1;
  });
}

// The values of `attribute` ("NAME=") wherever a blank precedes it.
void CollectAttributeValues(const QString &text, const QString &attribute,
                            std::vector<QString> &result) {
  const QString upper = KlText::UpperCase(text);
  const QString name = KlText::UpperCase(attribute);
  for (qsizetype at = upper.indexOf(u' ' + name); at >= 0;
       at = upper.indexOf(u' ' + name, at + 1)) {
    int end = 0;
    int quoted = 0;
    // The value ends within its own tag: a quoted value further on must not
    // stand in for an unquoted one here.
    const qsizetype nextTag = upper.indexOf(u'<', at);
    const QString rest = upper.mid(at + 1, nextTag < 0 ? -1 : nextTag - at - 1);
    if (!THtmlMethod::FindAttributeValueEnd(rest, name, end, quoted))
      return;
    const qsizetype from = name.size() + quoted;
    QString value = text.mid(at + 1 + from, end - from);
    value.remove(u'"');
    result.push_back(value);
  }
}

using CaseMapping::TCase;

bool MatchesAt(QStringView text, qsizetype at, QStringView key, TCase mapping) {
  // Most "<" open other tags: an ASCII second character that differs from
  // the key's in more than case rules the place out without the full test.
  if (key.size() > 1 && at + 1 < text.size()) {
    const char16_t next = text[at + 1].unicode();
    if (next < 0x80 && (next | 0x20) != (key[1].unicode() | 0x20))
      return false;
  }
  return CaseMapping::IndexOf(text.mid(at, key.size()), key, 0, mapping) == 0;
}

// The address a browser reads from a LINK's or SCRIPT's value: "c&amp;d.css"
// is c&d.css; blanks and control signs at either end and every tab and line
// break within are not part of it.
QString AddressAsRead(const QString &value) {
  QString address = CharacterReferences::Decoded(value);
  address.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
  const auto outside = [](QChar c) { return c.unicode() <= 0x20; };
  qsizetype from = 0;
  qsizetype to = address.size();
  while (from < to && outside(address[from])) ++from;
  while (to > from && outside(address[to - 1])) --to;
  return address.mid(from, to - from);
}

// Finds the tags of one name (written in upper case) in a text and reads one
// attribute of each, without a copy of the text in upper case: names are
// compared in any case where they stand.
class TTagAttributeReader {
 public:
  TTagAttributeReader(QStringView text, const QString &tagName, const QString &attribute,
                      std::vector<QString> &result)
      : FText(text),
        FKey(u'<' + tagName),
        FWord(tagName + u' '),
        FAttribute(attribute),
        FResult(result) {}

  bool Done() const { return FDone; }

  // Reads the tag that opens at this "<", when it is one of ours. The "<"s
  // come in the order of the text.
  void Visit(qsizetype at) {
    if (FDone || !MatchesAt(FText, at, FKey, TCase::Upper))
      return;
    // A tag counts only when its name and a blank occur somewhere after its
    // "<". Where they next occur holds for every tag before that place, so
    // the text is searched for them once over.
    if (FNextWord != -1 && FNextWord < at + 1)
      FNextWord = CaseMapping::IndexOf(FText, FWord, at + 1, TCase::Upper);
    int end = 0;
    if (FNextWord < 0 || !THtmlMethod::FindTagEnd(FText.mid(at + 1), end)) {
      FDone = true;
      return;
    }
    FResult.push_back(AddressAsRead(
        THtmlMethod::GetTagTextAttribute(FText.mid(at, end + 2).toString(), FAttribute)));
  }

 private:
  QStringView FText;
  QString FKey;
  QString FWord;
  QString FAttribute;
  qsizetype FNextWord = -2;
  bool FDone = false;
  std::vector<QString> &FResult;
};

// Reads the targets of the @import rules of a style sheet.
class TImportReader {
 public:
  explicit TImportReader(QStringView text, std::vector<QString> &result)
      : FText(text), FResult(result) {}

  bool Done() const { return FDone; }

  // Reads the rule at this "@", when it is an @import. The "@"s come in the
  // order of the text.
  void Visit(qsizetype at) {
    if (FDone || !MatchesAt(FText, at, Keyword, TCase::Lower))
      return;
    const qsizetype semicolon = FText.indexOf(u';', at);
    if (semicolon < 0) {
      FDone = true;
      return;
    }
    const qsizetype from = at + Keyword.size() + 1;
    QString target = FText.mid(from, semicolon - from).toString();
    if (target.contains(u'\n') || target.contains(u'\r'))
      return;
    target.remove(u'"');
    target.remove(u'\'');
    const qsizetype url = target.indexOf(QLatin1String("url("));
    if (url >= 0)
      target.remove(0, url + 4);
    const qsizetype close = target.indexOf(u')');
    if (url >= 0 && close >= 0)
      target.truncate(close);
    FResult.push_back(target);
  }

 private:
  static constexpr QStringView Keyword = u"@import";
  QStringView FText;
  bool FDone = false;
  std::vector<QString> &FResult;
};

// One pass over the text serves every reader: the tag readers look at each
// "<", the import reader at each "@".
void ReadText(QStringView text, std::span<TTagAttributeReader> tags, TImportReader *imports) {
  const auto tagsDone = [&] {
    return std::all_of(tags.begin(), tags.end(), [](const auto &tag) { return tag.Done(); });
  };
  bool readingTags = !tagsDone();
  bool readingRules = imports != nullptr;
  ForEachMark(text, u'<', u'@', [&](qsizetype at) {
    if (text[at] == u'<' && readingTags) {
      for (TTagAttributeReader &reader : tags)
        reader.Visit(at);
      readingTags = !tagsDone();
    } else if (text[at] == u'@' && readingRules) {
      imports->Visit(at);
      readingRules = !imports->Done();
    }
    return readingTags || readingRules;
  });
}

void ReadTagAttributeValues(QStringView text, const QString &tagName, const QString &attribute,
                            std::vector<QString> &result) {
  TTagAttributeReader reader(text, tagName, attribute, result);
  ReadText(text, std::span(&reader, 1), nullptr);
}

// The reference's sheet path, or "" when it is dropped: not a ".css" file,
// or a web reference while those are filtered.
QString SheetPath(const QString &reference, const QString &folder, bool dropWebReferences) {
  if (reference.isEmpty())
    return QString();
  // Its "#fragment" and "?query" name no part of the file, but an older link
  // may name a "#" in a file as is: such a file is found first.
  QString file = reference;
  if (!NativePath::Exists(THtmlMethod::GetLinkedFile(file, folder)))
    file = THtmlMethod::LinkPathPart(reference);
  const qsizetype dot = file.lastIndexOf(u'.');
  if (dot < 0 || file.lastIndexOf(u'/') > dot ||
      KlText::LowerCase(file.mid(dot)) != QLatin1String(".css"))
    return QString();
  if (dropWebReferences &&
      (reference.startsWith(u'/') || reference.startsWith(QLatin1String("http://")) ||
       reference.startsWith(QLatin1String("https://"))))
    return QString();
  return THtmlMethod::GetLinkedFile(file, folder);
}

}  // namespace

// One read of the file serves every list; the links and scripts of the active
// document come from the editor, its imports from the saved file, which is
// the editor's text while it has no unsaved changes.
void THtmlMethod::ReadReferences(const QString &path, std::vector<QString> &sheets,
                                 std::vector<QString> *scripts, TReadTexts *texts) const {
  if (!IsExistingFile(path))
    return;
  // The sheets list the links first, then the imports.
  auto collect = [&](QStringView text, bool links, bool imports) {
    std::vector<QString> imported;
    std::vector<TTagAttributeReader> tags;
    tags.reserve(2);
    if (links)
      tags.emplace_back(text, QStringLiteral("LINK"), QStringLiteral("HREF="), sheets);
    if (links && scripts)
      tags.emplace_back(text, QStringLiteral("SCRIPT"), QStringLiteral("SRC="), *scripts);
    TImportReader importReader(text, imported);
    ReadText(text, tags, imports ? &importReader : nullptr);
    sheets.insert(sheets.end(), imported.begin(), imported.end());
  };
  QString text;
  if (path == Docs().ActiveFileName()) {
    const bool saved = !Docs().IsActiveModified();
    // The readers look only at each "<" and "@": a text without either
    // (a large plain text) is passed over without being handed out.
    if (Docs().ActiveTextHoldsAnyOf(u'<', u'@'))
      Docs().ReadActiveText([&](QStringView editorText) { collect(editorText, true, saved); });
    if (!saved && Docs().LoadTextFile(path, text))
      collect(text, false, true);
  } else if (Docs().LoadTextFile(path, text)) {
    collect(text, true, true);
    if (texts)
      texts->insert(path, text);
  }
}

void THtmlMethod::GetLinkedStyleSheets(const QString &path, std::vector<QString> &result, int depth,
                                       bool dropWebReferences, TReadTexts *texts) const {
  if (depth >= MaxSheetDepth)
    return;
  std::vector<QString> references;
  ReadReferences(path, references, nullptr, texts);
  GetLinkedStyleSheets(path, references, result, depth, dropWebReferences, texts);
}

void THtmlMethod::GetLinkedStyleSheets(const QString &path, const std::vector<QString> &references,
                                       std::vector<QString> &result, int depth,
                                       bool dropWebReferences, TReadTexts *texts) const {
  if (depth >= MaxSheetDepth)
    return;
  const QString folder = QFileInfo(path).path();
  std::vector<QString> added;
  for (const QString &reference : references) {
    const QString sheet = SheetPath(reference, folder, dropWebReferences);
    if (!sheet.isEmpty() && !Contains(result, sheet))
      added.push_back(sheet);
  }
  result.insert(result.end(), added.begin(), added.end());
  for (const QString &sheet : added)
    GetLinkedStyleSheets(sheet, result, depth + 1, dropWebReferences, texts);
}

bool THtmlMethod::GetPageReferences(const QString &path, TPageReferences &references) const {
  references = TPageReferences();
  if (!IsExistingFile(path))
    return false;
  ReadReferences(path, references.StyleSheets, &references.Scripts);
  return true;
}

bool THtmlMethod::GetTagAttributeValuesInFile(const QString &path, const QString &tagName,
                                              const QString &attribute,
                                              std::vector<QString> &result) const {
  QString text;
  if (!IsExistingFile(path))
    return !result.empty();
  if (path == Docs().ActiveFileName())
    Docs().ReadActiveText([&](QStringView editorText) {
      ReadTagAttributeValues(editorText, tagName, attribute, result);
    });
  else if (Docs().LoadTextFile(path, text))
    ReadTagAttributeValues(text, tagName, attribute, result);
  return !result.empty();
}

bool THtmlMethod::GetImportedStyleSheets(const QString &path, std::vector<QString> &result) const {
  QString text;
  if (IsExistingFile(path) && Docs().LoadTextFile(path, text)) {
    TImportReader reader(text, result);
    ReadText(text, {}, &reader);
  }
  return !result.empty();
}

bool THtmlMethod::GetAttributeValuesInFile(const QString &path, const QString &attribute,
                                           std::vector<QString> &result) const {
  QString text;
  if (IsExistingFile(path) && Docs().LoadTextFile(path, text))
    CollectAttributeValues(text, attribute, result);
  return !result.empty();
}

bool THtmlMethod::GetAttributeValuesInEditor(TMarkupEditor &editor, const QString &attribute,
                                             std::vector<QString> &result) {
  CollectAttributeValues(editor.Text(), attribute, result);
  return !result.empty();
}

bool THtmlMethod::GetAnchorNamesInFile(const QString &path, std::vector<QString> &result) const {
  result.clear();
  return GetAttributeValuesInFile(path, QStringLiteral("NAME="), result);
}

bool THtmlMethod::GetSelectorNames(std::vector<QString> &result, const QString &path,
                                   const TReadTexts *texts) const {
  const auto collect = [&](QStringView text) {
    ForEachSelector(text,
                    [&](QStringView selector, int, int) { result.push_back(selector.toString()); });
  };
  // Line ends do not change which lines open rules: the editor's text is read
  // in place.
  if (!path.isEmpty() && path == Docs().ActiveFileName()) {
    Docs().ReadActiveText(collect);
    return true;
  }
  QString text;
  if (!ReadSelectorSheet(*this, path, texts, text))
    return false;
  collect(text);
  return true;
}

bool ReadSelectorSheet(const THtmlMethod &method, const QString &path, const TReadTexts *texts,
                       QString &text) {
  if (!IsExistingFile(path))
    return false;
  const TMarkupDocuments &documents = method.Documents ? *method.Documents : DiskDocuments();
  bool modified = false;
  QString snapshot;
  if (documents.FindOtherTab(path, modified, snapshot) && modified)
    // Snapshots are written as UTF-8; detecting could misread a short one.
    DiskDocuments().LoadTextFile(snapshot, text);
  else if (texts && texts->contains(path))
    text = texts->value(path);
  else
    documents.LoadTextFile(path, text);
  return true;
}

void ForEachSelectorView(QStringView text, const std::function<void(QStringView)> &visit) {
  ForEachSelector(text, [&](QStringView selector, int, int) { visit(selector); });
}

bool THtmlMethod::GetEditorSelectorNames(std::vector<QString> &result, TMarkupEditor &editor) {
  ForEachSelector(editor.Text(),
                  [&](QStringView selector, int, int) { result.push_back(selector.toString()); });
  return true;
}

bool THtmlMethod::GetSelectorItems(const QString &text, std::vector<TSelectorNameItem> &items) {
  ForEachSelector(text, [&](QStringView selector, int position, int line) {
    TSelectorNameItem item;
    item.Selector = selector.toString();
    item.Position = position;
    item.Line = line;
    items.push_back(item);
  });
  if (items.empty()) {
    TSelectorNameItem none;
    none.Selector = QStringLiteral("NO_SELECTORS");
    none.Position = -200;
    items.push_back(none);
  }
  return true;
}

void THtmlMethod::GetNamesWithMark(const QString &documentPath, std::vector<QString> &result,
                                   const QString &tagName, QChar mark) const {
  result.clear();
  const QString tag = KlText::LowerCase(tagName);
  if (!IsExistingFile(documentPath) &&
      (documentPath.isEmpty() || documentPath != Docs().ActiveFileName()))
    return;
  std::vector<QString> sheets{documentPath};
  GetLinkedStyleSheets(documentPath, sheets, 0, false);
  for (const QString &sheet : sheets) {
    std::vector<QString> selectors;
    GetSelectorNames(selectors, sheet);
    for (const QString &selector : selectors) {
      for (const QString &piece : selector.split(u',')) {
        const QStringList words = piece.split(u' ', Qt::SkipEmptyParts);
        for (auto word = words.rbegin(); word != words.rend(); ++word) {
          if (!word->contains(mark))
            continue;
          const bool fits = tag.isEmpty() || word->startsWith(mark) ||
                            KlText::LowerCase(*word).startsWith(tag + mark);
          if (fits && !Contains(result, *word))
            result.push_back(*word);
        }
      }
    }
  }
}

void THtmlMethod::GetClassNames(const QString &documentPath, std::vector<QString> &result,
                                const QString &tagName) const {
  GetNamesWithMark(documentPath, result, tagName, u'.');
}

void THtmlMethod::GetIdNames(const QString &documentPath, std::vector<QString> &result,
                             const QString &tagName) const {
  GetNamesWithMark(documentPath, result, tagName, u'#');
}

bool THtmlMethod::GetJavaScriptFunctionNames(const QString &path, QStringList &list) const {
  QString text;
  if (!path.isEmpty() && path == Docs().ActiveFileName())
    text = WithCrLf(Docs().ActiveText());
  else if (!IsExistingFile(path) || !Docs().LoadTextFile(path, text))
    return !list.isEmpty();
  for (const QString &line : SplitLines(text)) {
    const QString lower = KlText::LowerCase(line);
    const qsizetype word = lower.indexOf(QLatin1String("function"));
    const qsizetype open = lower.indexOf(u'(');
    const qsizetype close = lower.indexOf(u')');
    if (word < 0 || open <= word || close <= open)
      continue;
    const qsizetype from = word + 9;
    const QString signature = KlText::Trim(QStringView(line).mid(from, close + 1 - from));
    if (!signature.isEmpty())
      list.append(signature);
  }
  return !list.isEmpty();
}
