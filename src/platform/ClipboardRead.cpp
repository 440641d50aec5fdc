#include "platform/ClipboardRead.h"

#include "platform/BehindWork.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/xcb.h>

namespace ClipboardRead {

namespace {

// A holder that sends nothing for this long, between two pieces of a large
// text as well, is taken for one that will never answer.
constexpr std::chrono::seconds AnswerTime{5};

TClipboardReader &InstalledReader() {
  static TClipboardReader reader;
  return reader;
}

TClipboardContent ContentOf(const QMimeData *data) {
  TClipboardContent content;
  if (data == nullptr)
    return content;
  content.Formats = data->formats();
  if (data->hasText())
    content.Text = data->text();
  return content;
}

using TClock = std::chrono::steady_clock;

// One read of a selection (CLIPBOARD or PRIMARY) over a connection of its own, as the
// inter-client conventions lay it down: the list of targets, then the text
// in the best target offered, in increments where the holder sends it so.
class TX11Read {
 public:
  TX11Read(const QByteArray &display, const char *selection) : FSelectionName(selection) {
    int screenNumber = 0;
    FConnection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(FConnection))
      return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0)
      return;
    FWindow = xcb_generate_id(FConnection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    FUsable = true;
  }
  ~TX11Read() { xcb_disconnect(FConnection); }
  TX11Read(const TX11Read &) = delete;
  TX11Read &operator=(const TX11Read &) = delete;

  TClipboardContent Run() {
    TClipboardContent content;
    content.Answered = false;
    if (!FUsable)
      return content;
    const std::vector<xcb_atom_t> atoms = Atoms({FSelectionName, "TARGETS", "INCR", "UTF8_STRING",
                                                 "text/plain;charset=utf-8", "text/plain",
                                                 "KL_CLIPBOARD_READ"});
    if (atoms.size() != 7)
      return content;
    FClipboard = atoms[0];
    FIncr = atoms[2];
    FProperty = atoms[6];
    if (!Timestamp())
      return content;
    std::optional<QByteArray> targets = Convert(atoms[1]);
    if (!targets)
      return content;
    std::vector<xcb_atom_t> offered(size_t(targets->size()) / sizeof(xcb_atom_t));
    std::memcpy(offered.data(), targets->constData(), offered.size() * sizeof(xcb_atom_t));
    content.Formats = Names(offered);
    // The text in UTF-8 where it is offered so, else in Latin-1; a holder
    // that lists no targets is asked for UTF-8 all the same.
    struct TTextTarget {
      xcb_atom_t Name;
      bool Utf8;
    };
    const TTextTarget preferred[] = {{atoms[3], true}, {atoms[4], true}, {atoms[5], true},
                                     {XCB_ATOM_STRING, false}};
    for (const TTextTarget &target : preferred) {
      if (!offered.empty() && std::find(offered.begin(), offered.end(), target.Name) == offered.end())
        continue;
      std::optional<QByteArray> bytes = Convert(target.Name);
      if (!bytes)
        return content;
      content.Text = target.Utf8 ? QString::fromUtf8(*bytes) : QString::fromLatin1(*bytes);
      break;
    }
    content.Answered = true;
    return content;
  }

 private:
  std::vector<xcb_atom_t> Atoms(std::initializer_list<const char *> names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char *name : names)
      cookies.push_back(xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(name)), name));
    std::vector<xcb_atom_t> atoms;
    for (xcb_intern_atom_cookie_t cookie : cookies) {
      std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
          xcb_intern_atom_reply(FConnection, cookie, nullptr), &std::free);
      if (reply)
        atoms.push_back(reply->atom);
    }
    return atoms;
  }

  QStringList Names(const std::vector<xcb_atom_t> &atoms) {
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (xcb_atom_t atom : atoms) cookies.push_back(xcb_get_atom_name(FConnection, atom));
    QStringList names;
    for (xcb_get_atom_name_cookie_t cookie : cookies) {
      std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
          xcb_get_atom_name_reply(FConnection, cookie, nullptr), &std::free);
      if (reply)
        names << QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                     xcb_get_atom_name_name_length(reply.get()));
    }
    return names;
  }

  // The next event that `wanted` takes, or none once the holder has sent
  // nothing for the answer time.
  template <typename TWanted>
  std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Await(TWanted wanted) {
    const TClock::time_point deadline = TClock::now() + AnswerTime;
    for (;;) {
      while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if (wanted(*event))
          return owned;
      }
      if (xcb_connection_has_error(FConnection))
        break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
      if (left <= 0)
        break;
      pollfd ready{xcb_get_file_descriptor(FConnection), POLLIN, 0};
      poll(&ready, 1, int(left));
    }
    return {nullptr, &std::free};
  }

  bool IsPropertyNotify(const xcb_generic_event_t &event, uint8_t state) const {
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
      return false;
    const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
    return notify.window == FWindow && notify.atom == FProperty && notify.state == state;
  }

  // The server's time, which the request for the selection names: an
  // empty append to our own property reports it.
  bool Timestamp() {
    xcb_change_property(FConnection, XCB_PROP_MODE_APPEND, FWindow, FProperty, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(FConnection);
    auto event = Await([this](const xcb_generic_event_t &e) {
      return IsPropertyNotify(e, XCB_PROPERTY_NEW_VALUE);
    });
    if (!event)
      return false;
    FTime = reinterpret_cast<const xcb_property_notify_event_t *>(event.get())->time;
    return true;
  }

  // Reads and deletes our property: its bytes and its type.
  std::optional<std::pair<QByteArray, xcb_atom_t>> TakeProperty() {
    QByteArray bytes;
    xcb_atom_t type = XCB_NONE;
    uint32_t offset = 0;
    for (;;) {
      std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
          xcb_get_property_reply(FConnection,
                                 xcb_get_property(FConnection, 1, FWindow, FProperty,
                                                  XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 24),
                                 nullptr),
          &std::free);
      if (!reply)
        return std::nullopt;
      type = reply->type;
      const int length = xcb_get_property_value_length(reply.get());
      bytes.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
      if (reply->bytes_after == 0)
        break;
      offset += uint32_t(length) / 4;
    }
    return std::pair{bytes, type};
  }

  // The selection converted to `target`: its bytes, empty where the holder
  // refuses the target, none where it does not answer.
  std::optional<QByteArray> Convert(xcb_atom_t target) {
    xcb_delete_property(FConnection, FWindow, FProperty);
    xcb_convert_selection(FConnection, FWindow, FClipboard, target, FProperty, FTime);
    xcb_flush(FConnection);
    auto event = Await([this](const xcb_generic_event_t &e) {
      return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
             reinterpret_cast<const xcb_selection_notify_event_t &>(e).requestor == FWindow;
    });
    if (!event)
      return std::nullopt;
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(event.get())->property == XCB_NONE)
      return QByteArray();
    auto first = TakeProperty();
    if (!first)
      return std::nullopt;
    if (first->second != FIncr)
      return first->first;
    // In increments: each new value of the property is the next piece,
    // deleting it asks for the one after, an empty one ends the text.
    QByteArray whole;
    for (;;) {
      auto piece = Await([this](const xcb_generic_event_t &e) {
        return IsPropertyNotify(e, XCB_PROPERTY_NEW_VALUE);
      });
      if (!piece)
        return std::nullopt;
      auto bytes = TakeProperty();
      if (!bytes)
        return std::nullopt;
      if (bytes->first.isEmpty())
        return whole;
      whole.append(bytes->first);
    }
  }

  const char *FSelectionName;
  xcb_connection_t *FConnection = nullptr;
  xcb_window_t FWindow = XCB_NONE;
  bool FUsable = false;
  xcb_atom_t FClipboard = XCB_NONE;
  xcb_atom_t FIncr = XCB_NONE;
  xcb_atom_t FProperty = XCB_NONE;
  xcb_timestamp_t FTime = XCB_CURRENT_TIME;
};

// The X display the application shows on, when it runs on one.
std::optional<QByteArray> X11DisplayName() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display *display = x11 ? x11->display() : nullptr;
  if (display == nullptr)
    return std::nullopt;
  return QByteArray(XDisplayString(display));
}

}  // namespace

void Read(QObject *context, TClipboardDone done, QClipboard::Mode mode) {
  if (InstalledReader())
    return InstalledReader()(context, mode, std::move(done));
  QClipboard *clipboard = QGuiApplication::clipboard();
  const std::optional<QByteArray> display = X11DisplayName();
  const bool ours = clipboard != nullptr && (mode == QClipboard::Selection ? clipboard->ownsSelection()
                                                                         : clipboard->ownsClipboard());
  // Our own copy is at hand; elsewhere than on X11 the toolkit's reader is
  // taken as it stands.
  if (clipboard == nullptr || ours || !display) {
    done(ContentOf(clipboard != nullptr ? clipboard->mimeData(mode) : nullptr));
    return;
  }
  const char *selection = mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
  auto *work = new TBehindWork(context);
  work->RunOnOwnThread([work, display = *display, selection, done = std::move(done)] {
    TClipboardContent content = TX11Read(display, selection).Run();
    return std::function<void()>([work, done, content = std::move(content)] {
      work->deleteLater();
      done(content);
    });
  });
}

TClipboardReader SetReader(TClipboardReader reader) {
  return std::exchange(InstalledReader(), std::move(reader));
}

}  // namespace ClipboardRead
