#pragma once

#include <QString>

#include <vector>

// What a closing text the assistant wrote after the caret ends.
enum class TCloserKind {
  TagClose,      // ">", " />" or "-->" of a start tag finished by a blank
  EndTag,        // "</name>" written with it
  CssBlock,      // "}" of a rule block written with its "{"
  CssComment,    // "*/" written with its "/*"
  CssSemicolon,  // ";" written after a declaration's ":" (or an accepted property)
  CommentBlank,  // the blank written between "/*" and the caret
  // That blank once the next key typed was not a blank: the user did not
  // type it, and it goes when the comment is closed on its written "*/".
  UntypedCommentBlank,
};

// A closing text the assistant wrote into a document. It belongs to that
// document's text (a tab's text read anew is another one, a tab saved under
// another name keeps it), moves with the edits before it and is forgotten by an edit that
// reaches into it or into what it closes, so that a closer the user types
// takes its place only where it still stands as written.
struct TWrittenCloser {
  QString Document;
  TCloserKind Kind = TCloserKind::TagClose;
  int Position = 0;  // offset of its first code unit
  QString Text;
  // The offset of what it closes: the start tag's "<", the block's "{" or
  // the comment's "/*".
  int OpenPosition = 0;
  QString Element;  // an end tag's element name as typed

  int End() const { return Position + static_cast<int>(Text.size()); }
};

class TWrittenClosers {
 public:
  void Remember(TWrittenCloser closer);
  // `removed` code units at `position` of the document's text gave way to
  // `inserted` ones; a removal of the whole text forgets its closers. The
  // closers of other documents stay as they are.
  void SpanChanged(const QString &document, int position, int removed, int inserted);
  // The closer of this kind in the document that stands exactly at the
  // position, or the nearest one after it; nullptr when there is none.
  const TWrittenCloser *At(const QString &document, TCloserKind kind, int position) const;
  const TWrittenCloser *NextFrom(const QString &document, TCloserKind kind, int position) const;
  void Forget(const TWrittenCloser *closer);
  void ForgetKind(TCloserKind kind);
  void ChangeKind(TCloserKind from, TCloserKind to);
  int Count() const { return static_cast<int>(FClosers.size()); }

  // Closers left unused are dropped oldest first beyond this many.
  static constexpr int MaxKept = 64;

 private:
  std::vector<TWrittenCloser> FClosers;
};
