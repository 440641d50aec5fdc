#pragma once

#include <QString>

#include <functional>
#include <vector>

class QMenu;

// What the dynamic menus, the tool bars and the shell helpers read from engine
// objects that other parts of the window own (application object, file
// selector, histories, script interpreter, preview). Each owner sets its hooks
// when it creates the engine; a hook left unset reads as empty, false or "not
// available", so the menus still open and show their placeholders.
struct TMenuHooks {
  // The name of the index file of the file selector's folder, "" when none.
  std::function<QString()> IndexFileName;

  // The related-files bar: its lock, the locked base document followed by the
  // style sheets and scripts it links, and the menu of related files.
  std::function<bool()> RelatedFilesLocked;
  std::function<std::vector<QString>()> LockedDocumentFamily;
  std::function<void(QMenu *)> FillRelatedFilesMenu;

  // Shows a path in the floating preview window.
  std::function<void(const QString &)> ShowInLocalPreview;

  // Editor themes: activates the named theme file on the main editor.
  std::function<void(const QString &)> ActivateTheme;

  // Scripts: runs the click event of the script menu (the MyScript popup) in
  // the named script file.
  std::function<void(const QString &)> RunScriptMenuItem;

  // Tool-button states that engines of other parts know.
  std::function<bool()> PictureBrowserVisible;
  std::function<bool()> StyleInspectorWritingBack;
  std::function<QString()> LastSearchText;
  std::function<int()> OutlineMode;
};
