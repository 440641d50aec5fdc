#include "mainwindow/frame/TKestline.h"

#include "checks/HeaderControl.h"
#include "checks/MultiHistory.h"
#include "common/DamagedFiles.h"
#include "common/HeldClipboardReads.h"
#include "common/OnScreen.h"
#include "common/OrdinaryUsersRights.h"
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/menus/IconSet.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/SplashForm.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/UpdateCheck.h"
#include "platform/AppFolders.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <QTest>
#include <QToolButton>
#include <QScrollArea>
#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>

TEST(TKestline, GlobalPointerCaptionAndFont) {
  EXPECT_EQ(Kestline, nullptr);
  {
    TKestline window;
    EXPECT_EQ(Kestline, &window);
    EXPECT_EQ(window.windowTitle(), "KEST LINE - 新規");
    EXPECT_EQ(window.objectName(), "TKestline");
    EXPECT_EQ(window.font().family(), "メイリオ");
    EXPECT_EQ(QFontInfo(window.font()).family(), "Noto Sans CJK JP");
    EXPECT_EQ(window.UpdateState, -1);
  }
  EXPECT_EQ(Kestline, nullptr);
}

TEST(TKestline, ScalingFollowsTheScreen) {
  TKestline window;
  const QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_DOUBLE_EQ(window.DpiScaleX, screen->logicalDotsPerInchX() / 96);
  EXPECT_DOUBLE_EQ(window.DpiScaleY, screen->logicalDotsPerInchY() / 96);
  for (size_t i = 0; i < window.StatusPanelWidths.size(); ++i)
    EXPECT_EQ(window.StatusPanelWidths[i], int(window.ScaleX(TKestline::StatusPanelDesignWidths[i])));

  window.DpiScaleX = 1.5;
  window.DpiScaleY = 1.25;
  EXPECT_EQ(int(window.ScaleX(115)), 172);
  EXPECT_EQ(int(window.ScaleX(22)), 33);
  EXPECT_EQ(window.ScaleY(100), 125.0);
  EXPECT_EQ(window.ScaleFontSize(10), 12.5);
}

// Engines reach their settings through the main form; with a temporary data
// folder the helpers work on it, whatever the window.
TEST(TKestline, SettingsHelpersWorkInTheDataFolder) {
  KlTest::TempDataFolder data;
  TKestline window;
  Kestline->WriteIniString("Kestline.ini", "EDITOR", "FontName", "ＭＳ ゴシック");
  Kestline->WriteIniInteger("Kestline.ini", "EDITOR", "FontSize", 12);
  const TIniFile ini(data.FilePath("Kestline.ini"));
  EXPECT_EQ(ini.ReadString("EDITOR", "FontName", ""), "ＭＳ ゴシック");
  EXPECT_EQ(Kestline->ReadIniInteger("Kestline.ini", "editor", "fontsize", 0), 12);
  EXPECT_EQ(Kestline->ReadIniString(data.FilePath("Kestline.ini"), "EDITOR", "FontName", ""),
            "ＭＳ ゴシック");

  QStringList history;
  for (int i = 0; i < 12; ++i)
    history << QString::number(i);
  Kestline->WriteIniList("Kestline.ini", "SearchHistory", history, 10);
  EXPECT_EQ(history.size(), 10);
  std::vector<QString> read;
  EXPECT_TRUE(Kestline->ReadIniVector("Kestline.ini", "SearchHistory", read));
  EXPECT_EQ(read.size(), 10u);

  // The hand-over file: written by one side, read and reset by the other.
  Kestline->WriteIniVector("boot.ini", "ParamList", {"/tmp/a.html", "/tmp/b.css"}, 100);
  QStringList params;
  EXPECT_TRUE(Kestline->ReadIniList("boot.ini", "ParamList", params));
  EXPECT_EQ(params, (QStringList{"/tmp/a.html", "/tmp/b.css"}));
  Kestline->WriteIniInteger("boot.ini", "ParamList", "total", 0);
  params.clear();
  EXPECT_FALSE(Kestline->ReadIniList("boot.ini", "ParamList", params));
  EXPECT_EQ(TIniFile(data.FilePath("boot.ini")).ReadString("ParamList", "1", ""), "/tmp/b.css");
}

TEST(TKestline, NamedWidgetTree) {
  KlTest::TempDataFolder data;
  TKestline window;
  for (const char *name :
       {"BaseToolBar", "LocationBarContainerPanel", "LocationToolBar", "MainPanel", "LeftPanel",
        "LeftSplitter", "MiddlePanel", "FileBarPanel", "FileBar", "FileBarScroller",
        "QuickSearchBox", "MainToolBar", "HtmlToolBar", "PreviewWholePanel", "PreviewPanel",
        "MemoPreviewSplitter", "ToolPanel", "ToolPageControl", "BottomSplitter", "MemoContainer",
        "RelativeFilesPanel", "CssLadderContainer", "ToolPalettePanel", "Memo",
        "MultiHistoryView", "StatusBar", "GlobalOutputListView", "FileSelectorIncludePanel"})
    EXPECT_NE(window.findChild<QWidget *>(name), nullptr) << name;
  EXPECT_EQ(window.centralWidget()->findChild<TNotePad *>("Memo"), window.Memo);

  QStringList left;
  for (int i = 0; i < window.LeftPanel->count(); ++i)
    left << window.LeftPanel->tabText(i);
  EXPECT_EQ(left, (QStringList{"ファイル", "ライブラリー", "アウトライン", "クラス", "スタイル",
                               "レスポンシブ"}));
  EXPECT_FALSE(window.LeftPanel->isTabVisible(5));
  QStringList tools;
  for (int i = 0; i < window.ToolPageControl->count(); ++i)
    tools << window.ToolPageControl->tabText(i);
  EXPECT_EQ(tools, (QStringList{"スタイル", "整合性", "ID&&CLASS", "リンク", "カラー", "キーワード",
                                "通知履歴"}));
}

// The bars above, beside and below the editor act on it: a click on them,
// their buttons or their empty space leaves the keyboard with the editor.
TEST(TKestline, ClicksOnTheBarsAroundTheEditorLeaveTheFocusInIt) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.CssLadderContainer->show();
  window.RelativeFilesPanel->show();
  window.ToolPalettePanel->show();
  window.MultiHistoryView->show();
  const auto paletteButton = [&window] {
    QAction *refresh = window.ToolPaletteBar->findChild<QAction *>("RefreshCssLadderByToolPalette");
    return refresh ? window.ToolPaletteBar->widgetForAction(refresh) : nullptr;
  };
  const std::pair<const char *, std::function<QWidget *()>> cases[] = {
      {"ladder", [&window] { return static_cast<QWidget *>(window.CssLadderScroller); }},
      {"ladder refresh", [&window] { return window.CssLadderContainer->findChild<QToolButton *>(); }},
      {"palette button", paletteButton},
      {"related files", [&window] { return static_cast<QWidget *>(window.RelativeFileBar); }},
      {"history strip", [&window] { return static_cast<QWidget *>(window.MultiHistoryView); }},
  };
  for (const auto &[name, target] : cases) {
    window.Memo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.Memo) << name;
    QWidget *clicked = target();
    ASSERT_NE(clicked, nullptr) << name;
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    EXPECT_EQ(QApplication::focusWidget(), window.Memo) << name;
  }
}

// Every default of the start-up when Kestline.ini is absent.
TEST(TKestline, StartupDefaults) {
  KlTest::TempDataFolder data;
  TKestline window;
  EXPECT_EQ(window.geometry(), QRect(10, 10, 800, 600));
  EXPECT_TRUE(window.PreviewWholePanel->isVisibleTo(&window));
  EXPECT_FALSE(window.ToolPanel->isVisibleTo(&window));
  EXPECT_TRUE(window.LeftPanel->isVisibleTo(&window));
  EXPECT_FALSE(window.MultiHistoryView->isVisibleTo(&window));
  EXPECT_FALSE(window.MiddleCommonToolBarPanel->isVisibleTo(&window));
  EXPECT_TRUE(window.BaseToolBar->isVisibleTo(&window));
  EXPECT_TRUE(window.BackUpTimer->isActive());
  EXPECT_EQ(window.BackUpTimer->interval(), 120000);
  EXPECT_FALSE(window.AutoSaveTimer->isActive());
  EXPECT_FALSE(window.RealTimePreviewTimer->isActive());
  EXPECT_EQ(window.RealTimePreviewTimer->interval(), 1000);
  const TNotePadOptions options = window.Memo->Options();
  EXPECT_TRUE(options.KeepCol);
  EXPECT_EQ(options.TabCount, 4);
  EXPECT_EQ(options.Font.family(), "ＭＳ ゴシック");
  EXPECT_TRUE(options.ShowEOF);
  EXPECT_FALSE(options.ShowRuler);
  EXPECT_EQ(window.Memo->WordWrap(), wwNone);
  EXPECT_TRUE(window.Memo->SearchIgCase());
  for (const char *folder : {".temp", "scripts", "favorite", "colors", "snippet", "editor", "network",
                             "devices", "susie"})
    EXPECT_TRUE(QDir(data.FilePath(folder)).exists()) << folder;
}

TEST(TKestline, SavedLayoutIsAppliedAndWrittenBack) {
  KlTest::TempDataFolder data;
  {
    TIniFile ini(data.FilePath("Kestline.ini"));
    ini.WriteInteger("MAIN", "Left", 40);
    ini.WriteInteger("MAIN", "Width", 700);  // within the offscreen 800 x 800 screen
    ini.WriteInteger("TOOLPANEL", "Visible", 1);
    ini.WriteInteger("TOOLPANEL", "PageIndex", 6);
    ini.WriteInteger("MULTIHISTORY", "Visible", 1);
    ini.WriteInteger("WRAP", "AutoWrap", 1);
    ini.WriteInteger("WRAP", "LimitedWrap", 1);
    ini.WriteInteger("WRAP", "WordCount", 50);
    ini.WriteInteger("MAINTOOLBAR", "Visible", 1);
  }
  TKestline window;
  EXPECT_EQ(window.x(), 40);
  EXPECT_EQ(window.width(), 700);
  EXPECT_TRUE(window.ToolPanel->isVisibleTo(&window));
  EXPECT_EQ(window.ToolPageControl->currentIndex(), 6);
  EXPECT_TRUE(window.MultiHistoryView->isVisibleTo(&window));
  EXPECT_EQ(window.Memo->WordWrap(), wwCount);
  EXPECT_EQ(window.Memo->WordWrapCount(), 50);
  EXPECT_TRUE(window.MiddleCommonToolBarPanel->isVisibleTo(&window));

  window.ToolPanel->hide();
  window.FormClose();
  const TIniFile ini(data.FilePath("Kestline.ini"));
  EXPECT_EQ(ini.ReadInteger("TOOLPANEL", "Visible", -1), 0);
  EXPECT_EQ(ini.ReadInteger("MULTIHISTORY", "Visible", -1), 1);
  EXPECT_EQ(ini.ReadInteger("MAIN", "maximized", -1), 0);
  EXPECT_EQ(ini.ReadInteger("MAIN", "Width", -1), 700);
}

TEST(TKestline, DamagedSettingsFilesStartWithDefaults) {
  KlTest::TempDataFolder data;
  DataFiles::ResetReports();
  const QByteArray iniBytes =
      QByteArray("[BOOT]\nRestoreTabs=1\n[MAIN\nWidth=abc\n[CARET]\nTabSpaceCount=") +
      QByteArray(20 * 1024 * 1024, '9') + "\n[EDITOR\nFontSize=-3\n\xff\xfe\x00garbage\n";
  QByteArray tabsBytes = "[ORDER]\ntotal=5000\n";
  for (int i = 0; i < 5000; ++i) tabsBytes += QByteArray::number(i) + "=/nowhere" + QByteArray::number(i) + ".html\n";
  const QByteArray historyBytes = QByteArray("#ff0000\r\n\x00\x01binary", 17);
  {
    ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("Kestline.ini"), iniBytes));
    ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("tabs.dat"), tabsBytes));
    QDir().mkpath(data.FilePath(".temp"));
    QFile restore(data.FilePath(".temp/restore.dat"));
    ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
    restore.write("\x89PNG\r\n\x1a\n\x00\x00[RESTORE\ntotal=3\n0=" + QByteArray(100000, 'x') + "\n");
    QDir().mkpath(data.FilePath("colors"));
    ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("colors/history.dat"), historyBytes));
  }
  // None of the restored tabs' files exists: one box names a few and counts the rest.
  KlTest::MessageBoxAnswers answers(IDOK);
  KlTest::TProcessorTimer timer;
  timer.start();
  auto window = std::make_unique<TKestline>();
  EXPECT_EQ(window->width(), 800);
  window->show();
  EXPECT_FALSE(window->StartupRunning);
  QCoreApplication::processEvents();
  EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
  // One notice names every damaged file, in the log pane, which is shown.
  QStringList notices;
  for (int i = 0; i < window->GlobalOutput->Count(); ++i)
    if (window->GlobalOutput->Items(i).Output == "データファイルの読み込み")
      notices << window->GlobalOutput->Items(i).Target;
  ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
  for (const char *file : {"Kestline.ini", "tabs.dat", "restore.dat", "history.dat"})
    EXPECT_TRUE(notices[0].contains(file)) << file << " in " << notices[0].toStdString();
  EXPECT_TRUE(window->ToolPanel->isVisible());
  EXPECT_EQ(window->ToolPageControl->currentWidget(), window->SheetGlobalOutput);
  EXPECT_LE(window->AppInfo->TabCount(), DataFiles::MaxRestoredTabs);
  ASSERT_EQ(answers.Requests().size(), 1u);
  const QString missing = answers.Requests()[0].Text;
  EXPECT_TRUE(missing.contains("1000 個")) << missing.toStdString();
  EXPECT_TRUE(missing.contains("/nowhere9.html"));
  EXPECT_FALSE(missing.contains("/nowhere10.html"));
  EXPECT_TRUE(missing.contains("ほか 990 個"));
  // The exit writes the settings back: quickly, and over a kept original.
  timer.start();
  window->close();
  window.reset();
  EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
  EXPECT_EQ(KlTest::ReadBytes(data.FilePath("Kestline.ini.damaged")), iniBytes);
  EXPECT_EQ(KlTest::ReadBytes(data.FilePath("tabs.dat.damaged")), tabsBytes);
  EXPECT_EQ(KlTest::ReadBytes(data.FilePath("colors/history.dat.damaged")), historyBytes);
  DataFiles::ResetReports();
}

// A remembered folder that can no longer be listed leaves the user in the
// default one; why is said once start-up is done and the window is up, not
// over the splash before it.
TEST(TKestline, ALastFolderThatCannotBeListedIsSaidOnceTheWindowIsUp) {
  KlTest::TempDataFolder data;
  const QString locked = data.FilePath("locked");
  const QString documents = data.FilePath("Documents");
  ASSERT_TRUE(NativePath::MakeFolder(locked));
  ASSERT_TRUE(NativePath::MakeFolder(documents));
  ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("Kestline.ini"),
                                 "[FILESELECTOR]\nLastDir=" + NativePath::ToNative(locked) + "\n"));
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", NativePath::ToNative(data.Path()));
  ASSERT_EQ(chmod(NativePath::ToNative(data.Path()).constData(), 0755), 0);
  ASSERT_EQ(chmod(NativePath::ToNative(locked).constData(), 0), 0);
  {
    TKestline window;
    bool saidWhileStarting = false;
    KlTest::MessageBoxAnswers ok([&](const TMessageBoxRequest &) {
      saidWhileStarting = window.StartupRunning || !window.isVisible();
      return int(IDOK);
    });
    {
      // Root lists any folder: the start looks at it with a user's rights.
      const KlTest::TOrdinaryUsersRights rights;
      if (!NativePath::CanList(locked)) {
        window.show();
        EXPECT_TRUE(ok.Requests().empty());
      }
    }
    if (window.isVisible()) {
      QCoreApplication::processEvents();
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(ok.Requests()[0].Text, locked + "\r\nフォルダを開けません: アクセスする権限がありません。");
      EXPECT_FALSE(saidWhileStarting);
      EXPECT_EQ(window.CurrentFolder(), documents);
    }
  }
  chmod(NativePath::ToNative(locked).constData(), 0700);
  qputenv("HOME", home);
}

// A last folder that is gone (the folder above it too, or only itself) or
// is now a file leaves the user in the default folder as well, and says why:
// never in the folder above, nor in none.
TEST(TKestline, ALastFolderThatIsGoneOrNoFolderLeavesTheUserInTheDefaultOne) {
  const QByteArray home = qgetenv("HOME");
  for (const char *last : {"gone", "gone/deeper", "page.html"}) {
    SCOPED_TRACE(last);
    KlTest::TempDataFolder data;
    const QString documents = data.FilePath("Documents");
    const QString lastFolder = data.FilePath(last);
    ASSERT_TRUE(NativePath::MakeFolder(documents));
    KlTest::WriteFile(data.FilePath("page.html"), "x");
    ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("Kestline.ini"),
                                   "[FILESELECTOR]\nLastDir=" + NativePath::ToNative(lastFolder) + "\n"));
    qputenv("HOME", NativePath::ToNative(data.Path()));
    TKestline window;
    KlTest::MessageBoxAnswers ok(IDOK);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(ok.Requests().size(), 1u);
    EXPECT_TRUE(ok.Requests()[0].Text.startsWith(lastFolder + "\r\nフォルダを開けません: ")) << ok.Requests()[0].Text.toStdString();
    EXPECT_EQ(window.CurrentFolder(), documents);
  }
  qputenv("HOME", home);
}

// A tab list past its size bound is kept as .damaged, and the exit writes a
// new one of the tabs open then, which the next start restores.
TEST(TKestline, ATabListPastItsBoundIsSetAsideAndWrittenAnew) {
  KlTest::TempDataFolder data;
  DataFiles::ResetReports();
  ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("Kestline.ini"), "[BOOT]\nRestoreTabs=1\n"));
  // Short lines past the size and the line count the reader takes: what it
  // can read, with the open tab added, is more than a list may hold.
  QByteArray tabsBytes = "[ORDER]\ntotal=0\n[NOTES]\n";
  for (int i = 0; tabsBytes.size() <= (5 << 20); ++i)
    tabsBytes += "n" + QByteArray::number(i).rightJustified(8, '0') + "=0123456789\n";
  ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("tabs.dat"), tabsBytes));
  const QString page = data.FilePath("page.html");
  ASSERT_TRUE(KlTest::WriteBytes(page, "<p>page</p>\n"));
  KlTest::MessageBoxAnswers answers(IDOK);
  {
    TKestline window;
    window.show();
    QCoreApplication::processEvents();
    window.AppInfo->OpenFile(page, omOpenOrActivate, 0, true);
    window.close();
  }
  EXPECT_EQ(KlTest::ReadBytes(data.FilePath("tabs.dat.damaged")), tabsBytes);
  QStringList order;
  Settings().ReadIniList("tabs.dat", "ORDER", order);
  EXPECT_EQ(order, QStringList{page});
  for (const auto &request : answers.Requests())
    EXPECT_FALSE(request.Text.contains("タブの一覧を保存できませんでした")) << request.Text.toStdString();
  DataFiles::ResetReports();
  TKestline again;
  again.show();
  QCoreApplication::processEvents();
  ASSERT_NE(again.AppInfo->GetActiveTab(), nullptr);
  EXPECT_EQ(again.AppInfo->GetActiveTab()->FullPath, page);
  again.close();
  DataFiles::ResetReports();
}

namespace {

// A page at a path that may hold bytes that are no UTF-8.
bool WriteNamedInAnyBytes(const QString &path) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::WriteOnly) && file.write("<p>x</p>\n") == 9;
}

}  // namespace

// Tabs of files named in bytes that are no UTF-8 are listed at the exit
// with those bytes, and the next start opens them again.
TEST(TKestline, TabsOfFilesNamedInAnyBytesAreRestored) {
  KlTest::TempDataFolder data;
  ASSERT_TRUE(KlTest::WriteBytes(data.FilePath("Kestline.ini"), "[BOOT]\nRestoreTabs=1\n"));
  const QString raw = data.Path() + u'/' + NativePath::FromNative("\x83y\x81[\x83W.html");
  ASSERT_TRUE(WriteNamedInAnyBytes(raw));
  {
    TKestline window;
    window.show();
    QCoreApplication::processEvents();
    window.AppInfo->OpenFile(raw, omOpenOrActivate, 0, true);
    window.close();
  }
  TKestline again;
  again.show();
  QCoreApplication::processEvents();
  EXPECT_NE(again.AppInfo->FindTabByPath(raw), nullptr);
  again.close();
  NativePath::RemoveAll(raw);  // the temporary folder's own removal reads names as UTF-8
}

// Data files that are no files, or that the writer cannot grow: a FIFO as
// tabs.dat, Kestline.ini a link to a device, history.dat a folder, a
// Kestline.ini of 1,000 sections of 99 keys. Each start ends with the window
// shown and one notice naming the file, and the exit leaves the thing as it
// was.
TEST(TKestline, HostileDataFilesStopNothing) {
  const QByteArray crowded = KlTest::CrowdedIni();
  const struct {
    const char *Name;
    const char *File;
    const char *Output;
  } cases[] = {
      {"a FIFO", "tabs.dat", "データファイルの読み込み"},
      {"a link to a device", "Kestline.ini", "データファイルの読み込み"},
      {"a folder", "colors/history.dat", "データファイルの読み込み"},
      {"too crowded to grow", "Kestline.ini", "設定の保存"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    DataFiles::ResetReports();
    const QString path = data.FilePath(c.File);
    QDir().mkpath(QFileInfo(path).path());
    std::function<bool()> unchanged;
    if (QByteArray(c.Name) == "a FIFO") {
      KlTest::MakeFifo(path);
      unchanged = [&] { return KlTest::IsFifo(path); };
    } else if (QByteArray(c.Name) == "a link to a device") {
      KlTest::MakeDeviceLink(path, data.Path());
      unchanged = [&] { return KlTest::IsDeviceLink(path); };
    } else if (QByteArray(c.Name) == "a folder") {
      ASSERT_TRUE(QDir().mkpath(path));
      unchanged = [&] { return QFileInfo(path).isDir(); };
    } else {
      ASSERT_TRUE(KlTest::WriteBytes(path, crowded));
      unchanged = [&] { return KlTest::ReadBytes(path) == crowded; };
    }
    KlTest::MessageBoxAnswers answers(IDOK);
    KlTest::TProcessorTimer timer;
    timer.start();
    auto window = std::make_unique<TKestline>();
    window->show();
    EXPECT_FALSE(window->StartupRunning);
    QCoreApplication::processEvents();
    EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
    QStringList notices;
    for (int i = 0; i < window->GlobalOutput->Count(); ++i) {
      const TLogItem &item = window->GlobalOutput->Items(i);
      if (item.Output == "データファイルの読み込み" || item.Output == "設定の保存")
        notices << item.Output + ": " + item.Target;
    }
    ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
    EXPECT_TRUE(notices[0].startsWith(QString::fromUtf8(c.Output))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QFileInfo(path).fileName())) << notices[0].toStdString();
    window->close();
    window.reset();
    EXPECT_TRUE(unchanged());
    DataFiles::ResetReports();
  }
}

// Values at the ends of int in settings and lists: the window starts on the
// screen with bounded lists, and nothing overflows (the sanitizer run checks).
TEST(TKestline, ExtremeSettingValuesAreClamped) {
  KlTest::TempDataFolder data;
  TIniFile ini(data.FilePath("Kestline.ini"));
  for (const char *key : {"Left", "Top", "Width", "Height"})
    ini.WriteString("MAIN", key, key[0] == 'L' ? "-2147483648" : "2147483647");
  ini.WriteString("LEFTBAR", "RightPadding", "2147483647");
  ini.WriteString("SCROLL", "WheelScrollLineCount", "2147483647");
  ini.WriteString("TOOLPANEL", "Height", "2147483647");
  ini.WriteString("LEFTPANEL", "Width", "-2147483648");
  ini.WriteString("BROWSER", "Width", "2147483647");
  ini.WriteString("ClosedFileList", "total", "2147483647");
  TKestline window;
  window.show();
  EXPECT_FALSE(window.StartupRunning);
  if (const QScreen *screen = window.screen()) {
    const QRect available = screen->availableVirtualGeometry();
    EXPECT_TRUE(available.contains(window.geometry().topLeft()));
    EXPECT_LE(window.width(), available.width());
    EXPECT_LE(window.height(), available.height());
  }
  EXPECT_TRUE(window.AppInfo->ClosedFiles.empty());  // the huge total named no file
  EXPECT_LE(window.Memo->Options().LeftBarRightPadding, 200);
  EXPECT_LE(window.Memo->Options().WheelScrollLineCount, 1000);
}

TEST(TKestline, ClosingIsRefusedOnlyWhileStartingUp) {
  KlTest::TempDataFolder data;
  TKestline window;
  EXPECT_TRUE(window.StartupRunning);
  {
    KlTest::MessageBoxAnswers answers(IDOK);
    EXPECT_FALSE(window.FormCloseQuery());
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].Caption, "KEST LINE");
    EXPECT_TRUE(answers.Requests()[0].Text.startsWith("Kestlineの起動処理中です。"));
  }
  window.show();
  EXPECT_FALSE(window.StartupRunning);
  bool listing = true;
  window.Host->OnFileSelectorIsBusy = [&] { return listing; };
  {
    KlTest::MessageBoxAnswers answers(IDOK);
    EXPECT_FALSE(window.FormCloseQuery());
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].Text.startsWith("ファイルセレクタの構築中です。"));
  }
  listing = false;
  // A version check still running is given up so that the window can close.
  window.UpdateCheckRunning = true;
  EXPECT_TRUE(window.FormCloseQuery());
  EXPECT_FALSE(window.UpdateCheckRunning);
}

// A real check that hangs (a server that accepts and never answers) must not
// keep the window from closing.
TEST(TKestline, ClosingDuringAStalledUpdateCheckGivesItUp) {
  KlTest::TempDataFolder data;
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // The check's address has no port: the silent server stands in as the
  // proxy every request goes through.
  const QNetworkProxy previous = QNetworkProxy::applicationProxy();
  QNetworkProxy::setApplicationProxy(
      QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), silent.serverPort()));
  struct TRestore {
    QNetworkProxy Proxy;
    ~TRestore() { QNetworkProxy::setApplicationProxy(Proxy); }
  } restore{previous};
  TIniFile(data.FilePath("Kestline.ini")).WriteString("Network", "UpdateHost", "updates.example.org");
  TKestline window;
  window.show();
  window.StartUpdateCheck();
  QElapsedTimer clock;
  clock.start();
  while (!silent.hasPendingConnections() && clock.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(silent.hasPendingConnections());
  EXPECT_TRUE(window.UpdateCheckRunning);
  EXPECT_TRUE(window.FormCloseQuery());
  EXPECT_FALSE(window.UpdateCheckRunning);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TKestline, UpdateCheckResultIsLoggedAndKept) {
  KlTest::TempDataFolder data;
  TKestline window;
  const struct {
    int Code;
    int State;
    const char *Result;
    const char *Hint;
  } cases[] = {{1, 1, "確認成功", "新しいバージョンが公開されています。"},
               {2, 1, "確認成功", "新しいバージョンが公開されています。"},
               {-1, 0, "確認成功", "お使いのバージョンは最新です。"},
               {-2, -1, "確認失敗", "ネットワークに接続されていません。"},
               {UpdateCheck::CertificateRefusedCode, -1, "確認失敗", "サーバーの証明書が拒否されました。"}};
  for (const auto &c : cases) {
    window.ShowUpdateCheckResult(c.Code);
    EXPECT_EQ(window.UpdateState, c.State);
    EXPECT_EQ(window.GlobalOutput->Items(0).Result, c.Result);
    EXPECT_EQ(window.GlobalOutput->Items(0).Hint, QString::fromUtf8(c.Hint));
    EXPECT_EQ(window.GlobalOutput->Items(0).Kind, 4);
  }
}

TEST(TKestline, AboutWindowTexts) {
  EXPECT_EQ(TAboutForm::DpiText(125), "DPI 125% Detected.");
  EXPECT_EQ(TAboutForm::DpiText(100), "DPI 100% Detected.");
  EXPECT_EQ(TAboutForm::DpiText(114.58333333333333), "DPI 114.583333333333% Detected.");
  KlTest::TempDataFolder data;
  TKestline window;
  for (int state : {-1, 0, 1}) {
    window.UpdateState = state;
    TAboutForm about(&window);
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.FormShow();
    EXPECT_EQ(about.CurrentVersionStatus->text(), TAboutForm::StatusText(state));
    EXPECT_EQ(about.SnVersion->text(), "5.22");
    // Without a home page address the button would only close the window.
    EXPECT_FALSE(about.UpdateNowButton->isVisibleTo(&about));
  }
  window.WriteIniString("Kestline.ini", "Network", "Homepage", "https://kestline.invalid/");
  for (int state : {-1, 0, 1}) {
    window.UpdateState = state;
    TAboutForm about(&window);
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.FormShow();
    EXPECT_EQ(about.UpdateNowButton->isVisibleTo(&about), state != 0);
  }
  EXPECT_EQ(TAboutForm::StatusText(-1), "ネットワーク機能がオフのため、最新バージョンを確認できません。");
}

TEST(TKestline, IconSetCoversEveryIndexAndScale) {
  for (const QString &file : IconSet::AllFiles())
    EXPECT_TRUE(QFile::exists(QDir(IconSet::IconFolder()).filePath(file))) << file.toStdString();
  const struct {
    double Factor;
    int Standard;
    int Mini;
  } cases[] = {{1.0, 24, 12}, {1.1458, 24, 12}, {1.25, 30, 15}, {1.5, 36, 24}, {1.75, 42, 18}, {2.0, 48, 24}};
  for (const auto &c : cases) {
    EXPECT_EQ(IconSet::StandardIconSize(c.Factor), c.Standard);
    EXPECT_EQ(IconSet::MiniIconSize(c.Factor), c.Mini);
  }
  const TImageList mini(TIconListKind::Main, 15, 15);
  for (int index : {6, 7, 9, 12, 15, 19, 43, 48, 57, 58, 59}) {
    EXPECT_FALSE(mini.Pixmap(index).isNull()) << index;
    EXPECT_EQ(mini.Pixmap(index).width(), 15);
  }
  EXPECT_TRUE(mini.Icon(999).isNull());
}

TEST(TKestline, VersionCheckRunsOnlyWithAHostAndAlwaysEnds) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  EXPECT_FALSE(window.UpdateCheckRunning);  // no host: no check
  EXPECT_EQ(window.UpdateState, -1);

  // A host where nothing answers: the check fails, is logged and lets go of closing.
  TIniFile(data.FilePath("Kestline.ini")).WriteString("Network", "UpdateHost", "127.0.0.1");
  window.StartUpdateCheck();
  EXPECT_TRUE(window.UpdateCheckRunning);
  QElapsedTimer clock;
  clock.start();
  while (window.UpdateCheckRunning && clock.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(window.UpdateCheckRunning);
  EXPECT_EQ(window.UpdateState, -1);
  EXPECT_EQ(window.GlobalOutput->Items(0).Result, "確認失敗");

  // A downloaded notice of a newer version.
  QFile notice(data.FilePath("network/isvc.dat"));
  ASSERT_TRUE(notice.open(QIODevice::WriteOnly));
  notice.write("[STATE]\nmajorVersion=523\nminorVersion=1\nName=5.23\n");
  notice.close();
  window.UpdateCheckRunning = true;
  window.OnUpdateCheckFinished(true, notice.fileName());
  EXPECT_FALSE(window.UpdateCheckRunning);
  EXPECT_EQ(window.UpdateState, 1);
}

TEST(TKestline, StatusPathBoxGoesToExistingFolders) {
  KlTest::TempDataFolder data;
  QDir().mkpath(data.FilePath("web"));
  // A folder of an old archive, named in Shift_JIS bytes, is typed as shown.
  const QString raw = data.FilePath(NativePath::FromNative("\x83y\x81[\x83W"));
  ASSERT_TRUE(NativePath::MakeFolder(raw));
  // Folders that differ only by case are two folders; one whose name holds a
  // line break is typed as its row shows it.
  QDir().mkpath(data.FilePath("Site"));
  QDir().mkpath(data.FilePath("site"));
  const QString lineBreak = data.FilePath("lf\ndir");
  ASSERT_TRUE(NativePath::MakeFolder(lineBreak));
  // A folder named "~" is no home folder: only a leading "~" is.
  QDir().mkpath(data.FilePath("~/in"));
  TKestline window;
  window.resize(1300, 600);  // room for the folder panel
  window.show();
  const struct {
    QString Typed;
    QString Folder;
    bool Hidden;
    QString Left;
  } cases[] = {
      {data.FilePath("web") + "/", data.FilePath("web"), true, data.FilePath("web")},
      {data.FilePath("missing") + "/", data.FilePath("web"), false, data.FilePath("missing")},
      {NativePath::Shown(raw) + "/", raw, true, NativePath::Shown(raw)},
      {data.FilePath("Site"), data.FilePath("Site"), true, data.FilePath("Site")},
      {data.FilePath("site"), data.FilePath("site"), true, data.FilePath("site")},
      {NativePath::ShownInLine(lineBreak), lineBreak, true, NativePath::ShownInLine(lineBreak)},
      {data.FilePath("~"), data.FilePath("~"), true, data.FilePath("~")},
      {data.FilePath("~/in"), data.FilePath("~/in"), true, data.FilePath("~/in")},
      {data.Path(), data.Path(), true, data.Path()},
  };
  for (const auto &c : cases) {
    window.StatusSearchBox->show();
    window.StatusSearchBox->setText(c.Typed);
    KlTest::MessageBoxAnswers ok(IDOK);  // a folder that is not there is said so
    window.StatusSearchBoxGo();
    EXPECT_EQ(ok.Requests().size(), c.Hidden ? 0u : 1u);
    EXPECT_EQ(window.CurrentFolder(), c.Folder) << c.Typed.toStdString();
    EXPECT_EQ(window.StatusSearchBox->isHidden(), c.Hidden) << c.Typed.toStdString();
    EXPECT_EQ(window.StatusSearchBox->text(), c.Left);
  }
  EXPECT_EQ(window.StatusBar->PanelText(1), data.Path());
  EXPECT_TRUE(window.StatusBar->FolderExists(raw));
  NativePath::RemoveAll(raw);  // the temporary folder's own removal reads names as UTF-8

  // A right click does nothing; a left click on the folder icon opens the box.
  window.StatusSearchBox->hide();
  window.StatusBarMouseDown(Qt::RightButton, Qt::NoModifier, 80, 5);
  EXPECT_TRUE(window.StatusSearchBox->isHidden());
  window.StatusBarMouseDown(Qt::LeftButton, Qt::NoModifier, window.StatusPanelWidths[0] + 2, 5);
  EXPECT_FALSE(window.StatusSearchBox->isHidden());
  EXPECT_EQ(window.StatusSearchBox->text(), data.Path());
}

// A typed path is read name by name as the own file dialog reads it: where
// several folders read as it, the box says so and stays open.
TEST(TKestline, StatusPathBoxSaysWhenAPathReadsAsSeveralFolders) {
  KlTest::TempDataFolder data;
  for (const char *folder : {"q\rq", "q^Mq", "one\rx", "dx\xFF", "dx\xEF\xBF\xBD" "FF"})
    ASSERT_TRUE(NativePath::MakeFolder(data.Path() + u'/' + NativePath::FromNative(folder)));
  const QString raw = data.Path() + u'/' + NativePath::FromNative("dx\xFF");
  const QString lookAlike = data.Path() + u'/' + NativePath::FromNative("dx\xEF\xBF\xBD" "FF");
  ASSERT_TRUE(NativePath::MakeFolder(raw + QStringLiteral("/in")));
  ASSERT_TRUE(NativePath::MakeFolder(lookAlike + QStringLiteral("/in")));
  TKestline window;
  const QString several = QStringLiteral("と読める項目が一覧に複数あります。");
  const struct {
    QString From;
    QString Typed;
    QString Folder;  // empty: stays
  } cases[] = {
      {data.Path(), data.Path() + QStringLiteral("/q^Mq"), QString()},
      {data.Path(), data.Path() + QStringLiteral("/dx\uFFFDFF"), QString()},
      {data.Path(), data.Path() + QStringLiteral("/one^Mx"), data.Path() + u'/' + NativePath::FromNative("one\rx")},
      // Going on from the folder shown keeps its bytes: only what follows is read.
      {raw, NativePath::ShownInLine(raw) + QStringLiteral("/in"), raw + QStringLiteral("/in")},
      {raw + QStringLiteral("/in"), NativePath::ShownInLine(raw), raw},
      // The folder shown, named like another, is known by its bytes.
      {data.Path() + QStringLiteral("/q^Mq"), NativePath::ShownInLine(data.Path() + QStringLiteral("/q^Mq")),
       data.Path() + QStringLiteral("/q^Mq")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    window.AppInfo->SetCurrentFolder(c.From, true);
    window.StatusSearchBox->show();
    window.StatusSearchBox->setText(c.Typed);
    KlTest::MessageBoxAnswers ok(IDOK);
    window.StatusSearchBoxGo();
    if (c.Folder.isEmpty()) {
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(ok.Requests()[0].Text, u'「' + c.Typed + u'」' + several + QStringLiteral("一覧から選んでください。"));
      EXPECT_EQ(window.CurrentFolder(), c.From);
      EXPECT_FALSE(window.StatusSearchBox->isHidden());
    } else {
      EXPECT_TRUE(ok.Requests().empty());
      EXPECT_EQ(window.CurrentFolder(), c.Folder);
      EXPECT_TRUE(window.StatusSearchBox->isHidden());
    }
  }
  for (const NativePath::TEntry &entry : NativePath::List(data.Path()))
    if (entry.Stat.IsDir)
      NativePath::RemoveAll(data.Path() + u'/' + entry.Name);
}

namespace {
// The status-bar box opened on the folder with the text typed; a message is
// answered as one on screen is, which takes the focus from the box.
std::unique_ptr<KlTest::MessageBoxAnswers> TypeInStatusBox(TKestline &window, const QString &from,
                                                            const QString &typed) {
  window.AppInfo->SetCurrentFolder(from, true);
  window.StatusSearchBox->show();
  window.StatusSearchBox->setText(typed);
  return std::make_unique<KlTest::MessageBoxAnswers>([&window](const TMessageBoxRequest &) {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(window.StatusSearchBox, &out);
    return int(IDOK);
  });
}
}  // namespace

// The box reads a typed path as the own file dialog does: a relative one
// from the folder shown, "~" as the home folder, "." and ".." folded away,
// an absolute one whole where the folder shown leads nowhere with it. What
// it cannot take it says, as the dialog does, and stays open with the text,
// though the message took the focus.
TEST(TKestline, StatusPathBoxReadsAPathCleanFromTheFolderShown) {
  KlTest::TempDataFolder data;
  const QString top = data.Path();
  const QString literal = top + QStringLiteral("/q^Mq");
  const QString lineBreak = top + QStringLiteral("/q\rq");
  for (const QString &folder : {lineBreak, lineBreak + QStringLiteral("/sub"), literal,
                                literal + QStringLiteral("/onlyhere"), top + QStringLiteral("/mix")})
    ASSERT_TRUE(NativePath::MakeFolder(folder));
  ASSERT_TRUE(QFile::link(QStringLiteral("loopB"), top + QStringLiteral("/loopA")));
  ASSERT_TRUE(QFile::link(QStringLiteral("loopA"), top + QStringLiteral("/loopB")));
  KlTest::WriteFile(top + QStringLiteral("/file.txt"), "x");
  TKestline window;
  const struct {
    QString From;
    QString Typed;
    QString Folder;  // empty: stays, and says
    QString Says;
  } cases[] = {
      {literal, NativePath::ShownInLine(literal) + QStringLiteral("/.."), top, {}},
      {literal, QStringLiteral("../mix/."), top + QStringLiteral("/mix"), {}},
      {literal, QStringLiteral("~"), AppFolders::HomeFolder(), {}},
      // "q^Mq" is also how the line shows "q\rq", the folder above the one shown.
      {lineBreak + QStringLiteral("/sub"), top + QStringLiteral("/q^Mq/onlyhere"), literal + QStringLiteral("/onlyhere"), {}},
      {top, QStringLiteral("mix/d\uFFFD9\\"), {}, NativePath::ReplacementMarkRefusal()},
      // Each refusal says the system's reason.
      {literal, QStringLiteral("../nothing"), {},
       NativePath::ShownInLine(top + QStringLiteral("/nothing")) +
           QStringLiteral("\r\nフォルダを開けません: そのファイルまたはフォルダはありません。")},
      {literal, QStringLiteral("~/kl-no-such-folder"), {},
       NativePath::ShownInLine(AppFolders::HomeFolder() + QStringLiteral("/kl-no-such-folder")) +
           QStringLiteral("\r\nフォルダを開けません: そのファイルまたはフォルダはありません。")},
      {top, QStringLiteral("loopA"), {},
       NativePath::ShownInLine(top + QStringLiteral("/loopA")) +
           QStringLiteral("\r\nフォルダを開けません: リンクが循環しているか、たどるリンクが多すぎます。")},
      {top, QStringLiteral("file.txt"), {},
       NativePath::ShownInLine(top + QStringLiteral("/file.txt")) + QStringLiteral("\r\nフォルダを開けません: フォルダではありません。")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    const auto ok = TypeInStatusBox(window, c.From, c.Typed);
    window.StatusSearchBoxGo();
    if (c.Folder.isEmpty()) {
      ASSERT_EQ(ok->Requests().size(), 1u);
      EXPECT_EQ(ok->Requests()[0].Text, c.Says);
      EXPECT_EQ(window.CurrentFolder(), c.From);
      EXPECT_FALSE(window.StatusSearchBox->isHidden());
      EXPECT_EQ(window.StatusSearchBox->text(), c.Typed);
    } else {
      EXPECT_TRUE(ok->Requests().empty());
      EXPECT_EQ(window.CurrentFolder(), c.Folder);
      EXPECT_TRUE(window.StatusSearchBox->isHidden());
    }
  }
  for (const QString &folder : {lineBreak, literal}) NativePath::RemoveAll(folder);
}

// A folder that can be read but not entered would show as an empty one: the
// box says why, for the current folder itself too, and stays open with what
// was typed, though the message took the focus.
TEST(TKestline, StatusPathBoxSaysWhyAFolderCannotBeEntered) {
  KlTest::TempDataFolder data;
  const QString top = data.FilePath("top");
  const QString listOnly = top + QStringLiteral("/n644");
  ASSERT_TRUE(NativePath::MakeFolders(listOnly));
  ASSERT_EQ(chmod(NativePath::ToNative(data.Path()).constData(), 0755), 0);
  ASSERT_EQ(chmod(NativePath::ToNative(top).constData(), 0755), 0);
  ASSERT_EQ(chmod(NativePath::ToNative(listOnly).constData(), 0644), 0);
  TKestline window;
  const QString says = listOnly + QStringLiteral("\r\nフォルダを開けません: アクセスする権限がありません。");
  const struct {
    QString From;
    QString Typed;
  } cases[] = {
      {top, QStringLiteral("n644")},
      {listOnly, listOnly},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    const auto ok = TypeInStatusBox(window, c.From, c.Typed);
    ASSERT_EQ(window.CurrentFolder(), c.From);
    {
      // Root enters any folder: the box is used with a user's rights.
      const KlTest::TOrdinaryUsersRights rights;
      if (NativePath::CanEnter(listOnly))
        GTEST_SKIP() << "permissions do not bind this user";
      window.StatusSearchBoxGo();
    }
    ASSERT_EQ(ok->Requests().size(), 1u);
    EXPECT_EQ(ok->Requests()[0].Text, says);
    EXPECT_EQ(window.CurrentFolder(), c.From);
    EXPECT_FALSE(window.StatusSearchBox->isHidden());
    EXPECT_EQ(window.StatusSearchBox->text(), c.Typed);
  }
}

TEST(TKestline, ClipboardTextsFeedTheHistoryUnlessStopped) {
  KlTest::TempDataFolder data;
  TKestline window;
  QGuiApplication::clipboard()->setText("copied once");
  QCoreApplication::processEvents();
  ASSERT_FALSE(window.MultiHistory->ClipLogs.empty());
  EXPECT_EQ(window.MultiHistory->ClipLogs[0].Text, "copied once");
  {
    // Another program's text comes in when it has been sent.
    THeldClipboardReads reads;
    QGuiApplication::clipboard()->setText("sent later");
    EXPECT_EQ(window.MultiHistory->ClipLogs[0].Text, "copied once");
    reads.Answer({true, "sent later", {}});
    EXPECT_EQ(window.MultiHistory->ClipLogs[0].Text, "sent later");
  }
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("CLIPLOG", "Stop", 1);
  QGuiApplication::clipboard()->setText("not logged");
  QCoreApplication::processEvents();
  EXPECT_EQ(window.MultiHistory->ClipLogs[0].Text, "sent later");
}

TEST(TKestline, DroppedDocumentsOpenTheLastActive) {
  KlTest::TempDataFolder data;
  for (const char *name : {"a.html", "b.css", "c.png"}) {
    QFile file(data.FilePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x\n");
  }
  TKestline window;
  window.show();
  window.DropFiles({data.FilePath("c.png"), data.FilePath("a.html"), data.FilePath("b.css")});
  EXPECT_EQ(window.AppInfo->GetActiveFileName(), data.FilePath("b.css"));
  EXPECT_NE(window.AppInfo->FindTabByPath(data.FilePath("a.html")), nullptr);
  EXPECT_EQ(window.AppInfo->FindTabByPath(data.FilePath("c.png")), nullptr);
}

// Copy hands out the line ends the document is saved with, whatever brought
// the editor its text: a tab shown again from what it held, a paste from
// another program, a dropped file, a save in another code, a whole-text
// conversion and its undo, a new tab.
TEST(TKestline, CopyTakesTheLineEndsOfTheDocument) {
  KlTest::TempDataFolder data;
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("EDIT", "ReturnCodeNewFile", 2);
  const QString lf = data.FilePath("lf.html");
  const QString crlf = data.FilePath("crlf.html");
  for (const auto &[path, bytes] : {std::pair{lf, QByteArray("<p>\none  \n</p>\n")},
                                    std::pair{crlf, QByteArray("a  \r\nb\r\n")}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  TKestline window;
  window.show();
  const auto show = [&](const QString &path) {
    window.AppInfo->ActivateTab(window.AppInfo->FindTabByPath(path), 0);
  };
  struct {
    const char *Name;
    std::function<void()> Step;
    const char *LineEnd;
  } cases[] = {
      {"opened", [&] { window.OpenFile(lf, 2); }, "\n"},
      {"another file dropped in", [&] { window.DropFiles({crlf}); }, "\r\n"},
      {"shown again from what it held", [&] { show(lf); }, "\n"},
      {"after a paste from another program",
       [&] {
         QGuiApplication::clipboard()->setText("x\r\ny\r\n");
         window.Memo->Paste();
       },
       "\n"},
      {"saved in another code",
       [&] {
         window.findChild<QAction *>("SaveAsUnicode")->trigger();
         window.AppInfo->SaveTab(window.AppInfo->GetActiveTab());
       },
       "\n"},
      {"a conversion of the whole text",
       [&] {
         show(crlf);
         window.DeleteEndLineSpaceClick();
       },
       "\r\n"},
      {"its undo", [&] { window.Memo->Undo(); }, "\r\n"},
      {"the LF document once more", [&] { show(lf); }, "\n"},
      {"a new tab",
       [&] {
         window.CreateNewFileClick();
         window.Memo->SetSelectedText("c\nd\n");
       },
       "\n"},
  };
  for (const auto &c : cases) {
    c.Step();
    window.Memo->SelectAll();
    window.Memo->Copy();
    const QString copied = QGuiApplication::clipboard()->text();
    const QString lineEnd = QString::fromLatin1(c.LineEnd);
    EXPECT_TRUE(copied.contains(lineEnd)) << c.Name << ": " << copied.toStdString();
    EXPECT_EQ(copied.count(u'\n'), copied.count(lineEnd)) << c.Name << ": " << copied.toStdString();
    EXPECT_EQ(copied.count(u'\r'), lineEnd.count(u'\r') * copied.count(u'\n')) << c.Name;
  }
}

// A file dropped from a file manager comes as an address that escapes the
// name's bytes; one named in bytes that are no UTF-8 opens all the same.
TEST(TKestline, ADroppedFileNamedInAnyBytesOpens) {
  struct TDropTarget : TKestline {
    using TKestline::dropEvent;
  };
  KlTest::TempDataFolder data;
  const QString raw = data.Path() + u'/' + NativePath::FromNative("\x83y\x81[\x83W.html");
  ASSERT_TRUE(WriteNamedInAnyBytes(raw));
  TDropTarget window;
  window.show();
  QMimeData mime;
  mime.setUrls({NativePath::ToFileUrl(raw)});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  window.dropEvent(&drop);
  EXPECT_EQ(window.AppInfo->GetActiveFileName(), raw);
  NativePath::RemoveAll(raw);  // the temporary folder's own removal reads names as UTF-8
}

TEST(TKestline, SplashStages) {
  TSplashForm splash;
  splash.setAttribute(Qt::WA_DeleteOnClose, false);
  const struct {
    int Stage;
    const char *Progress;
    const char *Sub;
  } cases[] = {{10, "●", "Init..."},          {30, "●●●", "Base Settings..."},
               {55, "●●●●●●", "FileSelector..."}, {100, "●●●●●●●●●", "Ready..."},
               {70, "●●●●●●●●●", "Ready..."}, {999, "●●●●●●●●●", "Ready..."}};
  for (const auto &c : cases) {
    splash.SetProgress(c.Stage);
    EXPECT_EQ(splash.Progress->text(), c.Progress) << c.Stage;
    EXPECT_EQ(splash.Sub->text(), c.Sub) << c.Stage;
  }
}

// The start blocks the event loop between its stages: each stage's lines must
// reach the screen at once, over the picture as a whole painting shows them.
TEST(TKestline, SplashStagesReachTheScreenAsTheWholeSplashPaintsThem) {
  TSplashForm splash;
  splash.setAttribute(Qt::WA_DeleteOnClose, false);
  splash.show();
  splash.repaint();
  for (const int stage : {10, 55, 100}) {
    splash.SetProgress(stage);
    EXPECT_EQ(KlTest::OnScreen(&splash), KlTest::PaintedWhole(&splash)) << stage;
  }
}

// The start reads the splash's picture on a worker thread while it goes on:
// the splash must show what it shows when it reads the picture itself.
TEST(TKestline, SplashPictureReadAheadIsThePictureItReadsItself) {
  TSplashForm inPlace;
  inPlace.setAttribute(Qt::WA_DeleteOnClose, false);
  TSplashForm::ReadPictureAhead();
  TSplashForm ahead;
  ahead.setAttribute(Qt::WA_DeleteOnClose, false);
  const QImage painted = inPlace.Image1->pixmap().toImage();
  EXPECT_EQ(painted.size(), QSize(500, 400));
  EXPECT_EQ(ahead.Image1->pixmap().toImage(), painted);
  // The title is there: its light grey is in the picture's middle band.
  int title = 0;
  for (int y = 170; y < 210; ++y)
    for (int x = 0; x < painted.width(); ++x)
      title += painted.pixel(x, y) == qRgb(0xEC, 0xEC, 0xEC);
  EXPECT_GT(title, 100);
  inPlace.SetProgress(50);
  ahead.SetProgress(50);
  EXPECT_EQ(ahead.grab().toImage(), inPlace.grab().toImage());
}

TEST(TKestline, ColourThemeIsAppliedAtStart) {
  KlTest::TempDataFolder data;
  TKestline window;
  // The standard theme is written when missing and named in the status bar.
  EXPECT_TRUE(QFile::exists(data.FilePath("editor/標準.editor")));
  EXPECT_EQ(window.StatusBar->PanelText(2), "標準");
}

// A fresh account may have no documents folder: the data folder is made whole.
TEST(TKestline, DataFolderIsMadeWithItsParents) {
  KlTest::TempDataFolder data;
  const QString nested = data.FilePath("Documents/Kestline");
  Settings().SetDataFolder(nested);
  {
    TKestline window;
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_TRUE(QDir(nested + "/editor").exists());
  }
  Settings().SetDataFolder(data.Path());
}
