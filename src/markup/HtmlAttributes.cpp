/*
 * Reads and rewrites attributes in the text of a tag and declarations in the text of a style rule
 * or style attribute, and writes the results by selecting a range in the editor and replacing it.
 * For a tag, `start` is one more than the editor offset of its first character. Searches run on an
 * upper-case copy whose offsets are then used on the original, so both must have the same length.
 * Declarations are split into a list, changed there and joined again, and for rules laid out as
 * the STYLESHEET settings say. Those settings are read again at each use.
 */
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"

namespace {

int ReadStyleSheetSetting(const char *key, int defaultValue) {
  return Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("STYLESHEET"),
                                   QString::fromLatin1(key), defaultValue);
}

const QString CrLf = QStringLiteral("\r\n");

// Index of the nearest occurrence of any of the marks at or after `from`; -1.
qsizetype NearestMark(const QString &text, qsizetype from,
                      std::initializer_list<const char *> marks) {
  // Only the position is returned, not which mark was found. With marks such as "\">" it is the
  // position of the closing quote itself.
  qsizetype nearest = -1;
  for (const char *mark : marks) {
    const qsizetype found = text.indexOf(QLatin1String(mark), from);
    if (found >= 0 && (nearest < 0 || found < nearest))
      nearest = found;
  }
  return nearest;
}

// Where a new attribute goes in a tag text: before the final ">", or before a
// closing "/>" and the blank in front of it.
qsizetype AttributeInsertionPoint(const QString &tag) {
  qsizetype point = tag.lastIndexOf(u'>');
  if (point < 0)
    point = tag.size();
  // In "<br />" the ">" is at 5, the "/" at 4 and the blank at 3, so the answer is 3 and the new
  // attribute keeps the " />" behind it. A tag without ">" takes the attribute at its end.
  if (point > 0 && tag[point - 1] == u'/') {
    --point;
    if (point > 0 && tag[point - 1] == u' ')
      --point;
  }
  return point;
}

// One level of indentation: types 0 to 3 give one to four spaces, 4 and 5 one or two tabs. A type
// out of that range gives none, as does IndentAttr 0.
QString IndentUnit() {
  if (ReadStyleSheetSetting("IndentAttr", 1) == 0)
    return QString();
  switch (ReadStyleSheetSetting("IndentType", 3)) {
    case 0:
      return QStringLiteral(" ");
    case 1:
      return QStringLiteral("  ");
    case 2:
      return QStringLiteral("   ");
    case 3:
      return QStringLiteral("    ");
    case 4:
      return QStringLiteral("\t");
    case 5:
      return QStringLiteral("\t\t");
    default:
      return QString();
  }
}

// Items that are empty or that end with their last ":" (no value) are left out.
QStringList DeclarationsWithValues(const QStringList &items) {
  QStringList kept;
  for (const QString &item : items) {
    if (item.isEmpty())
      continue;
    // "color:" has its last ":" at 5, which is its size less one, and goes. Text without ":" gives
    // -1 and stays.
    if (item.lastIndexOf(u':') == item.size() - 1)
      continue;
    kept.append(item);
  }
  return kept;
}

// Closes each item with ";" and puts the separator only between items: "a:1" and "b:2" with a
// blank give "a:1; b:2;". Blank items are skipped here, so callers may pass the empty ones that
// splitting leaves.
QString JoinDeclarations(const QStringList &items, const QString &separator) {
  QString result;
  for (const QString &item : items) {
    if (KlText::Trim(item).isEmpty())
      continue;
    if (!result.isEmpty())
      result += separator;
    result += item + u';';
  }
  return result;
}

// The list trimmed, closed with ";" and split with trimming.
QStringList SplitClosedList(const QString &declarations) {
  // Empty declarations become ";", which splits into one empty item, not an empty list.
  // JoinDeclarations skips that item later.
  QString list = KlText::Trim(declarations);
  if (!list.endsWith(u';'))
    list += u';';
  QStringList items;
  THtmlMethod::SplitDeclarations(list, items, true);
  return items;
}

}  // namespace

// `text` has to begin at the attribute, and `name` has to carry its "=" for a quoted value to be
// recognised. `end` is the offset of the closing quote or, unquoted, of the character after the
// value, so `end + quoted` is the length of the whole attribute. For CLASS="A"> and CLASS= that is
// 8 + 1 = 9.
bool THtmlMethod::FindAttributeValueEnd(const QString &text, const QString &name, int &end,
                                        int &quoted) {
  const qsizetype opening = text.indexOf(name + u'"');
  if (opening >= 0) {
    // A quote counts as the closing one only before a blank, ">" or "/>".
    const qsizetype closing = NearestMark(text, opening + name.size() + 1, {"\" ", "\">", "\"/>"});
    if (closing >= 0) {
      quoted = 1;
      end = static_cast<int>(closing);
      return true;
    }
  }
  // Also reached when an opening quote has no closing one; the attribute then ends at the first
  // blank, ">" or "/>".
  quoted = 0;
  const qsizetype mark = NearestMark(text, 0, {" ", ">", "/>"});
  if (mark < 0)
    return false;
  end = static_cast<int>(mark);
  return true;
}

// `end` is one past the ";" or "}": 10 for "COLOR:RED;". The mark is sought from the start of
// `text`, so the property has to be its first declaration.
bool THtmlMethod::FindPropertyValueEnd(const QString &text, const QString &property, int &end) {
  if (!text.contains(property + u':'))
    return false;
  const qsizetype mark = NearestMark(text, 0, {";", "}"});
  if (mark < 0)
    return false;
  end = static_cast<int>(mark) + 1;
  return true;
}

bool THtmlMethod::FindTagEndAfterWord(const QString &text, const QString &word, int &end) {
  return FindTagEndAfterWord(QStringView(text), word, end);
}

bool THtmlMethod::FindTagEndAfterWord(QStringView text, const QString &word, int &end) {
  // The blank after the word is required, so "<P" is not found in "<P>".
  return text.contains(QString(word + u' ')) && FindTagEnd(text, end);
}

bool THtmlMethod::FindTagEnd(QStringView text, int &end) {
  const qsizetype bracket = text.indexOf(u'>');
  if (bracket < 0)
    return false;
  // `end` is one past the ">", except after a closing quote, where it is the offset of the ">"
  // itself: 4 for "A B>", but 5 for A="B">.
  end = static_cast<int>(bracket) + 1;
  if (bracket > 0 && text[bracket - 1] == u'"')
    --end;
  // A "<" before the ">" means that the bracket ends another tag. `text` therefore has to begin
  // behind the "<" of its own tag. `end` is set even when the answer is false.
  const qsizetype open = text.indexOf(u'<');
  return !(open >= 0 && open + 1 < end);
}

void THtmlMethod::SetTagAttribute(TMarkupEditor &editor, const QString &name, const QString &value,
                                  int start, int length) {
  Record(name, value, 1);
  const QString tag = KlText::UpperCase(editor.TextRange(start - 1, length));
  const QString upperName = KlText::UpperCase(name);
  editor.SetSelectionLength(0);

  const QString formatted = FormatTag(name, true);
  // The attribute takes a value when its first "=" is its last character, as in "class=". Empty
  // text needs its own test, because there -1 equals the size less one.
  const bool withValue = formatted.indexOf(u'=') == formatted.size() - 1 && !formatted.isEmpty();
  const QString attribute = withValue ? formatted + u'"' + value + u'"' : formatted;

  // The blank in front keeps "ID=" from matching inside "GRID=".
  const qsizetype found = tag.indexOf(u' ' + upperName);
  int end = 0;
  int quoted = 0;
  if (found >= 0 && FindAttributeValueEnd(tag.mid(found + 1), upperName, end, quoted)) {
    editor.SetSelectionStart(start - 1 + static_cast<int>(found) + 1);
    // Covers the name, the value and the closing quote, since `attribute` brings all of them anew.
    editor.SetSelectionLength(end + quoted);
    editor.SetSelectedText(attribute);
  } else {
    const qsizetype point = AttributeInsertionPoint(tag);
    const bool blankBefore = point > 0 && tag[point - 1] == u' ';
    editor.SetSelectionStart(start - 1 + static_cast<int>(point));
    editor.SetSelectedText(blankBefore ? attribute : u' ' + attribute);
  }
  // Puts the caret between the two quotes, ready for typing. This counts on the caret standing
  // behind the written text.
  if (withValue && value.isEmpty())
    editor.SetSelectionStart(editor.SelectionStart() - 1);
}

void THtmlMethod::SetInlineStyleProperty(TMarkupEditor &editor, const QString &property,
                                         const QString &value, int start, int length) {
  // The value is cut from the original, because merging the upper-case copy would change the
  // letter case of the other declarations.
  const QString original = editor.TextRange(start - 1, length);
  const QString tag = KlText::UpperCase(original);
  editor.SetSelectionLength(0);
  const QString styleName = QStringLiteral("STYLE=");
  const qsizetype found = tag.indexOf(u' ' + styleName);
  int end = 0;
  int quoted = 0;
  if (found >= 0 && FindAttributeValueEnd(tag.mid(found + 1), styleName, end, quoted)) {
    // Replaces only what stands between the quotes. In <P STYLE="A:1"> the blank is at 2, so the
    // value starts at 2 + 1 + 6 + 1 = 10 and is 3 long.
    const qsizetype valueStart = found + 1 + styleName.size() + quoted;
    const qsizetype valueLength = found + 1 + end - valueStart;
    const QString merged =
        MergeDeclaration(original.mid(valueStart, valueLength), property, value, 0);
    editor.SetSelectionStart(start - 1 + static_cast<int>(valueStart));
    editor.SetSelectionLength(static_cast<int>(valueLength));
    editor.SetSelectedText(merged);
    return;
  }
  editor.SetSelectionStart(start - 1 + static_cast<int>(AttributeInsertionPoint(tag)));
  editor.SetSelectedText(u' ' + FormatTag(styleName, true) + u'"' + property + u':' + value +
                         QLatin1String(";\""));
}

// A missing property is appended in every mode. For one already there, mode 0 replaces the value,
// mode 2 adds the new value after a comma unless the old one contains it, and other modes leave it
// alone. Mode 2 turns "font-family:Arial" and Verdana into "font-family:Arial,Verdana;".
QString THtmlMethod::MergeDeclaration(const QString &declarations, const QString &property,
                                      const QString &value, int mode) {
  QStringList items = SplitClosedList(declarations);
  // The ":" in the search keeps "font" from finding "font-size".
  const int index = IndexOfLineStartingWith(items, KlText::LowerCase(property) + u':');
  if (index < 0) {
    items.append(property + u':' + value);
  } else if (mode == 0) {
    items[index] = property + u':' + value;
  } else if (mode == 2) {
    const QString oldValue = items[index].mid(items[index].indexOf(u':') + 1);
    if (!oldValue.contains(value))
      items[index] = property + u':' + oldValue + u',' + value;
  }
  Record(property, value, 2);
  return JoinDeclarations(items, QString());
}

// Turns " a : 1;;b:2" into "a: 1; b:2;".
QString THtmlMethod::NormalizeDeclarations(const QString &declarations) {
  return JoinDeclarations(SplitClosedList(declarations), QStringLiteral(" "));
}

// Gives the text between the braces, without them. `indent` and `lineBeforeBrace` count only in
// the last form, where each declaration follows a line break; a block on one line ignores both.
QString THtmlMethod::BuildDeclarationBlock(const QStringList &items, const QString &indent,
                                           bool lineBeforeBrace) const {
  if (ReadStyleSheetSetting("ModifyStyle", 1) == 0)
    return items.isEmpty() ? QStringLiteral(" ") : JoinDeclarations(items, QStringLiteral(" "));
  if (items.isEmpty())
    return ReadStyleSheetSetting("EmptySelector", 0) != 0 ? QStringLiteral(" ") : CrLf;
  if (items.size() == 1 && ReadStyleSheetSetting("OneLine", 0) != 0)
    return items.first() + u';';
  QString block;
  for (const QString &item : items) block += CrLf + indent + item + u';';
  if (lineBeforeBrace)
    block += CrLf;
  return block;
}

// An empty value removes the property: merging leaves "color:", which DeclarationsWithValues then
// drops.
void THtmlMethod::SetRuleProperty(TMarkupEditor &editor, const QString &property,
                                  const QString &value, int start, int length) {
  // With `start` counted as for tags, this leaves out the first and last characters of the span,
  // its braces. For start 5 and length 10 the span covers offsets 4 to 13 and the block 5 to 12.
  const QString block = editor.TextRange(start, length - 2);
  QStringList items;
  SplitDeclarations(MergeDeclaration(block, property, value, 0), items, true);
  const QString indent = ReadStyleSheetSetting("ModifyStyle", 1) != 0
                             ? GetDeclarationIndent(editor, start, length)
                             : QString();
  const QString text = BuildDeclarationBlock(DeclarationsWithValues(items), indent,
                                             ReadStyleSheetSetting("NotReturnEndKakko", 0) == 0);
  // Both flags are set while the selection moves and the text is written, so code running inside
  // those calls can tell this edit by them. They end as false whatever they were before.
  Updating = true;
  WritingRule = true;
  editor.SetSelectionStart(start);
  editor.SetSelectionLength(length - 2);
  editor.SetSelectedText(text);
  WritingRule = false;
  Updating = false;
}

QString THtmlMethod::FormatDeclarationBlock(const QString &declarations) const {
  QStringList items;
  SplitDeclarations(NormalizeDeclarations(declarations), items, true);
  // There is no editor line to take indentation from, so one unit is used, and the line break
  // before the brace does not depend on NotReturnEndKakko.
  return BuildDeclarationBlock(DeclarationsWithValues(items), IndentUnit(), true);
}

QString THtmlMethod::GetDeclarationIndent(TMarkupEditor &editor, int start, int length) const {
  Q_UNUSED(length);
  QString indent;
  if (ReadStyleSheetSetting("UseSmartIndentAttr", 1) != 0)
    indent = GetLineIndent(editor, start);
  return indent + IndentUnit();
}

QString THtmlMethod::GetLineIndent(TMarkupEditor &editor, int position) {
  const QString text = editor.Text();
  // `position` counts from 1, and only text before it is looked at. In "a\n  p {" with position 7
  // the line is "  p " and the result two spaces. On the first line lastIndexOf gives -1, so the
  // line starts at 0.
  const QStringView before = QStringView(text).left(std::max(0, position - 1));
  const QStringView line = before.mid(before.lastIndexOf(u'\n') + 1);
  qsizetype run = 0;
  while (run < line.size() && (line[run] == u' ' || line[run] == u'\t')) ++run;
  return line.left(run).toString();
}

QString THtmlMethod::GetTagTextAttribute(const QString &tagText, const QString &name) {
  const QString tag = KlText::UpperCase(tagText);
  const QString upperName = KlText::UpperCase(name);
  const qsizetype found = tag.indexOf(u' ' + upperName);
  int end = 0;
  int quoted = 0;
  if (found < 0 || !FindAttributeValueEnd(tag.mid(found + 1), upperName, end, quoted))
    return QString();
  const qsizetype valueStart = found + 1 + upperName.size();
  // The cut takes in both quotes, which are removed next. A missing attribute and an empty one
  // both give an empty string.
  QString value = tagText.mid(valueStart, found + 1 + end + quoted - valueStart);
  value.remove(u'"');
  return value;
}

QString THtmlMethod::GetTagAttribute(TMarkupEditor &editor, const QString &name, int start,
                                     int length) const {
  return GetTagTextAttribute(editor.TextRange(start - 1, length), name);
}

QString THtmlMethod::GetRuleProperty(TMarkupEditor &editor, const QString &property, int start,
                                     int length) const {
  QStringList items;
  SplitDeclarations(editor.TextRange(start, length - 2), items, true);
  const QString prefix = KlText::UpperCase(property) + u':';
  QString value;
  // The loop runs on after a match, so the last declaration wins, as in CSS:
  // "color:red;color:blue" gives "blue". A blank after the ":" stays in the value.
  for (const QString &item : DeclarationsWithValues(items))
    if (KlText::UpperCase(item).startsWith(prefix))
      value = item.mid(item.indexOf(u':') + 1);
  return value;
}

void THtmlMethod::SplitDeclarations(const QString &text, QStringList &list, bool trim) {
  list.clear();
  const QStringList pieces = text.split(u';');
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const bool last = i == pieces.size() - 1;
    // Only a blank piece behind the last ";" is dropped. Empty pieces between two ";" stay in the
    // list as items.
    if (last && KlText::Trim(pieces[i]).isEmpty())
      break;
    QString item = pieces[i];
    if (trim) {
      item = KlText::Trim(item);
      const qsizetype colon = item.indexOf(u':');
      // Blanks are taken out of the property name only, so "color : red" becomes "color: red" and
      // can be found by "color:".
      if (colon > 0) {
        QString name = item.left(colon);
        name.remove(u' ');
        name.remove(u'\t');
        item = name + item.mid(colon);
      }
    }
    list.append(item);
  }
}

void THtmlMethod::SplitText(const QString &text, const QString &delimiter, QStringList &list,
                            bool trim) {
  list.clear();
  // QString::split with an empty delimiter would cut between all characters, so the text is kept
  // as one piece.
  const QStringList pieces = delimiter.isEmpty() ? QStringList{text} : text.split(delimiter);
  for (const QString &piece : pieces) list.append(trim ? KlText::Trim(piece) : piece);
}

// Items are compared without their outer blanks, but letter case counts. The first match is
// returned, or -1.
int THtmlMethod::IndexOfLineStartingWith(const QStringList &list, const QString &text) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (KlText::Trim(list[i]).startsWith(text))
      return static_cast<int>(i);
  return -1;
}

// Gives the selector twice: `normalized` keeps its combinators without blanks around them,
// `descendants` has a blank for each. "ul > li a" becomes "ul__C__li__D__a" and from that "ul>li
// a" and "ul li a".
void THtmlMethod::MarkSelectorCombinators(const QString &selector, QString &normalized,
                                          QString &descendants) {
  struct TMarker {
    QChar Combinator;
    const char *Marker;
  };
  static const TMarker markers[] = {{u'>', "__C__"}, {u'+', "__P__"}, {u'~', "__A__"}};
  auto joinAround = [](const QString &text, qsizetype at, const char *marker) {
    return KlText::Trim(QStringView(text).left(at)) + QLatin1String(marker) +
           KlText::Trim(QStringView(text).mid(at + 1));
  };
  QString text = selector;
  auto hasCombinator = [&text] {
    return text.contains(u'>') || text.contains(u'+') || text.contains(u'~');
  };
  // Each pass replaces at most one of each combinator, hence the outer loop. It ends because no
  // marker contains a combinator.
  while (hasCombinator())
    for (const TMarker &marker : markers)
      if (const qsizetype at = text.indexOf(marker.Combinator); at >= 0)
        text = joinAround(text, at, marker.Marker);
  // Has to come after the combinators: the blanks around those are trimmed away by then, and the
  // ones left stand for descendants. Trimming also makes a run of blanks one marker.
  qsizetype blank;
  while ((blank = text.indexOf(u' ')) >= 0) text = joinAround(text, blank, "__D__");

  normalized = text;
  descendants = text;
  for (const TMarker &marker : markers) {
    normalized.replace(QLatin1String(marker.Marker), QString(marker.Combinator));
    descendants.replace(QLatin1String(marker.Marker), QLatin1String(" "));
  }
  normalized.replace(QLatin1String("__D__"), QLatin1String(" "));
  descendants.replace(QLatin1String("__D__"), QLatin1String(" "));
}
