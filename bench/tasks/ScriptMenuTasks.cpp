// The editor's context menu as a right click builds it from the default
// definition file, every sub-menu opened, beside building a menu of as many
// plain items in the same run.
#include "../BenchTask.h"

#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "script/KlsHost.h"
#include "script/KlsMenuDraw.h"
#include "script/KlsScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QWidget>

namespace {

class TBenchScriptHost : public TKlsDefaultHost {
 public:
  using TKlsDefaultHost::TKlsDefaultHost;
  void PopupMenu(QMenu *, const QPoint &) override {}
};

// Opens every sub-menu once, as a user browsing the whole menu would; returns
// the number of items.
int OpenAll(QMenu *menu) {
  int count = 0;
  for (QAction *item : menu->actions()) {
    ++count;
    if (QMenu *sub = item->menu()) {
      emit sub->aboutToShow();
      count += OpenAll(sub);
    }
  }
  return count;
}

long ResidentKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

}  // namespace

KL_BENCH_TASK(ScriptMenuTask, "script-menu",
              "1000 right clicks building the editor's context menu with every palette opened, "
              "beside a menu of as many plain items") {
  const int clicks = files.isEmpty() ? 1000 : files.first().toInt();
  QWidget window;
  window.setObjectName(QStringLiteral("Kestline"));
  auto *memo = new TNotePad(&window);
  memo->setObjectName(QStringLiteral("Memo"));
  THtmlMethod method;
  TBenchScriptHost host(&window, method);
  TKlsScript script(host);

  int items = 0;
  const long before = ResidentKilobytes();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < clicks; ++i) {
    script.FireEvent(memo, ekMouseDown, TKlsScript::EventInfo());
    items = OpenAll(script.ScriptPopup.get());
    // The menus of the previous click go as the event loop would free them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const double menuMs = timer.nsecsElapsed() / 1e6 / clicks;
  const long grown = ResidentKilobytes() - before;

  timer.restart();
  for (int i = 0; i < clicks; ++i) {
    QMenu plain;
    for (int k = 0; k < items; ++k) plain.addAction(QStringLiteral("item"));
  }
  const double plainMs = timer.nsecsElapsed() / 1e6 / clicks;
  return QStringLiteral("%1 items; %2 ms per click, plain menu %3 ms (%4x); %5 commands held, "
                        "%6 KB resident growth (%7 bytes per click)")
      .arg(items)
      .arg(menuMs, 0, 'f', 3)
      .arg(plainMs, 0, 'f', 3)
      .arg(plainMs > 0 ? menuMs / plainMs : 0, 0, 'f', 1)
      .arg(script.MenuCommands.size())
      .arg(grown)
      .arg(grown * 1024 / clicks);
}
