/*
 * Re-cases tags by the ini settings, puts them into an editor and recognises the document type of
 * the page being edited. A tag to insert is split at its blanks, each token is classified and
 * re-cased, and the tokens are joined again before the result replaces the editor's selection.
 * Whether an empty element is closed the XHTML way depends on a setting and, for one of its
 * values, on the page's own doctype. The doctype checks share one search over an upper-cased copy
 * of the editor's text, so the strings they compare with must be in capitals.
 */
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");

int ReadHtmlSetting(const char *key, int defaultValue) {
  return Settings().ReadIniInteger(IniFile, QStringLiteral("HTML"), QString::fromLatin1(key),
                                   defaultValue);
}

// The first `upper` characters in upper case, the rest in lower case.
QString CapitalizeFirst(const QString &token, int upper) {
  return KlText::UpperCase(QStringView(token).left(upper)) +
         KlText::LowerCase(QStringView(token).mid(upper));
}

// The kinds are those of GetTagTokenKind, and a tagFormat outside 0 to 3 leaves the token as it
// stands.
QString ApplyCase(const QString &token, int kind, int tagFormat) {
  if (tagFormat < 0 || tagFormat > 3)
    return token;
  // Only the name up to and including "=" is re-cased, since a value may depend on its case: with
  // format 1, HREF="Top.html" becomes href="Top.html". The inner call passes kind 4, so it cannot
  // come back here.
  if (kind == 3) {
    const qsizetype nameEnd = token.indexOf(u'=') + 1;
    return ApplyCase(token.left(nameEnd), 4, tagFormat) + token.mid(nameEnd);
  }
  switch (tagFormat) {
    case 0:
      return KlText::UpperCase(token);
    case 1:
      return KlText::LowerCase(token);
    case 2:
      // The count of capitals includes the punctuation in front of the name: three for "</table>",
      // giving "</Table>", two for "<table", giving "<Table", and one for a bare word.
      switch (kind) {
        case 0:
        case 5:
          return CapitalizeFirst(token, 3);
        case 2:
          return CapitalizeFirst(token, 2);
        case 1:
          return KlText::LowerCase(token);
        default:
          return CapitalizeFirst(token, 1);
      }
    default:  // element names upper case, attributes lower case
      return (kind == 0 || kind == 5 || kind == 2) ? KlText::UpperCase(token)
                                                   : KlText::LowerCase(token);
  }
}

// In capitals because it is looked for in the upper-cased text that FirstTagText returns.
const QString XhtmlNamespace = QStringLiteral("HTTP://WWW.W3.ORG/1999/XHTML");

// The upper-cased text of the first tag "<" + name, empty when there is none.
QString FirstTagText(THtmlMethod const &method, TMarkupEditor &editor, const char *name) {
  int start = 0;
  int length = 0;
  if (!method.FindFirstTag(editor, QString::fromLatin1(name), start, length))
    return QString();
  return KlText::UpperCase(editor.TextRange(start, length));
}

}  // namespace

// Loads the list that the destructor writes back, so file and section name must be the same in
// both.
THtmlMethod::THtmlMethod() {
  try {
    Settings().ReadIniVector(IniFile, QStringLiteral("InsertTagLog"), InsertTagLog);
  } catch (const TIniError &) {
    // A damaged list section starts an empty log.
    InsertTagLog.clear();
  }
}

THtmlMethod::~THtmlMethod() {
  WriteWhileClosing([this] {
    Settings().WriteIniVector(IniFile, QStringLiteral("InsertTagLog"), InsertTagLog,
                              static_cast<int>(InsertTagLog.size()));
  });
}

void THtmlMethod::Record(const QString &start, const QString &end, int kind) const {
  if (RecordInsertion)
    RecordInsertion(start, end, kind);
}

// Cuts at blanks, except that a quoted value keeps its own: <a href="x y" id=z> gives <a, then
// href="x y", then id=z>. Two blanks in a row yield an empty token, which lets FormatTag put both
// back when it joins with blanks.
void THtmlMethod::SplitTagTokens(QString text, QStringList &list) {
  list.clear();
  qsizetype blank;
  while ((blank = text.indexOf(u' ')) >= 0) {
    const qsizetype quotedValue = text.indexOf(QLatin1String("=\""));
    if (quotedValue >= 0 && quotedValue < blank) {
      const qsizetype quoteBlank = text.indexOf(QLatin1String("\" "));
      if (quoteBlank >= 0) {
        list.append(text.left(quoteBlank + 1));
        text.remove(0, quoteBlank + 2);
        continue;
      }
      const qsizetype quoteEnd = text.indexOf(QLatin1String("\">"));
      if (quoteEnd >= 0) {
        list.append(text.left(quoteEnd + 2));
        text.remove(0, quoteEnd + 3);
        continue;
      }
      // Neither a blank nor ">" follows a quote, as when the text ends with the value itself
      // (title="a b"), so the whole rest is one token.
      list.append(text);
      return;
    }
    list.append(text.left(blank));
    text.remove(0, blank + 1);
  }
  if (!text.isEmpty())
    list.append(text);
}

// The order of the tests matters: "<!--" also starts with "<!", and both start with "<", so the
// longer prefix has to be tried first. ApplyCase switches on these numbers.
int THtmlMethod::GetTagTokenKind(const QString &token) {
  if (token.startsWith(QLatin1String("</")))
    return 0;
  if (token.startsWith(QLatin1String("<!--")))
    return 1;
  if (token.startsWith(QLatin1String("<!")))
    return 5;
  if (token.startsWith(u'<'))
    return 2;
  if (token.contains(u'='))
    return 3;
  return 4;
}

QString THtmlMethod::FormatTag(const QString &text, bool fragment) const {
  const int tagFormat = ReadHtmlSetting("TagFormat", 1);
  const bool spaceInsideComment = ReadHtmlSetting("SpaceInsideComment", 1) != 0;
  const QString commentBlank = spaceInsideComment ? QStringLiteral(" ") : QString();

  QStringList tokens;
  SplitTagTokens(text, tokens);
  QString result;
  for (const QString &raw : tokens) {
    const QString token = ApplyCase(raw, GetTagTokenKind(raw), tagFormat);
    // Comment marks get their blank on the inner side: with SpaceInsideComment on, "<!--" becomes
    // "<!-- " and "-->" becomes " -->". Other tokens that do not start with "<" get a blank in
    // front, even the first one, unless fragment is set, which joins them without blanks.
    if (token.startsWith(QLatin1String("<!--")) || token.startsWith(QLatin1String("/*")))
      result += token + commentBlank;
    else if (token.startsWith(QLatin1String("-->")) || token.startsWith(QLatin1String("*/")))
      result += commentBlank + token;
    else if (token.startsWith(u'<') || fragment)
      result += token;
    else
      result += u' ' + token;
  }
  return result;
}

void THtmlMethod::InsertTagPair(TMarkupEditor &editor, QString startTag, QString endTag,
                                const QString &innerText, bool noFormat, bool noRecord) {
  if (!noFormat) {
    startTag = FormatTag(startTag, false);
    endTag = FormatTag(endTag, false);
  }
  if (!noRecord)
    Record(startTag, endTag, 0);
  editor.SetSelectedText(startTag + innerText + endTag);
  // Start plus length is the end of the inserted text whether the editor leaves it selected or
  // puts the caret behind it. Inserting <b>, hi and </b> at 10 ends at 19; going back 6 selects
  // the 2 characters from 13. With an empty innerText the caret lands between the tags.
  const int caret = editor.SelectionStart() + editor.SelectionLength();
  editor.SetSelectionStart(caret - static_cast<int>(innerText.size() + endTag.size()));
  editor.SetSelectionLength(static_cast<int>(innerText.size()));
  editor.SetFocus();
  editor.ScrollToCaret();
}

namespace {

// A start tag of an empty element, as XHTML spells names: in lower case (a tag
// the case format left in capitals is not XHTML and stays as it is). A
// declaration or comment is no element, and a tag closed by "/>" already is.
bool IsXhtmlEmptyTag(const QString &tag) {
  if (!tag.startsWith(u'<') || !tag.endsWith(u'>') || tag.endsWith(QLatin1String("/>")))
    return false;
  const QStringView name = ElementNameOfTag(tag);
  return IsEmptyElementName(name) && name == name.toString().toLower();
}

}  // namespace

void THtmlMethod::InsertSingleTag(TMarkupEditor &editor, QString tag, bool noFormat,
                                  bool noRecord) {
  if (!noFormat)
    tag = FormatTag(tag, false);
  // Recorded before the slash is added, so the record holds the tag without it and does not depend
  // on the document type.
  if (!noRecord)
    Record(tag, QString(), 0);
  const int documentTypeFormat = ReadHtmlSetting("DocumentTypeFormat", 0);
  // The same rule as IsXhtmlOutput: 0 means no slash, 2 asks the document, any other value means a
  // slash. It is worked out before the insertion changes the text.
  const bool addSlash =
      documentTypeFormat != 0 && (documentTypeFormat != 2 || IsXhtmlDocument(editor));
  // The slash goes in front of the final ">": "<br>" becomes "<br />".
  if (addSlash && IsXhtmlEmptyTag(tag))
    tag.insert(tag.size() - 1, QLatin1String(" /"));
  editor.SetSelectedText(tag);
  editor.SetFocus();
  editor.ScrollToCaret();
}

// The name must be in capitals and matches as a prefix, so "A" also finds "<ABBR". On failure
// start and length keep their values. The positions come from the upper-cased copy but are used on
// the editor's own text, which relies on upper-casing keeping the length.
bool THtmlMethod::FindFirstTag(TMarkupEditor &editor, const QString &name, int &start,
                               int &length) const {
  const QString text = KlText::UpperCase(editor.Text());
  const qsizetype open = text.indexOf(u'<' + name);
  if (open < 0)
    return false;
  const qsizetype close = text.indexOf(u'>', open);
  if (close < 0)
    return false;
  start = static_cast<int>(open);
  length = static_cast<int>(close - open + 1);
  return true;
}

void THtmlMethod::SelectFirstTag(TMarkupEditor &editor, const QString &name) const {
  int start = 0;
  int length = 0;
  if (!FindFirstTag(editor, name, start, length))
    return;
  editor.SetSelectionStart(start);
  editor.SetSelectionLength(length);
}

bool THtmlMethod::IsXhtmlDocument(TMarkupEditor &editor) const {
  const QString doctype = FirstTagText(*this, editor, "!DOCTYPE");
  if (doctype.isEmpty())
    return false;
  static const char *const xhtmlTypes[] = {
      "-//W3C//DTD XHTML 1.0 STRICT//EN", "-//W3C//DTD XHTML 1.0 TRANSITIONAL//EN",
      "-//W3C//DTD XHTML 1.0 FRAMESET//EN", "-//W3C//DTD XHTML 1.1//EN",
      "-//W3C//DTD XHTML BASIC 1.0"};
  for (const char *type : xhtmlTypes)
    if (doctype.contains(QLatin1String(type)))
      return true;
  // This doctype does not settle the matter, as HTML5 and HTML 4.01 pages start the same way; the
  // namespace in the html tag decides.
  if (doctype.contains(QLatin1String("<!DOCTYPE HTML")))
    return FirstTagText(*this, editor, "HTML").contains(XhtmlNamespace);
  return false;
}

bool THtmlMethod::IsXhtmlOutput(TMarkupEditor &editor) const {
  switch (ReadHtmlSetting("DocumentTypeFormat", 0)) {
    case 0:
      return false;
    case 2:
      return IsXhtmlDocument(editor);
    default:
      return true;
  }
}

TDocumentTypeKind THtmlMethod::GetDocumentTypeKind(TMarkupEditor &editor) const {
  const QString doctype = FirstTagText(*this, editor, "!DOCTYPE");
  if (doctype.isEmpty())
    return dtNone;
  // Compared as a whole, because the older doctypes begin with the same words; with anything more
  // before the ">" the table below decides.
  if (doctype == QLatin1String("<!DOCTYPE HTML>"))
    return dtHtml5;
  struct TRow {
    TDocumentTypeKind Kind;
    const char *Text;
  };
  static const TRow rows[] = {
      {dtHtml40Mobile, "HTML SYSTEM \"HTML40-MOBILE.DTD\""},
      {dtHtml401Strict, "PUBLIC \"-//W3C//DTD HTML 4.01//EN\""},
      {dtHtml401Strict, "PUBLIC \"-//W3C//DTD HTML 4.01 STRICT//EN\""},
      {dtHtml401Transitional, "PUBLIC \"-//W3C//DTD HTML 4.01 TRANSITIONAL//EN\""},
      {dtHtml401Frameset, "PUBLIC \"-//W3C//DTD HTML 4.01 FRAMESET//EN\""},
      {dtCompactHtml10, "PUBLIC \"-//W3C//DTD COMPACT HTML 1.0 DRAFT//EN\""},
      {dtXhtml10Strict, "PUBLIC \"-//W3C//DTD XHTML 1.0 STRICT//EN\""},
      {dtXhtml10Transitional, "PUBLIC \"-//W3C//DTD XHTML 1.0 TRANSITIONAL//EN\""},
      {dtXhtml10Frameset, "PUBLIC \"-//W3C//DTD XHTML 1.0 FRAMESET//EN\""},
      {dtXhtml11, "PUBLIC \"-//W3C//DTD XHTML 1.1//EN\""},
      {dtXhtmlBasic10, "PUBLIC \"-//W3C//DTD XHTML BASIC 1.0//EN\""},
      {dtIso15445, "PUBLIC \"ISO/IEC 15445:1999//DTD HTML//EN\""},
      {dtIso15445, "PUBLIC \"ISO/IEC 15445:1999//DTD HYPERTEXT MARKUP LANGUAGE//EN\""},
  };
  // The quotes belong to the row texts and keep similar identifiers apart, so the order of the
  // rows does not matter. A doctype that matches no row gives dtNone, just like a page without
  // one.
  for (const TRow &row : rows)
    if (doctype.contains(QLatin1String(row.Text)))
      return row.Kind;
  return dtNone;
}

bool THtmlMethod::IsHtml5Document(TMarkupEditor &editor) const {
  return GetDocumentTypeKind(editor) == dtHtml5;
}
