#pragma once

#include <QString>

#include <cstdint>

// Cuts one logical line into words and finds the word that covers a column,
// telling whether it is a URL with a scheme (http, https, ftp, rtsp, pnm,
// mms, news, nntp). Built, read and thrown away: it keeps no state.
class TLineParser {
 public:
  TLineParser(const QString &linestring, int32_t position);

  int32_t Start() const { return FStart; }
  int32_t Count() const { return FLength; }
  int32_t Previous() const { return FPrevious; }
  // The word's kind: a URL kind (22, 45 … 51) or the character class of its
  // first code unit.
  uint16_t Token() const { return FToken; }
  bool CanJump() const;

  static bool IsUrlChar(char16_t c);

 private:
  void ParseWord();
  bool ParseUrl();

  QString FString;
  int32_t FParsePos = 0;
  int32_t FParseEnd = 0;
  int32_t FStart = 0;
  int32_t FLength = 0;
  int32_t FPrevious = 0;
  uint16_t FToken = 0;
};
