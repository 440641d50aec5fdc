#include "editor/view/EditorClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>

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

std::optional<QString> &KeptText() {
  static std::optional<QString> kept;
  return kept;
}

}  // namespace

void WatchClipboardChanges() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return;
  [[maybe_unused]] static const QMetaObject::Connection watching =
      QObject::connect(clipboard, &QClipboard::dataChanged, [] { KeptText().reset(); });
}

QString FetchClipboardText() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return {};
  WatchClipboardChanges();
  const QMimeData *data = clipboard->mimeData();
  KeptText() = data != nullptr && data->hasText() ? data->text() : QString();
  return *KeptText();
}

QString GetClipboardText() {
  QString text = KeptText() ? *KeptText() : FetchClipboardText();
  const qsizetype zero = text.indexOf(QChar(0));
  if (zero >= 0)
    text.truncate(zero);
  return text;
}

bool ClipboardHasBox() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return false;
  const QMimeData *data = clipboard->mimeData();
  if (data == nullptr)
    return false;
  for (const QString &format : BoxFormats())
    if (data->hasFormat(format))
      return true;
  return false;
}
