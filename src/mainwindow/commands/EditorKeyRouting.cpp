/*
 * Maps editor keys to actions and walks Tab through the parts of HTML tags and CSS rules.
 * KeyDownAction and KeyUpAction only name an action for the caller to carry out, whereas WalkTab
 * moves the caret and the selection itself. It tries the enclosing tag first and then the
 * enclosing rule; a null character as result means that the Tab is used up. Nothing is remembered
 * between presses, as the next step is worked out from the current selection.
 */
#include "mainwindow/commands/EditorKeyRouting.h"

#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"

#include <QStringList>

#include <algorithm>

namespace EditorKeyRouting {

namespace {

constexpr QChar TabKey = QChar(9);

// A setting that is absent reads as 1, so these features are on until switched off. It is read at
// each key press, not kept.
int ReadSmartEditSetting(const char *key) {
  return Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("SMARTEDIT"),
                                   QString::fromLatin1(key), 1);
}

// Editor positions in this file count from 1 over the text, as the pair
// search gives them; the caret counts from 0.
QChar CharAt(TMarkupEditor &editor, int position) {
  // Positions outside the text give a null character, so callers may look one place before or
  // behind it without checking.
  if (position < 1 || position > editor.TextLength())
    return QChar();
  const QString piece = editor.TextRange(position - 1, 1);
  return piece.isEmpty() ? QChar() : piece[0];
}

void PutCaret(TMarkupEditor &editor, int caret) {
  editor.SetSelectionStart(caret);
}

void Select(TMarkupEditor &editor, int start, int length) {
  editor.SetSelectionStart(start);
  editor.SetSelectionLength(length);
}

void RemoveFirst(QString &text, QChar character) {
  const qsizetype at = text.indexOf(character);
  if (at >= 0)
    text.remove(at, 1);
}

// The selection is a whole attribute with a quoted value.
bool IsWholeQuotedAttribute(const QString &selected) {
  return selected.contains(QLatin1String("=\"")) &&
         selected.lastIndexOf(u'"') == selected.size() - 1;
}

// Selects the next attribute of the tag at or after the caret, or its value
// when that attribute is the selected one; behind the tag after the last.
void SelectInTag(TMarkupEditor &editor, const QString &tag, int start, int length) {
  const int c = editor.SelectionStart();
  const int n = editor.SelectionLength();
  QString selectedAttribute;
  // With c counted from 0 and CharAt from 1, these are the characters just before and just behind
  // the selection. Quotes on both sides mean that a value is selected, and the caret moves behind
  // its closing quote.
  if (CharAt(editor, c) == u'"' && CharAt(editor, c + n + 1) == u'"') {
    PutCaret(editor, c + n + 1);
  } else {
    const QString selected = editor.SelectedText();
    if (IsWholeQuotedAttribute(selected))
      selectedAttribute = selected;
    else
      PutCaret(editor, c + n);
  }
  // start counts from 1, so this is the caret position right behind ">". A tag of 12 characters at
  // start 1 ends at caret 12.
  const int behindTag = start + length - 1;
  // Right before ">" there is nothing left to select, so the walk leaves the tag.
  if (editor.SelectionStart() == behindTag - 1) {
    PutCaret(editor, behindTag);
    return;
  }

  QStringList tokens;
  THtmlMethod::SplitTagTokens(tag, tokens);
  const int offset = editor.SelectionStart() - start + 1;
  int end = tokens.isEmpty() ? 0 : static_cast<int>(tokens[0].size());
  int first = 0;
  QString rest;
  for (int i = 1; i < tokens.size(); ++i) {
    // Counts the characters up to the end of this token, with one for the separator before it:
    // after "<a" (2), the token href="x" ends at 2 + 8 + 1 = 11. A caret at offset 11 or more has
    // passed it.
    end += static_cast<int>(tokens[i].size()) + 1;
    if (offset >= end)
      continue;
    if (!tokens[i].isEmpty()) {
      if (first == 0)
        first = i;
      rest += tokens[i] + u' ';
    } else if (first != 0) {
      // An empty token still stands for a separator; its blank is kept so that distances in rest
      // match the tag.
      rest += u' ';
    }
  }
  if (first == 0) {
    PutCaret(editor, behindTag);
    return;
  }

  const QString &token = tokens[first];
  // The last attribute may carry the tag's ">", which a selection of that attribute does not
  // include.
  const QString attribute = token.endsWith(u'>') ? token.chopped(1) : token;
  if (attribute == selectedAttribute) {
    const int quote = KlText::Pos(u"=\"", attribute);
    const int at = KlText::Pos(attribute, tag);
    // Selects between the quotes. In <a href="x"> at start 1, at is 4 and quote is 5, so the
    // selection starts at 1 + 4 + 5 - 1 = 9 and has the length 8 - 5 - 2 = 1: the x.
    Select(editor, start + at + quote - 1, static_cast<int>(attribute.size()) - quote - 2);
    return;
  }
  QString name = token;
  const qsizetype equals = token.indexOf(u'=');
  if (equals >= 0) {
    name = token.left(equals + 1);
    RemoveFirst(name, u'<');
    RemoveFirst(name, u'>');
  }
  // Starts as not found; the max() below turns a negative sum into an empty selection.
  int valueEnd = -1;
  int quoted = 0;
  THtmlMethod::FindAttributeValueEnd(rest, name, valueEnd, quoted);
  // An unquoted value ends before the blank or ">" that was found; a quoted
  // one includes its closing quote.
  Select(editor, start + KlText::Pos(name, tag) - 2, std::max(valueEnd + quoted, 0));
}

// The tag part of the walk; true when the key was swallowed.
bool TabInTag(TMarkupEditor &editor, bool shift) {
  int start = 0;
  int length = 0;
  if (!THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("<"),
                                      QStringLiteral(">")))
    return false;
  const QString tag = editor.TextRange(start - 1, length);
  const QString lower = KlText::LowerCase(tag);
  // A doctype is left in one step, with or without Shift and whatever the settings say.
  const bool declaration = lower.startsWith(QLatin1String("<!doctype"));
  if (declaration) {
    PutCaret(editor, start + length - 1);
    return true;
  }
  // Inside a comment the key is not used up here, so a rule around the caret can still take it.
  if (tag.startsWith(QLatin1String("<!--")) || tag.endsWith(QLatin1String("-->")))
    return false;
  if (shift) {
    if (ReadSmartEditSetting("JumpTag") == 0)
      return false;
    PutCaret(editor, start + length - 1);
    return true;
  }
  if (ReadSmartEditSetting("OptimizedTagSelect") == 0)
    return false;
  SelectInTag(editor, tag, start, length);
  return true;
}

bool IsDeclarationGap(QChar before, QChar separator) {
  return before == u'\n' || before == TabKey || before == u' ' || before == separator;
}

// Shift+Tab in a rule: behind its last value, then onto a fresh declaration line.
void JumpInRule(TMarkupEditor &editor, THtmlMethod &html, TKlParser &parser, const QString &block,
                int start, int length) {
  const TKlString lastValue = parser.GetLastTokenOfKind(tkCssValue);
  // Token positions count from 1 within the block, and start counts from 1 too, hence the - 2. For
  // "{color:red}" at start 1, red has position 8 and length 3, so the caret goes to 10, right
  // behind it.
  if (lastValue.Kind != tkNone)
    PutCaret(editor, start + lastValue.Position + lastValue.Length - 2);
  if (!block.contains(u'\n'))
    return;
  // Called for its effect on the parser: GetPrevToken then gives the token before the last one.
  parser.GetLastToken();
  const TKlString previous = parser.GetPrevToken();
  const QString indent = html.GetDeclarationIndent(editor, start, length);
  if (previous.Kind == tkCssOther) {
    // The caret goes to the start of that token. An indent already there is stepped over,
    // otherwise it is inserted, so repeated jumps do not pile up indents.
    PutCaret(editor, start + previous.Position - 2);
    const int caret = editor.SelectionStart();
    if (!indent.isEmpty() && editor.TextRange(caret, static_cast<int>(indent.size())) == indent)
      PutCaret(editor, caret + static_cast<int>(indent.size()));
    else
      editor.SetSelectedText(indent);
  } else {
    editor.SetSelectedText(u'\n' + indent);
  }
}

// Tab in a rule: property name, then its value, then the next property,
// wrapping to the first. Returns the key: 0 when a token was selected.
QChar StepInRule(TMarkupEditor &editor, TKlParser &parser, int start) {
  const int caret = editor.SelectionStart();
  // The position within the block, from 1, of the character behind the caret: start 1 and caret 1
  // in "{color:red}" give 2, the "c".
  const int at = caret - start + 2;
  TKlString token = parser.GetTokenAt(at);
  QChar separator;
  if (token.Kind == tkCssName) {
    // The first Tab selects the name itself; once exactly that name is selected, the next Tab goes
    // on to its value.
    if (editor.SelectedText() == token.Text)
      token = parser.GetNextTokenOfKindAfter(at, tkCssValue);
    separator = u';';
  } else if (token.Kind == tkCssValue) {
    if (editor.SelectedText() == token.Text) {
      token = parser.GetNextTokenOfKindAfter(at, tkCssName);
      if (token.Kind == tkNone)
        token = parser.GetFirstTokenOfKind(tkCssName);
    }
    separator = u':';
  } else {
    return TabKey;
  }
  // Without a selection, a caret just behind white space, or behind the ";" before a name or the
  // ":" before a value, is at a place for typing, so the Tab stays an ordinary one.
  if (editor.SelectionLength() == 0 && IsDeclarationGap(CharAt(editor, caret), separator))
    return TabKey;
  if (token.Kind == tkNone)
    return TabKey;
  Select(editor, start + token.Position - 2, token.Length);
  return QChar();
}

// The rule part of the walk; returns the key afterwards.
QChar TabInRule(TMarkupEditor &editor, THtmlMethod &html, QChar key, bool shift,
                bool &openCssCandidates) {
  int start = 0;
  int length = 0;
  // Without an enclosing rule the key goes back as the tag part left it, so a Tab used up there
  // stays used up.
  if (!THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("{"),
                                      QStringLiteral("}")))
    return key;
  if (ReadSmartEditSetting("OptimizedTagSelect") == 0)
    return key;
  const QString block = editor.TextRange(start - 1, length);
  TKlParser parser;
  parser.SetText(block);
  parser.SplitCssTokens();
  // Shift+Tab is used up inside a rule even when JumpTag is 0; that setting decides just about the
  // jump and the candidates.
  if (shift) {
    if (ReadSmartEditSetting("JumpTag") != 0) {
      JumpInRule(editor, html, parser, block, start, length);
      openCssCandidates = true;
    }
    return QChar();
  }
  return StepInRule(editor, parser, start);
}

}  // namespace

TKeyDownAction KeyDownAction(int key, Qt::KeyboardModifiers shift, bool hasSelection) {
  if (key == Qt::Key_Menu)
    return TKeyDownAction::ContextMenuEvent;
  if (key == Qt::Key_Escape && hasSelection)
    return TKeyDownAction::ClearSelection;
  const bool withShift = shift.testFlag(Qt::ShiftModifier);
  // Other keys held with Ctrl and Alt fall through to the Shift checks below.
  if (shift.testFlag(Qt::ControlModifier) && shift.testFlag(Qt::AltModifier)) {
    // With Shift held the platform reports Tab as Backtab.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && withShift))
      return TKeyDownAction::MarkPreviousTab;
    if (key == Qt::Key_Tab)
      return TKeyDownAction::MarkNextTab;
  }
  if (!withShift)
    return TKeyDownAction::None;
  switch (key) {
    case Qt::Key_CapsLock:
      return TKeyDownAction::RepaintStatusBar;
    case Qt::Key_Insert:
      return TKeyDownAction::Paste;
    case Qt::Key_Delete:
      // With Ctrl held or nothing selected, Delete keeps its ordinary meaning.
      if (!shift.testFlag(Qt::ControlModifier) && hasSelection)
        return TKeyDownAction::CutSelection;
      return TKeyDownAction::None;
    default:
      return TKeyDownAction::None;
  }
}

TKeyUpAction KeyUpAction(int key) {
  if (key == Qt::Key_NumLock)
    return TKeyUpAction::RepaintStatusBar;
  // Releasing Tab must not switch yet, or a second Tab could not move the mark further.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
    return TKeyUpAction::None;
  return TKeyUpAction::ActivateMarkedTab;
}

QChar WalkTab(TMarkupEditor &editor, THtmlMethod &html, bool shift, bool markupContext,
              bool &openCssCandidates) {
  // Cleared first, so the caller's flag is defined on every way out.
  openCssCandidates = false;
  if (!markupContext)
    return TabKey;
  QChar key = TabInTag(editor, shift) ? QChar() : TabKey;
  return TabInRule(editor, html, key, shift, openCssCandidates);
}

}  // namespace EditorKeyRouting
