/*
 * Splits text into coloured tokens row by row and stores the state in which each row ends, so that
 * after an edit parsing can stop once that state no longer changes. ScanRow starts from the
 * previous row's state, resumes a cut token through ParseToken and then calls NextToken until the
 * row is used up. Language parsers override these two and build on the scan routines here. Rows
 * must be parsed in ascending order. The last part creates one shared mode per language and picks
 * a mode by file extension.
 */
#include "editor/highlight/NotePadMode.h"

#include "editor/highlight/CharClass.h"
#include "editor/highlight/ModeBat.h"
#include "editor/highlight/ModeCSharp.h"
#include "editor/highlight/ModeCpp.h"
#include "editor/highlight/ModeCss.h"
#include "editor/highlight/ModeDefault.h"
#include "editor/highlight/ModeDelphi.h"
#include "editor/highlight/ModeHtml.h"
#include "editor/highlight/ModeJScript.h"
#include "editor/highlight/ModeJava.h"
#include "editor/highlight/ModePerl.h"
#include "editor/highlight/ModePython.h"
#include "editor/highlight/ModeRuby.h"
#include "editor/highlight/ModeUwsc.h"
#include "editor/highlight/ModeVBScript.h"
#include "editor/highlight/ModeVisualBasic.h"
#include "editor/text/NotePadString.h"
#include "editor/text/StringBuffer.h"
#include "editor/highlight/TokenBuffers.h"

#include <algorithm>
#include <array>

// ---- TNotePadMode

TNotePadMode::TNotePadMode() : FFileExtList(std::make_unique<TReserveList>(QStringList{}, false)) {}

bool TNotePadMode::HasExt(const QString &FileExt) const {
  // Entries are stored with their dot, so FileExt must have one too, as in ".cpp".
  return FFileExtList->Find(FileExt);
}

QString TNotePadMode::GetDefExt() const {
  // ".htm" gives "htm"; the count is tested first because an empty list has no entry 0.
  return ExtCount() == 0 ? QString() : GetExts(0).mid(1);
}

QString TNotePadMode::GetExts(int Index) const {
  return FFileExtList->Items(Index);
}

int TNotePadMode::ExtCount() const {
  return FFileExtList->Count();
}

QString TNotePadMode::FileExts() const {
  QStringList exts;
  for (int i = 0; i < ExtCount(); ++i) exts.append(GetExts(i));
  // The result has the form that SetFileExts accepts.
  return exts.join(u';');
}

// Splits at semicolons, lowers ASCII capitals and adds a missing dot: "htm;;.PHP" becomes ".htm"
// and ".php", the empty piece being dropped. Spaces are kept as part of a piece.
void TNotePadMode::SetFileExts(const QString &Value) {
  QStringList pieces;
  QString piece;
  const auto finishPiece = [&]() {
    if (piece.isEmpty())
      return;
    if (!piece.startsWith(u'.'))
      piece.prepend(u'.');
    pieces.append(piece);
    piece.clear();
  };
  for (QChar c : Value) {
    if (c == u';')
      finishPiece();
    else if (c >= u'A' && c <= u'Z')
      piece.append(QChar(c.unicode() + 32));
    else
      piece.append(c);
  }
  // The last piece has no semicolon after it to finish it.
  finishPiece();
  // Duplicates stay: the list is taken as written.
  FFileExtList = std::make_unique<TReserveList>(pieces, false);
}

// ---- TNotePadParser

namespace {

// Characters that may continue a URL.
constexpr std::array<bool, 128> MakeUrlChars() {
  std::array<bool, 128> t{};
  for (char c : std::string_view("#$%&=\\_~")) t[static_cast<unsigned char>(c)] = true;
  // This range covers "+", ",", "-", ".", "/", the digits, ":" and ";". The next one starts at
  // "?", which leaves "<" and ">" out, so a link in angle brackets stops before the closing one.
  for (int c = '+'; c <= ';'; ++c) t[c] = true;
  for (int c = '?'; c <= 'Z'; ++c) t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  return t;
}
constexpr std::array<bool, 128> UrlChars = MakeUrlChars();

bool IsUrlChar(char16_t c) {
  // The bound is tested first because the table covers ASCII only; any other character ends a
  // link.
  return c < 128 && UrlChars[c];
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
bool IsAsciiLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

struct TScheme {
  std::u16string_view Text;
  TTokenKind Kind;
};
constexpr std::array<TScheme, 8> Schemes = {{
    {u"ftp://", tkFtp},
    {u"http://", tkHttp},
    {u"https://", tkHttps},
    {u"mms://", tkMms},
    {u"news://", tkNews},
    {u"nntp://", tkNntp},
    {u"pnm://", tkPnm},
    {u"rtsp://", tkRtsp},
}};

// Gives an empty view for a kind that is no scheme. ScanUntil reads the last character of its
// closer, so ScanScheme may be called only with kinds from the table.
std::u16string_view SchemeOf(TTokenKind Kind) {
  for (const TScheme &s : Schemes)
    if (s.Kind == Kind)
      return s.Text;
  return {};
}

}  // namespace

namespace {
// The rows of the editor's store, read and written in place.
class TStoreRows final : public TParseRows {
 public:
  explicit TStoreRows(TNotePadString &store) : FStore(store) {}
  const TStringBuffer &Text() const override { return FStore.InternalSB(); }
  int32_t Count() const override { return FStore.Count(); }
  int32_t Start(int32_t row) const override { return FStore.RowAt(row).Start; }
  int32_t Length(int32_t row) const override { return FStore.RowLength(row); }
  uint32_t StateKey(int32_t row) const override { return FStore.RowAt(row).StateKey; }
  void SetStateKey(int32_t row, uint32_t key) override { FStore.SetStateKey(row, key); }

 private:
  // Not owned: the store must outlive the parser that reads through this adapter.
  TNotePadString &FStore;
};
}  // namespace

// Here the parser owns the adapter around the store; with the next constructor the rows belong to
// the caller and must outlive the parser.
TNotePadParser::TNotePadParser(TNotePadString *ANotePadString, TNotePadMode *AMode)
    : TNotePadParser(std::make_unique<TStoreRows>(*ANotePadString), nullptr, AMode) {}

TNotePadParser::TNotePadParser(TParseRows &ARows, TNotePadMode *AMode)
    : TNotePadParser(nullptr, &ARows, AMode) {}

// Each initialiser uses earlier members: FRows needs FStoreRows, FSb needs FRows, and FText needs
// FSb. Members are initialised in the order of their declaration, so the class must declare them
// in this order. Without a base pointer FReadable is 0, and the first ReadSpan then fetches a run.
TNotePadParser::TNotePadParser(std::unique_ptr<TParseRows> AStoreRows, TParseRows *ARows,
                               TNotePadMode *AMode)
    : FNotePadMode(AMode),
      FStoreRows(std::move(AStoreRows)),
      FRows(ARows ? ARows : FStoreRows.get()),
      FSb(&FRows->Text()),
      FText(FSb->Base()),
      FReadable(FText ? FSb->ReadableEnd() : 0),
      FTextLength(FSb->StringLength()),
      FClasses(CharClassTable()) {}

TNotePadParser::~TNotePadParser() = default;

bool TNotePadParser::IsWordChar(char16_t c) {
  return IsDigit(c) || IsAsciiLetter(c) || c == u'_';
}

bool TNotePadParser::IsLetterChar(char16_t c) {
  // Digits are left out, so markup text such as "h1" is split after the "h".
  return IsAsciiLetter(c) || c == u'_';
}

bool TNotePadParser::TextAt(int32_t Pos, std::u16string_view s) const {
  // Callers may pass a start before the text, as ScanUntil does near position 0; that counts as no
  // match.
  if (Pos < 0 || Pos + static_cast<int32_t>(s.size()) > FTextLength)
    return false;
  // The comparison reads through a raw pointer, so the whole span must be readable in one piece
  // first.
  ReadSpan(Pos, Pos + static_cast<int32_t>(s.size()));
  return std::equal(s.begin(), s.end(), FText + Pos);
}

// Makes the characters from "from" up to "end" readable through FText, which is indexed by
// absolute text position. A call may replace FText, so a pointer or view taken from it earlier
// must not be used afterwards.
void TNotePadParser::ReadSpan(int32_t from, int32_t end) const {
  if (from >= FReadFrom && end <= FReadable)
    return;
  const TStringBuffer::TReadRun run = FSb->ReadRun(from, end, FScratch);
  FText = run.Text;
  FReadFrom = run.From;
  FReadable = run.To;
}

char16_t TNotePadParser::ChFar(int32_t Pos) const {
  // Reads a single character without moving the readable window; outside the text the result is 0.
  return Pos >= 0 && Pos < FTextLength ? FSb->Get(Pos) : char16_t(0);
}

void TNotePadParser::SetElement(uint16_t Element) {
  // Both copies must change together: FElement steers the rest of this row, EndElement the start
  // of the next.
  FElement = Element;
  FState.EndElement = Element;
}

void TNotePadParser::OpenString(TTokenKind Kind) {
  // The string scan tests each character it takes, the first included, so the opening quote has to
  // be passed beforehand or it would close the string at once. When the line ends right after the
  // quote it is not passed, and the quote alone becomes the token.
  if (FParsePos + 1 < FTextLength && Ch(FParsePos + 1) != u'\n')
    StepOver();
  ParseToken(Kind);
}

void TNotePadParser::ParseLineColor(int32_t Index) {
  ScanRow(Index, true);
}

void TNotePadParser::ParseLine(int32_t Index) {
  ScanRow(Index, false);
}

TTokenKind TNotePadParser::LookUp(QStringView Word) const {
  // The first list that has the word wins, so a word in two lists gets the kind of the earlier
  // one.
  if (FNotePadMode->ReserveList().Find(Word))
    return tkReserve;
  if (FNotePadMode->Reserve2List().Find(Word))
    return tkReserve2;
  if (FNotePadMode->Reserve3List().Find(Word))
    return tkReserve3;
  return tkAnk;
}

// Returns whether a script element is open at "end", given that it was "open" at "from". The
// pointer "text" refers to position "base". The search starts a little before "from", because a
// tag may be split between two rows.
bool ScriptOpenAfter(const char16_t *text, int32_t base, int32_t from, int32_t end, bool open) {
  constexpr std::u16string_view opener = u"<script";
  constexpr std::u16string_view closer = u"</script>";
  static_assert(closer.size() <= ScriptLookBehind);
  const auto endsAt = [&](int32_t at, std::u16string_view what) {
    const int64_t stop = int64_t(at) + int64_t(what.size());
    // A tag belongs to the row in which it ends, so it is counted once. With a row starting at 20,
    // "<script" at 16 ends at 23 and counts here; at 13 it ends at 20 and counted in the row
    // before.
    return stop > from && stop <= end &&
           std::u16string_view(text + (at - base), what.size()) == what;
  };
  // Neither can start inside the other, so the last one to end decides.
  for (int32_t at = std::max(from - ScriptLookBehind, base); at < end; ++at) {
    if (text[at - base] != u'<')
      continue;
    if (endsAt(at, opener))
      open = true;
    else if (endsAt(at, closer))
      open = false;
  }
  return open;
}

// Parses one row from the end state of the row above and stores its own end state; with Color it
// also fills TokenBuffer. The row above must therefore be up to date.
void TNotePadParser::ScanRow(int32_t Index, bool Color) {
  // A row's end state starts as a copy of its start state.
  uint32_t startKey = 0;
  if (Index >= 1)
    startKey = FRows->StateKey(Index - 1);
  const TRowState &start = TRowState::OfKey(startKey);
  const TTokenKind resume = start.EndToken;
  const bool scriptOpen = start.ScriptOpen;
  FState = start;
  // Cleared so that only a token cut by this row's end sets it again; otherwise the old token
  // would be resumed in each following row.
  FState.EndToken = 0;
  FElement = start.EndElement;
  FParseDataString = start.ParseDataString();
  FPrevToken = start.PrevToken;
  const int32_t rowStart = FRows->Start(Index);
  FRowStart = rowStart;
  FParsePos = rowStart;
  FParseEnd = rowStart + FRows->Length(Index);
  // The row with a little on either side, for the look-behinds and the
  // closers that run on past its end.
  ReadSpan(std::max(rowStart - ScriptLookBehind, 0), std::min(FParseEnd + 64, FTextLength));
  // The base is 0 because FText is indexed by absolute position; the span read above covers the
  // look-behind.
  FState.ScriptOpen = ScriptOpenAfter(FText, 0, rowStart, FParseEnd, scriptOpen);
  // Rules that ask for the token just before, such as the one for a here-document name, must not
  // see the last token of another row.
  FToken = 0;
  if (Color)
    EnsureTokenBuffers(FParseEnd - rowStart);
  // Entry i of the token buffer is the character at rowStart + i; a token
  // that ran past the row's end paints only its part inside the row.
  const auto paint = [&](int32_t from) {
    if (Color)
      std::fill(TokenBuffer.begin() + (from - rowStart),
                TokenBuffer.begin() + (std::min(FParsePos, FParseEnd) - rowStart), FToken);
  };

  if (resume != 0) {
    const int32_t t0 = FParsePos;
    // A cut token is continued before the language's rules run, since its remaining characters
    // could look like the start of something else.
    ParseToken(resume);
    paint(t0);
    FPrevToken = FToken;
  }
  while (FParsePos < FParseEnd) {
    const int32_t t0 = FParsePos;
    const TTokenKind before = FToken;
    NextToken(true);
    // A token that takes nothing (an empty here-document name) must not stall
    // the row when the next rule would take nothing again.
    if (FParsePos == t0 && FToken == before)
      ++FParsePos;
    if (Color && FToken == tkAnk) {
      // Scanning may have moved the readable window past the word's start, so the word is made
      // readable again before the look-up.
      ReadSpan(t0, FParsePos);
      FToken = LookUp(QStringView(FText + t0, FParsePos - t0));
    }
    paint(t0);
    // Spaces are passed over so that "= /a/" still has "=" as its predecessor, and a token cut by
    // the row's end does not count until it is complete.
    if (FToken != tkSpace && FState.EndToken == 0)
      FPrevToken = FToken;
  }
  FState.PrevToken = FPrevToken;
  // Most rows end in the state they started in: no look-up in the shared
  // table for them.
  FRows->SetStateKey(Index, FState == TRowState::OfKey(startKey) ? startKey : FState.Key());
}

// Parses AStart to AEnd, then goes on until a row ends in the state it had before, and returns the
// last row parsed. After an edit in row 5 that changes no state, row 6 is parsed as a check and 6
// is returned; a newly opened comment carries on until the states agree.
int32_t TNotePadParser::ParseRange(int32_t AStart, int32_t AEnd, int32_t ALimit) {
  for (int32_t i = AStart; i <= AEnd; ++i) ParseLine(i);
  int32_t i = AEnd;
  const int32_t last = FRows->Count() - 1;
  if (i >= last)
    return i;
  for (;;) {
    // Rows from ALimit on are not parsed here, so they may still hold keys that rest on the old
    // text.
    if (i + 1 >= ALimit)
      return i;
    ++i;
    // Must be read before ParseLine, which overwrites the key.
    const uint32_t endState = FRows->StateKey(i);
    ParseLine(i);
    if (i >= last)
      break;
    // Equal states have equal keys.
    if (FRows->StateKey(i) == endState)
      break;
  }
  return i;
}

void TNotePadParser::NextToken(bool AllowLink) {
  if (AllowLink && ParseLink())
    return;
  NextPlainToken();
}

void TNotePadParser::ParseToken(TTokenKind AKind) {
  // Set before scanning, because the scan routines use FToken as the kind to resume with.
  FToken = AKind;
  switch (AKind) {
    case tkInteger:
    case tkCharCode:
      ScanDigits();
      break;
    case tkAnk:
      ScanWord();
      break;
    case tkDBInt:
      // The full-width digits.
      ScanWhile([](char16_t c) { return c >= 0xFF10 && c <= 0xFF19; });
      break;
    case tkDBAlph:
      // The full-width Latin capitals and small letters.
      ScanWhile(
          [](char16_t c) { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); });
      break;
    case tkDBHira:
      // U+30FC, the prolonged sound mark, is accepted here so that it does not break a hiragana
      // run.
      ScanWhile([this](char16_t c) { return CharClass(c) == tkDBHira || c == 0x30FC; });
      break;
    case tkDBKana:
      // The voiced and semi-voiced sound marks may continue a katakana run.
      ScanWhile(
          [this](char16_t c) { return CharClass(c) == tkDBKana || (c >= 0x3099 && c <= 0x309C); });
      break;
    case tkDBKanji:
      ScanWhile([this](char16_t c) { return CharClass(c) == tkDBKanji; });
      break;
    case tkSBKana:
      // Half-width katakana with their sound marks.
      ScanWhile([](char16_t c) { return c >= 0xFF66 && c <= 0xFF9F; });
      break;
    case tkLink:
      ScanLink();
      break;
    case tkHttp:
    case tkFtp:
    case tkHttps:
    case tkRtsp:
    case tkPnm:
    case tkMms:
    case tkNews:
    case tkNntp:
      ScanScheme(AKind);
      break;
    case tkText:
      ScanLetters();
      break;
    default:
      ParseLanguageToken(AKind);
      break;
  }
}

// The kinds that only language parsers ask for; each is scanned the same way
// in every language that has it, and no character class collides with them.
// Strings are plain quotes that end at the line end unless the language's own
// ParseToken scans them otherwise.
void TNotePadParser::ParseLanguageToken(TTokenKind AKind) {
  switch (AKind) {
    case tkString1:
      ScanQuote1Line();
      break;
    case tkString2:
      ScanQuote2Line();
      break;
    case tkLineComment:
    case tkPrefix:
      ScanToLineEnd();
      break;
    case tkHexNumber:
    case tkHexCharCode:
      ScanHexDigits();
      break;
    case tkVerbatimOpen:
      ScanVerbatimOpen();
      break;
    case tkVerbatimString:
      ScanToQuote2();
      break;
    case tkBraceComment:
      ScanToBrace();
      break;
    case tkBlockComment:
      ScanBlockCommentBody();
      break;
    case tkBlockCommentOpen:
      ScanBlockCommentOpen();
      break;
    case tkBlockCommentStar:
      // The row above ended in "*", so a "/" at the start of this one closes the comment. The kind
      // is set back so that both parts are painted alike.
      FToken = tkBlockComment;
      ScanBlockCommentBody(true);
      break;
    case tkParenComment:
      ScanParenCommentBody();
      break;
    case tkParenCommentOpen:
      ScanParenCommentOpen();
      break;
    case tkParenCommentStar:
      FToken = tkParenComment;
      ScanParenCommentBody(true);
      break;
    case tkHtmlComment:
      ScanHtmlCommentBody();
      break;
    case tkHtmlCommentOpen:
      ScanHtmlCommentOpen();
      break;
    case tkHtmlCommentDash:
      FToken = tkHtmlComment;
      ScanHtmlCommentBody(true);
      break;
    case tkTagOpen:
      EnterTag();
      break;
    case tkTagClose:
    case tkPhpClose:
      LeaveTag();
      break;
    case tkPhpOpen:
      EnterScript();
      break;
    case tkRegex:
      ScanRegex();
      break;
    case tkRegexEscaped:
      FToken = tkRegex;
      ScanRegex(true);
      break;
    case tkMatchOpen:
      ScanMatchOpen();
      break;
    case tkSubstOpen:
      ScanSubstOpen();
      break;
    case tkSubstPattern:
      ScanSubstPattern();
      break;
    case tkSubstPatternEscaped:
      FToken = tkSubstPattern;
      ScanSubstPattern(true);
      break;
    case tkAttrSelector:
      ScanAttrSelector();
      break;
    default:
      // A kind without a rule takes one character, which keeps the row moving.
      ScanOne();
      break;
  }
}

// Scans the four string kinds with backslash escapes, ending at the line's end. For any other kind
// it returns false with nothing changed, so the caller can pass the kind on.
bool TNotePadParser::ParseEscapedLineString(TTokenKind AKind) {
  switch (AKind) {
    case tkString1:
      FToken = AKind;
      ScanEscQuote1Line();
      return true;
    case tkString2:
      FToken = AKind;
      ScanEscQuote2Line();
      return true;
    case tkString1Escaped:
      FToken = tkString1;
      ScanEscQuote1Line(true);
      return true;
    case tkString2Escaped:
      FToken = tkString2;
      ScanEscQuote2Line(true);
      return true;
    default:
      return false;
  }
}

bool TNotePadParser::ParseLink() {
  if (FToken == tkHttp || (FToken >= tkFtp && FToken <= tkNntp)) {
    ParseToken(tkLink);
    return true;
  }
  const char16_t c = Cur();
  // These are the first letters of the schemes in the table; a new scheme with another initial has
  // to be added here too.
  if (c != u'f' && c != u'h' && c != u'm' && c != u'n' && c != u'p' && c != u'r')
    return false;
  for (const TScheme &s : Schemes) {
    if (s.Text[0] != c || !TextAt(FParsePos, s.Text))
      continue;
    const int32_t after = FParsePos + static_cast<int32_t>(s.Text.size());
    // A scheme alone is no link: at least one URL character must follow.
    if (after < FTextLength && IsUrlChar(Ch(after))) {
      ParseToken(s.Kind);
      return true;
    }
    // "http" failing may still be "https"; "news" may still be "nntp".
  }
  return false;
}

// True when only spaces and tabs stand between the line's start and FParsePos. The search goes by
// line breaks and may pass the start of the row.
bool TNotePadParser::IsLineHead() const {
  for (int32_t p = FParsePos - 1; p >= 0; --p) {
    const char16_t c = Ch(p);
    if (c == u'\n')
      return true;
    if (c != u' ' && c != u'\t')
      return false;
  }
  return true;
}

bool TNotePadParser::IsLineTop() const {
  return FParsePos == 0 || Ch(FParsePos - 1) == u'\n';
}

// ---- scanning routines

template <typename Pred>
void TNotePadParser::ScanWhile(Pred More) {
  // The first character is taken without asking More. Callers rely on this: for "0x1F" they step
  // past the "0", and the "x" is taken here although it is no hexadecimal digit.
  if (!StepInRow(FToken))
    return;
  while (FParsePos < FTextLength && More(Ch(FParsePos))) {
    // Reached only when the next character still belongs to the run, so a word wrapped after "abc"
    // resumes in the next row, while one that ends with the row does not.
    if (FParsePos >= FParseEnd) {
      SetResume(FToken);
      return;
    }
    ++FParsePos;
  }
}

void TNotePadParser::ScanOne() {
  if (FParsePos < FTextLength)
    ++FParsePos;
}

void TNotePadParser::ScanDigits() {
  ScanWhile([](char16_t c) { return IsDigit(c); });
}

void TNotePadParser::ScanWord() {
  ScanWhile([](char16_t c) { return IsWordChar(c); });
}

void TNotePadParser::ScanLetters() {
  ScanWhile([](char16_t c) { return IsLetterChar(c); });
}

void TNotePadParser::ScanHyphenWord() {
  ScanWhile([](char16_t c) { return IsWordChar(c) || c == u'-'; });
}

void TNotePadParser::ScanHexDigits() {
  ScanWhile([](char16_t c) { return IsHexDigit(c); });
}

void TNotePadParser::ScanToLineEnd() {
  ScanWhile([](char16_t c) { return c != u'\n'; });
}

void TNotePadParser::ScanToRowEnd() {
  if (FParsePos >= FTextLength)
    return;
  // FParsePos can already lie past the row's end and must not move back.
  FParsePos = std::max(FParsePos, FParseEnd);
  SetResume(FToken);
}

void TNotePadParser::ScanLink() {
  ScanWhile([](char16_t c) { return IsUrlChar(c); });
}

// Takes characters up to and including Quote. EscapedResume is the kind stored when the row ends
// between a backslash and the character it escapes; ResumeEscaped says that the scan starts at
// that character.
void TNotePadParser::ScanQuote(char16_t Quote, bool Escapes, bool ToLineEnd,
                               TTokenKind EscapedResume, bool ResumeEscaped) {
  const auto lineEndsNext = [&]() {
    return ToLineEnd && FParsePos < FTextLength && Ch(FParsePos) == u'\n';
  };
  // The first character is the escaped one and is taken untested, even if it is a quote.
  if (ResumeEscaped && (!StepInRow(EscapedResume) || lineEndsNext()))
    return;
  for (;;) {
    if (!StepInRow(FToken))
      return;
    const char16_t c = Ch(FParsePos - 1);
    // A backslash before a line break escapes nothing, so a string limited to its line still ends
    // there. In "a\"b" the inner quote is taken together with its backslash and the last quote
    // closes.
    if (Escapes && c == u'\\' && FParsePos < FTextLength && Ch(FParsePos) != u'\n') {
      if (!StepInRow(EscapedResume))
        return;
    } else if (c == Quote) {
      return;
    }
    if (lineEndsNext())
      return;
  }
}

void TNotePadParser::ScanToBrace() {
  ScanUntil(u"}", tkBraceComment, 0);
}

void TNotePadParser::ScanAttrSelector() {
  ScanUntil(u"]", tkAttrSelector, 0);
}

// Takes one character at a time and tests whether the text just taken ends in Closer, which may
// have begun before the scan did. Closer must not be empty. Inside is the kind to resume with
// while it has not been found.
void TNotePadParser::ScanUntil(std::u16string_view Closer, TTokenKind Inside, TTokenKind After) {
  const int32_t closerLength = static_cast<int32_t>(Closer.size());
  for (;;) {
    if (!StepInRow(Inside))
      return;
    if (Ch(FParsePos - 1) == Closer.back() && TextAt(FParsePos - closerLength, Closer)) {
      // When the closer ends exactly with the row, the next row would not know what follows; After
      // tells it, as tkLink does behind a scheme.
      if (After != 0 && FParsePos >= FParseEnd && FParsePos < FTextLength)
        SetResume(After);
      return;
    }
  }
}

void TNotePadParser::ScanScheme(TTokenKind Kind) {
  ScanUntil(SchemeOf(Kind), Kind, tkLink);
}

void TNotePadParser::ScanCommentBody(std::u16string_view Closer, bool Resuming,
                                     TTokenKind DashResume) {
  const int32_t closerLength = static_cast<int32_t>(Closer.size());
  const int32_t earliest = FParsePos - (Resuming ? closerLength - 1 : 0);
  const char16_t dash = Closer.front();  // "*" or "-": what a cut closer leaves at the row's end
  for (;;) {
    if (FParsePos >= FTextLength)
      return;
    if (FParsePos >= FParseEnd) {
      // Resume with the partial closer when the row ends inside one.
      bool partial = false;
      // A closer of two characters needs only its first one at the row's end. For a longer one the
      // rest must also follow: "--" before the cut counts only if ">" comes after it.
      for (int32_t k = 1; k < closerLength && !partial; ++k)
        partial = FParseEnd - k >= FRowStart && TextAt(FParseEnd - k, Closer.substr(0, k)) &&
                  (closerLength == 2 || TextAt(FParseEnd, Closer.substr(k)));
      SetResume(partial && Ch(FParseEnd - 1) == dash ? DashResume : FToken);
      return;
    }
    ++FParsePos;
    if (Ch(FParsePos - 1) == Closer.back() && FParsePos - closerLength >= earliest &&
        TextAt(FParsePos - closerLength, Closer))
      return;
  }
}

void TNotePadParser::ScanElementChange(uint16_t Element) {
  // If the row ends first, the element stays as it is and the resumed token changes it in the next
  // row.
  if (StepInRow(FToken))
    SetElement(Element);
}

// Takes the rest of the opener up to a semicolon or line end and stores the terminator without
// blanks and quotes: from <<"EOT"; it keeps EOT. An empty name gives an empty string, which the
// parsers treat as no open here-document.
void TNotePadParser::ScanHereName(bool SetTextElement) {
  const int32_t from = FParsePos;
  while (FParsePos < FTextLength && Ch(FParsePos) != u'\n' && Ch(FParsePos) != u';') {
    // A name cut by the row's end is not stored yet; the resumed call finds its start again by
    // searching back for "<".
    if (!StepInRow(tkHereName))
      return;
  }
  // FParsePos may stand at the end of the text, where there is no character to start the search
  // from.
  int32_t begin = std::max(0, std::min(from, FTextLength - 1));
  while (begin > 0 && Ch(begin) != u'<') --begin;
  if (Ch(begin) == u'<')
    ++begin;
  const auto isQuote = [](char16_t c) { return c == u'"' || c == u'\'' || c == u'`'; };
  while (begin < FParsePos && Ch(begin) == u' ') ++begin;
  if (begin < FParsePos && isQuote(Ch(begin)))
    ++begin;
  int32_t end = FParsePos;
  while (end > begin && Ch(end - 1) == u' ') --end;
  if (end > begin && isQuote(Ch(end - 1)))
    --end;
  if (end > begin)
    ReadSpan(begin, end);
  // This constructor copies the characters, so the name stays valid when FText changes.
  FParseDataString = end > begin
                         ? QString(reinterpret_cast<const QChar *>(FText + begin), end - begin)
                         : QString();
  // Stored in the row state too, since the following rows take the terminator from there.
  FState.SetParseDataString(FParseDataString);
  if (SetTextElement)
    SetElement(0);
}

bool TNotePadParser::ParseSlashComment(bool Line, bool Block) {
  if (Cur() != u'/')
    return false;
  if (Line && Followed(u'/')) {
    StepOver();
    ParseToken(tkLineComment);
    return true;
  }
  if (Block && Followed(u'*')) {
    StepOver();
    // Only the opener is taken here; the body is a token of its own.
    ParseToken(tkBlockCommentOpen);
    return true;
  }
  return false;
}

bool TNotePadParser::ParseHexAfterZero(bool UpperX) {
  if (Cur() != u'0' || !(Followed(u'x') || (UpperX && Followed(u'X'))))
    return false;
  // Moves to the "x", which the digit scan takes untested.
  StepOver();
  ParseToken(tkHexNumber);
  return true;
}

// Accepts "REM" in any mix of cases, but only as a whole word, so "remark" is no comment while
// "rem" at the end of the text is.
bool TNotePadParser::AtRemComment() const {
  if (FParsePos + 3 > FTextLength)
    return false;
  const auto is = [&](int32_t offset, char16_t upper) {
    const char16_t c = Ch(FParsePos + offset);
    return c == upper || c == upper + 32;
  };
  if (!is(0, u'R') || !is(1, u'E') || !is(2, u'M'))
    return false;
  return FParsePos + 3 >= FTextLength || !IsWordChar(Ch(FParsePos + 3));
}

// The terminator must stand at the start of a line. Spare is the number of characters that must
// still follow it; a caller that goes on to read the character after the name passes 1.
bool TNotePadParser::AtHereEnd(int32_t Spare) const {
  const int32_t length = static_cast<int32_t>(FParseDataString.size());
  return FParsePos >= 1 && FParsePos + length + Spare <= FTextLength &&
         Ch(FParsePos - 1) == u'\n' &&
         TextAt(FParsePos, std::u16string_view(
                               reinterpret_cast<const char16_t *>(FParseDataString.constData()),
                               FParseDataString.size()));
}

// Expects FParsePos on the last character of the name and a name that is not empty.
void TNotePadParser::ScanHereEnd(uint16_t ElementAfter) {
  const QString name = FParseDataString;
  ScanUntil(std::u16string_view(reinterpret_cast<const char16_t *>(name.constData()), name.size()),
            tkHereEnd, 0);
  // The row was cut inside the terminator, so the name is still needed to finish it in the next
  // row.
  if (FState.EndToken == tkHereEnd)
    return;
  FParseDataString.clear();
  // Cleared along with the string, or the next row would start inside the here-document again.
  FState.ParseDataKey = 0;
  SetElement(ElementAfter);
}

// ---- markup rules (markup text and tags, also in here-document bodies)

void TNotePadParser::NextMarkupTagToken() {
  if (ParseSpanningQuoteOpen())
    return;
  const char16_t c = Cur();
  // "/>" is one closing token; a "/" elsewhere in the tag is ordinary tag content.
  if (c == u'/' && Followed(u'>')) {
    StepOver();
    ParseToken(tkTagClose);
  } else if (c == u'>') {
    ParseToken(tkTagClose);
  } else {
    ParseToken(tkTagInner);
  }
}

void TNotePadParser::NextMarkupOpen(bool HtmlRules) {
  // A "<" that ends the text has no next character to decide by.
  if (FParsePos + 1 >= FTextLength) {
    ParseToken(tkTagOpen);
  } else if (Followed(u'!')) {
    if (TextAt(FParsePos + 2, u"--")) {
      // Leaves the last dash of "<!--" for the opener's own scan.
      StepOver(3);
      ParseToken(tkHtmlCommentOpen);
    } else {
      StepOver();
      ParseToken(tkTagOpen);
    }
  } else if (Followed(u'?')) {
    // An XML declaration also starts with "<?" but is a tag, so it must be told apart before the
    // script opener.
    if (HtmlRules && TextAt(FParsePos + 2, u"xml")) {
      StepOver(4);
      ParseToken(tkTagOpen);
    } else {
      StepOver();
      ParseToken(tkPhpOpen);
    }
  } else if (HtmlRules) {
    NextTagNameRun();
  } else {
    // Without HtmlRules the token is just "<" or "</", and the name is scanned as tag content.
    if (Followed(u'/'))
      StepOver();
    ParseToken(tkTagOpen);
  }
}

// "<" and the tag name: the run ends before a space or ">" and enters the tag.
// A run cut by its row's end resumes as one kind-113 character; its own
// characters are kind 41 like a complete run.
void TNotePadParser::NextTagNameRun() {
  FToken = tkTagOpen;
  for (;;) {
    ++FParsePos;
    if (FParsePos >= FParseEnd) {
      SetResume(tkHtmlElement);
      return;
    }
    // No character follows that could end the name, so the rest is taken and the tag is not
    // entered.
    if (FParsePos >= FTextLength - 1) {
      FParsePos = FTextLength;
      return;
    }
    const char16_t after = Ch(FParsePos + 1);
    // Looks one character ahead so that ParseToken takes the last one of the name: for "<b>" the
    // token is "<b" and ">" is left for the tag rules.
    if (after == u' ' || after == u'>') {
      ParseToken(tkTagOpen);
      return;
    }
  }
}

// ---- the shared modes

std::unique_ptr<TNotePadMode> CreateNotePadMode(THighlightMode Mode) {
  switch (Mode) {
    case hmDefault:
      return std::make_unique<TModeDefault>();
    case hmHtml:
      return std::make_unique<TModeHtml>();
    case hmCSharp:
      return std::make_unique<TModeCSharp>();
    case hmDelphi:
      return std::make_unique<TModeDelphi>();
    case hmJScript:
      return std::make_unique<TModeJScript>();
    case hmVBScript:
      return std::make_unique<TModeVBScript>();
    case hmPython:
      return std::make_unique<TModePython>();
    case hmCpp:
      return std::make_unique<TModeCpp>();
    case hmJava:
      return std::make_unique<TModeJava>();
    case hmPerl:
      return std::make_unique<TModePerl>();
    case hmRuby:
      return std::make_unique<TModeRuby>();
    case hmVisualBasic:
      return std::make_unique<TModeVisualBasic>();
    case hmCss:
      return std::make_unique<TModeCss>();
    case hmBat:
      return std::make_unique<TModeBat>();
    case hmUwsc:
      return std::make_unique<TModeUwsc>();
  }
  // Reached for a value that is none of the cases above.
  return std::make_unique<TModeDefault>();
}

QString DefaultFileExts(THighlightMode Mode) {
  // Indexed by the mode's value, so the entries must keep the order of the enumeration; a missing
  // one at the end would be a null pointer.
  static const std::array<const char *, HighlightModeCount> exts = {"",
                                                                    ".htm;.html;.php;.xml",
                                                                    ".cs",
                                                                    ".pas;.dpr;.dpk",
                                                                    ".js",
                                                                    ".vbs",
                                                                    ".py;.pys",
                                                                    ".c;.cpp;.h;.hpp",
                                                                    ".java;.class;.jsl",
                                                                    ".cgi;.pl;.pls;.pm;.pod",
                                                                    ".rb",
                                                                    ".vb",
                                                                    ".css",
                                                                    ".bat",
                                                                    ".uws"};
  if (Mode < 0 || Mode >= HighlightModeCount)
    return QString();
  return QString::fromLatin1(exts[Mode]);
}

TNotePadMode &NotePadMode(THighlightMode Mode) {
  // Built on the first call and kept until the program ends. All callers share these objects, so a
  // changed extension list takes effect everywhere.
  static const std::array<std::unique_ptr<TNotePadMode>, HighlightModeCount> modes = [] {
    std::array<std::unique_ptr<TNotePadMode>, HighlightModeCount> made;
    for (int m = 0; m < HighlightModeCount; ++m) {
      made[m] = CreateNotePadMode(static_cast<THighlightMode>(m));
      made[m]->SetFileExts(DefaultFileExts(static_cast<THighlightMode>(m)));
    }
    return made;
  }();
  // Settings and scripts hand over plain integers: anything out of range
  // gets the default mode.
  const bool known = Mode >= 0 && Mode < HighlightModeCount;
  return *modes[known ? Mode : hmDefault];
}

THighlightMode HighlightModeFromPath(const QString &Path) {
  // Searches backwards for the nearest dot or path separator. In "C:\a.b\file" the backslash comes
  // first, so the dot in the folder name does not count and there is no extension.
  qsizetype cut = -1;
  for (qsizetype i = Path.size() - 1; i >= 0 && cut < 0; --i)
    if (Path[i] == u'\\' || Path[i] == u':' || Path[i] == u'.' || Path[i] == u'/')
      cut = i;
  if (cut < 0 || Path[cut] != u'.')
    return hmHtml;
  // The dot stays in, to match the stored entries.
  const QString ext = Path.mid(cut);
  // The first mode that has the extension wins, so the order matters if two lists share one. The
  // default mode is not asked.
  static constexpr std::array<THighlightMode, 14> order = {
      hmHtml, hmCSharp, hmDelphi, hmJScript,     hmVBScript, hmPython, hmCpp,
      hmJava, hmPerl,   hmRuby,   hmVisualBasic, hmCss,      hmBat,    hmUwsc};
  for (THighlightMode mode : order)
    if (NotePadMode(mode).HasExt(ext))
      return mode;
  return hmHtml;
}
