/*
 * Runs the update check from the download of a small notice file to the line shown in the output
 * list. StartUpdateCheck builds the address from the configured host and starts one download,
 * whose end handler either reports a refused certificate or passes the file to
 * OnUpdateCheckFinished. There the notice is read, compared with the built-in version and turned
 * into a code that goes out with UM_UPDATECHECKED; ShowUpdateCheckResult turns such a code into
 * text and UpdateState. FUpdateDownload and UpdateCheckRunning hold the state of a running check
 * and must be reset on each way out.
 */
#include "mainwindow/frame/UpdateCheck.h"

#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <QUrl>

namespace UpdateCheck {

bool IsNewerVersion(int ownMajor, int ownMinor, int publishedMajor, int publishedMinor) {
  if (ownMajor < publishedMajor)
    return true;
  // With equal majors, own 522 #3 is older than 522 #5 and 522 #0, but not older than 522 #2. An
  // own minor of 0 is never outdated within its major.
  return ownMajor == publishedMajor && ownMinor != 0 &&
         (ownMinor < publishedMinor || publishedMinor == 0);
}

QString PublishedVersionText(int major, int minor) {
  return QString::number(major) + QStringLiteral(" #") + QString::number(minor);
}

TVersionNotice ReadNotice(const QString &fileName) {
  // An oversized file returns the defaults 500 and 1000, which rank below major 522, so ResultOf
  // gives -1 for them.
  TVersionNotice notice;
  // The download is capped, but the file is read only when it is small.
  if (NativePath::Stat(fileName).Size > 64 * 1024)
    return notice;
  const TIniFile file(fileName);
  notice.Major = file.ReadInteger(QStringLiteral("STATE"), QStringLiteral("majorVersion"), 500);
  notice.Minor = file.ReadInteger(QStringLiteral("STATE"), QStringLiteral("minorVersion"), 1000);
  QString name = file.ReadString(QStringLiteral("STATE"), QStringLiteral("Name"), QStringLiteral("N/A"));
  // Cutting comes first; the replacement below swaps one character for one space, so the length
  // stays within the limit.
  name = name.left(MaxNameLength);
  // Plain text only: control characters cannot reach the balloon.
  for (QChar &c : name)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
      c = QLatin1Char(' ');
  notice.Name = name;
  return notice;
}

int ResultOf(const TVersionNotice &notice, const QString &ignoreThis) {
  if (!IsNewerVersion(OwnMajor, OwnMinor, notice.Major, notice.Minor))
    return -1;
  // The match is exact, including the space before the number sign: "523 #1" silences that version
  // alone, and 523 #2 gives 1 again.
  return ignoreThis == PublishedVersionText(notice.Major, notice.Minor) ? 2 : 1;
}

QString VersionUrl(const QString &host) {
  const QString trimmed = host.trimmed();
  if (trimmed.isEmpty())
    return {};
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(trimmed);
  url.setPath(QStringLiteral("/istore/version.dat"));
  // A host that QUrl rejects, such as one containing a slash, also ends as an empty string, which
  // StartUpdateCheck treats like no host.
  return url.isValid() && !url.host().isEmpty() ? url.toString() : QString();
}

}  // namespace UpdateCheck

// The main window's side of the check: it runs only when a host is set, and
// its result is reported through UM_UPDATECHECKED.
#include "documents/TAppInfo.h"
#include "documents/TGetInternetData.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/PrivateMessage.h"

#include <QDir>
#include <QNetworkAccessManager>

void TKestline::StartUpdateCheck() {
  const QString ini = QStringLiteral("Kestline.ini");
  if (!AppInfo->VersionCheck)
    return;
  const QString url =
      UpdateCheck::VersionUrl(ReadIniString(ini, QStringLiteral("Network"), QStringLiteral("UpdateHost"), {}));
  if (url.isEmpty() || FUpdateDownload)
    return;
  if (!Http)
    Http = new QNetworkAccessManager(this);
  const QString noticeFile = QDir(AppInfo->NetworkFolder).filePath(QStringLiteral("isvc.dat"));
  auto *download = new TGetInternetData(this, noticeFile, url, nullptr, Http, UpdateCheck::OwnMajor,
                                        UpdateCheck::OwnMinor);
  download->OnTerminate = [this](TGetInternetData *finished) {
    // Released before anything is reported, so a new check can start from here on.
    FUpdateDownload = nullptr;
    if (!finished->Succeeded && finished->CertificateRefused) {
      UpdateCheckRunning = false;
      SendMessage(this, UM_UPDATECHECKED, 0, UpdateCheck::CertificateRefusedCode);
      return;
    }
    OnUpdateCheckFinished(finished->Succeeded, finished->FileName);
  };
  // Both are set before Start, so an end handler that runs during Start is not overwritten
  // afterwards.
  FUpdateDownload = download;
  UpdateCheckRunning = true;
  download->Start();
}

void TKestline::AbortUpdateCheck() {
  if (FUpdateDownload)
    FUpdateDownload->Abort();
  FUpdateDownload = nullptr;
  UpdateCheckRunning = false;
}

void TKestline::OnUpdateCheckFinished(bool succeeded, const QString &noticeFile) {
  // Cleared however this ends, so that closing is never blocked by the check.
  struct TClear {
    // A reference, so the destructor resets the window's own member, after the message below has
    // been sent.
    bool &Flag;
    ~TClear() { Flag = false; }
  } clear{UpdateCheckRunning};
  if (!succeeded) {
    SendMessage(this, UM_UPDATECHECKED, 0, -2);
    return;
  }
  const TVersionNotice notice = UpdateCheck::ReadNotice(noticeFile);
  const int result = UpdateCheck::ResultOf(
      notice, ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("NetWork"),
                            QStringLiteral("IgnoreThis"), QStringLiteral("499#0")));
  // Code 2 skips only the balloon; the message still goes out and UpdateState still becomes 1.
  if (result == 1 && GlobalOutput && GlobalOutput->ShowNoticeHint)
    GlobalOutput->ShowNoticeHint(notice.Name,
                                 QStringLiteral("新しいバージョンが公開されています。\r\n"
                                                "公式ページをご確認下さい。\r\n"),
                                 Memo->mapToGlobal(Memo->rect().center() - QPoint(0, 30)));
  SendMessage(this, UM_UPDATECHECKED, 0, result);
}

void TKestline::ShowUpdateCheckResult(std::intptr_t code) {
  QString result = QStringLiteral("確認成功");
  QString hint;
  switch (code) {
    case 1:
    case 2:
      hint = QStringLiteral("新しいバージョンが公開されています。");
      UpdateState = 1;
      break;
    case -1:
      hint = QStringLiteral("お使いのバージョンは最新です。");
      UpdateState = 0;
      break;
    case UpdateCheck::CertificateRefusedCode:
      result = QStringLiteral("確認失敗");
      hint = QStringLiteral("サーバーの証明書が拒否されました。");
      UpdateState = -1;
      break;
    // Takes -2, the failed download, and any code not listed above.
    default:
      result = QStringLiteral("確認失敗");
      hint = QStringLiteral("ネットワークに接続されていません。");
      UpdateState = -1;
      break;
  }
  if (GlobalOutput)
    GlobalOutput->Add(4, QStringLiteral("バージョン確認"), QStringLiteral("サーバー"), result, hint);
}
