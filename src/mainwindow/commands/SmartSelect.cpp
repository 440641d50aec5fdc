#include "mainwindow/commands/SmartSelect.h"

#include "markup/CssColor.h"
#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "platform/IniSettings.h"

namespace {

void Select(TMarkupEditor &editor, int start, int length) {
  editor.SetSelectionStart(start);
  editor.SetSelectionLength(length);
}

// The pair at the caret as the 1-based start of its opener and its length.
struct TPair {
  int P = 0;
  int L = 0;
};

bool EnclosingPair(TMarkupEditor &editor, const QString &open, const QString &close, TPair &pair) {
  return THtmlMethod::FindEnclosingPair(editor, pair.P, pair.L, open, close);
}

bool SelectAttributeValue(TMarkupEditor &editor) {
  TPair quotes;
  if (!EnclosingPair(editor, QStringLiteral("\""), QStringLiteral("\""), quotes) || quotes.P < 2)
    return false;
  if (editor.TextRange(quotes.P - 2, 1) != QLatin1String("="))
    return false;
  Select(editor, quotes.P, quotes.L - 2);
  return true;
}

// The tag from its "<" (0-based) through the end of its partner, searched
// backwards from an end tag or forwards from a start tag.
bool SelectTagPair(TMarkupEditor &editor, const TPair &tag, const QString &tagText) {
  TTagList tags;
  int match = 0;
  if (tagText.contains(QLatin1String("</"))) {
    THtmlMethod::ListTags(editor.TextRange(0, tag.P - 1 + tag.L), tags);
    THtmlMethod::FilterTagList(tags, false, true, false, false);
    if (tags.empty() ||
        !THtmlMethod::FindMatchingTag(tags, static_cast<int>(tags.size()) - 1, match, true))
      return false;
    const int q = tags[match].Position;
    Select(editor, q, tag.P + tag.L - 1 - q);
    return true;
  }
  THtmlMethod::ListTags(editor.TextRange(tag.P - 1, editor.TextLength()), tags);
  THtmlMethod::FilterTagList(tags, false, true, false, false);
  if (tags.empty() || !THtmlMethod::FindMatchingTag(tags, 0, match, false))
    return false;
  Select(editor, tag.P - 1, tags[match].Position + tags[match].Length);
  return true;
}

bool SelectWholeTag(TMarkupEditor &editor, int caret, const TPair &tag, const QString &tagText) {
  int nameEnd = 0;
  if (tagText.contains(QLatin1String("<!--"))) {
    nameEnd = 4;
  } else {
    const int space = static_cast<int>(tagText.indexOf(u' '));
    nameEnd = space >= 0 ? space : static_cast<int>(tagText.size());
  }
  if (caret >= tag.P + nameEnd)
    return false;
  Select(editor, tag.P - 1, tag.L);
  return true;
}

bool SelectInTag(TMarkupEditor &editor, int caret, bool ctrl, const TSmartSelectOptions &options) {
  TPair tag;
  if (!EnclosingPair(editor, QStringLiteral("<"), QStringLiteral(">"), tag))
    return false;
  if (SelectAttributeValue(editor))
    return true;
  const QString tagText = editor.TextRange(tag.P - 1, tag.L);
  qsizetype nameEnd = tagText.indexOf(u' ');
  if (nameEnd < 0)
    nameEnd = tagText.indexOf(u'>');
  const int n = static_cast<int>(nameEnd) + 1;
  const bool pairWanted = options.SmartTagSelectWithCloseTag != ctrl;
  if (caret + 1 < tag.P + n && pairWanted && !tagText.startsWith(QLatin1String("<!")) &&
      !tagText.startsWith(QLatin1String("<?")))
    return SelectTagPair(editor, tag, tagText);
  return SelectWholeTag(editor, caret, tag, tagText);
}

bool SelectCssPart(TMarkupEditor &editor, int caret) {
  TPair block;
  if (!EnclosingPair(editor, QStringLiteral("{"), QStringLiteral("}"), block))
    return false;
  TKlParser parser;
  parser.SetText(editor.TextRange(block.P - 1, block.L));
  parser.SplitCssTokens();
  const TKlString token = parser.GetTokenAt(caret - block.P + 2);
  if (token.Kind != tkCssName && token.Kind != tkCssValue)
    return false;
  // A name token ends with its colon; a value token with its semicolon, or
  // with its last character where the block's "}" or the line's end closes
  // it. A value starts with the blanks after its colon and may end with the
  // "!important" flag and comments; the selection is the value alone, as the
  // colour tools read and replace it (the whole of it when the caret is on
  // what trails it).
  const int start = block.P + token.Position - 2;
  int length = token.Length;
  if (token.Kind == tkCssName || token.Text.endsWith(u';'))
    --length;
  const QString text = editor.TextRange(start, length);
  if (token.Kind == tkCssValue) {
    const int bare = CssColor::BareValueLength(text);
    if (caret < start + bare)
      length = bare;
  }
  int leading = 0;
  while (leading < length && text[leading].isSpace()) ++leading;
  int trailing = 0;
  while (trailing < length - leading && text[length - 1 - trailing].isSpace()) ++trailing;
  Select(editor, start + leading, length - leading - trailing);
  return true;
}

bool SelectBetweenTags(TMarkupEditor &editor) {
  TPair text;
  if (!EnclosingPair(editor, QStringLiteral(">"), QStringLiteral("<"), text))
    return false;
  Select(editor, text.P, text.L - 2);
  return true;
}

}  // namespace

TSmartSelectOptions TSmartSelectOptions::Read() {
  const QString file = QStringLiteral("Kestline.ini");
  const QString section = QStringLiteral("SMARTEDIT");
  TSmartSelectOptions options;
  options.SmartTagSelect = Settings().ReadIniInteger(file, section, "SmartTagSelect", 1) != 0;
  options.SmartTagSelectWithCloseTag =
      Settings().ReadIniInteger(file, section, "SmartTagSelectWithCloseTag", 0) != 0;
  options.SmartCssSelect = Settings().ReadIniInteger(file, section, "SmartCssSelect", 1) != 0;
  return options;
}

bool SmartSelect(TMarkupEditor &editor, bool ctrl, const TSmartSelectOptions &options) {
  const int caret = editor.SelectionStart();
  if (options.SmartTagSelect && SelectInTag(editor, caret, ctrl, options))
    return true;
  if (options.SmartCssSelect && SelectCssPart(editor, caret))
    return true;
  return ctrl && SelectBetweenTags(editor);
}
