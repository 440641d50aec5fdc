// The editor's scroll bars after caret jumps and page keys: what the screen
// shows of them is what painting them whole shows.
#include "common/OnScreen.h"
#include "editor/NotePadTestSupport.h"
#include "editor/view/EditorScrollBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The region of every paint a widget gets.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(QWidget *widget) { widget->installEventFilter(this); }
  QRegion Painted;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      Painted += static_cast<QPaintEvent *>(event)->region();
    return false;
  }
};

}  // namespace

TEST(EditorScrollBar, AfterJumpsAndPageKeysTheBarsLookAsPaintedWhole) {
  TNotePadFixture pad(NumberedLines(5000) + QString(300, QLatin1Char('x')));
  auto *vertical = dynamic_cast<TEditorScrollBar *>(pad->verticalScrollBar());
  ASSERT_NE(vertical, nullptr);
  QCoreApplication::processEvents();
  struct TStep {
    int Key;
    Qt::KeyboardModifiers Modifiers;
  };
  const TStep steps[] = {{Qt::Key_End, Qt::ControlModifier},  {Qt::Key_Home, Qt::ControlModifier},
                         {Qt::Key_PageDown, Qt::NoModifier},  {Qt::Key_PageDown, Qt::NoModifier},
                         {Qt::Key_End, Qt::ControlModifier},  {Qt::Key_End, Qt::NoModifier},
                         {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_Home, Qt::NoModifier},
                         {Qt::Key_Home, Qt::ControlModifier}};
  for (const TStep &step : steps) {
    pad.Key(step.Key, step.Modifiers);
    QCoreApplication::processEvents();
    for (QScrollBar *bar : {pad->verticalScrollBar(), pad->horizontalScrollBar()})
      if (bar->isVisible())
        EXPECT_TRUE(KlTest::OnScreen(bar) == KlTest::PaintedWhole(bar))
            << "key " << step.Key << (bar == vertical ? ", vertical" : ", horizontal");
  }
}

TEST(EditorScrollBar, AJumpRepaintsOnlyWhereTheHandleWasAndIs) {
  TNotePadFixture pad(NumberedLines(5000));
  auto *vertical = dynamic_cast<TEditorScrollBar *>(pad->verticalScrollBar());
  ASSERT_NE(vertical, nullptr);
  QCoreApplication::processEvents();
  const QRect before = vertical->HandleRect();
  TPaintWatch watch(vertical);
  pad.Key(Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  const QRect after = vertical->HandleRect();
  ASSERT_GT(after.top(), before.bottom());
  EXPECT_TRUE(watch.Painted.contains(before));
  EXPECT_TRUE(watch.Painted.contains(after));
  EXPECT_FALSE(watch.Painted.contains(QRect(0, before.bottom() + 4, vertical->width(),
                                            after.top() - before.bottom() - 8)));
}

// The bar tells the window it needs nothing painted under it only where its
// own painting covers every pixel: in each style, at either end and between,
// in both orientations, nothing of what lay under it shows through.
TEST(EditorScrollBar, AnOpaqueBarPaintsEveryPixelOfIt) {
  for (const QString &name : {u"Fusion"_qs, u"Windows"_qs}) {
    std::unique_ptr<QStyle> style(QStyleFactory::create(name));
    ASSERT_NE(style, nullptr) << name.toStdString();
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
      TEditorScrollBar bar(orientation);
      bar.setStyle(style.get());
      bar.resize(orientation == Qt::Vertical ? QSize(16, 300) : QSize(300, 16));
      bar.setRange(0, 1000);
      bar.setPageStep(40);
      bar.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
      EXPECT_TRUE(bar.testAttribute(Qt::WA_OpaquePaintEvent)) << name.toStdString();
      for (const int value : {0, 517, 1000}) {
        bar.setValue(value);
        QImage image(bar.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        bool seeThrough = false;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x)
            seeThrough = seeThrough || image.pixelColor(x, y) == QColor(Qt::magenta);
        EXPECT_FALSE(seeThrough) << name.toStdString() << " at " << value;
      }
    }
  }
}

namespace {

// The editor's bar and a plain one, in one style, size and range.
void SetUpAlike(std::initializer_list<QScrollBar *> bars, QStyle *style, QSize size) {
  for (QScrollBar *each : bars) {
    each->setStyle(style);
    each->resize(size);
    each->setRange(0, 1000);
    each->setPageStep(40);
  }
}

QImage Rendered(QWidget &widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace

// Under a style whose groove the bar keeps, the bar looks pixel for pixel as
// a plain scroll bar does: at each place of the handle, in both
// orientations, long and short, enabled or not, and after its colours change.
TEST(EditorScrollBar, WithItsGrooveKeptTheBarLooksAsAPlainOne) {
  std::unique_ptr<QStyle> style(QStyleFactory::create(u"Fusion"_qs));
  ASSERT_NE(style, nullptr);
  QPalette changed = style->standardPalette();
  changed.setColor(QPalette::Button, QColor(40, 90, 160));
  changed.setColor(QPalette::Window, QColor(200, 40, 40));
  for (const QSize size : {QSize(16, 700), QSize(16, 90), QSize(700, 16)}) {
    const Qt::Orientation orientation = size.height() > size.width() ? Qt::Vertical : Qt::Horizontal;
    TEditorScrollBar bar(orientation);
    QScrollBar plain(orientation);
    SetUpAlike({&bar, &plain}, style.get(), size);
    for (const bool enabled : {true, false})
      for (const bool recoloured : {false, true})
        for (const int value : {0, 517, 1000, 3}) {
          for (QScrollBar *each : {static_cast<QScrollBar *>(&bar), &plain}) {
            each->setEnabled(enabled);
            each->setPalette(recoloured ? changed : style->standardPalette());
            each->setValue(value);
          }
          EXPECT_TRUE(Rendered(bar) == Rendered(plain))
              << size.width() << "x" << size.height() << (enabled ? " enabled" : " disabled")
              << (recoloured ? " recoloured" : "") << " at " << value;
        }
  }
}

namespace {

// The bar painted through a painter that maps its pixels as `place` does,
// onto an image of `ratio` device pixels a pixel, with its arrow buttons
// covered: a plain bar draws their arrows from pictures made for the
// screen's pixel ratio, smoothed when scaled, which is not the groove's
// business.
QImage RenderedThrough(QScrollBar &bar, qreal ratio, const QTransform &place) {
  QImage image(QSize(800, 800), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  painter.setTransform(place);
  bar.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.pageStep = bar.pageStep();
  option.sliderPosition = option.sliderValue = bar.value();
  for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
    painter.fillRect(bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).adjusted(-1, -1, 1, 1),
                     Qt::magenta);
  painter.end();
  return image;
}

}  // namespace

// Painted onto more device pixels than the screen it sits on has, at a
// fractional scale, at a place between device pixels, stretched or turned,
// the bar still looks as a plain one painted there: a groove kept for one
// grid of device pixels does not land on another.
TEST(EditorScrollBar, OnAnyGridOfDevicePixelsTheBarLooksAsAPlainOne) {
  std::unique_ptr<QStyle> style(QStyleFactory::create(u"Fusion"_qs));
  ASSERT_NE(style, nullptr);
  struct Target {
    const char *name;
    qreal ratio;
    QTransform place;
  };
  const Target targets[] = {
      {"twice the device pixels", 2, QTransform()},
      {"one and a half, on whole device pixels", 1.5, QTransform::fromTranslate(2, 2)},
      {"one and a half, half a device pixel off", 1.5, QTransform::fromTranslate(1, 1)},
      {"one and a quarter", 1.25, QTransform::fromTranslate(3, 3)},
      {"stretched across", 1, QTransform::fromScale(1.5, 1)},
      {"turned a quarter", 1, QTransform().translate(400, 0).rotate(90)},
  };
  for (const QSize size : {QSize(16, 300), QSize(15, 301), QSize(300, 16)}) {
    const Qt::Orientation orientation = size.height() > size.width() ? Qt::Vertical : Qt::Horizontal;
    TEditorScrollBar bar(orientation);
    QScrollBar plain(orientation);
    SetUpAlike({&bar, &plain}, style.get(), size);
    for (QScrollBar *each : {static_cast<QScrollBar *>(&bar), &plain}) each->setValue(517);
    for (const Target &target : targets)
      EXPECT_TRUE(RenderedThrough(bar, target.ratio, target.place) ==
                  RenderedThrough(plain, target.ratio, target.place))
          << size.width() << "x" << size.height() << ", " << target.name;
  }
}
