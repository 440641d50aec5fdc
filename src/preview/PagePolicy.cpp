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

}  // namespace

bool Declares(const QByteArray &text) {
  const QString latin = QString::fromLatin1(text);
  for (auto tags = MetaTag().globalMatch(latin); tags.hasNext();)
    if (IsPolicyTag(tags.next().captured()))
      return true;
  return false;
}

bool FileDeclares(const QString &path) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::ReadOnly) && Declares(file.read(DeclarationBytes));
}

QByteArray WithOwnSources(const QByteArray &text, const QString &sources) {
  // Read one byte a character: the tags are ASCII in every code a page is
  // read in here, and every other byte goes back as it was.
  QString latin = QString::fromLatin1(text);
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
  return latin.toLatin1();
}

}  // namespace PagePolicy
