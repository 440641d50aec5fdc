/*
 * Carries out the tag selection, deletion and conversion commands on the editor, leaving the tag
 * parsing to THtmlMethod. The commands hand over to each other through the editor's own selection:
 * DeleteTag works on what SelectTagRange selected, and the parent commands place the caret before
 * they call on. Offsets are 0-based, but a start from FindEnclosingPair lies one behind the
 * opening character.
 */
#include "mainwindow/commands/SelectionCommands.h"

#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "platform/CodePage.h"

namespace SelectionCommands {

namespace {

// 0-based position of the innermost start tag still open at the caret; -1.
int InnermostOpenTag(TMarkupEditor &editor) {
  // Only the text before the caret is scanned. Once the matched pairs are gone, the remaining tags
  // are still open and the last is the innermost: "<div><p>a</p>" leaves the div, position 0.
  TTagList tags;
  THtmlMethod::ScanTags(editor.TextRange(0, editor.SelectionStart()), tags, true);
  THtmlMethod::FilterTagList(tags, true, true, false, true);
  THtmlMethod::RemoveMatchedPairs(tags);
  return tags.empty() ? -1 : tags.back().Position;
}

bool TagAtCaret(TMarkupEditor &editor, int &start, int &length) {
  return THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("<"),
                                        QStringLiteral(">"));
}

}  // namespace

// Only the two ends are checked, so "<b>x</b>" passes as well as "<b>". An empty selection fails
// at the first test.
bool IsWholeTag(const QString &selected) {
  return selected.startsWith(u'<') && selected.lastIndexOf(u'>') == selected.size() - 1;
}

// Repeating the command walks on: the first call selects the tag at the caret, and the next sees a
// whole tag selected and looks for the following one.
void SelectTag(TMarkupEditor &editor) {
  if (IsWholeTag(editor.SelectedText()))
    THtmlMethod::FindNextTag(editor, false);
  else
    THtmlMethod::SelectTagUnderCaret(editor);
}

void SelectTagRange(TMarkupEditor &editor) {
  if (IsWholeTag(editor.SelectedText()))
    THtmlMethod::FindNextTagRange(editor);
  else
    THtmlMethod::SelectTagRangeUnderCaret(editor);
}

void SelectParentTag(TMarkupEditor &editor) {
  const int open = InnermostOpenTag(editor);
  if (open < 0)
    return;
  // The caret goes in front of the tag, so that the forward search meets this tag first.
  editor.SetSelectionStart(open);
  THtmlMethod::FindNextTagRange(editor);
}

// Replaces the selected range by its content. "<b>x</b>" is cut at the last "<" to "<b>x", then
// loses everything through the first ">" and leaves "x". A lone "<br>" is cut to nothing and so
// disappears.
void DeleteTag(TMarkupEditor &editor) {
  SelectTagRange(editor);
  QString inner = editor.SelectedText();
  if (inner.isEmpty())
    return;
  const qsizetype endTag = inner.lastIndexOf(u'<');
  if (endTag >= 0)
    inner.truncate(endTag);
  const qsizetype startTagEnd = inner.indexOf(u'>');
  // Without a ">" the index is -1, and the call removes no characters.
  inner.remove(0, startTagEnd + 1);
  editor.SetSelectedText(inner);
}

void DeleteParentTag(TMarkupEditor &editor) {
  const int open = InnermostOpenTag(editor);
  if (open < 0)
    return;
  // One further than in SelectParentTag, because DeleteTag needs the caret inside the tag.
  editor.SetSelectionStart(open + 1);
  DeleteTag(editor);
}

void SelectTextBetweenElements(TMarkupEditor &editor) {
  int start = 0;
  int length = 0;
  if (!THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral(">"),
                                      QStringLiteral("<")))
    return;
  // The length counts both brackets, hence the 2 taken off.
  const QString inner = editor.TextRange(start, length - 2);
  const auto isGap = [](QChar c) { return c == u' ' || c == u'\n'; };
  int leading = 0;
  while (leading < inner.size() && isGap(inner[leading]))
    ++leading;
  int trailing = 0;
  // Bounded by what the leading scan left, so text made only of gaps gives length 0 and not a
  // negative one. For two spaces, "ab", a space and a line feed, leading and trailing are both 2
  // and "ab" is selected.
  while (trailing < inner.size() - leading && isGap(inner[inner.size() - 1 - trailing]))
    ++trailing;
  editor.SetSelectionStart(start + leading);
  editor.SetSelectionLength(static_cast<int>(inner.size()) - leading - trailing);
}

void MoveToMatchingTag(TMarkupEditor &editor) {
  int start = 0;
  int length = 0;
  if (!TagAtCaret(editor, start, length))
    return;
  const QString tag = editor.TextRange(start - 1, length);
  // Comments, declarations and processing instructions have no partner to jump to.
  if (tag.startsWith(QLatin1String("<!")) || tag.startsWith(QLatin1String("<?")))
    return;
  const bool endTag = tag.contains(QLatin1String("</"));
  // An end tag is matched backwards, so the list runs from the document's start through this tag,
  // which comes last. A start tag is matched forwards and comes first.
  const QString listed =
      endTag ? editor.TextRange(0, start - 1 + length) : editor.TextRange(start - 1, editor.TextLength());
  TTagList tags;
  THtmlMethod::ListTags(listed, tags);
  THtmlMethod::FilterTagList(tags, false, true, false, false);
  if (tags.empty())
    return;
  const int from = endTag ? static_cast<int>(tags.size()) - 1 : 0;
  int match = 0;
  if (!THtmlMethod::FindMatchingTag(tags, from, match, endTag))
    return;
  // Backwards, the position is already a document offset. Forwards, it counts from the tag's "<"
  // at start - 1: with start 11 and position 8 the caret goes to 18.
  editor.SetSelectionStart(endTag ? tags[match].Position : start + tags[match].Position - 1);
}

// The last line gets the tag and a line feed too, so the result ends with a line feed unless there
// was no line at all.
QString AddBrEachEndLine(const QString &text, const QString &tag) {
  TKlParser parser;
  parser.SetText(text);
  QString result;
  for (const TKlString &line : parser.Tokens())
    if (line.Kind == tkLine)
      result += line.Text + tag + u'\n';
  return result;
}

namespace {

// Per UTF-16 code unit, so that the length stays what it was.
QString ChangeCase(const QString &text, bool upper) {
  QString result = text;
  // Mapping single units keeps "ß" as it is in upper case, where a whole-string conversion would
  // make "SS".
  for (QChar &c : result)
    c = upper ? c.toUpper() : c.toLower();
  return result;
}

}  // namespace

void ConvertSelection(TMarkupEditor &editor, TConversion conversion) {
  const QString selected = editor.SelectedText();
  if (selected.isEmpty())
    return;
  // Read before the edit, since replacing the text moves the selection. The result is then
  // selected with its own length, which may differ from the old one.
  const int start = editor.SelectionStart();
  const auto replaceInOneStep = [&](const QString &converted) {
    editor.SetSelectedText(converted);
    editor.SetSelectionStart(start);
    editor.SetSelectionLength(static_cast<int>(converted.size()));
  };
  // Makes two edits where replaceInOneStep makes one, and takes the caret after the deletion as
  // the place to select from.
  const auto deleteThenInsert = [&](const QString &converted) {
    editor.SetSelectedText(QString());
    const int caret = editor.SelectionStart();
    editor.SetSelectedText(converted);
    editor.SetSelectionStart(caret);
    editor.SetSelectionLength(static_cast<int>(converted.size()));
  };
  switch (conversion) {
    case TConversion::Upper: return replaceInOneStep(ChangeCase(selected, true));
    case TConversion::Lower: return replaceInOneStep(ChangeCase(selected, false));
    case TConversion::Special: return replaceInOneStep(THtmlMethod::ToSpecialCharacters(selected));
    case TConversion::Normal: return replaceInOneStep(THtmlMethod::ToNormalCharacters(selected));
    case TConversion::HalfWidth: return deleteThenInsert(THtmlMethod::ToHalfWidth(selected));
    case TConversion::FullWidth: return deleteThenInsert(THtmlMethod::ToFullWidth(selected));
    case TConversion::Katakana: return deleteThenInsert(THtmlMethod::ToKatakana(selected));
    case TConversion::Hiragana: return deleteThenInsert(THtmlMethod::ToHiragana(selected));
  }
}

QString WordCountMessage(const QString &selected) {
  // Code page 932 uses one or two bytes per character, so "aあ" counts as 2 characters and 3 bytes.
  // The first figure counts UTF-16 units, so a surrogate pair adds 2.
  const qsizetype bytes = CodePage::Encode(932, selected).Bytes.size();
  return QStringLiteral("▼選択範囲の文字数\r\n\rUNICODE: ") + QString::number(selected.size()) +
         QStringLiteral(" 文字\r\nANSI: ") + QString::number(bytes) + QStringLiteral(" 文字(byte)");
}

TSelectMenuState SelectMenuState(TMarkupEditor &editor) {
  TSelectMenuState state;
  const QString selected = editor.SelectedText();
  state.SelectionTools = !selected.isEmpty();
  const bool inTag =
      THtmlMethod::IsCaretBetween(editor, QStringLiteral("<"), QStringLiteral(">"));
  state.CloseNearTag = !inTag;
  // A selected whole tag enables the tag items even when the caret does not count as inside it;
  // CloseNearTag depends on the caret alone.
  state.TagItems = inTag || IsWholeTag(selected);
  return state;
}

}  // namespace SelectionCommands
