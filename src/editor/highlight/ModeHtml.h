#pragma once

#include "editor/highlight/NotePadMode.h"

// FElement: 0 markup text, 1 inside a tag, 2 inside a script section;
// FParseDataString: the terminator of an open here-document.
class TParserHtml : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;

 private:
  void NextScriptToken(bool AllowLink);
  // "$" and a word at FParsePos: the variable is one word token; true.
  bool ParseVariable();
};

// Markup documents with server-script sections ("<?" … "?>") whose keywords
// are those of PHP.
class TModeHtml : public TNotePadModeOf<TParserHtml> {
 public:
  TModeHtml();

 protected:
  void CreateReserveLists() override;
};
