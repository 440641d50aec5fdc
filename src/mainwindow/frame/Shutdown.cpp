#include "checks/HeaderControl.h"
#include "checks/MultiHistory.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TGlobalOutput.h"
#include "documents/TSmartView.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/MessageDispatch.h"
#include "mainwindow/frame/TKestline.h"
#include "markup/HtmlMethod.h"
#include "platform/DataFiles.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "settings/EditorThemes.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QFileInfo>
#include <QSplitter>
#include <QTabWidget>

#include <cmath>
#include <QToolBar>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");

void WriteFlag(const TKestline &form, const char *section, const char *key, bool value) {
  form.WriteIniInteger(IniName, QString::fromLatin1(section), QString::fromLatin1(key), value ? 1 : 0);
}

void WriteInt(const TKestline &form, const char *section, const char *key, int value) {
  form.WriteIniInteger(IniName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

}  // namespace

void TKestline::closeEvent(QCloseEvent *event) {
  if (!FClosing && !CloseQueryOrStayOpen()) {
    event->ignore();
    return;
  }
  FClosing = true;
  // Every document is closed by now: a layout setting that cannot be written
  // is told, and the window still goes.
  try {
    FormClose();
  } catch (const std::exception &error) {
    MessageBox(this, QString::fromStdString(error.what()), QStringLiteral("KEST LINE"),
               MB_OK | MB_ICONWARNING);
  }
  event->accept();
}

// An exception out of a close step would leave the event handler and end
// the program with the documents not yet asked about: the window stays open
// instead, with every tab not yet closed and its text.
bool TKestline::CloseQueryOrStayOpen() {
  try {
    return FormCloseQuery();
  } catch (const std::exception &error) {
    MessageBox(this,
               QStringLiteral("終了の処理中にエラーが発生したため、終了を中止しました。\r\n") +
                   QString::fromStdString(error.what()),
               QStringLiteral("KEST LINE"), MB_OK | MB_ICONWARNING);
    return false;
  }
}

bool TKestline::FormCloseQuery() {
  const auto refuse = [this](const QString &text) {
    MessageBox(this, text, QStringLiteral("KEST LINE"), MB_OK | MB_ICONINFORMATION);
    return false;
  };
  // A version check still running is given up rather than holding the window open.
  if (UpdateCheckRunning)
    AbortUpdateCheck();
  ReleasePreview();
  if (UpdateCheckRunning)
    return refuse(QStringLiteral("最新バージョンの問い合わせ中です。\r\n"
                                 "正常にネットワークが閉じられるまでしばらくお待ちください。"));
  if (Host->OnFileSelectorIsBusy && Host->OnFileSelectorIsBusy())
    return refuse(QStringLiteral("ファイルセレクタの構築中です。\r\n構築が完了した後で、終了させて下さい。"));
  if (StartupRunning)
    return refuse(QStringLiteral("Kestlineの起動処理中です。\r\n起動が完了した後で、終了させて下さい。"));
  // The list is taken while the tabs are open; a list that cannot be written
  // is told only after the save questions, never instead of them.
  const QString tabsProblem = WriteTabsFileOrSayWhy();
  // A save prompt the user cancelled keeps the window open.
  const bool allClosed = AppInfo->CloseAllTabs(false, false) == 0;
  if (allClosed && !tabsProblem.isEmpty())
    MessageBox(this, tabsProblem, QStringLiteral("KEST LINE"), MB_OK | MB_ICONWARNING);
  return allClosed;
}

QString TKestline::WriteTabsFileOrSayWhy() {
  try {
    WriteTabsFile();
    return {};
  } catch (const TIniError &error) {
    return QStringLiteral("開いていたタブの一覧を保存できませんでした。次回の起動ではタブを復元できません。\r\n") +
           QString::fromStdString(error.what());
  }
}

void TKestline::WriteTabsFile() {
  const QString boot = QStringLiteral("BOOT");
  if (ReadIniInteger(IniName, boot, QStringLiteral("RestoreTabs"), 0) == 0)
    return;
  const QString tabs = QStringLiteral("tabs.dat");
  DataFiles::SetAsideDamaged(Settings().ResolveFileName(tabs));
  if (ReadIniInteger(IniName, boot, QStringLiteral("RestoreLastTab"), 0) != 0) {
    const TTabItem *active = AppInfo->GetActiveTab();
    WriteIniString(tabs, QStringLiteral("LAST"), QStringLiteral("LastTab"),
                   active ? active->FullPath : QString());
    return;
  }
  // Rightmost button first; untitled tabs and files gone meanwhile are left out.
  QStringList order;
  for (int i = AppInfo->TabCount() - 1; i >= 0; --i) {
    const TTabItem *tab = AppInfo->GetTabAt(i);
    if (tab && !tab->FullPath.isEmpty() && NativePath::Stat(tab->FullPath).IsFile)
      order << tab->FullPath;
  }
  WriteIniList(tabs, QStringLiteral("ORDER"), order, int(order.size()));
}

void TKestline::FormClose() {
  const bool maximized = isMaximized();
  WriteFlag(*this, "MAIN", "maximized", maximized);
  if (!maximized) {
    const QRect bounds = normalGeometry().isValid() ? normalGeometry() : geometry();
    WriteInt(*this, "MAIN", "Top", bounds.top());
    WriteInt(*this, "MAIN", "Left", bounds.left());
    WriteInt(*this, "MAIN", "Width", bounds.width());
    WriteInt(*this, "MAIN", "Height", bounds.height());
  }
  WriteIniString(IniName, QStringLiteral("FILESELECTOR"), QStringLiteral("LastDir"), CurrentFolder());
  WriteInt(*this, "LEFTPANEL", "Width", LeftPanel->width());
  WriteFlag(*this, "LEFTPANEL", "Visible", LeftPanel->isVisibleTo(this));
  WriteFlag(*this, "TOOLPALETTE", "Visible", ToolPalettePanel->isVisibleTo(this));
  WriteInt(*this, "TOOLPANEL", "Height", ToolPanel->height());
  WriteFlag(*this, "TOOLPANEL", "Visible", ToolPanel->isVisibleTo(this));
  WriteInt(*this, "TOOLPANEL", "PageIndex", ToolPageControl->currentIndex());
  WriteFlag(*this, "STANDARDTOOLBAR", "Visible", BaseToolBar->isVisibleTo(this));
  WriteFlag(*this, "MAINTOOLBAR", "Visible", MainToolBar->isVisibleTo(this));
  WriteFlag(*this, "HTMLTOOLBAR", "Visible", HtmlToolBar->isVisibleTo(this));
  WriteFlag(*this, "CSSLADDER", "Visible", CssLadderContainer->isVisibleTo(this));
  WriteFlag(*this, "LOCATIONBAR", "Visible", LocationBarContainerPanel->isVisibleTo(this));
  WriteFlag(*this, "MULTIHISTORY", "Visible", MultiHistoryView->isVisibleTo(this));
  WriteFlag(*this, "BROWSER", "Visible", PreviewWholePanel->isVisibleTo(this));
  // The width is read scaled to the screen; it is kept unscaled, so that it
  // does not grow at every start on a scaled screen.
  WriteInt(*this, "BROWSER", "Width", int(std::lround(PreviewWholePanel->width() / DpiScaleX)));
  WriteInt(*this, "BROWSER", "Resolution", PreviewResolution);
  WriteInt(*this, "BROWSER", "ZoomType", PreviewZoomType);
  WriteInt(*this, "BROWSER", "ZoomPercentile", PreviewZoom::PercentileOf(PreviewZoomFactor));
  WriteIniVector(IniName, QStringLiteral("ClosedFileList"), AppInfo->ClosedFiles, 20);
}

void TKestline::FormDestroy() {
  if (!GlobalOutput)
    return;
  disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
  AbortUpdateCheck();
  if (HtmlMethod)
    HtmlMethod->RecordInsertion = nullptr;
  ReleaseStyleTools();
  ReleaseColorTools();
  GlobalOutput.reset();
  MultiHistory.reset();
  SmartView.reset();
  CssTools.reset();
  EditorThemes.reset();
  ReleaseAssist();
  ReleaseFileSelector();
  ReleaseChecks();
  ReleasePanelsAndTools();
  HtmlMethod.reset();
  // The document manager goes last: the file bar and the host still point at it.
  FileBar->SetAppInfo(nullptr);
  AppInfo.reset();
  Host.reset();
}
