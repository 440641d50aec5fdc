#include "MessageBox.h"

#include "MiddleText.h"

#include <QMessageBox>

namespace {

TMessageBoxAnswerer &Answerer() {
  static TMessageBoxAnswerer answerer;
  return answerer;
}

struct ButtonSet {
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton Order[3];
};

ButtonSet ButtonsFor(unsigned type) {
  using B = QMessageBox;
  switch (type) {
  case MB_OKCANCEL: return {B::Ok | B::Cancel, {B::Ok, B::Cancel, B::NoButton}};
  case MB_ABORTRETRYIGNORE:
    return {B::Abort | B::Retry | B::Ignore, {B::Abort, B::Retry, B::Ignore}};
  case MB_YESNOCANCEL: return {B::Yes | B::No | B::Cancel, {B::Yes, B::No, B::Cancel}};
  case MB_YESNO: return {B::Yes | B::No, {B::Yes, B::No, B::NoButton}};
  case MB_RETRYCANCEL: return {B::Retry | B::Cancel, {B::Retry, B::Cancel, B::NoButton}};
  default: return {B::Ok, {B::Ok, B::NoButton, B::NoButton}};
  }
}

QMessageBox::Icon IconFor(unsigned icon) {
  switch (icon) {
  case MB_ICONERROR: return QMessageBox::Critical;
  case MB_ICONQUESTION: return QMessageBox::Question;
  case MB_ICONWARNING: return QMessageBox::Warning;
  case MB_ICONINFORMATION: return QMessageBox::Information;
  default: return QMessageBox::NoIcon;
  }
}

int ResultOf(QMessageBox::StandardButton button) {
  switch (button) {
  case QMessageBox::Ok: return IDOK;
  case QMessageBox::Abort: return IDABORT;
  case QMessageBox::Retry: return IDRETRY;
  case QMessageBox::Ignore: return IDIGNORE;
  case QMessageBox::Yes: return IDYES;
  case QMessageBox::No: return IDNO;
  default: return IDCANCEL;
  }
}

// No line of a box is longer than a long path: names and values from files
// are cut in their middle, so a damaged file cannot make a box that takes
// minutes to lay out or that no screen can show.
constexpr qsizetype MaxLineLength = 400;

QString ShortenLongLines(const QString &text) {
  if (text.size() <= MaxLineLength)
    return text;
  QStringList lines = text.split(u'\n');
  for (QString &line : lines) line = MiddleText::Shorten(line, MaxLineLength);
  return lines.join(u'\n');
}

}  // namespace

TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer) {
  TMessageBoxAnswerer previous = std::move(Answerer());
  Answerer() = std::move(answerer);
  return previous;
}

int MessageBox(QWidget *parent, const QString &fullText, const QString &caption, unsigned flags) {
  const QString text = ShortenLongLines(fullText);
  if (Answerer())
    return Answerer()({text, caption, flags});
  const ButtonSet set = ButtonsFor(flags & MB_TYPEMASK);
  QMessageBox box(IconFor(flags & MB_ICONMASK), caption, text, set.Buttons, parent);
  const unsigned defIndex = (flags & MB_DEFMASK) >> 8;
  if (defIndex < 3 && set.Order[defIndex] != QMessageBox::NoButton)
    box.setDefaultButton(set.Order[defIndex]);
  const int pressed = box.exec();
  if (set.Buttons.testFlag(static_cast<QMessageBox::StandardButton>(pressed)))
    return ResultOf(static_cast<QMessageBox::StandardButton>(pressed));
  // Closed without a button: never read that as a consent. Cancel where there
  // is one, else No, else the first button (OK, Abort).
  if (set.Buttons.testFlag(QMessageBox::Cancel))
    return IDCANCEL;
  if (set.Buttons.testFlag(QMessageBox::No))
    return IDNO;
  return ResultOf(set.Order[0]);
}
