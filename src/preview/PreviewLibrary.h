#pragma once

#include "preview/PreviewControl.h"

#include <memory>

// The preview's web engine parts are a library of their own, loaded when a
// preview first has something to show: a program that never previews maps
// none of the engine.
namespace PreviewLibrary {

// A preview controller showing in the pane, or none: when this process may
// not start the engine, or when the library cannot be loaded, the pane shows
// one line saying so and the rest of the program works on. The library is
// tried once per run.
std::unique_ptr<TPreviewControl> Create(QWidget *owner, QWidget *pane, const QString &resourcesFolder,
                                        const QString &userDevicesFolder);

// Where the program looks for the library: one folder beside its own.
QString DefaultPath();
// The pane's line when the library cannot be loaded from the path.
QString FailureText(const QString &path);

// Tests point the loader at another file (a missing or broken library); the
// next Create tries it. An empty path restores the default.
void SetPathForTests(const QString &path);

class TScopedTestPath {
 public:
  explicit TScopedTestPath(const QString &path) { SetPathForTests(path); }
  ~TScopedTestPath() { SetPathForTests({}); }
  TScopedTestPath(const TScopedTestPath &) = delete;
  TScopedTestPath &operator=(const TScopedTestPath &) = delete;
};

}  // namespace PreviewLibrary
