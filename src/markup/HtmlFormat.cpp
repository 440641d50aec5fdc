#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "markup/MarkupText.h"
#include "platform/CodePage.h"
#include "platform/IniSettings.h"

#include <algorithm>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");

int ReadSetting(const char *section, const char *key, int defaultValue) {
  return Settings().ReadIniInteger(IniFile, QString::fromLatin1(section), QString::fromLatin1(key),
                                   defaultValue);
}

QString IndentUnit() {
  const int type = ReadSetting("FORMAT", "FormatIndentType", 1);
  const int count = ReadSetting("FORMAT", "FormatIndentCharCount", 2);
  if (type == 0)
    return QStringLiteral("\t");
  if (type == 1)
    return QString(std::max(count, 0), u' ');
  return QString();
}

int TabSpaceCount() {
  return ReadSetting("CARET", "TabSpaceCount", 4);
}

// A run of pre or textarea content, start and end tag included, copied as
// it stands: re-indenting it would change what the page shows.
constexpr int ttVerbatim = 100;

// The tag's name: up to the first blank, else up to its ">" (unless that is
// its first character), without a closing "/".
QString TagName(const QString &tag) {
  qsizetype end = -1;
  for (qsizetype i = 0; i < tag.size() && end < 0; ++i)
    if (tag[i] == u' ' || tag[i] == u'\t' || tag[i] == u'\r' || tag[i] == u'\n')
      end = i;
  if (end < 0) {
    const qsizetype bracket = tag.indexOf(u'>');
    end = bracket > 0 ? bracket : tag.size();
  }
  QString name = tag.mid(1, end - 1);
  if (name.size() > 1 && name.endsWith(u'/') && !name.startsWith(u'/'))
    name.chop(1);
  return name;
}

bool IsVerbatimElement(const QString &name) {
  const QString lower = KlText::LowerCase(name);
  return lower == QLatin1String("pre") || lower == QLatin1String("textarea");
}

// A stray ">" has no name and opens nothing.
bool IsVoidTag(const QString &name) {
  const QString lower = KlText::LowerCase(name);
  return name.isEmpty() || THtmlMethod::IsVoidElement(name) || lower == QLatin1String("!doctype") ||
         lower == QLatin1String("?php");
}

// The list as the layout walks it: named tags, trimmed texts without the
// empty ones, and pre and textarea elements folded into verbatim tokens.
TTagList PrepareTokens(const TTagList &list) {
  TTagList tokens;
  tokens.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const TTagData &token = list[i];
    if (token.Kind == ttText) {
      QString text = KlText::Trim(token.Text);
      if (!text.isEmpty())
        tokens.emplace_back(std::move(text), token.Position, token.Length, ttText, 0);
      continue;
    }
    tokens.push_back(token);
    if (token.Kind != ttTag)
      continue;
    TTagData &tag = tokens.back();
    tag.Name = TagName(tag.Text);
    if (!IsVerbatimElement(tag.Name))
      continue;
    const QString closer = u'/' + KlText::LowerCase(tag.Name);
    tag.Kind = ttVerbatim;
    while (++i < list.size()) {
      tag.Text += list[i].Text;
      if (list[i].Kind == ttTag && KlText::LowerCase(TagName(list[i].Text)) == closer)
        break;
    }
    tag.Name.clear();
  }
  return tokens;
}

// Columns of a piece of line text: a TAB counts as the tab width, any other
// character as its byte count in code page 932.
int TextWidth(const QString &text) {
  const int tabs = static_cast<int>(text.count(u'\t'));
  QString rest = text;
  rest.remove(u'\t');
  return tabs * std::max(TabSpaceCount(), 0) +
         static_cast<int>(CodePage::Encode(932, rest).Bytes.size());
}

struct TLineSpan {
  int Start = 0;
  int Length = 0;
};

// The line of the text that holds position (counted from 0).
TLineSpan LineAt(const QString &text, int position) {
  const int start = position <= 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\n', position - 1)) + 1;
  qsizetype end = text.indexOf(u'\n', start);
  if (end < 0)
    end = text.size();
  return {start, static_cast<int>(end) - start};
}

QString ShiftLine(const QString &line, bool shift, int tabWidth) {
  if (!shift)
    return QString(tabWidth, u' ') + line;
  if (line.startsWith(u'\t'))
    return line.mid(1);
  int blanks = 0;
  while (blanks < line.size() && blanks < tabWidth && line[blanks] == u' ') ++blanks;
  return line.mid(blanks);
}

// The scanner passes over the text before a ">" that no "<" follows; the
// re-indented page replaces the whole text, so such text comes back as text
// tokens instead of being lost.
TTagList WithSkippedText(const QString &text, TTagList list) {
  TTagList complete;
  complete.reserve(list.size());
  int covered = 0;
  const auto addGap = [&](int upTo) {
    if (upTo > covered)
      complete.emplace_back(text.mid(covered, upTo - covered), covered, upTo - covered, ttText, 0);
  };
  for (TTagData &token : list) {
    addGap(token.Position);
    covered = std::max(covered, token.Position + token.Length);
    complete.push_back(std::move(token));
  }
  addGap(static_cast<int>(text.size()));
  return complete;
}

}  // namespace

QString THtmlMethod::FormatHtml(const QString &text) {
  TTagList list;
  if (!ScanTags(text, list, false))
    return QString();
  return FormatTagList(WithSkippedText(text, std::move(list)));
}

QString THtmlMethod::FormatTagList(const TTagList &list) {
  const QString unit = IndentUnit();
  const TTagList tokens = PrepareTokens(list);
  std::vector<QString> open;
  bool inlineElement = false;
  QString out;
  qsizetype characters = 0;
  for (const TTagData &token : tokens) characters += token.Text.size() + 1;
  out.reserve(characters + characters / 2);
  const auto indented = [&](const QString &text) {
    return IndentBlock(text, unit, static_cast<int>(open.size()));
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TTagData &token = tokens[i];
    if (token.Kind == ttTag && token.Name.startsWith(u'/')) {
      if (!open.empty() && open.back() == token.Name.mid(1))
        open.pop_back();
      out += (inlineElement ? token.Text : indented(token.Text)) + u'\n';
      inlineElement = false;
    } else if (token.Kind == ttTag && IsVoidTag(token.Name)) {
      out += indented(token.Text) + u'\n';
    } else if (token.Kind == ttTag) {
      // The matching end tag is the very next token exactly when that token
      // closes this name; looking no further keeps pages with many unclosed
      // elements linear.
      const bool empty = i + 1 < tokens.size() && tokens[i + 1].Name == u'/' + token.Name;
      out += indented(token.Text);
      if (!empty)
        out += u'\n';
      open.push_back(token.Name);
      inlineElement = empty;
    } else if (inlineElement && (token.Kind == ttText || token.Kind == ttComment)) {
      out += token.Text;
    } else if (token.Kind == ttScript || token.Kind == ttStyle) {
      out += token.Text + u'\n';
    } else if (token.Kind == ttVerbatim) {
      out += RepeatText(unit, static_cast<int>(open.size())) + token.Text + u'\n';
    } else {
      out += indented(token.Text) + u'\n';
    }
  }
  return out;
}

QString THtmlMethod::IndentBlock(const QString &text, const QString &unit, int level) {
  const QString prefix = RepeatText(unit, level);
  QStringList lines = text.split(u'\n');
  for (QString &line : lines) line = prefix + KlText::Trim(line);
  return lines.join(u'\n');
}

QString THtmlMethod::RepeatText(const QString &text, int count) {
  return count < 1 ? QString() : text.repeated(count);
}

int THtmlMethod::HandleTabKey(TMarkupEditor &editor, bool shift) {
  const int tabWidth = TabSpaceCount();
  // Without a tab width there is no tab stop to pad to: the editor types TAB.
  if (ReadSetting("CARET", "UseSoftTab", 0) == 0 || tabWidth < 1)
    return 9;
  NormalizeSelection(editor);
  const QString text = editor.Text();
  const int start = editor.SelectionStart();
  const int end = start + editor.SelectionLength();
  const TLineSpan caretLine = LineAt(text, end);
  if (start >= caretLine.Start) {
    const int width = TextWidth(text.mid(caretLine.Start, start - caretLine.Start));
    editor.SetSelectedText(QString(tabWidth - width % tabWidth, u' '));
    return 0;
  }
  SelectWholeLines(editor);
  QString block = editor.SelectedText();
  const bool endsWithLf = block.endsWith(u'\n');
  if (endsWithLf) {
    block.chop(1);
    editor.SetSelectionLength(editor.SelectionLength() - 1);
  }
  TKlParser parser;
  parser.SetText(block);
  QStringList lines;
  for (const TKlString &line : parser.Tokens()) lines.append(ShiftLine(line.Text, shift, tabWidth));
  const QString result = lines.join(u'\n');
  const int blockStart = editor.SelectionStart();
  editor.SetSelectedText(result);
  editor.SetSelectionStart(blockStart);
  editor.SetSelectionLength(static_cast<int>(result.size()) + (endsWithLf ? 1 : 0));
  return 0;
}

void THtmlMethod::SelectWholeLines(TMarkupEditor &editor) {
  NormalizeSelection(editor);
  const QString text = editor.Text();
  const int start = editor.SelectionStart();
  const int end = start + editor.SelectionLength();
  const bool endsWithLf = end > start && text[end - 1] == u'\n';
  const TLineSpan first = LineAt(text, start);
  const TLineSpan last = LineAt(text, endsWithLf ? end - 1 : end);
  editor.SetSelectionStart(first.Start);
  editor.SetSelectionLength(last.Start + last.Length + 1 - first.Start);
}

QString THtmlMethod::TrimLineEnds(const QString &text) {
  TKlParser parser;
  parser.SetText(text);
  QString out;
  for (const TKlString &line : parser.Tokens())
    out += KlText::TrimRight(line.Text) + QLatin1String("\r\n");
  return out;
}

QString THtmlMethod::GetColumnSpaces(TMarkupEditor &editor, int position) {
  const QString text = editor.Text();
  const int clamped = std::clamp(position, 0, static_cast<int>(text.size()));
  const TLineSpan line = LineAt(text, clamped);
  return QString(TextWidth(text.mid(line.Start, clamped - line.Start)), u' ');
}
