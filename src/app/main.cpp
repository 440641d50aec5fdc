#include "mainwindow/TKestline.h"
#include "platform/AppFolders.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestline5"));
  QString dataFolder = AppFolders::DataFolderFromArguments(app.arguments().mid(1));
  if (dataFolder.isEmpty())
    dataFolder = AppFolders::DefaultDataFolder();
  QDir().mkpath(dataFolder);
  Settings().SetDataFolder(dataFolder);

  TKestline window;
  window.show();
  return app.exec();
}
