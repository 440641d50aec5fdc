// Abbreviation entries, the expander and the expand command.
#include "markup/EmptyElements.h"
#include "assist/SmartEdit.h"

#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The characters + * # . $ | and the square brackets are absent because an abbreviation uses them
// itself. Equals signs and quotes inside a bracket group do not count, as the search runs on a
// masked copy.
const QString AbbreviationSeparators = u"!\"%&',/;<=?\\^_`~"_s;

// Whether the character at index (0-based) stands inside a pair of the
// markup library's pair search: an attribute group "[" … "]" (its brackets
// included) or a quoted value "=\"" … "\"".
bool InsidePair(const QString &text, int index, const QString &open, const QString &close) {
  // The pair search counts from 1, so index + 1 is the character itself. For "[a]" index 0 is
  // moved on to 2, just inside the group.
  int start = 0;
  int length = 0;
  // An opening bracket belongs to the group it opens.
  const int from = text.mid(index, open.size()) == open && open.size() == 1 ? index + 2 : index + 1;
  return THtmlMethod::FindEnclosingPairInText(text, from, start, length, open, close);
}

// The attributes of a sibling's text: every group "[" … "]" from left to
// right, each split at the blanks outside its quoted values.
QStringList GroupAttributes(const QString &text) {
  QStringList attributes;
  for (int i = 0; i < text.size(); ++i) {
    int start = 0;
    int length = 0;
    if (text[i] != u'[' ||
        !THtmlMethod::FindEnclosingPairInText(text, i + 2, start, length, u"["_s, u"]"_s))
      continue;
    // The arithmetic takes length as running from the opening bracket up to, but without, the
    // closing one: 4 for "[b c]", which leaves 3 characters here and later moves i onto the
    // closing bracket.
    const QString group = text.mid(i + 1, length - 1);
    int from = 0;
    for (int k = 0; k <= group.size(); ++k) {
      if (k < group.size() && (group[k] != u' ' || InsidePair(group, k, u"=\""_s, u"\""_s)))
        continue;
      attributes.append(group.mid(from, k - from));
      from = k + 1;
    }
    i += length;
  }
  return attributes;
}

}  // namespace

const QStringList *TSmartEdit::GetZenLines(int mode) const {
  if (mode == 1)
    return &ZenHtmlData;
  if (mode == 2)
    return &ZenCssData;
  return nullptr;
}

bool TSmartEdit::CollectSectionNames(const QStringList &lines, QStringList &list,
                                     const QString &prefix) {
  list.clear();
  for (const QString &line : lines) {
    if (!line.startsWith(u'[') || !line.contains(u']'))
      continue;
    if (!prefix.isEmpty() && !line.startsWith(u'[' + prefix))
      continue;
    const int close = static_cast<int>(line.lastIndexOf(u']'));
    list.append(line.mid(1, close - 1) + line.mid(close + 1));
  }
  return !list.isEmpty();
}

// The header has to include its closing bracket, as a bare "[a" would also match the section
// "[abbr]". Case is ignored and the first match wins; -1 means there is none.
int TSmartEdit::FindSectionLine(const QStringList &lines, const QString &header) {
  const QString wanted = header.toLower();
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].toLower().startsWith(wanted))
      return i;
  return -1;
}

// An unknown name is no error: the record keeps the typed name as its element and closing element,
// so ExpandSibling can build a tag for names without an entry. Names are compared without regard
// to case and the first match wins.
TZenExpandData TSmartEdit::LookupZenEntry(const QString &name, int mode) const {
  TZenExpandData data;
  data.Element = name;
  data.ElementClose = name;
  data.Condition = mode;
  QString search = name;
  if (mode == 2 && search.startsWith(u'-')) {
    data.VendorPrefix = true;
    search = search.mid(1);
  }
  const QStringList *lines = GetZenLines(mode);
  if (!lines)
    return data;
  QStringList names;
  if (!CollectSectionNames(*lines, names, QString()))
    return data;
  const QString lowered = search.toLower();
  QString section;
  bool found = false;
  for (const QString &candidate : names)
    if (candidate.toLower() == lowered) {
      section = candidate;
      found = true;
      break;
    }
  if (!found)
    return data;
  const int header = FindSectionLine(*lines, u'[' + section + u']');
  if (header < 0)
    return data;
  // An entry runs to the first empty line. Its lines are cut at the first colon, so a value may
  // hold further ones: "content:color:red" gives the value "color:red".
  for (int i = header + 1; i < lines->size() && !(*lines)[i].isEmpty(); ++i) {
    const QString &line = (*lines)[i];
    const int colon = static_cast<int>(line.indexOf(u':'));
    if (colon < 0)
      continue;
    const QString key = line.left(colon);
    const QString value = line.mid(colon + 1);
    if (key == u"closed"_s) {
      data.Closed = value == u"true"_s;
    } else if (key == u"content"_s) {
      data.Content = value;
    } else if (key == u"title"_s) {
      data.Title = value;
    } else if (key == u"condition"_s) {
      data.Condition = value == u"html"_s ? 1 : value == u"css"_s ? 2 : 3;
    } else if (key == u"element"_s) {
      // An entry that renames its element closes it with the new name unless
      // it gives element-close itself.
      if (data.ElementClose.isEmpty() || data.ElementClose == name)
        data.ElementClose = value;
      data.Element = value;
    } else if (key == u"element-close"_s) {
      data.ElementClose = value;
    } else if (key == u"attrs"_s) {
      data.Attrs = value.isEmpty() ? QStringList() : value.split(u',');
    }
  }
  return data;
}

// The ampersand has to go first, or the ampersands of the two later entities would be escaped
// again.
QString TSmartEdit::EscapeMarkup(const QString &text) {
  QString out = text;
  out.replace(u'&', u"&amp;"_s);
  out.replace(u'<', u"&lt;"_s);
  out.replace(u'>', u"&gt;"_s);
  return out;
}

QString TSmartEdit::GetIndentUnit() const {
  if (!UseIndent)
    return {};
  if (UseTab)
    return u"\t"_s;
  return QString(std::max(1, TabSpaceCount), u' ');
}

// Each call takes one piece, lets the recursion expand the rest and then wraps that result: for
// "ul>li" the item is ready as inner before the list is built. The token has to be read before the
// recursive call, as both draw on the same parser. An empty result can be valid, so a breached
// limit is signalled through FExpansionTooLarge instead.
QString TSmartEdit::BuildExpansion(TKlParser &parser, int depth, int mode) {
  const TKlString token = parser.GetNextTokenOfKind(10);
  if (token.Kind != 10)
    return {};
  const QString piece = token.Text;
  QString inner;
  if (parser.HasNextTokenOfKind(10))
    inner = BuildExpansion(parser, depth + 1, mode);
  if (FExpansionTooLarge)
    return {};
  if (mode == 2) {
    const TZenExpandData entry = LookupZenEntry(piece, 2);
    if (!entry.VendorPrefix)
      return entry.Content;
    QStringList lines;
    for (const QString &prefix : VendorPrefixes.split(u' '))
      lines.append(prefix + entry.Content);
    return lines.join(u'\n');
  }
  // The unsplit piece is tried first, so the name of an entry may itself contain + or *. Its
  // content stands for the whole piece, and inner is dropped.
  const TZenExpandData whole = LookupZenEntry(piece, 1);
  if (!whole.Content.isEmpty())
    return whole.Content;
  QStringList siblings;
  QString rest = piece;
  int i = 0;
  // After a cut the scan restarts at 1, so the next sibling keeps at least one character. A plus
  // at the very end or inside brackets does not cut: "h1+p" gives two siblings, while "ul+" stays
  // whole and can name an entry.
  while (i < rest.size()) {
    if (rest[i] == u'+' && i != rest.size() - 1 && !InsidePair(rest, i, u"["_s, u"]"_s)) {
      siblings.append(rest.left(i));
      rest = rest.mid(i + 1);
      i = 1;
      continue;
    }
    ++i;
  }
  if (!rest.isEmpty())
    siblings.append(rest);
  const bool xhtml = FHtml.IsXhtmlOutput(FMarkup);
  QString out;
  for (int k = 0; k < siblings.size(); ++k) {
    int copies = 0;
    const bool last = k == siblings.size() - 1;
    // Only the last sibling receives inner: in "h1+ul>li" the item goes into the list.
    const QString text =
        ExpandSibling(siblings[k], last ? inner : QString(), last, xhtml, copies);
    if (FExpansionTooLarge)
      return {};
    if (copies < 0)
      out = text;
    else if (copies == 1 && k > 0)
      out += u'\n' + text;
    else
      out += text;
    if (out.size() > MaxExpansionLength) {
      FExpansionTooLarge = true;
      return {};
    }
  }
  return out;
}

// One sibling of a piece with its copies; the separator before the sibling
// is left to the caller. copies: the count, or -1 when the entry has only a
// content, which then stands for the whole piece so far.
QString TSmartEdit::ExpandSibling(const QString &sibling, const QString &inner, bool last,
                                  bool xhtml, int &copies) {
  // Factors multiply: "li*2*3" makes 6 copies. A factor that is no number is skipped, and *0
  // leaves nothing of the sibling. The limit is tested after each factor, so a later *0 does not
  // undo a breach.
  const QStringList factors = sibling.split(u'*');
  long long count = 1;
  for (int i = 1; i < factors.size(); ++i) {
    bool ok = false;
    const long long factor = factors[i].toLongLong(&ok);
    if (!ok)
      continue;
    count *= factor;
    if (count > MaxExpansionCopies || count < -MaxExpansionCopies) {
      FExpansionTooLarge = true;
      return {};
    }
  }
  const QString x = factors[0];
  // The name ends at whichever of # and . comes first; in ".box" nothing stands before the mark,
  // so the element becomes a div.
  int nameEnd = static_cast<int>(x.size());
  for (const QChar mark : {u'#', u'.'}) {
    const int at = static_cast<int>(x.indexOf(mark));
    if (at >= 0 && at < nameEnd)
      nameEnd = at;
  }
  QString name = THtmlMethod::RemoveBracketedText(x.left(nameEnd), true);
  if (name.isEmpty())
    name = u"div"_s;
  const TZenExpandData entry = LookupZenEntry(name, 1);
  if (entry.Element.isEmpty()) {
    copies = -1;
    return entry.Content;
  }
  QStringList ids, classes;
  QString rest = x.mid(nameEnd);
  const QString restForItems = rest;
  // The split loses the marks, so rest is shortened in step and its first character tells ids from
  // classes: "#a.b.c" gives the id a and the classes b and c.
  for (const QString &item : restForItems.split(QRegularExpression(u"[#.]"_s), Qt::SkipEmptyParts)) {
    const QString clean = THtmlMethod::RemoveBracketedText(item, true);
    if (rest.startsWith(u'#' + item)) {
      ids.append(clean);
      rest = rest.mid(item.size() + 1);
    } else if (rest.startsWith(u'.' + item)) {
      classes.append(clean);
      rest = rest.mid(item.size() + 1);
    }
  }
  QStringList attributes;
  attributes += GroupAttributes(x);
  if (!ids.isEmpty())
    attributes.append(u"id=\""_s + ids.join(u' ') + u'"');
  if (!classes.isEmpty())
    attributes.append(u"class=\""_s + classes.join(u' ') + u'"');
  attributes += entry.Attrs;
  QString h;
  for (const QString &a : attributes) {
    if (a.isEmpty())
      continue;
    const int equals = static_cast<int>(a.indexOf(u'='));
    if (equals < 0) {
      // A placeholder such as {@cursor} goes in verbatim, without a blank before it or a doubled
      // value. A plain "checked" turns into checked="checked" for XHTML.
      if (a.startsWith(u"{@"_s))
        h += a;
      else
        h += u' ' + a + (xhtml ? u"=\""_s + a + u'"' : QString());
      continue;
    }
    const QString attributeName = a.left(equals);
    QString value = a.mid(equals + 1).section(u'=', 0, 0);
    if (!value.startsWith(u'"'))
      value = u'"' + value + u'"';
    if (value.lastIndexOf(u'"') != value.size() - 1)
      value += u'"';
    h += u' ' + attributeName + u'=' + value;
  }
  h = h.trimmed();
  const QString start = u'<' + entry.Element + (h.isEmpty() ? QString() : u' ' + h) +
                        (!entry.Closed && xhtml ? u" />"_s : u">"_s);
  const QString end = u"</"_s + entry.ElementClose + u'>';
  // The void test decides whether there is an end tag, whereas entry.Closed only affects the slash
  // in the start tag. A void element cannot hold inner, which therefore follows it.
  const bool isVoid = NameOpensNothing(entry.Element);
  const bool isBlock = THtmlMethod::IsBlockElement(entry.Element);
  QString k;
  if (last && !inner.isEmpty()) {
    if (isVoid)
      k = start + inner;
    else if (isBlock)
      k = start + u'\n' + inner + u'\n' + end;
    else
      k = start + inner + end;
  } else {
    k = isVoid ? start : start + end;
  }
  copies = static_cast<int>(count);
  if (count <= 0)
    return {};
  // The size is tested before the copies are built, so that an oversized result is refused without
  // being assembled.
  if (static_cast<long long>(k.size()) * count > MaxExpansionLength) {
    FExpansionTooLarge = true;
    return {};
  }
  // A single copy keeps its $, so that an outer repetition can number it: in "ul*2>li.n$" the
  // items get the classes n1 and n2.
  if (count == 1)
    return k;
  QString out;
  for (long long i = 1; i <= count; ++i) {
    if (isBlock && i > 1)
      out += u'\n';
    out += THtmlMethod::ReplaceAll(k, u"$"_s, QString::number(i));
  }
  return out;
}

// ExpandAbbreviation finds the start of the typed text by subtracting the size of this result from
// the caret position. Characters may therefore be swapped one for one or cut from the front, but
// not removed from the middle or the end.
QString TSmartEdit::GetAbbreviationBeforeCaret() {
  const int p = FMarkup.SelectionStart();
  int start = 0;
  int length = 0;
  if (THtmlMethod::FindEnclosingPairAt(FMarkup, p, start, length, u"<"_s, u">"_s))
    return {};
  QString c;
  if (THtmlMethod::FindLastTagBefore(FMarkup, p, start, length))
    c = Window(start + length, p - (start + length));
  else
    c = Window(std::max(0, p - 100), std::min(p, 100));
  c.replace(u'\n', u' ');
  c.replace(u'\t', u' ');
  // The copy m has the same length, with bracket groups masked so that blanks and separators
  // inside them do not cut; both strings are cut in parallel. Of "p a[title=1 b]" the last blank
  // outside the brackets leaves "a[title=1 b]".
  QString m = c;
  for (int i = 0; i < m.size(); ++i)
    if (InsidePair(c, i, u"["_s, u"]"_s))
      m[i] = u'X';
  const int blank = static_cast<int>(m.lastIndexOf(u' '));
  if (blank >= 0) {
    c = c.mid(blank + 1);
    m = m.mid(blank + 1);
  }
  for (int i = 0; i < m.size(); ++i)
    if (AbbreviationSeparators.contains(m[i])) {
      c = c.mid(i);
      m = m.mid(i);
      break;
    }
  for (int i = c.size() - 1; i >= 0; --i)
    if (THtmlMethod::FindFirstFullWidth(QString(c[i])) >= 0) {
      c = c.mid(i + 1);
      break;
    }
  return c;
}

QString TSmartEdit::GetExpansionIndent(int position) {
  if (!UseSmartIndent)
    return {};
  // Ten columns at a tab width of 4 become 2 tabs and 2 blanks.
  const QString spaces = THtmlMethod::GetColumnSpaces(FMarkup, position);
  if (!UseTab)
    return spaces;
  // A tab width of 0 or less would divide by zero: one blank per column.
  const int width = std::max(1, TabSpaceCount);
  return QString(spaces.size() / width, u'\t') + QString(spaces.size() % width, u' ');
}

// When the result is false the text is unchanged, though the popup has been hidden. Braces are
// tested before tags, so where both hold the caret counts as standing in a style sheet.
bool TSmartEdit::ExpandAbbreviation() {
  SetPopupVisible(false);
  int mode = 1;
  if (InBraces())
    mode = 2;
  else if (InTag())
    return false;
  QString abbreviation = GetAbbreviationBeforeCaret();
  if (abbreviation.trimmed().isEmpty())
    return false;
  const int p = FMarkup.SelectionStart();
  // The start is worked out before the escape marks are removed, so that they are replaced
  // together with the abbreviation.
  const int start = p - static_cast<int>(abbreviation.size());
  bool twice = false;
  bool once = false;
  // The double mark has to be tested first, as the single one is part of it.
  if (abbreviation.contains(u"|e|e"_s)) {
    abbreviation.remove(abbreviation.indexOf(u"|e|e"_s), 4);
    twice = true;
  }
  if (abbreviation.contains(u"|e"_s)) {
    abbreviation.remove(abbreviation.indexOf(u"|e"_s), 2);
    once = true;
  }
  TKlParser parser;
  parser.SetText(abbreviation);
  parser.SplitAtTagEnds();
  // The flag is reset here because BuildExpansion and ExpandSibling only ever set it.
  FExpansionTooLarge = false;
  const QString expansion = BuildExpansion(parser, 1, mode);
  if (FExpansionTooLarge)
    return false;
  // An abbreviation of a style sheet without an entry stays as typed.
  if (mode == 2 && expansion.isEmpty())
    return false;
  const QString indent = GetExpansionIndent(start);
  QString text;
  // The first line gets no indent, since it starts where the abbreviation stood.
  const QStringList lines = QString(expansion).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? QString() : indent) + lines[i];
    if (i + 1 < lines.size())
      text += u'\n';
  }
  // Escaping comes before the placeholders are filled in; their names hold none of the three
  // escaped characters and so survive it.
  if (once)
    text = EscapeMarkup(text);
  else if (twice)
    text = EscapeMarkup(EscapeMarkup(text));
  // The lines have already been indented by now, so in markup this line break has to bring its own
  // indent; in a style sheet it is a bare newline.
  text.replace(u"{@return}"_s, mode == 1 ? u'\n' + indent : u"\n"_s);
  text.replace(u"{@tab}"_s, GetIndentUnit());
  // The offset is taken once the other placeholders have their final width and before the markers
  // go. The first marker wins; without one the caret ends up behind the text.
  int offset = static_cast<int>(text.indexOf(u"{@cursor}"_s));
  text.remove(u"{@cursor}"_s);
  if (offset < 0)
    offset = static_cast<int>(text.size());
  FMarkup.SetSelectionStart(start);
  FMarkup.SetSelectionLength(p - start);
  Write(text);
  FMarkup.SetSelectionStart(start + offset);
  return true;
}
