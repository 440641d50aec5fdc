/*
 * Draws a horizontally scrollable row of file tabs and turns mouse input on them into requests to
 * the application. Buttons hold only caption, hint and geometry; the tab data is fetched from
 * FAppInfo by the same index, so the two lists have to stay in step. Button positions are in
 * content coordinates, and FPosition is the scroll offset that converts them to widget
 * coordinates. Mouse and drop handlers first find the button with ButtonAt, then act through
 * FAppInfo or its host; closing and moving tabs are posted as messages rather than done here.
 */
#include "documents/TFileBar.h"

#include "documents/TAppInfo.h"
#include "platform/NativePath.h"
#include "platform/PrivateMessage.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// Marks drags that carry a tab index as decimal text, written by StartDrag and read back by
// dropEvent.
const QString TabMimeType = u"application/x-kestline-filetab"_qs;

}  // namespace

TFileBar::TFileBar(QWidget *parent) : QWidget(parent) {
  // Without tracking, move events arrive only while a mouse button is held, and the hover
  // highlight would not follow the pointer.
  setMouseTracking(true);
  setAcceptDrops(true);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

TFileBar::~TFileBar() = default;

QSize TFileBar::sizeHint() const {
  const int width = FButtons.empty() ? 0 : FButtons.back()->Left + FButtons.back()->Width;
  return {width, fontMetrics().height() + 12};
}

TFileBarButton *TFileBar::Button(int index) const {
  return index >= 0 && index < ButtonCount() ? FButtons[size_t(index)].get() : nullptr;
}

// Compares addresses without dereferencing the argument, so it can be asked about a button that
// may already have been destroyed.
int TFileBar::IndexOfButton(const TFileBarButton *button) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[size_t(i)].get() == button)
      return i;
  return -1;
}

// An index outside the range is clamped, so a large one appends. The bar keeps ownership; the
// returned pointer stays valid while other buttons come and go, because each button is a separate
// heap object.
TFileBarButton *TFileBar::InsertButton(int index, const QString &caption, const QString &hint) {
  auto button = std::make_unique<TFileBarButton>();
  button->Caption = caption;
  button->Hint = hint;
  TFileBarButton *added = button.get();
  FButtons.insert(FButtons.begin() + std::clamp(index, 0, ButtonCount()), std::move(button));
  Relayout();
  return added;
}

void TFileBar::RemoveButton(int index) {
  if (index < 0 || index >= ButtonCount())
    return;
  FButtons.erase(FButtons.begin() + index);
  if (FHotIndex >= ButtonCount())
    FHotIndex = -1;
  // FPressIndex may now name a different button, so a pending drag is dropped.
  FDragArmed = false;
  Relayout();
}

void TFileBar::ClearButtons() {
  FButtons.clear();
  FHotIndex = -1;
  FDragArmed = false;
  Relayout();
}

// Mirrors the spacing used by DrawButton: at height 30 the icon is 24 and the margin 3, giving 24
// + 12 + text width + 2. Before the bar has a height, the size hint stands in.
int TFileBar::ButtonWidthFor(const QString &caption) const {
  const int h = height() > 0 ? height() : sizeHint().height();
  const int icon = int(std::lround(h * 0.8));
  const int margin = int(std::lround(h * 0.1));
  return icon + 4 * margin + fontMetrics().horizontalAdvance(caption) + 2;
}

void TFileBar::Relayout() {
  int left = 0;
  for (const auto &button : FButtons) {
    button->Left = left;
    button->Width = ButtonWidthFor(button->Caption);
    left += button->Width;
  }
  // The content may have become narrower, so the old scroll offset is clamped again.
  SetPosition(FPosition);
  updateGeometry();
  update();
}

// With 500 pixels of content in a 300 pixel bar the offset ranges from 0 to 200; content that fits
// pins it to 0.
void TFileBar::SetPosition(int position) {
  const int content = FButtons.empty() ? 0 : FButtons.back()->Left + FButtons.back()->Width;
  FPosition = std::clamp(position, 0, std::max(0, content - width()));
  update();
}

// Looks at x only. The right edge is exclusive, so a shared boundary belongs to the right-hand
// button; empty space gives -1, which Button turns into null.
int TFileBar::ButtonAt(QPoint barPos) const {
  const int x = barPos.x() + FPosition;
  for (int i = 0; i < ButtonCount(); ++i) {
    const TFileBarButton &button = *FButtons[size_t(i)];
    if (x >= button.Left && x < button.Left + button.Width)
      return i;
  }
  return -1;
}

// Skips a button that has no tab yet or any more, since the tab is dereferenced right after this
// check.
void TFileBar::DrawButton(QPainter &painter, int index) {
  if (!FAppInfo || index >= FAppInfo->TabCount())
    return;
  const TTabItem &tab = *FAppInfo->GetTabAt(index);
  const TFileBarButton &button = *FButtons[size_t(index)];
  const TFileBarTheme &theme = FAppInfo->ThemeData;
  const int h = height();
  const int left = button.Left - FPosition + 1;
  const int right = button.Left - FPosition + button.Width - 1;
  const int icon = int(std::lround(h - h * 0.1 * 2));
  const int margin = int(std::lround(h * 0.1));

  const QString activeFile = FAppInfo->GetActiveFileName();
  // The first match wins: a marked button, then the active tab, the hovered one, and last a tab
  // whose file is in the active file's folder. A modified tab changes only the font colour,
  // whichever style was chosen.
  const TFileBarTabStyle *style = &theme.TabNotActive;
  if (button.Marked)
    style = &theme.TabFocus;
  else if (tab.Id == FAppInfo->ActiveTabId)
    style = &theme.TabActive;
  else if (index == FHotIndex)
    style = &theme.TabMouseOver;
  else if (!tab.FullPath.isEmpty() && tab.Folder == QFileInfo(activeFile).path() && !activeFile.isEmpty())
    style = &theme.TabGrouped;
  const QColor fontColor = tab.Modified ? theme.TabEdited.FontColor : style->FontColor;

  const QRect cell(QPoint(left, 0), QPoint(right - 1, h - 1));
  painter.fillRect(cell, style->BackColor);
  painter.setPen(style->BorderColor);
  painter.drawRect(cell);
  if (tab.Modified && theme.TabEdited.Underline) {
    painter.setPen(fontColor);
    painter.drawLine(left + 1, h - 1, right - 1, h - 1);
  }
  painter.setPen(fontColor);
  const int textLeft = left + icon + 2 * margin;
  painter.drawText(QRect(textLeft, 0, right - textLeft, h), Qt::AlignVCenter | Qt::AlignLeft, button.Caption);
  tab.Icon.paint(&painter, QRect(left + margin, margin, icon, icon));
  TAppInfoHost &host = FAppInfo->Host();
  if (index == FHotIndex)
    host.MiniIcon(1).paint(&painter, QRect(left + 1, 4, 12, 12));
  if (!tab.FullPath.isEmpty() && tab.FullPath == host.RelatedFilesBaseFile())
    host.Image22x12(5).paint(&painter, QRect(right - 22, 0, 22, 12));
}

void TFileBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  for (int i = 0; i < ButtonCount(); ++i)
    DrawButton(painter, i);
}

void TFileBar::ButtonMouseDown(int index, Qt::MouseButton button, QPoint barPos) {
  if (!FAppInfo || index < 0 || index >= ButtonCount())
    return;
  TAppInfoHost &host = FAppInfo->Host();
  TFileBarButton *pressed = Button(index);
  if (button == Qt::RightButton) {
    pressed->Marked = true;
    update();
    host.PopupFileBarMenu(index, mapToGlobal(barPos));
    // The menu command may have removed this button, so it is looked up by address before being
    // touched again.
    if (IndexOfButton(pressed) >= 0)
      pressed->Marked = false;
    update();
  } else if (button == Qt::MiddleButton) {
    if (QObject *receiver = host.MessageReceiver())
      PostMessage(receiver, UM_CLOSETAB, 0, index);
  } else if (button == Qt::LeftButton) {
    const int x = barPos.x() + FPosition - pressed->Left;
    const TTabItem *tab = FAppInfo->GetTabAt(index);
    // A press on the caption activates the tab at once, while a press on the icon waits for the
    // release, which opens the tab menu. Either press arms a drag.
    if (!InIconArea(x) && tab && tab->Id != FAppInfo->ActiveTabId)
      FAppInfo->OpenFile(tab->Id, omOpenOrActivate, 0, true);
    FPressIndex = index;
    FPressPos = barPos;
    FDragArmed = true;
  }
}

void TFileBar::ButtonMouseUp(int index, Qt::MouseButton button, QPoint barPos) {
  // Cleared before the checks so that a release outside the buttons also disarms the drag.
  FDragArmed = false;
  TFileBarButton *released = Button(index);
  if (!FAppInfo || !released || button != Qt::LeftButton)
    return;
  if (!InIconArea(barPos.x() + FPosition - released->Left))
    return;
  released->Marked = true;
  update();
  FAppInfo->Host().PopupFileTabMenu(index, mapToGlobal(QPoint(released->Left - FPosition, height())));
  if (IndexOfButton(released) >= 0)
    released->Marked = false;
  update();
}

// Sends the insertion slot: on target 2 with width 80, a drop at x 30 gives 2 and at x 50 gives 3.
// Dropping on the same button or on empty space sends nothing.
void TFileBar::ButtonDrop(int sourceIndex, int targetIndex, QPoint barPos) {
  const TFileBarButton *target = Button(targetIndex);
  if (!FAppInfo || !target || !Button(sourceIndex) || sourceIndex == targetIndex)
    return;
  const int x = barPos.x() + FPosition - target->Left;
  const int lParam = targetIndex + (x >= target->Width / 2 ? 1 : 0);
  if (QObject *receiver = FAppInfo->Host().MessageReceiver())
    PostMessage(receiver, UM_MOVETAB, 0, lParam);
}

void TFileBar::mousePressEvent(QMouseEvent *event) {
  ButtonMouseDown(ButtonAt(event->position().toPoint()), event->button(), event->position().toPoint());
}

void TFileBar::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pos = event->position().toPoint();
  const int hot = ButtonAt(pos);
  if (hot != FHotIndex) {
    FHotIndex = hot;
    update();
  }
  if (FDragArmed && (event->buttons() & Qt::LeftButton) &&
      (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
    // Disarmed first because the drag runs its own event loop inside StartDrag, and one press
    // should start only one drag.
    FDragArmed = false;
    StartDrag(FPressIndex);
  }
}

void TFileBar::mouseReleaseEvent(QMouseEvent *event) {
  ButtonMouseUp(ButtonAt(event->position().toPoint()), event->button(), event->position().toPoint());
}

void TFileBar::leaveEvent(QEvent *) {
  FHotIndex = -1;
  update();
}

void TFileBar::wheelEvent(QWheelEvent *event) {
  // A usual wheel notch of 120 towards the user arrives as -120 and becomes +30 pixels, moving the
  // view right. Deltas below 4 in both directions round to 0 and are ignored. ScrollStep, when
  // set, can replace the distance.
  const int requested = -event->angleDelta().y() / 4 - event->angleDelta().x() / 4;
  if (requested == 0)
    return;
  SetPosition(FPosition + (ScrollStep ? ScrollStep(requested, event->modifiers()) : requested));
}

// The drag object takes ownership of the mime data, and Qt disposes of the drag itself. The move
// is requested by dropEvent, so the result of exec is not needed.
void TFileBar::StartDrag(int index) {
  if (!Button(index))
    return;
  auto *mime = new QMimeData;
  mime->setData(TabMimeType, QByteArray::number(index));
  auto *drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction);
}

void TFileBar::dragEnterEvent(QDragEnterEvent *event) {
  // The source check limits drops to tabs of this same bar, as an index means nothing in another
  // one.
  if (event->source() == this && event->mimeData()->hasFormat(TabMimeType))
    event->acceptProposedAction();
}

void TFileBar::dragMoveEvent(QDragMoveEvent *event) {
  if (event->source() == this)
    event->acceptProposedAction();
}

void TFileBar::dropEvent(QDropEvent *event) {
  if (event->source() != this || !event->mimeData()->hasFormat(TabMimeType))
    return;
  const QPoint pos = event->position().toPoint();
  ButtonDrop(event->mimeData()->data(TabMimeType).toInt(), ButtonAt(pos), pos);
  event->acceptProposedAction();
}

// Tooltips are handled here because the hint depends on the button under the pointer; over empty
// space a tip still showing is hidden.
bool TFileBar::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    if (const TFileBarButton *button = Button(ButtonAt(help->pos())))
      QToolTip::showText(help->globalPos(), NativePath::TipText(button->Hint), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
