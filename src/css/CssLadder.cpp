/*
 * Shows the elements around the caret as a row of buttons, outermost first, each selecting its
 * start tag. Refresh takes the text before the selection, reduces its tags to those still open,
 * and makes one button per tag in Chain. A button knows only its index, for drawing as well as for
 * clicks, so Chain and the buttons are cleared and rebuilt together.
 */
#include "css/CssLadder.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "markup/MarkupText.h"

#include <QAction>
#include <QLayout>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// A ladder button; the ladder draws it (TCssLadder::BarCustomDrawButton).
class TLadderButton : public QToolButton {
 public:
  // index is the tag's place in Chain, or -1 for the message button.
  TLadderButton(TCssLadder &ladder, int index, QWidget *parent)
      : QToolButton(parent), FLadder(ladder), FIndex(index) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click selects a start tag in the editor; the keys stay with it.
    setFocusPolicy(Qt::NoFocus);
  }

  QSize sizeHint() const override {
    // The 18 leave room for the frame and arrow of BarCustomDrawButton: a text of 40 gives a width
    // of 58, with the text from 4 to 44, the right line at 50 and the arrow from 52 to 55.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return {text.width() + (FIndex >= 0 ? 18 : 10), std::max(text.height() + 4, 20)};
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    FLadder.BarCustomDrawButton(painter, *this, FIndex);
  }
  void enterEvent(QEnterEvent *event) override {
    QToolButton::enterEvent(event);
    // The colours depend on underMouse(), so entering and leaving each need a repaint.
    update();
  }
  void leaveEvent(QEvent *event) override {
    QToolButton::leaveEvent(event);
    update();
  }

 private:
  TCssLadder &FLadder;
  int FIndex;
};

// Reports resizes of the object it is installed on. It returns false, so the event still reaches
// that object.
class TResizeWatch : public QObject {
 public:
  TResizeWatch(QObject *parent, std::function<void()> onResize)
      : QObject(parent), FOnResize(std::move(onResize)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Resize)
      FOnResize();
    return false;
  }

 private:
  std::function<void()> FOnResize;
};

}  // namespace

TCssLadder::TCssLadder(QWidget *owner, QWidget *container, TMarkupEditor *editor)
    : Editor(editor), FContainer(container) {
  Bar = new QToolBar(owner);
  Bar->setObjectName(QStringLiteral("CssLadderBar"));
  Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Bar->setMovable(false);
  Bar->setFloatable(false);
  Bar->setContentsMargins(0, 1, 10, 1);
  Bar->layout()->setSpacing(0);
  Bar->installEventFilter(new TResizeWatch(Bar, [this] { BarResize(); }));
  // Ends in Refresh, so the ladder is filled from the start; Bar and Editor must be set by then.
  ResetAppearance();
}

// Bar is a child of owner as well, so the ladder has to be destroyed before owner. ClearChain
// still uses Bar and comes first.
TCssLadder::~TCssLadder() {
  ClearChain();
  delete Bar;
}

void TCssLadder::ResetAppearance() {
  const QPalette palette = Bar->palette();
  BackColor = palette.color(QPalette::Button);
  FaceColor = BackColor;
  LineColor = palette.color(QPalette::Mid);
  // Face and line stay the same under the mouse; only the text colour changes.
  HotFaceColor = BackColor;
  HotLineColor = LineColor;
  TextColor = palette.color(QPalette::WindowText);
  ArrowColor = TextColor;
  HotTextColor = palette.color(QPalette::Link);
  Bar->update();
  Refresh();
}

void TCssLadder::ClearChain() {
  Chain.clear();
  // actions() returns a list of its own, so removing inside the loop is fine. Deleting the action
  // also deletes the button that addWidget put into it.
  for (QAction *action : Bar->actions()) {
    Bar->removeAction(action);
    delete action;
  }
}

// "DIV" with the classes "Nav  Top" gives "div .nav .top"; the empty piece between the two blanks
// is dropped. Lower case is for display only, as the id and class values are stored apart.
QString TCssLadder::LabelOf(const QString &name, const QString &id, const QString &classes) {
  QString label = KlText::Trim(KlText::LowerCase(name));
  const auto append = [&label](const QString &value, QChar mark) {
    if (value.isEmpty())
      return;
    label += u' ';
    for (const QString &piece : value.split(u' ')) {
      const QString kept = KlText::Trim(piece);
      if (!kept.isEmpty())
        label += mark + KlText::LowerCase(kept) + u' ';
    }
  };
  append(id, u'#');
  append(classes, u'.');
  return KlText::Trim(label);
}

TTagList TCssLadder::BuildChain(const QString &text) {
  TTagList chain;
  THtmlMethod::ScanTags(text, chain, true);
  THtmlMethod::FilterTagList(chain, true, true, false, true);
  // Closed elements drop out: of <div><p>x</p><b> the tags div and b remain.
  THtmlMethod::RemoveMatchedPairs(chain);
  for (TTagData &tag : chain) {
    // The scan lower-cases its copy; the values keep the document's case,
    // since selectors compare them case-sensitively.
    const QString written = text.mid(tag.Position, tag.Length);
    tag.SetIdValue(THtmlMethod::GetTagTextAttribute(written, QStringLiteral("ID=")));
    tag.SetClassValue(THtmlMethod::GetTagTextAttribute(written, QStringLiteral("CLASS=")));
    tag.SetSelector(LabelOf(tag.Name(), tag.IdValue(), tag.ClassValue()));
    // The chain stays while the caret rests; it need not keep the text.
    tag.KeepOwnCopy();
  }
  return chain;
}

void TCssLadder::Refresh() {
  ClearChain();
  // The range starts at 0, so positions in the chain are positions in the document and ButtonClick
  // can use them unchanged. Without an editor the chain stays empty and the message appears.
  if (Editor)
    Chain = BuildChain(Editor->TextRange(0, Editor->SelectionStart()));
  for (int i = 0; i < static_cast<int>(Chain.size()); ++i) AddElementButton(i);
  if (Chain.empty())
    AddMessageButton();
  BarResize();
}

void TCssLadder::AddElementButton(int index) {
  auto *button = new TLadderButton(*this, index, Bar);
  button->setText(Chain[index].Selector());
  button->setToolTip(Chain[index].Text());
  button->setCursor(Qt::PointingHandCursor);
  button->setObjectName(QStringLiteral("CssLadderButton%1").arg(index));
  QObject::connect(button, &QToolButton::clicked, Bar, [this, index] { ButtonClick(index); });
  Bar->addWidget(button);
}

void TCssLadder::AddMessageButton() {
  // The message names F1 unless RefreshShortcutText is set.
  const QString shortcut = RefreshShortcutText ? RefreshShortcutText() : QStringLiteral("F1");
  auto *button = new TLadderButton(*this, -1, Bar);
  button->setText(QStringLiteral("階層はありません。") + shortcut + QStringLiteral("で更新"));
  button->setToolTip(button->text());
  button->setObjectName(QStringLiteral("CssLadderMessage"));
  Bar->addWidget(button);
}

void TCssLadder::ButtonClick(int index) {
  if (!Editor || index < 0 || index >= static_cast<int>(Chain.size()))
    return;
  Editor->SetSelectionStart(Chain[index].Position);
  Editor->SetSelectionLength(Chain[index].Length);
  Editor->ScrollToCaret();
}

// Paints the whole button, as paintEvent leaves nothing to QToolButton. A message gets only
// background and text.
void TCssLadder::BarCustomDrawButton(QPainter &painter, const QToolButton &button,
                                     int index) const {
  const int w = button.width();
  const int h = button.height();
  const bool hot = button.underMouse();
  const QColor face = hot ? HotFaceColor : FaceColor;
  const QColor line = hot ? HotLineColor : LineColor;
  const QColor textColor = hot ? HotTextColor : TextColor;
  painter.fillRect(QRect(1, 0, w - 2, h), BackColor);
  const bool element = index >= 0;
  if (element) {
    // The last element has nothing after it and gets no arrow. The arrow is a triangle of columns
    // 7, 5, 3 and 1 pixels high.
    if (index + 1 < static_cast<int>(Chain.size())) {
      painter.setPen(ArrowColor);
      const int x = w - 6;
      const int y = 6;
      painter.drawLine(x, y + 1, x, y + 7);
      painter.drawLine(x + 1, y + 2, x + 1, y + 6);
      painter.drawLine(x + 2, y + 3, x + 2, y + 5);
      painter.drawPoint(x + 3, y + 4);
    }
    // Both corners belong to the rectangle, so the face ends at w - 8, where the right line is
    // then drawn over it.
    painter.fillRect(QRect(QPoint(1, 0), QPoint(w - 8, h)), face);
    painter.setPen(line);
    painter.drawLine(1, 0, 1, h);
    painter.drawLine(w - 8, 0, w - 8, h);
  }
  painter.setPen(textColor);
  const QString caption = element ? Chain[index].Selector() : button.text();
  painter.drawText(QRect(4, 0, w - 4, h), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

// Runs after each Refresh and on each resize of the bar; the container never gets a minimum height
// below 22.
void TCssLadder::BarResize() {
  if (FContainer)
    FContainer->setMinimumHeight(std::max(Bar->sizeHint().height(), 22));
}
