/*
 * Builds scripts that call window.KlPreview and yield null where that object is absent. Text
 * travels in them as a double-quoted literal, made in two passes: one measures, the other writes.
 * Both take their escapes from the same function, so the reserved size matches what is written. A
 * whole body goes into one buffer reserved up front, so large text is not copied through
 * temporaries.
 */
#include "preview/PageScript.h"

#include <QChar>
#include <QLatin1StringView>

namespace PageScript {
namespace {

const QLatin1StringView GuardHead("(window.KlPreview ? ");
const QLatin1StringView GuardTail(" : null)");
const QLatin1StringView SetBodyHead("KlPreview.setBody(");
const QLatin1StringView SetBodyFromHead("KlPreview.setBodyFrom(");

constexpr char Hex[] = "0123456789ABCDEF";

// A pair split by the text's start or end counts as lone too.
bool IsLoneSurrogate(const QChar *units, qsizetype at, qsizetype size) {
  const QChar unit = units[at];
  if (unit.isHighSurrogate())
    return at + 1 >= size || !units[at + 1].isLowSurrogate();
  if (unit.isLowSurrogate())
    return at == 0 || !units[at - 1].isHighSurrogate();
  return false;
}

// The escape a unit needs inside a double-quoted literal: 0 for none, a
// letter for the short escapes, 'u' for \uXXXX.
char EscapeOf(const QChar *units, qsizetype at, qsizetype size) {
  const char16_t unit = units[at].unicode();
  switch (unit) {
    case u'"': return '"';
    case u'\\': return '\\';
    case u'\n': return 'n';
    case u'\r': return 'r';
    case u'\t': return 't';
    default: break;
  }
  // Line and paragraph separators ended a literal in older script engines.
  if (unit < 0x20 || unit == 0x2028 || unit == 0x2029 || IsLoneSurrogate(units, at, size))
    return 'u';
  return 0;
}

qsizetype LiteralSize(const QString &text) {
  const QChar *units = text.constData();
  const qsizetype size = text.size();
  qsizetype length = size + 2;
  for (qsizetype at = 0; at < size; ++at) {
    const char escape = EscapeOf(units, at, size);
    length += escape == 'u' ? 5 : escape ? 1 : 0;
  }
  return length;
}

void AppendLiteral(QString &out, const QString &text) {
  const QChar *units = text.constData();
  const qsizetype size = text.size();
  out.append(u'"');
  qsizetype plainFrom = 0;
  for (qsizetype at = 0; at < size; ++at) {
    const char escape = EscapeOf(units, at, size);
    if (!escape)
      continue;
    // Plain units are copied as one run up to the escaped unit, which plainFrom then steps over.
    out.append(units + plainFrom, at - plainFrom);
    plainFrom = at + 1;
    out.append(u'\\');
    if (escape != 'u') {
      out.append(QLatin1Char(escape));
      continue;
    }
    const char16_t unit = units[at].unicode();
    const char digits[] = {'u', Hex[(unit >> 12) & 15], Hex[(unit >> 8) & 15], Hex[(unit >> 4) & 15],
                           Hex[unit & 15]};
    // The array has no terminating zero, so sizeof is exactly the five characters after the
    // backslash.
    out.append(QLatin1StringView(digits, sizeof digits));
  }
  out.append(units + plainFrom, size - plainFrom);
  out.append(u'"');
}

}  // namespace

// The code lands inside a conditional expression, so it must be an expression itself; a trailing
// semicolon would break the script.
QString Guarded(const QString &code) {
  QString script;
  script.reserve(GuardHead.size() + code.size() + GuardTail.size());
  script.append(GuardHead).append(code).append(GuardTail);
  return script;
}

QString Literal(const QString &text) {
  QString literal;
  literal.reserve(LiteralSize(text));
  AppendLiteral(literal, text);
  return literal;
}

QString SetBody(const QString &text, int question) {
  // The number is filled in before the text is joined, so a "%1" in the text stays as it is.
  const QString tail = QStringLiteral(", %1)").arg(question) + GuardTail;
  QString script;
  script.reserve(GuardHead.size() + SetBodyHead.size() + LiteralSize(text) + tail.size());
  script.append(GuardHead).append(SetBodyHead);
  AppendLiteral(script, text);
  script.append(tail);
  return script;
}

QString SetBodyFrom(const QString &address, int question) {
  return Guarded(SetBodyFromHead + Literal(address) + QStringLiteral(", %1)").arg(question));
}

}  // namespace PageScript
