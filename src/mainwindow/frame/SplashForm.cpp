#include "mainwindow/frame/SplashForm.h"

#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <future>

TSplashForm *SplashForm = nullptr;

namespace {

QImage PaintBackground(const QSize &size) {
  // The format of an opaque pixmap, so that the picture needs no conversion.
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x1b, 0x2a, 0x3a));
  sky.setColorAt(1, QColor(0x2f, 0x5d, 0x62));
  painter.fillRect(picture.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 28));
  for (int i = 0; i < 6; ++i)
    painter.drawEllipse(QPoint(size.width() * (i + 1) / 7, size.height() * 3 / 4), 60 - i * 6,
                        60 - i * 6);
  return picture;
}

// The picture drawn here when the shipped one cannot be read: the shipped
// picture was made by this painting.
QImage PaintProductPicture(const QSize &size) {
  const QFont title(QStringLiteral("メイリオ"), 30, QFont::Bold);
  const QString name = QStringLiteral("KEST LINE");
  // Loading the title's font takes about as long as the background: another
  // thread paints that meanwhile.
  std::future<QImage> background = std::async(std::launch::async, PaintBackground, size);
  QFontMetrics(title).horizontalAdvance(name);
  QImage picture = background.get();
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(title);
  painter.setPen(QColor(0xEC, 0xEC, 0xEC));
  painter.drawText(QRect(0, size.height() / 2 - 40, size.width(), 60), Qt::AlignCenter, name);
  return picture;
}

// The shipped picture, in the format of an opaque pixmap. Reading it takes a
// millisecond or two; painting it took tens, most of them loading the bold
// title font that nothing else uses.
QImage ProductImage(const QSize &size) {
  QImage picture;
  QFile file;
  if (NativePath::OpenToRead(file, QDir(AppFolders::ResourcesFolder()).filePath(QStringLiteral("pictures/product.png"))))
    picture.load(&file, "PNG");
  if (picture.isNull())
    return PaintProductPicture(size);
  if (picture.size() != size)
    picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return picture.convertToFormat(QImage::Format_RGB32);
}

const QSize SplashSize(500, 400);

// The splash's picture being read on a worker thread, until the splash takes it.
std::future<QImage> &PictureAhead() {
  static std::future<QImage> picture;
  return picture;
}

}  // namespace

QPixmap ProductPicture(const QSize &size) {
  return QPixmap::fromImage(ProductImage(size));
}

void TSplashForm::ReadPictureAhead() {
  PictureAhead() = std::async(std::launch::async, ProductImage, SplashSize);
}

void TSplashForm::DropPictureAhead() {
  if (PictureAhead().valid())
    PictureAhead().get();
}

namespace {

QLabel *Label(QWidget *parent, const char *name, const QRect &geometry) {
  auto *label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFont(QFont(QStringLiteral("メイリオ"), 9));
  // Light grey text on what lies below (a label fills no background).
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0xEC, 0xEC, 0xEC));
  label->setPalette(palette);
  return label;
}

}  // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TSplashForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(SplashSize);
  Image1 = Label(this, "Image1", rect());
  Image1->setPixmap(PictureAhead().valid() ? QPixmap::fromImage(PictureAhead().get())
                                           : ProductPicture(size()));
  Image1->setScaledContents(true);
  Progress = Label(this, "Progress", QRect(147, 69, 200, 18));
  Sub = Label(this, "Sub", QRect(147, 95, 200, 18));
  Progress->setAlignment(Qt::AlignCenter);
  Sub->setAlignment(Qt::AlignCenter);
  OptionalVersion = Label(this, "OptionalVersion", QRect(16, 12, 400, 18));
  BottomLabel = Label(this, "BottomLabel", QRect(8, 378, 484, 16));
  BottomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  BottomLabel->setText(QStringLiteral("Kestline 5"));
  // Clears the global pointer however the window goes.
  connect(this, &QObject::destroyed, [] { SplashForm = nullptr; });
}

void TSplashForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSplashForm::FormShow() {
  OptionalVersion->setText(QStringLiteral("国産HTML/CSSエディター Kestline"));
}

void TSplashForm::SetProgress(int stage) {
  struct TStage {
    int Stage;
    const char *Progress;
    const char *Sub;
  };
  static constexpr TStage stages[] = {
      {10, "●", "Init..."},
      {30, "●●●", "Base Settings..."},
      {40, "●●●●", "Visual Settings..."},
      {50, "●●●●●", "Components..."},
      {55, "●●●●●●", "FileSelector..."},
      {58, "●●●●●●●", "Browser..."},
      {60, "●●●●●●●●", "Showing..."},
      {100, "●●●●●●●●●", "Ready..."},
  };
  for (const TStage &s : stages)
    if (s.Stage == stage) {
      Progress->setText(QString::fromUtf8(s.Progress));
      Sub->setText(QString::fromUtf8(s.Sub));
    }
  // Only the two lines change: the whole window (its picture sent to the
  // display again) took a millisecond or more at each of the start's stages.
  if (isVisible()) {
    Progress->repaint();
    Sub->repaint();
  }
}
