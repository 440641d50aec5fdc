#include "preview/KeptText.h"

#include <QStringDecoder>

TKeptText::TKeptText(const QString &text) {
  if (text.size() < NarrowFromUnits || !text.isValidUtf16()) {
    FWide = text;
    return;
  }
  FNarrow = text.toUtf8();
  // The conversion reserves three bytes a unit, the most it could need.
  FNarrow.squeeze();
  FIsNarrow = true;
}

QString TKeptText::Text() const {
  if (!FIsNarrow)
    return FWide;
  // A byte order mark the text begins with is one of its characters, which
  // the plain conversion would drop.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(FNarrow);
}

qsizetype TKeptText::HeldBytes() const {
  return FIsNarrow ? FNarrow.capacity() : FWide.capacity() * qsizetype(sizeof(QChar));
}
