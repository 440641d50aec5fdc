#include "preview/TWebBrowserEx.h"

#include "platform/IniSettings.h"
#include "preview/PreviewFileServer.h"
#include "preview/PreviewScheme.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineSettings>

namespace {

bool IsInside(const QString &path, const QString &folder) {
  if (folder.isEmpty())
    return false;
  const QString clean = QDir::cleanPath(path);
  const QString base = QDir::cleanPath(folder);
  return clean == base || clean.startsWith(base.endsWith(u'/') ? base : base + u'/');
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
  static const QStringList schemes = {"file", PreviewScheme::Name, "http", "https", "data", "blob", "qrc"};
  return schemes.contains(scheme);
}

// A local document in a frame shows, but the page's scripts may not read
// it: it comes to the page from another origin.
bool IsFrame(QWebEngineUrlRequestInfo::ResourceType type) {
  return type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame ||
         type == QWebEngineUrlRequestInfo::ResourceTypeObject;
}

// What a page links and the engine applies or shows: from the file server,
// so that the page's scripts cannot read it back.
bool IsLinkedContent(QWebEngineUrlRequestInfo::ResourceType type) {
  using Info = QWebEngineUrlRequestInfo;
  return type == Info::ResourceTypeStylesheet || type == Info::ResourceTypeScript ||
         type == Info::ResourceTypeImage || type == Info::ResourceTypeFontResource ||
         type == Info::ResourceTypeMedia;
}

}  // namespace

bool TPreviewRequestFilter::Allows(const QUrl &requestUrl, QWebEngineUrlRequestInfo::ResourceType type,
                                   const QString &documentFolder, const QString &resourcesFolder,
                                   bool offline, bool videos) {
  using Info = QWebEngineUrlRequestInfo;
  // The page's local files are judged as the files they are.
  const QUrl url = PreviewScheme::ToFileUrl(requestUrl);
  const QString scheme = url.scheme();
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
      const QString path = url.toLocalFile();
      return IsInside(path, documentFolder) || IsInside(path, resourcesFolder);
    }
    default: return false;
  }
}

void TPreviewRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info) {
  const QUrl requested = info.requestUrl();
  // The file server's addresses are judged as the files they name.
  const QUrl url = FileServer ? FileServer->FileUrlOf(requested) : requested;
  const auto type = info.resourceType();
  if (!Allows(url, type, DocumentFolder, ResourcesFolder, Offline, Videos)) {
    info.block(true);
    return;
  }
  const QUrl local = PreviewScheme::ToFileUrl(url);
  if (!local.isLocalFile() || url != requested)
    return;
  if (IsFrame(type)) {
    if (!PreviewScheme::IsSchemeUrl(requested))
      info.redirect(PreviewScheme::FromFileUrl(local));
  } else if (IsLinkedContent(type)) {
    // Without the server such a file would reach the page readable.
    const QUrl address =
        FileServer ? FileServer->AddressOf(local.toLocalFile(), local.query(QUrl::FullyEncoded)) : QUrl();
    if (address.isEmpty())
      info.block(true);
    else
      info.redirect(address);
  }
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
}

void TPreviewPage::ExpectNavigation(const QUrl &url) {
  FExpected = url;
  FExpecting = true;
}

bool TPreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  if (!IsPageScheme(url.scheme()) && url.scheme() != QLatin1String("about"))
    return false;
  if (isMainFrame) {
    // A page that refreshes, redirects or moves itself, even to its own
    // address, would show what the address panel does not name.
    const bool asked = FExpecting && type != NavigationTypeRedirect &&
                       url.adjusted(QUrl::RemoveFragment) == FExpected.adjusted(QUrl::RemoveFragment);
    if (asked)
      FExpecting = false;
    return asked;
  }
  // Frames load their own source, but a click or a form in them goes nowhere.
  return type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted;
}

QWebEnginePage *TPreviewPage::createWindow(WebWindowType) { return nullptr; }
void TPreviewPage::javaScriptAlert(const QUrl &, const QString &) {}
bool TPreviewPage::javaScriptConfirm(const QUrl &, const QString &) { return false; }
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
  FProfile->installUrlSchemeHandler(PreviewScheme::Name, new PreviewScheme::TFileHandler(this));
  connect(FProfile, &QWebEngineProfile::downloadRequested, this,
          [](QWebEngineDownloadRequest *download) { download->cancel(); });
  FPage = new TPreviewPage(FProfile, this);
  QWebEngineSettings *settings = FPage->settings();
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
  setPage(FPage);
  setContextMenuPolicy(Qt::NoContextMenu);
}

TWebBrowserEx::~TWebBrowserEx() {
  // The page must go before the profile it runs on.
  delete FPage;
  FPage = nullptr;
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
    if (QFileInfo::exists(QDir(FUserDevicesFolder).filePath(name))) {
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
  if (url().isEmpty() || FPage->isLoading())
    return false;
  ReloadDocument();
  return true;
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
