/*
 * Cuts a text into tokens and walks them with a cursor. SetText fills FTokens with one token per
 * line; the Split methods then replace that list with finer tokens, each keeping its position in
 * the full text and its line index. The Get methods search the list and store what they find, or a
 * default token on failure, in FCurrent, which the next relative step starts from. The Split
 * methods leave FCurrent alone, so a relative step after a split has to find that token again by
 * comparing it with the new list.
 */
#include "markup/KlParser.h"

namespace {

TKlString MakeToken(const QString &text, int position, int lineIndex, int kind, bool lineEnd,
                    int newlineKind = 2) {
  TKlString token;
  token.Text = text;
  token.Position = position;
  // Length and Position count UTF-16 units, as QString does, not visible characters.
  token.Length = static_cast<int>(text.size());
  token.LineIndex = lineIndex;
  token.Kind = kind;
  token.LineEnd = lineEnd;
  token.NewlineKind = newlineKind;
  return token;
}

// Both ends are inclusive, as for a caret: a token at position 1 with length 3 contains 1 to 4. A
// position on the border of two adjacent tokens therefore lies in both, and callers decide by
// search direction which one wins.
bool Contains(const TKlString &token, int position) {
  return token.Position <= position && position <= token.Position + token.Length;
}

bool IsBlankOrBrace(QChar c, QChar brace) {
  return c == u'\t' || c == u' ' || c == brace;
}

// Cuts every token at each occurrence of `separator`, keeping the separator at
// the end of its piece.
// The first ";" that ends a statement: one inside a quoted string or inside
// parentheses (a url() holding a data URL) is part of the value.
qsizetype StatementEnd(const QString &text) {
  QChar quote;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      // An escaped character is skipped whole, so \" does not close the string.
      if (c == u'\\')
        ++i;
      else if (c == quote)
        quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'(') {
      // Parentheses are counted outside quotes only. In url(data:a;b); the semicolon at index 10
      // is passed over at depth 1 and index 13 is returned.
      ++depth;
    } else if (c == u')' && depth > 0) {
      // A stray closing parenthesis is ignored; a negative depth would hide every later semicolon.
      --depth;
    } else if (c == u';' && depth == 0) {
      return i;
    }
  }
  // An unclosed quote or parenthesis also ends here, so the rest of the token stays in one piece.
  // Each call starts afresh, so no quote or depth carries over from one line token to the next.
  return -1;
}

// The semicolon stays with its piece: a:b;c:d at position 1 gives a:b; at 1 and c:d at 5. Only the
// last piece of a token is marked LineEnd.
std::vector<TKlString> SplitStatements(const std::vector<TKlString> &tokens) {
  std::vector<TKlString> result;
  for (const TKlString &token : tokens) {
    QString rest = token.Text;
    int offset = 0;
    bool cut = false;
    qsizetype semicolon;
    while ((semicolon = StatementEnd(rest)) >= 0) {
      const QString piece = rest.left(semicolon + 1);
      rest.remove(0, semicolon + 1);
      result.push_back(
          MakeToken(piece, token.Position + offset, token.LineIndex, tkCssOther, rest.isEmpty()));
      offset += static_cast<int>(piece.size());
      cut = true;
    }
    if (!cut)
      result.push_back(token);
    else if (!rest.isEmpty())
      result.push_back(MakeToken(rest, token.Position + offset, token.LineIndex, tkCssOther, true));
  }
  return result;
}

std::vector<TKlString> SplitNamesAndValues(const std::vector<TKlString> &tokens) {
  std::vector<TKlString> result;
  for (const TKlString &token : tokens) {
    // The first colon divides name from value, so later ones, as in a URL, stay in the value. The
    // colon itself ends the name.
    const qsizetype colon = token.Text.indexOf(u':');
    if (colon < 0) {
      result.push_back(
          MakeToken(token.Text, token.Position, token.LineIndex, tkCssOther, token.LineEnd));
      continue;
    }
    const QString name = token.Text.left(colon + 1);
    const QString value = token.Text.mid(colon + 1);
    // An empty value is dropped by SplitBlanksAndBraces, so the name must then carry the LineEnd
    // mark or it would be lost.
    result.push_back(MakeToken(name, token.Position, token.LineIndex, tkCssName,
                               value.isEmpty() && token.LineEnd));
    result.push_back(MakeToken(value, token.Position + static_cast<int>(name.size()),
                               token.LineIndex, tkCssValue, token.LineEnd));
  }
  return result;
}

// Moves blanks and opening braces before a name, and blanks and closing braces after a value, into
// tkCssOther tokens. Blanks between the colon and the value stay in the value.
std::vector<TKlString> SplitBlanksAndBraces(const std::vector<TKlString> &tokens) {
  std::vector<TKlString> result;
  for (const TKlString &token : tokens) {
    const QString &text = token.Text;
    if (token.Kind == tkCssValue && text.isEmpty())
      continue;
    if (token.Kind == tkCssName) {
      qsizetype run = 0;
      while (run < text.size() && IsBlankOrBrace(text[run], u'{')) ++run;
      // A name made by SplitNamesAndValues ends in a colon, which stops the run: "{ color:"
      // becomes "{ " and "color:".
      if (run > 0 && run < text.size()) {
        result.push_back(
            MakeToken(text.left(run), token.Position, token.LineIndex, tkCssOther, false));
        result.push_back(MakeToken(text.mid(run), token.Position + static_cast<int>(run),
                                   token.LineIndex, tkCssName, token.LineEnd));
        continue;
      }
    } else if (token.Kind == tkCssValue) {
      qsizetype keep = text.size();
      while (keep > 0 && IsBlankOrBrace(text[keep - 1], u'}')) --keep;
      // "red }" is cut at 3 into "red" and " }". A value made up of nothing but blanks and braces
      // has keep at 0 and passes through unchanged as tkCssValue.
      if (keep > 0 && keep < text.size()) {
        result.push_back(
            MakeToken(text.left(keep), token.Position, token.LineIndex, tkCssValue, false));
        result.push_back(MakeToken(text.mid(keep), token.Position + static_cast<int>(keep),
                                   token.LineIndex, tkCssOther, token.LineEnd));
        continue;
      }
    }
    result.push_back(token);
  }
  return result;
}

}  // namespace

// NewlineKind takes no part in the comparison. Position and Kind do, so equal text elsewhere, or
// the same text after a split has changed its kind, is a different token.
bool TKlString::operator==(const TKlString &other) const {
  return Position == other.Position && Length == other.Length && Kind == other.Kind &&
         LineIndex == other.LineIndex && LineEnd == other.LineEnd && Text == other.Text;
}

void TKlParser::SetText(const QString &text) {
  FTokens.clear();
  // The old current token belongs to the previous text and must not be matched against the new
  // list.
  MakeCurrent(TKlString());
  FText = text;

  QString lineBreak = QStringLiteral("\n");
  int newlineKind = 2;
  // One line break is chosen for the whole text, and \r\n has to be tested first because it also
  // contains \r. In mixed text the other breaks stay inside the line tokens.
  if (text.contains(QLatin1String("\r\n"))) {
    lineBreak = QStringLiteral("\r\n");
    newlineKind = 0;
  } else if (text.contains(u'\r')) {
    lineBreak = QStringLiteral("\r");
    newlineKind = 1;
  }

  qsizetype from = 0;
  int line = 0;
  qsizetype found;
  while ((found = text.indexOf(lineBreak, from)) >= 0) {
    // Positions start at 1, hence the added one. LineEnd is true here because a break follows the
    // line.
    FTokens.push_back(MakeToken(text.mid(from, found - from), static_cast<int>(from) + 1, line,
                                tkLine, true, newlineKind));
    from = found + lineBreak.size();
    ++line;
  }
  // Text that ends in a break gets no extra empty line, and empty text gives no tokens at all.
  if (from < text.size())
    FTokens.push_back(
        MakeToken(text.mid(from), static_cast<int>(from) + 1, line, tkLine, false, newlineKind));
}

// Unlike the CSS cuts, this drops the separator: a>b at position 1 gives a at 1 and b at 3.
// Consecutive brackets produce empty pieces.
void TKlParser::SplitAtTagEnds() {
  std::vector<TKlString> result;
  for (const TKlString &token : FTokens) {
    QString rest = token.Text;
    int offset = 0;
    bool cut = false;
    qsizetype bracket;
    while ((bracket = rest.indexOf(u'>')) >= 0) {
      const QString piece = rest.left(bracket);
      rest.remove(0, bracket + 1);
      result.push_back(
          MakeToken(piece, token.Position + offset, token.LineIndex, tkTagPiece, rest.isEmpty()));
      // The extra one accounts for the dropped bracket, keeping later positions true to the full
      // text.
      offset += static_cast<int>(piece.size()) + 1;
      cut = true;
    }
    if (!cut) {
      TKlString whole = token;
      whole.Kind = tkTagPiece;
      result.push_back(whole);
    } else if (!rest.isEmpty()) {
      result.push_back(MakeToken(rest, token.Position + offset, token.LineIndex, tkTagPiece, true));
    }
  }
  FTokens = std::move(result);
}

// The order matters: names and values are told apart within single statements, and the last pass
// relies on the kinds set by the second.
void TKlParser::SplitCssTokens() {
  FTokens = SplitStatements(FTokens);
  FTokens = SplitNamesAndValues(FTokens);
  FTokens = SplitBlanksAndBraces(FTokens);
}

// Walks each line once by offsets: cutting the pieces off its front would
// copy the rest of a long line for every placeholder in it.
void TKlParser::SplitPlaceholders() {
  std::vector<TKlString> result;
  result.reserve(FTokens.size());
  for (const TKlString &token : FTokens) {
    const QString &text = token.Text;
    qsizetype at = 0;
    bool cut = false;
    qsizetype opener;
    while ((opener = text.indexOf(QLatin1String("${"), at)) >= 0) {
      // The plain piece is pushed even when empty, so a placeholder is always preceded by a
      // tkPlain token. For a${b}c the result is a, ${b} and c, at offsets 0, 1 and 5.
      result.push_back(MakeToken(text.mid(at, opener - at), token.Position + static_cast<int>(at),
                                 token.LineIndex, tkPlain, false));
      cut = true;
      at = opener;
      const qsizetype closer = text.indexOf(u'}', opener);
      // Without a closing brace, at stays on the opener and the code after the loop adds the
      // remainder as plain text.
      if (closer < 0)
        break;
      at = closer + 1;
      result.push_back(MakeToken(text.mid(opener, at - opener),
                                 token.Position + static_cast<int>(opener), token.LineIndex,
                                 tkPlaceholder, at == text.size()));
    }
    if (!cut) {
      TKlString whole = token;
      whole.Kind = tkPlain;
      result.push_back(whole);
    } else if (at < text.size()) {
      result.push_back(MakeToken(text.mid(at), token.Position + static_cast<int>(at),
                                 token.LineIndex, tkPlain, true));
    }
  }
  FTokens = std::move(result);
}

// Serves mostly to store a default token after a failed search. The index of -1 marks that no list
// entry is known.
TKlString TKlParser::MakeCurrent(const TKlString &token) {
  FCurrent = token;
  FCurrentIndex = -1;
  return token;
}

TKlString TKlParser::MakeCurrentAt(size_t index) {
  FCurrent = FTokens[index];
  FCurrentIndex = static_cast<int>(index);
  return FCurrent;
}

// The remembered index is used only if that entry still equals the current token, since a split
// may have moved or replaced it. Otherwise the list is searched from the front, and -1 means the
// token is gone.
int TKlParser::IndexOfCurrent() const {
  if (FCurrentIndex >= 0 && FCurrentIndex < static_cast<int>(FTokens.size()) &&
      FTokens[FCurrentIndex] == FCurrent)
    return FCurrentIndex;
  for (size_t i = 0; i < FTokens.size(); ++i)
    if (FTokens[i] == FCurrent)
      return static_cast<int>(i);
  return -1;
}

// Differs from IndexOfCurrent only in the fallback, which searches from the back, so among equal
// tokens a backward step starts at the last one.
int TKlParser::LastIndexOfCurrent() const {
  if (FCurrentIndex >= 0 && FCurrentIndex < static_cast<int>(FTokens.size()) &&
      FTokens[FCurrentIndex] == FCurrent)
    return FCurrentIndex;
  for (size_t i = FTokens.size(); i-- > 0;)
    if (FTokens[i] == FCurrent)
      return static_cast<int>(i);
  return -1;
}

TKlString TKlParser::GetTokenAt(int position) {
  // Searching backwards lets the later token win on a shared border: with tokens covering 1 to 4
  // and 4 to 6, position 4 gives the second.
  for (size_t i = FTokens.size(); i-- > 0;)
    if (Contains(FTokens[i], position))
      return MakeCurrentAt(i);
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetNextTokenOfKindAfter(int position, int kind) {
  bool marked = false;
  for (size_t i = 0; i < FTokens.size(); ++i) {
    // Every token touching the position is skipped, both neighbours on a border included. If none
    // contains it, nothing is marked and the result is a default token.
    if (Contains(FTokens[i], position)) {
      marked = true;
      continue;
    }
    if (marked && FTokens[i].Kind == kind)
      return MakeCurrentAt(i);
  }
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetFirstTokenOfKind(int kind) {
  for (size_t i = 0; i < FTokens.size(); ++i)
    if (FTokens[i].Kind == kind)
      return MakeCurrentAt(i);
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetLastTokenOfKind(int kind) {
  for (size_t i = FTokens.size(); i-- > 0;)
    if (FTokens[i].Kind == kind)
      return MakeCurrentAt(i);
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetLastToken() {
  return FTokens.empty() ? MakeCurrent(TKlString()) : MakeCurrentAt(FTokens.size() - 1);
}

TKlString TKlParser::GetNextTokenOfKind(int kind) {
  if (!HasCurrent())
    return GetFirstTokenOfKind(kind);
  const int current = IndexOfCurrent();
  // A current token that is no longer in the list ends the walk; starting from -1 + 1 would
  // silently restart at the first token.
  if (current >= 0)
    for (size_t i = current + 1; i < FTokens.size(); ++i)
      if (FTokens[i].Kind == kind)
        return MakeCurrentAt(i);
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetPrevTokenOfKind(int kind) {
  if (!HasCurrent())
    return GetLastTokenOfKind(kind);
  const int current = LastIndexOfCurrent();
  // With current at 0 or -1 the loop does not run, so the start of the list and a vanished token
  // both give a default token.
  for (int i = current - 1; i >= 0; --i)
    if (FTokens[i].Kind == kind)
      return MakeCurrentAt(i);
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetNextToken() {
  if (!HasCurrent())
    return FTokens.empty() ? MakeCurrent(TKlString()) : MakeCurrentAt(0);
  const int current = IndexOfCurrent();
  if (current >= 0 && current + 1 < static_cast<int>(FTokens.size()))
    return MakeCurrentAt(current + 1);
  return MakeCurrent(TKlString());
}

TKlString TKlParser::GetPrevToken() {
  if (!HasCurrent())
    return GetLastToken();
  const int current = LastIndexOfCurrent();
  if (current > 0)
    return MakeCurrentAt(current - 1);
  return MakeCurrent(TKlString());
}

// Looks ahead without moving the cursor. With no current token it answers false, although
// GetNextTokenOfKind would then search from the first token, so a loop must fetch its first token
// before testing.
bool TKlParser::HasNextTokenOfKind(int kind) const {
  if (!HasCurrent())
    return false;
  const int current = IndexOfCurrent();
  if (current < 0)
    return false;
  for (size_t i = current + 1; i < FTokens.size(); ++i)
    if (FTokens[i].Kind == kind)
      return true;
  return false;
}

bool TKlParser::HasNextToken() const {
  if (!HasCurrent())
    return false;
  const int current = IndexOfCurrent();
  return current >= 0 && current + 1 < static_cast<int>(FTokens.size());
}

// Index equals the line number only while the list is as SetText left it. Once a split has changed
// the kinds, the tkLine test makes this return a default token. The cursor is not moved.
TKlString TKlParser::GetLine(int index) const {
  if (index < 0 || index >= static_cast<int>(FTokens.size()) || FTokens[index].Kind != tkLine)
    return TKlString();
  return FTokens[index];
}
