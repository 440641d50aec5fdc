#pragma once

#include <QStatusBar>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class TImageList;
class TPanelCharacters;

// The state of the active document that panels 4 and 5 colour themselves by.
struct TStatusDocumentState {
  bool HasActiveTab = false;
  bool Ready = true;
  int LoadResult = 0;  // 1 read with errors, 2 a fallback encoding applied
  bool CharsetMismatch = false;
  int BaseCode = 0;
  int SaveCode = 0;
};

// The main window's status bar: thirteen panels of fixed widths (panel 1
// takes the room left), drawn by the bar itself from the texts other parts
// set, and clicks reported with the panel under the mouse.
class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int PanelCount = 13;

  explicit TStatusBar(QWidget *parent = nullptr);

  QString PanelText(int index) const;
  void SetPanelText(int index, const QString &text);
  int PanelWidth(int index) const { return FWidths[size_t(index)]; }
  void SetPanelWidth(int index, int width);
  // The rectangle of a panel in the bar's coordinates.
  QRect PanelRect(int index) const;

  // Where things come from: the mini icons, the document state, the folder
  // test and the lock-key state (1 on, 0 off, anything else unknown).
  const TImageList *Icons = nullptr;
  std::function<TStatusDocumentState()> DocumentState;
  std::function<bool(const QString &folder)> FolderExists;
  std::function<int(int virtualKey)> LockKeyState;

  std::function<void()> OnResize;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;

  void DrawPanel(QPainter &painter, int index, const QRect &rect);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  // The caret panel's characters laid out in the panel's font, made again
  // (with the column step) only when that font changes.
  const TPanelCharacters &CaretCharacters(const QFont &font);

  QStringList FTexts;
  std::array<int, PanelCount> FWidths{};
  // Where the column number of the caret panel starts: a fixed text's width
  // in the font of the caret panel's characters.
  int FColumnStep = 0;
  std::shared_ptr<const TPanelCharacters> FCaretCharacters;
};

namespace StatusBarLayout {

// The panel whose span holds x, both ends exclusive, or -1.
int StatusPanelAt(const std::array<int, TStatusBar::PanelCount> &widths, int x);
// Panel 1 takes what the others leave of the form's width.
int FolderPanelWidth(int formWidth, const std::array<int, TStatusBar::PanelCount> &widths);
// Icon positions inside a panel rectangle for icons of width w.
int LeftIconX(int left, int w);
int RightIconX(int right, int w);
int IconY(int top, int bottom, int h);
// "行:12 桁:3" → "行:12 " and " 桁:3": the first part through the first
// blank, the second from that blank on (at most 50 characters).
std::pair<QString, QString> SplitLineColumn(const QString &text);

}  // namespace StatusBarLayout
