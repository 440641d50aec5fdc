#pragma once

#include "markup/HtmlMethod.h"
#include "platform/PrivateMessage.h"

#include <QDateTime>

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QMenu;
class QObject;
class QToolBar;

// A click on a related-files button: lParam is the button's index.
constexpr unsigned UM_OPENRELATIVE = WM_USER + 110;

// One button of the related-files bar.
struct TSmartViewData {
  QString Path;  // empty for a separator
  QString Name;
  int Kind = 0;     // 0 a file, 1 a separator
  int Group = 0;    // 2 for a separator
  int SubKind = 0;  // 0 the base document, 1 a linked file, 3 a separator
  QIcon Icon;
};

// The related-files bar: a button for the page and one for each style sheet
// and script it links, so a click jumps between them. In lock mode the bar
// stays on its base page while the linked files are edited.
//
// The main window builds it over its `RelativeFileBar` tool bar and answers
// UM_OPENRELATIVE with OpenRelative(lParam); it sets the three callbacks.
class TSmartView {
public:
  TSmartView(QObject *mainWindow, QToolBar *bar, THtmlMethod *htmlMethod);
  ~TSmartView();
  TSmartView(const TSmartView &) = delete;
  TSmartView &operator=(const TSmartView &) = delete;

  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  bool IsLocked() const { return FLocked; }
  QString BaseFile() const { return FBaseFile; }

  // Rebuilds the bar for the active tab (kept on the base page while locked,
  // unless forced). Only HTML pages and style sheets are read for what they
  // link, and a page is read again only when it has changed.
  void Refresh(bool force);
  // The active document's text was edited: what was read of it is stale.
  void TextEdited();
  int Count() const { return int(FItems.size()); }
  // Null for an index outside the current entries (a click posted before a
  // rebuild).
  const TSmartViewData *GetItem(int index) const;
  int IndexOfPath(const QString &path) const;

  void CollectCssFiles(const QString &path, QStringList &list) const;
  void CollectScriptFiles(const QString &path, QStringList &list) const;
  void CollectHtmlFiles(const QString &path, QStringList &list) const;
  void FillRelatedFilesMenu(QMenu *menu, const QString &path);
  // The main window's answer to UM_OPENRELATIVE: lock, then open the entry.
  void OpenRelative(int index);

  // The active tab's path (empty for an untitled document or no tab).
  std::function<QString()> ActiveFilePath;
  // Whether the active document has changes that are not saved.
  std::function<bool()> ActiveModified;
  // Switches the lock mode through the main window's lock button.
  std::function<void()> LockRelativeFilesModeClick;
  // Opens a path in its own tab (or activates the tab that shows it).
  std::function<void(const QString &path)> OpenFile;
  // The main window's mask of markup files; style sheets are added to it.
  QString HtmlFileMask = QStringLiteral("*.htm;*.html;*.shtml;*.shtm;");

private:
  // A page's references as read, and what says whether they still hold: the
  // file's size and time, and whether they came from an editor holding
  // unsaved changes.
  struct TReadPage {
    QString Path;
    qint64 Size = -1;
    QDateTime Time;
    bool Unsaved = false;
    TPageReferences References;
  };

  const TPageReferences &References(const QString &path) const;
  std::vector<QString> ScriptFiles(const QString &path) const;
  std::vector<QString> StyleSheetFiles(const QString &path) const;
  void CreateButtons();
  void RemoveButtons();
  void LockThenOpen(const QString &path);
  QString ActivePath() const;

  QPointer<QObject> FMainWindow;
  QPointer<QToolBar> FBar;
  THtmlMethod *FHtmlMethod;
  bool FLocked = false;
  QString FBaseFile;
  std::vector<TSmartViewData> FItems;
  // The pages read lately, the latest last.
  mutable std::vector<TReadPage> FReadPages;
};
