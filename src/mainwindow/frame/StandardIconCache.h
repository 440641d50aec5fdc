#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style with the standard icons that every line edit's
// clear button and every tool bar's extension button ask for kept once made.
// The style makes such an icon anew at each request, reading its picture
// files again: the window's start asked for them dozens of times.
class TStandardIconCacheStyle : public QProxyStyle {
 public:
  // Takes the style over from the application (it becomes this style's base).
  explicit TStandardIconCacheStyle(QStyle *base);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                     const QWidget *widget = nullptr) const override;

  // Whether the icon is one this style keeps (the others are made each time).
  static bool IsKept(StandardPixmap standardIcon);

 private:
  mutable QHash<quint64, QIcon> FIcons;
};
