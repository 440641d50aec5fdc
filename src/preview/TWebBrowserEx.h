#pragma once

#include "preview/DeviceData.h"
#include "preview/PreviewRules.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;
class TPreviewFileServer;

// Decides which requests of a previewed page go out: the page's own links
// (sheets, scripts, pictures, fonts, media) wherever they point, as in any
// browser; local frames only from the document's own folder (and the
// program's resources); no local file for a script's own requests (XHR,
// fetch, workers); web requests only while online, media only while videos
// are allowed, and no scheme but the page's own. Local files come to the page
// from other origins, so that its scripts cannot read them: linked content
// through the file server, frames through the preview's own scheme.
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
};

// The page of the preview: it goes only where the preview sends it, opens no
// window, asks nothing, and grants no permission. Every main-frame navigation
// that the preview did not ask for is refused: redirects, refreshes, script
// and history navigations, form submits and links alike.
class TPreviewPage : public QWebEnginePage {
  Q_OBJECT
 public:
  TPreviewPage(QWebEngineProfile *profile, QObject *parent);
  // The next main-frame navigation to this address, and only that one, is
  // the preview's own.
  void ExpectNavigation(const QUrl &url);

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
};

// The browser control of the preview: a web view on a profile of its own,
// whose settings follow the [BROWSER] switches and whose user agent is the
// selected device's.
class TWebBrowserEx : public QWebEngineView {
  Q_OBJECT
 public:
  TWebBrowserEx(const QString &resourcesFolder, const QString &userDevicesFolder, QWidget *parent);
  ~TWebBrowserEx() override;

  // Re-reads the switches and the device profile and applies them; reloads
  // the page shown (true) unless none is shown or one is loading.
  bool LoadSettings();
  // Reloads the page shown as the preview's own navigation.
  void ReloadDocument();
  // Applies switches and device without reloading (also for the tests).
  void ApplySettings(const PreviewRules::TDownloadSwitches &switches, const TDeviceData &device);
  std::uint32_t DownloadControl() const { return PreviewRules::DownloadControlFlags(DownloadSwitches); }
  QString UserAgent() const;
  TDeviceData ReadDeviceFile(const QString &fileName) const;

  TPreviewPage *Page() const { return FPage; }
  TPreviewRequestFilter *RequestFilter() const { return FFilter; }
  QWebEngineProfile *Profile() const { return FProfile; }

  TDeviceData Device;
  PreviewRules::TDownloadSwitches DownloadSwitches{};
  // Told what could not be applied (a device file that does not exist).
  std::function<void(const QString &)> Log;

 private:
  QString FUserDevicesFolder;
  QString FEngineUserAgent;
  QWebEngineProfile *FProfile = nullptr;
  TPreviewRequestFilter *FFilter = nullptr;
  TPreviewPage *FPage = nullptr;
};
