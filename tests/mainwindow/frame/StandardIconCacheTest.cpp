/*
 * Checks a style that wraps Fusion and keeps some of its standard icons for reuse. Looks are
 * compared by pixels with a second, unwrapped Fusion style, and reuse by QIcon::cacheKey(), which
 * copies of one icon share.
 */
#include "mainwindow/frame/StandardIconCache.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Images of different formats never compare equal, so both sides are brought to one format.
QImage Picture(const QIcon &icon, int size) {
  return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

class StandardIconCacheTest : public ::testing::Test {
 protected:
  std::unique_ptr<QStyle> Reference{QStyleFactory::create(QStringLiteral("Fusion"))};
  std::unique_ptr<TStandardIconCacheStyle> Style{
      new TStandardIconCacheStyle(QStyleFactory::create(QStringLiteral("Fusion")))};
};

TEST_F(StandardIconCacheTest, KeptIconsLookLikeTheStylesOwnAndAreMadeOncePerDirection) {
  for (const QStyle::StandardPixmap kept :
       {QStyle::SP_LineEditClearButton, QStyle::SP_ToolBarHorizontalExtensionButton,
        QStyle::SP_ToolBarVerticalExtensionButton}) {
    SCOPED_TRACE(int(kept));
    QStyleOption leftToRight;
    leftToRight.direction = Qt::LeftToRight;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QIcon first = Style->standardIcon(kept, &leftToRight);
    // An equal key shows that the second call got the kept icon; equal pixels alone would not.
    EXPECT_EQ(Style->standardIcon(kept, &leftToRight).cacheKey(), first.cacheKey());
    for (const int size : {16, 32})
      EXPECT_EQ(Picture(first, size), Picture(Reference->standardIcon(kept, &leftToRight), size));
    // Asked for once the left-to-right icon is already kept, so a cache that ignored the direction
    // would hand that one back.
    const QIcon mirrored = Style->standardIcon(kept, &rightToLeft);
    EXPECT_EQ(Picture(mirrored, 16), Picture(Reference->standardIcon(kept, &rightToLeft), 16));
  }
}

TEST_F(StandardIconCacheTest, OtherIconsAreTheStylesOwn) {
  EXPECT_FALSE(TStandardIconCacheStyle::IsKept(QStyle::SP_MessageBoxWarning));
  EXPECT_EQ(Picture(Style->standardIcon(QStyle::SP_MessageBoxWarning), 32),
            Picture(Reference->standardIcon(QStyle::SP_MessageBoxWarning), 32));
}

TEST_F(StandardIconCacheTest, LineEditsShareTheKeptClearIcon) {
  QWidget window;
  auto *search = new QLineEdit(&window);
  auto *other = new QLineEdit(&window);
  for (QLineEdit *edit : {search, other}) {
    // The style goes first: the line edit takes the icon from its current style when the clear
    // button is switched on. setStyle() takes no ownership; the fixture's style outlives the
    // window.
    edit->setStyle(Style.get());
    edit->setClearButtonEnabled(true);
  }
  const auto clearIcon = [](QLineEdit *edit) {
    for (QAction *action : edit->findChildren<QAction *>())
      if (action->objectName() == QStringLiteral("_q_qlineeditclearaction"))
        return action->icon();
    return QIcon();
  };
  // Null icons all have the key 0, so without this check two missing actions would pass as shared.
  ASSERT_FALSE(clearIcon(search).isNull());
  EXPECT_EQ(clearIcon(search).cacheKey(), clearIcon(other).cacheKey());
}

}  // namespace
