#pragma once

#include "preview/KeptText.h"
#include "preview/PreviewControl.h"
#include "preview/RendererWatch.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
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
class QWebEngineLoadingInfo;
class QWidget;
class TBehindWork;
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
// an answer, and so is the page live text goes into; one that gives none
// within the limit is replaced by a new page with a renderer of its own, and
// the request goes on there. A navigation whose document has not been
// reached within the limit asks the page it leaves too (a handler that loops
// as the page is left), and goes again in a new page if it gives no answer.
// A document that has been reached and is busy in its own load is only slow:
// it is never replaced for that. A renderer that ended is made again at
// once, with the document and the text it showed or was given.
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
  // How long a stopped load may go unreported before the next is sent.
  static constexpr int StopReportWait = 1000;
  // How long a load may run before the preview looks whether its document
  // has begun all the same, and how often it looks again.
  static constexpr int ReadyWait = 1000;
  static constexpr int ReadyPoll = 250;
  // However heavy a page, a live text it does not take in this much more
  // than the limit is taken for a page that loops.
  static constexpr int MaxLiveTextGrace = 60000;
  // How long a page may take to parse a text, and to lay out its lines, by
  // the text's size.
  static constexpr int LiveTextMsPerMillionUnits = 10000;
  // A text this long (code units) leaves megabytes freed behind its push.
  static constexpr qsizetype LargeLiveTextUnits = qsizetype(1) << 20;
  // How long a page may take to style and lay out the document a text made,
  // by its elements, and by its elements times its sheets.
  static constexpr int LayoutMsPerThousandElements = 100;
  static constexpr int LayoutMsPerMillionStyledElements = 300;
  // Thousands of sheets over tens of thousands of elements take a minute to
  // style on a loaded machine; the shape earns a page no more than this.
  static constexpr int MaxLayoutGrace = 120000;
  // Styling and laying out a text put in, which runs no script of the page,
  // is not counted against it up to this much processor time.
  static constexpr int MaxOwnLayoutGrace = 600000;
  static constexpr int MaxLiveTextDoublings = 4;
  // A document that works in its load without answering earns at most this
  // many limits (a minute at the default limit).
  static constexpr int LoadGraceInLimits = 15;
  // A renderer that ends (crashed, killed, out of memory) is made again by
  // itself once; when it ends this many times in a row on one document, the
  // preview shows a notice instead, and asks no renderer to take the same
  // load again.
  static constexpr int EndsBeforeGivingUp = 2;
  // The notice, also for the tests.
  static QString EndNoticeText(const QString &page);
  const QLabel *EndNotice() const;
  int AnswerLimit() const { return FAnswerLimit; }
  // The processor time the last live text was given to go in (ms).
  qint64 LiveTextLimitGiven() const { return FLiveLimit; }
  // A shorter limit lets the tests watch pages without waiting long.
  void SetAnswerLimit(int ms) { FAnswerLimit = ms; }
  // Tests read the renderer's times their own way (as a kernel that keeps
  // fewer of them would give them).
  void SetRendererTimesReader(TRendererWatch::TReader read) { FReadTimes = std::move(read); }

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
  bool Loading() const { return FNav.Phase != TNavigation::Shown; }
  // The view holds the document asked for, still in its load or being set
  // up: a page that stops answering there holds typed text back.
  bool InDocumentLoad() const {
    return FNav.Phase == TNavigation::Loading || FNav.Phase == TNavigation::Preparing;
  }

 signals:
  // A file preview (or a reload) has loaded and been set up.
  void DocumentShown();
  // Live text has been put into the page.
  void LiveTextShown();

 private:
  // One request to show a document (a file, a reload, an empty stand-in or
  // the same document again in a new page). Every callback carries its id,
  // so that an answer or the end of a load that belongs to an earlier
  // request completes nothing.
  struct TNavigation {
    enum TPhase { Asking, Sent, Loading, Preparing, Shown };
    int Id = 0;
    TPhase Phase = Shown;
    // What the address panel names once the document is shown.
    QString Name;
    // Where the view stands once the document is reached, and what the
    // engine loads to get there (another address for a stand-in's text).
    QUrl Address;
    QUrl LoadAddress;
    // Until then the page left is watched: it is asked for an answer.
    QDeadlineTimer Deadline;
    // How long the page was seen at work and still answering (the
    // processor time its load took until its last answer, a text put in),
    // so how long a healthy page of this weight keeps its renderer busy.
    // A load that waits on the network does no work.
    bool LoadStarted = false;
    qint64 LoadRenderer = 0;
    qint64 LoadCpuStart = 0;
    qint64 SeenWorking = 0;
    // How long the page was seen laying out a text it took.
    qint64 SeenLayingOut = 0;
    // A live text went in, which ended the document's load.
    bool TextPutIn = false;
    // The document read no live text from the address it was offered at.
    bool ReadsNoLiveAddress = false;
  };

  void HookPage();
  // Nothing the page shown sends reaches the preview any more.
  void UnhookPage();
  int BeginNavigation(TNavigation::TPhase phase);
  // Whether a load the engine reports belongs to the navigation under way.
  bool IsOwnLoad(const QUrl &url) const;
  bool ViewAt(const QUrl &address) const;
  // Runs next once the page has answered (with its scroll offsets), or once
  // it has been replaced for not answering in time (with nothing). A newer
  // request takes the place of one still waiting.
  void WhenAnswering(std::function<void(const QVariant &)> next);
  // Asks the page for its scroll offsets, unless a question is under way;
  // one that gives none within limit has the page replaced. The limit is of
  // the processor time the page gets while it is at work.
  void AskPage(int limit);
  void TakeAnswer(const QVariant &offsets);
  // An answer while the page left is watched ends the watch once it comes
  // from the document the navigation goes to (its token, `token`); from the
  // page left, that page is asked again.
  void TakeLeavingAnswer(const QString &token);
  bool AnsweredByDocumentAskedFor(const QString &token) const;
  void GiveUpOnPage();
  // No answer to a question asked of the page so far counts any more, and
  // none is waited for.
  void ForgetQuestions();
  // Replaces the page, which goes with its renderer, and says why in the log.
  void ReplacePage(const QString &logLine);
  void ReplaceUnansweringPage(const QString &name);
  // The document shown, loaded again in a page of its own, with the newest
  // live text put in once it has loaded.
  void LoadAgain();
  // The document asked for, sent again as a request of its own.
  void ShowAgain();
  // Watches the navigation just sent from the page named left, at
  // leftAddress: if its document has not been reached by the deadline, the
  // page left is asked for an answer, and asked again for as long as it
  // answers and the document is not reached; one that gives none is
  // replaced and the navigation (or a newer request waiting for the answer)
  // goes on in the new page.
  void WatchLeaving(const QString &left, const QUrl &leftAddress);
  void CheckLeaving(int id);
  void Reload();
  void Navigate(const QString &pathOrUrl);
  // Shows a text typed, or one held back until its document was shown.
  void ShowText(const QString &text, const QString &path);
  void ShowEmptyStandIn(const QUrl &address);
  // Sends a load once the load under way, if any, has been stopped.
  void SendLoad(std::function<void()> send);
  void SendWaitingLoad();
  void OnLoadingChanged(const QWebEngineLoadingInfo &info);
  void CompleteLoad(int id);
  // Completes the navigation once its document's body has begun, should the
  // engine not report the end of its load by then.
  void WatchReadiness(int id, int wait);
  // One text is in the page's hands at a time; the newest typed meanwhile
  // follows once it is laid out, and the texts between are never sent.
  void PutLiveText();
  // Text typed while the document is being loaded waits for it: the
  // document is asked for an answer, by the rule for live text, and one
  // that gives none (a script that loops as it is parsed) is replaced and
  // loaded again, each time with twice as long.
  void AskLoadingDocument();
  // Text waiting for a document in its load asks it, soon and again after
  // each answer, until the document shows: a question may reach what the
  // view held before the document arrived. A document that hangs in its
  // parse answers nothing else, and would hold the text.
  void AskForPendingText(int id);
  // The limit for a question to a document in its load that has worked
  // this long; whether the one under way has more time now; the most that
  // work can earn.
  int LoadAnswerLimit(qint64 worked) const;
  // Whether the question under way has more time now.
  bool QuestionStillWorking();
  // How much of the time waited since the question counts against it.
  qint64 ChargeQuestionWait();
  int MaxLoadGrace() const;
  void SendLiveText();
  void PutLiveScript(QString script, int id, int question);
  // The page read no text from the address offered: it is sent the text.
  void TakeUnreadLiveText(int id, int question);
  void SendKeptLiveTextAsScript(int id, int question);
  void TakeParsedLiveText(const QVariant &shape);
  void TakeLaidOutLiveText();
  // While the engine still loads a document already shown, the page is
  // asked now and then whether it answers, which tells a slow page from a
  // looping one.
  void FollowSlowLoad(int id);
  // The page answered during its load: the work its load did so far counts.
  void SeenWorkingInLoad();
  // The processor time the renderer's main thread (where the page's scripts,
  // styling and layout run) has spent since the load began.
  qint64 LoadWorkSoFar() const;
  // How long the page may take to parse a live text (by its size and what
  // its load was seen doing), and to lay it out (by what the page was seen
  // doing, up to MaxLiveTextGrace, or by the document's shape, up to
  // MaxLayoutGrace), more than the limit; doubled for each time running
  // the page was replaced for not taking one.
  int LiveParseLimit() const;
  int LiveLayoutLimit(const QVariant &shape) const;
  // What the newest text's size allows for parsing it or laying out its lines.
  qint64 LiveTextBySize() const;
  int LiveTextLimit(qint64 grace) const;
  void StartLiveTimer(int limit);
  // The page says the text it took begins or ends being laid out, and how
  // much processor time that took so far.
  void TakeOwnLayout(int question, bool begins);
  // The processor time of the renderer's main thread so far; -1 unread.
  qint64 MainThreadTime(qint64 renderer) const { return FReadTimes(renderer).MainRan; }
  qint64 OwnLayoutSoFar(qint64 now) const;
  bool LiveTextStillWorking();
  void GiveUpOnLiveText();
  // A renderer that ended is made again at once, with the document and the
  // newest text.
  void TakeEndedRenderer();
  // Counts the end against the document it held, with the size of what it
  // was given (the text's code units, or the file's bytes).
  void CountEndedRenderer();
  qsizetype SizeInHand() const;
  // A document whose renderer ended again and again is not given a new one
  // for a request of about the size it ended on: only for one less than
  // half of it, or for another document.
  bool EndsTheSameWay(const QString &page, qsizetype size) const;
  // In place of the page, a line that says why nothing is shown; gone once
  // a page is made again.
  void ShowEndNotice();
  void HideEndNotice();
  // Replaces the page of a renderer that ended, if anything was under way
  // in it or a document shown, and goes on with that in the new page; once
  // until the user next asks for something.
  void GoOnAfterEndedRenderer();
  void ReplaceEndedRenderer(const QString &name);
  void ApplyZoom(int kind, float factor);
  // Another page than the one a charset was chosen for is read as it
  // declares again.
  void ForgetCharset();
  void UpdateEncodingText();
  // The encoding button's menu marks the code chosen for the page shown, and
  // none while the page is read as it declares.
  void MarkChosenCharset();
  void Inspect(const QVariantMap &data);
  bool KeepOnlyHighlight(int number);
  void RestoreHighlight(const TFocusData &focus);
  void ClearInspectorTree();
  void RunInPage(const QString &code, const std::function<void(const QVariant &)> &callback = {});
  // As RunInPage, for a script already guarded as PageScript builds it.
  void RunScriptInPage(const QString &guarded, const std::function<void(const QVariant &)> &callback);
  void ReturnMemoryOfLargeText();
  // The text last handed in, sent or not.
  QString LastLiveText() const;

  std::function<void(int, const QString &)> FSetPanelText;
  std::function<void(const QString &)> FPageLog;
  std::function<void(const QVariant &)> FAfterAnswer;
  int FAnswerLimit = AnswerLimitMs;
  QTimer FAnswerTimer;
  QTimer FLiveTimer;
  TNavigation FNav;
  int FNavigations = 0;
  // The page the watched navigation leaves, for the log, and its address;
  // the watch ends once the document is reached, the load ended or the
  // document answered; the page left answering is asked again.
  QString FLeftUrl;
  QUrl FLeftAddress;
  bool FWatchingLeave = false;
  int FQuestion = 0;
  // Live texts sent to the page, counted; the newest is put in again if the
  // page has to be made again.
  int FLiveQuestion = 0;
  // The size of the newest live text put in, and how many times running the
  // page was replaced for not taking one.
  qsizetype FLiveUnits = 0;
  int FLiveGiveUps = 0;
  // A text is in the page's hands, and a newer one waits for it.
  bool FLiveInFlight = false;
  bool FLiveWaiting = false;
  // How long the page may still lay out a text it took before the next was
  // sent in its place.
  qint64 FLiveOwed = 0;
  TRendererWatch::TReader FReadTimes = ReadRendererTimes;
  // The live text's limit is of the processor time of the renderer's main
  // thread, where the page works and answers: on a loaded machine it gets
  // less of a processor than the clock's time. Its limit, that time when the
  // text went in, and the renderer watched since.
  qint64 FLiveLimit = 0;
  qint64 FLiveCpuStart = -1;
  TRendererWatch FLiveWatch{&FReadTimes};
  // The text sent is the first for a document still in its load: it waits
  // behind the load's work, which earns it time up to the load's grace.
  bool FLiveBehindLoad = false;
  // The text sent is being parsed and laid out (its question not answered
  // yet); the processor time when its layout began, and what it took.
  bool FLiveParsing = false;
  qint64 FLiveOwnLayoutStart = -1;
  qint64 FLiveOwnLayout = 0;
  // The question to a document in its load.
  int FLoadQuestion = 0;
  // The question under way: its limit, the renderer watched since it was
  // asked, and the wait charged so far (by the processor time the renderer
  // got while it worked, by the clock while it idled).
  qint64 FAskLimit = 0;
  TRendererWatch FAskWatch{&FReadTimes};
  qint64 FAskCharged = 0;
  // The text handed in and not yet sent; once sent, the same kept compact.
  QString FLiveText;
  TKeptText FKeptLiveText;
  TBehindWork *FLiveScriptWork = nullptr;
  // The page has been sent somewhere, so a renderer can answer.
  bool FNavigated = false;
  // The page's renderer ended (killed, crashed): nothing in it answers.
  bool FRendererGone = false;
  // A page whose renderer ended was made again, and the user has asked for
  // nothing since.
  bool FShownAgainByItself = false;
  // The document whose renderer last ended (as RequestedUrl names it), how
  // many times in a row, and the size of what it had been given.
  QString FEndedPage;
  int FEndsInARow = 0;
  qsizetype FEndedSize = 0;
  QPointer<QLabel> FEndNotice;
  // The page tried to go elsewhere by itself while the preview's load ran.
  bool FRefusedWhileLoading = false;
  // The token of the document last shown: a document answering with it is
  // the one being left, not the one loading.
  QString FShownToken;
  // A load held until the engine reports the end of the one it stopped.
  std::function<void()> FLoadAfterStop;
  // The address the page was last sent to, for the log.
  QString FShownUrl;
  QString FResourcesFolder;
  // The page the user chose a charset for (as RequestedUrl names it), and
  // the engine's own fallback encoding, which a web page's choice changes.
  QString FCharsetPage;
  // The kind chosen for that page (0 to 2), -1 for none.
  int FChosenCharset = -1;
  QString FEngineTextEncoding;
  bool FHasDocument = false;
  bool FLivePending = false;
  QString FPendingLiveText;
  QString FPendingLivePath;
  // The inspector tree's value nodes, in the order of their initial texts.
  std::vector<QTreeWidgetItem *> FNodes;
};
