#include "preview/KeptText.h"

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

QString TKeptText::Text() const { return FIsNarrow ? QString::fromUtf8(FNarrow) : FWide; }

qsizetype TKeptText::HeldBytes() const {
  return FIsNarrow ? FNarrow.capacity() : FWide.capacity() * qsizetype(sizeof(QChar));
}
