/*
 * Finds the delimiters around a position and uses them to select tags, attribute values and
 * elements, or to step from tag to tag. The caret tests read a limited window, while stepping and
 * element matching take the whole text and run the tag scanner over it. Pair searches report a
 * start counted from 1 and editors count from 0, hence the many start - 1. The selection doubles
 * as working state between these methods, so the order in which its start and length are written
 * matters.
 */
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

#include <algorithm>

namespace {

// The caret tests look this far to each side of the caret, so that they stay
// quick on every caret move in a large document.
constexpr int PairWindow = 3000;

struct TWindow {
  QString Before;
  QString After;
};

// The position is clamped first, and TextRange cuts the second part off at the end of the text. A
// delimiter more than PairWindow characters away is not seen, so a caret 3500 characters behind
// its "<" counts as outside the tag.
TWindow WindowAround(const TMarkupEditor &editor, int position) {
  position = std::clamp(position, 0, editor.TextLength());
  const int beforeStart = std::max(0, position - PairWindow);
  return {editor.TextRange(beforeStart, position - beforeStart),
          editor.TextRange(position, PairWindow)};
}

// 1-based position of the last character of `text` that is any character of
// `characters`; 0 when there is none. The quick info asks this four times at
// every caret move, mostly of windows holding none of the characters, so the
// sets (one or two characters) are compared directly instead of searched.
int LastPosOfAny(QStringView characters, QStringView text) {
  if (characters.size() == 1)
    return static_cast<int>(text.lastIndexOf(characters.front())) + 1;
  for (qsizetype i = text.size(); i-- > 0;)
    if (std::find(characters.begin(), characters.end(), text[i]) != characters.end())
      return static_cast<int>(i) + 1;
  return 0;
}

// The closing text comes in `after` and no opening text before it.
bool ClosesFirst(QStringView after, QStringView open, QStringView close, bool strictly) {
  const int closing = KlText::Pos(close, after);
  const int opening = KlText::Pos(open, after);
  if (closing == 0)
    return false;
  return opening == 0 || (strictly ? closing < opening : closing <= opening);
}

struct TSelection {
  int Start;
  int Length;
};

// The length keeps its sign, so Restore also brings back the direction of the selection.
TSelection Remember(const TMarkupEditor &editor) {
  return {editor.SelectionStart(), editor.SelectionLength()};
}

void Restore(TMarkupEditor &editor, const TSelection &selection) {
  // The start goes first, because writing it collapses the selection and would undo a length set
  // before it.
  editor.SetSelectionStart(selection.Start);
  editor.SetSelectionLength(selection.Length);
}

void Reveal(TMarkupEditor &editor) {
  editor.ScrollToCaret();
  editor.SetFocus();
}

// On success start is the position of "<" counted from 1, and length takes in both brackets.
bool TagUnderCaret(TMarkupEditor &editor, int &start, int &length) {
  return THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("<"),
                                        QStringLiteral(">"));
}

}  // namespace

bool THtmlMethod::FindEnclosingPair(TMarkupEditor &editor, int &start, int &length,
                                    const QString &open, const QString &close) {
  const int position = editor.SelectionStart();
  const TWindow window = WindowAround(editor, position);
  const int before = static_cast<int>(window.Before.size());
  const int opening = KlText::LastPos(open, window.Before);
  const int closing = KlText::LastPos(close, window.Before);
  // A closing after the last opening means that pair is already shut. Equal positions pass, which
  // lets a quote serve as both opening and closing.
  if (opening == 0 || closing > opening)
    return false;
  const int closingAfter = KlText::Pos(close, window.After);
  if (!ClosesFirst(window.After, open, close, false))
    return false;
  // For "a<b>c" with the caret at 2, before and opening are both 2 and closingAfter is 2. That
  // gives start 2 and length 2 + 0 + 1 = 3, the whole of "<b>".
  start = position - before + opening;
  length = closingAfter + (before - opening) + static_cast<int>(close.size());
  return true;
}

namespace {

// Before the position, open and close are sets of single characters, and the last one of either
// set decides; after it they are searched as whole strings. The 1 added to the length stands for a
// closing of one character.
bool EnclosingPairIn(QStringView windowBefore, QStringView windowAfter, int position, int &start,
                     int &length, QStringView open, QStringView close) {
  const int before = static_cast<int>(windowBefore.size());
  const int opening = LastPosOfAny(open, windowBefore);
  const int closing = LastPosOfAny(close, windowBefore);
  if (opening == 0 || closing > opening)
    return false;
  if (!ClosesFirst(windowAfter, open, close, false))
    return false;
  start = position - before + opening;
  length = KlText::Pos(close, windowAfter) + (before - opening) + 1;
  return true;
}

}  // namespace

bool THtmlMethod::FindEnclosingPairAt(TMarkupEditor &editor, int position, int &start, int &length,
                                      const QString &open, const QString &close) {
  const TWindow window = WindowAround(editor, position);
  return EnclosingPairIn(window.Before, window.After, position, start, length, open, close);
}

bool THtmlMethod::FindEnclosingPairAtInText(const QString &text, int position, int &start,
                                            int &length, const QString &open,
                                            const QString &close) {
  // Views of the text: a scan that asks at every attribute of a large page
  // must not copy the window each time.
  const int at = std::clamp(position, 0, static_cast<int>(text.size()));
  const int beforeStart = std::max(0, at - PairWindow);
  return EnclosingPairIn(QStringView(text).mid(beforeStart, at - beforeStart),
                         QStringView(text).mid(at, PairWindow), position, start, length, open,
                         close);
}

// Here position counts from 1 and the whole text is searched, without a window. The length stops
// just before the closing text: "a<b>c" at position 3 gives start 2 and length 2, which is "<b".
bool THtmlMethod::FindEnclosingPairInText(const QString &text, int position, int &start,
                                          int &length, const QString &open, const QString &close) {
  const int split = std::clamp(position - 1, 0, static_cast<int>(text.size()));
  const QStringView before = QStringView(text).left(split);
  const QStringView after = QStringView(text).mid(split);
  const int opening = KlText::LastPos(open, before);
  const int closing = KlText::LastPos(close, before);
  if (opening == 0)
    return false;
  if (!(closing <= opening || closing >= opening + static_cast<int>(open.size()) - 1))
    return false;
  if (!ClosesFirst(after, open, close, false))
    return false;
  start = opening;
  length = KlText::Pos(close, after) + split - opening;
  return true;
}

// Uses the strict test, so an open and a close that are the same string never enclose the caret.
bool THtmlMethod::IsCaretBetween(TMarkupEditor &editor, const QString &open, const QString &close) {
  const TWindow window = WindowAround(editor, editor.SelectionStart());
  const int opening = LastPosOfAny(open, window.Before);
  const int closing = LastPosOfAny(close, window.Before);
  if (opening == 0 || closing > opening)
    return false;
  return ClosesFirst(window.After, open, close, true);
}

bool THtmlMethod::IsPositionBetween(const QString &text, int position, const QString &open,
                                    const QString &close) {
  return IsPositionBetween(TTextPieces{text, QStringView()}, position, open, close);
}

// The last opening before the position has no closing after it, and the
// first closing after the position comes before any opening there.
bool THtmlMethod::IsPositionBetween(const TTextPieces &text, int position, QStringView open,
                                    QStringView close) {
  // Position counts from 1, so split is the number of characters before it and also the first
  // index after them, counted from 0.
  const int split = std::clamp(position - 1, 0, text.Size());
  const int opening = text.LastIndexOf(open, 0, split);
  if (opening < 0 || text.IndexOf(close, opening + 1, split) >= 0)
    return false;
  const int closing = text.IndexOf(close, split, text.Size());
  if (closing < 0)
    return false;
  // Any opening that starts no later than the closing, wherever it ends.
  return text.IndexOf(open, split, closing + static_cast<int>(open.size())) < 0;
}

// Each window reaches twice as far as the one before, so a search reads at
// most twice what lies between the position and the tags it finds, and a
// caret in a script of a large text copies no more than that script's
// surroundings.
bool THtmlMethod::IsPositionBetween(const TMarkupEditor &editor, int position, QStringView open,
                                    QStringView close) {
  constexpr int FirstReach = 4096;
  const int size = editor.TextLength();
  const int split = std::clamp(position - 1, 0, size);
  QString before;
  qsizetype opening = -1;
  // Every round reads again from the new start up to split, so an opening cut by the edge of the
  // last window is whole in the next. The reach is 64 bits wide so that doubling cannot overflow
  // on a long text. With split at 0 the loop is skipped and the answer is false.
  for (int64_t reach = FirstReach, from = split; opening < 0 && from > 0; reach *= 2) {
    from = std::max<int64_t>(0, split - reach);
    before = editor.TextRange(static_cast<int>(from), split - static_cast<int>(from));
    opening = before.lastIndexOf(open);
  }
  // before still holds everything from the last window's start to split, so its indexes serve here
  // without conversion.
  if (opening < 0 || before.indexOf(close, opening + 1) >= 0)
    return false;
  qsizetype closing = -1;
  // The same widening, forwards. The closing found counts from split, as does the range read after
  // it.
  for (int64_t reach = FirstReach, to = split; closing < 0 && to < size; reach *= 2) {
    to = std::min<int64_t>(size, split + reach);
    closing = editor.TextRange(split, static_cast<int>(to) - split).indexOf(close);
  }
  if (closing < 0)
    return false;
  // Any opening that starts no later than the closing, wherever it ends.
  return !editor.TextRange(split, static_cast<int>(closing + open.size())).contains(open);
}

bool THtmlMethod::SelectTagUnderCaret(TMarkupEditor &editor) {
  int start = 0;
  int length = 0;
  if (!TagUnderCaret(editor, start, length))
    return false;
  editor.SetSelectionStart(start - 1);
  editor.SetSelectionLength(length);
  return true;
}

bool THtmlMethod::SelectAttributeValueUnderCaret(TMarkupEditor &editor) {
  int start = 0;
  int length = 0;
  if (!TagUnderCaret(editor, start, length))
    return false;
  const QString quote = QStringLiteral("\"");
  // This overwrites the tag's start and length with those of the quotes, which are also searched
  // from the caret.
  if (!FindEnclosingPair(editor, start, length, quote, quote))
    return false;
  // start - 2 is the index of the character before the opening quote. Between two values, as in
  // a="1" b="2", the nearest quotes also form a pair, but a 1 stands before it instead of "=", so
  // the gap is not taken for a value.
  if (start < 2 || editor.TextRange(start - 2, 1) != u"=")
    return false;
  // Counted from 0, start is already the character after the quote, and the 2 taken off the length
  // are the quotes. In <a b="cd"> start is 6 and length 4, which selects the two characters at 6.
  editor.SetSelectionStart(start);
  editor.SetSelectionLength(length - 2);
  return true;
}

// Selects from a start tag to the end of its end tag, whichever of the two the caret is in. True
// means that a matching pair was selected.
bool THtmlMethod::SelectTagRangeUnderCaret(TMarkupEditor &editor) {
  int start = 0;
  int length = 0;
  if (!TagUnderCaret(editor, start, length))
    return false;
  const QString text = editor.Text();
  const int tagStart = start - 1;
  const int tagEnd = tagStart + length;
  const QString tag = text.mid(tagStart, length);
  if (tag.startsWith(QLatin1String("<!")) || tag.startsWith(QLatin1String("<?")))
    return false;
  // An element without an end tag is selected by itself, yet the result is false, so the range
  // searches below move on to another tag.
  if (IsEmptyElementName(ElementNameOfTag(tag))) {
    editor.SetSelectionStart(tagStart);
    editor.SetSelectionLength(length);
    return false;
  }
  TTagList tags;
  int match = 0;
  if (tag.contains(QLatin1String("</"))) {
    // The text is cut at the end of this tag so that it is the last one listed, and the match is
    // searched backwards from there.
    ListTags(text.left(tagEnd), tags);
    FilterTagList(tags, false, false, false, false);
    if (tags.empty() || !FindMatchingTag(tags, static_cast<int>(tags.size()) - 1, match, true))
      return false;
    editor.SetSelectionStart(tags[match].Position);
    editor.SetSelectionLength(tagEnd - tags[match].Position);
    return true;
  }
  // Scanning starts at this tag, which makes it entry 0 and all positions relative to it. The end
  // of the match is therefore the selection's length: a match at 40 with length 6 selects 46
  // characters.
  ListTags(text.mid(tagStart), tags);
  FilterTagList(tags, false, false, false, false);
  if (tags.empty() || !FindMatchingTag(tags, 0, match, false))
    return false;
  editor.SetSelectionStart(tagStart);
  editor.SetSelectionLength(tags[match].Position + tags[match].Length);
  return true;
}

bool THtmlMethod::FindNextTag(TMarkupEditor &editor, bool startTagsOnly) {
  const TSelection remembered = Remember(editor);
  // A forward selection is left at its far end, and a tag around the caret is skipped next, so the
  // search cannot return the tag it started in.
  if (remembered.Length > 0)
    editor.SetSelectionStart(remembered.Start + remembered.Length);
  int start = 0;
  int length = 0;
  if (TagUnderCaret(editor, start, length))
    editor.SetSelectionStart(start - 1 + length);

  const QString text = editor.Text();
  // The scanner counts from 1, so start + length is the position just after the token it found.
  int from = editor.SelectionStart() + 1;
  int kind = 0;
  int state = 0;
  while (ScanNextTag(text, from, start, length, kind, state, QString(), false)) {
    from = start + length;
    if (kind == ttComment)
      continue;
    if (startTagsOnly && QStringView(text).mid(start - 1).startsWith(QLatin1String("</")))
      continue;
    // The selection runs backwards, with the anchor behind the tag and the caret on its "<".
    // Another call then goes on from the anchor, and FindNextTagRange gets the tag's start by
    // adding the negative length.
    editor.SetSelectionStart(start - 1 + length);
    editor.SetSelectionLength(-length);
    Reveal(editor);
    return true;
  }
  // Without a hit the old selection returns, but the editor is still scrolled to the caret and
  // focused.
  Restore(editor, remembered);
  Reveal(editor);
  return false;
}

bool THtmlMethod::FindPrevTag(TMarkupEditor &editor, bool startTagsOnly) {
  const TSelection remembered = Remember(editor);
  // Mirrors FindNextTag: a backward selection is left at its low end, and a tag around the caret
  // is left through its start.
  if (remembered.Length < 0)
    editor.SetSelectionStart(remembered.Start + remembered.Length);
  int start = 0;
  int length = 0;
  if (TagUnderCaret(editor, start, length))
    editor.SetSelectionStart(start - 1);

  const QString text = editor.Text();
  int position = editor.SelectionStart();
  while (FindLastTagBeforeInText(text, position + 1, start, length)) {
    if (startTagsOnly && QStringView(text).mid(start).startsWith(QLatin1String("</"))) {
      // The next round searches before this end tag. Unlike the scanner's, the start reported here
      // is used as an index from 0.
      position = start;
      continue;
    }
    // Selected forwards, with the anchor on "<", so another call goes on to the tag before this
    // one.
    editor.SetSelectionStart(start);
    editor.SetSelectionLength(length);
    Reveal(editor);
    return true;
  }
  Restore(editor, remembered);
  Reveal(editor);
  return false;
}

bool THtmlMethod::FindNextTagRange(TMarkupEditor &editor) {
  const TSelection remembered = Remember(editor);
  int start = 0;
  int length = 0;
  if (TagUnderCaret(editor, start, length))
    editor.SetSelectionStart(start - 1 + length);
  const QString selected = editor.SelectedText();
  // A selection from "<" to ">" may be an element chosen by an earlier call. The caret goes just
  // inside its first tag, so FindNextTag skips only that tag and elements nested in this one are
  // still found.
  if (selected.startsWith(u'<') && selected.lastIndexOf(u'>') == selected.size() - 1) {
    const int low =
        std::min(editor.SelectionStart(), editor.SelectionStart() + editor.SelectionLength());
    editor.SetSelectionStart(low + 1);
  }
  while (FindNextTag(editor, true)) {
    const int tagStart = editor.SelectionStart() + editor.SelectionLength();
    // One past "<" is inside the tag, where SelectTagRangeUnderCaret can see it. If that fails,
    // the selection is in or on the tag, and the next FindNextTag passes it, so the loop always
    // advances.
    editor.SetSelectionStart(tagStart + 1);
    if (SelectTagRangeUnderCaret(editor))
      return true;
  }
  Restore(editor, remembered);
  return false;
}

bool THtmlMethod::FindPrevTagRange(TMarkupEditor &editor) {
  const TSelection remembered = Remember(editor);
  int start = 0;
  int length = 0;
  if (TagUnderCaret(editor, start, length))
    editor.SetSelectionStart(start - 1);
  while (FindPrevTag(editor, true)) {
    // FindPrevTag leaves the start on "<", and one step further is inside the tag. After a failed
    // try the next round leaves through the tag's start, so the loop moves towards the beginning.
    editor.SetSelectionStart(editor.SelectionStart() + 1);
    if (SelectTagRangeUnderCaret(editor))
      return true;
  }
  Restore(editor, remembered);
  return false;
}

// The index counts from 0 over start tags of that name in any letter case, so 1 picks the second.
// When no such tag exists the selection is left alone.
bool THtmlMethod::SelectElementByIndex(TMarkupEditor &editor, int index, const QString &name,
                                       bool wholeElement) {
  TTagList tags;
  if (!ListTagsNamed(editor.Text(), tags, name))
    return false;
  FilterTagList(tags, false, false, false, true);
  int count = 0;
  for (int i = 0; i < static_cast<int>(tags.size()); ++i) {
    const TTagData &tag = tags[i];
    if (tag.NameView().startsWith(u'/') || tag.NameView().compare(name, Qt::CaseInsensitive) != 0)
      continue;
    // Counts the tag even when it is passed over; the comparison uses the count before the
    // increment.
    if (count++ != index)
      continue;
    int match = 0;
    // The end of the start tag stands when no match is found, so wholeElement then selects just
    // the tag.
    int end = tag.Position + tag.Length;
    if (wholeElement && FindMatchingTag(tags, i, match, false))
      end = tags[match].Position + tags[match].Length;
    editor.SetSelectionStart(tag.Position);
    editor.SetSelectionLength(end - tag.Position);
    editor.ScrollToCaret();
    return true;
  }
  return false;
}

void THtmlMethod::NormalizeSelection(TMarkupEditor &editor) {
  const int length = editor.SelectionLength();
  if (length >= 0)
    return;
  // Turns a backward selection round: anchor 9 with length -4 becomes start 5 with length 4. The
  // length was read beforehand because writing the start resets it.
  editor.SetSelectionStart(editor.SelectionStart() + length);
  editor.SetSelectionLength(-length);
}
