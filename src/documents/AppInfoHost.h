#pragma once

#include "platform/PrivateMessage.h"

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QWidget;
class TFileBar;
class TGlobalOutput;
class TNotePad;

// Private messages the document layer posts to the main window.
constexpr unsigned UM_MOVETAB = WM_USER + 130;        // lParam: target button index
constexpr unsigned UM_FOLDERCHANGED = WM_USER + 140;  // reload the file selector
constexpr unsigned UM_REFRESHPREVIEW = WM_USER + 150; // refresh the visible previews
constexpr unsigned UM_CLOSETAB = WM_USER + 160;       // lParam: button index to close

// What the Save dialog is opened with and what it gives back.
struct TSaveDialogRequest {
  QString InitialFolder;
  QString FileName;
  // "description|pattern;pattern|description|pattern…", as the dialog lists it.
  QString Filter;
  // 1-based, as the dialog reports it.
  int FilterIndex = 1;
  // The name a chosen one is written under (the extension its file type
  // adds; the type 1-based), which the dialog decides on before it closes.
  std::function<QString(const QString &chosen, int filterIndex)> Completed;
  // Asked in the dialog of that name before it closes, with the folder the
  // dialog shows: false keeps the dialog open (the one asked told the user why).
  std::function<bool(const QString &path, const QString &folderShown)> MayWrite;
};

// The main window as the document manager `TAppInfo` sees it. The main window
// implements it and hands itself to `TAppInfo`'s constructor; tests implement
// it with a fake that holds a real editor. Everything runs on the main thread.
//
// The file bar's popup menus (the tab menu and the bar menu) belong to the
// main window: `TFileBar` asks for them through PopupFileBarMenu and
// PopupFileTabMenu with the index of the tab they act on, and removes the
// tab's mark when the call returns.
class TAppInfoHost {
 public:
  virtual ~TAppInfoHost() = default;

  // The main document editor.
  virtual TNotePad *Memo() = 0;
  // The file bar widget the main window shows its tab buttons in.
  virtual TFileBar *FileBar() = 0;
  // Owner of message boxes and dialogs of the document operations.
  virtual QWidget *DialogOwner() = 0;
  // Receiver of the private messages UM_REFRESHPREVIEW, UM_FOLDERCHANGED,
  // UM_CLOSETAB and UM_MOVETAB.
  virtual QObject *MessageReceiver() = 0;
  // The log pane.
  virtual TGlobalOutput *GlobalOutput() = 0;

  // The window caption.
  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString &caption) = 0;
  // Text of a status-bar panel, counted from 0.
  virtual void SetStatusText(int panel, const QString &text) = 0;
  // Shows or hides the panel that holds the file bar (keeping the status bar
  // below it).
  virtual void SetFileBarPanelVisible(bool visible) = 0;

  // Screen scaling: a size at 96 dots per inch for this screen.
  virtual double ScaleX(double value) const = 0;
  virtual double ScaleY(double value) const = 0;
  // An image of the small icon list (10 is the no-file icon).
  virtual QIcon SmallIcon(int index) const = 0;
  // An image of the mini icon list of the current screen scale.
  virtual QIcon MiniIcon(int index) const = 0;
  // An image of the 22×12 image list (5 marks the related-files base file).
  virtual QIcon Image22x12(int index) const = 0;

  // Runs the Save dialog; false when it was cancelled. On true the request
  // holds the chosen name and filter index.
  virtual bool ExecuteSaveDialog(TSaveDialogRequest &request) = 0;
  // Pops up the file bar's menu (right click) or the tab menu (icon click)
  // for the tab at `tabIndex` and returns when it has closed.
  virtual void PopupFileBarMenu(int tabIndex, QPoint globalPos) = 0;
  virtual void PopupFileTabMenu(int tabIndex, QPoint globalPos) = 0;

  // Tool buttons and refreshes of the other panes.
  virtual void UpdateToolButtonStates() = 0;
  // Enables the previous-tab and next-tab tool buttons.
  virtual void SetTabStepButtons(bool previousEnabled, bool nextEnabled) = 0;
  // Enables the up-folder tool button.
  virtual void SetMoveUpEnabled(bool enabled) = 0;
  virtual void RefreshClassFinder() = 0;
  // Rebuilds the location bar when its panel is visible.
  virtual void RefreshLocationBar() = 0;

  // The related-files bar.
  virtual void RefreshRelatedFiles() = 0;
  virtual bool RelatedFilesLocked() const = 0;
  virtual QString RelatedFilesBaseFile() const = 0;
  // Toggles the related-files lock mode.
  virtual void LockRelativeFilesModeClick() = 0;

  // The file selector.
  virtual bool FileSelectorIsSearching() const = 0;
  // Leaves the search mode and lists the current folder again.
  virtual void FileSelectorReload() = 0;
  virtual void FileSelectorSelectActiveFile() = 0;
  // Redraws the list (open documents are marked in it).
  virtual void FileSelectorRepaint() = 0;
  virtual void FileSelectorBeginUpdate() = 0;
  virtual void FileSelectorEndUpdate() = 0;
  // Re-detects the encoding shown for a file that was just written.
  virtual void FileSelectorUpdateItemCharCode(const QString &path) = 0;

  // Snippets marked for insertion into new documents (names relative to the
  // snippet folder); empty when there are none.
  virtual QStringList FirstInsertionSnippets() = 0;
  // Lets the user choose one of several initial snippets; empty: cancelled.
  virtual QString ConfirmSnippet(const QStringList &candidates) = 0;
  // Expands the script text embedded in a snippet; no value when the
  // expansion was stopped (the user was told).
  virtual std::optional<QString> ScanText(const QString &text, QObject *owner) = 0;
  // True when the charset the markup declares agrees with the file code (or
  // the markup declares none).
  virtual bool IsDeclaredCharset(const QString &text, int code) = 0;

  // Opens the restore wizard on the snapshot paths; false when no wizard is
  // available, so that the caller offers the snapshots itself.
  virtual bool RunRestoreWizard(const QStringList &snapshotPaths) = 0;
  // Brings the log pane into view: a file refused on opening is reported
  // there, and a row the user cannot see is no report.
  virtual void ShowLogPane() {}
};
