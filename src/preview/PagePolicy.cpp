#include "preview/PagePolicy.h"

#include "platform/NativePath.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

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

bool DeclaresIn(const QString &latin) {
  for (auto tags = MetaTag().globalMatch(latin); tags.hasNext();)
    if (IsPolicyTag(tags.next().captured()))
      return true;
  return false;
}

// The engine takes a policy only from a META inside the page's head: once
// the parser has begun the body, a later one is no policy. What follows
// tells that it has for sure, as far as a scan that reads markup as the
// parser does (comments, raw text, quoted attribute values) can; where the
// page leaves room for doubt, it has not.

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool IsAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Where a tag's name that starts at `at` ends.
qsizetype EndOfName(const QString &text, qsizetype at) {
  while (at < text.size() && !IsBlank(text[at]) && text[at] != u'/' && text[at] != u'>')
    ++at;
  return at;
}

// Where a tag ends, past its ">", from `at` just past its name: a quoted
// attribute value may hold a ">". -1 when the text ends first.
qsizetype EndOfTag(const QString &text, qsizetype at) {
  const auto skipBlanks = [&] {
    while (at < text.size() && IsBlank(text[at]))
      ++at;
  };
  while (at < text.size()) {
    if (text[at] == u'>')
      return at + 1;
    if (IsBlank(text[at]) || text[at] == u'/') {
      ++at;
      continue;
    }
    // An attribute's name: its first character whatever it is, "=" too.
    ++at;
    while (at < text.size() && !IsBlank(text[at]) && text[at] != u'/' && text[at] != u'>' && text[at] != u'=')
      ++at;
    skipBlanks();
    if (at >= text.size() || text[at] != u'=')
      continue;
    ++at;
    skipBlanks();
    if (at >= text.size())
      return -1;
    if (text[at] == u'"' || text[at] == u'\'') {
      const qsizetype close = text.indexOf(text[at], at + 1);
      if (close < 0)
        return -1;
      at = close + 1;
      continue;
    }
    while (at < text.size() && !IsBlank(text[at]) && text[at] != u'>')
      ++at;
  }
  return -1;
}

// Whether the text at `at` is the (lower-case) name in any case of ASCII
// letters: the parser folds no other character, as Qt's caseless match does
// (a long s for an "s").
bool IsNameAt(const QString &text, qsizetype at, const QString &name) {
  if (at + name.size() > text.size())
    return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = text[at + i].unicode();
    if (c >= 0x80 || (c | 0x20) != name[i].unicode())
      return false;
  }
  return true;
}

// Where the end tag of the raw text element `name` starts, from `at` on; -1
// when the text ends first.
qsizetype EndTagOf(const QString &text, const QString &name, qsizetype at) {
  for (qsizetype found = text.indexOf(QLatin1String("</"), at); found >= 0;
       found = text.indexOf(QLatin1String("</"), found + 1)) {
    const qsizetype after = found + 2 + name.size();
    if (IsNameAt(text, found + 2, name) && after < text.size() &&
        (IsBlank(text[after]) || text[after] == u'/' || text[after] == u'>'))
      return found;
  }
  return -1;
}

// Where a comment ends, past it, from `at` just past its "<!--"; -1 when
// the text ends first. "<!-->" and "<!--->" end at once.
qsizetype EndOfComment(const QString &text, qsizetype at) {
  const QStringView rest = QStringView(text).mid(at);
  if (rest.startsWith(u'>'))
    return at + 1;
  if (rest.startsWith(u"->"))
    return at + 2;
  // From dash pair to dash pair: a search for either end from each comment
  // on would read the rest of the start once a comment, many comments long.
  for (qsizetype dashes = text.indexOf(QLatin1String("--"), at); dashes >= 0;
       dashes = text.indexOf(QLatin1String("--"), dashes + 1)) {
    const QStringView after = QStringView(text).mid(dashes + 2);
    if (after.startsWith(u'>'))
      return dashes + 3;
    if (after.startsWith(u"!>"))
      return dashes + 4;
  }
  return -1;
}

// The value of a decimal or hexadecimal digit; -1 for another character.
int DigitOf(QChar c, int base) {
  if (c >= u'0' && c <= u'9')
    return c.unicode() - u'0';
  const char16_t lower = c.unicode() | 0x20;
  if (base == 16 && lower >= u'a' && lower <= u'f')
    return lower - u'a' + 10;
  return -1;
}

// Where a character reference that stands for a blank ends, from `at` at its
// "&": the parser takes that blank as it takes a written one. `at` when the
// reference is none or stands for another character; -1 when the text ends
// inside it.
qsizetype PastBlankReference(const QString &text, qsizetype at) {
  const QStringView rest = QStringView(text).mid(at);
  for (const QStringView named : {QStringView(u"&Tab;"), QStringView(u"&NewLine;")}) {
    if (rest.startsWith(named))
      return at + named.size();
    if (named.startsWith(rest))
      return -1;
  }
  if (!rest.startsWith(u"&#"))
    return at;
  const bool hex = rest.size() > 2 && (rest[2] == u'x' || rest[2] == u'X');
  qsizetype end = hex ? 3 : 2;
  char32_t value = 0;
  for (; end < rest.size(); ++end) {
    const int digit = DigitOf(rest[end], hex ? 16 : 10);
    if (digit < 0)
      break;
    // Past the last character there is none to stand for.
    value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
  }
  if (end == rest.size())
    return -1;
  if (!(value == u'\t' || value == u'\n' || value == u'\f' || value == u'\r' || value == u' '))
    return at;
  return at + end + (rest[end] == u';' ? 1 : 0);
}

// The elements the parser keeps in a head; any other begins the body.
// Those whose text is no markup are read on to their end tag.
bool IsHeadElement(const QString &name) {
  static const QStringList names = {"html", "head", "base", "basefont", "bgsound", "link", "meta"};
  return names.contains(name);
}
bool IsHeadRawText(const QString &name) {
  static const QStringList names = {"title", "style", "script", "noframes"};
  return names.contains(name);
}
// What a head may hold that reads its content otherwise than the scan
// does (a template's content, a noscript's with scripts on or off), or
// that goes on without a body.
bool LeavesDoubt(const QString &name) {
  static const QStringList names = {"template", "noscript", "frameset"};
  return names.contains(name);
}

// Whether the text (a page's start) has begun the body: a body tag, a tag
// of another element than a head holds, or text.
bool BeginsBody(const QString &text) {
  // In ISO-2022-JP, two-byte characters are written in ASCII bytes.
  if (text.contains(QChar(0x1B)))
    return false;
  qsizetype at = 0;
  const auto skipTo = [&](const QString &end, qsizetype from) {
    const qsizetype found = text.indexOf(end, from);
    at = found < 0 ? -1 : found + end.size();
    return found >= 0;
  };
  while (at < text.size()) {
    const QChar c = text[at];
    if (c == u'&') {
      const qsizetype past = PastBlankReference(text, at);
      if (past < 0)
        return false;
      at = std::max(past, at + 1);
      continue;
    }
    if (c != u'<') {
      if (IsAsciiLetter(c) || (c >= u'0' && c <= u'9'))
        return true;
      ++at;
      continue;
    }
    const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
    if (QStringView(text).mid(at, 4) == u"<!--") {
      at = EndOfComment(text, at + 4);
      if (at < 0)
        return false;
      continue;
    }
    // A doctype, a processing instruction, an end tag (none begins a body
    // for sure here).
    if (next == u'!' || next == u'?' || next == u'/') {
      if (next == u'/' && at + 2 < text.size() && IsAsciiLetter(text[at + 2])) {
        at = EndOfTag(text, EndOfName(text, at + 2));
        if (at < 0)
          return false;
        continue;
      }
      if (!skipTo(QStringLiteral(">"), at + 2))
        return false;
      continue;
    }
    // A "<" before anything but a letter is text; what follows tells.
    if (!IsAsciiLetter(next)) {
      ++at;
      continue;
    }
    const qsizetype nameEnd = EndOfName(text, at + 1);
    // A name cut by the start's end may go on as a head's.
    if (nameEnd == text.size())
      return false;
    const QString name = text.mid(at + 1, nameEnd - at - 1).toLower();
    if (LeavesDoubt(name))
      return false;
    if (!IsHeadElement(name) && !IsHeadRawText(name))
      return true;
    at = EndOfTag(text, nameEnd);
    if (at < 0)
      return false;
    if (!IsHeadRawText(name))
      continue;
    const qsizetype close = EndTagOf(text, name, at);
    // A script's "<!--" may hide its end tag from the first "</script>".
    if (close < 0 || (name == u"script" && QStringView(text).mid(at, close - at).contains(u"<!--")))
      return false;
    at = close;
  }
  return false;
}

}  // namespace

bool Declares(const QByteArray &text) {
  return DeclaresIn(Decoded(text, LayoutOf(text)));
}

bool FileDeclares(const QString &path) {
  QFile file;
  if (!NativePath::OpenToRead(file, path))
    return false;
  const QByteArray start = file.read(DeclarationBytes);
  const QString latin = Decoded(start, LayoutOf(start));
  // A page longer than its start read here may declare one further on,
  // unless its start has already left the head; such a page is read whole
  // only as it is served, off the window's thread.
  return DeclaresIn(latin) || (!file.atEnd() && !BeginsBody(latin));
}

namespace {

// Each declared policy in a text of whole units gets the sources; the rest
// goes back byte for byte.
QByteArray RewrittenIn(const QByteArray &text, TLayout layout, const QString &sources) {
  // Read one byte or UTF-16 unit a character: the tags are ASCII in every
  // code a page is read in here, and every other byte goes back as it was.
  QString latin = Decoded(text, layout);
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
  return Encoded(latin, layout);
}

// A page read on by its reader a piece at a time: each piece that ends
// after a tag's ">" is rewritten whole, so that every tag before it is
// complete in it; what follows the last ">" waits for the next piece.
class TOwnSourcesReader : public QIODevice {
 public:
  TOwnSourcesReader(QIODevice *page, const QString &sources, QObject *parent)
      : QIODevice(parent), FPage(page), FSources(sources), FLayout(LayoutOf(page->peek(2))) {
    page->setParent(this);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    const qint64 unread = FEnded ? 0 : FPage->bytesAvailable();
    return qint64(FOut.size() - FOutAt) + FHeld.size() + unread + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char *data, qint64 maxSize) override {
    while (FOutAt == FOut.size() && !FEnded)
      ReadPiece();
    // Past its end it answers -1, as a closed channel does: the engine reads
    // a sequential device until then.
    if (FOutAt == FOut.size())
      return -1;
    const qint64 size = std::min<qint64>(maxSize, FOut.size() - FOutAt);
    std::copy_n(FOut.constData() + FOutAt, size, data);
    FOutAt += size;
    return size;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  // A tag is read in pieces of this size, and one that has gone on without
  // a ">" for this long is no policy tag: it goes on as it is.
  static constexpr qint64 PieceBytes = 64 * 1024;
  static constexpr qint64 LongestHeld = 1024 * 1024;

  void ReadPiece() {
    FHeld += FPage->read(PieceBytes);
    FOut.clear();
    FOutAt = 0;
    if (FPage->atEnd()) {
      FEnded = true;
      FOut = Rewritten(std::exchange(FHeld, QByteArray()));
      return;
    }
    qsizetype cut = EndOfLastTag();
    if (cut == 0 && FHeld.size() > LongestHeld)
      cut = FHeld.size() - FHeld.size() % UnitBytes();
    if (cut > 0) {
      FOut = RewrittenIn(FHeld.left(cut), FLayout, FSources);
      FHeld.remove(0, cut);
    }
  }
  // The end of the whole held text, with a UTF-16 text's odd last byte as it is.
  QByteArray Rewritten(const QByteArray &text) const {
    const qsizetype whole = text.size() - text.size() % UnitBytes();
    return RewrittenIn(text.left(whole), FLayout, FSources) + text.mid(whole);
  }
  int UnitBytes() const { return FLayout == TLayout::Bytes ? 1 : 2; }
  // Where the held text's last ">" ends, 0 when it holds none.
  qsizetype EndOfLastTag() const {
    const int unit = UnitBytes();
    const int high = FLayout == TLayout::Utf16Le ? 1 : 0;
    for (qsizetype at = FHeld.size() - FHeld.size() % unit - unit; at >= 0; at -= unit) {
      const bool close = unit == 1 ? FHeld[at] == '>' : FHeld[at + high] == 0 && FHeld[at + 1 - high] == '>';
      if (close)
        return at + unit;
    }
    return 0;
  }

  QIODevice *FPage;
  QString FSources;
  TLayout FLayout;
  QByteArray FHeld;
  QByteArray FOut;
  qsizetype FOutAt = 0;
  bool FEnded = false;
};

}  // namespace

QByteArray WithOwnSources(const QByteArray &text, const QString &sources) {
  const TLayout layout = LayoutOf(text);
  // A UTF-16 text cut inside a unit keeps its last byte.
  const qsizetype whole = layout == TLayout::Bytes ? text.size() : text.size() - text.size() % 2;
  return RewrittenIn(text.left(whole), layout, sources) + text.mid(whole);
}

QIODevice *ReaderWithOwnSources(QIODevice *page, const QString &sources, QObject *parent) {
  auto *reader = new TOwnSourcesReader(page, sources, parent);
  reader->open(QIODevice::ReadOnly);
  return reader;
}

}  // namespace PagePolicy
