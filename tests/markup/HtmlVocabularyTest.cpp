#include "MarkupTestSupport.h"
#include "markup/CssColor.h"
#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr int Rgb(int red, int green, int blue) {
  return red | (green << 8) | (blue << 16);
}

}  // namespace

TEST(HtmlVocabulary, HexToColor) {
  const std::pair<const char *, int> cases[] = {
      {"#FF0000", Rgb(255, 0, 0)},
      {"ff0000", 255},
      {"#f0a", Rgb(255, 0, 170)},
      {"#12345", -1},
      {"12#3456", Rgb(0x12, 0x34, 0x56)},
      {"#GGGGGG", -1},
      {"", -1},
      {"#-12345", -1},
  };
  for (const auto &[text, color] : cases) EXPECT_EQ(THtmlMethod::HexToColor(text), color) << text;
}

TEST(HtmlVocabulary, ColorToHexAndNames) {
  EXPECT_EQ(THtmlMethod::ColorToHex(Rgb(0, 128, 255)), "#0080ff");
  EXPECT_EQ(THtmlMethod::ColorToHex(Rgb(1, 2, 3) | 0x7F000000), "#010203");
  EXPECT_EQ(THtmlMethod::ColorNameToHex("DarkSeaGreen"), "#8fbc8f");
  EXPECT_EQ(THtmlMethod::ColorNameToHex("crimson"), "#DE1039");
  EXPECT_EQ(THtmlMethod::ColorNameToHex(" red"), "");
  EXPECT_EQ(THtmlMethod::ColorNameToColor("Red"), 255);
  // CSS names outside the table read with their CSS values, but never name a
  // colour the tools write nor join the lists.
  const std::pair<const char *, int> readOnly[] = {
      {"AliceBlue", Rgb(0xF0, 0xF8, 0xFF)}, {"darkgrey", Rgb(0xA9, 0xA9, 0xA9)},
      {"darkslategrey", Rgb(0x2F, 0x4F, 0x4F)}, {"dimgrey", Rgb(0x69, 0x69, 0x69)},
      {"grey", Rgb(0x80, 0x80, 0x80)}, {"lightgray", Rgb(0xD3, 0xD3, 0xD3)},
      {"lightslategrey", Rgb(0x77, 0x88, 0x99)}, {"rebeccapurple", Rgb(0x66, 0x33, 0x99)},
      {"slategrey", Rgb(0x70, 0x80, 0x90)}};
  for (const auto &[name, color] : readOnly) {
    EXPECT_EQ(THtmlMethod::ColorNameToColor(name), color) << name;
    EXPECT_EQ(THtmlMethod::CssToColor(name), color) << name;
  }
  EXPECT_EQ(THtmlMethod::ColorToColorName(Rgb(0x66, 0x33, 0x99)), "");
  EXPECT_EQ(THtmlMethod::ColorToColorName(Rgb(0x80, 0x80, 0x80)), "gray");
  EXPECT_EQ(THtmlMethod::ColorNameToColor("rebecapurple"), -1);
  EXPECT_EQ(THtmlMethod::ColorToColorName(Rgb(255, 0, 255)), "fuchsia");
  EXPECT_EQ(THtmlMethod::ColorToColorName(Rgb(0, 255, 255)), "aqua");
  EXPECT_EQ(THtmlMethod::ColorToColorName(Rgb(0xA9, 0xA9, 0xA9)), "");  // CSS darkgray
  EXPECT_EQ(THtmlMethod::ColorToColorName(Rgb(0xAD, 0xAD, 0xAD)), "darkgray");

  QStringList names{"kept"};
  THtmlMethod::GetColorNames(names);
  ASSERT_EQ(names.size(), 140);
  EXPECT_EQ(names[1], "black");
  EXPECT_EQ(names[139], "lavender");
  EXPECT_LT(names.indexOf("aqua"), names.indexOf("cyan"));
}

TEST(HtmlVocabulary, ColorNotation) {
  const std::pair<const char *, int> cases[] = {
      {" rgb(10%,0%,0%) ", 3},
      {"RGB(1,2,3)", 2},
      {"rgba(1,2,3,0.5)", 5},
      {"#GGGGGG", 0},
      {"#ab", 0},
      {"#abc", 0},
      {"#xyz", 1},
      {"#xyzw", 5},
      {"black", 4},
      {"transparent", 5},
      {"face", 0},
      {"#", 5},
  };
  for (const auto &[text, code] : cases) {
    QString label;
    EXPECT_EQ(THtmlMethod::GetColorNotation(text, label), code) << text;
  }
  const std::pair<const char *, QString> labels[] = {
      {"rgb(1%,2%,3%)", "%表記 - rgb(n%,n%,n%)"},
      {"rgb(1,2,3)", "10進数 - rbg(n,n,n)"},
      {"#123456", "16進数 - #RRGGBB"},
      {"#xyz", "16進数 - #RGB"},
      {"navy", "カラーネーム"},
      {"auto", "不明"},
  };
  for (const auto &[text, expected] : labels) {
    QString label;
    THtmlMethod::GetColorNotation(text, label);
    EXPECT_EQ(label, expected) << text;
  }
  EXPECT_FALSE(THtmlMethod::IsHexColorText(""));
  EXPECT_FALSE(THtmlMethod::IsHexColorText("#"));
  EXPECT_TRUE(THtmlMethod::IsHexColorText("#abcdefXYZ"));  // past the sixth is ignored
}

// rgb() converts in both notations and anything unreadable is no colour (−1),
// never black.
TEST(HtmlVocabulary, CssToColor) {
  const std::pair<const char *, int> cases[] = {
      {"clRed", 255},
      {"CLBLUE", Rgb(0, 0, 255)},
      {"black", 0},
      {"#fff", Rgb(255, 255, 255)},
      {"rgb(255,0,0)", 255},
      {" rgb( 0 , 128 , 255 ) ", Rgb(0, 128, 255)},
      {"rgb(300,-5,12)", Rgb(255, 0, 12)},
      {"rgb(100%,50%,0%)", Rgb(255, 128, 0)},
      {"rgb(120%,0%,-10%)", 255},
      {"rgb(1,2)", -1},
      {"rgb(a,b,c)", -1},
      {"rgb(10%,20,30%)", -1},
      {"transparent", -1},
      {"#xyz", -1},
      {"#xyzw", -1},
      {"#GGGGGG", -1},
      {"clNone", -1},
  };
  for (const auto &[text, color] : cases) EXPECT_EQ(THtmlMethod::CssToColor(text), color) << text;
  EXPECT_GE(THtmlMethod::CssToColor("clBtnFace"), 0);
}

// Every notation gives its colour and its opacity; a malformed one gives none.
TEST(HtmlVocabulary, CssColorReadsEveryNotationWithItsOpacity) {
  struct TCase {
    const char *Text;
    bool Read;
    int Color;
    int Alpha;
  };
  const TCase cases[] = {
      {"#ff000080", true, 255, 128},
      {"#F008", true, 255, 136},
      {"#369", true, Rgb(51, 102, 153), 255},
      {"rgb(255 0 0)", true, 255, 255},
      {"rgb(255 0 0 / 50%)", true, 255, 128},
      {"RGBA(0, 128, 255, 0.25)", true, Rgb(0, 128, 255), 64},
      {"rgba(0 128 255)", true, Rgb(0, 128, 255), 255},
      {"rgb(100% 50% 0%)", true, Rgb(255, 128, 0), 255},
      {"hsl(120, 100%, 50%)", true, Rgb(0, 255, 0), 255},
      {"hsl(240deg 100% 50% / .5)", true, Rgb(0, 0, 255), 128},
      {"hsla(-120, 100%, 25%, 1)", true, Rgb(0, 0, 128), 255},
      {"hsl(0 0% 100%)", true, Rgb(255, 255, 255), 255},
      {"  navy ", true, Rgb(0, 0, 128), 255},
      {"rgb(255 0)", false, 0, 0},
      {"rgb(255 0 0 /)", false, 0, 0},
      {"rgb(255, 0 0)", false, 0, 0},
      {"hsl(120 100 50)", false, 0, 0},
      {"hsl(a 1% 1%)", false, 0, 0},
      {"rgb(1 2 3", false, 0, 0},
      {"cmyk(1 2 3)", false, 0, 0},
      {"#12345", false, 0, 0},
      {"inherit", false, 0, 0},
  };
  for (const TCase &c : cases) {
    int color = -1;
    int alpha = -1;
    EXPECT_EQ(CssColor::Read(c.Text, color, alpha), c.Read) << c.Text;
    if (c.Read) {
      EXPECT_EQ(color, c.Color) << c.Text;
      EXPECT_EQ(alpha, c.Alpha) << c.Text;
      EXPECT_EQ(THtmlMethod::CssToColor(c.Text), c.Color) << c.Text;
    } else {
      EXPECT_EQ(THtmlMethod::CssToColor(c.Text), -1) << c.Text;
    }
  }
}

// A colour dialog opens at the colour a value names (black for anything
// else); coming back with that same colour leaves what a written colour would
// spoil as written (text it cannot read, an opacity), and a colour it read
// as written where the notation is kept, while any other value still takes
// the colour chosen. One rule for every colour command, whichever way it
// writes the colour back.
TEST(HtmlVocabulary, ColourDialogStartAndUnchangedConfirmation) {
  struct TCase {
    const char *Value;
    int Start;
    int Chosen;
    bool KeptInItsNotation;
    bool KeptAgainstACode;
  };
  const TCase cases[] = {
      {"#ff000080", 255, 255, true, true},
      {" #ABC ", Rgb(0xAA, 0xBB, 0xCC), Rgb(0xAA, 0xBB, 0xCC), true, false},
      {"rgb( 1, 2, 3 )", Rgb(1, 2, 3), Rgb(1, 2, 3), true, false},
      {"SteelBlue", Rgb(0x46, 0x82, 0xB4), Rgb(0x46, 0x82, 0xB4), true, false},
      {"#ff000080", 255, Rgb(0, 255, 0), false, false},
      {"transparent", 0, 0, true, true},
      {"currentColor", 0, 0, true, true},
      {"TRANSPARENT", 0, Rgb(1, 1, 1), false, false},
      {"black", 0, 0, true, false},
      // Text that is no colour opens at black; OK on that black keeps it.
      {"10px", 0, 0, true, true},
      {"rde", 0, 0, true, true},
      // Upper case, percentages, angle units and numbers out of range.
      {"RGB(100%,0%,0%)", 255, 255, true, false},
      {"Red", 255, 255, true, false},
      {"rgb(300, -5, 0)", 255, 255, true, false},
      {"hsla(0.5TURN, 100%, 50%, .5)", Rgb(0, 255, 255), Rgb(0, 255, 255), true, true},
      {"hsl(200grad 100% 50%)", Rgb(0, 255, 255), Rgb(0, 255, 255), true, false},
      {"hsl(0rad 100% 50%)", 255, 255, true, false},
      {"hsl(-120deg, 150%, 50%)", Rgb(0, 0, 255), Rgb(0, 0, 255), true, false},
      {"#ff000000", 255, 255, true, true},
      // Values that may name a colour the dialog cannot show open at black;
      // OK on that black keeps them, another colour replaces them.
      {"var(--x)", 0, 0, true, true},
      {"color-mix(in srgb, red, blue)", 0, 0, true, true},
      {"inherit", 0, 0, true, true},
      {"var(--x)", 0, Rgb(1, 2, 3), false, false},
      {"", 0, 0, false, false},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(CssColor::StartColor(c.Value), c.Start) << c.Value;
    EXPECT_EQ(CssColor::ConfirmedUnchanged(c.Value, c.Chosen, CssColor::TWriteBack::KeepNotation),
              c.KeptInItsNotation)
        << c.Value;
    EXPECT_EQ(CssColor::ConfirmedUnchanged(c.Value, c.Chosen, CssColor::TWriteBack::AsCode), c.KeptAgainstACode)
        << c.Value;
  }
}

TEST(HtmlVocabulary, Membership) {
  EXPECT_TRUE(THtmlMethod::IsBlockElement("Div"));
  EXPECT_FALSE(THtmlMethod::IsBlockElement("span"));
  EXPECT_TRUE(THtmlMethod::IsColorAttribute("BGCOLOR"));
  EXPECT_TRUE(THtmlMethod::IsColorAttribute("border-top-color"));
  EXPECT_TRUE(THtmlMethod::IsPathAttribute("list-style-image"));
  EXPECT_TRUE(THtmlMethod::IsPathAttribute("HREF"));
  EXPECT_FALSE(THtmlMethod::IsPathAttribute("alt"));
  EXPECT_TRUE(THtmlMethod::IsClassAttribute("CLASS"));
  EXPECT_TRUE(THtmlMethod::IsIdAttribute("Id"));

  const QStringList tags = THtmlMethod::GetTagNames();
  EXPECT_EQ(tags.size(), 127);
  for (const char *twice : {"ruby", "rt", "rp", "embed"}) EXPECT_EQ(tags.count(twice), 2) << twice;
  EXPECT_EQ(tags.first(), "a");
  EXPECT_EQ(tags.last(), "output");
}
