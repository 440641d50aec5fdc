#pragma once

#include <QSharedData>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// Kinds of a scanned token.
enum TTagTokenKind : int {
  ttNone = 0,
  ttTag = 1,
  ttText = 2,
  ttComment = 4,
  ttScript = 7,
  ttStyle = 8,
};

// The texts behind tag records: the text a list was scanned from, shared by
// all of its records so that they stay valid after the caller's text is gone,
// or a record's text of its own; and the texts the tools write. A record that
// writes one gets a block of its own (the texts in it stay shared).
struct TTagTexts : QSharedData {
  TTagTexts() = default;
  TTagTexts(QString text, bool whole) : Text(std::move(text)), Whole(whole) {}
  QString Text;
  // Text is the record's whole text, not the page it was scanned from.
  bool Whole = false;
  QString Name;
  QString Selector;
  QString IdValue;
  QString ClassValue;
};
using TTagSource = QSharedDataPointer<TTagTexts>;

// The source for records of text: the text itself, or its copy lower-cased
// code unit by code unit (so every position stays), shared with the text
// when lower-casing changes nothing.
TTagSource MakeTagSource(const QString &text, bool lowerCase);

// One token of the tag scanner. Position counts from 0 in the scanned text.
// The texts are UTF-16 like the document, so a list can be written back
// without losing characters.
//
// A scanned record holds no text of its own: its text is the piece of the
// shared source at Position and Length, and its name a piece of that text.
// The texts the tools write (a name of another shape, the CSS ladder's
// selector, id and class values) live in a block of their own, made only
// for the records that get one. The accessors make strings on demand; the
// views serve where no string is needed.
class TTagData {
 public:
  // A record with a text of its own.
  TTagData(QString text, int position, int length, int kind, int state);
  // A record whose text is source[position, position + length).
  TTagData(TTagSource source, int position, int length, int kind, int state);

  QStringView TextView() const;
  QString Text() const;
  QStringView NameView() const;
  QString Name() const;
  QString Selector() const;
  QString IdValue() const;
  QString ClassValue() const;

  // A name that is a piece of the record's own text (as the scanner's and
  // the checks' names are) is kept as a view into it; any other is copied.
  void SetName(QStringView name);
  void SetSelector(const QString &selector);
  void SetIdValue(const QString &value);
  void SetClassValue(const QString &value);
  // Holds the text in a string of its own, so that a record kept after its
  // list no longer keeps the whole scanned text alive.
  void KeepOwnCopy();

 private:
  TTagTexts &Own();

  // Lists hold one record per token, so a record is kept to three words.
  TTagSource FTexts;

 public:
  int Position = 0;
  int Length = 0;
  int Index = -1;
  std::int8_t Kind = ttNone;
  // 2: a tag that opens a script element, 1: one that opens a style element.
  std::int8_t State = 0;

 private:
  // The name: NoName, WholeText, OwnName, or the length of the piece of
  // the text that starts at its second character.
  enum : std::int16_t { NoName = -1, WholeText = -2, OwnName = -3 };
  std::int16_t FName = NoName;
};

using TTagList = std::vector<TTagData>;
