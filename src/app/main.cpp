#include "mainwindow/frame/ProgramEntry.h"
#include "mainwindow/frame/SplashForm.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/AppFolders.h"
#include "platform/FontSubstitution.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

int main(int argc, char **argv) {
  // The preview's web engine shares its rendering contexts with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);

  const QString dataFolder = AppFolders::DataFolderFromArguments(arguments);
  TSingleInstance instance(dataFolder.isEmpty() ? AppFolders::DefaultDataFolder() : dataFolder);
  if (!instance.Listen()) {
    // Another editor runs for this user: it opens our files and comes to the front.
    instance.HandOver(ProgramEntry::AbsoluteArguments(arguments, QDir::currentPath()));
    return 1;
  }

  // Qt's own texts (standard buttons, file dialogs) in Japanese, as the rest of the UI.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  FontSubstitution::Install();
  QApplication::setApplicationName(QStringLiteral("Kestline5"));
  // The desktop matches the windows to the installed entry by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.kestline.Kestline"));
  QApplication::setWindowIcon(
      QIcon(QDir(AppFolders::ResourcesFolder()).filePath(QStringLiteral("icons/kestline.svg"))));
  Settings().SetDataFolder(AppFolders::DefaultDataFolder());

  SplashForm = new TSplashForm;
  SplashForm->show();
  SplashForm->repaint();
  QApplication::processEvents();

  try {
    TKestline window;
    instance.OnHandOver = [&window](const QStringList &handed) {
      window.HandOverCommandLine(handed);
    };
    window.show();
    const int result = app.exec();
    instance.OnHandOver = nullptr;
    return result;
  } catch (const std::exception &error) {
    MessageBox(nullptr, QString::fromLocal8Bit(error.what()), QStringLiteral("Kestline5"),
               MB_OK | MB_ICONERROR);
  }
  return 0;
}
