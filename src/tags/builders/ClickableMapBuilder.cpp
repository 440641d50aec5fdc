/*
 * Lets the user draw link areas on a picture and turns them into image map markup. Mouse presses
 * go from the canvas through the form to the drawing state, which reports when a figure is
 * complete; the form then asks for the link in the AREA dialog and adds a row to the list. The
 * list is the only store of finished areas: painting, editing and the final markup all read their
 * rows back from it. A picture must be loaded before the tools and the insert button work.
 */
#include "tags/builders/ClickableMapBuilder.h"

#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "tags/dialogs/AreaDialog.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/commands/TagPaths.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("CLICKABLEMAP");
// Indexed by the shape number, so the order must stay that of the Shape values 0 to 3. The icons,
// outlines and drawing tools use the same numbers.
const QStringList ShapeNames = {QStringLiteral("rect"), QStringLiteral("circle"),
                                QStringLiteral("poly"), QStringLiteral("default")};
constexpr int DesignColumnWidths[6] = {150, 250, 100, 150, 60, 150};
constexpr int DesignMapWidth = 228;
constexpr int StatusPanelWidths[5] = {350, 150, 60, 100, 100};

// The order must match the header labels set in the constructor and the widths in
// DesignColumnWidths, since both are applied by position.
enum TMapColumn { mcHref, mcAlt, mcTarget, mcCoords, mcStyle1, mcStyle2 };

QString PointText(const QPoint &point) {
  return QString::number(point.x()) + u',' + QString::number(point.y());
}

// The products are taken as double, so a long distance cannot overflow int. The cast then drops
// the fraction.
int Radius(const QPoint &centre, const QPoint &point) {
  const QPoint delta = point - centre;
  return int(std::sqrt(double(delta.x()) * delta.x() + double(delta.y()) * delta.y()));
}

// Keeps every position: a part that is no number becomes 0 instead of being left out, so later
// coordinates do not shift. Both "-" and an empty string therefore give a single 0.
QList<int> Numbers(const QString &coords) {
  QList<int> numbers;
  for (const QString &part : coords.split(u','))
    numbers << part.trimmed().toInt();
  return numbers;
}

// What an unreadable picture shows: a small white square with a grey cross.
QImage Placeholder() {
  QImage image(12, 12, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(Qt::gray);
  painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("×"));
  return image;
}

// The list's mark of an area's shape, drawn rather than loaded.
QIcon ShapeIcon(int shape) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 80, 160), 1.5));
  switch (shape) {
    case 0:
      painter.drawRect(QRectF(2.5, 3.5, 11, 9));
      break;
    case 1:
      painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
    case 2:
      painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 7), QPointF(11, 14), QPointF(3, 12),
                                     QPointF(2, 6)}));
      break;
    default:
      painter.setPen(QPen(QColor(40, 80, 160), 1, Qt::DashLine));
      painter.drawRect(QRectF(1.5, 1.5, 13, 13));
  }
  return QIcon(pixmap);
}

}  // namespace

// Rectangles and circles take two left presses, one to start and one to finish. A polygon takes a
// left press for each vertex and a right press to finish. True means PendingArea holds a finished
// figure, and the caller must use it before the next one starts, because that press clears it.
bool TMapDrawing::MouseDown(Qt::MouseButton button, const QPoint &point) {
  if (button == Qt::RightButton) {
    // Without an open polygon a right press does nothing; it does not cancel a rectangle or
    // circle.
    if (!Drawing || !PolygonOpen)
      return false;
    // Each entry is already an "x,y" pair, so "1,2" and "3,4" join to "1,2,3,4". The vertices are
    // cleared below, so the next polygon starts from an empty list.
    PendingArea.Coords = PointList.join(u',');
    PendingArea.Shape = 2;
    Drawing = false;
    PolygonOpen = false;
    PointList.clear();
    return true;
  }
  if (button != Qt::LeftButton)
    return false;
  if (!Drawing) {
    PendingArea = TAreaData();
    // Both ends start at the same point, so the rubber band has no stray line to an old position
    // before the mouse moves.
    StartPoint = CurrentPoint = point;
    Drawing = true;
    if (Tool == 2) {
      FirstPoint = point;
      PolygonOpen = true;
      PointList << PointText(point);
    }
    return false;
  }
  CurrentPoint = point;
  switch (Tool) {
    case 0:
      // The corners are stored in the order they were pressed, so the second may lie left of or
      // above the first; FigureOutline normalises them for drawing.
      PendingArea.Coords = PointText(StartPoint) + u',' + PointText(CurrentPoint);
      PendingArea.Shape = 0;
      Drawing = false;
      return true;
    case 1:
      PendingArea.Coords = ClickableMap::CircleCoords(StartPoint, point);
      PendingArea.Shape = 1;
      Drawing = false;
      return true;
    default:
      // For a polygon the start point follows the newest vertex, and Backspace has to move it back
      // in the same way.
      StartPoint = point;
      PointList << PointText(point);
      return false;
  }
}

void TMapDrawing::MouseMove(const QPoint &point) {
  if (Drawing)
    CurrentPoint = point;
}

// The first vertex cannot be taken back, hence the minimum of two. The result matters to
// eventFilter: on false the key goes on to the field that has the focus.
bool TMapDrawing::Backspace() {
  if (!Drawing || !PolygonOpen || PointList.size() < 2)
    return false;
  PointList.removeLast();
  const QList<int> last = Numbers(PointList.last());
  StartPoint = QPoint(last.value(0), last.value(1));
  return true;
}

QList<QPoint> TMapDrawing::Vertices() const {
  QList<QPoint> vertices;
  for (const QString &text : PointList) {
    const QList<int> xy = Numbers(text);
    vertices << QPoint(xy.value(0), xy.value(1));
  }
  return vertices;
}

namespace ClickableMap {

// Centre 10,10 and a point at 13,15 lie 5.83 apart, which gives "10,10,5".
QString CircleCoords(const QPoint &centre, const QPoint &point) {
  return PointText(centre) + u',' + QString::number(Radius(centre, point));
}

// USEMAP and the MAP tag must carry the same name, the former with "#" in front, or the browser
// does not connect picture and map. WIDTH and HEIGHT are the picture's own size, because the
// coordinates are counted in its pixels.
QStringList MapLines(const QString &src, const QSize &pictureSize, const QString &mapName,
                     const QList<TMapRow> &rows) {
  QStringList lines;
  lines << TagEnv::FormatTag(TTagBuilder(QStringLiteral("IMG"))
                                 .AttrAlways(QStringLiteral("SRC"), src)
                                 .AttrAlways(QStringLiteral("WIDTH"), QString::number(pictureSize.width()))
                                 .AttrAlways(QStringLiteral("HEIGHT"), QString::number(pictureSize.height()))
                                 .AttrAlways(QStringLiteral("BORDER"), QStringLiteral("0"))
                                 .AttrAlways(QStringLiteral("USEMAP"), u'#' + mapName)
                                 .Close());
  lines << TagEnv::FormatTag(QStringLiteral("<MAP NAME=\"") + mapName + QStringLiteral("\">"));
  for (const TMapRow &row : rows) {
    lines << TagEnv::FormatTag(TTagBuilder(QStringLiteral("AREA"))
                                   .AttrAlways(QStringLiteral("SHAPE"), ShapeNames.value(row.Shape))
                                   .AttrAlways(QStringLiteral("COORDS"), row.Coords)
                                   .AttrAlways(QStringLiteral("HREF"), row.Href)
                                   .Attr(QStringLiteral("ALT"), row.Alt)
                                   .Attr(QStringLiteral("TARGET"), row.Target)
                                   .Style(row.Style1, row.Style2)
                                   .Close());
  }
  lines << TagEnv::FormatTag(QStringLiteral("</MAP>"));
  return lines;
}

// Returns an empty path when there are too few numbers for the shape, and for the default shape,
// which has no case here. Callers can therefore draw every row without checking it first.
QPainterPath FigureOutline(const QString &coords, int shape) {
  const QList<int> n = Numbers(coords);
  QPainterPath path;
  if (shape == 0 && n.size() >= 4) {
    // Normalising allows for corners drawn in any direction.
    path.addRect(QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3])).normalized());
  } else if (shape == 1 && n.size() >= 3) {
    path.addEllipse(QPointF(n[0], n[1]), n[2], n[2]);
  } else if (shape == 2 && n.size() >= 2) {
    QPolygonF polygon;
    // Takes whole pairs only; an odd number at the end is ignored.
    for (qsizetype i = 0; i + 1 < n.size(); i += 2)
      polygon << QPointF(n[i], n[i + 1]);
    // Repeats the first vertex so that the outline is closed. The size check above guarantees that
    // there is one.
    polygon << polygon.first();
    path.addPolygon(polygon);
  }
  return path;
}

}  // namespace ClickableMap

TMapCanvas::TMapCanvas(TBuildClickableMapForm &form) : QWidget(nullptr), FForm(form) {
  // Figures are drawn by separate presses, not by dragging. Without tracking, Qt reports moves
  // only while a button is held, and neither the rubber band nor the position in the status bar
  // would follow.
  setMouseTracking(true);
}

void TMapCanvas::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawImage(0, 0, FForm.Picture);
  // The figures are drawn over the picture rather than into it, so removing
  // one is only a repaint.
  painter.setBrush(Qt::NoBrush);
  // Two passes over all rows, wide white and then thin black, keep the lines visible on any
  // picture. Drawing both per row would let a later white edge cover an earlier black line.
  painter.setPen(QPen(Qt::white, 3));
  const QList<TMapRow> rows = FForm.Rows();
  for (const TMapRow &row : rows)
    painter.drawPath(ClickableMap::FigureOutline(row.Coords, row.Shape));
  painter.setPen(QPen(Qt::black, 1));
  for (const TMapRow &row : rows)
    painter.drawPath(ClickableMap::FigureOutline(row.Coords, row.Shape));
  const TMapDrawing &drawing = FForm.Drawing;
  if (!drawing.Drawing)
    return;
  // The rubber band: black under white dashes, seen on any picture.
  for (const QPen &pen : {QPen(Qt::black, 1), QPen(Qt::white, 1, Qt::DashLine)}) {
    painter.setPen(pen);
    switch (drawing.Tool) {
      case 0:
        painter.drawRect(QRect(drawing.StartPoint, drawing.CurrentPoint).normalized());
        break;
      case 1:
        painter.drawPath(ClickableMap::FigureOutline(
            ClickableMap::CircleCoords(drawing.StartPoint, drawing.CurrentPoint), 1));
        break;
      default:
        // The fixed vertices plus the mouse position, so the last segment follows the pointer. It
        // is left open, as the figure is not finished.
        painter.drawPolyline(QPolygon(drawing.Vertices() << drawing.CurrentPoint));
    }
  }
}

void TMapCanvas::mousePressEvent(QMouseEvent *event) {
  // The picture is drawn at 0,0 without scaling, so a position in the widget is also a picture
  // coordinate.
  FForm.PreviewImageMouseDown(event->button(), event->position().toPoint());
}

void TMapCanvas::mouseMoveEvent(QMouseEvent *event) {
  FForm.PreviewImageMouseMove(event->position().toPoint());
}

// Builds the widgets, then connects them. The event filter goes on last, because findChildren
// reaches only the widgets that exist by then; a field created after that loop would miss the
// Backspace handling.
TBuildClickableMapForm::TBuildClickableMapForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(QStringLiteral("BuildClickableMapForm"));
  setWindowTitle(QStringLiteral("イメージマップの作成 <MAP>"));
  setSizeGripEnabled(true);
  auto *tools = new QToolBar(this);
  auto toolButton = [&](const QString &name, const QString &caption, const QString &hint) {
    auto *button = new QToolButton(tools);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addWidget(button);
    return button;
  };
  InsertTag = toolButton(QStringLiteral("InsertTag"), QStringLiteral("挿入"), QStringLiteral("カーソル位置に挿入"));
  OpenPicture = toolButton(QStringLiteral("OpenPicture"), QStringLiteral("開く"), QStringLiteral("画像を開く"));
  tools->addSeparator();
  ToolSquare = toolButton(QStringLiteral("ToolSquare"), QStringLiteral("四角"), QStringLiteral("rect"));
  ToolCircle = toolButton(QStringLiteral("ToolCircle"), QStringLiteral("正円"), QStringLiteral("circle"));
  ToolPoly = toolButton(QStringLiteral("ToolPoly"), QStringLiteral("多角"), QStringLiteral("poly"));
  for (QToolButton *button : {ToolSquare, ToolCircle, ToolPoly}) {
    button->setCheckable(true);
    button->setAutoExclusive(true);
  }
  ToolSquare->setChecked(true);
  // Left out of the exclusive group on purpose of its work: it adds an area at once and leaves the
  // chosen drawing tool as it is.
  ToolDefault = toolButton(QStringLiteral("ToolDefault"), QStringLiteral("デフォルト"), QStringLiteral("default"));

  MapName = new QLineEdit(this);
  MapName->setObjectName(QStringLiteral("MapName"));
  MapName->setPlaceholderText(QStringLiteral("マップ名を入力して下さい"));
  auto *nameRow = new QHBoxLayout;
  auto *nameLabel = new QLabel(QStringLiteral("マップ名(&M):"), this);
  nameLabel->setBuddy(MapName);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(MapName, 1);

  MapList = new QTreeWidget(this);
  MapList->setObjectName(QStringLiteral("MapList"));
  MapList->setRootIsDecorated(false);
  MapList->setHeaderLabels({QStringLiteral("HREF"), QStringLiteral("ALT"), QStringLiteral("TARGET"),
                            QStringLiteral("COORDS"), QStringLiteral("STYLE1"), QStringLiteral("STYLE2")});
  MapList->header()->setSectionsClickable(false);
  MapList->setContextMenuPolicy(Qt::CustomContextMenu);
  MapListMenu = new QMenu(this);
  EditMap = MapListMenu->addAction(QStringLiteral("再編集(&E)"), this, &TBuildClickableMapForm::EditMapClick);
  DeleteMap = MapListMenu->addAction(QStringLiteral("削除(&D)"), this, &TBuildClickableMapForm::DeleteMapClick);

  // Made without a parent; the scroll area takes ownership in setWidget below.
  PreviewImage = new TMapCanvas(*this);
  PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
  PreviewBox = new QScrollArea(this);
  PreviewBox->setWidget(PreviewImage);
  PreviewBox->setBackgroundRole(QPalette::Dark);
  auto *splitter = new QSplitter(this);
  splitter->addWidget(MapList);
  splitter->addWidget(PreviewBox);
  splitter->setStretchFactor(1, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  for (int width : StatusPanelWidths) {
    auto *panel = new QLabel(StatusBar);
    panel->setMinimumWidth(width);
    StatusPanels << panel;
    // Only the first panel, the one for the path, stretches; the comparison works because no other
    // panel shares its width.
    StatusBar->addWidget(panel, width == StatusPanelWidths[0] ? 1 : 0);
  }

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tools);
  layout->addLayout(nameRow);
  layout->addWidget(splitter, 1);
  layout->addWidget(StatusBar);

  connect(InsertTag, &QToolButton::clicked, this, &TBuildClickableMapForm::InsertTagClick);
  connect(OpenPicture, &QToolButton::clicked, this, &TBuildClickableMapForm::OpenPicClick);
  connect(ToolSquare, &QToolButton::clicked, this, [this] { Drawing.Tool = 0; });
  connect(ToolCircle, &QToolButton::clicked, this, [this] { Drawing.Tool = 1; });
  connect(ToolPoly, &QToolButton::clicked, this, [this] { Drawing.Tool = 2; });
  connect(ToolDefault, &QToolButton::clicked, this, &TBuildClickableMapForm::ToolDefaultClick);
  connect(MapList, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // The actions are enabled or greyed just before the menu appears, since the current row may
    // have changed since last time.
    MapListMenuPopup();
    MapListMenu->popup(MapList->viewport()->mapToGlobal(at));
  });
  connect(MapList, &QTreeWidget::itemDoubleClicked, this, &TBuildClickableMapForm::EditMapClick);
  // The form sees keys before its fields do: while a polygon is drawn,
  // Backspace takes its last vertex back wherever the focus is.
  for (QWidget *child : findChildren<QWidget *>())
    child->installEventFilter(this);
  UpdateToolState();
}

bool TBuildClickableMapForm::eventFilter(QObject *watched, QEvent *event) {
  // The order of the tests matters: Drawing.Backspace() changes the polygon, so it may run only
  // for a Backspace press. When it took a vertex the event ends here, and the focused field does
  // not lose a character as well.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace && Drawing.Backspace()) {
    PreviewImage->update();
    return true;
  }
  return TFormDialog::eventFilter(watched, event);
}

void TBuildClickableMapForm::FormShow() {
  TagEnv::PlaceDialog(this, parentWidget() ? parentWidget()->window() : nullptr);
  const TIniSettings &ini = Settings();
  for (int i = 0; i < 6; ++i)
    MapList->setColumnWidth(i, ini.ReadIniInteger(IniFile, Section, QStringLiteral("ColumnWidth%1").arg(i),
                                                  DesignColumnWidths[i]));
  MapList->setMinimumWidth(ini.ReadIniInteger(IniFile, Section, QStringLiteral("MapWidth"), DesignMapWidth));
  resize(ini.ReadIniInteger(IniFile, Section, QStringLiteral("Width"), 780),
         ini.ReadIniInteger(IniFile, Section, QStringLiteral("Height"), 540));
  // A preset that is not an existing file is passed over, and the form opens without a picture.
  if (!PresetPath.isEmpty() && NativePath::Stat(PresetPath).IsFile)
    LoadPicture(PresetPath);
  UpdateToolState();
}

void TBuildClickableMapForm::FormClose() {
  const TIniSettings &ini = Settings();
  for (int i = 0; i < 6; ++i)
    ini.WriteIniInteger(IniFile, Section, QStringLiteral("ColumnWidth%1").arg(i), MapList->columnWidth(i));
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("MapWidth"), MapList->width());
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("Width"), width());
  ini.WriteIniInteger(IniFile, Section, QStringLiteral("Height"), height());
}

// In QDialog both accept and reject end in done, so saving here covers either way of closing.
void TBuildClickableMapForm::done(int result) {
  FormClose();
  TFormDialog::done(result);
}

// Sees the Backspace presses that the filter let through and no child used. They stop here whether
// or not a vertex was taken.
void TBuildClickableMapForm::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Backspace) {
    if (Drawing.Backspace())
      PreviewImage->update();
    return;
  }
  TFormDialog::keyPressEvent(event);
}

// PicturePath serves as the sign that a picture is loaded. It is also set for an unreadable file,
// so the tools then work on the placeholder.
void TBuildClickableMapForm::UpdateToolState() {
  const bool loaded = !PicturePath.isEmpty();
  for (QToolButton *button : {InsertTag, ToolSquare, ToolCircle, ToolPoly, ToolDefault})
    button->setEnabled(loaded);
  PreviewImage->setVisible(loaded);
}

void TBuildClickableMapForm::LoadPicture(const QString &path) {
  PicturePath = path;
  QFile file;
  NativePath::OpenToRead(file, path);
  QImageReader reader(&file);
  Picture = reader.read();
  // A null image has no size, which would leave nothing to draw on and give a 0 by 0 canvas.
  if (Picture.isNull())
    Picture = Placeholder();
  // Canvas and picture must have the same size, or mouse positions would no longer be picture
  // coordinates.
  PreviewImage->setFixedSize(Picture.size());
  StatusPanels[0]->setText(NativePath::ShownInLine(path));
  StatusPanels[1]->setText(
      QMimeDatabase().mimeTypeForFile(QFileInfo(path).fileName(), QMimeDatabase::MatchExtension).comment());
  // A negative size is shown as 0.
  StatusPanels[2]->setText(QLocale().formattedDataSize(std::max<qint64>(NativePath::Stat(path).Size, 0)));
  StatusPanels[3]->setText(QStringLiteral("%1 x %2").arg(Picture.width()).arg(Picture.height()));
  // A new picture starts with the rectangle tool, and its button shows it.
  Drawing.Tool = 0;
  ToolSquare->setChecked(true);
  // The name offered is the file name with its extension, such as "menu.png"; it replaces whatever
  // was in the field.
  MapName->setText(QFileInfo(path).fileName());
  UpdateToolState();
  PreviewImage->update();
}

// Reads the areas back in list order, which is also the order of the AREA lines. Shape has no
// column of its own and travels as user data on column 0.
QList<TMapRow> TBuildClickableMapForm::Rows() const {
  QList<TMapRow> rows;
  for (int i = 0; i < MapList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = MapList->topLevelItem(i);
    rows << TMapRow{item->text(mcHref),   item->text(mcAlt),    item->text(mcTarget),
                    item->text(mcCoords), item->text(mcStyle1), item->text(mcStyle2),
                    item->data(0, Qt::UserRole).toInt()};
  }
  return rows;
}

// The item must already exist at this index. Everything that Rows reads has to be written here, or
// it is lost when the area is next edited or inserted.
void TBuildClickableMapForm::WriteRow(int index, const TMapRow &row) {
  QTreeWidgetItem *item = MapList->topLevelItem(index);
  item->setText(mcHref, row.Href);
  item->setText(mcAlt, row.Alt);
  item->setText(mcTarget, row.Target);
  item->setText(mcCoords, row.Coords);
  item->setText(mcStyle1, row.Style1);
  item->setText(mcStyle2, row.Style2);
  item->setData(0, Qt::UserRole, row.Shape);
  item->setToolTip(0, ShapeNames.value(row.Shape));
  item->setIcon(0, ShapeIcon(row.Shape));
}

// Coordinates and shape come from the area, not from the dialog's fields, so the figure stays as
// it was drawn. A style name without a value is dropped, which leaves both style columns empty.
TMapRow TBuildClickableMapForm::RowFromDialog(const TTagAreaForm &form, const TAreaData &area) const {
  TMapRow row;
  row.Href = form.LinkText();
  row.Alt = form.Alt->text();
  row.Target = form.Target->currentText();
  row.Coords = area.Coords;
  row.Shape = area.Shape;
  if (!form.StyleValue.isEmpty()) {
    row.Style1 = form.StyleKind;
    row.Style2 = form.StyleValue;
  }
  return row;
}

namespace {

// Callers look at form.Accepted afterwards, not at a result of exec, so a replacement function
// must set it too.
void RunAreaForm(TTagAreaForm &form) {
  if (TBuildClickableMapForm::ShowAreaForm)
    TBuildClickableMapForm::ShowAreaForm(form);
  else
    form.exec();
}

}  // namespace

// Expects Coords and Shape in PendingArea, put there by a finished figure or by ToolDefaultClick.
// Mode is 1 for a new area and 2 when EditMapClick opens the same dialog.
void TBuildClickableMapForm::AddArea() {
  TAreaData &area = Drawing.PendingArea;
  area.Href = QStringLiteral("#");
  TTagAreaForm form(this);
  form.Coords->setText(area.Coords);
  form.Shape->setCurrentIndex(area.Shape);
  form.Mode = 1;
  RunAreaForm(form);
  // A cancelled area was never listed, so its figure goes with the repaint.
  if (form.Accepted) {
    // The empty item goes in first, because WriteRow looks it up by index.
    MapList->addTopLevelItem(new QTreeWidgetItem);
    WriteRow(MapList->topLevelItemCount() - 1, RowFromDialog(form, area));
  }
  PreviewImage->update();
}

void TBuildClickableMapForm::PreviewImageMouseDown(Qt::MouseButton button, const QPoint &point) {
  if (Drawing.MouseDown(button, point))
    AddArea();
  // Repaints after every press, as one that finishes nothing may still have started a figure or
  // added a vertex.
  PreviewImage->update();
}

void TBuildClickableMapForm::PreviewImageMouseMove(const QPoint &point) {
  Drawing.MouseMove(point);
  StatusPanels[4]->setText(QStringLiteral("X:%1 Y:%2").arg(point.x()).arg(point.y()));
  // The position is shown on every move, but a repaint is needed only while a rubber band follows
  // the mouse.
  if (Drawing.Drawing)
    PreviewImage->update();
}

void TBuildClickableMapForm::OpenPicClick() {
  QString chosen;
  ChooseRelativeFile(this, PictureFileFilter, QString(), &chosen);
  // With no file chosen, the current picture and its areas stay.
  if (!chosen.isEmpty())
    LoadPicture(chosen);
}

void TBuildClickableMapForm::ToolDefaultClick() {
  Drawing.PendingArea = TAreaData();
  // The default area has no figure, so "-" stands where coordinates would be. It needs no drawing
  // and goes straight to the dialog.
  Drawing.PendingArea.Coords = QStringLiteral("-");
  Drawing.PendingArea.Shape = 3;
  AddArea();
}

void TBuildClickableMapForm::MapListMenuPopup() {
  const bool selected = MapList->currentItem() != nullptr;
  EditMap->setEnabled(selected);
  DeleteMap->setEnabled(selected);
}

void TBuildClickableMapForm::EditMapClick() {
  const int index = MapList->indexOfTopLevelItem(MapList->currentItem());
  // Without a current row the index is -1, for instance after a double click has no row to act on.
  if (index < 0)
    return;
  const TMapRow row = Rows()[index];
  TTagAreaForm form(this);
  form.Coords->setText(row.Coords);
  form.Shape->setCurrentIndex(row.Shape);
  form.Alt->setText(row.Alt);
  form.Target->setEditText(row.Target);
  // Style and link are handed in beforehand, because RowFromDialog rebuilds the whole row from the
  // dialog; a value not passed in would be lost on accepting.
  form.StyleKind = row.Style1;
  form.StyleValue = row.Style2;
  form.PresetHref = row.Href;
  form.Mode = 2;
  RunAreaForm(form);
  if (!form.Accepted)
    return;
  TAreaData area;
  area.Coords = row.Coords;
  area.Shape = row.Shape;
  WriteRow(index, RowFromDialog(form, area));
}

void TBuildClickableMapForm::DeleteMapClick() {
  // Deleting an item also takes it out of the tree, and deleting null does nothing. The repaint
  // reads the rows again, so the figure disappears with its row.
  delete MapList->currentItem();
  PreviewImage->update();
}

void TBuildClickableMapForm::InsertTagClick() {
  // The name ties the picture to its map, so an empty one stops the insertion and leaves the form
  // open.
  if (MapName->text().isEmpty()) {
    MessageBox(this, QStringLiteral("マップ名が記入されていません。マップ名は必ず入力してください。"),
               KestCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const QString src = TagPaths::RelativePath(TagEnv::DocumentFolder(), PicturePath);
  // MapLines is filled only on this path, just before accepting; after any other way of closing it
  // is still empty. The picture's path is written relative to the document's folder.
  MapLines = ClickableMap::MapLines(src, Picture.size(), MapName->text(), Rows());
  accept();
}
