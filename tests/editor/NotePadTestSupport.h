#pragma once

#include "editor/view/NotePadView.h"
#include "platform/FontSubstitution.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

// "0\n1\n2…": a text of `count` short numbered lines.
inline QString NumberedLines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QString::number(i);
  return lines.join(QLatin1Char('\n'));
}

// An editing control of a known size with the default options, shown and
// focused on the offscreen screen, so that the view follows the caret as it
// does for a user.
struct TNotePadFixture {
  std::unique_ptr<TNotePad> Pad = std::make_unique<TNotePad>();

  explicit TNotePadFixture(const QString &text = QString(), QSize size = QSize(480, 320)) {
    FontSubstitution::Install();
    Pad->resize(size);
    Pad->show();
    QApplication::setActiveWindow(Pad.get());
    Pad->setFocus();
    Pad->LoadFromString(text);
    Render();  // the first paint applies the wrap width
  }
  TNotePad &operator*() { return *Pad; }
  TNotePad *operator->() { return Pad.get(); }

  // Paints the control into an image, as the screen would show it.
  QImage Render() {
    QImage image(Pad->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    Pad->viewport()->render(&image);
    return image;
  }
  // A key press and release as the keyboard delivers them, with the text
  // the key types.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QString text;
    if (key == Qt::Key_Backspace)
      text = QStringLiteral("\b");
    else if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
      text = QStringLiteral("\t");
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
      text = QStringLiteral("\r");
    else if (key == Qt::Key_Delete)
      text = QStringLiteral("\x7f");  // as X11 sends it
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
      text = QChar(key - Qt::Key_A + 'a');
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Pad.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(Pad.get(), &release);
  }
  void Type(const QString &text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(Pad.get(), &press);
    }
  }
  void Caret(int anchor, int caret) { Pad->Select(anchor, caret - anchor); }
  // Viewport point of the left edge of column `column` in record `record`,
  // in the middle of the row.
  QPoint PointOf(int column, int record) {
    TNotePadString *store = Pad->NotePadString();
    const int ruler = Pad->Options().ShowRuler ? 1 : 0;
    return QPoint(
        store->GetCaretX(column, record) - Pad->FirstVisiblePix() + Pad->LeftBarWidth() + 6,
        (record - Pad->FirstVisibleLine() + ruler) * Pad->LineHeight() + Pad->LineHeight() / 2);
  }
};

inline QTimer *ParseTimer(TNotePad &pad) {
  return pad.findChild<QTimer *>(QStringLiteral("ParseTimer"));
}

// Runs the background parse of `pad` to its end while the other editor's
// background parse is held, so that one shows only what it parsed on demand.
inline void DrainBackgroundParsing(TNotePad &pad, TNotePad &held) {
  do {
    ParseTimer(held)->stop();
    QCoreApplication::processEvents();
  } while (ParseTimer(pad)->isActive());
  ParseTimer(held)->stop();
}
