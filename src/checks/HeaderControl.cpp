/*
 * Shows a strip of header sections whose texts and icons live in a model without rows, one column
 * per section, which the control owns as its parent. Adding a section appends a column, and
 * clearing drops the column count to zero. Resizes, clicks, mouse moves and leaving are passed on
 * through callbacks, each of which may be left unset.
 */
#include "checks/HeaderControl.h"

#include <QMouseEvent>
#include <QStandardItemModel>

THeaderControl::THeaderControl(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), FModel(new QStandardItemModel(0, 0, this)) {
  setModel(FModel);
  setSectionsClickable(true);
  setHighlightSections(true);
  setSectionsMovable(false);
  setSectionResizeMode(QHeaderView::Fixed);
  setStretchLastSection(false);
  setMouseTracking(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextElideMode(Qt::ElideRight);
  connect(this, &QHeaderView::sectionClicked, this, [this](int index) {
    if (OnSectionClick)
      OnSectionClick(index);
  });
}

THeaderControl::~THeaderControl() = default;

QSize THeaderControl::sizeHint() const { return {QHeaderView::sizeHint().width(), 21}; }

void THeaderControl::ClearSections() { FModel->setColumnCount(0); }

void THeaderControl::AddSection(const QString &text, const QIcon &icon) {
  const int column = FModel->columnCount();
  // The column has to exist first: QStandardItemModel refuses header data for a section beyond its
  // column count.
  FModel->setColumnCount(column + 1);
  // Line breaks of a clipboard text would make the strip grow; one line shows.
  QString shown = text.left(200);
  shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  FModel->setHeaderData(column, Qt::Horizontal, shown, Qt::DisplayRole);
  // The whole text is kept beside the shortened one, so SectionText returns all 300 characters of
  // a text of which 200 are displayed.
  FModel->setHeaderData(column, Qt::Horizontal, text, Qt::UserRole);
  FModel->setHeaderData(column, Qt::Horizontal, icon, Qt::DecorationRole);
}

int THeaderControl::SectionCount() const { return FModel->columnCount(); }

QString THeaderControl::SectionText(int index) const {
  return FModel->headerData(index, Qt::Horizontal, Qt::UserRole).toString();
}

int THeaderControl::SectionAtX(int x) const {
  // Positions are in viewport coordinates, as OnMouseMove reports them. With widths 100 and 50
  // starting at 0, x = 100 gives section 1 and x = 150 gives -1.
  for (int i = 0; i < count(); ++i) {
    const int left = sectionViewportPosition(i);
    if (left <= x && x < left + sectionSize(i))
      return i;
  }
  return -1;
}

void THeaderControl::SetSectionWidth(int index, int width) { resizeSection(index, width); }

void THeaderControl::resizeEvent(QResizeEvent *event) {
  QHeaderView::resizeEvent(event);
  if (OnResize)
    OnResize();
}

void THeaderControl::mouseMoveEvent(QMouseEvent *event) {
  QHeaderView::mouseMoveEvent(event);
  if (OnMouseMove)
    OnMouseMove(int(event->position().x()));
}

void THeaderControl::leaveEvent(QEvent *event) {
  QHeaderView::leaveEvent(event);
  if (OnMouseLeave)
    OnMouseLeave();
}
