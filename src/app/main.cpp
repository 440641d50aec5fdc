#include "documents/TFileControl.h"
#include "editor/NotePadView.h"
#include "mainwindow/TKestline.h"
#include "platform/AppFolders.h"
#include "platform/FontSubstitution.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Until the main window has its document tabs, it holds one editing control
// with the first document named on the command line, highlighted by its
// extension; the wheel scrolls it as the main window scrolls every editor.
void ShowDocumentEditor(TKestline &window, const QStringList &arguments) {
  auto editor = std::make_unique<TNotePad>();
  editor->setObjectName(QStringLiteral("Memo"));
  editor->OnMouseWheelUp = [](TNotePad *sender, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sender->WMVScroll(SB_WHEELUP);
    handled = true;
  };
  editor->OnMouseWheelDown = [](TNotePad *sender, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sender->WMVScroll(SB_WHEELDOWN);
    handled = true;
  };
  for (const QString &argument : arguments) {
    if (argument.startsWith(QLatin1Char('-')))
      continue;
    const QString path = QFileInfo(argument).absoluteFilePath();
    TFileControl fileControl(nullptr, &window);
    QString text;
    TFileLoadResult result;
    if (fileControl.Load(path, text, result, false, 0)) {
      editor->LoadFromString(text);
      editor->SetModeFromPath(path);
      window.setWindowTitle(QStringLiteral("Kestline5 - ") + QFileInfo(path).fileName());
    }
    break;
  }
  window.setCentralWidget(editor.release());
  window.centralWidget()->setFocus();
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestline5"));
  // Qt's own texts (standard buttons, file dialogs) in Japanese, as the rest of the UI.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  FontSubstitution::Install();

  QString dataFolder = AppFolders::DataFolderFromArguments(app.arguments().mid(1));
  if (dataFolder.isEmpty())
    dataFolder = AppFolders::DefaultDataFolder();
  dataFolder = QDir(dataFolder).absolutePath();
  QDir().mkpath(dataFolder);
  Settings().SetDataFolder(dataFolder);

  TKestline window;
  ShowDocumentEditor(window, app.arguments().mid(1));
  window.show();
  return app.exec();
}
