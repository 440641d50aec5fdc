// The real main window, offscreen, driven as a user would: start, open,
// type, switch tabs, save, close, and start again.
#include "../common/DamagedFiles.h"
#include "../common/TestSupport.h"
#include "documents/FilePreload.h"
#include "documents/TAppInfo.h"
#include "assist/SmartEdit.h"
#include "css/inspector/StyleInspector.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/ProgramEntry.h"
#include "platform/AppFolders.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/DataLines.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString Write(const QString &path, const QByteArray &text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return QFileInfo(path).absoluteFilePath();
}

QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TabPaths(const TKestline &window) {
  QStringList paths;
  for (int i = 0; i < window.AppInfo->TabCount(); ++i)
    paths << window.AppInfo->GetTabAt(i)->FullPath;
  return paths;
}

// Starts the window as the program does: constructed with its command line, then shown.
std::unique_ptr<TKestline> Start(const QStringList &arguments) {
  auto window = std::make_unique<TKestline>();
  window->CommandLineArguments = arguments;
  window->show();
  return window;
}

}  // namespace

// main() starts reading the files of the start before the window exists; the
// window takes that reading over instead of starting its own, once.
TEST(FrameEndToEnd, TheWindowTakesOverTheReadingStartedBeforeIt) {
  KlTest::TempDataFolder data;
  const QString page = Write(data.FilePath("site/early.html"), "<p>early</p>\n");
  TKestline::PreloadStartupFiles({page});
  {
    auto window = std::make_unique<TKestline>();
    ASSERT_TRUE(window->StartupPreload);
    const std::optional<TPreloadedFile> read = window->StartupPreload->Take(page, fcNONE);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text.Wide, QStringLiteral("<p>early</p>\n"));
  }
  auto next = std::make_unique<TKestline>();
  EXPECT_FALSE(next->StartupPreload);
}

// main() also reads the shipped completion data and the style inspector's
// definitions ahead: the shown window has taken every one of those readings
// (none is left over, so none was read twice) and works from them. The
// completion data is taken while the window is built; the inspector, whose
// page is not shown at start, takes its definitions once the window has been
// painted.
TEST(FrameEndToEnd, TheShownWindowTakesTheDataReadAheadForIt) {
  KlTest::TempDataFolder data;
  TKestline::PreloadStartupFiles({});
  EXPECT_EQ(DataLines::ReadAheadWaiting().size(), 5);
  auto window = std::make_unique<TKestline>();
  const QStringList waiting = DataLines::ReadAheadWaiting();
  ASSERT_EQ(waiting.size(), 1);
  EXPECT_TRUE(waiting.first().endsWith(QStringLiteral("/inspector/CSS3.si"))) << waiting.first().toStdString();
  EXPECT_FALSE(window->StyleInspector);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->StyleInspector != nullptr; }));
  EXPECT_TRUE(DataLines::ReadAheadWaiting().isEmpty());
  EXPECT_TRUE(window->SmartEdit->HtmlDataLoaded);
  EXPECT_TRUE(window->SmartEdit->CssDataLoaded);
  EXPECT_FALSE(window->StyleInspector->Unavailable);
  EXPECT_GT(window->StyleInspector->Sheets.size(), 10u);
  EXPECT_TRUE(DataFiles::ReportedThisStart().isEmpty());
}

TEST(FrameEndToEnd, TabsSurviveARestart) {
  KlTest::TempDataFolder data;
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BOOT", "RestoreTabs", 1);
  const QString a = Write(data.FilePath("site/a.html"), "<p>a</p>\n");
  const QString b = Write(data.FilePath("site/b.html"), "<p>b</p>\n");
  const QString gone = Write(data.FilePath("site/gone.html"), "<p>gone</p>\n");
  QStringList before;
  {
    auto window = Start({gone, a, b});
    ASSERT_EQ(window->AppInfo->TabCount(), 3);
    EXPECT_EQ(window->AppInfo->GetActiveFileName(), b);
    // A file deleted while its tab is open is not remembered.
    QFile::remove(gone);
    before = TabPaths(*window);
    before.removeAll(gone);

    QTest::keyClicks(window->Memo, "typed ");
    EXPECT_TRUE(window->Memo->Text().startsWith("typed "));
    window->AppInfo->SaveTab(window->AppInfo->GetActiveTab());
    EXPECT_TRUE(Read(b).startsWith("typed "));

    window->AppInfo->ActivateTab(window->AppInfo->FindTabByPath(a), 0);
    EXPECT_EQ(window->AppInfo->GetActiveFileName(), a);
    EXPECT_EQ(window->Memo->Text(), "<p>a</p>\n");
    window->CreateNewFileClick();  // an untitled tab is not remembered
    QTest::keyClicks(window->Memo, "draft");

    // The untitled draft asks to be saved; "no" lets the window close.
    KlTest::MessageBoxAnswers answers(IDNO);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(window->AppInfo->TabCount(), 0);
  }
  QStringList order;
  Settings().ReadIniList("tabs.dat", "ORDER", order);
  QStringList reversed(before.rbegin(), before.rend());
  EXPECT_EQ(order, reversed);

  auto again = Start({});
  EXPECT_EQ(TabPaths(*again), before);
  EXPECT_TRUE(again->Memo->Text().startsWith("typed ") || again->Memo->Text() == "<p>a</p>\n");
  KlTest::MessageBoxAnswers answers(IDNO);
  again->close();
}

TEST(FrameEndToEnd, HandOverOpensExistingFilesOnce) {
  KlTest::TempDataFolder data;
  const QString a = Write(data.FilePath("a.html"), "a\n");
  const QString hyphen = Write(data.FilePath("my-docs/b.html"), "b\n");
  auto window = Start({});
  ASSERT_EQ(window->AppInfo->TabCount(), 1);  // the new document of an empty start
  window->HandOverCommandLine({a, data.FilePath("missing.html"), "-d:" + data.Path(), hyphen, a});
  // Where a new tab goes is the file bar's setting; each file has one tab.
  QStringList paths = TabPaths(*window);
  paths.sort();
  EXPECT_EQ(paths, (QStringList{a, hyphen}));
  EXPECT_EQ(window->AppInfo->GetActiveFileName(), a);
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

// Links that lead nowhere, handed over with a good file: one says why in
// the usual box; several are named in one box, each with why, once the good
// file is open.
TEST(FrameEndToEnd, HandedOverLinksThatLeadNowhereSayWhy) {
  KlTest::TempDataFolder data;
  const QString a = Write(data.FilePath("a.html"), "a\n");
  const QString gone = data.FilePath("gone.html");
  const QString loop = data.FilePath("loop.html");
  ASSERT_EQ(symlink("nothing.html", QFile::encodeName(gone).constData()), 0);
  ASSERT_EQ(symlink("loop.html", QFile::encodeName(loop).constData()), 0);
  auto window = Start({});
  {
    KlTest::MessageBoxAnswers answers(IDOK);
    window->HandOverCommandLine({gone});
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral("gone.html")) &&
                answers.Requests()[0].Text.contains(QStringLiteral("リンク先のファイルがありません")))
        << answers.Requests()[0].Text.toStdString();
  }
  {
    KlTest::MessageBoxAnswers answers(IDOK);
    window->HandOverCommandLine({gone, a, loop, gone});
    ASSERT_EQ(answers.Requests().size(), 1u);
    const QString text = answers.Requests()[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 個のファイルを開けません。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(gone + QStringLiteral(": リンク先のファイルがありません"))) << text.toStdString();
    EXPECT_TRUE(text.contains(loop + QStringLiteral(": ") + NativePath::LinkToNothingText(loop))) << text.toStdString();
  }
  EXPECT_TRUE(TabPaths(*window).contains(a));
  {
    // Given twice, a link that leads nowhere is said once.
    KlTest::MessageBoxAnswers answers(IDOK);
    window->HandOverCommandLine({gone, a, gone});
    EXPECT_EQ(answers.Requests().size(), 1u);
  }
  // A link whose tab is still open (its file was replaced by such a link
  // meanwhile) brings its tab to the front, alone or among others, and is
  // not called unopenable.
  const QString b = Write(data.FilePath("b.html"), "b\n");
  window->HandOverCommandLine({b});
  ASSERT_TRUE(NativePath::RemoveFile(a));
  ASSERT_EQ(symlink("nothing.html", QFile::encodeName(a).constData()), 0);
  for (const QStringList &handed : {QStringList{a}, QStringList{gone, a, loop}}) {
    window->AppInfo->ActivateTab(window->AppInfo->FindTabByPath(b), 0);
    KlTest::MessageBoxAnswers answers(IDOK);
    window->HandOverCommandLine(handed);
    EXPECT_EQ(window->AppInfo->GetActiveFileName(), a) << handed.join(u' ').toStdString();
    for (const auto &request : answers.Requests())
      EXPECT_FALSE(request.Text.contains(a)) << request.Text.toStdString();
  }
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

TEST(FrameEndToEnd, PostedIndexesOutsideTheListsAreIgnored) {
  KlTest::TempDataFolder data;
  const QString a = Write(data.FilePath("a.html"), "a\n");
  const QString b = Write(data.FilePath("b.html"), "b\n");
  auto window = Start({a, b});
  const QStringList before = TabPaths(*window);
  for (std::intptr_t index : {-1, 2, 99}) {
    window->Dispatch(WM_USER + 160, 0, index);  // close the tab at
    window->Dispatch(WM_USER + 130, 0, index);  // move the active tab to
    window->Dispatch(WM_USER + 110, 0, index);  // open the related file at
  }
  EXPECT_EQ(TabPaths(*window), before);
  window->Dispatch(WM_USER + 160, 0, 0);
  EXPECT_EQ(window->AppInfo->TabCount(), 1);
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

// A tab list that cannot be written (a folder or a FIFO where tabs.dat
// goes) never stops the close before the save question: the question is
// asked, the text saved, and the failure told after it.
TEST(FrameEndToEnd, AnUnwritableTabListNeverCostsUnsavedText) {
  const struct {
    const char *Name;
    bool Fifo;
    int LastTabOnly;
  } cases[] = {{"a folder, every tab", false, 0}, {"a folder, the active tab", false, 1}, {"a FIFO, every tab", true, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    TIniFile ini(data.FilePath("Kestline.ini"));
    ini.WriteInteger("BOOT", "RestoreTabs", 1);
    ini.WriteInteger("BOOT", "RestoreLastTab", c.LastTabOnly);
    const QString tabs = data.FilePath("tabs.dat");
    if (c.Fifo) {
      KlTest::MakeFifo(tabs);
    } else {
      ASSERT_TRUE(QDir().mkpath(tabs));
    }
    const QString page = Write(data.FilePath("site/page.html"), "<p>page</p>\n");
    KlTest::MessageBoxAnswers atStart(IDOK);
    auto window = Start({page});
    ASSERT_EQ(window->AppInfo->GetActiveFileName(), page);
    window->Memo->SetSelectedText("typed ");
    ASSERT_TRUE(window->AppInfo->GetActiveTab()->Modified);

    KlTest::MessageBoxAnswers answers(IDYES);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Read(page), QByteArray("typed <p>page</p>\n"));
    EXPECT_EQ(window->AppInfo->TabCount(), 0);
    ASSERT_EQ(answers.Requests().size(), 2u);
    EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral("保存しますか")));
    EXPECT_TRUE(answers.Requests()[1].Text.contains(QStringLiteral("タブの一覧")));
    EXPECT_TRUE(answers.Requests()[1].Text.contains(tabs));
    EXPECT_TRUE(c.Fifo ? KlTest::IsFifo(tabs) : QFileInfo(tabs).isDir());
  }
}

// Two modified tabs and a tab list that cannot be written: a cancelled save
// question, or a save that fails (the tab's file replaced by a FIFO), keeps
// the window open with every text not saved; the other tab is still saved.
TEST(FrameEndToEnd, AStoppedQuitKeepsEveryUnsavedText) {
  enum { None = -1, First = 0, Second = 1 };
  const struct {
    const char *Name;
    bool TabsFifo;
    int Answer;
    int Failing;  // the tab whose file becomes a FIFO
  } cases[] = {
      {"cancel, tab list a folder", false, IDCANCEL, None},
      {"cancel, tab list a FIFO", true, IDCANCEL, None},
      {"yes, the inactive tab's file a FIFO", true, IDYES, First},
      {"yes, the active tab's file a FIFO", false, IDYES, Second},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BOOT", "RestoreTabs", 1);
    const QString tabs = data.FilePath("tabs.dat");
    if (c.TabsFifo) {
      KlTest::MakeFifo(tabs);
    } else {
      ASSERT_TRUE(QDir().mkpath(tabs));
    }
    const QString pages[] = {Write(data.FilePath("site/a.html"), "<p>a</p>\n"),
                             Write(data.FilePath("site/b.html"), "<p>b</p>\n")};
    const QByteArray old[] = {"<p>a</p>\n", "<p>b</p>\n"};
    const QString typed[] = {QStringLiteral("typed a <p>a</p>\n"), QStringLiteral("typed b <p>b</p>\n")};
    KlTest::MessageBoxAnswers atStart(IDOK);
    auto window = Start({pages[First], pages[Second]});
    TTabItem *tab[] = {window->AppInfo->FindTabByPath(pages[First]), window->AppInfo->FindTabByPath(pages[Second])};
    ASSERT_TRUE(tab[First] && tab[Second]);
    for (int i : {First, Second}) {
      window->AppInfo->OpenFile(tab[i]->Id, omOpenOrActivate, 0, true);
      window->Memo->SetSelectedText(i == First ? "typed a " : "typed b ");
      ASSERT_TRUE(tab[i]->Modified);
    }
    if (c.Failing != None) {
      ASSERT_TRUE(QFile::remove(pages[c.Failing]));
      KlTest::MakeFifo(pages[c.Failing]);
    }

    KlTest::MessageBoxAnswers answers(c.Answer);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(answers.Requests().empty());
    for (int i : {First, Second}) {
      SCOPED_TRACE(i == First ? "a.html" : "b.html");
      const bool saved = c.Answer == IDYES && i != c.Failing;
      if (i == c.Failing) {
        EXPECT_TRUE(KlTest::IsFifo(pages[i]));
      } else {
        EXPECT_EQ(Read(pages[i]), saved ? typed[i].toUtf8() : old[i]);
      }
      if (saved)
        continue;
      TTabItem *kept = window->AppInfo->FindTabByPath(pages[i]);
      ASSERT_NE(kept, nullptr) << "the tab not saved stays open";
      EXPECT_TRUE(kept->Modified);
      window->AppInfo->OpenFile(kept->Id, omOpenOrActivate, 0, true);
      EXPECT_EQ(window->Memo->Text(), typed[i]);
    }
    EXPECT_TRUE(c.TabsFifo ? KlTest::IsFifo(tabs) : QFileInfo(tabs).isDir());
    if (c.Failing != None)
      QFile::remove(pages[c.Failing]);
    KlTest::MessageBoxAnswers no(IDNO);
    window->close();
  }
}

TEST(FrameEndToEnd, MissingRestoredTabsStillOpenTheOthers) {
  KlTest::TempDataFolder data;
  TIniFile ini(data.FilePath("Kestline.ini"));
  ini.WriteInteger("BOOT", "RestoreTabs", 1);
  const QString a = Write(data.FilePath("a.html"), "a\n");
  for (const QString &first : {data.FilePath("gone.html"), data.Path(), QStringLiteral("/proc/self/mem")}) {
    SCOPED_TRACE(first.toStdString());
    Settings().WriteIniVector("tabs.dat", "ORDER", {first, a}, 10);
    KlTest::MessageBoxAnswers answers(IDOK);
    auto window = Start({});
    EXPECT_TRUE(TabPaths(*window).contains(a));
    EXPECT_FALSE(window->StartupRunning);
    // A tab is active, so what is typed belongs to it and closing asks.
    ASSERT_NE(window->AppInfo->GetActiveTab(), nullptr);
    window->Memo->SetSelectedText("typed ");
    EXPECT_TRUE(window->AppInfo->GetActiveTab()->Modified);
    KlTest::MessageBoxAnswers no(IDNO);
    window->close();
    EXPECT_FALSE(no.Requests().empty());
  }
}

// One missing restored file gets the not-found box of its place in the list;
// several get one box that names them, and the others still open.
TEST(FrameEndToEnd, MissingRestoredFilesAreNamedInOneBox) {
  KlTest::TempDataFolder data;
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BOOT", "RestoreTabs", 1);
  const QString a = Write(data.FilePath("a.html"), "a\n");
  const QString gone1 = data.FilePath("gone1.html");
  const QString gone2 = data.FilePath("gone, \"2\".html");
  const QString longName = data.FilePath(QString(300, u'n') + ".html");
  struct TCase {
    QStringList Order;
    QStringList Named;  // in the one box
    QString Exact;      // or the whole text of it
  };
  const TCase cases[] = {
      {{gone1, a}, {}, "ファイル gone1.html が見つかりませんでした。\r\nファイルの存在をご確認ください。"},
      {{a, gone1}, {}, "ファイル gone1.html が見つかりませんでした。ファイルセレクタを最新の情報に更新してください。"},
      {{gone1, a, gone2, longName}, {"3 個", gone1, gone2, longName.left(40), ".html"}, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Order.join("|").toStdString());
    Settings().WriteIniVector("tabs.dat", "ORDER", std::vector<QString>(c.Order.begin(), c.Order.end()), 10);
    KlTest::MessageBoxAnswers answers(IDOK);
    auto window = Start({});
    EXPECT_EQ(TabPaths(*window), QStringList{a});
    EXPECT_EQ(window->AppInfo->GetActiveFileName(), a);
    ASSERT_EQ(answers.Requests().size(), 1u);
    const QString text = answers.Requests()[0].Text;
    if (!c.Exact.isEmpty())
      EXPECT_EQ(text, c.Exact);
    for (const QString &named : c.Named)
      EXPECT_TRUE(text.contains(named)) << named.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QString(200, u'n')));  // the long name is shortened
    KlTest::MessageBoxAnswers no(IDNO);
    window->close();
  }
}

// Restored tabs are on the file bar at once; only the active one is read.
// One never shown is written back to tabs.dat as it came, and is read like
// any file when it is first shown.
TEST(FrameEndToEnd, RestoredTabsAreReadWhenFirstShown) {
  KlTest::TempDataFolder data;
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BOOT", "RestoreTabs", 1);
  const QString a = Write(data.FilePath("a.html"), "a\n");
  const QString b = Write(data.FilePath("b.html"), "b\n");
  const QByteArray shiftJis("\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8 c\n");
  const QString c = Write(data.FilePath("c.html"), shiftJis);
  Settings().WriteIniVector("tabs.dat", "ORDER", {a, b, c}, 10);
  {
    auto window = Start({});
    ASSERT_EQ(window->AppInfo->TabCount(), 3);
    EXPECT_EQ(window->AppInfo->GetActiveFileName(), a);
    for (const QString &path : {b, c}) {
      const TTabItem *tab = window->AppInfo->FindTabByPath(path);
      EXPECT_EQ(tab->BaseCode, fcNONE) << path.toStdString();
      EXPECT_TRUE(tab->Held.isNull());
      EXPECT_FALSE(QFileInfo::exists(window->AppInfo->SnapshotPath(tab)));
    }
    KlTest::MessageBoxAnswers answers(IDNO);
    window->close();
  }
  QStringList order;
  Settings().ReadIniList("tabs.dat", "ORDER", order);
  EXPECT_EQ(order, QStringList({a, b, c}));
  EXPECT_EQ(Read(c), shiftJis);

  auto window = Start({});
  window->AppInfo->OpenFile(window->AppInfo->FindTabByPath(c)->Id, omOpenOrActivate, 0, true);
  EXPECT_EQ(window->AppInfo->GetActiveFileName(), c);
  EXPECT_EQ(window->Memo->Text(), QString::fromUtf8("あいうえお c\n"));
  EXPECT_EQ(window->AppInfo->GetActiveTab()->BaseCode, fcANSI);
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

// This test process is the running editor; the real program, started as a
// second instance with files, hands them over and ends.
TEST(FrameEndToEnd, SecondProcessHandsItsFilesToTheRunningEditor) {
  KlTest::TempDataFolder data;
  const QString a = Write(data.FilePath("a.html"), "a\n");
  auto window = Start({});
  TSingleInstance instance(AppFolders::DefaultDataFolder());
  ASSERT_TRUE(instance.Listen());
  instance.OnHandOver = [&](const QStringList &arguments) { window->HandOverCommandLine(arguments); };

  QProcess second;
  second.setWorkingDirectory(data.Path());
  second.start(QStringLiteral(KL_KESTLINE_EXE), {"a.html", "missing.html"});
  ASSERT_TRUE(second.waitForStarted(10000));
  QElapsedTimer clock;
  clock.start();
  while (second.state() != QProcess::NotRunning && clock.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitCode(), 1);
  // The relative path was made absolute against the second process's folder.
  EXPECT_TRUE(TabPaths(*window).contains(a));
  EXPECT_EQ(window->AppInfo->GetActiveFileName(), a);
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

TEST(FrameEndToEnd, LivePreviewPushesOnceAfterABurstOfTyping) {
  KlTest::TempDataFolder data;
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BROWSER", "UseRealTimePreview", 1);
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BROWSER", "RealTimePreviewInterval", 500);
  const QString a = Write(data.FilePath("a.html"), "<p>a</p>\n");
  auto window = Start({a});
  QStringList pushed;
  window->ShowLiveText = [&](const QString &text, const QString &path) { pushed << path + "|" + text; };

  QTest::keyClicks(window->Memo, "abcde");
  EXPECT_TRUE(window->RealTimePreviewTimer->isActive());
  EXPECT_EQ(window->RealTimePreviewTimer->interval(), 500);
  EXPECT_TRUE(pushed.isEmpty());
  window->RealTimePreviewTimerTimer();  // the tick
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_TRUE(pushed[0].startsWith(a + "|abcde<p>a</p>")) << pushed[0].toStdString();
  EXPECT_FALSE(window->RealTimePreviewTimer->isActive());

  // A document of a kind no preview shows is not pushed, nor copied for it.
  const QString b = Write(data.FilePath("b.txt"), "text\n");
  window->AppInfo->OpenFile(b, omOpenOrActivate, 0, true);
  QTest::keyClicks(window->Memo, "y");
  window->RealTimePreviewTimerTimer();
  EXPECT_EQ(pushed.size(), 1);

  // With the preview hidden, typing does not start the timer.
  window->PreviewWholePanel->hide();
  QTest::keyClicks(window->Memo, "x");
  EXPECT_FALSE(window->RealTimePreviewTimer->isActive());
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

// A large text is written out for the preview on a worker: the tick hands
// nothing at once, and of two ticks before the event loop runs only the
// newer text arrives, whole and with CR LF line ends.
TEST(FrameEndToEnd, LivePreviewWritesALargeTextOutBehindTheWindow) {
  KlTest::TempDataFolder data;
  TIniFile(data.FilePath("Kestline.ini")).WriteInteger("BROWSER", "UseRealTimePreview", 1);
  QString page;
  while (page.size() < TKestline::LiveTextMadeBehindUnits)
    page += QStringLiteral("<p>line \u5b57</p>\n");
  const QString a = Write(data.FilePath("a.html"), page.toUtf8());
  auto window = Start({a});
  QStringList pushed;
  window->ShowLiveText = [&](const QString &text, const QString &path) { pushed << path + "|" + text; };

  QTest::keyClicks(window->Memo, "y");
  window->RealTimePreviewTimerTimer();
  QTest::keyClicks(window->Memo, "z");
  window->RealTimePreviewTimerTimer();
  EXPECT_TRUE(pushed.isEmpty());
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed[0], a + "|" + window->Memo->GetTextCRLF());
  EXPECT_TRUE(pushed[0].startsWith(a + "|yz<p>line \u5b57</p>\r\n<p>"));
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}

TEST(FrameEndToEnd, OnlyTheLastTabIsRememberedWhenSoSet) {
  KlTest::TempDataFolder data;
  TIniFile ini(data.FilePath("Kestline.ini"));
  ini.WriteInteger("BOOT", "RestoreTabs", 1);
  ini.WriteInteger("BOOT", "RestoreLastTab", 1);
  const QString a = Write(data.FilePath("a.html"), "a\n");
  const QString b = Write(data.FilePath("b.html"), "b\n");
  {
    auto window = Start({a, b});
    KlTest::MessageBoxAnswers answers(IDNO);
    window->close();
  }
  EXPECT_EQ(Settings().ReadIniString("tabs.dat", "LAST", "LastTab", ""), b);
  {
    auto window = Start({});
    EXPECT_EQ(TabPaths(*window), QStringList{b});
    window->CreateNewFileClick();  // an untitled active tab is written empty
    KlTest::MessageBoxAnswers answers(IDNO);
    window->close();
  }
  EXPECT_EQ(Settings().ReadIniString("tabs.dat", "LAST", "LastTab", "?"), "");
  auto window = Start({});
  ASSERT_EQ(window->AppInfo->TabCount(), 1);  // nothing restored: one new document
  EXPECT_TRUE(window->AppInfo->GetActiveTab()->FullPath.isEmpty());
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}
