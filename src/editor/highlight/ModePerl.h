#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserPerl : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;

 private:
  void NextHereBodyToken();
  void NextCodeToken();
  // A documentation command ("=head1" …) at FParsePos; its word's length, 0 when none.
  int32_t PodCommandLength() const;
  void ResumePod();
};

// Perl: comments, strings, variables with their sigils, regular expressions,
// "m/" and "s///", documentation blocks, and here-documents whose bodies
// are coloured as markup.
class TModePerl : public TNotePadModeOf<TParserPerl> {
 public:
  TModePerl();

 protected:
  void CreateReserveLists() override;
};
