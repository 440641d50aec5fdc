#include "preview/TWebBrowserEx.h"

#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "preview/PreviewFileServer.h"
#include "preview/PreviewScheme.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <optional>

namespace {

// Compares the files themselves, symlinks followed, by their names' bytes:
// a link in the folder that points out of it leads out of it.
bool IsInside(const QString &path, const QString &folder) {
  if (folder.isEmpty())
    return false;
  const std::optional<QString> file = NativePath::Resolved(path);
  const std::optional<QString> base = NativePath::Resolved(folder);
  if (!file || !base)
    return false;
  return *file == *base || file->startsWith(base->endsWith(u'/') ? *base : *base + u'/');
}

// The view draws the engine's frames through Qt Quick. With a hardware scene
// graph Qt composes the whole top-level window through the GPU (or its
// software emulation) on every repaint, so each key typed in the editor beside
// a docked preview paid for the window's composition. With the software scene
// graph the view paints its pixels into the window's ordinary backing store
// like any widget, and the engine renders its pages in software, which a
// preview of pages being written can afford. Set before the first view exists.
QWidget *WithSoftwareSceneGraph(QWidget *parent) {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  return parent;
}

bool IsPageScheme(const QString &scheme) {
  static const QStringList schemes = {"file", PreviewScheme::Name, PreviewScheme::OtherName,
                                      PreviewScheme::PageName, "http", "https", "data", "blob", "qrc"};
  return schemes.contains(scheme);
}

// A local document in a frame shows, but the page's scripts may not read
// it: it comes to the page from another origin.
bool IsFrame(QWebEngineUrlRequestInfo::ResourceType type) {
  return type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame ||
         type == QWebEngineUrlRequestInfo::ResourceTypeObject;
}

// What a page links and the engine applies or shows, and the kind of load the
// file server gives it out for, so that the page's scripts cannot read it.
std::optional<TPreviewFileServer::TKind> LoadKindOf(QWebEngineUrlRequestInfo::ResourceType type) {
  using Info = QWebEngineUrlRequestInfo;
  using Kind = TPreviewFileServer::TKind;
  switch (type) {
    case Info::ResourceTypeStylesheet: return Kind::Sheet;
    case Info::ResourceTypeScript: return Kind::Script;
    case Info::ResourceTypeImage: return Kind::Picture;
    case Info::ResourceTypeFontResource: return Kind::Font;
    case Info::ResourceTypeMedia: return Kind::Media;
    default: return std::nullopt;
  }
}

// Local documents start no worker of any kind. The engine reports a worker's
// requests as the page's own, so a worker made from a blob could otherwise
// import the page's local scripts, and the file server would hand them out.
// The policy comes from a meta element in a head of the document's own,
// which the script puts in before the page's text is parsed and takes out
// again: the policy stays, and the page's text builds its tree as ever.
const char *const NoLocalWorkersScript = R"JS(
(function () {
  if (location.protocol === 'http:' || location.protocol === 'https:' || document.documentElement) return;
  const root = document.createElement('html');
  const head = document.createElement('head');
  const meta = document.createElement('meta');
  meta.httpEquiv = 'Content-Security-Policy';
  meta.content = "worker-src 'none'";
  head.appendChild(meta);
  root.appendChild(head);
  document.appendChild(root);
  document.removeChild(root);
})();
)JS";

// A sheet's own links: other sheets, pictures and fonts.
bool IsSheetLinkKind(TPreviewFileServer::TKind kind) {
  using Kind = TPreviewFileServer::TKind;
  return kind == Kind::Sheet || kind == Kind::Picture || kind == Kind::Font;
}

// Where a local page's own files come from: its own scheme (a page and its
// frames that carry a policy come through it), a file: address, and the file
// server, which serves only what the request filter issued.
QString OwnSourcesOf(const TPreviewFileServer &server) {
  if (!server.IsListening())
    return QString();
  return QStringLiteral("file: %1: %2: %3: http://127.0.0.1:%4")
      .arg(QLatin1String(PreviewScheme::PageName), QLatin1String(PreviewScheme::Name),
           QLatin1String(PreviewScheme::OtherName))
      .arg(server.Port());
}

// A redirect ticket: the server address a request was sent to, and the kind
// of load, as the filter meets the redirected request again.
QString TicketOf(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type) {
  return QString::number(int(type)) + u' ' + url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

// Tickets of redirects the engine dropped before following them stay; past
// this many they are all forgotten.
constexpr qsizetype TicketLimit = 10000;

}  // namespace

bool TPreviewRequestFilter::Allows(const QUrl &requestUrl, QWebEngineUrlRequestInfo::ResourceType type,
                                   const QString &documentFolder, const QString &resourcesFolder,
                                   bool offline, bool videos) {
  using Info = QWebEngineUrlRequestInfo;
  // The page's local files are judged as the files they are.
  const QUrl url = PreviewScheme::ToFileUrl(requestUrl);
  const QString scheme = url.scheme();
  // The live text is read by the preview's own script, and by no other load.
  if (scheme == QLatin1String(PreviewScheme::LiveName))
    return type == Info::ResourceTypeXhr;
  if (!IsPageScheme(scheme))
    return false;
  if (offline && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
    return false;
  if (!videos && type == Info::ResourceTypeMedia)
    return false;
  if (scheme != QLatin1String("file"))
    return true;
  // The page's own links (its styles, pictures, fonts, scripts) load as in any
  // browser; frames only from the document's folder; a script's own requests
  // (XHR, fetch, workers, beacons) read no local file at all.
  switch (type) {
    case Info::ResourceTypeMainFrame:
    case Info::ResourceTypeStylesheet:
    case Info::ResourceTypeScript:
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFontResource:
    case Info::ResourceTypeMedia:
    case Info::ResourceTypeFavicon:
      return true;
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeObject: {
      const QString path = PreviewScheme::LocalPathOf(url);
      return IsInside(path, documentFolder) || IsInside(path, resourcesFolder);
    }
    default: return false;
  }
}

void TPreviewRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info) {
  const QUrl requested = info.requestUrl();
  const auto type = info.resourceType();
  if (FileServer && FileServer->IsOwnAddress(requested)) {
    JudgeServerRequest(info);
    return;
  }
  if (!Allows(requested, type, DocumentFolder, ResourcesFolder, Offline, Videos)) {
    info.block(true);
    return;
  }
  const QUrl local = PreviewScheme::ToFileUrl(requested);
  if (!local.isLocalFile())
    return;
  // Only an HTML document carries the policy that starts no worker: for
  // another document (an XML one, or one of no origin) a script request may
  // be a worker's import, so it gets no local script at all.
  if (type == QWebEngineUrlRequestInfo::ResourceTypeScript && !PreviewScheme::IsHtmlOrigin(info.initiator())) {
    info.block(true);
    return;
  }
  if (IsFrame(type)) {
    // A document comes at the scheme of its kind, whatever address the
    // page gave it.
    const QUrl framed = PreviewScheme::FrameUrl(local);
    if (requested.scheme() != framed.scheme())
      info.redirect(framed);
  } else if (const auto kind = LoadKindOf(type)) {
    // Without the server such a file would reach the page readable.
    SendToServer(info, PreviewScheme::LocalPathOf(local), *kind, local.query(QUrl::FullyEncoded));
  }
}

void TPreviewRequestFilter::JudgeServerRequest(QWebEngineUrlRequestInfo &info) {
  const QUrl requested = info.requestUrl();
  const auto type = info.resourceType();
  // The filter's own redirect, met again.
  if (const auto ticket = FTickets.find(TicketOf(requested, type)); ticket != FTickets.end()) {
    if (--ticket.value() == 0)
      FTickets.erase(ticket);
    return;
  }
  // A sheet's relative links resolve against the sheet's address, so they
  // arrive here naming the files they link; each goes on, judged as that
  // file, to an address of its own. The engine does not say whether a sheet
  // or the page asked, so the page gets the same and no more: what it could
  // ask for by the file's own address. Issued addresses, and anything not
  // loaded as a sheet, picture or font, the page never gets from the server.
  const auto kind = LoadKindOf(type);
  const QString path = FileServer->SheetLinkPathOf(requested);
  if (!kind || !IsSheetLinkKind(*kind) || path.isEmpty() || FileServer->IssuedAt(requested) ||
      !Allows(PreviewScheme::FileUrlOf(path), type, DocumentFolder, ResourcesFolder, Offline, Videos)) {
    info.block(true);
    return;
  }
  SendToServer(info, path, *kind, requested.query(QUrl::FullyEncoded));
}

void TPreviewRequestFilter::SendToServer(QWebEngineUrlRequestInfo &info, const QString &path,
                                         TPreviewFileServer::TKind kind, const QString &query) {
  const QUrl address = FileServer ? FileServer->Issue(path, kind, query) : QUrl();
  if (address.isEmpty()) {
    info.block(true);
    return;
  }
  if (FTickets.size() >= TicketLimit)
    FTickets.clear();
  ++FTickets[TicketOf(address, info.resourceType())];
  info.redirect(address);
}

void TPreviewRequestFilter::ForgetPage() {
  FTickets.clear();
  if (FileServer)
    FileServer->RevokeAll();
}

TPreviewPage::TPreviewPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent) {
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl &origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
      FLeaving = false;
  });
}

TPreviewPage::~TPreviewPage() {
  // The engine's part of the page goes after this one: a signal it sends
  // meanwhile must not reach the page's own handlers.
  disconnect(this, nullptr, this, nullptr);
}

void TPreviewPage::ExpectNavigation(const QUrl &url) {
  FExpected = url;
  FExpecting = true;
  FLeaving = true;
}

bool TPreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  if (!IsPageScheme(url.scheme()) && url.scheme() != QLatin1String("about"))
    return false;
  if (isMainFrame) {
    // A page that refreshes, redirects or moves itself, even to its own
    // address, would show what the address panel does not name.
    const bool asked = FExpecting && type != NavigationTypeRedirect &&
                       url.adjusted(QUrl::RemoveFragment) == FExpected.adjusted(QUrl::RemoveFragment);
    if (asked) {
      FExpecting = false;
      emit Leaving();
    } else {
      emit NavigationRefused();
    }
    return asked;
  }
  // Frames load their own source, but a click or a form in them goes nowhere.
  return type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted;
}

QWebEnginePage *TPreviewPage::createWindow(WebWindowType) { return nullptr; }
void TPreviewPage::javaScriptAlert(const QUrl &, const QString &) {}
// The engine asks here too whether the page may be left when its
// beforeunload handler asks to stay: the preview's own navigation always
// leaves, a page's own question is answered no.
bool TPreviewPage::javaScriptConfirm(const QUrl &, const QString &) { return FLeaving; }
bool TPreviewPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) {
  return false;
}
void TPreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                            const QString &) {}

TWebBrowserEx::TWebBrowserEx(const QString &resourcesFolder, const QString &userDevicesFolder,
                             QWidget *parent)
    : QWebEngineView(WithSoftwareSceneGraph(parent)), FUserDevicesFolder(userDevicesFolder) {
  FProfile = new QWebEngineProfile(this);
  FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  FEngineUserAgent = FProfile->httpUserAgent();
  FFilter = new TPreviewRequestFilter(this);
  FFilter->ResourcesFolder = resourcesFolder;
  FFilter->FileServer = new TPreviewFileServer(this);
  FProfile->setUrlRequestInterceptor(FFilter);
  FFiles = new PreviewScheme::TFileHandler(this);
  FFiles->OwnSources = OwnSourcesOf(*FFilter->FileServer);
  FProfile->installUrlSchemeHandler(PreviewScheme::Name, FFiles);
  FProfile->installUrlSchemeHandler(PreviewScheme::OtherName, FFiles);
  FProfile->installUrlSchemeHandler(PreviewScheme::PageName, FFiles);
  FLiveTexts = new PreviewScheme::TLiveTextHandler(this);
  FProfile->installUrlSchemeHandler(PreviewScheme::LiveName, FLiveTexts);
  connect(FProfile, &QWebEngineProfile::downloadRequested, this,
          [](QWebEngineDownloadRequest *download) { download->cancel(); });
  FPage = NewPage();
  setPage(FPage);
  setContextMenuPolicy(Qt::NoContextMenu);
}

TPreviewPage *TWebBrowserEx::NewPage() {
  auto *page = new TPreviewPage(FProfile, this);
  connect(page, &TPreviewPage::Leaving, FFilter, &TPreviewRequestFilter::ForgetPage);
  QWebEngineSettings *settings = page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  // The page's sheets, scripts, pictures, fonts and media come from the file
  // server's loopback address, which a local page may load only with this.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  QWebEngineScript noWorkers;
  noWorkers.setName(QStringLiteral("KlNoLocalWorkers"));
  noWorkers.setInjectionPoint(QWebEngineScript::DocumentCreation);
  noWorkers.setWorldId(QWebEngineScript::ApplicationWorld);
  noWorkers.setRunsOnSubFrames(true);
  noWorkers.setSourceCode(QString::fromUtf8(NoLocalWorkersScript));
  page->scripts().insert(noWorkers);
  return page;
}

namespace {

const QString EmptyPageHtml = QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>");

}  // namespace

QUrl TWebBrowserEx::EmptyPageAddress() {
  // The engine loads the text as a data: address, with the given one as the
  // document's own.
  return QUrl(QStringLiteral("data:text/html;charset=UTF-8,") +
              QString::fromLatin1(QUrl::toPercentEncoding(EmptyPageHtml)));
}

QUrl TWebBrowserEx::ShowEmptyPage(const QUrl &address) {
  const QUrl loaded = EmptyPageAddress();
  FPage->ExpectNavigation(loaded);
  setHtml(EmptyPageHtml, address);
  return loaded;
}

void TWebBrowserEx::ReplacePage() {
  TPreviewPage *old = FPage;
  FPage = NewPage();
  FPage->settings()->setDefaultTextEncoding(old->settings()->defaultTextEncoding());
  ApplySettings(DownloadSwitches, Device);
  setPage(FPage);
  FFilter->ForgetPage();
  // Its renderer goes with it, busy or not; the new page starts its own. A
  // page being deleted answers every question still open with nothing, at
  // once: deleted here, those answers would run within the work of whoever
  // replaced it, maybe within an answer of the page itself. Until it goes it
  // can no longer make the filter forget the new page's addresses.
  disconnect(old, nullptr, FFilter, nullptr);
  old->deleteLater();
}

TWebBrowserEx::~TWebBrowserEx() {
  // The pages, the one shown and any replaced one not yet deleted, go before
  // the profile they run on. The answers they give as they go find no page
  // shown, so none of them touches a page being deleted.
  FPage = nullptr;
  const QList<TPreviewPage *> pages = findChildren<TPreviewPage *>(Qt::FindDirectChildrenOnly);
  qDeleteAll(pages);
}

TDeviceData TWebBrowserEx::ReadDeviceFile(const QString &fileName) const {
  return DeviceFiles::Read(FUserDevicesFolder, fileName, 0);
}

QString TWebBrowserEx::UserAgent() const { return FProfile->httpUserAgent(); }

bool TWebBrowserEx::LoadSettings() {
  const PreviewRules::TDownloadSwitches switches = PreviewRules::ReadDownloadSwitches();
  const QString name = Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"),
                                                QStringLiteral("Device"), QString());
  TDeviceData device;
  if (!name.isEmpty()) {
    if (NativePath::Exists(QDir(FUserDevicesFolder).filePath(name))) {
      device = ReadDeviceFile(name);
    } else if (Log) {
      // A device that is gone keeps the engine's own user agent rather than
      // presenting a placeholder to every page.
      Log(QStringLiteral("デバイスファイル %1 が見つからないため、標準のユーザーエージェントを使います。")
              .arg(name));
    }
  }
  ApplySettings(switches, device);
  // A load under way already runs with the new settings.
  return !url().isEmpty() && !FPage->isLoading();
}

void TWebBrowserEx::ReloadDocument() {
  FPage->ExpectNavigation(url());
  reload();
}

void TWebBrowserEx::ApplySettings(const PreviewRules::TDownloadSwitches &switches,
                                  const TDeviceData &device) {
  using namespace PreviewRules;
  DownloadSwitches = switches;
  Device = device;
  QWebEngineSettings *settings = FPage->settings();
  settings->setAttribute(QWebEngineSettings::AutoLoadImages, switches[dsImages]);
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, !switches[dsNoScripts]);
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !switches[dsVideos]);
  FFilter->Offline = switches[dsForceOffline];
  FFilter->Videos = switches[dsVideos];
  FProfile->setHttpCacheType(switches[dsNoCache] ? QWebEngineProfile::NoCache
                                                 : QWebEngineProfile::MemoryHttpCache);
  const bool useDevice = !Device.IsEmpty() && !Device.UserAgent.isEmpty();
  FProfile->setHttpUserAgent(useDevice ? Device.UserAgent : FEngineUserAgent);
}
