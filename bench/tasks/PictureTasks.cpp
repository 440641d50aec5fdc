/*
 * Compares the program's thumbnail loader with plain QImageReader on the same pictures. The paths
 * come from the arguments or from a generated set in a temporary folder, which lasts until the
 * task returns. An untimed reading pass goes first, then the loader and the reader are timed in
 * turn over the whole list, and both totals are divided by the number of paths.
 */
#include "../BenchTask.h"

#include "documents/TAnyPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// 200 photo-sized pictures of mixed formats, drawn with gradients so the
// encoders have real work.
QStringList MakePictures(const QString &folder) {
  QStringList paths;
  // "jpg" stands twice, so of 200 pictures 100 are JPEG, 50 PNG and 50 BMP.
  const char *formats[] = {"jpg", "png", "bmp", "jpg"};
  for (int i = 0; i < 200; ++i) {
    QImage image(1024 + i % 7, 768, QImage::Format_RGB32);
    QPainter canvas(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor::fromHsv(i % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv((i * 37) % 360, 150, 90));
    canvas.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is saved.
    canvas.end();
    const QString path = folder + QStringLiteral("/p%1.").arg(i) + QLatin1String(formats[i % 4]);
    image.save(path);
    paths << path;
  }
  return paths;
}

QStringList PicturesOf(const QStringList &files) {
  QStringList paths;
  for (const QString &file : files) {
    const QDir folder(file);
    // Whatever is not an existing folder is kept as a picture path, unchecked; a folder gives its
    // own files, without those of its subfolders.
    if (!folder.exists()) {
      paths << file;
      continue;
    }
    for (const QString &name : folder.entryList(QDir::Files))
      paths << folder.filePath(name);
  }
  return paths;
}

}  // namespace

KL_BENCH_TASK(ThumbnailsTask, "thumbnails",
              "96x96 thumbnails of the pictures of a folder (200 generated ones without a "
              "folder) against QImageReader's scaled reading alone, per picture") {
  QTemporaryDir generated;
  const QStringList paths = files.isEmpty() ? MakePictures(generated.path()) : PicturesOf(files);
  if (paths.isEmpty())
    return QStringLiteral("no pictures");
  const auto readScaled = [&paths] {
    for (const QString &path : paths) {
      QImageReader reader(path);
      const QSize size = reader.size();
      // The scaled size must be set before read(), so that the decoder can use it while decoding.
      reader.setScaledSize(TAnyPicture::FittedSize(size.width(), size.height(), {0, 0, 96, 96}));
      const QImage image = reader.read();
      (void)image;
    }
  };
  readScaled();  // warms the file cache and the decoders for both runs
  TAnyPicture loader;
  QElapsedTimer clock;
  clock.start();
  int loaded = 0;
  for (const QString &path : paths) {
    ThumbnailInfo info;
    info.Box = {0, 0, 96, 96};
    QImage bitmap;
    loaded += loader.LoadThumbnail(path, bitmap, info);
  }
  // Divides by all paths, including those that failed to load; a ratio above 1 means the loader
  // was slower, as 3 ms against 2 ms gives 1.50.
  const double ours = clock.nsecsElapsed() / 1e6 / paths.size();
  clock.restart();
  readScaled();
  const double reference = clock.nsecsElapsed() / 1e6 / paths.size();
  return QStringLiteral("%1 pictures (%2 loaded): %3 ms per thumbnail, QImageReader scaled %4 ms, ratio %5")
      .arg(paths.size())
      .arg(loaded)
      .arg(ours, 0, 'f', 2)
      .arg(reference, 0, 'f', 2)
      .arg(ours / reference, 0, 'f', 2);
}
