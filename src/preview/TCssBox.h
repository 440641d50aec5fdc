/*
 * Keeps what the box diagram shows and how it looks, and repaints when a setter changes it. The
 * setters go through Set, which stores the value and asks for a paint; DrawBox later reads the
 * fields as they then stand. The fields are public too, but a direct write shows only at the next
 * paint, so it needs an update() of its own.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Draws the CSS box model of one element as nested, labelled bands (offset,
// margin, border, padding) around the content size. Display only.
class TCssBox : public QWidget {
  Q_OBJECT
 public:
  explicit TCssBox(QWidget *parent = nullptr);

  void SetCaption(const QString &value) { Set(FCaption, value); }
  void SetPaddingTop(const QString &v) { Set(PaddingTop, v); }
  void SetPaddingLeft(const QString &v) { Set(PaddingLeft, v); }
  void SetPaddingRight(const QString &v) { Set(PaddingRight, v); }
  void SetPaddingBottom(const QString &v) { Set(PaddingBottom, v); }
  void SetMarginTop(const QString &v) { Set(MarginTop, v); }
  void SetMarginLeft(const QString &v) { Set(MarginLeft, v); }
  void SetMarginRight(const QString &v) { Set(MarginRight, v); }
  void SetMarginBottom(const QString &v) { Set(MarginBottom, v); }
  void SetBorderTop(const QString &v) { Set(BorderTop, v); }
  void SetBorderLeft(const QString &v) { Set(BorderLeft, v); }
  void SetBorderRight(const QString &v) { Set(BorderRight, v); }
  void SetBorderBottom(const QString &v) { Set(BorderBottom, v); }
  void SetOffsetTop(const QString &v) { Set(OffsetTop, v); }
  void SetOffsetLeft(const QString &v) { Set(OffsetLeft, v); }
  void SetOffsetRight(const QString &v) { Set(OffsetRight, v); }
  void SetOffsetBottom(const QString &v) { Set(OffsetBottom, v); }
  void SetElementWidth(int v) { Set(ElementWidth, v); }
  void SetElementHeight(int v) { Set(ElementHeight, v); }
  void SetElementBorderSize(int v) { Set(ElementBorderSize, v); }
  void SetValueFontSize(int v) { Set(ValueFontSize, v); }
  void SetValueFontColor(const QColor &v) { Set(ValueFontColor, v); }
  void SetValueFontName(const QString &v) { Set(ValueFontName, v); }
  void SetOutsideSpace(int v) { Set(OutsideSpace, v); }
  void SetOuterSideSpace(int v) { Set(OuterSideSpace, v); }
  void SetBackgroundSpace(int v) { Set(BackgroundSpace, v); }
  void SetBackgroundColor(const QColor &v) { Set(BackgroundColor, v); }
  void SetFieldColor(const QColor &v) { Set(FieldColor, v); }
  void SetElementLineColor(const QColor &v) { Set(ElementLineColor, v); }

  // Draws the whole control onto a painter of its size.
  void DrawBox(QPainter &painter) const;

  QString FCaption;
  // The values are drawn as given, with no parsing or unit added: "10px" and "auto" both show as
  // written, and an empty text leaves its place blank.
  QString PaddingTop, PaddingLeft, PaddingRight, PaddingBottom;
  QString MarginTop, MarginLeft, MarginRight, MarginBottom;
  QString BorderTop, BorderLeft, BorderRight, BorderBottom;
  QString OffsetTop, OffsetLeft, OffsetRight, OffsetBottom;
  // The fills of the four bands and the content have no setter, unlike the other colours.
  QColor PaddingColor{0xFB, 0xD4, 0xC7};
  QColor MarginColor{0xFF, 0xEF, 0xC7};
  QColor BorderColor{0xD3, 0xE7, 0xBC};
  QColor OffsetColor{0xFF, 0xFF, 0xFF};
  QColor ContentColor{0xE2, 0xF3, 0xFB};
  // These are only printed in the middle, as in "320 x 200"; the rectangles take their size from
  // the widget and the font, not from the element.
  int ElementWidth = 0;
  int ElementHeight = 0;
  int ElementBorderSize = 1;
  // In points; zero or less is drawn as 8. The font's height also sets the thickness of the bands,
  // so a larger size leaves less room for the content.
  int ValueFontSize = 8;
  QColor ValueFontColor{Qt::black};
  QString ValueFontName = QStringLiteral("Arial");
  // Pixels left free between the widget's edge and the outermost band.
  int BackgroundSpace = 15;
  QColor BackgroundColor{Qt::white};
  QColor FieldColor{Qt::white};
  QColor ElementLineColor{0xA0, 0xA0, 0xA4};
  int OutsideSpace = 30;
  int OuterSideSpace = 15;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  template <typename T>
  void Set(T &field, const T &value) {
    // The repaint is asked for even when the value is the same. update() only schedules it, so a
    // run of setters called in one go normally ends in a single paint.
    field = value;
    update();
  }
};
