/*
 * Keeps one program-wide set of callbacks and wraps it in small helpers that cope with unset
 * members. An empty answer is passed on for the file name and its folder, the home folder stands
 * in for the current folder, and a private markup library stands in for the main window's. The
 * helpers look their callback up at call time, so one that is filled in or replaced later takes
 * effect at the next call.
 */
#include "tags/commands/TagEnvironment.h"

#include "markup/HtmlMethod.h"
#include "platform/AppFolders.h"

#include <QFileInfo>
#include <QWidget>

#include <memory>

TTagEnvironment &TagEnvironment() {
  static TTagEnvironment environment;
  return environment;
}

namespace TagEnv {

QString ActiveFileName() {
  const auto &get = TagEnvironment().ActiveFileName;
  return get ? get() : QString();
}

QString DocumentFolder() {
  const QString path = ActiveFileName();
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString CurrentFolder() {
  const auto &get = TagEnvironment().CurrentFolder;
  const QString folder = get ? get() : QString();
  return folder.isEmpty() ? AppFolders::HomeFolder() : folder;
}

TMarkupEditor *Editor() {
  const auto &get = TagEnvironment().Editor;
  return get ? get() : nullptr;
}

THtmlMethod &HtmlMethod() {
  const auto &get = TagEnvironment().HtmlMethod;
  // A callback that is set may still return null; both cases go on to the fallback object, so the
  // null pointer is not dereferenced.
  if (THtmlMethod *method = get ? get() : nullptr)
    return *method;
  // Without a main window (tests, tools) one library object serves.
  static std::unique_ptr<THtmlMethod> own = std::make_unique<THtmlMethod>();
  return *own;
}

void PlaceDialog(QWidget *dialog, QWidget *anchor) {
  const auto &place = TagEnvironment().PlaceDialog;
  if (place) {
    place(dialog, anchor);
    return;
  }
  if (anchor)
    dialog->move(anchor->mapToGlobal(QPoint(0, 0)) + QPoint(50, 50));
}

QString FormatTag(const QString &text) {
  return HtmlMethod().FormatTag(text, false);
}

}  // namespace TagEnv
