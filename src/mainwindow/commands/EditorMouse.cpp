/*
 * Turns a dropped file into markup at the caret. InsertDroppedFile looks for the angle brackets
 * and the braces around the caret, then makes one edit: a url() value when only braces enclose it,
 * an attribute when a tag does, a whole new tag otherwise. Both spans are measured before that
 * edit, because their offsets hold only for the unchanged text. WheelScrollCode stands apart and
 * shares nothing with the insertion.
 */
#include "mainwindow/commands/EditorMouse.h"

#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"

#include <QFileInfo>
#include <QStringList>

namespace EditorMouse {

namespace {

// Start is the 0-based offset just behind the opening character, and Length counts both
// delimiters. For "<a>" at offset 10, Start is 11 and Length is 3, so the whole tag is read from
// Start - 1.
struct TSpan {
  bool Found = false;
  int Start = 0;
  int Length = 0;
};

// Callers test Found before they use Start or Length.
TSpan EnclosingSpan(TMarkupEditor &editor, const char *open, const char *close) {
  TSpan span;
  span.Found = THtmlMethod::FindEnclosingPair(editor, span.Start, span.Length,
                                              QString::fromLatin1(open), QString::fromLatin1(close));
  return span;
}

// Expects the text to begin with "<". In "<IMG src=x>" the space is at 4, so three characters from
// 1 give "img"; in "<p>" there is no space and the ">" at 2 ends the name.
QString TagName(const QString &tag) {
  qsizetype end = tag.indexOf(u' ');
  if (end < 0)
    end = tag.indexOf(u'>');
  return KlText::LowerCase(tag.mid(1, end < 0 ? -1 : end - 1));
}

// The attribute a dropped file fills in a tag of this name; empty for none.
QString AttributeFor(const QString &name, bool isPicture) {
  static const QStringList hrefTags = {QStringLiteral("a"), QStringLiteral("area"),
                                       QStringLiteral("link"), QStringLiteral("base")};
  static const QStringList srcTags = {
      QStringLiteral("script"), QStringLiteral("audio"), QStringLiteral("embed"),
      QStringLiteral("source"), QStringLiteral("track"), QStringLiteral("video"),
      QStringLiteral("iframe"), QStringLiteral("frame")};
  // These two take a file only when it is a picture; otherwise the empty result makes
  // InsertIntoTag refuse the drop.
  if (name == QLatin1String("img") || name == QLatin1String("input"))
    return isPicture ? QStringLiteral("src=") : QString();
  if (hrefTags.contains(name))
    return QStringLiteral("href=");
  if (srcTags.contains(name))
    return QStringLiteral("src=");
  return QString();
}

// Returns false with the text untouched when the tag has no attribute for the file. The caller
// does not fall back to InsertTag then, since a new tag would land inside this one.
bool InsertIntoTag(TMarkupEditor &editor, THtmlMethod &html, const TSpan &tag, bool isPicture,
                   const QString &path) {
  const QString attribute =
      AttributeFor(TagName(editor.TextRange(tag.Start - 1, tag.Length)), isPicture);
  if (attribute.isEmpty())
    return false;
  html.SetTagAttribute(editor, attribute, path, tag.Start, tag.Length);
  return true;
}

void InsertTag(TMarkupEditor &editor, THtmlMethod &html, const TDroppedFile &file,
               const QString &path) {
  // The suffix comes from the full path and is lowered, so "MENU.JS" counts as js. The picture
  // flag is tested first and overrides the suffix.
  const QString extension = KlText::LowerCase(QFileInfo(file.FullPath).suffix());
  if (file.IsPicture) {
    html.InsertSingleTag(editor, QStringLiteral("<img src=\"") + path + QStringLiteral("\">"),
                         false, false);
  } else if (extension == QLatin1String("css")) {
    html.InsertSingleTag(editor,
                         QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") +
                             path + QStringLiteral("\" media=\"all\">"),
                         false, false);
  } else if (extension == QLatin1String("js")) {
    html.InsertTagPair(editor,
                       QStringLiteral("<script type=\"text/javascript\" src=\"") + path +
                           QStringLiteral("\">"),
                       QStringLiteral("</script>"), QString(), false, false);
  } else {
    html.InsertTagPair(editor, QStringLiteral("<a href=\"") + path + QStringLiteral("\">"),
                       QStringLiteral("</a>"), QString(), false, false);
  }
}

// The property of the declaration at the caret when it takes a url value,
// else background-image.
QString UrlProperty(TMarkupEditor &editor, const TSpan &rule) {
  // The colon belongs to each entry so that the prefix test matches a complete property name; it
  // is cut off again before the name is returned.
  static const QStringList urlProperties = {
      QStringLiteral("background-image:"), QStringLiteral("list-style-image:"),
      QStringLiteral("cursor:"),           QStringLiteral("content:"),
      QStringLiteral("cue-after:"),        QStringLiteral("cue-before:"),
      QStringLiteral("play-during:")};
  TKlParser parser;
  parser.SetText(editor.TextRange(rule.Start - 1, rule.Length));
  parser.SplitCssTokens();
  // The parsed text starts at the brace, offset rule.Start - 1, and the position counts from 1.
  // With the brace at 20, Start is 21; a caret at 25 gives 6, the character right after the caret.
  TKlString token = parser.GetTokenAt(editor.SelectionStart() - rule.Start + 2);
  // With the caret in a value, the name in front of it decides the property.
  if (token.Kind == tkCssValue)
    token = parser.GetPrevTokenOfKind(tkCssName);
  if (token.Kind == tkCssName)
    for (const QString &property : urlProperties)
      if (token.Text.startsWith(property))
        return token.Text.chopped(1);
  return QStringLiteral("background-image");
}

void InsertIntoRule(TMarkupEditor &editor, THtmlMethod &html, const TSpan &rule,
                    const QString &path) {
  // A missing key counts as 1, so the default form is url('a.png'); 0 gives url(a.png).
  const bool quoted = Settings().ReadIniInteger(QStringLiteral("Kestline.ini"),
                                                QStringLiteral("STYLESHEET"),
                                                QStringLiteral("InsertQuoteInUrlFunc"), 1) != 0;
  const QString quote = quoted ? QStringLiteral("'") : QString();
  html.SetRuleProperty(editor, UrlProperty(editor, rule),
                       QStringLiteral("url(") + quote + path + quote + u')', rule.Start,
                       rule.Length);
}

}  // namespace

bool InsertDroppedFile(TMarkupEditor &editor, THtmlMethod &html, const TDroppedFile &file,
                       const QString &relativePath) {
  if (relativePath.isEmpty())
    return false;
  const TSpan tag = EnclosingSpan(editor, "<", ">");
  const TSpan rule = EnclosingSpan(editor, "{", "}");
  bool inserted = true;
  // A tag wins over a rule when both enclose the caret.
  if (rule.Found && !tag.Found)
    InsertIntoRule(editor, html, rule, relativePath);
  else if (tag.Found)
    inserted = InsertIntoTag(editor, html, tag, file.IsPicture, relativePath);
  else
    InsertTag(editor, html, file, relativePath);
  // The focus moves to the editor only after a successful insertion; a refused drop leaves it
  // where it was.
  if (inserted)
    editor.SetFocus();
  return inserted;
}

// Only the sign counts: deltas of 120 and 240 give the same code, one scroll request per event.
int WheelScrollCode(int delta) {
  if (delta > 0)
    return SB_WHEELUP;
  if (delta < 0)
    return SB_WHEELDOWN;
  return 0;
}

}  // namespace EditorMouse
