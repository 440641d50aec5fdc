#pragma once

#include "markup/TagData.h"

#include <QColor>
#include <QString>

#include <functional>

class QPainter;
class QToolBar;
class QToolButton;
class QWidget;
class TMarkupEditor;

// The element order view: a bar of buttons above the editor naming the
// elements open at the caret, outermost on the left; a click selects that
// element's start tag.
class TCssLadder {
 public:
  // The bar is made inside owner (the scroller); container is the panel whose
  // height follows the bar.
  TCssLadder(QWidget *owner, QWidget *container, TMarkupEditor *editor);
  ~TCssLadder();
  TCssLadder(const TCssLadder &) = delete;
  TCssLadder &operator=(const TCssLadder &) = delete;

  TMarkupEditor *Editor = nullptr;
  QColor BackColor;
  QColor FaceColor;
  QColor TextColor;
  QColor LineColor;
  QColor ArrowColor;
  QColor HotFaceColor;
  QColor HotTextColor;
  QColor HotLineColor;
  TTagList Chain;
  QToolBar *Bar = nullptr;
  // The text of the refresh command's current shortcut ("F1").
  std::function<QString()> RefreshShortcutText;

  void ResetAppearance();
  void Refresh();
  void ButtonClick(int index);
  // Draws one button of the bar: an element (index into Chain) as a face
  // with an arrow to the next one, a message button (index -1) as its text.
  void BarCustomDrawButton(QPainter &painter, const QToolButton &button, int index) const;
  void BarResize();
  // The start tags still open at the end of text (the text before the caret),
  // outermost first, with their labels, ids and classes.
  static TTagList BuildChain(const QString &text);
  // The button label of an element: lower-case name, "#id" and ".class" pieces.
  static QString LabelOf(const QString &name, const QString &id, const QString &classes);

 private:
  void ClearChain();
  void AddElementButton(int index);
  void AddMessageButton();
  QWidget *FContainer = nullptr;
};
