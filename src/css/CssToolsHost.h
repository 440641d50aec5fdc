#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;
class TMarkupDocuments;
class TMarkupEditor;
class THtmlMethod;
struct TSelectorNodeInfo;

// What the CSS tools need of the main window and of the tools that live
// beside them. The main window fills it in; tests set what they use. A hook
// left unset disables the command that needs it.
struct TCssToolsHost {
  // The open documents and the markup library.
  TMarkupDocuments *Documents = nullptr;
  THtmlMethod *HtmlMethod = nullptr;
  // The main editor.
  TMarkupEditor *Editor = nullptr;
  // The owner of the tools' message boxes and dialogs.
  QWidget *Owner = nullptr;
  // Opens a document: mode 2 opens or activates its tab, 4 opens it in a tab
  // in the background; follow lets the file selector go to its folder.
  std::function<void(const QString &path, int mode, bool follow)> OpenFile;
  // The icons of the main window's mini and small image lists by index.
  std::function<QIcon(int index)> MiniIcon;
  std::function<QIcon(int index)> SmallIcon;
  // The inline rule editor: opened modeless on a rule of a sheet text.
  std::function<void(const QString &callerTag, const QString &sheetText,
                     const TSelectorNodeInfo &info, int ruleStart, int ruleLength)>
      OpenSelectorEditor;
  // The related-files bar: whether it lists a path, and turning its lock on.
  std::function<bool(const QString &path)> IsRelatedFile;
  std::function<void()> LockRelatedFiles;
};
