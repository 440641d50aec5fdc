// Closing tags, rule blocks, comments and declarations as they are typed.
#include "markup/EmptyElements.h"
#include "assist/SmartEdit.h"

#include "markup/HtmlMethod.h"
#include "markup/TagData.h"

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
  const QString name = ElementNameOfTag(typed).toString();
  QString tagClose;
  QString endTag;
  if (name.startsWith(u"!--"_s)) {
    tagClose = u"-->"_s;
  } else {
    const bool xhtmlEmpty = IsEmptyElementName(name) && FHtml.IsXhtmlOutput(FMarkup);
    tagClose = xhtmlEmpty ? u" />"_s : u">"_s;
    if (closeTag && !NameOpensNothing(name))
      endTag = u"</"_s + name + u'>';
  }
  FMarkup.SetSelectionLength(0);
  Write(tagClose + endTag);
  const int open = from + lt;
  RememberWritten(TCloserKind::TagClose, caret, tagClose, open);
  if (!endTag.isEmpty())
    RememberWritten(TCloserKind::EndTag, caret + static_cast<int>(tagClose.size()), endTag, open,
                    name);
  FMarkup.SetSelectionStart(caret);
  return true;
}

void TSmartEdit::RememberWritten(TCloserKind kind, int position, const QString &text,
                                 int openPosition, const QString &element) {
  WrittenClosers.Remember(
      TWrittenCloser{DocumentId(), kind, position, text, openPosition, element});
}

// A ">" that ends, by hand, a closing text the finished start tag wrote right
// after the caret takes the written one's place, so that typing the whole tag
// and its end tag leaves exactly the characters typed. The tag's own close
// counts only while the caret is still in that tag; an end tag only when the
// rest of it was just typed before the caret and closes the very element the
// end tag was written for, not one of the same name inside it.
bool TSmartEdit::TypeOverWrittenClose() {
  if (FMarkup.SelectionLength() != 0)
    return false;
  const QString document = DocumentId();
  const int caret = Caret();
  if (const TWrittenCloser *close = WrittenClosers.At(document, TCloserKind::TagClose, caret);
      close && (close->Text != u">"_s || InTag()) && TypeOverWritten(close))
    return true;
  const TWrittenCloser *endTag = WrittenClosers.At(document, TCloserKind::EndTag, caret);
  return endTag && ClosesWrittenElement(*endTag) && TypeOverWritten(endTag);
}

bool TSmartEdit::TypeOverWritten(const TWrittenCloser *written) {
  const int caret = Caret();
  const int length = static_cast<int>(written->Text.size());
  const QString typedPart = written->Text.chopped(1).trimmed();
  const int typedLength = static_cast<int>(typedPart.size());
  if (Window(caret, length) != written->Text ||
      Window(caret - typedLength, typedLength) != typedPart)
    return false;
  WrittenClosers.Forget(written);
  FMarkup.SetSelectionLength(length);
  Write(QString());
  return true;
}

// The end tag being typed before the caret, with the ">" about to be typed,
// is the partner of the start tag the written end tag belongs to.
bool TSmartEdit::ClosesWrittenElement(const TWrittenCloser &endTag) const {
  const int caret = Caret();
  if (endTag.OpenPosition >= caret)
    return false;
  const QString span = Window(endTag.OpenPosition, caret - endTag.OpenPosition) + u'>';
  TTagList tags;
  THtmlMethod::ListTagsNamed(span, tags, endTag.Element);
  THtmlMethod::FilterTagList(tags, false, true, false, false);
  int match = 0;
  if (tags.empty() || tags.front().Position != 0 ||
      !THtmlMethod::FindMatchingTag(tags, 0, match, false))
    return false;
  return tags[match].Position + tags[match].Length == span.size();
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
  const QString block = u'\n' + declarationIndent + u'\n' + lineIndent + u'}';
  Write(block);
  RememberWritten(TCloserKind::CssBlock, caret + static_cast<int>(block.size()) - 1, u"}"_s,
                  from + open);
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
  RememberWritten(TCloserKind::CommentBlank, caret, u" "_s, from + open);
  RememberWritten(TCloserKind::CssComment, caret + 2, u"*/"_s, from + open);
  FMarkup.SetSelectionStart(caret + 1);
  return true;
}

// The written closer of this kind that follows `from` with nothing but
// blanks and at most one line break between; lineEnd is the offset right
// after that line break (the closer's own indent follows it), -1 without one.
const TWrittenCloser *TSmartEdit::WrittenCssCloserAfterGap(TCloserKind kind, int from,
                                                           int &lineEnd) const {
  const TWrittenCloser *closer = WrittenClosers.NextFrom(DocumentId(), kind, from);
  if (!closer || closer->Text != Window(closer->Position, static_cast<int>(closer->Text.size())))
    return nullptr;
  if (closer->Position - from > LookBack)
    return nullptr;
  const QString gap = Window(from, closer->Position - from);
  if (gap.count(u'\n') > 1 || !OnlyBlanks(QString(gap).remove(u'\t'), true))
    return nullptr;
  const int lineBreak = static_cast<int>(gap.indexOf(u'\n'));
  lineEnd = lineBreak < 0 ? -1 : from + lineBreak + 1;
  return closer;
}

// The closer typed by hand lands on the written one and the caret moves past
// it. Blanks between the two on one line go. Across the line break, a typed
// closer that began a line of its own takes that line with it (the written
// closer keeps its own line and indent); one typed after other text only
// goes itself. A blank at `blankAt` (before the typed closer) goes in the
// same edit, so that one undo brings back what the key took.
void TSmartEdit::TakeWrittenCssCloser(const TWrittenCloser *closer, int typedFrom, int lineEnd,
                                      int blankAt) {
  const int caret = Caret();
  const int after = closer->End();
  int removeFrom = typedFrom;
  int removeTo = closer->Position;
  if (lineEnd >= 0) {
    const int from = std::max(0, typedFrom - LookBack);
    const QString before = Window(from, typedFrom - from);
    const int lineBreak = static_cast<int>(before.lastIndexOf(u'\n'));
    const bool blankLine = (lineBreak >= 0 || from == 0) &&
                           OnlyBlanks(before.mid(lineBreak + 1).remove(u'\t'), false);
    const int lineStart = from + lineBreak + 1;
    removeFrom = blankLine ? lineStart : typedFrom;
    removeTo = blankLine ? lineEnd : caret;
  }
  WrittenClosers.Forget(closer);
  const int editFrom = blankAt >= 0 ? blankAt : removeFrom;
  const QString kept = blankAt >= 0 ? Window(blankAt + 1, removeFrom - blankAt - 1) : QString();
  FMarkup.SetSelectionStart(editFrom);
  FMarkup.SetSelectionLength(removeTo - editFrom);
  Write(kept);
  FMarkup.SetSelectionStart(after - (removeTo - removeFrom) - (blankAt >= 0 ? 1 : 0));
}

// The text between the block's "{" and the caret holds as many "}" as "{":
// the "}" typed closes that block, not one inside it. A ";" written for the
// last declaration stands between them as typed.
bool TSmartEdit::StepOverWrittenBrace() {
  if (FMarkup.SelectionLength() != 0)
    return false;
  const int caret = Caret();
  const bool afterSemicolon = WrittenSemicolonAtCaret() != nullptr;
  const int from = afterSemicolon ? caret + 1 : caret;
  int lineEnd = -1;
  const TWrittenCloser *closer = WrittenCssCloserAfterGap(TCloserKind::CssBlock, from, lineEnd);
  if (!closer || closer->OpenPosition >= caret)
    return false;
  const QString inside = Window(closer->OpenPosition + 1, caret - closer->OpenPosition - 1);
  if (inside.count(u'{') != inside.count(u'}'))
    return false;
  if (afterSemicolon)
    StepOverWrittenSemicolon();
  TakeWrittenCssCloser(closer, from, lineEnd);
  return true;
}

// "/" typed after a "*" inside the written comment ends it on the written "*/".
// The blank written after its "/*" goes with it unless it was typed over:
// "/*x*/" typed whole stays as typed.
bool TSmartEdit::CompleteWrittenComment() {
  if (FMarkup.SelectionLength() != 0)
    return false;
  const int caret = Caret();
  if (Window(caret - 1, 1) != u"*"_s)
    return false;
  int lineEnd = -1;
  const TWrittenCloser *closer = WrittenCssCloserAfterGap(TCloserKind::CssComment, caret, lineEnd);
  if (!closer || closer->OpenPosition + 2 > caret - 1)
    return false;
  if (Window(closer->OpenPosition + 2, caret - 1 - (closer->OpenPosition + 2)).contains(u"*/"_s))
    return false;
  const int blankAt = closer->OpenPosition + 2;
  const bool untypedBlank =
      WrittenClosers.At(DocumentId(), TCloserKind::UntypedCommentBlank, blankAt) &&
      Window(blankAt, 1) == u" "_s;
  TakeWrittenCssCloser(closer, caret - 1, lineEnd, untypedBlank ? blankAt : -1);
  return true;
}

// A blank typed right where the comment's written blank put the caret is
// that blank: "/* x */" typed whole stays as typed.
bool TSmartEdit::StepOverCommentBlank() {
  const int caret = Caret();
  const TWrittenCloser *blank =
      WrittenClosers.At(DocumentId(), TCloserKind::CommentBlank, caret - 1);
  if (!blank || FMarkup.SelectionLength() != 0 || Window(caret - 1, 1) != u" "_s)
    return false;
  WrittenClosers.Forget(blank);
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
  RememberWritten(TCloserKind::CssSemicolon, caret, u";"_s, from + colon);
  FMarkup.SetSelectionStart(caret);
  return true;
}

// The ";" this program wrote for the declaration the caret is in, standing
// right after the caret as written.
const TWrittenCloser *TSmartEdit::WrittenSemicolonAtCaret() const {
  if (FMarkup.SelectionLength() != 0)
    return nullptr;
  const int caret = Caret();
  const TWrittenCloser *semicolon =
      WrittenClosers.At(DocumentId(), TCloserKind::CssSemicolon, caret);
  return semicolon && Window(caret, 1) == u";"_s ? semicolon : nullptr;
}

// A key that ends the declaration (Enter, "}") ends it after the ";" written
// for it, so that what follows never lands between the value and its ";".
bool TSmartEdit::StepOverWrittenSemicolon() {
  const TWrittenCloser *semicolon = WrittenSemicolonAtCaret();
  if (!semicolon)
    return false;
  WrittenClosers.Forget(semicolon);
  FMarkup.SetSelectionStart(Caret() + 1);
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
