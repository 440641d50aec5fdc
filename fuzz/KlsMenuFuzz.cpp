// Feeds arbitrary script menu files (.kls) to the menu builder: nothing may
// crash, hang or grow without bound, whatever blocks, conditions and items
// the file holds.
#include "FuzzKlsHost.h"
#include "FuzzSupport.h"
#include "markup/HtmlMethod.h"
#include "script/KlsScript.h"

#include <QMenu>
#include <QWidget>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString file = KlFuzz::WriteInput(QStringLiteral("menu.kls"), data, size);
  static QWidget *window = [] {
    KlFuzz::Application();
    return new QWidget;
  }();
  static THtmlMethod html;
  KlFuzz::TKlsHost host(window, html, KlFuzz::DataFolder().Folder.path());
  TKlsScript script(host);
  script.CurrentFile = file;
  for (const char *name : {"EDITOR", "MENU", "A"}) {
    QMenu menu;
    script.BuildScriptMenu(&menu, file, QString::fromLatin1(name), 0, 1);
  }
  KlFuzz::Forget(file);
  return 0;
}
