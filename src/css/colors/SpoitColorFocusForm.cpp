/*
 * Reads the colour of the screen pixel under the pointer and shows it enlarged during a
 * press-and-drag. TEyedropperDrag runs the gesture: Press opens the magnifier and grabs the mouse,
 * Move samples and refreshes the view, and Release samples once more before Finish undoes what
 * Press set up. Sampling goes through the replaceable GrabScreen, and the colour travels as an int
 * with red in the low byte. Move and Release return 0 outside a drag, which is also the value of
 * black.
 */
#include "css/colors/SpoitColorFocusForm.h"

#include "markup/HtmlMethod.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QImage GrabFromScreen(QPoint point) {
  QScreen *screen = QGuiApplication::screenAt(point);
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return {};
  // grabWindow counts from the screen's own corner: on a screen starting at x = 1920, point 2000
  // becomes 80 and the grab covers columns 75 to 85.
  const QPoint local = point - screen->geometry().topLeft();
  return screen->grabWindow(0, local.x() - 5, local.y() - 5, 11, 11).toImage();
}

}  // namespace

std::function<QImage(QPoint)> TSpoitColorFocusForm::GrabScreen = GrabFromScreen;

TSpoitColorFocusForm::TSpoitColorFocusForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(u"SpoitColorFocusForm"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(70, 90);
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(0x5A, 0x5A, 0x5A));
  setPalette(back);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  HexCode = new QLabel(u"#FFFFFF"_s, this);
  HexCode->setObjectName(u"HexCode"_s);
  HexCode->setFixedSize(66, 18);
  HexCode->setAlignment(Qt::AlignCenter);
  HexCode->setStyleSheet(u"color: white;"_s);
  FocusImage = new QLabel(this);
  FocusImage->setObjectName(u"FocusImage"_s);
  FocusImage->setFixedSize(66, 66);
  layout->addWidget(HexCode);
  layout->addWidget(FocusImage);
  ZoomBitmap = QImage(11, 11, QImage::Format_RGB32);
  ZoomBitmap.fill(Qt::black);
}

bool TSpoitColorFocusForm::ScreenReadable() {
  // Compares only the start of the name, so that variants such as "wayland-egl" count too.
  return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

int TSpoitColorFocusForm::SampleScreen(QPoint globalPoint, QImage *area) {
  const QImage grabbed = GrabScreen ? GrabScreen(globalPoint) : QImage();
  if (area)
    *area = grabbed;
  if (grabbed.isNull())
    return 0;
  // The wanted pixel is (5, 5) of the 11 × 11 area; a smaller picture is read at its last column
  // or row instead of out of range.
  const QPoint centre(std::min(5, grabbed.width() - 1), std::min(5, grabbed.height() - 1));
  const QRgb pixel = grabbed.pixel(centre);
  // Red goes into the low byte: #FF8000 gives 0xFF | 0x80 << 8 = 0x0080FF.
  return qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
}

void TSpoitColorFocusForm::UpdateView(const QImage &area, int color) {
  LastColor = color;
  HexCode->setText(THtmlMethod::ColorToHex(color));
  // A failed grab leaves the previous picture in place, or the black one from the constructor.
  if (!area.isNull())
    ZoomBitmap = area.convertToFormat(QImage::Format_RGB32);
  FocusImage->setPixmap(QPixmap::fromImage(ZoomBitmap.scaled(66, 66)));
  update();
}

void TSpoitColorFocusForm::Image1Click() {
  close();
}

void TSpoitColorFocusForm::mousePressEvent(QMouseEvent *) {
  Image1Click();
}

// The cross-hair over the magnified view marks the pixel that is read.
void TSpoitColorFocusForm::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  const QRect view = FocusImage->geometry();
  const int cell = view.width() / 11;
  const QRect centre(view.left() + 5 * cell, view.top() + 5 * cell, cell, cell);
  painter.setPen(Qt::white);
  painter.drawRect(centre.adjusted(-1, -1, 0, 0));
}

TEyedropperDrag::TEyedropperDrag(QWidget *owner, QWidget *captureWidget)
    : FOwner(owner), FCapture(captureWidget) {}

TEyedropperDrag::~TEyedropperDrag() {
  Finish();
}

bool TEyedropperDrag::Press(QPoint globalPoint, int pressOffset) {
  // Ends a drag still running, so that each override cursor and mouse grab is undone once.
  Finish();
  if (!TSpoitColorFocusForm::ScreenReadable()) {
    MessageBox(FOwner,
               u"このデスクトップでは画面の色を読み取れないため、スポイト機能は使用できません。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  FMagnifier = new TSpoitColorFocusForm(FOwner);
  FMagnifier->move(globalPoint.x() + pressOffset, globalPoint.y());
  FMagnifier->show();
  // Must be set before the Move below, which does nothing while no drag is active.
  FActive = true;
  QApplication::setOverrideCursor(Qt::CrossCursor);
  if (FCapture)
    FCapture->grabMouse();
  Move(globalPoint);
  return true;
}

int TEyedropperDrag::Move(QPoint globalPoint) {
  if (!FActive)
    return 0;
  QImage area;
  const int color = TSpoitColorFocusForm::SampleScreen(globalPoint, &area);
  if (FMagnifier) {
    // Ten pixels to the right keeps the magnifier out of its own picture, as the grab reaches only
    // five.
    FMagnifier->move(globalPoint.x() + 10, globalPoint.y());
    FMagnifier->UpdateView(area, color);
  }
  return color;
}

int TEyedropperDrag::Release(QPoint globalPoint) {
  if (!FActive)
    return 0;
  // Sampled before Finish, which clears the active flag that Move needs.
  const int color = Move(globalPoint);
  Finish();
  return color;
}

void TEyedropperDrag::Finish() {
  if (!FActive)
    return;
  FActive = false;
  // The magnifier deletes itself when closed, also by a click on it, so the guarded pointer may
  // already be null here.
  if (FMagnifier)
    FMagnifier->close();
  FMagnifier = nullptr;
  if (FCapture)
    FCapture->releaseMouse();
  QApplication::restoreOverrideCursor();
}
