#pragma once

class QEvent;
class QWidget;

// Windows without a caption move by a strip of their own: on a left-button
// press the window system takes over the move. True when the press was taken.
bool MoveWindowOnPress(QWidget *window, QEvent *event);
