/*
 * Shows a clipboard history as a column of painted buttons, with a search field below it and the
 * full text of the pressed entry beside it. The buttons live only while the panel is shown:
 * showing it builds them, each change of the search text builds them anew, and hiding it deletes
 * them. A button holds an index into the history rather than the text, so the history object must
 * outlive the panel. The stop state is kept in the ini file, and the panel's button only mirrors
 * it.
 */
#include "checks/ClipDetailForm.h"

#include "checks/CheckSettings.h"
#include "checks/MultiHistory.h"
#include "checks/WindowMove.h"
#include "platform/CaseMapping.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int ButtonHeight = 60;
constexpr int EntryIcon = 116;
constexpr int HotIcon = 4;
constexpr int ColdIcon = 6;

// A missing history or an index outside it gives an empty text, so callers need no check of their
// own.
QString EntryText(const TMultiHistory *history, int index) {
  if (!history || index < 0 || index >= int(history->ClipLogs.size()))
    return QString();
  return history->ClipLogs[size_t(index)].Text;
}
}  // namespace

TClipButton::TClipButton(QWidget *parent, const TMultiHistory *history, int index, int number)
    : QAbstractButton(parent), Tag(index), Number(number), FHistory(history) {
  setMinimumHeight(ButtonHeight);
  setMaximumHeight(ButtonHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const QString text = EntryText(history, index);
  // The tooltip and the button's text are shortened copies taken once; paintEvent reads the whole
  // entry from the history each time.
  setToolTip(text.left(500));
  setText(text.left(200));
}

QSize TClipButton::sizeHint() const { return QSize(130, ButtonHeight); }

void TClipButton::enterEvent(QEnterEvent *event) {
  FHot = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TClipButton::leaveEvent(QEvent *event) {
  FHot = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TClipButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // For a button 130 wide and 60 high this runs from 1 to 128 across and 1 to 58 down, so middle
  // is 29. The box then ends at x 113, and the mark takes 115 to 126 in the strip left free beside
  // it.
  const QRect r = rect().adjusted(1, 1, -1, -1);
  const int l = r.left(), t = r.top(), right = r.right(), b = r.bottom();
  const int middle = t + (b - t) / 2;
  const QPalette colours = palette();
  painter.fillRect(QRect(QPoint(l, t), QPoint(right - 15, b)), colours.color(QPalette::Base));
  QFont font(u"メイリオ"_s);
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(colours.color(QPalette::Text));
  const QString text = EntryText(FHistory, Tag).trimmed();
  painter.drawText(QRect(QPoint(l + 23, t + 3), QPoint(right - 20, b - 3)),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  painter.setPen(FHot ? colours.color(QPalette::Highlight) : colours.color(QPalette::Button));
  painter.drawRect(QRect(QPoint(l, t), QPoint(right - 15, b)));
  // The icon functions may be unset, and calling an empty std::function throws.
  if (MiniIcon)
    MiniIcon(FHot ? HotIcon : ColdIcon).paint(&painter, right - 13, middle - 6, 12, 12);
  if (SmallIcon)
    SmallIcon(EntryIcon).paint(&painter, l + 3, middle - 8, 16, 16);
  painter.setPen(colours.color(QPalette::Text));
  // A one-digit number starts 3 pixels further right, so that it sits about centred over the place
  // of a two-digit one.
  painter.drawText(QPoint(Number < 10 ? l + 7 : l + 4, b - 8), QString::number(Number));
}

TClipDetailForm::TClipDetailForm(QWidget *owner, const TMultiHistory *history)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), FHistory(history) {
  setObjectName(u"ClipDetailForm"_s);
  setWindowTitle(u"クリップ履歴の管理"_s);
  resize(520, 420);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(0);

  TitlePanel = new QWidget(this);
  TitlePanel->setObjectName(u"TitlePanel"_s);
  auto *title = new QHBoxLayout(TitlePanel);
  title->setContentsMargins(4, 2, 2, 2);
  auto *caption = new QLabel(u"クリップボード履歴"_s, TitlePanel);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  title->addWidget(caption, 1);
  ToolBar1 = new QToolBar(TitlePanel);
  ToolBar1->setObjectName(u"ToolBar1"_s);
  FreezeLog = new QToolButton(ToolBar1);
  FreezeLog->setObjectName(u"FreezeLog"_s);
  FreezeLog->setToolTip(u"クリップボードの監視を停止する"_s);
  FreezeLog->setCheckable(true);
  FreezeLog->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  CloseLog = new QToolButton(ToolBar1);
  CloseLog->setObjectName(u"CloseLog"_s);
  CloseLog->setToolTip(u"閉じる"_s);
  CloseLog->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  ToolBar1->addWidget(FreezeLog);
  ToolBar1->addWidget(CloseLog);
  title->addWidget(ToolBar1);
  // The title panel is a plain widget without a handler of its own, so its events come to
  // eventFilter, which lets a press there move the frameless window.
  TitlePanel->installEventFilter(this);
  layout->addWidget(TitlePanel);

  ClipSplitter = new QSplitter(this);
  ClipSplitter->setObjectName(u"ClipSplitter"_s);
  auto *barContainer = new QWidget(ClipSplitter);
  barContainer->setObjectName(u"ClipLogBarContainer"_s);
  barContainer->setMinimumWidth(130);
  auto *barLayout = new QVBoxLayout(barContainer);
  barLayout->setContentsMargins(0, 0, 0, 0);
  ClipLogScrollBox = new QScrollArea(barContainer);
  ClipLogScrollBox->setObjectName(u"ClipLogScrollBox"_s);
  ClipLogScrollBox->setWidgetResizable(true);
  // Made without a parent, as setWidget below hands it to the scroll area, which then owns it.
  ClipLogBar = new QWidget;
  ClipLogBar->setObjectName(u"ClipLogBar"_s);
  FColumn = new QVBoxLayout(ClipLogBar);
  FColumn->setContentsMargins(0, 0, 0, 0);
  FColumn->setSpacing(0);
  // The stretch stays the last item and pushes the buttons to the top; RebuildButtons inserts
  // before it.
  FColumn->addStretch();
  ClipLogScrollBox->setWidget(ClipLogBar);
  barLayout->addWidget(ClipLogScrollBox, 1);
  Search = new QLineEdit(barContainer);
  Search->setObjectName(u"Search"_s);
  Search->setPlaceholderText(u"検索"_s);
  Search->setClearButtonEnabled(true);
  barLayout->addWidget(Search);
  Memo = new QPlainTextEdit(ClipSplitter);
  Memo->setObjectName(u"Memo"_s);
  Memo->setReadOnly(true);
  Memo->setFont(QFont(u"メイリオ"_s));
  ClipSplitter->addWidget(barContainer);
  ClipSplitter->addWidget(Memo);
  layout->addWidget(ClipSplitter, 1);

  connect(Search, &QLineEdit::textChanged, this, [this] { SearchChange(); });
  connect(CloseLog, &QToolButton::clicked, this, [this] { CloseLogClick(); });
  connect(FreezeLog, &QToolButton::clicked, this, [this] { FreezeLogClick(); });
}

void TClipDetailForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only the first show centres the panel on its owner's window; later ones leave it where the
  // user moved it. With the owner's centre at 800, 500 and a size of 520 by 420, it goes to 541,
  // 291.
  if (!FPlaced && parentWidget()) {
    FPlaced = true;
    move(parentWidget()->window()->frameGeometry().center() - rect().center());
  }
  FormShow();
  if (OnVisibleChanged)
    OnVisibleChanged(true);
}

void TClipDetailForm::hideEvent(QHideEvent *event) {
  // Done here rather than in the close button's handler, so that Escape and a plain hide() delete
  // the buttons too.
  FormClose();
  QWidget::hideEvent(event);
  if (OnVisibleChanged)
    OnVisibleChanged(false);
}

void TClipDetailForm::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TClipDetailForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == TitlePanel && MoveWindowOnPress(this, event))
    return true;
  return QWidget::eventFilter(watched, event);
}

void TClipDetailForm::FormShow() {
  RebuildButtons();
  // Read at each show, since the ini file and not this button holds the state.
  FreezeLog->setChecked(CheckSettings::ReadInteger(u"CLIPLOG"_s, u"Stop"_s, 0) != 0);
}

void TClipDetailForm::FormClose() { DeleteButtons(); }

void TClipDetailForm::SearchChange() { RebuildButtons(); }

void TClipDetailForm::CloseLogClick() { close(); }

void TClipDetailForm::FreezeLogClick() {
  // The new state is the reverse of the stored one, not of the button, which has already toggled
  // itself by the time of this click. A stored 0 becomes 1, and setChecked below brings the button
  // in line with it.
  const int stop = CheckSettings::ReadInteger(u"CLIPLOG"_s, u"Stop"_s, 0) == 0 ? 1 : 0;
  CheckSettings::WriteInteger(u"CLIPLOG"_s, u"Stop"_s, stop);
  FreezeLog->setChecked(stop == 1);
}

void TClipDetailForm::ClipButtonMouseDown(int index) {
  Memo->setPlainText(EntryText(FHistory, index));
}

// The buttons are deleted at once, not later, so this must not run from a button's own signal.
// Each one leaves the layout as it goes.
void TClipDetailForm::DeleteButtons() { qDeleteAll(Buttons()); }

QList<TClipButton *> TClipDetailForm::Buttons() const {
  // Children come in the order they were created, which is the order of the history's indices.
  return ClipLogBar->findChildren<TClipButton *>(Qt::FindDirectChildrenOnly);
}

void TClipDetailForm::RebuildButtons() {
  // The column is hidden while it is refilled, so that it isn't laid out and painted for every
  // button; showing it again at the end also shows the new buttons.
  ClipLogBar->setVisible(false);
  DeleteButtons();
  const QString key = CaseMapping::LowerCase(Search->text());
  int number = 0;
  const int count = FHistory ? int(FHistory->ClipLogs.size()) : 0;
  for (int index = 0; index < count; ++index) {
    const QString &text = FHistory->ClipLogs[size_t(index)].Text;
    // Both sides are lower-cased, so the search ignores case; an empty key keeps every entry.
    if (!key.isEmpty() && !CaseMapping::LowerCase(text).contains(key))
      continue;
    // The number counts only the entries shown, while the index stays that of the history. If the
    // second of three entries doesn't match, the buttons are numbered 1 and 2 but hold the indices
    // 0 and 2.
    auto *button = new TClipButton(ClipLogBar, FHistory, index, ++number);
    button->setObjectName(u"ClipButton%1"_s.arg(number));
    button->MiniIcon = MiniIcon;
    button->SmallIcon = SmallIcon;
    connect(button, &QAbstractButton::pressed, this, [this, index] {
      // No mouse button is down when the press comes from the keyboard, and that counts as well.
      if (QApplication::mouseButtons() & Qt::LeftButton ||
          QApplication::mouseButtons() == Qt::NoButton)
        ClipButtonMouseDown(index);
    });
    // The count includes the stretch, so one less is the place just before it and the buttons keep
    // the order of the loop.
    FColumn->insertWidget(FColumn->count() - 1, button);
  }
  ClipLogBar->setVisible(true);
}
