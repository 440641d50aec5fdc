#include "markup/EmptyElements.h"

#include "markup/MarkupText.h"

#include <QChar>

#include <algorithm>

namespace {

bool IsWhiteSpace(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Whether a tag ends in a "/" that closes it as a browser reads it: one after
// the name, a blank, an attribute without a value or a quoted value. The "/"
// that ends an unquoted value (<a href=https://example.com/>) is the value's.
bool EndsSelfClosed(QStringView tag) {
  if (!tag.endsWith(u"/>"))
    return false;
  const qsizetype slash = tag.size() - 2;
  qsizetype i = 1;
  while (i < slash && !IsWhiteSpace(tag[i]) && tag[i] != u'/') ++i;
  while (i < slash) {
    if (IsWhiteSpace(tag[i]) || tag[i] == u'/') {
      ++i;
      continue;
    }
    while (i < slash && !IsWhiteSpace(tag[i]) && tag[i] != u'/' && tag[i] != u'=') ++i;
    qsizetype equals = i;
    while (equals < slash && IsWhiteSpace(tag[equals])) ++equals;
    if (equals >= slash || tag[equals] != u'=')
      continue;
    i = equals + 1;
    while (i < slash && IsWhiteSpace(tag[i])) ++i;
    if (i < slash && (tag[i] == u'"' || tag[i] == u'\'')) {
      const qsizetype close = tag.indexOf(tag[i], i + 1);
      if (close < 0 || close >= slash)
        return false;
      i = close + 1;
      continue;
    }
    while (i <= slash && !IsWhiteSpace(tag[i])) ++i;
    if (i > slash)
      return false;
  }
  return true;
}

// A document that opens with an XML declaration is XML, whose elements all
// close by their own "/>" (the pages XSLT writes: <a name="x"/>, <p/>).
bool IsXmlDocument(QStringView text) {
  qsizetype at = 0;
  while (at < text.size() && (IsWhiteSpace(text[at]) || text[at] == QChar(0xFEFF))) ++at;
  return text.mid(at).startsWith(u"<?xml", Qt::CaseInsensitive);
}

// In HTML, SVG and MathML elements, and only they, may be closed by their own
// "/>".
bool IsForeignRoot(QStringView name) {
  return KlText::SameLowered(name, u"svg") || KlText::SameLowered(name, u"math");
}

}  // namespace

QStringView ElementNameOfTag(QStringView tag) {
  if (tag.isEmpty())
    return QStringView();
  qsizetype end = 1;
  while (end < tag.size() && !IsWhiteSpace(tag[end]) && tag[end] != u'>' &&
         !(tag[end] == u'/' && end > 1))
    ++end;
  return tag.mid(1, end - 1);
}

std::span<const QStringView> EmptyElementNames() {
  static constexpr QStringView names[] = {
      u"area", u"base",  u"basefont", u"bgsound", u"br",   u"col",   u"embed",  u"frame", u"hr",
      u"img",  u"input", u"keygen",   u"link",    u"meta", u"param", u"source", u"track", u"wbr"};
  return names;
}

bool IsEmptyElementName(QStringView name) {
  const std::span<const QStringView> names = EmptyElementNames();
  return std::any_of(names.begin(), names.end(),
                     [name](QStringView entry) { return KlText::SameLowered(name, entry); });
}

bool NameOpensNothing(QStringView name) {
  return name.startsWith(u'!') || name.startsWith(u'?') || IsEmptyElementName(name);
}

TEmptyElements::TEmptyElements(QStringView documentText) : FXml(IsXmlDocument(documentText)) {}

bool TEmptyElements::OpensNothing(QStringView tag) {
  const QStringView name = ElementNameOfTag(tag);
  if (NameOpensNothing(name))
    return true;
  const bool selfClosed = EndsSelfClosed(tag);
  if (IsForeignRoot(name) && !selfClosed)
    ++FForeignDepth;
  else if (name.startsWith(u'/') && IsForeignRoot(name.mid(1)) && FForeignDepth > 0)
    --FForeignDepth;
  return selfClosed && (FXml || FForeignDepth > 0 || IsForeignRoot(name));
}
