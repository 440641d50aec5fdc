/*
 * Takes private messages, file drops and preview refreshes for the main window and turns them into
 * tab, file selector and preview actions. Private messages arrive in event(), and Dispatch picks
 * the handler by number; the index handlers check lParam again before using it. For a preview,
 * PreviewPath picks the document, MapPreviewUrl reads the ini settings and probes the server, and
 * PreviewUrl::Map rewrites the path. Dropped names are filtered by DroppedFiles::Openable before
 * they are opened.
 */
#include "mainwindow/frame/MessageDispatch.h"

#include "checks/MultiHistory.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TGlobalOutput.h"
#include "documents/TSmartView.h"
#include "editor/view/EditorClipboard.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/AppFolders.h"
#include "platform/NativePath.h"
#include "platform/PrivateMessage.h"
#include "preview/LocalServerProbe.h"
#include "preview/PreviewRules.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");

// Each root entry split into its three fields; a missing field reads empty.
struct TRootEntry {
  QString Folder;
  QString SubDomain;
  QString UserFolder;
};

TRootEntry SplitRoot(const QString &entry) {
  const PreviewRules::TRootFolderEntry fields = PreviewRules::SplitRootEntry(entry);
  return {fields.Folder, fields.SubDomain, fields.UserDir};
}

// The closing slash makes a root match whole folder names: "/srv/www" becomes "/srv/www/", which
// is not found in "/srv/www2/a.html".
QString FolderWithSeparator(const QString &folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

namespace PreviewUrl {

TLocalServerSettings ReadSettings() {
  TLocalServerSettings settings;
  const QString browser = QStringLiteral("BROWSER");
  settings.UseLocalServerPreview =
      Settings().ReadIniInteger(IniName, browser, QStringLiteral("UseLocalServerPreview"), 0) != 0;
  settings.LocalServerAddress = Settings().ReadIniString(
      IniName, browser, QStringLiteral("LocalServerAddress"), QStringLiteral("localhost"));
  bool ok = false;
  // Read as text so that a value that is no number can be told from a real one: "80a" fails toInt
  // and gives 80. The range is not checked here.
  const int port = Settings()
                       .ReadIniString(IniName, browser, QStringLiteral("PortNumber"), QStringLiteral("80"))
                       .toInt(&ok);
  settings.PortNumber = ok ? port : 80;
  try {
    Settings().ReadIniList(IniName, QStringLiteral("ROOT_FOLDERS"), settings.RootFolders);
  } catch (const TIniError &) {
    // Without a readable list there are no roots, so Map returns each path unchanged and
    // FindRootFolder finds nothing.
    settings.RootFolders.clear();
  }
  return settings;
}

QString Map(const QString &path, const TLocalServerSettings &settings, bool serverListening) {
  QString result = path;
  if (!settings.UseLocalServerPreview || !serverListening)
    return result;
  // Port 80 is the default of http, so it is left out of the address.
  const QString portText =
      settings.PortNumber != 80 ? QLatin1Char(':') + QString::number(settings.PortNumber) : QString();
  for (const QString &line : settings.RootFolders) {
    if (!line.contains(QLatin1Char(',')))
      continue;
    const TRootEntry entry = SplitRoot(line);
    const QString folder = FolderWithSeparator(entry.Folder);
    // Searched in the result so far, so an entry after a match is tested against the rewritten
    // address, not the original path. An empty folder turns into "/" here and would match nearly
    // everything, hence the isEmpty test below.
    const int at = result.indexOf(folder);
    if (entry.Folder.isEmpty() || at < 0)
      continue;
    QString address = QStringLiteral("http://");
    if (!entry.SubDomain.isEmpty())
      address += entry.SubDomain + QLatin1Char('.');
    address += settings.LocalServerAddress + portText + QLatin1Char('/');
    if (!entry.UserFolder.isEmpty())
      address += entry.UserFolder + QLatin1Char('/');
    result = address + result.mid(at + folder.size());
  }
  return result;
}

// Tests every entry against the original path, so the last matching root wins. The folder is
// returned as the entry writes it, without the added slash.
QString FindRootFolder(const QString &path, const TLocalServerSettings &settings,
                       bool serverListening) {
  QString found;
  if (!settings.UseLocalServerPreview || !serverListening)
    return found;
  for (const QString &line : settings.RootFolders) {
    if (!line.contains(QLatin1Char(',')))
      continue;
    const TRootEntry entry = SplitRoot(line);
    if (!entry.Folder.isEmpty() && path.contains(FolderWithSeparator(entry.Folder)))
      found = entry.Folder;
  }
  return found;
}

bool IsPortInUse(const QString &address, int port) {
  return LocalServerProbe::IsListening(address, port);
}

}  // namespace PreviewUrl

namespace PreviewZoom {

double FactorOf(int percent) { return std::floor(percent / 100.0 * 100 + 0.5) / 100; }

// The small addend keeps the truncation from losing one: 0.29 rounds to 29, but 29 / 100 * 100
// comes out just under 29 in floating point and would be cut to 28.
int PercentileOf(double factor) { return int(std::floor(factor * 100 + 0.5) / 100 * 100 + 1e-9); }

}  // namespace PreviewZoom

namespace DroppedFiles {

QStringList Openable(const QStringList &paths, const QString &pictureMasks) {
  QStringList files;
  const QString masks = pictureMasks.toLower();
  for (const QString &path : paths) {
    const QFileInfo info(path);
    // The semicolon ends the extension, so "*.jp;" is not found in "*.jpg;". The last mask in the
    // list therefore needs its semicolon too. A name without an extension skips this test.
    const QString pattern = QStringLiteral("*.") + info.suffix().toLower() + QLatin1Char(';');
    if (!info.suffix().isEmpty() && masks.contains(pattern))
      continue;
    // By its bytes: a name that is no UTF-8 is there too.
    if (NativePath::Stat(path).IsFile)
      files << AppFolders::Absolute(path);
  }
  return files;
}

}  // namespace DroppedFiles

bool TKestline::event(QEvent *event) {
  if (event->type() == TPrivateMessageEvent::EventType()) {
    auto *message = static_cast<TPrivateMessageEvent *>(event);
    Dispatch(message->Message(), message->WParam(), message->LParam());
    return true;
  }
  // The zero timer lets this paint finish before the rest of the start runs; the flag is set first
  // so that later paints do not queue it again.
  if (event->type() == QEvent::Paint && FFirstShown && !FFirstPainted) {
    FFirstPainted = true;
    QTimer::singleShot(0, this, [this] { FinishStartAfterFirstPaint(); });
  }
  return QMainWindow::event(event);
}

void TKestline::Dispatch(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  Q_UNUSED(wParam);
  switch (message) {
    case UM_OPENRELATIVE: OpenRelativeFile(lParam); break;
    case UM_MOVETAB: MoveActiveTab(lParam); break;
    case UM_FOLDERCHANGED: RefreshFileSelectorOnFolderChange(); break;
    case UM_REFRESHPREVIEW: RefreshPreviews(); break;
    case UM_CLOSETAB: CloseTabAt(lParam); break;
    case UM_UPDATECHECKED: ShowUpdateCheckResult(lParam); break;
    default: break;
  }
}

// Web links are accepted here too; dropEvent then keeps the local files alone.
void TKestline::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TKestline::dropEvent(QDropEvent *event) {
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile())
      paths << NativePath::FromFileUrl(url);  // by the name's bytes, not as UTF-8
  event->acceptProposedAction();
  DropFiles(paths);
}

void TKestline::DropFiles(const QStringList &paths) {
  activateWindow();
  raise();
  const QStringList files = DroppedFiles::Openable(paths, PictureFileMask);
  // All but the last file open in the background, so of three dropped files the third is the one
  // opened with omOpenOrActivate.
  for (int i = 0; i < files.size(); ++i)
    OpenFile(files[i], i + 1 < files.size() ? omOpenInBackground : omOpenOrActivate);
  Host->FileSelectorRepaint();
}

void TKestline::LogClipboardText() {
  if (ReadIniInteger(IniName, QStringLiteral("CLIPLOG"), QStringLiteral("Stop"), 0) != 0)
    return;
  if (!MultiHistory)
    return;
  // Kept for the paste that may follow: the clipboard's text is read once.
  WhenClipboardRead(this, [this](const TClipboardText &read) {
    // Tested again because FormDestroy may have reset the history between the request and this
    // callback.
    if (MultiHistory)
      MultiHistory->AddClipLog(read.Text);
  });
}

// Posted indexes were valid when posted; the lists may have changed since.
void TKestline::OpenRelativeFile(std::intptr_t index) {
  // The range is checked at full width before the cast to int, so a large value cannot wrap into a
  // valid index.
  if (SmartView && index >= 0 && index < SmartView->Count())
    SmartView->OpenRelative(int(index));
}

void TKestline::MoveActiveTab(std::intptr_t index) {
  // Moves the tab that is active when the message arrives, which may differ from the one active
  // when it was posted.
  TTabItem *active = AppInfo->GetActiveTab();
  if (active && index >= 0 && index < AppInfo->TabCount())
    AppInfo->MoveTabTo(active, int(index));
}

void TKestline::CloseTabAt(std::intptr_t index) {
  if (index < 0 || index >= AppInfo->TabCount())
    return;
  if (const TTabItem *tab = AppInfo->GetTabAt(int(index)))
    AppInfo->CloseTab(tab->Id, false, true);
}

void TKestline::RefreshFileSelectorOnFolderChange() {
  Host->FileSelectorReload();
  GlobalOutput->Add(4, QStringLiteral("フォルダ変更検出"), QStringLiteral("ファイルセレクター"),
                    QStringLiteral("更新"),
                    QStringLiteral("ファイルセレクターを最新の情報に更新しました。"));
}

// The base file must stay first: PreviewPath takes front() as the page to show. An empty result
// means that no document is locked.
std::vector<QString> TKestline::LockedDocumentFamily() const {
  if (!SmartView || !SmartView->IsLocked())
    return {};
  const QString base = SmartView->BaseFile();
  // Each collector starts its list afresh: one list each.
  QStringList sheets;
  QStringList scripts;
  SmartView->CollectCssFiles(base, sheets);
  SmartView->CollectScriptFiles(base, scripts);
  std::vector<QString> family{base};
  family.insert(family.end(), sheets.begin(), sheets.end());
  family.insert(family.end(), scripts.begin(), scripts.end());
  return family;
}

// With index.html locked and its style.css active, the preview stays on index.html; an active file
// outside the family is shown itself.
QString TKestline::PreviewPath() const {
  const QString active = AppInfo->GetActiveFileName();
  const std::vector<QString> family = LockedDocumentFamily();
  if (family.empty())
    return active;
  return std::find(family.begin(), family.end(), active) != family.end() ? family.front() : active;
}

void TKestline::RefreshPreviews() {
  if (!AnyPreviewVisible())
    return;
  if (ShowPreviewFile)
    ShowPreviewFile(MapPreviewUrl(PreviewPath()));
}

QString TKestline::MapPreviewUrl(const QString &path) const {
  const TLocalServerSettings settings = PreviewUrl::ReadSettings();
  // Map makes the same test, but its arguments are evaluated first: returning here spares the port
  // probe when the local server is not used.
  if (!settings.UseLocalServerPreview)
    return path;
  return PreviewUrl::Map(path, settings, PreviewUrl::IsPortInUse(settings.LocalServerAddress, settings.PortNumber));
}

// Settings and port are looked up afresh on each call, so the answer can change while the editor
// runs. Empty when the server is off, silent or has no matching root.
QString TKestline::FindRootFolder(const QString &path) const {
  const TLocalServerSettings settings = PreviewUrl::ReadSettings();
  if (!settings.UseLocalServerPreview)
    return {};
  return PreviewUrl::FindRootFolder(path, settings, PreviewUrl::IsPortInUse(settings.LocalServerAddress, settings.PortNumber));
}
