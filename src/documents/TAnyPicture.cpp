/*
 * Turns picture files into images for showing, and paints the marks, outlined text and gradients
 * that go with them. A load picks a decoder from the file's extension, opens the file, decodes it
 * and only then hands the image over; a thumbnail first reads the size in the header so that the
 * decoder can shrink while it reads. When decoding fails, the picture and thumbnail loaders paint
 * a mark into the caller's image and answer false, so the caller still has something to draw. The
 * plug-in folder is scanned once on construction, and what is found there goes to the log, if one
 * was given.
 */
#include "documents/TAnyPicture.h"

#include "documents/TGlobalOutput.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace {

// The masks the program has always offered, in their order; only those the
// installed decoders read are kept.
constexpr const char *KnownMasks[] = {"gif", "bmp", "jpg", "jpeg", "png", "wmf", "tif", "ico"};

bool DecoderReads(const QByteArray &format) {
  return QImageReader::supportedImageFormats().contains(format);
}

// The decoder for a file, chosen by its extension whatever its case; empty
// when no decoder reads it.
QByteArray FormatOfPath(const QString &path) {
  const QByteArray extension = QFileInfo(path).suffix().toLower().toLatin1();
  // Both spellings lead to one decoder name, so "photo.JPG" and "photo.jpeg" are read alike.
  if (extension == "jpg" || extension == "jpeg")
    return "jpeg";
  if (extension.isEmpty() || !DecoderReads(extension))
    return QByteArray();
  return extension;
}

// The picture's file opened by its name's own bytes, and its decoder; false
// for anything but a regular file that a decoder reads.
bool OpenPicture(const QString &path, QFile &file, QByteArray &format) {
  // The extension is judged first, so a file that no decoder reads is never looked up or opened on
  // disk. `format` is set even when the answer is false.
  format = FormatOfPath(path);
  return !format.isEmpty() && NativePath::Stat(path).IsFile &&
         NativePath::OpenToRead(file, path);
}

}  // namespace

TAnyPicture::TAnyPicture(const QString &pluginFolder, TGlobalOutput *log)
    : FPluginFolder(pluginFolder), FLog(log) {
  // Runs after the initialiser list because it uses both the folder and the log; the log must
  // therefore be ready to take entries when this object is made.
  LoadPlugins();
}

TAnyPicture::~TAnyPicture() { FreePlugins(); }

void TAnyPicture::LoadPlugins() {
  FreePlugins();
  QStringList files;
  ListPluginFiles(files);
  for (const QString &file : files) {
    if (FLog)
      FLog->Add(1, QStringLiteral("画像プラグイン"), NativePath::ShownInLine(file), QStringLiteral("読み込めません"),
                QStringLiteral("このシステムでは使えない形式のプラグインです"));
  }
}

void TAnyPicture::FreePlugins() { Plugins.clear(); }

// Adds to `list` without clearing it; with no folder set, the list stays as it was.
void TAnyPicture::ListPluginFiles(QStringList &list) const {
  if (FPluginFolder.isEmpty())
    return;
  NativePath::TListFilter filter;
  filter.Patterns = {QStringLiteral("*.spi")};
  filter.DotNames = false;
  filter.Order = NativePath::TListFilter::TOrder::ByNameIgnoringCase;
  const QString prefix = FPluginFolder.endsWith(u'/') ? FPluginFolder : FPluginFolder + u'/';
  for (const QString &name : NativePath::ListNames(FPluginFolder, filter))
    list.append(prefix + name);
}

// `bitmap` is assigned only after a full decode, so a failed load leaves the caller's image
// untouched. The default `scaledTo` is an invalid size, which means the picture's own size.
bool TAnyPicture::LoadImage(const QString &path, QImage &bitmap, const QSize &scaledTo) const {
  QFile file;
  QByteArray format;
  if (!OpenPicture(path, file, format))
    return false;
  QImageReader reader(&file, format);
  if (scaledTo.isValid())
    reader.setScaledSize(scaledTo);
  QImage image = reader.read();
  if (image.isNull())
    return false;
  bitmap = std::move(image);
  return true;
}

void TAnyPicture::DrawFailureMark(QImage &bitmap, const QSize &size, const QString &mark,
                                  double points, const TThumbnailBox *centreIn) const {
  // At least 1 x 1, since a painter cannot draw on an empty image and a default box is 0 x 0.
  bitmap = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QPainter canvas(&bitmap);
  QFont font = canvas.font();
  font.setPointSizeF(points);
  font.setBold(!centreIn);
  canvas.setFont(font);
  int x = 2;
  int y = 2;
  if (centreIn) {
    const QFontMetrics metrics(font);
    // Half of the room left over goes before the mark: from Left 10 to Right 100 with a mark 10
    // wide, (100 - 20) / 2 + 10 = 50. The height works the same way.
    x = (centreIn->Right - (centreIn->Left + metrics.horizontalAdvance(mark))) / 2 + centreIn->Left;
    y = (centreIn->Bottom - (centreIn->Top + metrics.height())) / 2 + centreIn->Top;
  }
  DrawOutlinedText(canvas, x, y, mark, Qt::white, Qt::black, 4, 1, false);
}

bool TAnyPicture::LoadPicture(const QString &path, QImage &bitmap) const {
  if (LoadImage(path, bitmap))
    return true;
  DrawFailureMark(bitmap, QSize(12, 12), QStringLiteral("×"), 8, nullptr);
  return false;
}

// The size of a picture that decodes: a header alone (a file cut short)
// proves nothing about the picture.
bool TAnyPicture::GetPictureSize(const QString &path, int &width, int &height) const {
  width = -1;
  height = -1;
  QImage image;
  if (!LoadImage(path, image))
    return false;
  width = image.width();
  height = image.height();
  return true;
}

QSize TAnyPicture::HeaderSize(const QString &path) const {
  QFile file;
  QByteArray format;
  if (!OpenPicture(path, file, format))
    return {};
  return QImageReader(&file, format).size();
}

bool TAnyPicture::LoadThumbnail(const QString &path, QImage &bitmap, ThumbnailInfo &info) const {
  // Reading at the fitted size spares decoding the whole picture; the
  // picture's own size is known from its header first.
  // The thumbnail's own decoding below proves that the picture decodes.
  const QSize header = HeaderSize(path);
  int width = header.width();
  int height = header.height();
  // Without a size in the header, the picture is decoded once in full just to learn its size, and
  // again below for the thumbnail.
  if (header.isValid() || GetPictureSize(path, width, height)) {
    const QSize fitted = FittedSize(width, height, info.Box);
    const bool shrinks = fitted != QSize(width, height);
    QImage picture;
    // The caller's `info` is filled with the picture's own size, not the thumbnail's, and only
    // once the decoding has succeeded.
    if (LoadImage(path, picture, shrinks ? fitted : QSize())) {
      info.Width = width;
      info.Height = height;
      // A picture that came back at the size asked for is painted on white, which also fills its
      // transparent parts. One of another size goes to FitToBox, which scales it or leaves it
      // alone.
      if (shrinks && picture.size() == fitted) {
        bitmap = QImage(fitted, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        QPainter(&bitmap).drawImage(0, 0, picture);
      } else {
        bitmap = std::move(picture);
        FitToBox(bitmap, info);
      }
      return true;
    }
  }
  const double points = ScaleFontSize ? ScaleFontSize(8) : 8;
  DrawFailureMark(bitmap, QSize(info.Box.Right, info.Box.Bottom), QStringLiteral("?"),
                  std::round(points), &info.Box);
  info.Width = bitmap.width();
  info.Height = bitmap.height();
  return false;
}

QString TAnyPicture::GetSupportedMasks() const {
  QString masks;
  for (const char *extension : KnownMasks) {
    // The name "a." plus extension needs no file behind it: only the extension is looked at.
    if (!FormatOfPath(QStringLiteral("a.") + QLatin1String(extension)).isEmpty())
      masks += QStringLiteral("*.") + QLatin1String(extension) + QLatin1Char(';');
  }
  for (const TPluginFile &plugin : Plugins)
    masks += plugin.Pattern.toLower() + QLatin1Char(';');
  return masks;
}

QSize TAnyPicture::FittedSize(int width, int height, const TThumbnailBox &box) {
  const int a = box.Right;
  const int b = box.Bottom;
  // A picture no larger than the box on both sides keeps its size. Sizes of zero or less return
  // here too, which keeps the divisions below from dividing by zero.
  if ((width - a < 1 && height - b < 1) || width <= 0 || height <= 0)
    return QSize(width, height);
  // The side that exceeds the box by more pixels sets the scale: 400 x 200 in 100 x 100 exceeds by
  // 300 and 100, so the width becomes 100 and the height 100 * 200 / 400 = 50. The product is
  // taken in 64 bits so that it cannot overflow int.
  if (height - b < width - a)
    return QSize(a, int(qint64(a) * height / width));
  if (width - a < height - b)
    return QSize(int(qint64(b) * width / height), b);
  return QSize(a, b);
}

void TAnyPicture::FitToBox(QImage &bitmap, const ThumbnailInfo &info) {
  const QSize fitted = FittedSize(bitmap.width(), bitmap.height(), info.Box);
  // A very thin picture can round down to nothing, as 1000 x 1 in 100 x 100 gives 100 x 0; it then
  // keeps its own size.
  if (fitted == bitmap.size() || fitted.isEmpty())
    return;
  QImage scaled(fitted, QImage::Format_RGB32);
  scaled.fill(Qt::white);
  QPainter canvas(&scaled);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  canvas.drawImage(QRect(QPoint(0, 0), fitted), bitmap);
  // The painter must let go of the image before it is moved away.
  canvas.end();
  bitmap = std::move(scaled);
}

void TAnyPicture::DrawOutlinedText(QPainter &canvas, int x, int y, const QString &text,
                                   const QColor &outlineColor, const QColor &textColor, int mode,
                                   int d, bool bold) {
  // Font, pen and background mode are put back at the end, so the caller's painter keeps its
  // settings.
  canvas.save();
  canvas.setBackgroundMode(Qt::TransparentMode);
  if (bold) {
    QFont font = canvas.font();
    font.setBold(true);
    canvas.setFont(font);
  }
  // (x, y) is the text's top-left corner, as the callers measure it.
  const int ascent = QFontMetrics(canvas.font()).ascent();
  // drawText places the baseline, so the ascent is added: with y = 2 and an ascent of 10, the
  // baseline is at 12.
  const auto draw = [&](int dx, int dy) { canvas.drawText(x + dx, y + dy + ascent, text); };
  canvas.setPen(outlineColor);
  switch (mode) {
    case 0:
      draw(0, -d);
      draw(0, d);
      draw(-d, 0);
      draw(d, 0);
      break;
    case 1: draw(-d, -d); break;
    case 2: draw(d, -d); break;
    case 3: draw(-d, d); break;
    case 4: draw(d, d); break;
    default: break;
  }
  // The text goes on last so that it covers the copies drawn in the outline colour.
  canvas.setPen(textColor);
  draw(0, 0);
  canvas.restore();
}

QColor TAnyPicture::GradientColor(const QColor &colour1, const QColor &colour2, int i, int n) {
  const auto channel = [&](int c1, int c2) {
    // Dividing by n + 1 keeps both end colours out: from 0 to 100 with n = 4 the step is 20,
    // giving 20, 40, 60 and 80.
    const double step = double(c2 - c1) / (n + 1);
    return int(std::lround(c1 + i * step));
  };
  return QColor(channel(colour1.red(), colour2.red()), channel(colour1.green(), colour2.green()),
                channel(colour1.blue(), colour2.blue()));
}

void TAnyPicture::GradientFill(QPainter &canvas, const QRect &rect, const QColor &colour1,
                               const QColor &colour2, int direction) {
  if (rect.isEmpty() || direction < 0 || direction > 3)
    return;
  const bool horizontal = direction <= 1;
  const int n = horizontal ? rect.width() : rect.height();
  QImage image(rect.size(), QImage::Format_RGB32);
  for (int k = 0; k < n; ++k) {
    const bool forward = direction == 0 || direction == 2;
    // Steps count from 1: forward runs 1 to n, backward n down to 1, so directions 1 and 3 mirror
    // 0 and 2.
    const QRgb colour = GradientColor(colour1, colour2, forward ? k + 1 : n - k, n).rgb();
    if (horizontal) {
      for (int row = 0; row < image.height(); ++row)
        image.setPixel(k, row, colour);
    } else {
      // Format_RGB32 stores each pixel as one QRgb, so a whole row can be filled directly.
      auto *line = reinterpret_cast<QRgb *>(image.scanLine(k));
      std::fill(line, line + image.width(), colour);
    }
  }
  canvas.drawImage(rect.topLeft(), image);
}

namespace {

// The icon is rebuilt from one pixmap, so it carries just the size asked for.
void GetIcon(QIcon &icon, const QString &path, int size) { icon = QIcon(ShellFiles::Icon(path).pixmap(size, size)); }

}  // namespace

void TAnyPicture::GetLargeIcon(QIcon &icon, const QString &path) { GetIcon(icon, path, 32); }

void TAnyPicture::GetSmallIcon(QIcon &icon, const QString &path) { GetIcon(icon, path, 16); }

void TAnyPicture::GetExtraLargeIcon(QIcon &icon, const QString &path) { GetIcon(icon, path, 48); }
