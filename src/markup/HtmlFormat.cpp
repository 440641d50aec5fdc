#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "markup/MarkupText.h"
#include "platform/CodePage.h"
#include "platform/IniSettings.h"

#include <algorithm>
#include <deque>
#include <vector>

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

// One token as the layout walks it. Its texts are views into the text being
// re-indented (or into the records of the list given), so that a large page
// is laid out without a string per token.
struct TLayoutToken {
  // Tags only: the name that nesting compares, which always starts at the
  // tag's second character.
  QStringView Name() const { return NameSize > 0 ? Text.mid(1, NameSize) : QStringView(); }

  QStringView Text;
  int NameSize = 0;
  int Kind = ttNone;
};

bool IsVerbatimElement(QStringView name) {
  return KlText::SameLowered(name, u"pre") || KlText::SameLowered(name, u"textarea");
}

// Written as "<name .../>": an element closed where it starts, as the
// shapes of inline SVG and XHTML pages are.
bool IsSelfClosed(QStringView tag) {
  return tag.endsWith(u"/>");
}

// A tag that opens nothing: a declaration, an empty element, a self-closed
// one, or a stray ">" (which has no name).
bool OpensNothing(const TLayoutToken &token) {
  const QStringView name = token.Name();
  return name.isEmpty() || NameOpensNothing(name) || IsSelfClosed(token.Text);
}

// `name` is `opener` with a "/" in front.
bool Closes(QStringView name, QStringView opener) {
  return name.size() == opener.size() + 1 && name.startsWith(u'/') && name.mid(1) == opener;
}

bool ClosesIgnoringCase(QStringView name, QStringView opener) {
  return name.size() == opener.size() + 1 && name.startsWith(u'/') &&
         KlText::SameLowered(name.mid(1), opener);
}

// Takes the tokens in text order and keeps them as the layout walks them:
// named tags, trimmed texts without the empty ones, and pre and textarea
// elements folded into verbatim tokens.
class TLayoutTokens {
 public:
  void Add(QStringView piece, int kind) {
    if (FVerbatim) {
      AppendToVerbatim(piece);
      if (kind == ttTag && ClosesIgnoringCase(ElementNameOfTag(piece), FVerbatimName))
        FVerbatim = false;
      return;
    }
    if (kind == ttText) {
      const QStringView text = KlText::TrimmedView(piece);
      if (!text.isEmpty())
        Tokens.push_back({text, 0, ttText});
      return;
    }
    TLayoutToken token{piece, 0, kind};
    if (kind == ttTag) {
      const QStringView name = ElementNameOfTag(piece);
      token.NameSize = static_cast<int>(name.size());
      if (IsVerbatimElement(name) && !IsSelfClosed(piece)) {
        FVerbatim = true;
        FVerbatimName = name;
        token.Kind = ttVerbatim;
        token.NameSize = 0;
      }
    }
    Tokens.push_back(token);
  }

  std::vector<TLayoutToken> Tokens;

 private:
  // The pieces of one text follow each other, so the run grows as a view;
  // pieces from elsewhere are joined in a string of its own.
  void AppendToVerbatim(QStringView piece) {
    QStringView &run = Tokens.back().Text;
    if (piece.isEmpty())
      return;
    if (run.data() + run.size() == piece.data()) {
      run = QStringView(run.data(), run.size() + piece.size());
      return;
    }
    if (FJoined.empty() || run.data() != FJoined.back().constData())
      FJoined.push_back(run.toString());
    FJoined.back() += piece;
    run = FJoined.back();
  }

  bool FVerbatim = false;
  QStringView FVerbatimName;
  std::deque<QString> FJoined;
};

// Where a layout goes: the first pass only counts what it would write, so
// that the second writes into a result of exactly that size.
struct TLengthCounter {
  void operator+=(QStringView text) { Size += text.size(); }
  void operator+=(QChar) { ++Size; }
  qsizetype Size = 0;
};

struct TTextWriter {
  void operator+=(QStringView text) {
    std::copy(text.begin(), text.end(), Next);
    Next += text.size();
  }
  void operator+=(QChar c) { *Next++ = c; }
  QChar *Next;
};

// Appends text with every line trimmed and put after prefix, the lines
// joined with LF (none after the last).
template <typename TOut>
void AppendIndented(TOut &out, QStringView text, QStringView prefix) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype lineEnd = text.indexOf(u'\n', from);
    out += prefix;
    out += KlText::TrimmedView(text.mid(from, lineEnd < 0 ? text.size() - from : lineEnd - from));
    if (lineEnd < 0)
      return;
    out += u'\n';
    from = lineEnd + 1;
  }
}

// Start tags whose end tags never come (omitted, or differing in case) stay
// open and deepen the rest of the page; past this depth a line is indented
// no further, so that the result stays within a fixed factor of the text
// however many elements are left open.
constexpr size_t MaxIndentLevel = 64;

// The unit repeated for each level, grown as the levels deepen.
class TIndents {
 public:
  explicit TIndents(QString unit) : FUnit(std::move(unit)) {}
  QStringView At(size_t level) {
    const qsizetype size = FUnit.size() * static_cast<qsizetype>(std::min(level, MaxIndentLevel));
    while (FRun.size() < size) FRun += FUnit;
    return QStringView(FRun).left(size);
  }

 private:
  QString FUnit;
  QString FRun;
};

template <typename TOut>
void LayoutInto(TOut &out, const std::vector<TLayoutToken> &tokens, TIndents &indents) {
  std::vector<QStringView> open;
  bool inlineElement = false;
  const auto indented = [&](QStringView text) {
    AppendIndented(out, text, indents.At(open.size()));
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TLayoutToken &token = tokens[i];
    const QStringView name = token.Name();
    if (token.Kind == ttTag && name.startsWith(u'/')) {
      if (!open.empty() && open.back() == name.mid(1))
        open.pop_back();
      if (inlineElement)
        out += token.Text;
      else
        indented(token.Text);
      out += u'\n';
      inlineElement = false;
    } else if (token.Kind == ttTag && OpensNothing(token)) {
      indented(token.Text);
      out += u'\n';
    } else if (token.Kind == ttTag) {
      // The matching end tag is the very next token exactly when that token
      // closes this name; looking no further keeps pages with many unclosed
      // elements linear.
      const bool empty = i + 1 < tokens.size() && Closes(tokens[i + 1].Name(), name);
      indented(token.Text);
      if (!empty)
        out += u'\n';
      open.push_back(name);
      inlineElement = empty;
    } else if (inlineElement && (token.Kind == ttText || token.Kind == ttComment)) {
      out += token.Text;
    } else if (token.Kind == ttScript || token.Kind == ttStyle) {
      out += token.Text;
      out += u'\n';
    } else if (token.Kind == ttVerbatim) {
      out += indents.At(open.size());
      out += token.Text;
      out += u'\n';
    } else {
      indented(token.Text);
      out += u'\n';
    }
  }
}

QString Layout(const std::vector<TLayoutToken> &tokens) {
  TIndents indents(IndentUnit());
  TLengthCounter counter;
  LayoutInto(counter, tokens, indents);
  QString out(counter.Size, Qt::Uninitialized);
  TTextWriter writer{out.data()};
  LayoutInto(writer, tokens, indents);
  return out;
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

}  // namespace

QString THtmlMethod::FormatHtml(const QString &text) {
  // The tokens straight from the scanner, with the text that it passes over
  // before a ">" that no "<" follows: the re-indented page replaces the
  // whole text, so that text comes back as text tokens instead of being lost.
  const QStringView view(text);
  TLayoutTokens tokens;
  // At most a tag and a text before it for each "<", and a last text.
  tokens.Tokens.reserve(2 * static_cast<size_t>(view.count(u'<')) + 2);
  qsizetype covered = 0;
  bool any = false;
  ForEachToken(text, [&](int start, int length, int kind, int) {
    any = true;
    const qsizetype position = start - 1;
    if (position > covered)
      tokens.Add(view.mid(covered, position - covered), ttText);
    covered = std::max(covered, position + length);
    tokens.Add(view.mid(position, length), kind);
  });
  if (!any)
    return QString();
  if (view.size() > covered)
    tokens.Add(view.mid(covered), ttText);
  return Layout(tokens.Tokens);
}

QString THtmlMethod::FormatTagList(const TTagList &list) {
  TLayoutTokens tokens;
  for (const TTagData &record : list) tokens.Add(record.TextView(), record.Kind);
  return Layout(tokens.Tokens);
}

QString THtmlMethod::IndentBlock(const QString &text, const QString &unit, int level) {
  QString out;
  AppendIndented(out, text, RepeatText(unit, level));
  return out;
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
