#pragma once

#include <QGlyphRun>
#include <QList>

class QFont;
class QPaintDevice;
class QString;

// A line of text laid out once as the painter's text lays it out, for texts
// drawn again and again: its glyphs placed from the start of its baseline,
// so that drawing them there puts every glyph where the painter's text would.
struct TBaselineGlyphs {
  QList<QGlyphRun> Runs;
  qreal Advance = 0;  // trailing blanks included
  qreal Ascent = 0;
  qreal Descent = 0;
};

TBaselineGlyphs LayOutOnBaseline(const QString &text, const QFont &font, QPaintDevice *device);
