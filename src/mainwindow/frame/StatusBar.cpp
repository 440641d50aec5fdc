#include "mainwindow/frame/StatusBar.h"

#include "mainwindow/menus/IconSet.h"
#include "platform/BaselineGlyphs.h"
#include "platform/NativePath.h"

#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

namespace StatusBarLayout {

int StatusPanelAt(const std::array<int, TStatusBar::PanelCount> &widths, int x) {
  int sum = 0;
  for (int i = 0; i < TStatusBar::PanelCount; ++i) {
    if (sum < x && x < sum + widths[size_t(i)])
      return i;
    sum += widths[size_t(i)];
  }
  return -1;
}

int FolderPanelWidth(int formWidth, const std::array<int, TStatusBar::PanelCount> &widths) {
  int others = widths[0];
  for (int i = 2; i < TStatusBar::PanelCount; ++i)
    others += widths[size_t(i)];
  return formWidth - others - 1;
}

int LeftIconX(int left, int w) { return int(left + 0.3 * w); }
int RightIconX(int right, int w) { return int((right - w) - 0.6 * w); }
int IconY(int top, int bottom, int h) { return top + (bottom - top - h) / 2; }

std::pair<QString, QString> SplitLineColumn(const QString &text) {
  const int blank = text.indexOf(QLatin1Char(' '));
  if (blank < 0)
    return {text, QString()};
  return {text.left(blank + 1), text.mid(blank, 50)};
}

}  // namespace StatusBarLayout

using namespace StatusBarLayout;

// A few characters laid out one by one, once per font, so that a text made
// of them (the caret panel's "行:12 " and " 桁:3", new at every caret move) is
// drawn as their glyphs side by side, where the painter's text left-aligned
// and centred in a rectangle puts them, without being shaped again. A font
// that places the characters otherwise side by side than alone (kerning,
// another font after a Han character) is found out by laying out every pair
// of them once; its texts are then drawn as text.
class TPanelCharacters {
 public:
  TPanelCharacters(const QString &characters, const QFont &font, QWidget *device)
      : FFont(font), FLeading(QFontMetrics(font, device).leading()) {
    for (const QChar c : characters) FLaidOut.insert(c, LayOut(QString(c), device));
    FUsable = PiecesMatchTheWhole(ProbeText(characters), device);
  }

  const QFont &Font() const { return FFont; }

  void DrawLeftCentred(QPainter &painter, const QRect &rect, const QString &text) const {
    if (!FUsable || !Covers(text)) {
      DrawAsText(painter, rect, text);
      return;
    }
    qreal ascent = 0;
    qreal descent = 0;
    qreal width = 0;
    for (const QChar c : text) {
      const TBaselineGlyphs &laid = LaidOut(c);
      ascent = std::max(ascent, laid.Ascent);
      descent = std::max(descent, laid.Descent);
      width += laid.Advance;
    }
    // The line's place as the painter's text puts it: below the leading,
    // on whole pixels, the rectangle's spare height shared above and below.
    const qreal lineTop = qCeil(qreal(FLeading));
    const qreal height = qCeil(lineTop + ascent + descent);
    // A text larger than its rectangle is clipped to it by the painter.
    if (width > rect.width() || height > rect.height()) {
      DrawAsText(painter, rect, text);
      return;
    }
    const qreal baseline = rect.y() + (rect.height() - height) / 2 + lineTop + ascent;
    qreal x = rect.x();
    for (const QChar c : text) {
      const TBaselineGlyphs &laid = LaidOut(c);
      for (const QGlyphRun &run : laid.Runs) painter.drawGlyphRun(QPointF(x, baseline), run);
      x += laid.Advance;
    }
  }

 private:
  // The laid-out character, by reference: the hash's own operator[] copies it.
  const TBaselineGlyphs &LaidOut(QChar c) const { return *FLaidOut.constFind(c); }

  static void DrawAsText(QPainter &painter, const QRect &rect, const QString &text) {
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }

  TBaselineGlyphs LayOut(const QString &text, QWidget *device) const {
    return LayOutOnBaseline(text, FFont, device);
  }

  // Every pair of the characters, one after the other.
  static QString ProbeText(const QString &characters) {
    QString probe;
    for (const QChar first : characters)
      for (const QChar second : characters) probe += QString(first) + second;
    return probe;
  }

  bool Covers(const QString &text) const {
    return std::all_of(text.begin(), text.end(), [this](QChar c) { return FLaidOut.contains(c); });
  }

  // Whether the glyphs of the text laid out whole are those of its characters
  // laid out alone, in the same fonts and places.
  bool PiecesMatchTheWhole(const QString &text, QWidget *device) const {
    struct TPlaced {
      QRawFont Font;
      quint32 Glyph;
      QPointF Position;
      bool operator==(const TPlaced &) const = default;
    };
    QList<TPlaced> whole;
    for (const QGlyphRun &run : LayOut(text, device).Runs)
      for (qsizetype k = 0; k < run.glyphIndexes().size(); ++k)
        whole.append({run.rawFont(), run.glyphIndexes()[k], run.positions()[k]});
    QList<TPlaced> pieces;
    qreal x = 0;
    for (const QChar c : text) {
      const TBaselineGlyphs &laid = LaidOut(c);
      for (const QGlyphRun &run : laid.Runs)
        for (qsizetype k = 0; k < run.glyphIndexes().size(); ++k)
          pieces.append({run.rawFont(), run.glyphIndexes()[k], run.positions()[k] + QPointF(x, 0)});
      x += laid.Advance;
    }
    const auto byPlace = [](const TPlaced &a, const TPlaced &b) {
      return std::pair(a.Position.x(), a.Glyph) < std::pair(b.Position.x(), b.Glyph);
    };
    std::sort(whole.begin(), whole.end(), byPlace);
    std::sort(pieces.begin(), pieces.end(), byPlace);
    return whole == pieces;
  }

  QFont FFont;
  int FLeading = 0;
  QHash<QChar, TBaselineGlyphs> FLaidOut;
  bool FUsable = false;
};

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  for (int i = 0; i < PanelCount; ++i)
    FTexts << QString();
  const char *designTexts[PanelCount] = {"", "", "プロファイル", "表示モード", "LOAD CHAR",
                                         "SAVE CHAR", "CRLF", "NUM", "CAPS", "行 桁", "LIVE",
                                         "DOCTYPE", ""};
  for (int i = 0; i < PanelCount; ++i)
    FTexts[i] = QString::fromUtf8(designTexts[i]);
  setMinimumHeight(22);
  // Every paint fills the whole bar first: the window under it need not be
  // painted when a panel changes.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TStatusBar::PanelText(int index) const {
  return index >= 0 && index < PanelCount ? FTexts[index] : QString();
}

void TStatusBar::SetPanelText(int index, const QString &text) {
  if (index < 0 || index >= PanelCount)
    return;
  // The encoding panels' colours and marks follow the document's state, which
  // is set anew with their texts: another file may load with the same code's name.
  const bool followsDocument = index == 4 || index == 5;
  if (FTexts[index] == text && !followsDocument)
    return;
  FTexts[index] = text;
  update(PanelRect(index));
}

void TStatusBar::SetPanelWidth(int index, int width) {
  if (index < 0 || index >= PanelCount)
    return;
  FWidths[size_t(index)] = width;
  update();
}

QRect TStatusBar::PanelRect(int index) const {
  int left = 0;
  for (int i = 0; i < index; ++i)
    left += FWidths[size_t(i)];
  return QRect(left, 0, FWidths[size_t(index)], height());
}

void TStatusBar::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  for (int i = 0; i < PanelCount; ++i) {
    const QRect r = PanelRect(i);
    // A panel outside the region being repainted would be clipped away whole:
    // a new caret position redraws its own panel without testing the folder on disk.
    if (!event->region().intersects(r))
      continue;
    painter.save();
    painter.setClipRect(r);
    if (i <= 10) {
      painter.setPen(palette().mid().color());
      painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    DrawPanel(painter, i, r.adjusted(1, 1, -1, -1));
    painter.restore();
  }
}

void TStatusBar::DrawPanel(QPainter &painter, int index, const QRect &r) {
  const int w = Icons ? Icons->Width() : 12;
  const int h = Icons ? Icons->Height() : 12;
  const int leftX = LeftIconX(r.left(), w);
  const int rightX = RightIconX(r.right() + 1, w);
  const int iconY = IconY(r.top(), r.bottom() + 1, h);
  QFont font = this->font();
  font.setBold(false);
  font.setUnderline(false);
  painter.setFont(font);
  const QColor face = palette().button().color();
  const QColor text = palette().windowText().color();
  const auto icon = [&](int image, int x) {
    if (Icons)
      painter.drawPixmap(x, iconY, Icons->Pixmap(image));
  };
  // A text wider than its place ends in "…" inside it: the panel's icons
  // (the encoding marks) stay clear of it.
  const auto centredIn = [&](const QColor &colour, const QRect &place) {
    painter.setPen(colour);
    const QString shown = painter.fontMetrics().elidedText(FTexts[index], Qt::ElideRight,
                                                           qMax(0, place.width()));
    painter.drawText(place, Qt::AlignCenter | Qt::TextSingleLine, shown);
  };
  const auto centred = [&](const QColor &colour) { centredIn(colour, r); };
  // Between the icons at both ends of an encoding panel.
  const int iconInset = int((leftX - r.left()) + w + 0.3 * w);
  const QRect betweenIcons = r.adjusted(iconInset, 0, -iconInset, 0);
  const TStatusDocumentState state = DocumentState ? DocumentState() : TStatusDocumentState();
  switch (index) {
    case 1: {
      painter.fillRect(r, face);
      const QString folder = FTexts[1];
      const bool exists = folder == QLatin1String("My Computer") ||
                          (FolderExists ? FolderExists(folder) : false);
      icon(exists ? 15 : 12, leftX);
      const int textWidth = int((r.width() - w) - 0.6 * w);
      font.setUnderline(true);
      painter.setFont(font);
      const QString shown =
          NativePath::ElidedInLine(folder, painter.fontMetrics(), qMax(0, textWidth));
      painter.setPen(QColor(0x00, 0x00, 0xFF));
      const int x = int((leftX + w) + 0.3 * w);
      painter.drawText(QRect(x, r.top(), r.right() - x, r.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
      break;
    }
    case 2:
    case 3:
      painter.fillRect(r, face);
      centred(text);
      break;
    case 4: {
      QColor colour = text;
      QColor back = face;
      const bool errors = state.HasActiveTab && state.LoadResult == 1;
      const bool fallback = state.HasActiveTab && state.LoadResult == 2;
      const bool mismatch = state.HasActiveTab && state.CharsetMismatch;
      if (errors) {
        colour = QColor(0xFF, 0x00, 0x00);
        back = QColor(0xFF, 0xEC, 0xEC);
      } else if (fallback) {
        colour = QColor(0xFF, 0x80, 0x00);
      }
      if (mismatch) {
        font.setBold(true);
        painter.setFont(font);
      }
      painter.fillRect(r, back);
      centredIn(colour, betweenIcons);
      if (errors || fallback || mismatch)
        icon(19, rightX);
      icon(6, leftX);
      break;
    }
    case 5: {
      QColor colour = text;
      QColor back = face;
      if (state.HasActiveTab && state.Ready && state.BaseCode != state.SaveCode) {
        colour = QColor(0x00, 0x00, 0xFF);
        back = QColor(0xE6, 0xEA, 0xFF);
      }
      painter.fillRect(r, back);
      icon(7, leftX);
      centredIn(colour, betweenIcons);
      break;
    }
    case 6: centred(text); break;
    case 7:
    case 8: {
      const int keyState = LockKeyState ? LockKeyState(index == 7 ? 144 : 20) : -1;
      QColor colour = text;
      if (keyState == 0)
        colour = palette().dark().color();
      painter.fillRect(r, face);
      centred(colour);
      break;
    }
    case 9: {
      painter.fillRect(r, face);
      painter.setPen(Qt::black);
      const auto [first, second] = SplitLineColumn(FTexts[9]);
      const TPanelCharacters &characters = CaretCharacters(painter.font());
      characters.DrawLeftCentred(painter, r, first);
      characters.DrawLeftCentred(
          painter, QRect(r.left() + FColumnStep, r.top(), FColumnStep, r.height()), second);
      break;
    }
    case 10: {
      painter.fillRect(r, face);
      const QColor badge = FTexts[10] == QLatin1String("LIVE") ? QColor(0xD8, 0x34, 0x86)
                                                                 : QColor(0x28, 0xAB, 0xE3);
      painter.fillRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 4, r.bottom() - 4)),
                       badge);
      centred(Qt::white);
      break;
    }
    case 11:
      painter.fillRect(r, face);
      icon(9, r.left() + (r.width() - h) / 2);
      break;
    default: break;
  }
}

const TPanelCharacters &TStatusBar::CaretCharacters(const QFont &font) {
  if (!FCaretCharacters || FCaretCharacters->Font() != font) {
    FCaretCharacters =
        std::make_shared<const TPanelCharacters>(QStringLiteral("行桁: 0123456789"), font, this);
    FColumnStep = QFontMetrics(font, this).horizontalAdvance(QStringLiteral("Y:XXXXX"));
  }
  return *FCaretCharacters;
}

void TStatusBar::resizeEvent(QResizeEvent *event) {
  QStatusBar::resizeEvent(event);
  if (OnResize)
    OnResize();
}

void TStatusBar::mousePressEvent(QMouseEvent *event) {
  if (OnMouseDown)
    OnMouseDown(event->button(), event->modifiers(), int(event->position().x()),
                int(event->position().y()));
}
