#include "mainwindow/frame/ProgramEntry.h"
#include "mainwindow/frame/SplashForm.h"
#include "mainwindow/frame/StandardIconCache.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/IconSet.h"
#include "platform/AppFolders.h"
#include "platform/FontSubstitution.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "preview/PreviewEngine.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <exception>
#include <future>

namespace {

// The preview's web views, by class name: the program itself does not link the
// web engine (the preview library does).
qsizetype WebViewCount(const QObject &window) {
  qsizetype count = 0;
  for (const QObject *child : window.findChildren<QObject *>())
    if (child->inherits("QWebEngineView"))
      ++count;
  return count;
}

// Set KL_STARTUP_REPORT to a file to have the window describe itself there a
// second after its first show: its title, the preview's line when the
// preview cannot run, and how many web views exist. The start-up tests read it.
void ReportStartupWhenSettled(const QMainWindow &window) {
  // A path, by its bytes.
  const QString path = NativePath::FromNative(qgetenv("KL_STARTUP_REPORT"));
  if (path.isEmpty())
    return;
  QTimer::singleShot(1000, &window, [&window, path] {
    QString preview;
    for (const QLabel *line : window.findChildren<QLabel *>(QStringLiteral("PreviewRefusal")))
      if (line->isVisible())
        preview = line->text();
    const QString report = QStringLiteral("title=%1\nvisible=%2\npreview=%3\nwebviews=%4\n")
                               .arg(window.windowTitle())
                               .arg(window.isVisible() ? 1 : 0)
                               .arg(preview)
                               .arg(WebViewCount(window));
    NativePath::ReplaceFile(path, report.toUtf8());
  });
}

// Loads the image format plugins on a worker thread, then draws the window
// icon with them. The first icon the window makes asks every plugin whether
// it reads its format before the built-in readers are tried, which loads them
// all, each with its libraries; done here, that runs beside the start instead
// of in it, and so does drawing the icon's sizes.
std::future<QList<QImage>> LoadImageFormatsAhead(const QString &iconFile) {
  return std::async(std::launch::async, [iconFile] {
    QBuffer nothing;
    QImageReader(&nothing, "png").canRead();
    return ProgramEntry::DrawWindowIcon(iconFile);
  });
}

// The font database is filled at its first use: fontconfig lists every
// installed font, tens of milliseconds. The splash's labels are the first to
// need it; a worker fills it meanwhile (the database serves every thread).
std::future<void> FillFontDatabaseAhead() {
  return std::async(std::launch::async, [] { QFontDatabase::families(); });
}

// The icon theme's index of folders is read at the first themed icon (the
// clear buttons', the file selector's), several milliseconds; read here
// beside the start instead. The icon loader serves one thread at a time: the
// reading ends before the main window, the first to ask for themed icons, is
// made (the splash shows no icon of the theme).
std::future<void> ReadIconThemeAhead() {
  return std::async(std::launch::async, [] { QIcon::hasThemeIcon(QStringLiteral("edit-clear")); });
}

}  // namespace

int main(int argc, char **argv) {
  // The web engine runs inside its sandbox or not at all, and takes no
  // switches from the program's arguments.
  PreviewEngine::KeepSandbox();
  argc = PreviewEngine::DropEngineArguments(argc, argv);
  NativePath::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  NativePath::KeepArguments(argc, argv);
  QApplication::setStyle(new TStandardIconCacheStyle(QApplication::style()));
  FontSubstitution::Install();
  // Both are needed by the splash, the first thing shown, and neither needs
  // what comes before it, so they start first.
  const std::future<void> fontDatabase = FillFontDatabaseAhead();
  TSplashForm::ReadPictureAhead();
  std::future<void> iconTheme = ReadIconThemeAhead();
  const QStringList arguments = NativePath::Arguments().mid(1);

  const QString dataFolder = AppFolders::DataFolderFromArguments(arguments);
  TSingleInstance instance(dataFolder.isEmpty() ? AppFolders::DefaultDataFolder() : AppFolders::Absolute(dataFolder));
  if (!instance.Listen()) {
    // Another editor runs for this user: it opens our files and comes to the front.
    // A second editor on the same data folder would write over the first
    // one's settings: a start that cannot hand over says so instead.
    iconTheme.wait();
    const bool handed = instance.HandOver(ProgramEntry::AbsoluteArguments(arguments, AppFolders::CurrentFolder()));
    TSplashForm::DropPictureAhead();
    if (!handed)
      MessageBox(nullptr, ProgramEntry::HandOverFailedText(ProgramEntry::OpenableFiles(arguments)),
                 QStringLiteral("Kestline5"), MB_OK | MB_ICONWARNING);
    return 1;
  }

  // Every setting and backup is written there: a folder that cannot take
  // them stops the start with a message, before any window is half made.
  const QString settingsFolder =
      dataFolder.isEmpty() ? AppFolders::DefaultDataFolder() : AppFolders::Absolute(dataFolder);
  if (const QString problem = ProgramEntry::DataFolderProblem(settingsFolder); !problem.isEmpty()) {
    iconTheme.wait();
    TSplashForm::DropPictureAhead();
    MessageBox(nullptr, problem, QStringLiteral("Kestline5"), MB_OK | MB_ICONERROR);
    return 1;
  }

  const QString iconFile = QDir(IconSet::IconFolder()).filePath(QStringLiteral("kestline.svg"));
  std::future<QList<QImage>> imageFormats = LoadImageFormatsAhead(iconFile);
  IconSet::ReadAhead();
  // Qt's own texts (standard buttons, file dialogs) in Japanese, as the rest of the UI.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  QApplication::setApplicationName(QStringLiteral("Kestline5"));
  // The desktop matches the windows to the installed entry by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.kestline.Kestline"));
  Settings().SetDataFolder(AppFolders::DefaultDataFolder());
  TKestline::PreloadStartupFiles(arguments);

  SplashForm = new TSplashForm;
  SplashForm->show();
  SplashForm->repaint();
  QApplication::processEvents();
  // Every window from here on, and the splash, carries the icon.
  QApplication::setWindowIcon(ProgramEntry::WindowIcon(imageFormats.get(), iconFile));

  iconTheme.wait();
  try {
    TKestline window;
    instance.OnHandOver = [&window](const QStringList &handed) {
      window.HandOverCommandLine(handed);
    };
    window.show();
    ReportStartupWhenSettled(window);
    const int result = app.exec();
    instance.OnHandOver = nullptr;
    return result;
  } catch (const std::exception &error) {
    MessageBox(nullptr, QString::fromLocal8Bit(error.what()), QStringLiteral("Kestline5"),
               MB_OK | MB_ICONERROR);
  }
  return 0;
}
