#include "markup/DeclaredCharset.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/CharsetNames.h"

#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <vector>

namespace {

struct TLabel {
  const char *Name;  // lower case
  TFileCode Code;
};

// The names browsers read as a code the program has (the web's encoding
// labels), and a few older names for the Japanese codes that pages still
// carry. Browsers read ASCII and Latin-1 as windows-1252, Shift_JIS as code
// page 932, GB2312 as GBK. Big5-HKSCS holds characters code page 950 lacks,
// and EUC-TW is not Japanese: neither is here.
constexpr TLabel Labels[] = {
    {"shift_jis", fcANSI},  {"shift-jis", fcANSI},     {"sjis", fcANSI},
    {"x-sjis", fcANSI},     {"csshiftjis", fcANSI},    {"ms932", fcANSI},
    {"ms_kanji", fcANSI},   {"windows-31j", fcANSI},   {"cp932", fcANSI},
    {"s_jis", fcANSI},      {"s-jis", fcANSI},
    {"euc-jp", fcEUC},      {"x-euc-jp", fcEUC},       {"cseucpkdfmtjapanese", fcEUC},
    {"eucjp", fcEUC},       {"euc_jp", fcEUC},         {"euc", fcEUC},
    {"x-euc", fcEUC},
    {"iso-2022-jp", fcJIS}, {"csiso2022jp", fcJIS},
    {"utf-8", fcUTF8U},     {"utf8", fcUTF8U},         {"unicode-1-1-utf-8", fcUTF8U},
    {"unicode11utf8", fcUTF8U}, {"unicode20utf8", fcUTF8U}, {"x-unicode20utf8", fcUTF8U},
    {"windows-1252", fcASCII}, {"x-cp1252", fcASCII}, {"cp1252", fcASCII},
    {"iso-8859-1", fcASCII}, {"iso8859-1", fcASCII},  {"iso88591", fcASCII},
    {"iso_8859-1", fcASCII}, {"iso_8859-1:1987", fcASCII}, {"iso-ir-100", fcASCII},
    {"csisolatin1", fcASCII}, {"latin1", fcASCII},    {"l1", fcASCII},
    {"cp819", fcASCII},     {"ibm819", fcASCII},       {"us-ascii", fcASCII},
    {"ascii", fcASCII},     {"ansi_x3.4-1968", fcASCII},
    {"windows-1251", fc1251}, {"cp1251", fc1251},      {"x-cp1251", fc1251},
    {"big5", fcBIG5},       {"cn-big5", fcBIG5},       {"csbig5", fcBIG5},
    {"x-x-big5", fcBIG5},
    {"gbk", fcGB2312},      {"x-gbk", fcGB2312},       {"gb2312", fcGB2312},
    {"gb_2312", fcGB2312},  {"gb_2312-80", fcGB2312},  {"csgb2312", fcGB2312},
    {"csiso58gb231280", fcGB2312}, {"iso-ir-58", fcGB2312}, {"chinese", fcGB2312},
    {"euc-kr", fcEUCKR},    {"cseuckr", fcEUCKR},      {"korean", fcEUCKR},
    {"ks_c_5601-1987", fcEUCKR}, {"ks_c_5601-1989", fcEUCKR}, {"ksc5601", fcEUCKR},
    {"ksc_5601", fcEUCKR},  {"csksc56011987", fcEUCKR}, {"iso-ir-149", fcEUCKR},
    {"windows-949", fcEUCKR},
};

// The file code a declared charset names; fcNONE when it names none the
// program reads.
TFileCode CodeNamed(const QString &charset) {
  const QString name = charset.trimmed();
  for (const TLabel &label : Labels)
    if (name.compare(QLatin1String(label.Name), Qt::CaseInsensitive) == 0)
      return label.Code;
  return fcNONE;
}

}  // namespace

namespace {

bool IsBlankOrQuote(QChar c) {
  return c.unicode() <= u' ' || c == u'"' || c == u'\'';
}

// The @charset statement at `at` when it is usable: its value without the
// quotes and blanks around it (quotes inside are not part of the name).
// `ends` tells whether a ";" ends it at all.
bool ReadCharsetStatement(const QString &text, qsizetype at, QString &charset, qsizetype &start,
                          qsizetype &length, bool &ends) {
  constexpr qsizetype KeywordSize = 8;  // "@charset"
  const qsizetype semicolon = text.indexOf(u';', at);
  ends = semicolon >= 0;
  if (!ends)
    return false;
  qsizetype first = std::min(at + KeywordSize + 1, semicolon);
  qsizetype end = semicolon;
  const QStringView statement = QStringView(text).mid(first, end - first);
  if (statement.contains(u'\n') || statement.contains(u'\r'))
    return false;
  while (first < end && IsBlankOrQuote(text[first])) ++first;
  while (end > first && IsBlankOrQuote(text[end - 1])) --end;
  start = first;
  length = end - first;
  charset = text.mid(start, length);
  charset.remove(u'"');
  charset.remove(u'\'');
  return true;
}

// The first usable @charset statement anywhere in the text.
bool LocateCssCharset(const QString &text, QString &charset, qsizetype &start, qsizetype &length) {
  const QString lower = KlText::LowerCase(text);
  for (qsizetype at = lower.indexOf(QLatin1String("@charset")); at >= 0;
       at = lower.indexOf(QLatin1String("@charset"), at + 1)) {
    bool ends = false;
    if (ReadCharsetStatement(text, at, charset, start, length, ends))
      return true;
    if (!ends)
      return false;
  }
  return false;
}

// Where a value read from a tag stands in it: right after the attribute
// name, past an opening quote and blanks. -1 when the tag does not hold it
// there as read.
qsizetype ValueAfter(const QString &tag, qsizetype nameEnd, const QString &value) {
  qsizetype at = nameEnd;
  while (at < tag.size() && IsBlankOrQuote(tag[at])) ++at;
  return QStringView(tag).mid(at, value.size()) == value ? at : -1;
}

// The charset of the first META tag that names one, by its charset
// attribute or by "charset=" in its content attribute. start is -1 when the
// value cannot be pointed at in the text.
bool LocateMetaCharset(const QString &text, QString &charset, qsizetype &start, qsizetype &length) {
  // The scan runs on a lower-cased copy so that META tags count too; the
  // values are read from the text itself.
  const QString lower = KlText::LowerCase(text);
  int from = 1;
  int tagStart = 0;
  int tagLength = 0;
  int kind = 0;
  int state = 0;
  while (THtmlMethod::ScanNextTag(lower, from, tagStart, tagLength, kind, state,
                                  QStringLiteral("meta"), false)) {
    from = tagStart + tagLength;
    if (kind == ttComment)
      continue;
    const QString tag = text.mid(tagStart - 1, tagLength);
    const QString lowerTag = lower.mid(tagStart - 1, tagLength);
    qsizetype at = -1;
    // The attribute reader drops double quotes only; a value in single
    // quotes names the same charset.
    QString value = THtmlMethod::GetTagTextAttribute(tag, QStringLiteral("charset="));
    value.remove(u'\'');
    if (!value.isEmpty()) {
      charset = value;
      const qsizetype name = lowerTag.indexOf(QLatin1String(" charset="));
      at = name < 0 ? -1 : ValueAfter(tag, name + 9, value);
    } else {
      const QString content = THtmlMethod::GetTagTextAttribute(tag, QStringLiteral("content="));
      const qsizetype inContent = content.indexOf(QLatin1String("charset="));
      if (inContent < 0)
        continue;
      charset = KlText::Trim(QStringView(content).mid(inContent + 8));
      const qsizetype name = lowerTag.indexOf(QLatin1String(" content="));
      const qsizetype key = name < 0 ? -1 : tag.indexOf(QLatin1String("charset="), name + 9);
      at = key < 0 ? -1 : ValueAfter(tag, key + 8, charset);
    }
    start = at < 0 ? -1 : tagStart - 1 + at;
    length = charset.size();
    return true;
  }
  return false;
}

}  // namespace

bool THtmlMethod::GetCssCharset(const QString &text, QString &charset) {
  qsizetype start = 0;
  qsizetype length = 0;
  return LocateCssCharset(text, charset, start, length);
}

bool THtmlMethod::GetMetaCharset(const QString &text, QString &charset) {
  qsizetype start = 0;
  qsizetype length = 0;
  return LocateMetaCharset(text, charset, start, length);
}

namespace {

bool IsHtmlBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsNameCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool StartsAt(QStringView text, qsizetype at, QLatin1StringView word) {
  return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

struct TAttribute {
  QStringView Name;
  QStringView Value;
  qsizetype ValueStart = -1;  // in the text
};

const TAttribute *AttributeNamed(const std::vector<TAttribute> &attributes, QLatin1StringView name) {
  for (const TAttribute &attribute : attributes)
    if (attribute.Name.compare(name, Qt::CaseInsensitive) == 0)
      return &attribute;
  return nullptr;
}

// A charset declaration as it stands in the text.
struct TDeclaration {
  QString Charset;
  qsizetype Start = -1;
  qsizetype Length = 0;
  bool Found() const { return Start >= 0; }
};

// A value that names no encoding at all ("x", a typing slip) declares
// nothing, as browsers pass it over.
bool NamesEncoding(const QString &charset) {
  return CodeNamed(charset) != fcNONE || CodePage::NamesEncoding(charset);
}

// The declaration of `length` characters at `start` when it names an
// encoding.
bool Declare(QStringView text, qsizetype start, qsizetype length, TDeclaration &found) {
  const QString charset = text.mid(start, length).toString();
  if (length <= 0 || !NamesEncoding(charset))
    return false;
  found = {charset, start, length};
  return true;
}

// Reads a tag's attributes from `at` (past its name) up to its ">": returns
// the index past the ">", -1 when the text ends first.
qsizetype ReadAttributes(QStringView text, qsizetype at, std::vector<TAttribute> &attributes) {
  attributes.clear();
  const qsizetype n = text.size();
  const auto skipBlanks = [&] {
    while (at < n && IsHtmlBlank(text[at])) ++at;
  };
  while (at < n) {
    const QChar c = text[at];
    if (c == u'>')
      return at + 1;
    if (IsHtmlBlank(c) || c == u'/') {
      ++at;
      continue;
    }
    const qsizetype nameStart = at;
    while (at < n && !IsHtmlBlank(text[at]) && text[at] != u'=' && text[at] != u'>' &&
           text[at] != u'/')
      ++at;
    if (at == nameStart) {  // a stray "="
      ++at;
      continue;
    }
    TAttribute attribute{text.mid(nameStart, at - nameStart)};
    skipBlanks();
    if (at < n && text[at] == u'=') {
      ++at;
      skipBlanks();
      if (at < n && (text[at] == u'"' || text[at] == u'\'')) {
        const qsizetype close = text.indexOf(text[at], at + 1);
        if (close < 0)
          return -1;
        attribute.ValueStart = at + 1;
        attribute.Value = text.mid(at + 1, close - at - 1);
        at = close + 1;
      } else {
        attribute.ValueStart = at;
        while (at < n && !IsHtmlBlank(text[at]) && text[at] != u'>') ++at;
        attribute.Value = text.mid(attribute.ValueStart, at - attribute.ValueStart);
      }
    }
    attributes.push_back(attribute);
  }
  return -1;
}

// A value without the blanks around it: where it starts and how long it is.
void TrimValue(QStringView text, qsizetype &start, qsizetype &length) {
  while (length > 0 && IsHtmlBlank(text[start])) {
    ++start;
    --length;
  }
  while (length > 0 && IsHtmlBlank(text[start + length - 1])) --length;
}

// <meta charset="…">, or <meta http-equiv="Content-Type" content="…; charset=…">.
bool MetaDeclaration(QStringView text, const std::vector<TAttribute> &attributes,
                     TDeclaration &found) {
  if (const TAttribute *charset = AttributeNamed(attributes, QLatin1String("charset"))) {
    qsizetype start = charset->ValueStart;
    qsizetype length = charset->Value.size();
    TrimValue(text, start, length);
    if (length > 0)
      return Declare(text, start, length, found);
  }
  const TAttribute *equiv = AttributeNamed(attributes, QLatin1String("http-equiv"));
  const TAttribute *content = AttributeNamed(attributes, QLatin1String("content"));
  if (!equiv || !content ||
      equiv->Value.trimmed().compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
    return false;
  const QStringView value = content->Value;
  const qsizetype key = value.indexOf(QLatin1String("charset"), 0, Qt::CaseInsensitive);
  if (key < 0)
    return false;
  qsizetype at = key + 7;
  while (at < value.size() && IsHtmlBlank(value[at])) ++at;
  if (at >= value.size() || value[at] != u'=')
    return false;
  ++at;
  while (at < value.size() && (IsHtmlBlank(value[at]) || value[at] == u'"' || value[at] == u'\''))
    ++at;
  qsizetype end = at;
  while (end < value.size() && !IsHtmlBlank(value[end]) && value[end] != u';' &&
         value[end] != u'"' && value[end] != u'\'')
    ++end;
  return Declare(text, content->ValueStart + at, end - at, found);
}

// "@charset …;" when it is the first thing at `at`, and ends before `limit`.
// `ranOut` is set when more text after `limit` could change the answer.
bool SheetDeclaration(const QString &text, qsizetype at, qsizetype limit, TDeclaration &found,
                      bool &ranOut) {
  constexpr qsizetype KeywordSize = 8;  // "@charset"
  while (at < limit && IsHtmlBlank(text[at])) ++at;
  if (at + KeywordSize > limit)
    ranOut = true;
  if (!StartsAt(text, at, QLatin1String("@charset")))
    return false;
  QString charset;
  qsizetype start = 0;
  qsizetype length = 0;
  bool ends = false;
  const bool read = ReadCharsetStatement(text, at, charset, start, length, ends);
  ranOut = ranOut || !ends;
  return read && start + length < limit && Declare(text, start, length, found);
}

bool IsHeadElement(const QString &name) {
  static const QStringList names = {u"html"_qs,     u"head"_qs,  u"meta"_qs,     u"link"_qs,
                                    u"base"_qs,     u"basefont"_qs, u"bgsound"_qs, u"style"_qs,
                                    u"script"_qs,   u"title"_qs, u"noscript"_qs, u"template"_qs};
  return names.contains(name);
}

// Elements whose content is text, not tags.
bool HoldsText(const QString &name) {
  return name == u"style" || name == u"script" || name == u"title" || name == u"noscript" ||
         name == u"template";
}

// The declaration that decides a text's charset. Only a real one counts: a
// style sheet's leading @charset, else the first META in the head that
// declares one, else an XML declaration's encoding. An @charset inside a
// style element declares nothing: browsers take it only as the first rule
// of a sheet file. The head ends at the first text, at the body or
// at any element that cannot stand in a head; comments and the content of
// scripts, styles and titles are passed over. So prose that quotes a
// declaration, a description that mentions a charset, and a commented-out
// META declare nothing.
// `ranOut` is set when the answer rests on where the text ends: a text that
// goes on past it may declare otherwise. Where it stays clear, every step
// looked only at characters the text holds, so a longer text that starts
// with it gives the same answer.
TDeclaration FindDeclaration(const QString &text, bool &ranOut) {
  const QStringView view(text);
  const qsizetype n = text.size();
  // The longest opening looked for at one place: "<!--".
  constexpr qsizetype LongestOpening = 4;
  ranOut = false;
  qsizetype at = 0;
  if (at < n && text[at] == QChar(0xFEFF))
    ++at;
  TDeclaration sheet;
  if (SheetDeclaration(text, at, n, sheet, ranOut))
    return sheet;
  std::vector<TAttribute> attributes;
  while (at < n && IsHtmlBlank(text[at])) ++at;
  TDeclaration xml;
  if (at + 6 > n)
    ranOut = true;
  if (StartsAt(view, at, QLatin1String("<?xml")) && at + 5 < n && IsHtmlBlank(text[at + 5])) {
    at = ReadAttributes(view, at + 5, attributes);
    if (at < 0) {
      ranOut = true;
      return {};
    }
    if (const TAttribute *encoding = AttributeNamed(attributes, QLatin1String("encoding")))
      Declare(view, encoding->ValueStart, encoding->Value.size(), xml);
  }
  TDeclaration meta;
  while (at < n) {
    if (IsHtmlBlank(text[at])) {
      ++at;
      continue;
    }
    if (text[at] != u'<')
      break;
    if (at + LongestOpening > n)
      ranOut = true;
    if (StartsAt(view, at, QLatin1String("<!--")) || StartsAt(view, at, QLatin1String("<?")) ||
        StartsAt(view, at, QLatin1String("<!"))) {
      const bool comment = StartsAt(view, at, QLatin1String("<!--"));
      const QLatin1String close(comment ? "-->" : text[at + 1] == u'?' ? "?>" : ">");
      const qsizetype end = text.indexOf(close, at + 2);
      if (end < 0) {
        ranOut = true;
        break;
      }
      at = end + close.size();
      continue;
    }
    const bool endTag = at + 1 < n && text[at + 1] == u'/';
    const qsizetype nameStart = at + (endTag ? 2 : 1);
    qsizetype nameEnd = nameStart;
    while (nameEnd < n && IsNameCharacter(text[nameEnd])) ++nameEnd;
    if (nameEnd == n) {
      ranOut = true;
      break;
    }
    if (nameEnd == nameStart)
      break;
    const QString name = view.mid(nameStart, nameEnd - nameStart).toString().toLower();
    if (endTag) {
      if (name == u"head" || name == u"body")
        break;
      const qsizetype end = text.indexOf(u'>', nameEnd);
      if (end < 0) {
        ranOut = true;
        break;
      }
      at = end + 1;
      continue;
    }
    if (!IsHeadElement(name))
      break;
    at = ReadAttributes(view, nameEnd, attributes);
    if (at < 0) {
      ranOut = true;
      break;
    }
    if (name == u"meta") {
      // The first META that declares decides: what follows it in the head,
      // a page's long scripts and style sheets, is not read.
      if (MetaDeclaration(view, attributes, meta))
        return meta;
    } else if (HoldsText(name)) {
      const qsizetype end = text.indexOf(u"</"_qs + name, at, Qt::CaseInsensitive);
      if (end < 0) {
        ranOut = true;
        break;
      }
      at = end;
    }
  }
  if (at >= n)
    ranOut = true;
  return meta.Found() ? meta : xml;
}

TDeclaration FindDeclaration(const QString &text) {
  bool ranOut = false;
  return FindDeclaration(text, ranOut);
}

}  // namespace

namespace DeclaredCharset {

bool Find(const QString &text, QString &charset, int &start, int &length) {
  const TDeclaration found = FindDeclaration(text);
  if (!found.Found())
    return false;
  charset = found.Charset;
  start = int(found.Start);
  length = int(found.Length);
  return true;
}

TFileCode CodeOf(const QString &text) {
  bool ranOut = false;
  return CodeOfStart(text, ranOut);
}

TFileCode CodeOfStart(const QString &start, bool &ranOut) {
  const TDeclaration found = FindDeclaration(start, ranOut);
  if (!found.Found())
    return fcNONE;
  return CodeNamed(found.Charset);
}

QString NameOf(TFileCode code) {
  switch (code) {
    case fcANSI: return QStringLiteral("Shift_JIS");
    case fcEUC: return QStringLiteral("EUC-JP");
    case fcJIS: return QStringLiteral("ISO-2022-JP");
    case fcUTF8U:
    case fcUTF8W: return QStringLiteral("UTF-8");
    case fcUNICODE:
    case fcBIGEND: return QStringLiteral("UTF-16");
    case fcUTF7: return QStringLiteral("UTF-7");
    case fcASCII: return QStringLiteral("windows-1252");
    case fcEUCKR: return QStringLiteral("EUC-KR");
    case fcBIG5: return QStringLiteral("Big5");
    case fcGB2312: return QStringLiteral("GB2312");
    case fc1251: return QStringLiteral("windows-1251");
    default: return QString();
  }
}

}  // namespace DeclaredCharset

bool THtmlMethod::IsDeclaredCharset(const QString &text, TFileCode code) {
  const TDeclaration found = FindDeclaration(text);
  if (!found.Found())
    return true;
  const TFileCode declared = CodeNamed(found.Charset);
  if (declared == fcNONE)
    return true;
  // UTF-8 is UTF-8 with or without a byte-order mark.
  if (declared == fcUTF8U)
    return code == fcUTF8U || code == fcUTF8W;
  return code == declared;
}

QString THtmlMethod::GetComputerName() {
  return QSysInfo::machineHostName();
}
