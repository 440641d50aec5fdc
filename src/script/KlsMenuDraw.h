#pragma once

#include <QImage>
#include <QMenu>
#include <QProxyStyle>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class TKlsScript;

// Colours as 0x00BBGGRR values, or a system colour (high byte 0xFF) that the
// markup library resolves against the palette.
using TMenuColor = int;
inline constexpr TMenuColor clMenuColor = int(0xFF000004u);
inline constexpr TMenuColor clWindowTextColor = int(0xFF000008u);
inline constexpr TMenuColor clHighlightColor = int(0xFF00000Du);
inline constexpr TMenuColor clHighlightTextColor = int(0xFF00000Eu);

// How one owner-drawn script menu item looks, read from an OWNERDRAW block.
class TMenuDrawStyle {
 public:
  struct TGradStyle {
    TMenuColor Start = 0xFFFFFF;
    TMenuColor End = clMenuColor;
    int Direction = 0;
    bool HasGrad = false;
  };
  struct TDrawStyle {
    std::unique_ptr<TGradStyle> Grad = std::make_unique<TGradStyle>();
    TMenuColor FontColor = clWindowTextColor;
    TMenuColor BkColor = clMenuColor;
    TMenuColor BdrColor = clMenuColor;
    std::uint8_t FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    bool HasBdr = false;
    int Left = 0;
    int Top = 0;
  };
  struct TDrawPicture {
    QImage Bitmap;
    bool HasPicture = false;
    int Size = 150;
  };
  struct TDrawColorRect {
    TMenuColor Brush = clMenuColor;
    TMenuColor Frame = 0x808080;
    bool HasClrRect = false;
    bool AutoPos = false;
    int FrameSize = 1;
    int Width = 16;
    int Height = 16;
    int Left = 0;
    int Top = 0;
  };

  explicit TMenuDrawStyle(const QAction *item) : Item(item) {}

  QString Text;
  QString FontName = QStringLiteral("ＭＳ Ｐゴシック");
  int FontSize = 9;
  int Margin = 4;
  int Width = 150;
  int Height = 20;
  const QAction *Item;
  std::unique_ptr<TDrawStyle> Normal = std::make_unique<TDrawStyle>();
  std::unique_ptr<TDrawStyle> Selected = std::make_unique<TDrawStyle>();
  std::unique_ptr<TDrawPicture> Picture = std::make_unique<TDrawPicture>();
  std::unique_ptr<TDrawColorRect> ColorRect = std::make_unique<TDrawColorRect>();

  // Applies one "key=value" entry of a style block; unknown keys change nothing.
  void ApplyEntry(const QString &entry);
};

// How a script menu item is measured and drawn.
enum TKlsItemDraw : int { kdSystem = 0, kdOwnerDraw = 1, kdDefaultMenu = 2, kdColorList = 3 };

// A menu whose script items the interpreter measures and draws; everything
// else (keys, access keys, sub-menus) stays the menu's own.
class TKlsMenu : public QMenu {
  Q_OBJECT

 public:
  TKlsMenu(TKlsScript &script, QWidget *parent = nullptr);
  ~TKlsMenu() override;

  static constexpr const char *DrawKindProperty = "klsDraw";
  static constexpr const char *ImageIndexProperty = "klsImage";

  // The action whose style option the menu filled last: the menu measures
  // and paints each item right after filling its option.
  mutable const QAction *CurrentAction = nullptr;
  TKlsScript &Script;

 protected:
  void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

 private:
  static QStyle *SharedStyle();
};
