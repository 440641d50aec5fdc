#pragma once

#include "preview/DeviceData.h"
#include "preview/PreviewFileServer.h"
#include "preview/PreviewRules.h"
#include "preview/PreviewScheme.h"

#include <QHash>

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

// Decides which requests of a previewed page go out: the page's own links
// (sheets, scripts, pictures, fonts, media) wherever they point, as in any
// browser; local frames only from the document's own folder (and the
// program's resources); no local file for a script's own requests (XHR,
// fetch, workers); web requests only while online, media only while videos
// are allowed, and no scheme but the page's own. Local files come to the page
// from other origins, so that its scripts cannot read them: linked content
// through the file server, at an address issued for that file and that kind
// of load, frames through the preview's own schemes. A document that is not
// HTML (an SVG or other XML document, as the page or in a frame) loads no
// local script: only HTML documents carry the policy that keeps workers
// from starting. Nothing the page asks of the file server's addresses itself
// goes there.
class TPreviewRequestFilter : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo &info) override;
  // The answer for one request, without the engine (also for the tests).
  static bool Allows(const QUrl &requestUrl, QWebEngineUrlRequestInfo::ResourceType type,
                     const QString &documentFolder, const QString &resourcesFolder, bool offline,
                     bool videos);

  QString DocumentFolder;
  QString ResourcesFolder;
  bool Offline = false;
  bool Videos = true;
  TPreviewFileServer *FileServer = nullptr;

  // The page is left: the redirects to the server still under way and the
  // addresses issued to it belong to a page that is gone.
  void ForgetPage();

 private:
  void JudgeServerRequest(QWebEngineUrlRequestInfo &info);
  void SendToServer(QWebEngineUrlRequestInfo &info, const QString &path, TPreviewFileServer::TKind kind,
                    const QString &query);

  // Counted: the same file may be under way more than once.
  QHash<QString, int> FTickets;
};

// The page of the preview: it goes only where the preview sends it, opens no
// window, asks nothing, and grants no permission. Every main-frame navigation
// that the preview did not ask for is refused: redirects, refreshes, script
// and history navigations, form submits and links alike.
class TPreviewPage : public QWebEnginePage {
  Q_OBJECT
 public:
  TPreviewPage(QWebEngineProfile *profile, QObject *parent);
  ~TPreviewPage() override;
  // The next main-frame navigation to this address, and only that one, is
  // the preview's own; until its load starts, the engine's question whether
  // to leave the page (a beforeunload handler that asks to stay) is answered
  // yes.
  void ExpectNavigation(const QUrl &url);

 signals:
  // The page tried to go somewhere by itself and stays where it is.
  void NavigationRefused();
  // The preview's own navigation leaves the page shown.
  void Leaving();

 protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage *createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
  bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
  bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                        QString *result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                int lineNumber, const QString &sourceID) override;

 private:
  QUrl FExpected;
  bool FExpecting = false;
  // The preview's navigation is leaving the page: its load has not started.
  bool FLeaving = false;
};

// The browser control of the preview: a web view on a profile of its own,
// whose settings follow the [BROWSER] switches and whose user agent is the
// selected device's.
class TWebBrowserEx : public QWebEngineView {
  Q_OBJECT
 public:
  TWebBrowserEx(const QString &resourcesFolder, const QString &userDevicesFolder, QWidget *parent);
  ~TWebBrowserEx() override;

  // Re-reads the switches and the device profile and applies them; true when
  // the page shown should be reloaded to take them (none is loading).
  bool LoadSettings();
  // Reloads the page shown as the preview's own navigation.
  void ReloadDocument();
  // Shows an empty page that has the given address as its own; returns the
  // address the engine loads it from.
  QUrl ShowEmptyPage(const QUrl &address);
  // The address the engine reports for the empty page.
  static QUrl EmptyPageAddress();
  // Puts a new page with the same settings in place of the one shown, which
  // goes with its renderer: for a page that no longer answers. The page
  // replaced is deleted from the event loop, not within the caller's work.
  void ReplacePage();
  // Applies switches and device without reloading (also for the tests).
  void ApplySettings(const PreviewRules::TDownloadSwitches &switches, const TDeviceData &device);
  std::uint32_t DownloadControl() const { return PreviewRules::DownloadControlFlags(DownloadSwitches); }
  QString UserAgent() const;
  TDeviceData ReadDeviceFile(const QString &fileName) const;

  // The page shown; none while the browser is being deleted.
  TPreviewPage *Page() const { return FPage; }
  TPreviewRequestFilter *RequestFilter() const { return FFilter; }
  QWebEngineProfile *Profile() const { return FProfile; }
  PreviewScheme::TFileHandler *FileHandler() const { return FFiles; }
  PreviewScheme::TLiveTextHandler *LiveTexts() const { return FLiveTexts; }

  TDeviceData Device;
  PreviewRules::TDownloadSwitches DownloadSwitches{};
  // Told what could not be applied (a device file that does not exist).
  std::function<void(const QString &)> Log;

 private:
  TPreviewPage *NewPage();

  QString FUserDevicesFolder;
  QString FEngineUserAgent;
  QWebEngineProfile *FProfile = nullptr;
  TPreviewRequestFilter *FFilter = nullptr;
  PreviewScheme::TFileHandler *FFiles = nullptr;
  PreviewScheme::TLiveTextHandler *FLiveTexts = nullptr;
  TPreviewPage *FPage = nullptr;
};
