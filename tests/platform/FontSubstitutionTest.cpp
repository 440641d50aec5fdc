#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

// The test main installs the substitutions, as the program does at start-up.
TEST(FontSubstitution, StoredNamesDrawWithInstalledFamilies) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"ＭＳ ゴシック", "Noto Sans Mono CJK JP"},
      {"メイリオ", "Noto Sans CJK JP"},
      {"Arial", "DejaVu Sans"},
  };
  for (const auto &[name, installed] : cases) {
    EXPECT_EQ(QFont::substitute(name).compare(installed, Qt::CaseInsensitive), 0)
        << name.toStdString();
    QFont font(name, 10);
    EXPECT_EQ(font.family(), name);  // the name itself is kept
    EXPECT_EQ(QFontInfo(font).family(), installed) << name.toStdString();
  }
}
