#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIcon;
class QImage;
class QPainter;
class QRect;
class TGlobalOutput;

// The box a thumbnail is fitted into: Right x Bottom pixels; Left and Top
// only centre the failure mark.
struct TThumbnailBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

struct ThumbnailInfo {
  int Reserved = 0;
  // Out: the picture's own size, or the box size when loading failed.
  int Width = 0;
  int Height = 0;
  TThumbnailBox Box;
};

// The program's picture service: loads picture files into images whatever
// their format, makes thumbnails, fetches file icons, draws outlined text and
// gradients. Failures never throw: loaders answer false and draw a mark.
class TAnyPicture {
public:
  struct TPluginFile {
    QString Description;
    QString Pattern;
  };

  // `pluginFolder` is the data folder's image-plug-in folder.
  explicit TAnyPicture(const QString &pluginFolder = QString(), TGlobalOutput *log = nullptr);
  ~TAnyPicture();

  // Image-loader plug-ins are libraries built for another system; none can be
  // loaded here, so the list stays empty and each file found is logged.
  void LoadPlugins();
  void FreePlugins();
  void ListPluginFiles(QStringList &list) const;
  std::vector<TPluginFile> Plugins;

  bool LoadPicture(const QString &path, QImage &bitmap) const;
  bool GetPictureSize(const QString &path, int &width, int &height) const;
  bool LoadThumbnail(const QString &path, QImage &bitmap, ThumbnailInfo &info) const;
  // The open-dialog mask of every format this loader really reads.
  QString GetSupportedMasks() const;

  // Shrinks a picture into the box, keeping its proportions; never enlarges.
  static void FitToBox(QImage &bitmap, const ThumbnailInfo &info);
  // The size FitToBox gives a w x h picture in the box.
  static QSize FittedSize(int width, int height, const TThumbnailBox &box);
  // Draws the text over an outline (mode 0) or a shadow (modes 1-4) at offset d.
  static void DrawOutlinedText(QPainter &canvas, int x, int y, const QString &text,
                               const QColor &outlineColor, const QColor &textColor, int mode,
                               int d, bool bold);
  // Fills the rectangle from colour1 towards colour2; direction 0 left to
  // right, 1 right to left, 2 top to bottom, 3 bottom to top.
  static void GradientFill(QPainter &canvas, const QRect &rect, const QColor &colour1,
                           const QColor &colour2, int direction);
  // The colour of step i (1..n) of a gradient of n steps; neither end is drawn.
  static QColor GradientColor(const QColor &colour1, const QColor &colour2, int i, int n);

  static void GetLargeIcon(QIcon &icon, const QString &path);
  static void GetSmallIcon(QIcon &icon, const QString &path);
  static void GetExtraLargeIcon(QIcon &icon, const QString &path);

  // Scales the failure mark's font for the screen (the main window's factor).
  std::function<double(double points)> ScaleFontSize;

private:
  bool LoadImage(const QString &path, QImage &bitmap, const QSize &scaledTo = QSize()) const;
  // The size a picture's header declares, without decoding; invalid when the
  // format keeps none there.
  QSize HeaderSize(const QString &path) const;
  void DrawFailureMark(QImage &bitmap, const QSize &size, const QString &mark, double points,
                       const TThumbnailBox *centreIn) const;

  QString FPluginFolder;
  TGlobalOutput *FLog;
};
