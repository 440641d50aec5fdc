#pragma once

#include <QString>

#include <vector>

// Kinds of TKlString; 0 is the empty token that every query returns when it
// finds nothing.
enum TKlTokenKind : int {
  tkNone = 0,
  tkCssName = 3,
  tkCssValue = 4,
  tkCssOther = 5,
  tkLine = 9,
  tkTagPiece = 10,
  tkPlain = 11,
  tkPlaceholder = 12,
};

// One token: its characters, where they stand in the parser's text (Position
// counts from 1), the line it comes from (from 0) and its kind.
struct TKlString {
  QString Text;
  int Position = 0;
  int Length = 0;
  int LineIndex = 0;
  int Kind = tkNone;
  bool LineEnd = false;
  // Line-break convention of the text: 0 CR+LF, 1 CR, 2 LF.
  int NewlineKind = 2;

  // NewlineKind is deliberately left out of the comparison.
  bool operator==(const TKlString &other) const;
};

// Cuts a text into lines and, on request, further into tag pieces, CSS
// statements or placeholders; keeps a current token for walking the list.
class TKlParser {
 public:
  TKlParser() = default;

  void SetText(const QString &text);
  void SplitAtTagEnds();
  void SplitCssTokens();
  void SplitPlaceholders();

  TKlString GetTokenAt(int position);
  TKlString GetNextTokenOfKindAfter(int position, int kind);
  TKlString GetFirstTokenOfKind(int kind);
  TKlString GetLastTokenOfKind(int kind);
  TKlString GetLastToken();
  TKlString GetNextTokenOfKind(int kind);
  TKlString GetPrevTokenOfKind(int kind);
  TKlString GetNextToken();
  TKlString GetPrevToken();
  bool HasNextTokenOfKind(int kind) const;
  bool HasNextToken() const;
  TKlString GetLine(int index) const;

  const QString &Text() const { return FText; }
  const TKlString &Current() const { return FCurrent; }
  const std::vector<TKlString> &Tokens() const { return FTokens; }

 private:
  TKlString MakeCurrent(const TKlString &token);
  TKlString MakeCurrentAt(size_t index);
  // Index of the first (or, from the back, last) token equal to Current; -1.
  // The index Current was taken from answers at once, so that walking the
  // tokens one by one stays linear in their number.
  int IndexOfCurrent() const;
  int LastIndexOfCurrent() const;
  bool HasCurrent() const { return FCurrent.Kind != tkNone; }

  QString FText;
  TKlString FCurrent;
  // Where FCurrent was taken from; -1 when unknown. Checked against the
  // tokens before use, as a split replaces them.
  int FCurrentIndex = -1;
  std::vector<TKlString> FTokens;
};
