#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QTreeWidget;
class QWidget;

// A preview controller as the main window and the floating window drive it.
// The controller itself lives in the preview library, which the program loads
// when a preview first has something to show (PreviewLibrary::Create), so the
// program's own code reaches it only through these calls.
class TPreviewControl {
 public:
  virtual ~TPreviewControl() = default;

  // Writes a status-bar panel (panel 10: "LIVE" or "FILE").
  virtual void SetStatusBar(std::function<void(int, const QString &)> setPanelText) = 0;
  virtual void SetEncodingButton(QAbstractButton *button) = 0;
  virtual void SetUrlPanel(QLabel *panel) = 0;
  virtual void SetDpiScale(float scale) = 0;
  virtual void Resize(int width, int height) = 0;
  virtual void SetInspectorTree(QTreeWidget *tree) = 0;
  // Forgets the tree and its nodes (the owner is about to clear it).
  virtual void ReleaseInspectorTree() = 0;
  virtual void SetInspectorButton(QAbstractButton *button) = 0;
  virtual void SetStyleSheetButton(QAbstractButton *button) = 0;
  virtual void SetElementPathPanel(QLabel *panel) = 0;
  virtual void SetBoxPanel(QWidget *panel) = 0;
  virtual void LoadSettings(bool reapply) = 0;

  virtual void ShowFile(const QString &path) = 0;
  // Live text that arrives before a page has loaded goes in once it has.
  virtual void ShowLiveText(const QString &text, const QString &path) = 0;
  virtual void SetZoom(int kind, float factor, bool remeasure) = 0;
  // The zoom kind in force (1: fitted to the pane's width).
  virtual int CurrentZoomKind() const = 0;
  virtual void SetCharset(int kind) = 0;
  virtual bool DocumentHasFocus() const = 0;
  virtual void SetInspector(bool on) = 0;

  // The device profile the page is shown as (its file name; empty: standard).
  virtual QString DeviceFileName() const = 0;
  // Told what of the settings could not be applied (a device file that does not exist).
  virtual void SetSettingsLog(std::function<void(const QString &)> log) = 0;
  // Told when a page that did not answer was replaced.
  virtual void SetPageLog(std::function<void(const QString &)> log) = 0;

  // What the preview asks of the editor: select the index-th start tag of a
  // name (the whole element with Shift), and refresh the CSS ladder.
  std::function<void(int index, const QString &tag, bool shift)> SelectElementByIndex;
  std::function<void()> RefreshCssLadder;
  // The file code a file is read in when it is open in the editor (a
  // TFileCode; fcNONE when it is not open), so that a framed document is
  // decoded as the editor reads it.
  std::function<int(const QString &path)> OpenDocumentCode;
};
