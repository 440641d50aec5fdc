#include "editor/view/EditorClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

QStringList &RegisteredFormats() {
  static QStringList formats;
  return formats;
}

}  // namespace

void RegisterBoxFormats() {
  if (!RegisteredFormats().isEmpty())
    return;
  RegisteredFormats() = {QStringLiteral("MSDEVColumnSelect"), QStringLiteral("TEditor Box Type")};
}

QStringList BoxFormats() {
  RegisterBoxFormats();
  return RegisteredFormats();
}

bool SetClipboardText(const QString &text, bool box) {
  if (text.isEmpty())
    return false;
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return false;
  auto data = std::make_unique<QMimeData>();
  data->setText(text);
  if (box) {
    // Each marker format carries its own copy of the text, zero-terminated
    // UTF-16 as the other editors expect to find it.
    QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
    for (const QString &format : BoxFormats()) data->setData(format, bytes);
  }
  clipboard->setMimeData(data.release());
  return true;
}

namespace {

// What one read of the clipboard found: its text, cut at a NUL as a paste
// takes it, and whether it came as a box.
struct TKeptClipboard {
  QString Text;
  bool Box = false;
};

std::optional<TKeptClipboard> &Kept() {
  static std::optional<TKeptClipboard> kept;
  return kept;
}

QString CutAtNul(QString text) {
  const qsizetype zero = text.indexOf(QChar(0));
  if (zero >= 0)
    text.truncate(zero);
  return text;
}

// Asking the display server about the clipboard is a round trip each time,
// and a paste comes right after a key: the pasted text and its box formats
// are read together, once for each change.
const TKeptClipboard &KeptOrRead() {
  if (!Kept())
    FetchClipboardText();
  if (!Kept())
    Kept().emplace();
  return *Kept();
}

}  // namespace

void WatchClipboardChanges() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return;
  [[maybe_unused]] static const QMetaObject::Connection watching =
      QObject::connect(clipboard, &QClipboard::dataChanged, [] { Kept().reset(); });
}

QString FetchClipboardText() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return {};
  WatchClipboardChanges();
  const QMimeData *data = clipboard->mimeData();
  if (data == nullptr) {
    Kept().emplace();
    return {};
  }
  const QStringList formats = data->formats();
  const QString text = data->hasText() ? data->text() : QString();
  const QStringList box = BoxFormats();
  Kept() = TKeptClipboard{
      CutAtNul(text),
      std::any_of(box.begin(), box.end(), [&](const QString &f) { return formats.contains(f); })};
  return text;
}

QString GetClipboardText() { return KeptOrRead().Text; }

bool ClipboardHasBox() { return KeptOrRead().Box; }

bool ClipboardOffersText() {
  if (Kept())
    return !Kept()->Text.isEmpty();
  QClipboard *clipboard = QGuiApplication::clipboard();
  const QMimeData *data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  return data != nullptr && data->hasText();
}
