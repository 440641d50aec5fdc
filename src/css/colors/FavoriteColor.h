#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QWidget;

// One line of a colour file: kind ("clr" for a colour), the colour text and a
// third text that is never stored.
struct TFavoriteColorItem {
  QString Kind;
  QString Color;
  QString Extra;
  bool operator==(const TFavoriteColorItem &) const = default;
};

// The favourite colours: the current colour file of the colours folder (a
// ".clr" swatch set), one picture per colour of it, and the history of the
// colours last picked or inserted.
class TFavoriteColor {
 public:
  // Reads the current colour file and the history of `colorsFolder`.
  explicit TFavoriteColor(QString colorsFolder);
  // Writes the history.
  ~TFavoriteColor();
  TFavoriteColor(const TFavoriteColor &) = delete;
  TFavoriteColor &operator=(const TFavoriteColor &) = delete;

  QString ColorFileName;
  std::vector<TFavoriteColorItem> Items;
  std::vector<QString> History;
  // The swatch list to refill after a colour file is chosen from the menu.
  QPointer<QListWidget> MenuListBox;
  // Picture i shows the i-th "clr" entry.
  std::vector<QImage> Images;

  const QString &ColorsFolder() const { return FColorsFolder; }
  QString ColorFilePath() const;

  void LoadColorFile();
  void SaveColorFile();
  void SetColorFile(const QString &fileName);
  void AddColor(int color);
  // False, with nothing added, for a text that is no colour.
  bool AddColorText(const QString &text);
  void DeleteColor(const QString &text);
  void AddColorByName();
  bool NewColorFile();
  QString GetColorFileTitle() const;
  std::vector<TFavoriteColorItem> GetItems() const { return Items; }
  std::vector<QString> GetHistory() const { return History; }
  void GetColorTexts(QStringList &list) const;
  void AddToHistory(const QString &text);
  void LoadHistory();
  void SaveHistory() const;
  void RebuildImages();

  void FillSwatchList(QListWidget *list) const;
  void FillColorCombo(QComboBox *combo) const;
  static void FillColorNameList(QListWidget *list);
  void ChooseComboColor(QComboBox *combo) const;
  void FillColorFileMenu(QMenu *parent, QListWidget *list);
  void ColorFileMenuClick(QAction *item);

  // A name for a new colour file (without ".clr") that stays inside the
  // colours folder.
  static bool IsValidColorFileName(const QString &name);
  // Whether a text may stand in a colour file: a colour, "transparent" or
  // "none".
  static bool IsColorText(const QString &text);
  // The swatch of a colour text, hatched for "transparent", "none" and texts
  // that are no colour.
  static QImage SwatchImage(const QString &text, int width, int height);
  // The text a picked colour is written as: its name when [HTML]
  // UseColorName is on and it has one, else "#rrggbb".
  static QString PickedColorText(int color);

 private:
  static QStringList ReadLines(const QString &path, bool *ok = nullptr);
  static bool WriteLines(const QString &path, const QStringList &lines);

  QString FColorsFolder;
};

// The owner drawing of the swatch list and of the colour lists: a square of
// the item's colour, then its text.
class TColorItemDelegate : public QStyledItemDelegate {
 public:
  enum TKind { SwatchListItem, ColorItem };
  TColorItemDelegate(TKind kind, int itemHeight, QObject *parent);
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 private:
  TKind FKind;
  int FItemHeight;
};

// Draws one item of the swatch list or of a colour list into its rectangle.
void DrawColorListItem(QPainter &painter, const QRect &rect, const QString &text, bool selected,
                       TColorItemDelegate::TKind kind, const QFont &font);
