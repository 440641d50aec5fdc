#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TCssBox;
class TEventHandler;
class TWebBrowserEx;

// One highlighted element of the inspector and its inline values before.
struct TFocusData {
  int UniqueNumber = -1;
  QString TagName;
  QString SavedBorder;
  QString SavedBackground;
  QString SavedWidth;
  QString SavedHeight;
  QString SavedOverflow;
};

// Drives one preview browser: shows a file (or the blank page), pushes live
// editor text into the loaded page, keeps the zoom, forces a charset, and
// runs the element inspector of the floating window. Loads complete
// asynchronously; DocumentShown tells when a file preview is ready.
class TLocalBrowser : public QObject {
  Q_OBJECT
 public:
  TLocalBrowser(QWidget *owner, QWidget *parent, const QString &resourcesFolder,
                const QString &userDevicesFolder);
  ~TLocalBrowser() override;

  // Writes a status-bar panel (panel 10: "LIVE" or "FILE").
  void SetStatusBar(std::function<void(int, const QString &)> setPanelText);
  void SetEncodingButton(QAbstractButton *button);
  void SetUrlPanel(QLabel *panel);
  void SetDpiScale(float scale);
  void Resize(int width, int height);
  void SetInspectorTree(QTreeWidget *tree);
  // Forgets the tree and its nodes (the owner is about to clear it).
  void ReleaseInspectorTree();
  void SetInspectorButton(QAbstractButton *button);
  void SetStyleSheetButton(QAbstractButton *button);
  void SetElementPathPanel(QLabel *panel);
  void SetBoxPanel(QWidget *panel);
  void LoadSettings(bool reapply);

  void ShowFile(const QString &path);
  // Live text that arrives before a page has loaded goes in once it has.
  void ShowLiveText(const QString &text, const QString &path);
  // Whether a controller would show anything for this file or live text under
  // the stored [BROWSER] TargetExt (the blank page counts as nothing).
  static bool WouldShowFile(const QString &path);
  static bool WouldShowLiveText(const QString &path);
  void SetZoom(int kind, float factor, bool remeasure);
  void SetCharset(int kind);
  void SetPreviewKind(int kind);

  bool DocumentHasFocus() const;
  bool IsPortFree(int port) const;

  void SetInspector(bool on);
  void InspectorButtonClick();
  void SetStyleSheetsOff(bool off);
  void StyleSheetButtonClick();
  void RestoreHighlights();
  void OnDocumentEvent(const QString &kind, const QVariantMap &data);

  // What the preview asks of the editor: select the index-th start tag of a
  // name (the whole element with Shift), and refresh the CSS ladder.
  std::function<void(int index, const QString &tag, bool shift)> SelectElementByIndex;
  std::function<void()> RefreshCssLadder;

  TWebBrowserEx *WebBrowser = nullptr;
  TEventHandler *EventSink = nullptr;
  TCssBox *BoxView = nullptr;
  QWidget *Owner = nullptr;
  QTreeWidget *InspectorTree = nullptr;
  bool Ready = false;
  QString BlankPage;
  QString TargetExtensions;
  std::vector<TFocusData> Highlights;
  QAbstractButton *InspectorButton = nullptr;
  QAbstractButton *StyleSheetButton = nullptr;
  QAbstractButton *EncodingButton = nullptr;
  QLabel *ElementPathPanel = nullptr;
  QLabel *UrlPanel = nullptr;
  int ZoomKind = 0;
  float DpiScale = 1.0f;
  float ZoomFactor = 1.0f;
  int ContentWidth = 0;
  // The percentage the engine was last set to.
  int ZoomPercent = 100;
  QString CurrentUrl;
  QString RequestedUrl;
  bool KeepScroll = false;
  int ScrollX = 0;
  int ScrollY = 0;
  bool JumpToSource = true;
  bool ReloadCssLadder = false;
  bool Inspecting = false;
  bool StyleSheetsOff = false;
  // The charset the loaded document was decoded with ("UTF-8", "SHIFT_JIS").
  QString DocumentCharset;
  bool HasDocument() const { return FHasDocument; }
  bool Loading() const { return FAwaitingStart || FLoading; }

 signals:
  // A file preview (or a reload) has loaded and been set up.
  void DocumentShown();
  // Live text has been put into the page.
  void LiveTextShown();

 private:
  void Navigate(const QString &pathOrUrl);
  void OnLoadingChanged(bool started);
  void CompleteLoad(int request);
  void ApplyZoom(int kind, float factor);
  void UpdateEncodingText();
  void Inspect(const QVariantMap &data);
  bool KeepOnlyHighlight(int number);
  void RestoreHighlight(const TFocusData &focus);
  void ClearInspectorTree();
  void RunInPage(const QString &code, const std::function<void(const QVariant &)> &callback = {});

  std::function<void(int, const QString &)> FSetPanelText;
  QString FResourcesFolder;
  bool FHasDocument = false;
  bool FAwaitingStart = false;
  bool FLoading = false;
  int FRequest = 0;
  bool FLivePending = false;
  QString FPendingLiveText;
  QString FPendingLivePath;
  // The inspector tree's value nodes, in the order of their initial texts.
  std::vector<QTreeWidgetItem *> FNodes;
};
