#include "mainwindow/TKestline.h"
#include "platform/AppFolders.h"
#include "platform/FontSubstitution.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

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
  window.show();
  return app.exec();
}
