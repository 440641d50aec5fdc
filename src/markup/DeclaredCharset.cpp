#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

#include <QSysInfo>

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

bool THtmlMethod::GetCssCharset(const QString &text, QString &charset) {
  const QString lower = KlText::LowerCase(text);
  const QLatin1String keyword("@charset");
  for (qsizetype at = lower.indexOf(keyword); at >= 0; at = lower.indexOf(keyword, at + 1)) {
    const qsizetype semicolon = text.indexOf(u';', at);
    if (semicolon < 0)
      return false;
    QString value = text.mid(at + keyword.size() + 1, semicolon - at - keyword.size() - 1);
    if (value.contains(u'\n') || value.contains(u'\r'))
      continue;
    value.remove(u'"');
    value.remove(u'\'');
    charset = KlText::Trim(value);
    return true;
  }
  return false;
}

bool THtmlMethod::GetMetaCharset(const QString &text, QString &charset) {
  // The scan runs on a lower-cased copy so that META tags count too; the
  // values are read from the text itself.
  const QString lower = KlText::LowerCase(text);
  int from = 1;
  int start = 0;
  int length = 0;
  int kind = 0;
  int state = 0;
  while (ScanNextTag(lower, from, start, length, kind, state, QStringLiteral("meta"), false)) {
    from = start + length;
    if (kind == ttComment)
      continue;
    const QString tag = text.mid(start - 1, length);
    const QString value = GetTagTextAttribute(tag, QStringLiteral("charset="));
    if (!value.isEmpty()) {
      charset = value;
      return true;
    }
    const QString content = GetTagTextAttribute(tag, QStringLiteral("content="));
    const qsizetype at = content.indexOf(QLatin1String("charset="));
    if (at >= 0) {
      charset = KlText::Trim(QStringView(content).mid(at + 8));
      return true;
    }
  }
  return false;
}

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
