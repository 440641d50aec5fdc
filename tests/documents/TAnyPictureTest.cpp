/*
 * Checks the picture loader by its results: sizes, thumbnails, the marks drawn for failures, the
 * list of file masks, the listing of plug-in files, and the painting of gradients and outlined
 * text. The fixture gives each test a temporary folder of its own and saves one-colour pictures
 * into it, so no test depends on another's files. Painted results are read back pixel by pixel,
 * exactly for the gradient and within loose colour limits where compression or text smoothing may
 * shift a colour.
 */
#include "documents/TAnyPicture.h"

#include "common/TestSupport.h"

#include "documents/TGlobalOutput.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class TAnyPictureTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;

  // The format is passed on to the writer, so the content follows it and not the suffix. A failed
  // save is reported but does not stop the test, and the path is returned all the same.
  QString Picture(const QString &name, const QSize &size, const char *format,
                  const QColor &colour = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = Dir.filePath(name);
    EXPECT_TRUE(image.save(path, format)) << name.toStdString();
    return path;
  }

  static bool IsWhite(const QImage &image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::white);
  }
};

TEST_F(TAnyPictureTest, FittedSizeShrinksBySideWithTheLargerExcessAndNeverEnlarges) {
  struct Case {
    QSize picture;
    TThumbnailBox box;
    QSize fitted;
  };
  // The side that exceeds the box by more is set to the box, and the other follows in proportion,
  // rounded down. For 33 by 40 in 32 by 32 the height is 8 over and the width 1, so the height
  // becomes 32 and the width 33 * 32 / 40 = 26. The last row shows that the box's offset of 5, 5
  // takes nothing off its 40 by 30.
  const Case cases[] = {
      {{64, 64}, {0, 0, 32, 32}, {32, 32}},   {{20, 10}, {0, 0, 32, 32}, {20, 10}},
      {{32, 32}, {0, 0, 32, 32}, {32, 32}},   {{100, 50}, {0, 0, 32, 32}, {32, 16}},
      {{50, 100}, {0, 0, 32, 32}, {16, 32}},  {{33, 40}, {0, 0, 32, 32}, {26, 32}},
      {{80, 48}, {0, 0, 40, 40}, {40, 24}},   {{48, 48}, {5, 5, 40, 30}, {30, 30}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TAnyPicture::FittedSize(c.picture.width(), c.picture.height(), c.box), c.fitted)
        << c.picture.width() << "x" << c.picture.height();
  }
}

TEST_F(TAnyPictureTest, ThumbnailsOfEveryFormatReportTheOwnSizeAndFitTheBox) {
  TAnyPicture loader;
  // The suffixes vary in case and length, as the loader must accept b.JPG and c.Jpeg like the
  // plain forms.
  const struct {
    const char *name;
    const char *format;
  } files[] = {{"a.png", "PNG"}, {"b.JPG", "JPEG"}, {"c.Jpeg", "JPEG"}, {"d.bmp", "BMP"},
               {"e.gif", nullptr}, {"f.ico", "ICO"}};
  for (const auto &file : files) {
    SCOPED_TRACE(file.name);
    // Qt writes no GIF: that one is a fixture.
    const QString path = file.format
                             ? Picture(QString::fromLatin1(file.name), QSize(64, 48), file.format)
                             : KlTest::SuiteDataDir() + QStringLiteral("/red64x48.gif");
    ThumbnailInfo info;
    // Only the box goes in; Width and Height come back as the picture's own 64 by 48, while the
    // bitmap is halved to 32 by 24.
    info.Box = {0, 0, 32, 32};
    QImage bitmap;
    EXPECT_TRUE(loader.LoadThumbnail(path, bitmap, info));
    EXPECT_EQ(info.Width, 64);
    EXPECT_EQ(info.Height, 48);
    EXPECT_EQ(bitmap.size(), QSize(32, 24));
    // JPEG does not keep colours exactly, hence limits instead of a comparison with pure red.
    const QColor centre = bitmap.pixelColor(16, 12);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(loader.GetPictureSize(path, width, height));
    EXPECT_EQ(QSize(width, height), QSize(64, 48));
  }
}

// The file selector shows pictures whose names are no UTF-8, and their icons.
TEST_F(TAnyPictureTest, APictureNamedInAnyBytesIsRead) {
  TAnyPicture loader;
  // Saved under an ordinary name and then copied, since QImage::save takes a path that Qt encodes
  // by itself.
  const QString written = Picture(QStringLiteral("written.png"), QSize(64, 48), "PNG");
  for (const QByteArray &name : {QByteArray("\x89\xE6\x91\x9C.png"), QByteArray("raw\xFF.png")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    const QString path = Dir.path() + u'/' + NativePath::FromNative(name);
    ASSERT_TRUE(NativePath::CopyFile(written, path));
    int width = 0;
    int height = 0;
    EXPECT_TRUE(loader.GetPictureSize(path, width, height));
    EXPECT_EQ(QSize(width, height), QSize(64, 48));
    ThumbnailInfo info;
    info.Box = {0, 0, 32, 32};
    QImage bitmap;
    EXPECT_TRUE(loader.LoadThumbnail(path, bitmap, info));
    EXPECT_EQ(bitmap.size(), QSize(32, 24));
    QIcon icon;
    TAnyPicture::GetSmallIcon(icon, path);
    EXPECT_FALSE(icon.isNull());
    NativePath::RemoveAll(path);  // the temporary folder's own removal reads names as UTF-8
  }
}

TEST_F(TAnyPictureTest, SmallPicturesStayAsTheyAre) {
  TAnyPicture loader;
  const QString path = Picture(QStringLiteral("small.png"), QSize(20, 10), "PNG");
  ThumbnailInfo info;
  info.Box = {0, 0, 32, 32};
  // The bitmap must keep 20 by 10 and not be padded to the size of the box.
  QImage bitmap;
  EXPECT_TRUE(loader.LoadThumbnail(path, bitmap, info));
  EXPECT_EQ(bitmap.size(), QSize(20, 10));
}

TEST_F(TAnyPictureTest, FailuresDrawTheirMarkAndAnswerFalse) {
  TAnyPicture loader;
  QFile damaged(Dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The first eight bytes are a genuine PNG signature, so the file is recognised as PNG and fails
  // only in what follows.
  damaged.write("\x89PNG\r\n\x1a\nthis is not a picture");
  damaged.close();
  QFile unknown(Dir.filePath(QStringLiteral("picture.xyz")));
  ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
  unknown.write("data");
  unknown.close();
  // A whole header and half the picture: the header's size is no answer.
  const QString cut = Picture(QStringLiteral("cut.png"), QSize(640, 480), "PNG");
  QFile cutFile(cut);
  ASSERT_TRUE(cutFile.resize(cutFile.size() / 2));
  // Five different failures that must look alike to the caller: a damaged body, an unknown suffix,
  // a file cut short, no file, and a folder.
  const QString paths[] = {damaged.fileName(), unknown.fileName(), cut,
                           Dir.filePath(QStringLiteral("missing.png")), Dir.path()};
  for (const QString &path : paths) {
    SCOPED_TRACE(path.toStdString());
    QImage bitmap;
    EXPECT_FALSE(loader.LoadPicture(path, bitmap));
    EXPECT_EQ(bitmap.size(), QSize(12, 12));
    EXPECT_TRUE(IsWhite(bitmap, 0, 0));
    // Asks only for some dark pixel on the white ground, which leaves the shape of the mark free
    // to change.
    bool hasInk = false;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        hasInk = hasInk || bitmap.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(hasInk);

    // Starting from 0 shows that the failing call itself stores the -1, the sign of an unknown
    // size.
    int width = 0;
    int height = 0;
    EXPECT_FALSE(loader.GetPictureSize(path, width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);

    ThumbnailInfo info;
    info.Box = {0, 0, 40, 30};
    EXPECT_FALSE(loader.LoadThumbnail(path, bitmap, info));
    EXPECT_EQ(bitmap.size(), QSize(40, 30));
    // On failure the reported size is that of the box, which the mark fills. The cut file must
    // give 40 by 30 too, although its header still says 640 by 480.
    EXPECT_EQ(info.Width, 40);
    EXPECT_EQ(info.Height, 30);
  }
}

TEST_F(TAnyPictureTest, MasksListOnlyWhatTheDecodersRead) {
  TAnyPicture loader;
  const QString masks = loader.GetSupportedMasks();
  EXPECT_TRUE(masks.startsWith(QStringLiteral("*.gif;*.bmp;*.jpg;*.jpeg;*.png;")));
  EXPECT_TRUE(masks.endsWith(QLatin1Char(';')));
  // The list ends in a semicolon, so splitting would leave an empty last entry; it is skipped.
  for (const QString &mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Drops the asterisk and the dot, so *.png leaves png.
    const QString extension = mask.mid(2);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = Dir.filePath(QStringLiteral("m.") + extension);
    // With no format given, Qt chooses the writer by the suffix and answers false if it has none.
    if (!image.save(path))
      continue;  // a format that is read but not written
    QImage bitmap;
    EXPECT_TRUE(loader.LoadPicture(path, bitmap)) << mask.toStdString();
  }
}

TEST_F(TAnyPictureTest, PluginFilesAreListedLoggedAndNeverLoaded) {
  const QString folder = Dir.filePath(QStringLiteral("susie"));
  QDir().mkpath(folder);
  QFile plugin(folder + QStringLiteral("/ifpcx.spi"));
  ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
  plugin.write("MZ");
  plugin.close();
  // A folder with the same suffix as a plug-in: it must neither be listed nor add an entry to the
  // log.
  QDir().mkpath(folder + QStringLiteral("/sub.spi"));
  TGlobalOutput log(nullptr, nullptr);
  TAnyPicture loader(folder, &log);
  QStringList files;
  loader.ListPluginFiles(files);
  EXPECT_EQ(files, QStringList{plugin.fileName()});
  EXPECT_TRUE(loader.Plugins.empty());
  ASSERT_EQ(log.Count(), 1);
}

TEST_F(TAnyPictureTest, GradientStepsApproachTheSecondColourWithoutDrawingEitherEnd) {
  const QColor grey(100, 100, 100);
  for (int direction = 0; direction < 4; ++direction) {
    SCOPED_TRACE(direction);
    const bool horizontal = direction <= 1;
    // Three pixels along the gradient, one for each step expected, and two across it.
    QImage canvasImage(horizontal ? QSize(3, 2) : QSize(2, 3), QImage::Format_RGB32);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    TAnyPicture::GradientFill(canvas, canvasImage.rect(), Qt::black, grey, direction);
    canvas.end();
    // Directions 0 and 1 run horizontally, 2 and 3 vertically; the odd ones run backwards, so
    // their values are expected in reverse.
    const bool forward = direction == 0 || direction == 2;
    // Three pixels between black and 100 split the way into four parts of 25. The ends, 0 and 100,
    // are not drawn.
    const int expected[] = {25, 50, 75};
    for (int k = 0; k < 3; ++k) {
      const int value = expected[forward ? k : 2 - k];
      const QPoint at = horizontal ? QPoint(k, 1) : QPoint(1, k);
      EXPECT_EQ(canvasImage.pixelColor(at).red(), value) << k;
    }
  }
}

TEST_F(TAnyPictureTest, OutlinedTextDrawsTheShadowOffsetBeforeTheText) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  QFont font = canvas.font();
  font.setPixelSize(20);
  canvas.setFont(font);
  // The shadow lies 4 to the right and 3 down. Were it drawn last, it could cover the red text.
  TAnyPicture::DrawOutlinedText(canvas, 5, 2, QStringLiteral("I"), Qt::red, Qt::black, 4, 3,
                                true);
  canvas.end();
  int red = 0;
  int black = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each comparison adds 0 or 1. Pure red has a lightness of about 128, so the text itself
      // cannot pass for shadow, and blended edge pixels may count for neither.
      red += c.red() > 200 && c.green() < 80;
      black += c.lightness() < 60;
    }
  }
  // How many pixels the letter covers depends on the installed font, so only the presence of both
  // colours is required.
  EXPECT_GT(red, 0);
  EXPECT_GT(black, 0);
}

}  // namespace
