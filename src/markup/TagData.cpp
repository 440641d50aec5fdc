#include "markup/TagData.h"

namespace {

QString LowerCaseShared(const QString &text) {
  const QChar *data = text.constData();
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
  return TTagSource(new TTagSourceText(lowerCase ? LowerCaseShared(text) : text));
}

static_assert(sizeof(TTagData) <= 40, "a tag record stays small: lists hold one per token");

TTagData::TTagData(QString text, int position, int length, int kind, int state)
    : Position(position), Length(length), Kind(kind), State(state) {
  if (!text.isEmpty())
    Own().Text = std::move(text);
}

TTagData::TTagData(TTagSource source, int position, int length, int kind, int state)
    : FSource(std::move(source)), Position(position), Length(length), Kind(kind), State(state) {}

TTagData::TOwnTexts &TTagData::Own() {
  if (!FOwn)
    FOwn = new TOwnTexts;
  return *FOwn;
}

QStringView TTagData::TextView() const {
  if (FSource)
    return QStringView(FSource->Text).mid(Position, Length);
  return FOwn ? QStringView(FOwn->Text) : QStringView();
}

QString TTagData::Text() const {
  if (FSource && Position == 0 && Length == FSource->Text.size())
    return FSource->Text;
  if (!FSource)
    return FOwn ? FOwn->Text : QString();
  return TextView().toString();
}

QStringView TTagData::NameView() const {
  switch (FName) {
    case NoName:
      return QStringView();
    case WholeText:
      return TextView();
    case OwnName:
      return QStringView(FOwn->Name);
    default:
      return TextView().mid(1, FName);
  }
}

QString TTagData::Name() const {
  if (FName == OwnName)
    return FOwn->Name;
  if (FName == WholeText)
    return Text();
  return NameView().toString();
}

QString TTagData::Selector() const {
  return FOwn ? FOwn->Selector : QString();
}

QString TTagData::IdValue() const {
  return FOwn ? FOwn->IdValue : QString();
}

QString TTagData::ClassValue() const {
  return FOwn ? FOwn->ClassValue : QString();
}

void TTagData::SetName(QStringView name) {
  const QStringView text = TextView();
  if (name.isEmpty()) {
    FName = NoName;
  } else if (name.size() == text.size() && name == text) {
    FName = WholeText;
  } else if (name.size() < text.size() && text.mid(1, name.size()) == name) {
    FName = static_cast<int>(name.size());
  } else {
    // Copied before the record's own block may move.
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
  if (!FSource)
    return;
  QString text = TextView().toString();
  FSource.reset();
  if (!text.isEmpty() || FOwn)
    Own().Text = std::move(text);
}
