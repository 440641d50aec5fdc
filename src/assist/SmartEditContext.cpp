// Where the caret stands: in a tag, in a declaration, or on a selector.
// Each parser reads a fixed window of text on either side of the caret, so
// its cost does not grow with the document.
#include "assist/SmartEdit.h"

#include "markup/CharacterReferences.h"
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int HtmlWindow = 1000;
constexpr int CssWindow = 1500;
constexpr int QuoteWindow = 3000;

// 1-based position of the last or first occurrence; 0 when there is none.
int Last(const QString &text, const QString &what) {
  return static_cast<int>(text.lastIndexOf(what)) + 1;
}
int First(const QString &text, const QString &what) {
  return static_cast<int>(text.indexOf(what)) + 1;
}

// Where declarations end in a style attribute's text: a browser reads the
// character references before the declarations, so the ";" closing
// "&amp;" ends none, while "&#59;" or "&semi;" ends one as ";" does. Each
// end as its 0-based first and last position.
struct TDeclarationEnd {
  qsizetype First;
  qsizetype Last;
};
std::vector<TDeclarationEnd> AttributeDeclarationEnds(const QString &text) {
  std::vector<TDeclarationEnd> ends;
  for (qsizetype i = 0; i < text.size();) {
    QString character;
    const qsizetype length = CharacterReferences::ReferenceAt(text, i, character);
    if (length == 0 && text[i] == u';')
      ends.push_back({i, i});
    else if (length != 0 && character == u";"_s)
      ends.push_back({i, i + length - 1});
    i += length == 0 ? 1 : length;
  }
  return ends;
}

// 1-based, as Last and First: the last declaration end before the caret
// and the first after it, the caret standing at `caret` of `text`; in a
// style sheet every ";" ends a declaration and nothing else does.
int LastDeclarationEnd(const QString &text, qsizetype caret, bool inAttribute) {
  if (!inAttribute)
    return Last(text.left(caret), u";"_s);
  int last = 0;
  for (const TDeclarationEnd &end : AttributeDeclarationEnds(text))
    if (end.Last < caret)
      last = static_cast<int>(end.Last) + 1;
  return last;
}
int FirstDeclarationEnd(const QString &text, qsizetype caret, bool inAttribute) {
  if (!inAttribute)
    return First(text.mid(caret), u";"_s);
  for (const TDeclarationEnd &end : AttributeDeclarationEnds(text))
    if (end.Last >= caret)
      return static_cast<int>(std::max(end.First, caret) - caret) + 1;
  return 0;
}

// The double-quoted attribute value around a 0-based position of a text,
// as the markup library finds a pair: start0 is its first character
// (0-based), length the characters up to its closing quote.
bool ValueSpanAt(const QString &text, int position, int &start0, int &length) {
  const QString opener = u"=\""_s;
  int start = 0;
  int span = 0;
  if (!THtmlMethod::FindEnclosingPairInText(text, position + 1, start, span, opener, u"\""_s))
    return false;
  start0 = start - 1 + static_cast<int>(opener.size());
  length = span - static_cast<int>(opener.size());
  return true;
}

// The value starting at start0 (0-based) is a style attribute's: the style
// opener stands right before it, written as given.
bool IsStyleValue(const QString &text, int start0, Qt::CaseSensitivity sensitivity) {
  const QString opener = u"style=\""_s;
  const int from = start0 - static_cast<int>(opener.size());
  return from >= 0 && QStringView(text).mid(from, opener.size()).compare(opener, sensitivity) == 0;
}

QString NameOf(const QString &tagText) { return ElementNameOfTag(tagText).toString(); }

}  // namespace

int TSmartEdit::ParseHtmlContext(int &tagStart, int &tagLength, int &valueStart,
                                 int &valueLength, QString &tagName, QString &tagText) {
  const int caret = Caret();
  const int beforeLength = std::min(caret, HtmlWindow);
  const QString before = Window(caret - beforeLength, beforeLength);
  const QString after = Window(caret, HtmlWindow);
  const int lt = Last(before, u"<"_s);
  const int gt = Last(before, u">"_s);
  if (lt == 0 || gt >= lt)
    return 0;
  tagStart = caret - beforeLength + lt;
  const int ltA = First(after, u"<"_s);
  const int gtA = First(after, u">"_s);
  const bool closed = gtA != 0 && (ltA == 0 || gtA < ltA);
  if (closed) {
    tagLength = gtA + beforeLength - lt + 1;
    tagText = before.mid(lt - 1) + after.left(gtA);
    tagName = NameOf(tagText);
    if (before.endsWith(u"=\""_s) && after.startsWith(u'"')) {
      valueStart = caret - tagStart + 2;
      valueLength = 0;
      return before.right(7).toLower() == u"style=\""_s ? 6 : 4;
    }
    const int position = caret - tagStart + 1;
    int start0 = 0;
    int length = 0;
    if (ValueSpanAt(tagText, position, start0, length)) {
      valueStart = start0 + 1;
      valueLength = length;
      return IsStyleValue(tagText, start0, Qt::CaseSensitive) ? 7 : 5;
    }
    valueStart = caret - tagStart + 1;
    valueLength = 0;
    return 2;
  }
  // An unclosed tag: a value is looked for in the wider window of the quote
  // tests.
  const int wideBefore = std::min(caret, QuoteWindow);
  const QString wide = Window(caret - wideBefore, wideBefore + QuoteWindow);
  int start0 = 0;
  int length = 0;
  if (ValueSpanAt(wide, wideBefore, start0, length)) {
    const int valueDocStart = caret - wideBefore + start0 + 1;
    const int closingQuote = valueDocStart + length;
    tagLength = closingQuote - tagStart + 1;
    tagText = Window(tagStart - 1, tagLength);
    tagName = NameOf(tagText);
    valueStart = valueDocStart - tagStart + 1;
    valueLength = length;
    const bool style = IsStyleValue(wide, start0, Qt::CaseInsensitive);
    if (length != 0)
      return style ? 6 : 4;
    return style ? 7 : 5;
  }
  tagLength = caret + 1 - tagStart;
  tagText = Window(tagStart - 1, tagLength);
  tagName = NameOf(tagText);
  return tagText.contains(u' ') ? 3 : 1;
}

int TSmartEdit::ParseCssContext(int &blockStart, int &blockLength, int &spanStart,
                                int &spanLength, QString &blockText, QString &propertyName,
                                int variant) {
  const int caret = Caret();
  const int beforeLength = std::min(caret, CssWindow);
  const QString before = Window(caret - beforeLength, beforeLength).toLower();
  const QString after = Window(caret, CssWindow).toLower();
  const QString opener = variant ? u"style=\""_s : u"{"_s;
  const QString closer = variant ? u"\""_s : u"}"_s;
  const int o = Last(before, opener);
  if (o == 0)
    return 0;
  if (!variant && Last(before, u"}"_s) >= o)
    return 0;
  const int oA = First(after, opener);
  const int cA = First(after, closer);
  if (!(cA != 0 && (oA == 0 || cA < oA)))
    return 0;
  if (variant) {
    blockStart = caret - beforeLength + o + 7;
    blockLength = caret + cA - blockStart;
  } else {
    blockStart = caret - beforeLength + o;
    blockLength = cA + beforeLength - o + 1;
  }
  blockText = Window(blockStart - 1, blockLength);
  const int b = variant ? THtmlMethod::LastUnescapedQuotePos(before) : o;
  // The window as written: the names of references keep their case.
  const QString written = Window(caret - beforeLength, beforeLength) + Window(caret, CssWindow);
  const int s = LastDeclarationEnd(written, beforeLength, variant != 0);
  const int k = Last(before, u":"_s);
  const int n = Last(before, u"\n"_s);
  const int t = Last(before, u"\t"_s);
  const int d = std::max({k, s, b});
  if (d != k || k == 0) {
    int f = std::max({t, n, d});
    const int blank = Last(before, u" "_s);
    if (blank > f)
      f = blank;
    spanStart = caret - beforeLength + f + 1;
    spanLength = beforeLength - f;
    propertyName.clear();
    return variant ? 10 : 8;
  }
  int e = FirstDeclarationEnd(written, beforeLength, variant != 0);
  for (const QString &stop : {closer, u"\n"_s, u":"_s, opener}) {
    const int at = First(after, stop);
    if (at != 0 && (e == 0 || at < e))
      e = at;
  }
  spanStart = caret - (beforeLength - k) + 1;
  spanLength = (beforeLength - k) + e - 1;
  const int nameFrom = std::max({s, b, n, t});
  propertyName = before.mid(nameFrom, k - nameFrom - 1).trimmed();
  QString span = Window(spanStart - 1, spanLength);
  int leading = 0;
  while (leading < span.size() &&
         (span[leading] == u' ' || span[leading] == u'\t' || span[leading] == u'\n' ||
          span[leading] == u'\r'))
    ++leading;
  spanStart += leading;
  spanLength -= leading;
  span = span.mid(leading);
  if (propertyName == u"background-image"_s || propertyName == u"list-style-image"_s) {
    if (span.startsWith(u"url("_s) && span.endsWith(u')')) {
      spanStart += 4;
      spanLength -= 5;
      span = span.mid(4, span.size() - 5);
    }
    if (span.size() >= 2 && ((span.startsWith(u'\'') && span.endsWith(u'\'')) ||
                             (span.startsWith(u'"') && span.endsWith(u'"')))) {
      spanStart += 1;
      spanLength -= 2;
    }
  }
  return variant ? 11 : 9;
}

int TSmartEdit::ParseSelectorContext(int &spanStart, int &spanLength, QString &selectorText) {
  const int caret = Caret();
  const int beforeLength = std::min(caret, CssWindow);
  const QString before = Window(caret - beforeLength, beforeLength);
  const QString after = Window(caret, CssWindow);
  const int st = std::max({Last(before, u"}"_s), Last(before, u","_s), Last(before, u"\n"_s)});
  if (st == 0)
    return 0;
  const int en = std::max({First(after, u"{"_s), First(after, u","_s), First(after, u"\n"_s)});
  if (en == 0)
    return 0;
  spanStart = caret - beforeLength + st;
  spanLength = en + beforeLength - st;
  selectorText = Window(spanStart - 1, spanLength);
  int leading = 0;
  while (leading < selectorText.size() &&
         (selectorText[leading] == u' ' || selectorText[leading] == u'\n'))
    ++leading;
  spanStart += leading;
  spanLength -= leading;
  return 12;
}
