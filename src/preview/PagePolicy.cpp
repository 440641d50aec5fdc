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

// An attribute's value in a tag: quoted either way, or bare.
QRegularExpressionMatch AttributeIn(const QString &tag, const QString &name) {
  const QRegularExpression attribute(
      QStringLiteral("(?<=[\\s\"'/])%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))").arg(name),
      QRegularExpression::CaseInsensitiveOption);
  return attribute.match(tag);
}

int ValueGroup(const QRegularExpressionMatch &match) {
  for (int group = 1; group <= 3; ++group)
    if (match.capturedStart(group) >= 0)
      return group;
  return 0;
}

bool IsPolicyTag(const QString &tag) {
  const QRegularExpressionMatch equiv = AttributeIn(tag, QStringLiteral("http-equiv"));
  const int group = ValueGroup(equiv);
  return group != 0 &&
         equiv.captured(group).trimmed().compare(QLatin1String("content-security-policy"), Qt::CaseInsensitive) == 0;
}

QString WithSources(const QString &policy, const QString &sources) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList directives = policy.split(u';');
  for (QString &directive : directives) {
    const QStringList words = directive.split(blanks, Qt::SkipEmptyParts);
    if (!words.contains(QStringLiteral("'self'"), Qt::CaseInsensitive))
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
    const QString policy = WithSources(content.captured(group), sources);
    // A bare value cannot hold the blanks between sources.
    const QString value = group == 3 ? u'"' + policy + u'"' : policy;
    latin.replace(tag.capturedStart() + content.capturedStart(group), content.capturedLength(group), value);
  }
  return latin.toLatin1();
}

}  // namespace PagePolicy
