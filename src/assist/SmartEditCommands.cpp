// The picture-size and comment-toggle commands of the coding menu.
#include "assist/SmartEdit.h"

#include "markup/CharacterReferences.h"
#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// Edits the markup around the caret, with positions from the enclosing-pair search counted from 1,
// hence the `start - 1` passed to Window and the selection. The size command reads the tag's
// source, has the host load that picture and writes its width, then its height, into the tag. The
// comment command hands a selection to the host, or else unwraps the comment around the caret.
bool TSmartEdit::UpdateImageSize() {
  int start = 0;
  int length = 0;
  if (!THtmlMethod::FindEnclosingPair(FMarkup, start, length, u"<"_s, u">"_s))
    return false;
  const QString tag = Window(start - 1, length);
  // Only the tag test ignores case: the file system does not, so the path
  // keeps the case it was written in.
  const QString lower = tag.toLower();
  // Lowercasing can change the length of some Unicode text; equal sizes are required because
  // offsets found in `lower` are used to cut from `tag`.
  if (!lower.startsWith(u"<img"_s) || lower.size() != tag.size())
    return false;
  const QString lowerSource = THtmlMethod::GetTagTextAttribute(lower, u"src="_s);
  const int at = static_cast<int>(lower.indexOf(lowerSource, lower.indexOf(u"src="_s)));
  const QString source = at >= 0 ? tag.mid(at, lowerSource.size()) : lowerSource;
  const QString active = FHost.ActiveFileName ? FHost.ActiveFileName() : QString();
  const QString base = !active.isEmpty() && NativePath::Stat(active).IsFile
                           ? QFileInfo(active).absolutePath()
                           : (FHost.CurrentFolder ? FHost.CurrentFolder() : QString());
  // The picture a browser loads: "a&amp;b.png" names a&b.png.
  const QString path = THtmlMethod::GetLinkedFile(CharacterReferences::Decoded(source), base);
  QImage picture;
  if (!FHost.LoadPicture || !FHost.LoadPicture(path, picture) || picture.isNull())
    return false;
  FHtml.SetTagAttribute(FMarkup, u"width="_s, QString::number(picture.width()), start, length);
  // Writing the width can change the tag's length, so the span is found again before the height
  // goes in. Failure here still returns true, as the document has already been edited.
  if (!THtmlMethod::FindEnclosingPair(FMarkup, start, length, u"<"_s, u">"_s))
    return true;
  FHtml.SetTagAttribute(FMarkup, u"height="_s, QString::number(picture.height()), start, length);
  return true;
}

void TSmartEdit::ToggleComment() {
  if (FMarkup.SelectionLength() != 0) {
    if (FHost.CommentSelection)
      FHost.CommentSelection();
    return;
  }
  FMarkup.SetSelectionLength(0);
  struct TCommentKind {
    QString Open;
    QString Close;
  };
  // The CSS pair is tried first, and only the first kind found is unwrapped.
  for (const TCommentKind &kind : {TCommentKind{u"/*"_s, u"*/"_s}, TCommentKind{u"<!--"_s, u"-->"_s}}) {
    int start = 0;
    int length = 0;
    if (!THtmlMethod::FindEnclosingPair(FMarkup, start, length, kind.Open, kind.Close))
      continue;
    const QString comment = Window(start - 1, length);
    const QString inner =
        comment.mid(kind.Open.size(), comment.size() - kind.Open.size() - kind.Close.size())
            .trimmed();
    FMarkup.SetSelectionStart(start - 1);
    FMarkup.SetSelectionLength(length);
    Write(inner);
    // The bared text stays selected, so unless it is empty, the next toggle goes to the host's
    // CommentSelection.
    FMarkup.SetSelectionStart(start - 1);
    FMarkup.SetSelectionLength(static_cast<int>(inner.size()));
    return;
  }
}
