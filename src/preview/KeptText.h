#pragma once

#include <QByteArray>
#include <QString>

// A document's text kept after its use, for the rare moment it is wanted
// again, in less room than a text of two bytes a unit: a large text that
// UTF-8 carries whole is kept as UTF-8 (one byte a unit for markup, one and
// a half for Japanese); a small one, or one with a surrogate that has no
// partner (which UTF-8 cannot carry), stays as it was handed, shared, not
// copied.
class TKeptText {
 public:
  // Texts shorter than this (code units) are shared as they are.
  static constexpr qsizetype NarrowFromUnits = qsizetype(1) << 20;

  TKeptText() = default;
  explicit TKeptText(const QString &text);

  QString Text() const;
  // The text in UTF-8, shared, when it is kept so; empty otherwise.
  QByteArray Utf8() const { return FIsNarrow ? FNarrow : QByteArray(); }
  // The bytes this holds of its own.
  qsizetype HeldBytes() const;

 private:
  QString FWide;
  QByteArray FNarrow;
  bool FIsNarrow = false;
};
