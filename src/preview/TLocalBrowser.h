#pragma once

#include "preview/PreviewControl.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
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
// asynchronously; DocumentShown tells when a file preview is ready. Nothing
// waits for the page: before each navigation or reload the page is asked for
// an answer, and one that gives none in a few seconds is replaced by a new
// page with a renderer of its own; so is one whose next load has not ended a
// few seconds after it was sent and that then gives no answer either (a
// handler that loops as the page is left), and the new page goes where the
// navigation went.
class TLocalBrowser : public QObject, public TPreviewControl {
  Q_OBJECT
 public:
  TLocalBrowser(QWidget *owner, QWidget *parent, const QString &resourcesFolder,
                const QString &userDevicesFolder);
  ~TLocalBrowser() override;

  void SetStatusBar(std::function<void(int, const QString &)> setPanelText) override;
  void SetEncodingButton(QAbstractButton *button) override;
  void SetUrlPanel(QLabel *panel) override;
  void SetDpiScale(float scale) override;
  void Resize(int width, int height) override;
  void SetInspectorTree(QTreeWidget *tree) override;
  void ReleaseInspectorTree() override;
  void SetInspectorButton(QAbstractButton *button) override;
  void SetStyleSheetButton(QAbstractButton *button) override;
  void SetElementPathPanel(QLabel *panel) override;
  void SetBoxPanel(QWidget *panel) override;
  void LoadSettings(bool reapply) override;

  void ShowFile(const QString &path) override;
  void ShowLiveText(const QString &text, const QString &path) override;
  void SetZoom(int kind, float factor, bool remeasure) override;
  int CurrentZoomKind() const override { return ZoomKind; }
  void SetCharset(int kind) override;
  void SetPreviewKind(int kind);

  bool DocumentHasFocus() const override;
  bool IsPortFree(int port) const;

  void SetInspector(bool on) override;
  void InspectorButtonClick();
  void SetStyleSheetsOff(bool off);
  void StyleSheetButtonClick();
  void RestoreHighlights();
  void OnDocumentEvent(const QString &kind, const QVariantMap &data);

  QString DeviceFileName() const override;
  void SetSettingsLog(std::function<void(const QString &)> log) override;
  void SetPageLog(std::function<void(const QString &)> log) override;

  // How long a page may take to answer before the preview replaces it.
  static constexpr int AnswerLimitMs = 4000;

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
  void HookPage();
  // Runs next once the page has answered (with its scroll offsets), or once
  // it has been replaced for not answering in time (with nothing). A newer
  // request takes the place of one still waiting.
  void WhenAnswering(std::function<void(const QVariant &)> next);
  // Asks the page for its scroll offsets, unless a question is under way.
  void AskPage();
  void TakeAnswer(const QVariant &offsets);
  void GiveUpOnPage();
  // Replaces the page, which goes with its renderer, and says in the log
  // that the page named did not answer.
  void ReplaceUnansweringPage(const QString &name);
  // Watches a navigation just sent from the page named left, at leftAddress:
  // if its load has not ended in time, the page is asked for an answer, and
  // one that gives none is replaced and retry (or a newer request waiting
  // for the answer) goes on in the new page; if the new document was reached
  // and is the one that gives none, it is replaced and not loaded again. A
  // page that answers is only slow.
  void WatchLeaving(const QString &left, const QUrl &leftAddress, std::function<void()> retry);
  void CheckLeaving();
  void Reload();
  void Navigate(const QString &pathOrUrl);
  void ShowEmptyStandIn(const QUrl &address);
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
  std::function<void(const QString &)> FPageLog;
  std::function<void(const QVariant &)> FAfterAnswer;
  QTimer FAnswerTimer;
  QTimer FLeaveTimer;
  // The page the watched navigation leaves, for the log, and its address.
  QString FLeftUrl;
  QUrl FLeftAddress;
  // What the watched navigation does again in a new page; none once it has,
  // or once its load ended or the page answered.
  std::function<void()> FLeaveRetry;
  int FQuestion = 0;
  // The page has been sent somewhere, so a renderer can answer.
  bool FNavigated = false;
  // The page tried to go elsewhere by itself while the preview's load ran.
  bool FRefusedWhileLoading = false;
  // The address the page was last sent to, for the log.
  QString FShownUrl;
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
