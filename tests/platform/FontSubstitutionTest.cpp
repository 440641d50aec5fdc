#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The family the editor's "ＭＳ ゴシック" is drawn with on this machine.
QString InstalledGothic() {
  return QFontDatabase::families().contains(QStringLiteral("IPAGothic"))
             ? QStringLiteral("IPAGothic")
             : QStringLiteral("Noto Sans Mono CJK JP");
}

}  // namespace

// The test main installs the substitutions, as the program does at start-up.
TEST(FontSubstitution, StoredNamesDrawWithInstalledFamilies) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"ＭＳ ゴシック", InstalledGothic()},
      {"メイリオ", "Noto Sans CJK JP"},
      {"Arial", "DejaVu Sans"},
  };
  for (const auto &[name, installed] : cases) {
    EXPECT_TRUE(QFont::substitutes(name).contains(installed, Qt::CaseInsensitive))
        << name.toStdString();
    QFont font(name, 10);
    EXPECT_EQ(font.family(), name);  // the name itself is kept
    EXPECT_EQ(QFontInfo(font).family(), installed) << name.toStdString();
  }
}

// IPAGothic stands in for "ＭＳ ゴシック" because it keeps its metrics: a Latin letter is half as
// wide as a kanji and every Latin letter is as wide as another, so columns line up.
TEST(FontSubstitution, TheEditorsGothicKeepsHalfAndFullWidths) {
  const QFontMetricsF metrics(QFont(QStringLiteral("ＭＳ ゴシック"), 12));
  const qreal half = metrics.horizontalAdvance(QLatin1Char('M'));
  for (const QChar latin : QStringLiteral("il.W0 "))
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(latin), half) << QString(latin).toStdString();
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("日")), 2 * half);
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("あ")), 2 * half);
}
