#include "markup/DeclaredCharset.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

#include <QSysInfo>

#include <algorithm>
#include <initializer_list>

namespace {

bool EqualsAny(const QString &text, std::initializer_list<const char *> values) {
  for (const char *value : values)
    if (text == QLatin1String(value))
      return true;
  return false;
}

// The file code a declared charset stands for; fcNONE when it names none
// that the check knows.
TFileCode CharsetClass(const QString &charset, bool &utf8) {
  const QString upper = KlText::UpperCase(charset);
  utf8 = false;
  if (EqualsAny(upper, {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "S_JIS", "S-JIS"}) ||
      upper.contains(QLatin1String("SJIS")))
    return fcANSI;
  // Korean before the "contains EUC" rule, which would take it for Japanese.
  if (upper.contains(QLatin1String("EUC")) && upper.contains(QLatin1String("KR")))
    return fcEUCKR;
  if (EqualsAny(upper, {"EUCJP", "EUC-JP", "EUC_JP", "EUC"}) ||
      upper.contains(QLatin1String("EUC")))
    return fcEUC;
  if (EqualsAny(upper, {"UTF8", "UTF-8"})) {
    utf8 = true;
    return fcUTF8U;
  }
  if (upper == QLatin1String("ISO-2022-JP"))
    return fcJIS;
  return fcNONE;
}

}  // namespace

namespace {

bool IsBlankOrQuote(QChar c) {
  return c.unicode() <= u' ' || c == u'"' || c == u'\'';
}

// The first usable @charset statement: its value without the quotes and
// blanks around it (quotes inside are not part of the name).
bool LocateCssCharset(const QString &text, QString &charset, qsizetype &start, qsizetype &length) {
  const QString lower = KlText::LowerCase(text);
  const QLatin1String keyword("@charset");
  for (qsizetype at = lower.indexOf(keyword); at >= 0; at = lower.indexOf(keyword, at + 1)) {
    const qsizetype semicolon = text.indexOf(u';', at);
    if (semicolon < 0)
      return false;
    qsizetype first = std::min(at + keyword.size() + 1, semicolon);
    qsizetype end = semicolon;
    const QStringView statement = QStringView(text).mid(first, end - first);
    if (statement.contains(u'\n') || statement.contains(u'\r'))
      continue;
    while (first < end && IsBlankOrQuote(text[first])) ++first;
    while (end > first && IsBlankOrQuote(text[end - 1])) --end;
    start = first;
    length = end - first;
    charset = text.mid(start, length);
    charset.remove(u'"');
    charset.remove(u'\'');
    return true;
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

namespace DeclaredCharset {

bool Find(const QString &text, QString &charset, int &start, int &length) {
  qsizetype at = -1;
  qsizetype size = 0;
  if (!LocateCssCharset(text, charset, at, size) && !LocateMetaCharset(text, charset, at, size))
    return false;
  start = int(at);
  length = int(size);
  return at >= 0;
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
  QString charset;
  if (!GetCssCharset(text, charset) && !GetMetaCharset(text, charset))
    return true;
  bool utf8 = false;
  const TFileCode declared = CharsetClass(charset, utf8);
  if (declared == fcNONE)
    return true;
  // UTF-8 is UTF-8 with or without a byte-order mark.
  if (utf8)
    return code == fcUTF8U || code == fcUTF8W;
  return code == declared;
}

QString THtmlMethod::GetComputerName() {
  return QSysInfo::machineHostName();
}
