// Closing tags, rule blocks, comments and declarations as they are typed.
#include "assist/SmartEdit.h"

#include "markup/HtmlMethod.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int LookBack = 1000;

bool OnlyBlanks(const QString &text, bool lineFeeds) {
  for (const QChar c : text)
    if (c != u' ' && !(lineFeeds && c == u'\n'))
      return false;
  return true;
}

}  // namespace

bool TSmartEdit::FinishStartTag(bool closeTag) {
  if (InTag())
    return false;
  const int caret = Caret();
  const int from = std::max(0, caret - LookBack);
  const QString window = Window(from, caret - from);
  const int lt = static_cast<int>(window.lastIndexOf(u'<'));
  if (lt < 0 || window.lastIndexOf(u'>') > lt)
    return false;
  const QString typed = window.mid(lt);
  if (typed.contains(u' ') || typed.contains(u'\n') || THtmlMethod::FindFirstFullWidth(typed) >= 0)
    return false;
  const QString name = typed.mid(1);
  WrittenEndTag.clear();
  if (name.startsWith(u"!--"_s)) {
    WrittenTagClose = u"-->"_s;
  } else {
    const bool isVoid = THtmlMethod::IsVoidElement(name);
    WrittenTagClose = isVoid && FHtml.IsXhtmlOutput(FMarkup) ? u" />"_s : u">"_s;
    if (closeTag && !isVoid)
      WrittenEndTag = u"</"_s + name + u'>';
  }
  FMarkup.SetSelectionLength(0);
  Write(WrittenTagClose + WrittenEndTag);
  FMarkup.SetSelectionStart(caret);
  return true;
}

// A ">" that ends, by hand, a closing text the finished start tag wrote right
// after the caret takes the written one's place, so that typing the whole tag
// and its end tag leaves exactly the characters typed. The tag's own close
// counts only while the caret is still in that tag; an end tag only when the
// rest of it was just typed before the caret.
bool TSmartEdit::TypeOverWrittenClose() {
  if (FMarkup.SelectionLength() != 0)
    return false;
  if (!WrittenTagClose.isEmpty() && (WrittenTagClose != u">"_s || InTag()) &&
      TypeOverWritten(WrittenTagClose))
    return true;
  return !WrittenEndTag.isEmpty() && TypeOverWritten(WrittenEndTag);
}

bool TSmartEdit::TypeOverWritten(QString &written) {
  const int caret = Caret();
  const int length = static_cast<int>(written.size());
  const QString typedPart = written.chopped(1).trimmed();
  const int typedLength = static_cast<int>(typedPart.size());
  if (Window(caret, length) != written || Window(caret - typedLength, typedLength) != typedPart)
    return false;
  FMarkup.SetSelectionLength(length);
  Write(QString());
  written.clear();
  return true;
}

bool TSmartEdit::CloseCssBrace() {
  if (InBraces())
    return false;
  const int caret = Caret();
  const int from = std::max(0, caret - LookBack);
  const QString window = Window(from, caret - from);
  const int open = static_cast<int>(window.lastIndexOf(u'{'));
  if (open < 0 || window.lastIndexOf(u'}') > open || !OnlyBlanks(window.mid(open + 1), false))
    return false;
  const QString lineIndent = THtmlMethod::GetLineIndent(FMarkup, caret);
  const QString declarationIndent =
      FHtml.GetDeclarationIndent(FMarkup, from + open + 1, caret - (from + open));
  Write(u'\n' + declarationIndent + u'\n' + lineIndent + u'}');
  FMarkup.SetSelectionStart(caret + 1 + static_cast<int>(declarationIndent.size()));
  return true;
}

bool TSmartEdit::CloseCssComment() {
  if (InComment())
    return false;
  const int caret = Caret();
  const int from = std::max(0, caret - LookBack);
  const QString window = Window(from, caret - from);
  const int open = static_cast<int>(window.lastIndexOf(u"/*"_s));
  if (open < 0 || window.lastIndexOf(u"*/"_s) > open || open + 2 != window.size())
    return false;
  Write(u"  */"_s);
  FMarkup.SetSelectionStart(caret + 1);
  return true;
}

bool TSmartEdit::CloseCssSemicolon() {
  auto &editor = FMarkup;
  if (THtmlMethod::IsCaretBetween(editor, u":"_s, u";"_s))
    return false;
  const int caret = Caret();
  const int from = std::max(0, caret - LookBack);
  const QString window = Window(from, caret - from);
  const int colon = static_cast<int>(window.lastIndexOf(u':'));
  if (colon < 0 || window.lastIndexOf(u';') > colon || !OnlyBlanks(window.mid(colon + 1), false))
    return false;
  Write(u";"_s);
  FMarkup.SetSelectionStart(caret);
  return true;
}

bool TSmartEdit::MakeCssCommentBanner() {
  if (InBanner())
    return false;
  const int caret = Caret();
  const int from = std::max(0, caret - LookBack);
  const QString window = Window(from, caret - from);
  const int open = static_cast<int>(window.lastIndexOf(u"/*"_s));
  if (open < 0 || window.lastIndexOf(u"*/"_s) > open || !OnlyBlanks(window.mid(open + 2), true))
    return false;
  const QString lineIndent = THtmlMethod::GetLineIndent(FMarkup, caret);
  int start = 0;
  int length = 0;
  if (!THtmlMethod::FindEnclosingPair(FMarkup, start, length, u"/*"_s, u"*/"_s))
    return false;
  const int total = FMarkup.TextLength();
  const int selectLength = std::min(length + 1, total - (start - 1));
  const QString comment = Window(start - 1, selectLength);
  QString inner = comment.mid(2);
  const int close = static_cast<int>(inner.indexOf(u"*/"_s));
  if (close >= 0)
    inner.remove(close, 2);
  FMarkup.SetSelectionStart(start - 1);
  FMarkup.SetSelectionLength(selectLength);
  Write(u"/*-------------------------\n"_s);
  const int middle = Caret();
  Write(u'\n' + lineIndent + u"--------------------------*/\n"_s);
  FMarkup.SetSelectionStart(middle);
  Write(inner.trimmed());
  FMarkup.SetSelectionStart(middle);
  return true;
}
