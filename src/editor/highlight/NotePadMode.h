#pragma once

#include "editor/text/NotePadClasses.h"
#include "editor/highlight/ReserveList.h"

#include <QString>

#include <string>

#include <cstdint>
#include <memory>
#include <string_view>

class TNotePadString;
class TStringBuffer;

// The highlighting modes of the editor control.
enum THighlightMode : int {
  hmDefault = 0,
  hmHtml = 1,
  hmCSharp = 2,
  hmDelphi = 3,
  hmJScript = 4,
  hmVBScript = 5,
  hmPython = 6,
  hmCpp = 7,
  hmJava = 8,
  hmPerl = 9,
  hmRuby = 10,
  hmVisualBasic = 11,
  hmCss = 12,
  hmBat = 13,
  hmUwsc = 14,
};
constexpr int HighlightModeCount = 15;

// Token kinds: what the painter colours one character as. A character's class
// is also the kind of the token it starts.
using TTokenKind = uint16_t;
constexpr TTokenKind tkSymbol = 1;
constexpr TTokenKind tkInteger = 3;
constexpr TTokenKind tkLineComment = 7;
constexpr TTokenKind tkReserve = 8;
constexpr TTokenKind tkSpace = 10;
constexpr TTokenKind tkAnk = 11;
constexpr TTokenKind tkDBSymbol = 12;
constexpr TTokenKind tkDBInt = 14;
constexpr TTokenKind tkDBAlph = 15;
constexpr TTokenKind tkDBHira = 16;
constexpr TTokenKind tkDBKana = 17;
constexpr TTokenKind tkDBKanji = 18;
constexpr TTokenKind tkSBKanaSymbol = 19;
constexpr TTokenKind tkSBKana = 20;
constexpr TTokenKind tkLink = 21;
constexpr TTokenKind tkHttp = 22;
constexpr TTokenKind tkHexNumber = 23;
constexpr TTokenKind tkString1 = 24;
constexpr TTokenKind tkString2 = 25;
constexpr TTokenKind tkVerbatimOpen = 28;
constexpr TTokenKind tkVerbatimString = 29;
constexpr TTokenKind tkBraceComment = 31;
constexpr TTokenKind tkBlockComment = 32;
constexpr TTokenKind tkBlockCommentOpen = 33;
constexpr TTokenKind tkParenComment = 35;
constexpr TTokenKind tkParenCommentOpen = 36;
constexpr TTokenKind tkHtmlComment = 38;
constexpr TTokenKind tkHtmlCommentOpen = 39;
constexpr TTokenKind tkTagOpen = 41;
constexpr TTokenKind tkTagClose = 42;
constexpr TTokenKind tkTagInner = 43;
constexpr TTokenKind tkText = 44;
constexpr TTokenKind tkFtp = 45;
constexpr TTokenKind tkHttps = 46;
constexpr TTokenKind tkRtsp = 47;
constexpr TTokenKind tkPnm = 48;
constexpr TTokenKind tkMms = 49;
constexpr TTokenKind tkNews = 50;
constexpr TTokenKind tkNntp = 51;
constexpr TTokenKind tkPrefix = 52;
constexpr TTokenKind tkCharCode = 53;
constexpr TTokenKind tkHexCharCode = 54;
constexpr TTokenKind tkHereOpen = 55;
constexpr TTokenKind tkPhpOpen = 57;
constexpr TTokenKind tkPhpClose = 58;
constexpr TTokenKind tkHereName = 59;
constexpr TTokenKind tkHereEnd = 60;
constexpr TTokenKind tkRegexLead = 61;
constexpr TTokenKind tkRegex = 62;
constexpr TTokenKind tkMatchOpen = 64;
constexpr TTokenKind tkSubstOpen = 65;
constexpr TTokenKind tkSubstPattern = 66;
constexpr TTokenKind tkAlphabetic = 68;
constexpr TTokenKind tkHangul = 69;
constexpr TTokenKind tkControl = 70;
constexpr TTokenKind tkPod = 71;
constexpr TTokenKind tkPodCut = 72;
constexpr TTokenKind tkReserve2 = 73;
constexpr TTokenKind tkReserve3 = 74;
constexpr TTokenKind tkAtKeyword = 100;
constexpr TTokenKind tkAttrSelector = 111;
constexpr TTokenKind tkHtmlElement = 113;
constexpr TTokenKind tkUnicode = 255;

// Resume kinds: stored as a row's EndToken only, never painted.
constexpr TTokenKind tkString1Escaped = 26;
constexpr TTokenKind tkString2Escaped = 27;
constexpr TTokenKind tkBlockCommentStar = 34;
constexpr TTokenKind tkParenCommentStar = 37;
constexpr TTokenKind tkHtmlCommentDash = 40;
constexpr TTokenKind tkRegexEscaped = 63;
constexpr TTokenKind tkSubstPatternEscaped = 67;

class TNotePadParser;

// The rows a parser scans: where each starts and how long it is, and the
// state each ends in, which the parser reads (the row before the one it
// scans) and leaves. The editor's store is one; a frozen copy of its text
// with its rows' starts, parsed on another thread, is another.
class TParseRows {
 public:
  virtual ~TParseRows() = default;
  virtual const TStringBuffer &Text() const = 0;
  virtual int32_t Count() const = 0;
  virtual int32_t Start(int32_t row) const = 0;
  virtual int32_t Length(int32_t row) const = 0;
  virtual uint32_t StateKey(int32_t row) const = 0;
  virtual void SetStateKey(int32_t row, uint32_t key) = 0;
};

// A language: its file extensions, up to three keyword lists, and a maker of
// parsers. One shared object per mode serves every editor control.
class TNotePadMode {
 public:
  TNotePadMode();
  virtual ~TNotePadMode() = default;
  TNotePadMode(const TNotePadMode &) = delete;
  TNotePadMode &operator=(const TNotePadMode &) = delete;

  // A new parser of this mode bound to the store; the caller owns it.
  virtual std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) = 0;
  // A new parser of these rows; they outlive it.
  virtual std::unique_ptr<TNotePadParser> NewParser(TParseRows &ARows) = 0;

  bool HasExt(const QString &FileExt) const;
  QString GetDefExt() const;
  QString GetExts(int Index) const;
  int ExtCount() const;
  QString FileExts() const;
  void SetFileExts(const QString &Value);

  const TReserveList &ReserveList() const { return *FReserveList; }
  const TReserveList &Reserve2List() const { return *FReserve2List; }
  const TReserveList &Reserve3List() const { return *FReserve3List; }

 protected:
  // Fills the three keyword lists; every mode calls its own from its constructor.
  virtual void CreateReserveLists() = 0;
  // Sets the three keyword lists to new lists of the given classes; a list
  // class left out is the empty TReserveList.
  template <typename TList1, typename TList2 = TReserveList, typename TList3 = TReserveList>
  void MakeReserveLists() {
    FReserveList = std::make_unique<TList1>();
    FReserve2List = std::make_unique<TList2>();
    FReserve3List = std::make_unique<TList3>();
  }

  std::unique_ptr<TReserveList> FFileExtList;
  std::unique_ptr<TReserveList> FReserveList;
  std::unique_ptr<TReserveList> FReserve2List;
  std::unique_ptr<TReserveList> FReserve3List;
};

// Scans the rows of one text store and gives every character a token kind. At
// each row's end it leaves the scanner state in the row record, so that any
// row can be scanned alone from the state of the row before it. Short-lived:
// made for one painting or one re-colouring pass, while the text stays unchanged.
class TNotePadParser {
 public:
  TNotePadParser(TNotePadString *ANotePadString, TNotePadMode *AMode);
  TNotePadParser(TParseRows &ARows, TNotePadMode *AMode);
  virtual ~TNotePadParser();
  TNotePadParser(const TNotePadParser &) = delete;
  TNotePadParser &operator=(const TNotePadParser &) = delete;

  // Scans row Index, writes one kind per character into TokenBuffer (entry i
  // is the character at Start + i) and leaves the state in the row.
  void ParseLineColor(int32_t Index);
  // State-only scan of rows AStart..AEnd, then of the following rows until a
  // row's end state comes out unchanged; returns the last row scanned.
  // Parses AStart … AEnd, then goes on until a row ends in its old state, but
  // not to ALimit or beyond (rows from there have no state yet). Returns the
  // last row parsed.
  int32_t ParseRange(int32_t AStart, int32_t AEnd, int32_t ALimit = INT32_MAX);
  void ParseLine(int32_t Index);

  virtual void NextToken(bool AllowLink);
  virtual void ParseToken(TTokenKind AKind);
  bool ParseLink();
  bool IsLineHead() const;
  bool IsLineTop() const;

 protected:
  // U+0000 at the text's end.
  char16_t Ch(int32_t Pos) const {
    return Pos >= FReadFrom && Pos < FReadable ? FText[Pos] : ChFar(Pos);
  }
  char16_t Cur() const { return Ch(FParsePos); }
  // The next character exists and is x.
  bool Followed(char16_t x) const {
    return FParsePos + 1 < FTextLength && Ch(FParsePos + 1) == x;
  }
  // Makes the text from `from` up to `end` readable through FText.
  void ReadSpan(int32_t from, int32_t end) const;
  bool TextAt(int32_t Pos, std::u16string_view s) const;
  void StepOver(int32_t Count = 1) { FParsePos += Count; }
  // Takes the character at FParsePos and returns true; false at the text's
  // end, and at the row's end, where the next row resumes with Resume.
  bool StepInRow(TTokenKind Resume) {
    if (FParsePos >= FTextLength)
      return false;
    if (FParsePos >= FParseEnd) {
      SetResume(Resume);
      return false;
    }
    ++FParsePos;
    return true;
  }
  void SetElement(uint16_t Element);
  void SetResume(TTokenKind Kind) { FState.EndToken = Kind; }
  // Steps over the quote unless the next character is a line feed or the quote
  // ends the text, then scans the string.
  void OpenString(TTokenKind Kind);
  // The string kind a quote opens ('…' kind 24, "…" kind 25); 0 for any other character.
  static TTokenKind QuoteKind(char16_t c) {
    return c == u'"' ? tkString2 : c == u'\'' ? tkString1 : 0;
  }
  // A quote at FParsePos opens a string: true.
  bool ParseQuoteOpen() {
    const TTokenKind kind = QuoteKind(Cur());
    if (kind == 0)
      return false;
    OpenString(kind);
    return true;
  }
  // A quote at FParsePos opens a string that may run over rows: steps over
  // the quote unless it ends the text, scans the string and returns true.
  bool ParseSpanningQuoteOpen() {
    const TTokenKind kind = QuoteKind(Cur());
    if (kind == 0)
      return false;
    if (FParsePos + 1 < FTextLength)
      StepOver();
    ParseToken(kind);
    return true;
  }
  // Right after "/*" the comment's body follows: scans it and returns true.
  bool ParseBlockCommentAfterOpen() {
    if (FToken != tkBlockCommentOpen)
      return false;
    ParseToken(tkBlockComment);
    return true;
  }
  // The base NextToken without the link check.
  void NextPlainToken() { ParseToken(CharClass(Cur())); }
  // Single- and double-quoted strings with backslash escapes that end at the
  // line end (kinds 24 to 27); false for any other kind.
  bool ParseEscapedLineString(TTokenKind AKind);
  uint8_t CharClass(char16_t c) const { return FClasses[c]; }
  static bool IsWordChar(char16_t c);
  static bool IsLetterChar(char16_t c);

  void ScanOne();
  void ScanDigits();
  void ScanWord();
  void ScanLetters();
  void ScanHyphenWord();
  void ScanHexDigits();
  void ScanToLineEnd();
  void ScanToRowEnd();
  // A string that ends at its closing quote; Escapes: a backslash escapes the
  // next character unless that is a line feed; ToLineEnd: also ends before a line feed.
  void ScanQuote(char16_t Quote, bool Escapes, bool ToLineEnd, TTokenKind EscapedResume,
                 bool ResumeEscaped);
  void ScanQuote1Line() { ScanQuote(u'\'', false, true, 0, false); }
  void ScanQuote2Line() { ScanQuote(u'"', false, true, 0, false); }
  void ScanEscQuote1Line(bool Resume = false) {
    ScanQuote(u'\'', true, true, tkString1Escaped, Resume);
  }
  void ScanEscQuote2Line(bool Resume = false) {
    ScanQuote(u'"', true, true, tkString2Escaped, Resume);
  }
  void ScanEscQuote1(bool Resume = false) {
    ScanQuote(u'\'', true, false, tkString1Escaped, Resume);
  }
  void ScanEscQuote2(bool Resume = false) {
    ScanQuote(u'"', true, false, tkString2Escaped, Resume);
  }
  void ScanToQuote1() { ScanQuote(u'\'', false, false, 0, false); }
  void ScanToQuote2() { ScanQuote(u'"', false, false, 0, false); }
  void ScanRegex(bool Resume = false) { ScanQuote(u'/', true, true, tkRegexEscaped, Resume); }
  void ScanSubstPattern(bool Resume = false) {
    ScanQuote(u'/', true, true, tkSubstPatternEscaped, Resume);
  }
  void ScanToBrace();
  void ScanAttrSelector();
  // Takes characters until the text just before FParsePos ends with Closer;
  // cut by the row end it resumes Inside; when Closer ends exactly at the
  // row end the next row resumes After (0: nothing).
  void ScanUntil(std::u16string_view Closer, TTokenKind Inside, TTokenKind After);
  void ScanBlockCommentOpen() { ScanUntil(u"/*", tkBlockCommentOpen, tkBlockComment); }
  void ScanParenCommentOpen() { ScanUntil(u"(*", tkParenCommentOpen, tkParenComment); }
  void ScanHtmlCommentOpen() { ScanUntil(u"<!--", tkHtmlCommentOpen, tkHtmlComment); }
  void ScanVerbatimOpen() { ScanUntil(u"@\"", tkVerbatimOpen, tkVerbatimString); }
  void ScanMatchOpen() { ScanUntil(u"m/", tkMatchOpen, tkRegex); }
  void ScanSubstOpen() { ScanUntil(u"s/", tkSubstOpen, tkSubstPattern); }
  void ScanHereOpen2() { ScanUntil(u"<<", tkHereOpen, tkHereName); }
  void ScanHereOpen3() { ScanUntil(u"<<<", tkHereOpen, tkHereName); }
  void ScanScheme(TTokenKind Kind);
  void ScanLink();
  // A comment body closed by Closer ("*/", "*)" or "-->"); when Resuming, the
  // closer may begin before the row's start by Closer's length - 1 characters.
  void ScanCommentBody(std::u16string_view Closer, bool Resuming, TTokenKind DashResume);
  void ScanBlockCommentBody(bool Resuming = false) {
    ScanCommentBody(u"*/", Resuming, tkBlockCommentStar);
  }
  void ScanParenCommentBody(bool Resuming = false) {
    ScanCommentBody(u"*)", Resuming, tkParenCommentStar);
  }
  void ScanHtmlCommentBody(bool Resuming = false) {
    ScanCommentBody(u"-->", Resuming, tkHtmlCommentDash);
  }
  // One character that moves the markup element state (into a tag, out of it,
  // into a script section).
  void ScanElementChange(uint16_t Element);
  void EnterTag() { ScanElementChange(1); }
  void LeaveTag() { ScanElementChange(0); }
  void EnterScript() { ScanElementChange(2); }
  // Takes the here-document terminator after "<<" or "<<<"; SetTextElement:
  // the body that follows is markup text (element 0).
  void ScanHereName(bool SetTextElement);
  // Takes the terminator line's name and closes the here-document.
  void ScanHereEnd(uint16_t ElementAfter);
  // Markup rules: a token inside a tag (element 1), and a token at "<" in
  // markup text. HtmlRules: "<?xml" opens a tag rather than a script section,
  // and the tag name is taken with the "<" (else "<" or "</" alone opens the tag).
  void NextMarkupTagToken();
  void NextMarkupOpen(bool HtmlRules);
  void NextTagNameRun();
  // "//" (when Line) or "/*" (when Block) at FParsePos: scans it and returns true.
  bool ParseSlashComment(bool Line, bool Block);
  // "0x" (or "0X" when UpperX) at FParsePos: scans the number and returns true.
  bool ParseHexAfterZero(bool UpperX);
  // "REM" (any case) not followed by a letter, digit or "_" starts here.
  bool AtRemComment() const;
  // The pending here-document terminator starts at FParsePos at a row start,
  // with Spare more characters of text after it.
  bool AtHereEnd(int32_t Spare) const;
  char16_t ChFar(int32_t Pos) const;

  TNotePadMode *FNotePadMode;
  std::unique_ptr<TParseRows> FStoreRows;  // the store's rows, when made for a store
  TParseRows *FRows;
  const TStringBuffer *FSb;
  // FText[position] reads the text for positions from FReadFrom up to
  // FReadable: the wide piece of the store that holds them, read in place,
  // or a stretch gathered and widened into FScratch. Other positions are
  // read one by one.
  mutable const char16_t *FText;
  mutable int32_t FReadFrom = 0;
  mutable int32_t FReadable;
  mutable std::u16string FScratch;
  int32_t FTextLength;
  const uint8_t *FClasses;  // the shared character-class table
  int32_t FParsePos = 0;
  int32_t FParseEnd = 0;
  int32_t FRowStart = 0;  // where the row scanned starts
  // The state at the end of the row as far as it is scanned; the row takes it
  // at the end of the scan.
  TRowState FState;
  TTokenKind FToken = 0;
  uint16_t FElement = 0;
  QString FParseDataString;
  TTokenKind FPrevToken = 0;

 private:
  // ARows, or the store's rows the parser owns.
  TNotePadParser(std::unique_ptr<TParseRows> AStoreRows, TParseRows *ARows, TNotePadMode *AMode);
  void ParseLanguageToken(TTokenKind AKind);
  void ScanRow(int32_t Index, bool Color);
  TTokenKind LookUp(QStringView Word) const;
  template <typename Pred>
  void ScanWhile(Pred More);
};

// A mode whose parsers are of class TParser.
template <typename TParser>
class TNotePadModeOf : public TNotePadMode {
 public:
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override {
    return std::make_unique<TParser>(ANotePadString, this);
  }
  std::unique_ptr<TNotePadParser> NewParser(TParseRows &ARows) override {
    return std::make_unique<TParser>(ARows, this);
  }
};

// Whether a "<script" is open at `end`: `open` is the answer at `from`,
// carried over every "<script" and "</script>" that ends after `from` and at
// or before `end`. `text` holds the text from offset `base` (at or before
// `from` less ScriptLookBehind) up to `end`.
constexpr int32_t ScriptLookBehind = 9;
bool ScriptOpenAfter(const char16_t *text, int32_t base, int32_t from, int32_t end, bool open);

// The shared mode object of each highlighting mode, made on first use with the
// default extension lists.
TNotePadMode &NotePadMode(THighlightMode Mode);
// A new mode object of its mode's class, with an empty extension list.
std::unique_ptr<TNotePadMode> CreateNotePadMode(THighlightMode Mode);
// The mode a file name asks for: the first shared mode that has its extension;
// hmHtml when there is no extension or no mode has it.
THighlightMode HighlightModeFromPath(const QString &Path);
QString DefaultFileExts(THighlightMode Mode);
