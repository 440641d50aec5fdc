// Drawing the candidate rows and placing the popup under the caret.
#include "assist/SmartEdit.h"

#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// Paints the rows of the candidate list by hand and fits the popup to its rows and to the room
// around the caret. The delegate passes a row's index to ListDrawItem, which takes the entry of
// that index from ShownCandidates and picks a layout by PopupMode. CellHeight feeds both the
// delegate's size hint and PlacePopup, so the height reckoned for the popup agrees with the height
// of the rows. PlacePopup also installs the delegate, so it has to run before the list is first
// shown.
constexpr int IconSize = 16;

// Holds a reference to the smart edit, not a copy, so the owner must outlive the painting of the
// list. The drawing itself stays in TSmartEdit because it needs the popup mode, the caret and the
// typed text.
class TCandidateDelegate : public QStyledItemDelegate {
 public:
  TCandidateDelegate(const TSmartEdit &owner, QObject *parent)
      : QStyledItemDelegate(parent), FOwner(owner) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    // ListDrawItem changes the pen and the font and returns from several places; saving and
    // restoring here keeps those changes out of the next row.
    painter->save();
    FOwner.ListDrawItem(*painter, index.row(), option.rect,
                        option.state.testFlag(QStyle::State_Selected));
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    // The width is whatever the view offers; a row never asks for more because its text is long.
    return {option.rect.width(), FOwner.ListMeasureItem()};
  }

 private:
  const TSmartEdit &FOwner;
};

// Draws nothing for a negative index, for a host that supplies no icon callback, or for a null
// pixmap. Other pixmaps are scaled to the 16 pixel square.
void DrawIcon(QPainter &painter, const std::function<QPixmap(int)> &icons, int index, int x,
              int y) {
  if (index < 0 || !icons)
    return;
  const QPixmap pixmap = icons(index);
  if (!pixmap.isNull())
    painter.drawPixmap(QRect(x, y, IconSize, IconSize), pixmap);
}

}  // namespace

// Takes HTML attribute names and CSS property names alike. The lookup lowers the asked name and
// then compares exactly, so a new entry must be written in lower case.
bool TSmartEdit::IsColorName(const QString &name) {
  static const QStringList names = {
      u"color"_s,           u"bgcolor"_s,          u"link"_s,
      u"vlink"_s,           u"alink"_s,            u"text"_s,
      u"bordercolor"_s,     u"bordercolordark"_s,  u"bordercolorlight"_s,
      u"background-color"_s, u"border-bottom-color"_s, u"border-color"_s,
      u"border-left-color"_s, u"border-right-color"_s, u"border-top-color"_s,
      u"column-rule-color"_s, u"text-decoration-color"_s};
  return names.contains(name.toLower());
}

bool TSmartEdit::IsFontName(const QString &name) {
  const QString lower = name.toLower();
  return lower == u"face"_s || lower == u"font-family"_s;
}

int TSmartEdit::CellHeight() const {
  // The taller of icon and text sets the height, plus a margin: a text height of 14 gives 16 +
  // 3.2, cut to 19, and a text height of 20 gives 28.
  const int textHeight = PopupList->fontMetrics().height();
  if (IconSize >= textHeight)
    return static_cast<int>(IconSize + IconSize * 0.2);
  return static_cast<int>(textHeight + textHeight * 0.4);
}

int TSmartEdit::ListMeasureItem() const {
  return CellHeight();
}

// The tag, attribute, property and selector modes draw their row inside the switch and return. The
// other modes leave the switch and share the code for value, message and dialog rows below it.
void TSmartEdit::ListDrawItem(QPainter &painter, int index, const QRect &rect,
                              bool selected) const {
  // The view's row number is used as an index into ShownCandidates, so the list items and that
  // vector must keep the same order and length; an index outside it leaves the row unpainted.
  if (index < 0 || index >= static_cast<int>(ShownCandidates.size()))
    return;
  const TInputCandidate &row = ShownCandidates[index];
  const TNotePadOptions options = Editor->Options();
  const QColor leftBar = ColorToQColor(
      options.BkColorLeftBar == clNone ? options.ColorBack : options.BkColorLeftBar);
  QColor back = ColorToQColor(options.ColorBack);
  QColor fore = ColorToQColor(options.ColorFore);
  const QPalette palette = QApplication::palette();
  // Selection wins over the colours for messages and dialog rows. The pale grey marks a row
  // selected by the program, the palette's highlight one selected while Navigating is set.
  if (selected && !Navigating) {
    back = QColor(205, 216, 220);
    fore = Qt::black;
  } else if (selected) {
    back = palette.color(QPalette::Highlight);
    fore = palette.color(QPalette::HighlightedText);
  } else if (row.RowKind == 4) {
    back = QColor(235, 200, 190);
    fore = Qt::black;
  } else if (row.RowKind == 5) {
    back = QColor(234, 154, 128);
    fore = Qt::black;
  } else if (row.DialogKind != 0) {
    back = QColor(227, 237, 188);
    fore = Qt::black;
  }
  painter.fillRect(rect, back);
  const QFontMetrics metrics = PopupList->fontMetrics();
  const int left = rect.left();
  // The text starts 44 pixels in: two 16 pixel icons at offsets 4 and 24, and 4 pixels of space
  // after the second.
  const int x3 = left + 2 * IconSize + 12;
  const int iconTop = rect.top() + (rect.height() - IconSize) / 2;
  const int textBase = rect.top() + 3 + metrics.ascent();
  const int caret = Caret();
  auto typedFrom = [&](int start) { return Window(start, caret - start); };
  // Draws what is already typed in grey on the bar colour and the remainder in the row's own
  // colour. The typed part has the same width in all rows of a list, so the remainders line up.
  // The caller must cut the remainder to fit the typed text.
  auto drawName = [&](const QString &typed, const QString &rest, bool bothIcons) {
    painter.fillRect(QRect(left, rect.top(), x3 - left, rect.height()), leftBar);
    const int typedWidth = metrics.horizontalAdvance(typed);
    painter.fillRect(QRect(x3, rect.top(), typedWidth + 2, rect.height()), leftBar);
    if (!typed.isEmpty()) {
      painter.setPen(QColor(128, 128, 128));
      painter.drawText(x3, textBase, typed);
    }
    DrawIcon(painter, FHost.SmallIcon, row.VersionMark1, left + 4, iconTop);
    if (bothIcons)
      DrawIcon(painter, FHost.SmallIcon, row.VersionMark2, left + IconSize + 8, iconTop);
    painter.setPen(fore);
    painter.drawText(x3 + typedWidth + 4, textBase, rest);
  };
  // Start of the right-hand column, which holds an attribute's Extra text, the font sample and the
  // mark for AcceptMode 1.
  const int right = rect.right() - 140;
  switch (PopupMode) {
    case 1: {
      const QString typed = typedFrom(ContextStart);
      drawName(typed, row.Text.mid(typed.size()), true);
      return;
    }
    case 2: {
      // The typed text starts with the blank before the caret of the
      // opening, so the name's rest starts one character earlier.
      const QString typed = typedFrom(SpanStart - 1);
      // With " hr" typed, three characters long, "href" is cut at 2 and "ef" is drawn after it.
      // The lower bound of 0 covers an empty typed text.
      drawName(typed, row.Name.mid(std::max<qsizetype>(0, typed.size() - 1)), true);
      if (row.Extra.isEmpty()) {
        painter.setPen(palette.color(QPalette::Disabled, QPalette::Text));
        painter.drawText(right, textBase, u"-"_s);
      } else if (IsColorName(row.Name)) {
        const int color = THtmlMethod::CssToColor(row.Extra);
        // A negative colour means the text could not be read as one, and the swatch is left out.
        // Red sits in the lowest byte: 0x0000FF paints pure red.
        if (color >= 0)
          painter.fillRect(QRect(right, iconTop, IconSize, IconSize),
                           QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        painter.setPen(fore);
        painter.drawText(right + IconSize + 3, textBase, row.Extra);
      } else {
        painter.setPen(fore);
        painter.drawText(right, textBase, row.Extra);
      }
      return;
    }
    case 8:
    case 10: {
      const QString typed = typedFrom(SpanStart - 1);
      // Marked rows were matched by the initials of their hyphenated parts, so the typed text is
      // no prefix of the name and cannot be drawn in front of it.
      if (!row.Marked) {
        drawName(typed, row.Name.mid(typed.size()), true);
        return;
      }
      painter.fillRect(QRect(left, rect.top(), x3 - left, rect.height()), leftBar);
      DrawIcon(painter, FHost.SmallIcon, row.VersionMark1, left + 4, iconTop);
      DrawIcon(painter, FHost.SmallIcon, row.VersionMark2, left + IconSize + 8, iconTop);
      QFont normal = PopupList->font();
      QFont bold = normal;
      bold.setBold(true);
      int x = x3 + 4;
      painter.setPen(fore);
      // One typed character stands for one part: "bc" sets the "b" of "background" and the "c" of
      // "color" in bold, and later parts stay plain.
      const int boldParts = std::min(typed.size(), row.Name.size());
      for (int i = 0; i < row.SubValues.size(); ++i) {
        const QString part = row.SubValues[i];
        // Splitting the name took its hyphens away; they are put back after every part but the
        // last.
        const QString tail = i + 1 < row.SubValues.size() ? u"-"_s : QString();
        if (i < boldParts && !part.isEmpty()) {
          painter.setFont(bold);
          painter.drawText(x, textBase, part.left(1));
          // The bold letter is measured with the bold font's metrics, the rest with the list
          // font's, or the pieces would overlap or drift apart.
          x += QFontMetrics(bold).horizontalAdvance(part.left(1));
          painter.setFont(normal);
          painter.drawText(x, textBase, part.mid(1) + tail);
          x += metrics.horizontalAdvance(part.mid(1) + tail);
        } else {
          painter.setFont(normal);
          painter.drawText(x, textBase, part + tail);
          x += metrics.horizontalAdvance(part + tail);
        }
      }
      return;
    }
    case 12: {
      const QString typed = typedFrom(SpanStart - 1);
      drawName(typed, row.Name.mid(typed.size()), true);
      return;
    }
    default:
      break;
  }
  if (row.DialogKind != 0) {
    DrawIcon(painter, FHost.SmallIcon, 14, left + IconSize + 8, iconTop);
    painter.setPen(fore);
    painter.drawText(x3, textBase, row.Caption);
  } else if (row.RowKind == 4 || row.RowKind == 5) {
    painter.setPen(fore);
    painter.drawText(x3, textBase, row.Caption);
  } else {
    QString typed = typedFrom(SpanStart - 1);
    // Rows carry paths without a leading "./", so these two characters do not count: "./im" skips
    // 2 characters, and "images/" goes on with "ages/".
    int skip = typed.startsWith(u"./"_s) ? typed.size() - 2 : typed.size();
    // A path typed as the page reads it ("s&amp;t/") is offered as the link
    // it writes ("s%26t/"): a row that does not start with what was typed is
    // shown whole.
    if (!row.Text.startsWith(typed, Qt::CaseInsensitive) &&
        !row.Text.startsWith(typed.mid(typed.size() - skip), Qt::CaseInsensitive)) {
      typed.clear();
      skip = 0;
    }
    const int typedWidth = metrics.horizontalAdvance(typed);
    painter.fillRect(QRect(left, rect.top(), x3 - left, rect.height()), leftBar);
    painter.fillRect(QRect(x3, rect.top(), typedWidth + 2, rect.height()), leftBar);
    if (!typed.isEmpty()) {
      painter.setPen(QColor(128, 128, 128));
      painter.drawText(x3, textBase, typed);
    }
    DrawIcon(painter, FHost.SmallIcon, row.VersionMark1, left + 4, iconTop);
    painter.fillRect(QRect(x3 + typedWidth + 4, rect.top(), rect.right() - x3 - typedWidth - 4,
                           rect.height()),
                     back);
    painter.setPen(fore);
    painter.drawText(x3 + typedWidth + 4, textBase, row.Text.mid(std::max(0, skip)));
  }
  // Here the row's name is the attribute or property and its text the value offered for it, so the
  // name decides whether the value gets a colour swatch or a font sample.
  if (IsColorName(row.Name)) {
    const int color = row.Text.startsWith(u'#') ? THtmlMethod::HexToColor(row.Text)
                                                : THtmlMethod::ColorNameToColor(row.Text.trimmed());
    // The swatch is 36 pixels wide and covers both icon columns; a text that is no known colour
    // leaves the icons as they are.
    if (color >= 0)
      painter.fillRect(QRect(left + 4, iconTop, 2 * IconSize + 4, IconSize),
                       QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  } else if (IsFontName(row.Name) && !row.Text.isEmpty()) {
    // The value is taken as a font family and shown at the list's own point size, so a sample does
    // not outgrow its row.
    QFont sample(row.Text);
    sample.setPointSizeF(PopupList->font().pointSizeF());
    painter.setFont(sample);
    painter.setPen(fore);
    painter.drawText(right, textBase, u"ABC123"_s);
    // The mark for AcceptMode 1 may still follow in the same row and must not appear in the
    // sample's font.
    painter.setFont(PopupList->font());
  }
  // Row kinds other than 0, 1, 4 and 5 get no picture. It is drawn after the icons and the swatch,
  // at its own size, and so lies on top of them.
  int image = -1;
  if (row.RowKind == 0 || row.RowKind == 1)
    image = 6;
  else if (row.RowKind == 4)
    image = 3;
  else if (row.RowKind == 5)
    image = 4;
  if (image >= 0 && FHost.Image22x12) {
    const QPixmap pixmap = FHost.Image22x12(image);
    if (!pixmap.isNull())
      painter.drawPixmap(left + 4, rect.top() + (rect.height() - pixmap.height()) / 2, pixmap);
  }
  if (row.AcceptMode == 1) {
    painter.setPen(fore);
    painter.drawText(right, textBase, u"（空挿入）"_s);
  }
}

// Below the caret inside the window; never less than one row, and above the
// caret when there is no room below it.
void TSmartEdit::PlacePopup(QWidget *form, bool keepLeft) {
  // Runs on every placement but creates the delegate once, as the cast recognises the one already
  // set. The list is its parent and deletes it; setItemDelegate itself takes no ownership.
  if (!PopupList->itemDelegate() ||
      !dynamic_cast<TCandidateDelegate *>(PopupList->itemDelegate()))
    PopupList->setItemDelegate(new TCandidateDelegate(*this, PopupList));
  if (!form)
    return;
  const QRect caretRect = Editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The point lies one text line and the line margin below the caret's top. The 30 taken off here
  // and the 20 and 5 added later put the popup 5 pixels left of the caret.
  const QPoint reference =
      Editor->mapTo(form, QPoint(caretRect.left() - 30,
                                 caretRect.top() + PopupList->fontMetrics().height() +
                                     Editor->Options().LineMargin));
  const int cx = reference.x();
  const int cy = reference.y();
  int left = cx + 20;
  const int rowHeight = CellHeight();
  // The limit is 200 pixels at 96 dpi and grows with the screen's scale, to 300 at 144 dpi.
  const int maxHeight = static_cast<int>(200 * form->logicalDpiY() / 96.0);
  // The 2 extra pixels are the panel's one pixel edge above and below the list, which is inset by
  // 1 on all sides.
  const int wanted = PopupList->count() * rowHeight + 2;
  const int oneRow = rowHeight + 2;
  // Keeps 80 pixels free at the window's bottom.
  const int room = form->height() - cy - 80;
  int height = std::min({wanted, maxHeight});
  int top = cy + 1;
  if (room < height) {
    const int roomAbove = caretRect.top() > 0 ? Editor->mapTo(form, caretRect.topLeft()).y() - 1
                                              : 0;
    // A shortened list below the caret is preferred to a full one above it. With rows of 19 pixels
    // one row needs 21, so a room of 70 gives a popup 70 high, and a room of 10 sends it above the
    // caret.
    if (room >= oneRow) {
      height = room;
    } else if (roomAbove >= oneRow) {
      height = std::min(height, roomAbove);
      // The top is reckoned from the final height, so the popup's lower edge ends just above the
      // caret's line.
      top = Editor->mapTo(form, caretRect.topLeft()).y() - height - 1;
    } else {
      height = oneRow;
    }
  }
  // Pulls the popup back from the right edge: with a window of 800, a panel of 300 and left at
  // 600, left becomes 480 and the popup ends at 785 after the 5 added below.
  if (PopupPanel->width() > form->width() - left - 20)
    left = form->width() - PopupPanel->width() - 20;
  PopupPanel->resize(PopupPanel->width(), height);
  PopupList->setGeometry(1, 1, PopupPanel->width() - 2, height - 2);
  // Narrowing passes keepLeft, so the popup stays in its column while the caret moves on; its
  // height and top are still worked out anew.
  int x = PopupPanel->x();
  // The caret is mapped into the window directly, so the tool palette left
  // of the editor is already counted.
  if (!keepLeft)
    x = left + 5;
  PopupPanel->move(x, top);
}
