/*
 * Implements tag records that share one block of texts and read their own text and name out of it
 * as pieces. The readers go through const access, which leaves the shared block alone, while the
 * writers go through Own(), which gives the record a block of its own first. In a shared source
 * Position and Length choose the piece; once a block is marked Whole, its Text is used entire and
 * they no longer do.
 */
#include "markup/TagData.h"

#include <climits>
#include <utility>

namespace {

QString LowerCaseShared(const QString &text) {
  const QChar *data = text.constData();
  // Looks for the first code unit that lower-casing changes. A text without one is returned as it
  // is, sharing its storage.
  qsizetype first = 0;
  while (first < text.size() && data[first].toLower() == data[first]) ++first;
  if (first == text.size())
    return text;
  QString lower = text;
  QChar *out = lower.data();
  for (qsizetype i = first; i < lower.size(); ++i) out[i] = out[i].toLower();
  return lower;
}

}  // namespace

TTagSource MakeTagSource(const QString &text, bool lowerCase) {
  return TTagSource(new TTagTexts(lowerCase ? LowerCaseShared(text) : text, false));
}

static_assert(sizeof(TTagData) <= 24, "a tag record stays small: lists hold one per token");

TTagData::TTagData(QString text, int position, int length, int kind, int state)
    : Position(position), Length(length), Kind(std::int8_t(kind)), State(std::int8_t(state)) {
  // An empty text gets no block, so the readers must cope with a null FTexts.
  if (!text.isEmpty())
    FTexts = new TTagTexts(std::move(text), true);
}

TTagData::TTagData(TTagSource source, int position, int length, int kind, int state)
    : FTexts(std::move(source)),
      Position(position),
      Length(length),
      Kind(std::int8_t(kind)),
      State(std::int8_t(state)) {}

// The non-const dereference detaches: when other records share the block, this one gets a copy,
// and what is written through the result stays its own. Calling it just to read would make that
// copy for nothing.
TTagTexts &TTagData::Own() {
  if (!FTexts)
    FTexts = new TTagTexts(QString(), true);
  return *FTexts;
}

QStringView TTagData::TextView() const {
  if (!FTexts)
    return QStringView();
  const TTagTexts &texts = *FTexts;
  return texts.Whole ? QStringView(texts.Text) : QStringView(texts.Text).mid(Position, Length);
}

QString TTagData::Text() const {
  if (!FTexts)
    return QString();
  const TTagTexts &texts = *FTexts;
  // A record that spans the whole source returns the shared string without copying characters.
  if (texts.Whole || (Position == 0 && Length == texts.Text.size()))
    return texts.Text;
  return TextView().toString();
}

QStringView TTagData::NameView() const {
  switch (FName) {
    case NoName:
      return QStringView();
    case WholeText:
      return TextView();
    case OwnName:
      return QStringView(std::as_const(FTexts)->Name);
    default:
      // A positive FName counts characters from the second one on: in "<div id=a>" a value of 3
      // gives "div".
      return TextView().mid(1, FName);
  }
}

QString TTagData::Name() const {
  if (FName == OwnName)
    return std::as_const(FTexts)->Name;
  if (FName == WholeText)
    return Text();
  return NameView().toString();
}

QString TTagData::Selector() const {
  return FTexts ? std::as_const(FTexts)->Selector : QString();
}

QString TTagData::IdValue() const {
  return FTexts ? std::as_const(FTexts)->IdValue : QString();
}

QString TTagData::ClassValue() const {
  return FTexts ? std::as_const(FTexts)->ClassValue : QString();
}

void TTagData::SetName(QStringView name) {
  const QStringView text = TextView();
  // The cheap forms come first, and a block is made only for a name that fits none of them. The
  // stored length must fit 16 bits, so a longer name is copied unless it is the whole text.
  if (name.isEmpty()) {
    FName = NoName;
  } else if (name.size() == text.size() && name == text) {
    FName = WholeText;
  } else if (name.size() < text.size() && name.size() <= INT16_MAX &&
             text.mid(1, name.size()) == name) {
    FName = std::int16_t(name.size());
  } else {
    // Copied before the record's texts may move to a block of their own.
    QString copy = name.toString();
    Own().Name = std::move(copy);
    FName = OwnName;
  }
}

void TTagData::SetSelector(const QString &selector) {
  Own().Selector = selector;
}

void TTagData::SetIdValue(const QString &value) {
  Own().IdValue = value;
}

void TTagData::SetClassValue(const QString &value) {
  Own().ClassValue = value;
}

void TTagData::KeepOwnCopy() {
  if (!FTexts || std::as_const(FTexts)->Whole)
    return;
  // The piece is taken while the block still holds the page, since Whole changes what TextView
  // returns. Position and Length keep their values, and a name stored as a length stays valid
  // because it counts within the record's text.
  QString text = TextView().toString();
  TTagTexts &own = Own();
  own.Text = std::move(text);
  own.Whole = true;
}
