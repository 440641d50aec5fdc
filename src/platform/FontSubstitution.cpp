#include "FontSubstitution.h"

#include <QFont>
#include <QStringList>

namespace FontSubstitution {

namespace {

struct TSubstitution {
  const char *Name;  // as stored in settings
  QStringList Installed;  // the first of these that is installed draws the name
};

// "ＭＳ ゴシック" is drawn with IPAGothic where it is installed: it is made to the same metrics,
// and as a TrueType font Qt blends its glyphs plainly, where the CFF outlines of the Noto
// family are blended gamma-corrected at about twice the cost of every painted row.
const TSubstitution Substitutions[] = {
    {"ＭＳ ゴシック", {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")}},
    {"メイリオ", {QStringLiteral("Noto Sans CJK JP")}},
    {"Arial", {QStringLiteral("DejaVu Sans")}},
};

}  // namespace

void Install() {
  for (const TSubstitution &substitution : Substitutions)
    QFont::insertSubstitutions(QString::fromUtf8(substitution.Name), substitution.Installed);
}

}  // namespace FontSubstitution
