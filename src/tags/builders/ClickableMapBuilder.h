#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class TMapCanvas;
class TTagAreaForm;

// One area while it is being made; Shape 0 rect, 1 circle, 2 poly, 3 default.
struct TAreaData {
  QString Href;
  QString Alt;
  QString Target;
  QString Coords;
  int Shape = 0;
};

// One finished area as the list shows it.
struct TMapRow {
  QString Href;
  QString Alt;
  QString Target;
  QString Coords;
  QString Style1;  // the style attribute's name
  QString Style2;  // its value
  int Shape = 0;
};

// The mouse work of drawing areas on the picture, apart from the screen.
class TMapDrawing {
 public:
  int Tool = 0;  // 0 rect, 1 circle, 2 poly
  bool Drawing = false;
  bool PolygonOpen = false;
  QPoint StartPoint;
  QPoint CurrentPoint;
  QPoint FirstPoint;
  QStringList PointList;
  TAreaData PendingArea;

  // A button pressed on the picture; true when it finished a figure, which
  // then stands in PendingArea.
  bool MouseDown(Qt::MouseButton button, const QPoint &point);
  void MouseMove(const QPoint &point);
  // Takes the last polygon vertex back; false when there is none to take.
  bool Backspace();
  // The polygon's fixed vertices.
  QList<QPoint> Vertices() const;
};

namespace ClickableMap {

// Centre and radius, the radius with its fraction dropped.
QString CircleCoords(const QPoint &centre, const QPoint &point);
// The IMG line, the MAP start tag, one AREA per row and the MAP end tag.
QStringList MapLines(const QString &src, const QSize &pictureSize, const QString &mapName,
                     const QList<TMapRow> &rows);
// The outline of a finished figure, for drawing it over the picture.
QPainterPath FigureOutline(const QString &coords, int shape);

}  // namespace ClickableMap

// Builds a client-side image map: a picture, areas drawn on it with the
// mouse, each given its link in the AREA dialog, and the markup on "挿入".
class TBuildClickableMapForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TBuildClickableMapForm(QWidget *owner);

  QString PresetPath;
  QStringList MapLines;

  QToolButton *InsertTag;
  QToolButton *OpenPicture;
  QToolButton *ToolSquare;
  QToolButton *ToolCircle;
  QToolButton *ToolPoly;
  QToolButton *ToolDefault;
  QLineEdit *MapName;
  QTreeWidget *MapList;
  QMenu *MapListMenu;
  QAction *EditMap;
  QAction *DeleteMap;
  QScrollArea *PreviewBox;
  TMapCanvas *PreviewImage;
  QStatusBar *StatusBar;
  QList<QLabel *> StatusPanels;

  TMapDrawing Drawing;
  QString PicturePath;
  QImage Picture;

  void LoadPicture(const QString &path);
  QList<TMapRow> Rows() const;
  void AddArea();
  void PreviewImageMouseDown(Qt::MouseButton button, const QPoint &point);
  void PreviewImageMouseMove(const QPoint &point);
  void FormShow() override;
  void FormClose();
  void OpenPicClick();
  void ToolDefaultClick();
  void MapListMenuPopup();
  void EditMapClick();
  void DeleteMapClick();
  void InsertTagClick();

  // Shows the AREA dialog; tests replace it to fill the dialog themselves.
  static inline void (*ShowAreaForm)(TTagAreaForm &form) = nullptr;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void done(int result) override;

 private:
  void UpdateToolState();
  void WriteRow(int index, const TMapRow &row);
  TMapRow RowFromDialog(const TTagAreaForm &form, const TAreaData &area) const;
};

// The picture with the finished figures and the rubber band drawn over it.
class TMapCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TMapCanvas(TBuildClickableMapForm &form);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  TBuildClickableMapForm &FForm;
};
