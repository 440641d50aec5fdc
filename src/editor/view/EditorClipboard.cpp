#include "editor/view/EditorClipboard.h"

#include "platform/ClipboardRead.h"
#include "platform/WorkerPieces.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

namespace {

// What the clipboard's reads have come to since its last change.
struct TClipboardState {
  std::optional<TClipboardText> Kept;
  // Grows with each change: a read answers for the change it was made for.
  quint64 Change = 0;
  bool Reading = false;
  // The last change whose read went unanswered: questions about it start no
  // new read, a paste does.
  std::optional<quint64> Unanswered;
  std::vector<std::pair<QPointer<QObject>, std::function<void(const TClipboardText &)>>> Waiting;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> Listeners;
};

TClipboardState &State() {
  static TClipboardState state;
  return state;
}

// A large text is searched on several threads.
QString CutAtNul(QString text) {
  const qsizetype zero = FirstIndexOf(text, QChar(0));
  if (zero >= 0)
    text.truncate(zero);
  return text;
}

TClipboardText TextOf(const TClipboardContent &content) {
  TClipboardText text{content.Answered, CutAtNul(content.Text), false};
  const QStringList box = BoxFormats();
  text.Box = std::any_of(box.begin(), box.end(),
                         [&](const QString &f) { return content.Formats.contains(f); });
  return text;
}

void Answer(quint64 change, const TClipboardContent &content) {
  TClipboardState &state = State();
  // A later change has a read of its own once anything waits for one.
  if (change != state.Change)
    return;
  state.Reading = false;
  const TClipboardText text = TextOf(content);
  if (text.Answered)
    state.Kept = text;
  else
    state.Unanswered = change;
  for (auto &[context, use] : std::exchange(state.Waiting, {}))
    if (context)
      use(text);
  std::erase_if(state.Listeners, [](const auto &listener) { return !listener.first; });
  const auto listeners = state.Listeners;
  for (const auto &[context, read] : listeners)
    if (context)
      read();
}

// Asking another program for the clipboard goes through the display server
// and that program each time, and may take long: one read for each change.
void StartRead() {
  TClipboardState &state = State();
  if (state.Reading)
    return;
  state.Reading = true;
  ClipboardRead::Read(QCoreApplication::instance(),
                      [change = state.Change](const TClipboardContent &content) {
                        Answer(change, content);
                      });
}

}  // namespace

bool SetClipboardText(const QString &text, bool box) {
  if (text.isEmpty())
    return false;
  WatchClipboardChanges();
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
  // Our own copy needs no read: a paste takes it as it was given.
  State().Kept = TClipboardText{true, CutAtNul(text), box};
  State().Unanswered.reset();
  return true;
}

void WatchClipboardChanges() {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return;
  [[maybe_unused]] static const QMetaObject::Connection watching =
      QObject::connect(clipboard, &QClipboard::dataChanged, [] {
        TClipboardState &state = State();
        state.Kept.reset();
        ++state.Change;
        state.Reading = false;
        if (!state.Waiting.empty())
          StartRead();
      });
}

void WhenClipboardRead(QObject *context, std::function<void(const TClipboardText &)> use) {
  WatchClipboardChanges();
  TClipboardState &state = State();
  if (state.Kept) {
    // A copy: what `use` does may change the clipboard.
    const TClipboardText kept = *state.Kept;
    use(kept);
    return;
  }
  state.Waiting.emplace_back(context, std::move(use));
  StartRead();
}

void KeepClipboardTextNow() {
  WatchClipboardChanges();
  TClipboardState &state = State();
  if (state.Kept)
    return;
  const quint64 change = state.Change;
  StartRead();
  while (state.Reading && state.Change == change)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

bool ClipboardOffersText() {
  WatchClipboardChanges();
  TClipboardState &state = State();
  if (!state.Kept && state.Unanswered != state.Change)
    StartRead();
  return !state.Kept || !state.Kept->Text.isEmpty();
}

void OnClipboardRead(QObject *context, std::function<void()> read) {
  State().Listeners.emplace_back(context, std::move(read));
}
