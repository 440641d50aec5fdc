// Feeds arbitrary definition files to the script interpreter: the block
// loader, an event run, every line as a statement list and the embedded-script
// expansion. Nothing may crash, hang or grow without bound.
#include "FuzzKlsHost.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/DataLines.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/KlsTextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace {

QApplication *MakeApplication() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_script";
  static char *argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

struct TFuzzWorld {
  TFuzzWorld() {
    Settings().SetDataFolder(Folder.path());
    SetMessageBoxAnswerer([](const TMessageBoxRequest &) { return int(IDOK); });
    Window.setObjectName(QStringLiteral("Kestline"));
    Memo = new TNotePad(&Window);
    Memo->setObjectName(QStringLiteral("Memo"));
  }
  QApplication *App = MakeApplication();
  QTemporaryDir Folder;
  QWidget Window;
  TNotePad *Memo;
  THtmlMethod Html;
};

// Never destroyed: at exit Qt's own statics may already be gone, and a window
// a dialog was shown over would be torn down without them.
TFuzzWorld &World() {
  static TFuzzWorld *world = new TFuzzWorld;
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TFuzzWorld &world = World();
  const QString file = world.Folder.filePath(QStringLiteral("fuzz.kls"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
      return 0;
    out.write(reinterpret_cast<const char *>(data), qsizetype(size));
  }
  const QString text =
      DataLines::Decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  world.Memo->LoadFromString(text.left(2000));
  world.Memo->SetSelectionStart(int(size % 97));

  KlFuzz::TKlsHost host(&world.Window, world.Html, world.Folder.path());
  TKlsScript script(host);
  // The program's own limits: a fault that only shows near them (a long
  // substitution, a deep recursion) must show here too.
  script.IncludeFiles.push_back(file);

  TKlsScript::EventInfo info;
  info.FilePath = file;
  script.FireEvent(&world.Window, ekShow, info);
  script.FireEvent(world.Memo, ekMouseDown, info);

  QStringList lines;
  TKlsScript::LoadBlock(lines, QStringLiteral("function F()"), file);
  script.ExecuteLines(DataLines::Split(text));
  script.ScanText(world.Memo, text.left(4000), info);
  QCoreApplication::removePostedEvents(nullptr);
  return 0;
}
