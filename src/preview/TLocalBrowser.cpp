#include "preview/TLocalBrowser.h"

#include "platform/BehindWork.h"
#include "platform/FreeMemory.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "preview/KeptText.h"
#include "preview/LocalServerProbe.h"
#include "preview/PageScript.h"
#include "preview/PagePolicy.h"
#include "preview/PreviewRules.h"
#include "preview/PreviewScheme.h"
#include "preview/TCssBox.h"
#include "preview/TEventHandler.h"
#include "preview/TWebBrowserEx.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");
const QString Browser = QStringLiteral("BROWSER");

QUrl UrlOf(const QString &pathOrUrl) {
  const QUrl url(pathOrUrl);
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
      scheme == QLatin1String("file"))
    return url;
  return PreviewScheme::FileUrlOf(pathOrUrl);
}

// The folder of an absolute path, worked out on the text alone, so that a
// name's bytes that are no UTF-8 stay as they are.
QString FolderOf(const QString &path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

struct TNodeGroup {
  const char *Root;
  std::vector<const char *> Children;
};

const std::vector<TNodeGroup> &InspectorNodes() {
  static const std::vector<TNodeGroup> nodes = {
      {"要素", {"N/A", "N/A", "N/A"}},
      {"位置", {"top:N/A", "left:N/A", "overflow:N/A", "z-index:N/A", "position:N/A"}},
      {"サイズ", {"width:N/A", "height:N/A"}},
      {"親要素", {"N/A"}},
  };
  return nodes;
}

enum TNode { ndTag, ndId, ndClass, ndTop, ndLeft, ndOverflow, ndZIndex, ndPosition, ndWidth, ndHeight, ndParent };

QString TextOr(const QVariant &value, const QString &missing) {
  return value.isNull() || !value.isValid() ? missing : value.toString();
}

}  // namespace

TLocalBrowser::TLocalBrowser(QWidget *owner, QWidget *parent, const QString &resourcesFolder,
                             const QString &userDevicesFolder)
    : Owner(owner), FResourcesFolder(resourcesFolder) {
  WebBrowser = new TWebBrowserEx(resourcesFolder, userDevicesFolder, parent);
  WebBrowser->FileHandler()->OpenDocumentCode = [this](const QString &path) {
    return OpenDocumentCode ? TFileCode(OpenDocumentCode(path)) : fcNONE;
  };
  EventSink = new TEventHandler(
      [this](const QString &kind, const QVariantMap &data) { OnDocumentEvent(kind, data); }, this);
  WebBrowser->setVisible(false);
  if (parent) {
    if (!parent->layout()) {
      auto *layout = new QVBoxLayout(parent);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(WebBrowser);
  }
  HookPage();
  FEngineTextEncoding = WebBrowser->Page()->settings()->defaultTextEncoding();
  FAnswerTimer.setSingleShot(true);
  connect(&FAnswerTimer, &QTimer::timeout, this, [this] { GiveUpOnPage(); });
  FLiveTimer.setSingleShot(true);
  connect(&FLiveTimer, &QTimer::timeout, this, [this] { GiveUpOnLiveText(); });
  WebBrowser->setVisible(true);
  BoxView = new TCssBox();
  BoxView->hide();
  Ready = true;
  LoadSettings(false);
  ShowFile(QStringLiteral("about:blank"));
}

TLocalBrowser::~TLocalBrowser() {
  Highlights.clear();
  delete FEndNotice;
  delete BoxView;
  UnhookPage();
  delete WebBrowser;
}

void TLocalBrowser::HookPage() {
  EventSink->Install(WebBrowser->Page());
  connect(WebBrowser->Page(), &TPreviewPage::NavigationRefused, this, [this] {
    if (FNav.Phase == TNavigation::Loading)
      FRefusedWhileLoading = true;
  });
  connect(WebBrowser->Page(), &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo &info) { OnLoadingChanged(info); });
  connect(WebBrowser->Page(), &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            if (status != QWebEnginePage::NormalTerminationStatus)
              TakeEndedRenderer();
          });
}

void TLocalBrowser::UnhookPage() { disconnect(WebBrowser->Page(), nullptr, this, nullptr); }

int TLocalBrowser::BeginNavigation(TNavigation::TPhase phase) {
  FNav = TNavigation();
  FNav.Id = ++FNavigations;
  FNav.Phase = phase;
  FNav.Name = CurrentUrl;
  FWatchingLeave = false;
  FLoadAfterStop = nullptr;
  // Live text under way went into the document that is being left.
  FLiveTimer.stop();
  FLiveInFlight = FLiveWaiting = FLiveParsing = FLiveBehindLoad = false;
  FLiveOwed = 0;
  return FNav.Id;
}

namespace {

// A document's address: a page may change its query and fragment itself.
QString DocumentOf(const QUrl &url) {
  return url
      .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::NormalizePathSegments | QUrl::StripTrailingSlash)
      .toString(QUrl::FullyEncoded);
}

}  // namespace

bool TLocalBrowser::IsOwnLoad(const QUrl &url) const {
  const QString document = DocumentOf(url);
  return document == DocumentOf(FNav.Address) || document == DocumentOf(FNav.LoadAddress);
}

bool TLocalBrowser::ViewAt(const QUrl &address) const { return DocumentOf(WebBrowser->url()) == DocumentOf(address); }

void TLocalBrowser::WhenAnswering(std::function<void(const QVariant &)> next) {
  FAfterAnswer = std::move(next);
  if (FRendererGone) {
    ReplaceEndedRenderer(FShownUrl);
    TakeAnswer(QVariant());
    return;
  }
  if (!FNavigated) {
    TakeAnswer(QVariant());
    return;
  }
  AskPage(FAnswerLimit);
}

void TLocalBrowser::AskPage(int limit) {
  // The question under way answers for the newest request too.
  if (FAnswerTimer.isActive())
    return;
  const int question = ++FQuestion;
  FAskLimit = limit;
  FAskCharged = 0;
  FAskWatch.Start(WebBrowser->Page()->renderProcessPid());
  FAnswerTimer.start(limit);
  // The answer names the document that gave it.
  RunInPage(QStringLiteral("[KlPreview.scroll(), KlPreview.token]"), [this, question](const QVariant &answer) {
    if (question != FQuestion || !FAnswerTimer.isActive())
      return;
    FAnswerTimer.stop();
    const QVariantList parts = answer.toList();
    TakeLeavingAnswer(parts.value(1).toString());
    TakeAnswer(parts.value(0));
  });
}

void TLocalBrowser::TakeLeavingAnswer(const QString &token) {
  if (!FWatchingLeave)
    return;
  // The document asked for answering is slow to load at most: it is not
  // left looping. The page being left answers as long as the engine has not
  // handed it the new document yet, which a loaded machine delays past any
  // wait: it has not begun its pagehide, and may loop there once it does.
  if (AnsweredByDocumentAskedFor(token)) {
    FWatchingLeave = false;
    return;
  }
  const int id = FNav.Id;
  QTimer::singleShot(ReadyPoll, this, [this, id] { CheckLeaving(id); });
}

bool TLocalBrowser::AnsweredByDocumentAskedFor(const QString &token) const {
  return !token.isEmpty() && token != FShownToken && ViewAt(FNav.Address);
}

void TLocalBrowser::TakeAnswer(const QVariant &offsets) {
  const std::function<void(const QVariant &)> next = std::move(FAfterAnswer);
  FAfterAnswer = nullptr;
  if (next)
    next(offsets);
}

void TLocalBrowser::GiveUpOnPage() {
  if (QuestionStillWorking())
    return;
  const bool leaving = FWatchingLeave;
  FWatchingLeave = false;
  // A newer request waiting for the answer goes on in a new page, in place
  // of the navigation that was leaving.
  if (FAfterAnswer) {
    ReplaceUnansweringPage(leaving ? FLeftUrl : FShownUrl);
    TakeAnswer(QVariant());
    return;
  }
  // A new page left nothing; otherwise, once the document has been
  // reached, it is its own load that keeps the renderer busy: it is slow,
  // not stuck in the page it left.
  if (!leaving || FLeftAddress.isEmpty() || !ViewAt(FLeftAddress))
    return;
  ReplaceUnansweringPage(FLeftUrl);
  // The navigation goes again, in the new page, where nothing is left.
  if (FNav.LoadAddress != FNav.Address)
    ShowEmptyStandIn(FNav.Address);
  else
    Navigate(RequestedUrl);
}

void TLocalBrowser::ForgetQuestions() {
  ++FQuestion;
  ++FLiveQuestion;
  FAnswerTimer.stop();
  FLiveTimer.stop();
  FWatchingLeave = false;
}

void TLocalBrowser::ReplacePage(const QString &logLine) {
  // The page going answers what it was asked with nothing, at once: no
  // answer of it counts for the page that follows.
  ForgetQuestions();
  if (FPageLog)
    FPageLog(logLine);
  EventSink->Disconnect();
  UnhookPage();
  WebBrowser->ReplacePage();
  HookPage();
  HideEndNotice();
  FHasDocument = false;
  FNavigated = false;
  FRendererGone = false;
}

void TLocalBrowser::ReplaceUnansweringPage(const QString &name) {
  ReplacePage(QStringLiteral("プレビューのページ %1 が %2 秒以上応答しないため、ページを作り直しました。")
                  .arg(name)
                  .arg(qMax(1, FAnswerLimit / 1000)));
}

void TLocalBrowser::LoadAgain() {
  FLivePending = true;
  FPendingLiveText = LastLiveText();
  FPendingLivePath = QString();
  ShowAgain();
}

void TLocalBrowser::ShowAgain() {
  BeginNavigation(TNavigation::Sent);
  Navigate(RequestedUrl);
}

void TLocalBrowser::WatchLeaving(const QString &left, const QUrl &leftAddress) {
  FLeftUrl = left;
  FLeftAddress = leftAddress;
  FWatchingLeave = true;
  FNav.Deadline.setRemainingTime(FAnswerLimit);
  const int id = FNav.Id;
  QTimer::singleShot(FAnswerLimit, Qt::PreciseTimer, this, [this, id] { CheckLeaving(id); });
}

void TLocalBrowser::CheckLeaving(int id) {
  if (id != FNav.Id || !FWatchingLeave || !FNav.Deadline.hasExpired())
    return;
  if (FNav.Phase != TNavigation::Sent && FNav.Phase != TNavigation::Loading) {
    FWatchingLeave = false;
    return;
  }
  AskPage(FAnswerLimit);
}

void TLocalBrowser::SetStatusBar(std::function<void(int, const QString &)> setPanelText) {
  FSetPanelText = std::move(setPanelText);
}

void TLocalBrowser::SetEncodingButton(QAbstractButton *button) { EncodingButton = button; }
void TLocalBrowser::SetUrlPanel(QLabel *panel) { UrlPanel = panel; }
void TLocalBrowser::SetDpiScale(float scale) { DpiScale = scale; }
void TLocalBrowser::SetElementPathPanel(QLabel *panel) { ElementPathPanel = panel; }

void TLocalBrowser::Resize(int width, int height) {
  if (Ready)
    WebBrowser->resize(width, height);
}

void TLocalBrowser::SetInspectorTree(QTreeWidget *tree) {
  InspectorTree = tree;
  FNodes.clear();
  if (!tree)
    return;
  tree->setUpdatesEnabled(false);
  tree->setAutoFillBackground(true);
  for (const TNodeGroup &group : InspectorNodes()) {
    auto *root = new QTreeWidgetItem(tree, {QString::fromUtf8(group.Root)});
    for (const char *child : group.Children)
      FNodes.push_back(new QTreeWidgetItem(root, {QString::fromUtf8(child)}));
  }
  tree->expandAll();
  tree->scrollToTop();
  tree->setUpdatesEnabled(true);
}

void TLocalBrowser::ReleaseInspectorTree() {
  SetInspector(false);
  FNodes.clear();
  InspectorTree = nullptr;
}

void TLocalBrowser::SetInspectorButton(QAbstractButton *button) {
  InspectorButton = button;
  button->setCheckable(true);
  connect(button, &QAbstractButton::clicked, this, [this] { InspectorButtonClick(); });
  SetInspector(false);
}

void TLocalBrowser::SetStyleSheetButton(QAbstractButton *button) {
  StyleSheetButton = button;
  button->setCheckable(true);
  button->setChecked(true);
  connect(button, &QAbstractButton::clicked, this, [this] { StyleSheetButtonClick(); });
}

void TLocalBrowser::SetBoxPanel(QWidget *panel) {
  BoxView->setParent(panel);
  if (!panel->layout()) {
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  panel->layout()->addWidget(BoxView);
  const QPalette palette = panel->palette();
  BoxView->SetValueFontColor(palette.color(QPalette::WindowText));
  BoxView->SetBackgroundColor(Qt::white);
  BoxView->SetBackgroundSpace(10);
  BoxView->SetFieldColor(palette.color(QPalette::Button));
  BoxView->SetOutsideSpace(35);
  BoxView->show();
}

void TLocalBrowser::LoadSettings(bool reapply) {
  BlankPage = QDir(FResourcesFolder).filePath(QStringLiteral("blank.html"));
  TargetExtensions = PreviewRules::StoredTargetExtensions();
  JumpToSource = Settings().ReadIniInteger(IniName, Browser, QStringLiteral("UserEditorAssociation"), 1) != 0;
  ReloadCssLadder =
      Settings().ReadIniInteger(IniName, Browser, QStringLiteral("UseAutoReloadCssLadder"), 0) != 0;
  if (reapply && WebBrowser->LoadSettings())
    Reload();
}

void TLocalBrowser::ShowFile(const QString &path) {
  FShownAgainByItself = false;
  SetInspector(false);
  // A FIFO, a socket or a device put in the page's place is never handed
  // to the engine, whose read would wait on it: the preview goes blank.
  const NativePath::TFileStat file = NativePath::Stat(path);
  const bool blank = path.isEmpty() || path == QLatin1String("about:blank") || (file.Exists && !file.IsFile);
  if (!blank && !PreviewRules::IsTarget(path, TargetExtensions))
    return;
  if (!blank && EndsTheSameWay(path, std::max<qint64>(0, file.Size)))
    return;
  const bool samePage = !blank && CurrentUrl == path && FHasDocument;
  RequestedUrl = blank ? BlankPage : path;
  CurrentUrl = blank ? QStringLiteral("about:blank") : path;
  if (RequestedUrl != FEndedPage)
    FEndsInARow = 0;
  if (RequestedUrl != FCharsetPage)
    ForgetCharset();
  if (!samePage)
    FLiveGiveUps = 0;
  if (blank) {
    SetStyleSheetsOff(false);
  } else {
    FLivePending = false;
    FPendingLiveText = QString();
    KeepScroll = false;
    ScrollX = ScrollY = 0;
  }
  const int id = BeginNavigation(TNavigation::Asking);
  // The page is asked before it is sent anywhere: one that does not answer
  // is replaced first. A page reloaded where it stands gives its scroll
  // offsets in that answer.
  EventSink->Disconnect();
  WhenAnswering([this, id, samePage](const QVariant &answer) {
    if (id != FNav.Id)
      return;
    const QVariantList offsets = answer.toList();
    if (samePage && offsets.size() == 2) {
      KeepScroll = true;
      ScrollX = offsets[0].toInt();
      ScrollY = offsets[1].toInt();
    }
    Navigate(RequestedUrl);
  });
}

void TLocalBrowser::Reload() {
  // Asked for by the user, as a new charset or new settings.
  FShownAgainByItself = false;
  // A navigation waiting for the page's answer loads under the new settings.
  if (FAfterAnswer)
    return;
  const int id = BeginNavigation(TNavigation::Asking);
  WhenAnswering([this, id](const QVariant &) {
    if (id != FNav.Id)
      return;
    // A page put in place of one that did not answer has nothing to reload.
    if (WebBrowser->url().isEmpty()) {
      Navigate(RequestedUrl);
      return;
    }
    const QUrl left = WebBrowser->url();
    EventSink->Disconnect();
    FNav.Phase = TNavigation::Sent;
    FNav.Address = FNav.LoadAddress = left;
    FRefusedWhileLoading = false;
    WebBrowser->ReloadDocument();
    WatchLeaving(FShownUrl, left);
  });
}

void TLocalBrowser::Navigate(const QString &pathOrUrl) {
  const QUrl url = UrlOf(pathOrUrl);
  EventSink->Disconnect();
  WebBrowser->RequestFilter()->DocumentFolder =
      url.isLocalFile() ? FolderOf(PreviewScheme::LocalPathOf(url)) : QString();
  // A page read in a charset the user chose, or with a policy of its own,
  // comes through a scheme of the preview's own, whose answer names that
  // charset and gives the policy the addresses of the page's own files.
  const bool ownScheme = url.isLocalFile() && (!FCharsetPage.isEmpty() ||
                                               PagePolicy::FileDeclares(PreviewScheme::LocalPathOf(url)));
  const QUrl shown = ownScheme ? PreviewScheme::ServedPageUrl(url) : PreviewScheme::PageUrl(url);
  WebBrowser->Page()->ExpectNavigation(shown);
  FNav.Phase = TNavigation::Sent;
  FNav.Address = FNav.LoadAddress = shown;
  FNavigated = true;
  FRefusedWhileLoading = false;
  const QString left = FShownUrl;
  FShownUrl = CurrentUrl;
  const QUrl leftAddress = WebBrowser->url();
  SendLoad([this, shown] { WebBrowser->load(shown); });
  WatchLeaving(left, leftAddress);
}

void TLocalBrowser::SendLoad(std::function<void()> send) {
  // A load still waiting for a stop is replaced by this one: the stand-in
  // sent from the readiness check comes without a new navigation.
  FLoadAfterStop = nullptr;
  if (!WebBrowser->Page()->isLoading()) {
    send();
    return;
  }
  // A load sent while another runs joins it, and one sent before the engine
  // has reported the stop of the other may have neither its start nor its
  // end reported: the load under way is stopped, and this one goes when the
  // engine says so (or after a moment, should it say nothing).
  FLoadAfterStop = std::move(send);
  WebBrowser->stop();
  const int id = FNav.Id;
  QTimer::singleShot(StopReportWait, this, [this, id] {
    if (id == FNav.Id)
      SendWaitingLoad();
  });
}

void TLocalBrowser::SendWaitingLoad() {
  const std::function<void()> send = std::exchange(FLoadAfterStop, nullptr);
  if (send)
    send();
}

void TLocalBrowser::ShowEmptyStandIn(const QUrl &address) {
  FRefusedWhileLoading = false;
  FNavigated = true;
  const QUrl left = WebBrowser->url();
  FNav.Phase = TNavigation::Sent;
  FNav.Address = address;
  FNav.LoadAddress = WebBrowser->EmptyPageAddress();
  SendLoad([this, address] { WebBrowser->ShowEmptyPage(address); });
  WatchLeaving(FShownUrl, left);
}

void TLocalBrowser::OnLoadingChanged(const QWebEngineLoadingInfo &info) {
  // Loads of an earlier request, or the page's own, complete nothing; but the
  // engine reports the end of a load the page tried to leave under the
  // address it was refused.
  const bool own = IsOwnLoad(info.url());
  if (FLoadAfterStop && info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
    SendWaitingLoad();
    return;
  }
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    if (own && FNav.Phase == TNavigation::Sent) {
      FNav.Phase = TNavigation::Loading;
      FNav.LoadStarted = true;
      FNav.LoadRenderer = WebBrowser->Page()->renderProcessPid();
      FNav.LoadCpuStart = MainThreadTime(FNav.LoadRenderer);
      WatchReadiness(FNav.Id, ReadyWait);
      AskForPendingText(FNav.Id);
    }
    return;
  }
  // The renderer went through the whole load: it worked that long. A load
  // stopped says nothing of it: the renderer may loop while the engine stops.
  if (own && info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && FNav.LoadStarted)
    SeenWorkingInLoad();
  if (FNav.Phase != TNavigation::Loading || !(own || FRefusedWhileLoading))
    return;
  // The load went as far as it goes, to a document or not.
  FNav.Phase = TNavigation::Preparing;
  FWatchingLeave = false;
  CompleteLoad(FNav.Id);
}

void TLocalBrowser::WatchReadiness(int id, int wait) {
  // The engine ends a load only once the whole document has been parsed and
  // every part of it has come; a large page with many scripts is drawn from
  // its first screen on, yet parsed over minutes, and the captions and the
  // click to the source would wait that long. The document asked for, once
  // its body has begun, is the page shown.
  QTimer::singleShot(wait, this, [this, id] {
    if (id != FNav.Id || FNav.Phase != TNavigation::Loading)
      return;
    RunInPage(QStringLiteral("KlPreview.readiness()"), [this, id](const QVariant &result) {
      if (id != FNav.Id || FNav.Phase != TNavigation::Loading)
        return;
      SeenWorkingInLoad();
      const QVariantMap state = result.toMap();
      const QString token = state.value(QStringLiteral("token")).toString();
      const bool ready = state.value(QStringLiteral("hasBody")).toBool();
      // Only the very document asked for: not the one being left, not a
      // stand-in's text, not a page that tried to go elsewhere.
      if (!ready || token.isEmpty() || token == FShownToken || FNav.LoadAddress != FNav.Address ||
          FRefusedWhileLoading || !ViewAt(FNav.Address)) {
        WatchReadiness(id, ReadyPoll);
        return;
      }
      FNav.Phase = TNavigation::Preparing;
      FWatchingLeave = false;
      CompleteLoad(id);
    });
  });
}

void TLocalBrowser::CompleteLoad(int id) {
  const QString code = QStringLiteral("KlPreview.prepare(%1, %2, %3)")
                           .arg(KeepScroll && CurrentUrl == RequestedUrl ? "true" : "false")
                           .arg(ScrollX)
                           .arg(ScrollY);
  RunInPage(code, [this, id](const QVariant &result) {
    if (id != FNav.Id || FNav.Phase != TNavigation::Preparing)
      return;
    const QVariantMap state = result.toMap();
    // A page that tried to go elsewhere before its body began stays as it
    // stopped, and the engine never draws it; an address the engine does
    // not show (a download) leaves the page before in the view. Either way
    // the page before would stay on screen under this one's name: an empty
    // page at the address asked for stands in for it.
    const bool standIn = FNav.LoadAddress != FNav.Address;
    if (!standIn && (!ViewAt(FNav.Address) ||
                     (FRefusedWhileLoading && !state.value(QStringLiteral("hasBody")).toBool()))) {
      ShowEmptyStandIn(FNav.Address);
      return;
    }
    FNav.Phase = TNavigation::Shown;
    FHasDocument = true;
    const QString token = state.value(QStringLiteral("token")).toString();
    FShownToken = token;
    if (!token.isEmpty() && PreviewRules::IsTarget(RequestedUrl, TargetExtensions))
      EventSink->Connect(token);
    DocumentCharset = state.value(QStringLiteral("charset")).toString().toUpper();
    ContentWidth = state.value(QStringLiteral("scrollWidth")).toInt();
    ApplyZoom(ZoomKind, ZoomFactor);
    UpdateEncodingText();
    SetStyleSheetsOff(false);
    if (UrlPanel)
      UrlPanel->setText(FNav.Name);
    SetPreviewKind(1);
    emit DocumentShown();
    if (WebBrowser->Page()->isLoading())
      FollowSlowLoad(id);
    if (FLivePending) {
      FLivePending = false;
      // Handed on, not kept: a second whole copy of a large text would stay.
      ShowText(std::exchange(FPendingLiveText, QString()), FPendingLivePath);
    }
  });
}

void TLocalBrowser::ShowLiveText(const QString &text, const QString &path) {
  FShownAgainByItself = false;
  ShowText(text, path);
}

void TLocalBrowser::ShowText(const QString &text, const QString &path) {
  if (!path.isEmpty() && !PreviewRules::IsTarget(path, TargetExtensions))
    return;
  if (EndsTheSameWay(RequestedUrl, text.size()))
    return;
  FLiveText = text;
  FKeptLiveText = TKeptText();
  // A renderer that ended is made again, with the document and this text.
  if (FRendererGone && FNavigated) {
    ReplaceEndedRenderer(FShownUrl);
    LoadAgain();
    return;
  }
  // While a document loads, the page holds the one being left: the text goes
  // into the document it belongs to once that has loaded.
  if (Loading()) {
    FLivePending = true;
    FPendingLiveText = text;
    FPendingLivePath = path;
    AskLoadingDocument();
    return;
  }
  if (FHasDocument)
    PutLiveText();
}

void TLocalBrowser::PutLiveText() {
  FLiveWaiting = true;
  if (FLiveInFlight)
    return;
  // Texts typed in one go are sent as the newest alone.
  FLiveInFlight = true;
  const int id = FNav.Id;
  QTimer::singleShot(0, this, [this, id] {
    if (id == FNav.Id && FLiveInFlight)
      SendLiveText();
  });
}

void TLocalBrowser::SendLiveText() {
  // A page shown from its first screen may still be parsed: the rest of its
  // file would be added after the text put in. The text stands for the whole
  // file, so the parse ends here.
  const bool inItsLoad = WebBrowser->Page()->isLoading();
  if (inItsLoad)
    WebBrowser->stop();
  FLiveWaiting = false;
  const int id = FNav.Id;
  const int question = ++FLiveQuestion;
  FLiveUnits = FLiveText.size();
  // Until a first text is in, what keeps the renderer busy may be the
  // document's own load (styling thousands of sheets on a loaded machine):
  // the text waits behind that work, which earns it time as in its load.
  FLiveBehindLoad = inItsLoad && !FNav.TextPutIn;
  if (FLiveUnits < LargeLiveTextUnits) {
    QString script = PageScript::SetBody(FLiveText, question);
    // Once in the script, the text is wanted again only if the page must be
    // made again: it is kept in the least room until then.
    FKeptLiveText = TKeptText(std::exchange(FLiveText, QString()));
    PutLiveScript(std::move(script), id, question);
    return;
  }
  // A large text's compact copy is made on a worker, and the page reads the
  // text from it, at an address: neither a whole copy nor a script of the
  // text passes the window's thread. The text stays as handed in until the
  // copy is back; a navigation or a newer question meanwhile leaves it
  // unused.
  if (!FLiveScriptWork)
    FLiveScriptWork = new TBehindWork(this);
  const bool readsAddress = !FNav.ReadsNoLiveAddress;
  FLiveScriptWork->Run([this, text = FLiveText, id, question, readsAddress]() -> std::function<void()> {
    auto kept = std::make_shared<TKeptText>(text);
    // A text UTF-8 cannot carry (a lone surrogate), one that begins with a
    // byte order mark (which the page's reading drops), or a page that reads
    // no address, takes a script of the text.
    auto script = std::make_shared<QString>();
    if (!readsAddress || kept->Utf8().isEmpty() || text.startsWith(QChar(0xFEFF)))
      *script = PageScript::SetBody(text, question);
    // The text is held until then, so that a newer one is never taken for it.
    return [this, text, id, question, script, kept] {
      if (id != FNav.Id || question != FLiveQuestion)
        return;
      if (FLiveText.constData() == text.constData()) {
        FLiveText = QString();
        FKeptLiveText = *kept;
      }
      if (!script->isNull()) {
        PutLiveScript(std::exchange(*script, QString()), id, question);
        return;
      }
      const QUrl address = WebBrowser->LiveTexts()->Offer(kept->Utf8());
      PutLiveScript(PageScript::SetBodyFrom(address.toString(QUrl::FullyEncoded), question), id, question);
    };
  });
}

void TLocalBrowser::SendKeptLiveTextAsScript(int id, int question) {
  FLiveScriptWork->Run([this, kept = FKeptLiveText, text = FLiveText, id, question]() -> std::function<void()> {
    auto script = std::make_shared<QString>(PageScript::SetBody(text.isNull() ? kept.Text() : text, question));
    return [this, id, question, script] {
      if (id == FNav.Id && question == FLiveQuestion)
        PutLiveScript(std::exchange(*script, QString()), id, question);
    };
  });
}

void TLocalBrowser::PutLiveScript(QString script, int id, int question) {
  StartLiveTimer(LiveParseLimit());
  FLiveParsing = true;
  RunScriptInPage(script, [this, id, question](const QVariant &shape) {
    if (id != FNav.Id || question != FLiveQuestion)
      return;
    if (shape.toMap().value(QStringLiteral("unread")).toBool()) {
      TakeUnreadLiveText(id, question);
      return;
    }
    TakeParsedLiveText(shape);
  });
  script = QString();
  ReturnMemoryOfLargeText();
}

void TLocalBrowser::TakeUnreadLiveText(int id, int question) {
  // A page that may not read the address (one served from the web) reads
  // none for the rest of its document, and is sent the text itself.
  WebBrowser->LiveTexts()->Withdraw();
  FNav.ReadsNoLiveAddress = true;
  if (FLiveWaiting) {
    SendLiveText();
    return;
  }
  SendKeptLiveTextAsScript(id, question);
}

QString TLocalBrowser::LastLiveText() const { return FLiveText.isNull() ? FKeptLiveText.Text() : FLiveText; }

void TLocalBrowser::ReturnMemoryOfLargeText() {
  // The script that carried a large text is gone once it is sent, and the
  // engine's own copies of it once the page has it: each time, what they
  // freed goes back to the system.
  if (FLiveUnits >= LargeLiveTextUnits)
    ReturnFreeMemory();
}

void TLocalBrowser::TakeParsedLiveText(const QVariant &shape) {
  FLiveTimer.stop();
  FLiveParsing = false;
  FLiveBehindLoad = false;
  FLiveOwed = 0;
  ReturnMemoryOfLargeText();
  // A page without a body takes no text.
  if (!shape.isValid() || shape.isNull()) {
    FLiveInFlight = false;
    return;
  }
  FNav.TextPutIn = true;
  // A newer text replaces this one before it is laid out; the page may lay
  // this one out first all the same.
  if (FLiveWaiting) {
    FLiveOwed = LiveLayoutLimit(shape) - FAnswerLimit;
    SendLiveText();
    return;
  }
  // The loop a page may start on a text blocks this question: it is timed
  // by what laying out a document of this shape costs.
  const int id = FNav.Id;
  const int question = FLiveQuestion;
  StartLiveTimer(LiveLayoutLimit(shape));
  QElapsedTimer asked;
  asked.start();
  RunInPage(QStringLiteral("KlPreview.layOut()"), [this, id, question, asked](const QVariant &laidOut) {
    if (id != FNav.Id || question != FLiveQuestion || !laidOut.isValid())
      return;
    FNav.SeenLayingOut = std::max(FNav.SeenLayingOut, asked.elapsed());
    TakeLaidOutLiveText();
  });
}

void TLocalBrowser::TakeLaidOutLiveText() {
  FLiveTimer.stop();
  FLiveGiveUps = 0;
  FLiveInFlight = false;
  SetPreviewKind(0);
  emit LiveTextShown();
  if (FLiveWaiting) {
    FLiveInFlight = true;
    SendLiveText();
  }
}

void TLocalBrowser::AskLoadingDocument() {
  // Only a document the view has reached can hold the text back; the page
  // being left is watched by the navigation.
  if (!InDocumentLoad() || FAfterAnswer || !FNavigated || !ViewAt(FNav.Address))
    return;
  FWatchingLeave = false;
  const int id = FNav.Id;
  FAfterAnswer = [this, id](const QVariant &) {
    if (id != FNav.Id)
      return;
    // A question that reached what the view held before the document (the
    // page left, or a new page's empty one, which the document then takes
    // the place of) is answered, or dropped with nothing, without the
    // document having been asked: it is asked again while the text waits.
    if (FNavigated) {
      AskForPendingText(id);
      return;
    }
    // A document stuck in its load was replaced: it goes again, with the
    // text waiting to go in once it shows.
    ++FLiveGiveUps;
    LoadAgain();
  };
  AskPage(LoadAnswerLimit(FNav.SeenWorking));
  FLoadQuestion = FQuestion;
}

void TLocalBrowser::AskForPendingText(int id) {
  QTimer::singleShot(ReadyPoll, this, [this, id] {
    if (id != FNav.Id || !InDocumentLoad() || !FLivePending)
      return;
    AskLoadingDocument();
    if (FLoadQuestion != FQuestion || !FAfterAnswer)
      AskForPendingText(id);
  });
}

int TLocalBrowser::LoadAnswerLimit(qint64 worked) const {
  return LiveTextLimit(std::min<qint64>(2 * worked, MaxLoadGrace()));
}

bool TLocalBrowser::QuestionStillWorking() {
  // A page at work when its limit is up (slow on a loaded machine, or
  // looping) has the rest of its limit in processor time; one idle
  // meanwhile waits on something else, and is charged the clock's time. A
  // script in the document's own load keeps every question waiting until it
  // ends, and none can tell a long one from one that never ends: the
  // processor time the load has taken so far earns the document its time,
  // up to the longest grace; a document idle in its load earns none.
  const bool inLoad = FLoadQuestion == FQuestion && InDocumentLoad() && FAfterAnswer;
  const qint64 limit = inLoad ? LoadAnswerLimit(std::max(FNav.SeenWorking, LoadWorkSoFar())) : FAskLimit;
  const qint64 left = limit - ChargeQuestionWait();
  if (left <= 0)
    return false;
  FAnswerTimer.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
  return true;
}

qint64 TLocalBrowser::ChargeQuestionWait() {
  const TRendererSpan span = FAskWatch.Look(WebBrowser->Page()->renderProcessPid());
  FAskCharged += span.AtWork() ? span.Worked : span.Waited;
  return FAskCharged;
}

int TLocalBrowser::MaxLoadGrace() const {
  return int(std::min<qint64>(qint64(LoadGraceInLimits) * FAnswerLimit, MaxLiveTextGrace));
}

void TLocalBrowser::FollowSlowLoad(int id) {
  QTimer::singleShot(ReadyWait, this, [this, id] {
    if (id != FNav.Id || FNav.Phase != TNavigation::Shown || !WebBrowser->Page()->isLoading())
      return;
    RunInPage(QStringLiteral("0"), [this, id](const QVariant &) {
      if (id != FNav.Id)
        return;
      SeenWorkingInLoad();
      FollowSlowLoad(id);
    });
  });
}

void TLocalBrowser::SeenWorkingInLoad() { FNav.SeenWorking = std::max(FNav.SeenWorking, LoadWorkSoFar()); }

qint64 TLocalBrowser::LoadWorkSoFar() const {
  // The engine may have moved the document into a renderer of its own.
  const qint64 renderer = WebBrowser->Page()->renderProcessPid();
  const qint64 start = renderer == FNav.LoadRenderer ? FNav.LoadCpuStart : 0;
  const qint64 now = MainThreadTime(renderer);
  return now >= 0 && start >= 0 ? now - start : 0;
}

int TLocalBrowser::LiveParseLimit() const {
  // A text takes time to parse by its size; a page still busy with its load
  // finishes a piece of that work first.
  return LiveTextLimit(std::min<qint64>(std::max(2 * FNav.SeenWorking, LiveTextBySize()), MaxLiveTextGrace) +
                       FLiveOwed);
}

qint64 TLocalBrowser::LiveTextBySize() const {
  return qint64(FLiveUnits) * LiveTextMsPerMillionUnits / 1'000'000;
}

int TLocalBrowser::LiveLayoutLimit(const QVariant &shape) const {
  // Styling costs about every element against every sheet: a page of
  // thousands of blocks, each with its own sheet, takes a minute, while the
  // same blocks without their sheets take seconds. Long paragraphs are laid
  // out by their text's size.
  const QVariantMap map = shape.toMap();
  const qint64 elements = map.value(QStringLiteral("elements")).toLongLong();
  const qint64 sheets = map.value(QStringLiteral("sheets")).toLongLong();
  const qint64 byShape = elements * LayoutMsPerThousandElements / 1000 +
                         elements * sheets / 1000 * LayoutMsPerMillionStyledElements / 1000 + LiveTextBySize();
  const qint64 bySeen = std::min<qint64>(std::max(2 * FNav.SeenWorking, 2 * FNav.SeenLayingOut), MaxLiveTextGrace);
  return LiveTextLimit(std::max(bySeen, std::min<qint64>(byShape, MaxLayoutGrace)));
}

int TLocalBrowser::LiveTextLimit(qint64 grace) const {
  // A page replaced for not taking texts gets twice as long each time again:
  // one too heavy for the limit is not replaced for good.
  const qint64 limit = (FAnswerLimit + grace) << std::min(FLiveGiveUps, MaxLiveTextDoublings);
  return int(std::min<qint64>(limit, std::numeric_limits<int>::max()));
}

void TLocalBrowser::StartLiveTimer(int limit) {
  FLiveLimit = limit;
  FLiveWatch.Start(WebBrowser->Page()->renderProcessPid());
  FLiveCpuStart = FLiveWatch.Seen().MainRan;
  FLiveOwnLayoutStart = -1;
  FLiveOwnLayout = 0;
  FLiveTimer.start(limit);
}

bool TLocalBrowser::LiveTextStillWorking() {
  // A renderer that got less of a processor than the time waited, and was
  // at work all the same, was held back by the machine's load: it has the
  // rest of its limit in processor time. One nearly idle meanwhile waits on
  // something else, and a page that loops uses its time up. Laying out a
  // text, where it waits on nothing, any work at all tells it is at it,
  // however small a share of a processor the machine leaves it.
  const qint64 renderer = WebBrowser->Page()->renderProcessPid();
  if (renderer != FLiveWatch.Renderer())
    return false;
  const TRendererSpan span = FLiveWatch.Look(renderer);
  const qint64 now = FLiveWatch.Seen().MainRan;
  const bool layingOut = FLiveOwnLayoutStart >= 0;
  if (now < 0 || FLiveCpuStart < 0 || !(layingOut ? span.AnyWork() : span.AtWork()))
    return false;
  const qint64 limit =
      FLiveBehindLoad ? std::max<qint64>(FLiveLimit, LoadAnswerLimit(std::max(FNav.SeenWorking, LoadWorkSoFar())))
                      : FLiveLimit;
  qint64 left = limit - (now - FLiveCpuStart - OwnLayoutSoFar(now));
  if (left <= 0)
    return false;
  if (layingOut)
    left = std::max<qint64>(left, FAnswerLimit);
  FLiveTimer.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
  return true;
}

void TLocalBrowser::TakeOwnLayout(int question, bool begins) {
  // From the text going in to its layout's end none of the page's scripts
  // runs, and styling and laying out ends however long it takes: that time
  // is not counted against the page, up to the longest a layout may take.
  if (question != FLiveQuestion || !FLiveParsing || WebBrowser->Page()->renderProcessPid() != FLiveWatch.Renderer())
    return;
  const qint64 now = MainThreadTime(FLiveWatch.Renderer());
  if (now < 0)
    return;
  if (begins) {
    FLiveOwnLayoutStart = now;
  } else if (FLiveOwnLayoutStart >= 0) {
    FLiveOwnLayout = OwnLayoutSoFar(now);
    FLiveOwnLayoutStart = -1;
  }
}

qint64 TLocalBrowser::OwnLayoutSoFar(qint64 now) const {
  if (FLiveOwnLayoutStart < 0)
    return FLiveOwnLayout;
  return std::min<qint64>(now - FLiveOwnLayoutStart, LiveTextLimit(MaxOwnLayoutGrace));
}

void TLocalBrowser::GiveUpOnLiveText() {
  if (!FHasDocument || LiveTextStillWorking())
    return;
  ++FLiveGiveUps;
  ReplaceUnansweringPage(FShownUrl);
  LoadAgain();
}

void TLocalBrowser::TakeEndedRenderer() {
  FRendererGone = true;
  CountEndedRenderer();
  // Nothing answers from a renderer that ended: a text in its hands would
  // not show before the next key, a question to it would wait out its limit
  // and be reported unanswered, and a file on its way to it (the page it
  // left still in its pagehide) would never arrive. The page is replaced
  // once the engine's report is through, and what was under way goes on in
  // the new one.
  QTimer::singleShot(0, this, [this] {
    if (FRendererGone)
      GoOnAfterEndedRenderer();
  });
}

void TLocalBrowser::GoOnAfterEndedRenderer() {
  // The page is made again once until the user next asks for something: a
  // page that ends its own renderer, in its load or once shown, would
  // otherwise be loaded again and again. Nothing is waited for from the
  // renderer that ended; the next request makes the page again.
  if (FShownAgainByItself || FEndsInARow >= EndsBeforeGivingUp) {
    ForgetQuestions();
    FAfterAnswer = nullptr;
    ShowEndNotice();
    return;
  }
  const bool textInHand = (FLiveInFlight && FHasDocument) || FLivePending;
  const bool questionWaiting = bool(FAfterAnswer);
  const bool fileUnderWay = FNav.Phase == TNavigation::Sent || FNav.Phase == TNavigation::Loading ||
                            FNav.Phase == TNavigation::Preparing;
  // An idle page that ended would leave the view empty until the next
  // request: it is shown again at once, with the text it last showed.
  const bool shownIdle = !fileUnderWay && FHasDocument;
  if (!textInHand && !questionWaiting && !fileUnderWay && !shownIdle)
    return;
  // A page being left still held the renderer: it is the one that ended.
  ReplaceEndedRenderer(FWatchingLeave ? FLeftUrl : FShownUrl);
  FShownAgainByItself = true;
  if (questionWaiting)
    TakeAnswer(QVariant());
  else if (textInHand || (shownIdle && FNav.TextPutIn))
    LoadAgain();
  else if (shownIdle)
    ShowAgain();
  else
    Navigate(RequestedUrl);
}

void TLocalBrowser::CountEndedRenderer() {
  if (RequestedUrl != FEndedPage) {
    FEndedPage = RequestedUrl;
    FEndsInARow = 0;
  }
  ++FEndsInARow;
  FEndedSize = SizeInHand();
}

qsizetype TLocalBrowser::SizeInHand() const {
  if (FLivePending)
    return FPendingLiveText.size();
  if (FLiveInFlight || FNav.TextPutIn)
    return FLiveUnits;
  // A web address has no size here: its page counts as the same each time.
  return std::max<qint64>(0, NativePath::Stat(RequestedUrl).Size);
}

bool TLocalBrowser::EndsTheSameWay(const QString &page, qsizetype size) const {
  return FEndsInARow >= EndsBeforeGivingUp && page == FEndedPage && 2 * size >= FEndedSize;
}

QString TLocalBrowser::EndNoticeText(const QString &page) {
  return QStringLiteral("プレビューのページ %1 の表示プロセスが続けて終了したため（メモリー不足など）、"
                        "表示を止めました。別のページを開くか、文書を小さくすると再び表示します。")
      .arg(page);
}

const QLabel *TLocalBrowser::EndNotice() const { return FEndNotice; }

void TLocalBrowser::ShowEndNotice() {
  QWidget *pane = WebBrowser->parentWidget();
  if (!pane)
    return;
  if (!FEndNotice) {
    FEndNotice = new QLabel(pane);
    FEndNotice->setObjectName(QStringLiteral("PreviewEndNotice"));
    FEndNotice->setWordWrap(true);
    FEndNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FEndNotice->setMargin(8);
    if (pane->layout())
      pane->layout()->addWidget(FEndNotice);
  }
  FEndNotice->setText(EndNoticeText(CurrentUrl));
  // A page whose renderer ended shows nothing, or the last frame it drew.
  WebBrowser->hide();
  FEndNotice->show();
}

void TLocalBrowser::HideEndNotice() {
  if (!FEndNotice)
    return;
  delete FEndNotice;
  WebBrowser->show();
}

void TLocalBrowser::ReplaceEndedRenderer(const QString &name) {
  ReplacePage(QStringLiteral("プレビューのページ %1 の表示プロセスが終了したため、ページを作り直しました。").arg(name));
}

void TLocalBrowser::SetZoom(int kind, float factor, bool remeasure) {
  ZoomKind = kind;
  if (!remeasure || !FHasDocument) {
    if (remeasure)
      ContentWidth = 0;
    ApplyZoom(kind, factor);
    return;
  }
  ContentWidth = 0;
  RunInPage(QStringLiteral("KlPreview.contentWidth()"), [this, kind, factor](const QVariant &width) {
    ContentWidth = width.toInt();
    ApplyZoom(kind, factor);
  });
}

void TLocalBrowser::ApplyZoom(int kind, float factor) {
  ZoomKind = kind;
  const PreviewRules::TZoomResult zoom = PreviewRules::ComputeZoom(
      kind, factor, ZoomFactor, WebBrowser->width(), ContentWidth, FHasDocument, DpiScale);
  ZoomFactor = zoom.Factor;
  ZoomPercent = zoom.Percent;
  WebBrowser->setZoomFactor(PreviewRules::EngineZoomFactor(zoom.Percent));
}

void TLocalBrowser::SetCharset(int kind) {
  static const char *const names[] = {"utf-8", "euc-jp", "shift_jis"};
  if (FHasDocument && kind >= 0 && kind <= 2) {
    FCharsetPage = RequestedUrl;
    FChosenCharset = kind;
    if (UrlOf(RequestedUrl).isLocalFile()) {
      WebBrowser->FileHandler()->ForcedCharset = names[kind];
      // Shown again where it stands, now by the address that names the charset.
      ShowFile(CurrentUrl);
    } else {
      // A web server's answer is not the preview's: the engine only falls
      // back to the charset where the page and its server name none.
      WebBrowser->Page()->settings()->setDefaultTextEncoding(QString::fromLatin1(names[kind]));
      Reload();
    }
  }
  UpdateEncodingText();
  MarkChosenCharset();
  LoadSettings(false);
}

void TLocalBrowser::ForgetCharset() {
  FCharsetPage.clear();
  FChosenCharset = -1;
  MarkChosenCharset();
  WebBrowser->FileHandler()->ForcedCharset.clear();
  WebBrowser->Page()->settings()->setDefaultTextEncoding(FEngineTextEncoding);
}

void TLocalBrowser::MarkChosenCharset() {
  const auto *button = qobject_cast<const QToolButton *>(EncodingButton);
  const QMenu *menu = button ? button->menu() : nullptr;
  if (!menu)
    return;
  // Its radio items come in the order of the kinds.
  int kind = 0;
  for (QAction *item : menu->actions())
    if (item->isCheckable())
      item->setChecked(kind++ == FChosenCharset);
}

void TLocalBrowser::UpdateEncodingText() {
  if (EncodingButton)
    EncodingButton->setText(FHasDocument ? DocumentCharset : QString());
}

void TLocalBrowser::SetPreviewKind(int kind) {
  if (!FSetPanelText)
    return;
  if (kind == 0)
    FSetPanelText(10, QStringLiteral("LIVE"));
  else if (kind == 1)
    FSetPanelText(10, QStringLiteral("FILE"));
}

QString TLocalBrowser::DeviceFileName() const { return WebBrowser->Device.FileName; }

void TLocalBrowser::SetSettingsLog(std::function<void(const QString &)> log) { WebBrowser->Log = std::move(log); }

void TLocalBrowser::SetPageLog(std::function<void(const QString &)> log) { FPageLog = std::move(log); }

bool TLocalBrowser::DocumentHasFocus() const { return FHasDocument && WebBrowser->hasFocus(); }

bool TLocalBrowser::IsPortFree(int port) const {
  const QString address = Settings().ReadIniString(IniName, Browser, QStringLiteral("LocalServerAddress"),
                                                   QStringLiteral("localhost"));
  return !LocalServerProbe::IsListening(address, port);
}

void TLocalBrowser::SetInspector(bool on) {
  if (!InspectorButton)
    return;
  InspectorButton->setChecked(on);
  Inspecting = on;
  if (!on)
    RestoreHighlights();
}

void TLocalBrowser::InspectorButtonClick() { SetInspector(!Inspecting); }

void TLocalBrowser::SetStyleSheetsOff(bool off) {
  if (!StyleSheetButton)
    return;
  StyleSheetButton->setChecked(!off);
  StyleSheetsOff = off;
  if (FHasDocument)
    RunInPage(QStringLiteral("KlPreview.setStyleSheetsOff(%1)").arg(off ? "true" : "false"));
}

void TLocalBrowser::StyleSheetButtonClick() { SetStyleSheetsOff(!StyleSheetsOff); }

void TLocalBrowser::RestoreHighlights() {
  for (const TFocusData &focus : Highlights)
    RestoreHighlight(focus);
  Highlights.clear();
}

void TLocalBrowser::RestoreHighlight(const TFocusData &focus) {
  if (focus.UniqueNumber == -1)
    return;
  RunInPage(QStringLiteral("KlPreview.setBackground(%1, %2)")
                .arg(focus.UniqueNumber)
                .arg(PageScript::Literal(focus.SavedBackground)));
}

void TLocalBrowser::OnDocumentEvent(const QString &kind, const QVariantMap &data) {
  if (kind == QLatin1String("layingOut") || kind == QLatin1String("laidOut")) {
    TakeOwnLayout(data.value(QStringLiteral("question")).toInt(), kind == QLatin1String("layingOut"));
  } else if (kind == QLatin1String("click")) {
    if (Inspecting)
      SetInspector(false);
  } else if (kind == QLatin1String("mousedown")) {
    const int index = data.value(QStringLiteral("index"), -1).toInt();
    if (data.value(QStringLiteral("button")).toInt() != 0 || !JumpToSource || index == -1)
      return;
    if (SelectElementByIndex)
      SelectElementByIndex(index, data.value(QStringLiteral("tag")).toString(),
                           data.value(QStringLiteral("shift")).toBool());
    if (ReloadCssLadder && RefreshCssLadder)
      RefreshCssLadder();
  } else if (kind == QLatin1String("mouseover")) {
    if (Owner && Owner->isActiveWindow() && !WebBrowser->hasFocus())
      WebBrowser->setFocus();
    if (!Inspecting)
      return;
    if (ElementPathPanel)
      ElementPathPanel->setText(data.value(QStringLiteral("path")).toString());
    if (InspectorTree)
      Inspect(data);
  } else if (kind == QLatin1String("mouseout")) {
    if (Inspecting)
      RestoreHighlights();
  }
}

bool TLocalBrowser::KeepOnlyHighlight(int number) {
  bool found = false;
  std::vector<TFocusData> kept;
  for (const TFocusData &focus : Highlights) {
    if (focus.UniqueNumber == number) {
      kept.push_back(focus);
      found = true;
    } else {
      RestoreHighlight(focus);
    }
  }
  Highlights = std::move(kept);
  return found;
}

void TLocalBrowser::Inspect(const QVariantMap &data) {
  const auto text = [&data](const char *key) { return data.value(QString::fromLatin1(key)).toString(); };
  const int number = data.value(QStringLiteral("number"), -1).toInt();
  if (KeepOnlyHighlight(number))
    return;
  TFocusData focus;
  focus.UniqueNumber = number;
  focus.TagName = text("tag");
  focus.SavedBorder = text("savedBorder");
  focus.SavedBackground = text("savedBackground");
  focus.SavedWidth = text("savedWidth");
  focus.SavedHeight = text("savedHeight");
  focus.SavedOverflow = text("savedOverflow");
  RunInPage(QStringLiteral("KlPreview.setBackground(%1, 'beige')").arg(number));
  Highlights.push_back(focus);

  ClearInspectorTree();
  if (FNodes.size() != 11)
    return;
  const QString tag = text("tag");
  FNodes[ndTag]->setText(0, tag.isEmpty() ? QStringLiteral("不明") : tag);
  FNodes[ndId]->setText(0, QStringLiteral("id:") + TextOr(data.value(QStringLiteral("id")), QStringLiteral("なし")));
  FNodes[ndClass]->setText(
      0, QStringLiteral("class:") + TextOr(data.value(QStringLiteral("className")), QStringLiteral("なし")));
  FNodes[ndTop]->setText(0, QStringLiteral("top:") + text("top") + QStringLiteral("px"));
  FNodes[ndLeft]->setText(0, QStringLiteral("left:") + text("left") + QStringLiteral("px"));
  FNodes[ndOverflow]->setText(0, QStringLiteral("overflow:") + text("overflow"));
  FNodes[ndZIndex]->setText(0, QStringLiteral("z-index:") + text("zIndex"));
  FNodes[ndPosition]->setText(0, QStringLiteral("position:") + text("position"));
  FNodes[ndWidth]->setText(0, QStringLiteral("width:") + text("width") + QStringLiteral("px"));
  FNodes[ndHeight]->setText(0, QStringLiteral("height:") + text("height") + QStringLiteral("px"));
  FNodes[ndParent]->setText(0, TextOr(data.value(QStringLiteral("parent")), QStringLiteral("なし")));
  if (!BoxView->parent())
    return;
  BoxView->SetMarginTop(text("marginTop"));
  BoxView->SetMarginLeft(text("marginLeft"));
  BoxView->SetMarginRight(text("marginRight"));
  BoxView->SetMarginBottom(text("marginBottom"));
  BoxView->SetPaddingTop(text("paddingTop"));
  BoxView->SetPaddingLeft(text("paddingLeft"));
  BoxView->SetPaddingRight(text("paddingRight"));
  BoxView->SetPaddingBottom(text("paddingBottom"));
  BoxView->SetBorderTop(text("borderTop"));
  BoxView->SetBorderLeft(text("borderLeft"));
  BoxView->SetBorderRight(text("borderRight"));
  BoxView->SetBorderBottom(text("borderBottom"));
  BoxView->SetOffsetTop(text("top"));
  BoxView->SetOffsetLeft(text("left"));
  BoxView->SetElementWidth(data.value(QStringLiteral("width")).toInt());
  BoxView->SetElementHeight(data.value(QStringLiteral("height")).toInt());
}

void TLocalBrowser::ClearInspectorTree() {
  size_t i = 0;
  for (const TNodeGroup &group : InspectorNodes())
    for (const char *child : group.Children)
      if (i < FNodes.size())
        FNodes[i++]->setText(0, QString::fromUtf8(child));
}

void TLocalBrowser::RunInPage(const QString &code, const std::function<void(const QVariant &)> &callback) {
  RunScriptInPage(PageScript::Guarded(code), callback);
}

void TLocalBrowser::RunScriptInPage(const QString &guarded,
                                    const std::function<void(const QVariant &)> &callback) {
  TPreviewPage *page = WebBrowser->Page();
  if (!callback) {
    page->runJavaScript(guarded, TEventHandler::WorldId);
    return;
  }
  // A page being deleted (replaced, or with the preview) answers with
  // nothing while it goes, when it no longer is the page shown: what follows
  // an answer works on the page shown, so such an answer is taken later,
  // from the event loop, as nothing, and never once the preview is gone.
  page->runJavaScript(guarded, TEventHandler::WorldId,
                      [this, asked = QPointer<QWebEnginePage>(page), callback](const QVariant &answer) {
                        if (asked && asked == WebBrowser->Page()) {
                          callback(answer);
                          return;
                        }
                        QMetaObject::invokeMethod(this, [callback] { callback(QVariant()); }, Qt::QueuedConnection);
                      });
}
