/*
 * Answers standard icon requests from a hash filled on first demand, passing icons outside the
 * kept set straight to the base style.
 */
#include "mainwindow/frame/StandardIconCache.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

namespace {

// The icons depend on the writing direction (a clear button points left or
// right) and on nothing else of the asking widget.
Qt::LayoutDirection DirectionOf(const QStyleOption *option, const QWidget *widget) {
  if (option)
    return option->direction;
  return widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
}

}  // namespace

TStandardIconCacheStyle::TStandardIconCacheStyle(QStyle *base) : QProxyStyle(base) {}

bool TStandardIconCacheStyle::IsKept(StandardPixmap standardIcon) {
  return standardIcon == SP_LineEditClearButton || standardIcon == SP_ToolBarHorizontalExtensionButton ||
         standardIcon == SP_ToolBarVerticalExtensionButton;
}

QIcon TStandardIconCacheStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                            const QWidget *widget) const {
  if (!IsKept(standardIcon))
    return QProxyStyle::standardIcon(standardIcon, option, widget);
  // The direction, at most 2, fits in the low eight bits, so icon and direction never mix:
  // right-to-left (1) gives the icon's number times 256, plus 1.
  const quint64 key = (quint64(standardIcon) << 8) | quint64(DirectionOf(option, widget));
  const auto kept = FIcons.constFind(key);
  if (kept != FIcons.cend())
    return *kept;
  // The first asker's option and widget shape the icon that later askers with the same key
  // receive; entries are never dropped here.
  return FIcons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget)).value();
}
