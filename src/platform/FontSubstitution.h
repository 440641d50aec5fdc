#pragma once

#include <QString>

// The font names that settings and window designs carry ("ＭＳ ゴシック",
// "メイリオ", "Arial") are kept as they are; these substitutions make Qt draw
// them with installed families.
namespace FontSubstitution {

// Registers every substitution with QFont; call once after the application object exists.
void Install();

}  // namespace FontSubstitution
