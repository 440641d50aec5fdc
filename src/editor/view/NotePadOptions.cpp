/*
 * Supplies default editor options and turns a token code into the colour, font styles and
 * background to paint it with. One static table ties groups of codes to pairs of option fields,
 * held as member pointers, so the same table serves every options object. Colour and style lookups
 * share it, while backgrounds have a switch of their own that must be kept in step by hand.
 */
#include "editor/view/NotePadOptions.h"

#include "editor/view/FontMetrics.h"

#include <array>
#include <initializer_list>
#include <iterator>

TNotePadOptions DefaultNotePadOptions() {
  TNotePadOptions options;
  options.Font = DefaultEditorFont();
  return options;
}

namespace {

// The option fields that colour one class of tokens.
struct TTokenFields {
  // Member pointers name a field without naming an object; the lookups apply them to the options
  // they are given.
  TColor TNotePadOptions::*Color;
  TFontStyles TNotePadOptions::*Style;
};

struct TTokenMapEntry {
  std::initializer_list<std::uint16_t> Codes;
  TTokenFields Fields;
};

using O = TNotePadOptions;

// The search hit entry must stay last, because FieldsOfToken finds it by position. If a code were
// listed twice, the later row would win.
const TTokenMapEntry TokenMap[] = {
    {{1, 55, 61}, {&O::ColorSymbol, &O::StyleSymbol}},
    {{2, 24, 25, 28, 29, 53, 54, 62, 64, 65, 66}, {&O::ColorString, &O::StyleString}},
    {{3, 23}, {&O::ColorInteger, &O::StyleInteger}},
    {{7, 56}, {&O::ColorComment_Line, &O::StyleComment_Line}},
    {{8}, {&O::ColorReserve, &O::StyleReserve}},
    {{11, 44}, {&O::ColorAnk, &O::StyleAnk}},
    {{12}, {&O::ColorDBSymbol, &O::StyleDBSymbol}},
    {{14}, {&O::ColorDBInt, &O::StyleDBInt}},
    {{15}, {&O::ColorDBAlph, &O::StyleDBAlph}},
    {{16}, {&O::ColorDBHira, &O::StyleDBHira}},
    {{17}, {&O::ColorDBKana, &O::StyleDBKana}},
    {{18}, {&O::ColorDBKanji, &O::StyleDBKanji}},
    {{19, 20}, {&O::ColorSBKana, &O::StyleSBKana}},
    {{21, 22, 45, 46, 47, 48, 49, 50, 51}, {&O::ColorLink, &O::StyleLink}},
    {{31, 32, 33, 35, 36, 71, 72}, {&O::ColorComment_Range, &O::StyleComment_Range}},
    {{38, 39}, {&O::ColorComment_Html, &O::StyleComment_Html}},
    {{41, 42}, {&O::ColorHtmlTagKakko, &O::StyleHtmlTagKakko}},
    {{43, 57, 58}, {&O::ColorHtmlTag, &O::StyleHtmlTag}},
    {{52}, {&O::ColorPrefix, &O::StylePrefix}},
    {{59, 60}, {&O::ColorHere, &O::StyleHere}},
    {{68, 69}, {&O::ColorAlphabetic, &O::StyleAlphabetic}},
    {{70}, {&O::ColorControl, &O::StyleControl}},
    {{73}, {&O::ColorReserve2, &O::StyleReserve2}},
    {{74}, {&O::ColorReserve3, &O::StyleReserve3}},
    {{100}, {&O::ColorAtmarkKeyword, &O::StyleAtmarkKeyword}},
    {{110, 111}, {&O::ColorCssAttrSelector, &O::StyleCssAttrSelector}},
    {{113}, {&O::ColorHtmlElement, &O::StyleHtmlElement}},
    {{114, 115}, {&O::ColorCssValue, &O::StyleCssValue}},
    {{255}, {&O::ColorUnicode, &O::StyleUnicode}},
    {{tkSearchHit}, {&O::ColorHighlight, &O::StyleHighlight}},
};

// The painter asks for every character, so the map is flattened once into a
// table indexed by code (all codes but the search hit are below 256).
const TTokenFields *FieldsOfToken(std::uint16_t token) {
  // Built on the first call and kept. It stores pointers into TokenMap, which lives as long as the
  // program; codes without a row stay null.
  static const auto table = [] {
    std::array<const TTokenFields *, 256> built{};
    for (const TTokenMapEntry &entry : TokenMap)
      for (std::uint16_t code : entry.Codes)
        if (code < built.size())
          built[code] = &entry.Fields;
    return built;
  }();
  if (token == tkSearchHit)
    return &TokenMap[std::size(TokenMap) - 1].Fields;
  // Code 61 gives the symbol fields, while 300 is beyond the table and gives null, which callers
  // turn into clNone or no style.
  return token < table.size() ? table[token] : nullptr;
}

}  // namespace

TColor TokenColor(const TNotePadOptions &options, std::uint16_t token) {
  const TTokenFields *fields = FieldsOfToken(token);
  return fields ? options.*(fields->Color) : clNone;
}

TFontStyles TokenStyle(const TNotePadOptions &options, std::uint16_t token) {
  const TTokenFields *fields = FieldsOfToken(token);
  return fields ? options.*(fields->Style) : TFontStyles(0);
}

// Only these codes have a background; the rest give clNone even where the options hold a BkColor
// field, as for range comments.
TColor TokenBkColor(const TNotePadOptions &options, std::uint16_t token) {
  switch (token) {
    case 7:
    case 56:
      return options.BkColorComment_Line;
    case 114:
    case 115:
      return options.BkColorCssValue;
    case tkSearchHit:
      return options.BkColorHighlight;
    default:
      return clNone;
  }
}
