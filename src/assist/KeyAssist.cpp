/*
 * Offers word completion while the user types: a popup under the caret lists loaded words that
 * begin with the text just typed, and the chosen one replaces that text. Key events drive it in
 * the order KeyDown, KeyPress, KeyUp. KeyDown moves in or closes an open list, KeyPress accepts on
 * Enter, and KeyUp filters, because by then the typed character is in the text. PrefixStart is set
 * when the list opens, and narrowing and accepting both measure from it to the caret.
 */
#include "assist/KeyAssist.h"

#include "assist/AssistKeys.h"
#include "editor/view/NotePadView.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/DataLines.h"
#include "platform/IniSettings.h"

#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int ItemHeight = 20;

// Paints a row as an icon column followed by the word. The owner's Icon is read at each paint, so
// it may be set after the list is built.
class TWordDelegate : public QStyledItemDelegate {
 public:
  TWordDelegate(const TKeyAssist &owner, QObject *parent)
      : QStyledItemDelegate(parent), FOwner(owner) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const QRect rect = option.rect;
    const QPalette &palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(rect, palette.color(QPalette::Base));
    painter->fillRect(rect.adjusted(18, 0, 0, 0),
                      selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                             : palette.color(QPalette::Text));
    painter->drawText(rect.adjusted(20, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
    if (FOwner.Icon) {
      const QPixmap mark = FOwner.Icon(30);
      if (!mark.isNull())
        painter->drawPixmap(QRect(rect.left() + 2, rect.top() + 2, 16, 16), mark);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    return {option.rect.width(), ItemHeight};
  }

 private:
  const TKeyAssist &FOwner;
};

}  // namespace

TKeyAssist::TKeyAssist(QWidget *owner, TNotePad *editor, QString dataFolder)
    : Editor(editor), FOwner(owner), FDataFolder(std::move(dataFolder)) {
  PopupPanel = new QFrame(owner);
  PopupPanel->setObjectName(u"KeyAssistPopupPanel"_s);
  PopupPanel->setFrameShape(QFrame::NoFrame);
  PopupPanel->setAutoFillBackground(true);
  QPalette palette = PopupPanel->palette();
  palette.setColor(QPalette::Window, QColor(160, 160, 164));
  PopupPanel->setPalette(palette);
  PopupPanel->setFocusPolicy(Qt::NoFocus);
  PopupPanel->resize(255, 130);
  PopupPanel->hide();
  WordList = new QListWidget(PopupPanel);
  WordList->setObjectName(u"KeyAssistWordList"_s);
  WordList->setFrameShape(QFrame::NoFrame);
  WordList->setFocusPolicy(Qt::NoFocus);
  WordList->setFont(QFont(u"メイリオ"_s, 8));
  WordList->setItemDelegate(new TWordDelegate(*this, WordList));
  WordList->setToolTip(u"下選択：↓\n上選択：↑\n決定：Enter\n閉じる：Tab"_s);
  WordList->setGeometry(1, 1, 253, 128);
  QObject::connect(WordList, &QListWidget::itemClicked, WordList, [this] { AcceptWord(); });
  LoadSettings();
}

// The list and its delegate go with the panel as its children. The panel is itself a child of the
// owner widget, so this must run while that still exists.
TKeyAssist::~TKeyAssist() {
  delete PopupPanel;
}

void TKeyAssist::LoadSettings() {
  MatchCount = Settings().ReadIniInteger(u"Kestline.ini"_s, u"KEYASSIST"_s, u"MatchCount"_s, 3);
  UseKeyAssist =
      Settings().ReadIniInteger(u"Kestline.ini"_s, u"KEYASSIST"_s, u"UseKeyAssist"_s, 0) != 0;
  Words.clear();
  QStringList lines;
  if (!UseKeyAssist || !DataLines::Read(FDataFolder + u"/assist.dat"_s, lines))
    return;
  for (const QString &line : lines)
    if (!line.isEmpty())
      Words.append(line);
  // unique drops only neighbours, so the words must first be sorted by the same comparison without
  // case. The stable sort keeps the file's order among equal words: if Div comes before div there,
  // Div stays.
  std::stable_sort(Words.begin(), Words.end(), [](const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  Words.erase(std::unique(Words.begin(), Words.end(),
                          [](const QString &a, const QString &b) {
                            return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                          }),
              Words.end());
}

bool TKeyAssist::PopupVisible() const {
  return !PopupPanel->isHidden();
}

void TKeyAssist::Hide() {
  PopupPanel->hide();
}

bool TKeyAssist::IsWordKey(int key) const {
  return AssistKeys::IsWord(key, LastShift);
}

// Near the start of the text the prefix is what stands before the caret,
// as long as it reaches back to the text's start.
QString TKeyAssist::GetPrefix(bool opening) {
  TNotePadMarkupEditor text(*Editor);
  const int caret = text.SelectionStart();
  if (opening) {
    // With MatchCount 3 and the caret at 10, PrefixStart becomes 8 and the prefix is the three
    // characters at offsets 7 to 9. PrefixStart counts from 1, hence the - 1 where an offset is
    // needed.
    if (caret > MatchCount) {
      PrefixStart = caret - MatchCount + 1;
      return text.TextRange(caret - MatchCount, MatchCount);
    }
    PrefixStart = 1;
    return caret == MatchCount ? text.TextRange(0, caret) : QString();
  }
  // The prefix of an open list grows with the typing: one character later, at caret 11, it is four
  // characters from offset 7.
  return text.TextRange(PrefixStart - 1, std::max(0, caret - (PrefixStart - 1)));
}

bool TKeyAssist::FilterWords() {
  if (PopupVisible()) {
    const QString prefix = GetPrefix(false);
    // Rows are taken from the end, because a removal shifts the rows after it. takeItem hands the
    // item to the caller, who must delete it. A word already typed in full goes too, as nothing is
    // left to complete.
    for (int i = WordList->count() - 1; i >= 0; --i) {
      const QString word = WordList->item(i)->text();
      if (!word.startsWith(prefix, Qt::CaseInsensitive) ||
          word.compare(prefix, Qt::CaseInsensitive) == 0)
        delete WordList->takeItem(i);
    }
    if (WordList->count() > 0) {
      WordList->setCurrentRow(0);
      Navigating = false;
      PlacePopup(FOwner);
      return true;
    }
    Hide();
    return false;
  }
  WordList->clear();
  const QString prefix = GetPrefix(true);
  if (prefix.isEmpty())
    return false;
  for (const QString &word : Words)
    if (word.startsWith(prefix, Qt::CaseInsensitive))
      WordList->addItem(word);
  if (WordList->count() == 0)
    return false;
  WordList->setCurrentRow(0);
  PlacePopup(FOwner);
  Navigating = false;
  PopupPanel->show();
  PopupPanel->raise();
  return true;
}

void TKeyAssist::PlacePopup(QWidget *form) {
  if (!form)
    return;
  const QRect caret = Editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPoint point = Editor->mapTo(
      form, QPoint(caret.left() - 30, caret.top() + WordList->fontMetrics().height()));
  int fx = point.x();
  const int fy = point.y();
  // At least one row plus two border pixels, at most 200: 5 words give 102, while 12 words would
  // need 242 and get 200. In a low window the space below the popup's top, less 80, is the limit.
  const int height =
      std::max(ItemHeight + 2, std::min({WordList->count() * ItemHeight + 2,
                                         form->height() - fy - 80, 200}));
  // A popup too near the right edge is pushed back: in a form 800 wide with fx at 600, a width of
  // 255 moves fx to 525.
  if (form->width() - fx - 20 < PopupPanel->width())
    fx = form->width() - PopupPanel->width() - 20;
  PopupPanel->setGeometry(fx + 5, fy + 1, PopupPanel->width(), height);
  WordList->setGeometry(1, 1, PopupPanel->width() - 2, height - 2);
}

void TKeyAssist::AcceptWord() {
  if (QListWidgetItem *item = WordList->currentItem()) {
    const int caret = Editor->SelectionStart();
    Editor->SetSelectionStart(PrefixStart - 1);
    Editor->SetSelectionLength(caret - (PrefixStart - 1));
    Editor->SetSelectedText(item->text());
    Hide();
  }
  Editor->setFocus();
}

void TKeyAssist::MoveSelection(int key) {
  if (WordList->count() > 0)
    WordList->setCurrentRow(AssistKeys::MovedRow(key, WordList->currentRow(), WordList->count()));
}

void TKeyAssist::KeyDown(int &key, Qt::KeyboardModifiers shift) {
  LastShift = shift;
  if (AssistKeys::Printable(key))
    LastTyped = QChar();
  const int pressed = key;
  if (PopupVisible())
    ListKeyDown(key);
  // A key that is now 0 was used up by the list. This is reported with the list closed as well, so
  // that a swallow left from an earlier key is cleared.
  FSwallowed.KeyDown(pressed, key);
}

void TKeyAssist::ListKeyDown(int &key) {
  switch (AssistKeys::ListKey(key, Navigating)) {
    case AssistKeys::TListKey::Move:
      MoveSelection(key);
      key = 0;
      return;
    case AssistKeys::TListKey::Close:
      Hide();
      return;
    case AssistKeys::TListKey::Other:
      break;
  }
  switch (key) {
    case Qt::Key_Tab:
      Hide();
      key = 0;
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      Hide();
      break;
    default:
      break;
  }
}

void TKeyAssist::KeyPress(QChar &key) {
  if (FSwallowed.TakeChar()) {
    key = QChar();
    LastTyped = QChar();
    return;
  }
  LastTyped = key.unicode() > 0x20 ? key : QChar();
  if (UseKeyAssist && PopupVisible() && !LastShift.testFlag(Qt::ControlModifier) &&
      key.unicode() == 13 && WordList->currentRow() >= 0) {
    // Enter passes through its key-down and is taken here; clearing the character keeps a line
    // break out of the text.
    key = QChar();
    AcceptWord();
  }
}

void TKeyAssist::KeyUp(int key, Qt::KeyboardModifiers shift) {
  if (FSwallowed.TakeRelease(key))
    return;
  // The typed character replaces the key code, so that layout and Shift decide whether it counts
  // as a word character. It is used once and then cleared.
  if (AssistKeys::Printable(key) && !LastTyped.isNull()) {
    key = LastTyped.unicode();
    LastTyped = QChar();
  }
  if (UseKeyAssist && IsWordKey(key) && !shift.testFlag(Qt::ControlModifier))
    FilterWords();
}
