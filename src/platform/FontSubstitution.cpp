#include "FontSubstitution.h"

#include <QFont>

namespace FontSubstitution {

namespace {

struct TSubstitution {
  const char *Name;  // as stored in settings
  const char *Installed;
};

const TSubstitution Substitutions[] = {
    {"ＭＳ ゴシック", "Noto Sans Mono CJK JP"},
    {"メイリオ", "Noto Sans CJK JP"},
    {"Arial", "DejaVu Sans"},
};

}  // namespace

void Install() {
  for (const TSubstitution &substitution : Substitutions)
    QFont::insertSubstitution(QString::fromUtf8(substitution.Name),
                              QString::fromUtf8(substitution.Installed));
}

}  // namespace FontSubstitution
