#include "preview/PagePolicy.h"

#include "platform/NativePath.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace PagePolicy {

namespace {

const QRegularExpression &MetaTag() {
  static const QRegularExpression tag(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  return tag;
}

// The first attribute of that name in a tag, its value quoted either way
// or bare, as the engine reads it: attribute by attribute from the tag's
// name, so that text inside another attribute's value is never taken for
// one.
QRegularExpressionMatch AttributeIn(const QString &tag, const QString &name) {
  static const QRegularExpression attribute(
      QStringLiteral("([^\\s\"'>/=]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+)))?"));
  // Past "<meta".
  for (auto found = attribute.globalMatch(tag, 5); found.hasNext();) {
    const QRegularExpressionMatch match = found.next();
    if (match.captured(1).compare(name, Qt::CaseInsensitive) == 0)
      return match;
  }
  return QRegularExpressionMatch();
}

int ValueGroup(const QRegularExpressionMatch &match) {
  for (int group = 2; group <= 4; ++group)
    if (match.capturedStart(group) >= 0)
      return group;
  return 0;
}

// A policy as the engine reads it out of the attribute: a page may write
// the quotes of 'self' as character references (&#39;self&#39;), as
// template tools that escape attributes do.
QString Unescaped(const QString &value) {
  static const QRegularExpression apostrophe(QStringLiteral("&(?:#0*39|#[xX]0*27|apos);?"));
  QString text = value;
  return text.replace(apostrophe, QStringLiteral("'"));
}

bool NamesSelf(const QString &directive) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return directive.split(blanks, Qt::SkipEmptyParts).contains(QStringLiteral("'self'"), Qt::CaseInsensitive);
}

bool IsPolicyTag(const QString &tag) {
  const QRegularExpressionMatch equiv = AttributeIn(tag, QStringLiteral("http-equiv"));
  const int group = ValueGroup(equiv);
  return group != 0 &&
         equiv.captured(group).trimmed().compare(QLatin1String("content-security-policy"), Qt::CaseInsensitive) == 0;
}

QString WithSources(const QString &policy, const QString &sources) {
  QStringList directives = policy.split(u';');
  for (QString &directive : directives) {
    if (!NamesSelf(directive))
      continue;
    qsizetype end = directive.size();
    while (end > 0 && directive[end - 1].isSpace())
      --end;
    directive = directive.left(end) + u' ' + sources;
  }
  return directives.join(u';');
}

// How a page's bytes hold its characters, as far as its tags go: UTF-16
// two bytes a unit (told by its byte-order mark, or by the zero byte beside
// its first character when it has none), every other code one byte an ASCII
// character.
enum class TLayout { Bytes, Utf16Le, Utf16Be };

TLayout LayoutOf(const QByteArray &text) {
  if (text.size() < 2)
    return TLayout::Bytes;
  const auto first = uchar(text[0]);
  const auto second = uchar(text[1]);
  if ((first == 0xFF && second == 0xFE) || (first != 0 && second == 0))
    return TLayout::Utf16Le;
  if ((first == 0xFE && second == 0xFF) || (first == 0 && second != 0))
    return TLayout::Utf16Be;
  return TLayout::Bytes;
}

// The text one character a byte or a UTF-16 unit, whatever the units hold:
// written back by `Encoded` byte for byte as it was.
QString Decoded(const QByteArray &text, TLayout layout) {
  if (layout == TLayout::Bytes)
    return QString::fromLatin1(text);
  const int high = layout == TLayout::Utf16Le ? 1 : 0;
  QString units(text.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < units.size(); ++i)
    units[i] = QChar(char16_t(uchar(text[2 * i + high]) << 8 | uchar(text[2 * i + 1 - high])));
  return units;
}

QByteArray Encoded(const QString &units, TLayout layout) {
  if (layout == TLayout::Bytes)
    return units.toLatin1();
  const int high = layout == TLayout::Utf16Le ? 1 : 0;
  QByteArray bytes(units.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < units.size(); ++i) {
    bytes[2 * i + high] = char(units[i].unicode() >> 8);
    bytes[2 * i + 1 - high] = char(units[i].unicode() & 0xFF);
  }
  return bytes;
}

}  // namespace

bool Declares(const QByteArray &text) {
  const QString latin = Decoded(text, LayoutOf(text));
  for (auto tags = MetaTag().globalMatch(latin); tags.hasNext();)
    if (IsPolicyTag(tags.next().captured()))
      return true;
  return false;
}

bool FileDeclares(const QString &path) {
  QFile file;
  return NativePath::OpenToRead(file, path) && Declares(file.read(DeclarationBytes));
}

QByteArray WithOwnSources(const QByteArray &text, const QString &sources) {
  // Read one byte or UTF-16 unit a character: the tags are ASCII in every
  // code a page is read in here, and every other byte goes back as it was.
  const TLayout layout = LayoutOf(text);
  QString latin = Decoded(text, layout);
  // A UTF-16 text cut inside a unit keeps its last byte.
  const QByteArray cutUnit = layout == TLayout::Bytes ? QByteArray() : text.right(text.size() % 2);
  // From the end, so that the places still to change do not move.
  QList<QRegularExpressionMatch> tags;
  for (auto found = MetaTag().globalMatch(latin); found.hasNext();)
    tags.prepend(found.next());
  for (const QRegularExpressionMatch &tag : tags) {
    const QString element = tag.captured();
    if (!IsPolicyTag(element))
      continue;
    const QRegularExpressionMatch content = AttributeIn(element, QStringLiteral("content"));
    const int group = ValueGroup(content);
    if (group == 0)
      continue;
    QString policy = WithSources(Unescaped(content.captured(group)), sources);
    // A bare value cannot hold the blanks between sources, nor a value in
    // single quotes a quote.
    if (group == 3)
      policy.replace(u'\'', QStringLiteral("&#39;"));
    const QString value = group == 4 ? u'"' + policy + u'"' : policy;
    latin.replace(tag.capturedStart() + content.capturedStart(group), content.capturedLength(group), value);
  }
  return Encoded(latin, layout) + cutUnit;
}

}  // namespace PagePolicy
