#pragma once

#include "editor/NotePadMode.h"

// Markup documents with server-script sections ("<?" … "?>") whose keywords
// are those of PHP.
class TModeHtml : public TNotePadMode {
 public:
  TModeHtml();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

// FElement: 0 markup text, 1 inside a tag, 2 inside a script section;
// FParseDataString: the terminator of an open here-document.
class TParserHtml : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;

 private:
  void NextScriptToken(bool AllowLink);
};
