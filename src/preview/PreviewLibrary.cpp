/*
 * Turns the separately built preview library into a controller on demand. Create asks
 * PreviewEngine first, so a refused process does not load the library here, then takes the factory
 * from LoadFactory and calls it; when either step fails, the pane gets a line and the caller a
 * null pointer. The outcome of the load stays in one process-wide record, which SetPathForTests
 * replaces.
 */
#include "preview/PreviewLibrary.h"

#include "preview/PreviewEngine.h"

#include "platform/AppFolders.h"
#include "platform/NativeLibrary.h"
#include "platform/NativePath.h"

#include <QDir>

namespace PreviewLibrary {

namespace {

// The library's one entry point (PreviewEntry.cpp).
using TFactory = TPreviewControl *(*)(QWidget *owner, QWidget *pane, const QString &resourcesFolder,
                                      const QString &userDevicesFolder);
constexpr char FactoryName[] = "KlCreatePreviewControl";

struct TLoader {
  QString Path;
  // Set before the load, so a failure counts too: Tried with a null Factory makes later calls fail
  // at once.
  bool Tried = false;
  TFactory Factory = nullptr;
};

TLoader &Loader() {
  static TLoader loader;
  return loader;
}

QString LibraryPath() { return Loader().Path.isEmpty() ? DefaultPath() : Loader().Path; }

TFactory LoadFactory() {
  TLoader &loader = Loader();
  if (loader.Tried)
    return loader.Factory;
  loader.Tried = true;
  // Every symbol is bound at the load, so that a library that does not fit
  // the program fails here and not in the middle of a preview.
  QString why;
  loader.Factory = reinterpret_cast<TFactory>(NativeLibrary::Resolve(LibraryPath(), FactoryName, &why));
  if (!loader.Factory)
    qWarning("%s", qPrintable(why));
  return loader.Factory;
}

}  // namespace

std::unique_ptr<TPreviewControl> Create(QWidget *owner, QWidget *pane, const QString &resourcesFolder,
                                        const QString &userDevicesFolder) {
  if (!PreviewEngine::MayStart()) {
    PreviewEngine::ShowRefusal(pane);
    return nullptr;
  }
  const TFactory factory = LoadFactory();
  if (!factory) {
    PreviewEngine::ShowRefusal(pane, FailureText(LibraryPath()));
    return nullptr;
  }
  return std::unique_ptr<TPreviewControl>(factory(owner, pane, resourcesFolder, userDevicesFolder));
}

QString DefaultPath() {
  return QDir::cleanPath(AppFolders::ProgramFolder() + u'/' + QStringLiteral(KL_PREVIEW_LIBRARY));
}

QString FailureText(const QString &path) {
  return QStringLiteral("プレビューのライブラリ %1 を読み込めないため、プレビューは表示できません。")
      .arg(NativePath::ShownInLine(path));
}

// Replacing the whole record also resets Tried and Factory; a new Path alone would leave the
// earlier result in force.
void SetPathForTests(const QString &path) { Loader() = TLoader{path}; }

}  // namespace PreviewLibrary
