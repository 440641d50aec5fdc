// The preview as a user reaches it in the real window (offscreen): F10 shows
// the floating preview with the document, which then follows typing.
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewLibrary.h"
#include "preview/TLocalBrowser.h"
#include "preview/TLocalPreviewForm.h"
#include "preview/TWebBrowserEx.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Upper bound in milliseconds for waits on the web engine. A wait ends as soon as its condition
// holds, so only a failing run takes the full minute.
constexpr int Timeout = 60000;

// Turns the engine's asynchronous answer into a return value by keeping the event loop running
// until the callback has fired. The browser must already have a page, so callers wait for the
// controller first.
QString Eval(TLocalBrowser *browser, const QString &code) {
  QString result;
  bool done = false;
  browser->WebBrowser->page()->runJavaScript(code, 0, [&](const QVariant &value) {
    result = value.toString();
    done = true;
  });
  (void)QTest::qWaitFor([&] { return done; }, Timeout);
  // A script without a usable value, or one that did not answer in time, yields an empty string.
  // Callers therefore compare with text that is not empty.
  return result;
}

// The file closes when the function returns, so the bytes are on disk before a window opens the
// path. The returned path is also what the tests compare with CurrentUrl.
QString WriteFile(const KlTest::TempDataFolder &data, const QString &name, const QByteArray &bytes) {
  const QString path = data.FilePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
  return path;
}

// The preview library's controller behind the program's handle.
TLocalBrowser *Controller(const std::unique_ptr<TPreviewControl> &control) {
  // The cast gives null while the handle is still empty, which lets the waits below poll before a
  // preview exists. Ownership stays with the handle.
  return dynamic_cast<TLocalBrowser *>(control.get());
}

// The search covers all descendants of the window, so zero means that neither a view nor a profile
// hangs anywhere below it.
int EngineObjects(const QWidget &window) {
  return int(window.findChildren<QWebEngineView *>().size() + window.findChildren<QWebEngineProfile *>().size());
}

}  // namespace

// The stages run from no document over a text file to a page. The zero counts before the last
// stage show that it is the page that brings the engine in.
TEST(PreviewConnect, TheDockedPreviewStartsItsEngineOnlyForAPageToShow) {
  // Declared before the window and so destroyed after it: the allowance holds for the window's
  // whole life.
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::WithoutSandbox);
  KlTest::TempDataFolder data;
  const QString text = WriteFile(data, "notes.txt", "plain\n");
  const QString page = WriteFile(data, "page.html", "<p>hello</p>\n");
  TKestline window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Nothing signals that an engine was not started, so a fixed pause gives a late start time to
  // show up before the counts are taken.
  QTest::qWait(300);
  ASSERT_TRUE(window.PreviewWholePanel->isVisible());
  EXPECT_EQ(window.LocalBrowser, nullptr);
  EXPECT_EQ(EngineObjects(window), 0);

  window.OpenFile(text, 2);
  QTest::qWait(300);
  EXPECT_EQ(EngineObjects(window), 0);

  window.OpenFile(page, 2);
  // All four conditions are needed: the handle is empty at first, and a controller alone says
  // nothing about whether its document has arrived or belongs to this page.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const TLocalBrowser *docked = Controller(window.LocalBrowser);
        return docked && docked->HasDocument() && !docked->Loading() && docked->CurrentUrl == page;
      },
      Timeout));
  // The line break after the closing tag belongs to the body's text, so "hello\n" is trimmed
  // before the comparison.
  EXPECT_EQ(Eval(Controller(window.LocalBrowser), "document.body.textContent").trimmed(), QStringLiteral("hello"));
  EXPECT_EQ(window.findChildren<QWebEngineView *>().size(), 1);
}

// A tab whose file was replaced outside the program by a FIFO that no writer
// opens, or by a socket, is brought to the front with the preview showing:
// every reader (the preview's page, the related files, the tab's checks)
// refuses the name before opening it, the preview goes blank, and the window
// goes on. A read that
// opened the FIFO would meet the watch's writer instead of waiting for good,
// and the watch tells of it.
TEST(PreviewConnect, AFifoOrASocketInATabsPlaceNeverHoldsTheWindow) {
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::WithoutSandbox);
  KlTest::TempDataFolder data;
  const QString page = WriteFile(data, "page.html", "<p>hello</p>\n");
  const QString other = WriteFile(data, "other.html", "<p>other</p>\n");
  TKestline window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Returns false on a timeout instead of failing, so each caller chooses between ASSERT and
  // EXPECT. The controller is looked up anew at each poll.
  const auto previewShows = [&](const QString &path) {
    return QTest::qWaitFor(
        [&] {
          const TLocalBrowser *docked = Controller(window.LocalBrowser);
          return docked && docked->HasDocument() && !docked->Loading() && docked->CurrentUrl == path;
        },
        Timeout);
  };
  window.OpenFile(page, 2);
  ASSERT_TRUE(previewShows(page));
  // Both rounds start with the other page in front, so the file is swapped while its tab is in the
  // background.
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "socket");
    window.OpenFile(other, 2);
    ASSERT_TRUE(previewShows(other));
    // A FIFO or a socket cannot be created under a name that is still taken, so the regular file
    // goes first.
    ASSERT_TRUE(QFile::remove(page));
    // Only one of the two is filled in a round. Being optional, they outlive the if below and can
    // be released at a chosen point.
    std::optional<KlTest::TFifoWatch> pipe;
    std::optional<KlTest::TSocketFile> socket;
    if (fifo)
      ASSERT_TRUE(pipe.emplace(page).Made());
    else
      ASSERT_TRUE(socket.emplace(page).Made());
    // Losing its file has not closed the tab; it is still found under the old path.
    const TTabItem *tab = window.AppInfo->FindTabByPath(page);
    ASSERT_TRUE(tab);
    // Uses the tab's Id, not the path as the other opens do, so it is the existing tab that comes
    // to the front.
    window.AppInfo->OpenFile(tab->Id, 2, 0, true);
    // Only the preview turns blank; the tab itself still becomes the active one.
    EXPECT_EQ(window.AppInfo->GetActiveFileName(), page);
    // The preview refuses the name and shows a blank page.
    EXPECT_TRUE(previewShows(u"about:blank"_qs));
    // Only the FIFO round has a watch to ask. The socket round is judged by the blank preview and
    // the active tab.
    if (pipe) {
      EXPECT_FALSE(pipe->ReaderCame());
    }
    // Both are released before the name is cleared and rewritten as a regular file, so the next
    // round can replace it again.
    pipe.reset();
    socket.reset();
    QFile::remove(page);
    WriteFile(data, "page.html", "<p>hello</p>\n");
  }
  // The window still answers: the other tab comes back with its page.
  window.OpenFile(other, 2);
  EXPECT_TRUE(previewShows(other));
}

// Typing a page and pressing F10: neither preview has a page, each shows the
// line, and the rest of the window works on.
void ExpectBothPreviewsToShowTheLine(const QString &line) {
  // The caller's engine allowance or library path must stay in scope during this call, since the
  // window is built and used in here.
  KlTest::TempDataFolder data;
  // Settings are written before the window is built, so that it starts with them.
  Settings().WriteIniInteger("Kestline.ini", "BROWSER", "UseRealTimePreview", 1);
  Settings().WriteIniInteger("Kestline.ini", "BROWSER", "RealTimePreviewInterval", 50);
  const QString page = WriteFile(data, "page.html", "<p>hello</p>\n");
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.OpenFile(page, 2);
  window.Memo->setFocus();
  QTest::keyClicks(window.Memo, "<b>typed</b>");
  QTest::qWait(300);
  // The search is limited to the docked panel because the floating form has a label of the same
  // name. The form's own panel is searched separately below.
  auto *docked = window.PreviewPanel->findChild<QLabel *>("PreviewRefusal");
  ASSERT_TRUE(docked);
  EXPECT_TRUE(docked->isVisible());
  EXPECT_EQ(docked->text(), line);

  QAction *item = window.FindMenuItem("LocalBrowseCurrentFile");
  // The item stays enabled although no page can be shown, so F10 still opens the form, which then
  // carries the line.
  ASSERT_TRUE(item && item->isEnabled());
  QTest::keyClick(window.Memo, Qt::Key_F10);
  TLocalPreviewForm *form = window.LocalPreviewForm;
  ASSERT_TRUE(form->isVisible());
  auto *floating = form->BrowserPanel->findChild<QLabel *>("PreviewRefusal");
  ASSERT_TRUE(floating);
  EXPECT_TRUE(floating->isVisible());
  EXPECT_EQ(floating->text(), line);
  for (const char *name : {"ShowPreviewArea", "ShowPreviewWindow", "OptionPreview"})
    EXPECT_TRUE(window.FindMenuItem(name)->isEnabled()) << name;
  // Both handles are still empty: the line was shown without a controller being created for either
  // preview.
  EXPECT_EQ(window.LocalBrowser, nullptr);
  EXPECT_EQ(form->Browser, nullptr);
  EXPECT_EQ(EngineObjects(window), 0);
  // The editor goes on as before.
  EXPECT_TRUE(window.Memo->Text().contains(QStringLiteral("<b>typed</b>")));
}

TEST(PreviewConnect, WhereTheEngineMayNotStartBothPreviewsShowOneLine) {
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::Refused);
  // The expected line comes from the engine's own function, so a new wording does not break the
  // test.
  ExpectBothPreviewsToShowTheLine(PreviewEngine::RefusalText());
}

TEST(PreviewConnect, WithoutALoadablePreviewLibraryBothPreviewsShowOneLine) {
  // The engine is allowed here, so the line that appears must come from the library and not from a
  // refused engine.
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::WithoutSandbox);
  KlTest::TempDataFolder files;
  const QString notALibrary = WriteFile(files, "libkestline-preview.so", "not a library\n");
  // Two ways to fail: a path whose folder does not exist, and a file that exists but is no shared
  // library.
  for (const QString &path : {files.FilePath("missing/libkestline-preview.so"), notALibrary}) {
    SCOPED_TRACE(path.toStdString());
    // Lives for one round only, so each path is in force for its own window and for the failure
    // text compared with it.
    PreviewLibrary::TScopedTestPath library(path);
    ExpectBothPreviewsToShowTheLine(PreviewLibrary::FailureText(path));
  }
}

TEST(PreviewConnect, F10PreviewsThePageAndFollowsTyping) {
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::WithoutSandbox);
  KlTest::TempDataFolder data;
  Settings().WriteIniInteger("Kestline.ini", "BROWSER", "UseRealTimePreview", 1);
  Settings().WriteIniInteger("Kestline.ini", "BROWSER", "RealTimePreviewInterval", 300);
  // Keeps the docked preview out of the way; the check further down that LocalBrowser is still
  // null relies on it.
  Settings().WriteIniInteger("Kestline.ini", "BROWSER", "Visible", 0);
  const QString page = data.FilePath("page.html");
  {
    // The inner scope closes the file, so its content is written out before the window opens it.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The charset feeds the encoding caption checked below, and the id and the inline colour give
    // the later script an element to look up.
    file.write("<meta charset='euc-jp'><p id='c' style='color:#0000ff'>hello</p>\n");
  }
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.OpenFile(page, 2);
  QAction *item = window.FindMenuItem("LocalBrowseCurrentFile");
  ASSERT_TRUE(item && item->isEnabled());
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F10));
  window.Memo->setFocus();
  QTest::keyClick(window.Memo, Qt::Key_F10);
  TLocalPreviewForm *form = window.LocalPreviewForm;
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("ローカルプレビュー"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const TLocalBrowser *floating = Controller(form->Browser);
        return floating && floating->HasDocument() && !floating->Loading() && floating->CurrentUrl == page;
      },
      Timeout));
  EXPECT_EQ(Eval(Controller(form->Browser), "document.body.textContent").trimmed(), QStringLiteral("hello"));
  // The captions are the document's, not the window's first texts.
  EXPECT_EQ(form->urlPanel->text(), page);
  EXPECT_EQ(form->ShowEncodingMenu->text(), QStringLiteral("EUC-JP"));
  EXPECT_EQ(window.LocalBrowser, nullptr);

  // The floating form may have become the active window when it opened, so the main window takes
  // the focus back before keys are sent.
  window.activateWindow();
  window.Memo->setFocus();
  QTest::keyClicks(window.Memo, "<b>typed</b>");
  // Tags shown as plain text would read &lt;b&gt; in innerHTML, so a match means that the typed
  // markup became an element.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Eval(Controller(form->Browser), "document.body.innerHTML").contains("<b>typed</b>"); }, Timeout));
  // A changed colour shows too.
  window.Memo->SetText(window.Memo->Text().replace("#0000ff", "#ff00ff"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // A computed colour is given in rgb form: #ff00ff has the parts ff, 00 and ff, which are
        // 255, 0 and 255.
        return Eval(Controller(form->Browser), "getComputedStyle(document.getElementById('c')).color") ==
               QStringLiteral("rgb(255, 0, 255)");
      },
      Timeout));

  // A close hides the window; the view menu shows its state.
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(window.FindMenuItem("ShowPreviewWindow")->isEnabled());
}

TEST(PreviewConnect, TheDeviceMenuListsAndStoresTheUsersProfiles) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QDir().mkpath(window.AppInfo->UserDevicesFolder);
  QFile file(QDir(window.AppInfo->UserDevicesFolder).filePath("mine.device"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[DEVICE]\nname=My phone\nuseragent=Mine/1.0\ntype=SMARTPHONE\n");
  // Closing writes the profile out before the menu is filled from the folder.
  file.close();
  auto *menu = window.findChild<QMenu *>("DeviceMenu");
  ASSERT_TRUE(menu);
  // Stands in for the user opening the menu. The profile was written after the window was built,
  // so the list has to be up to date at this point.
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("標準"));
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("My phone"));
  menu->actions()[2]->trigger();
  // Only the user's folder holds the profile: it is stored all the same.
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "BROWSER", "Device", "?"), QStringLiteral("mine.device"));
  menu->actions()[0]->trigger();
  // The default "?" would come back for a missing key, so an empty result means that the standard
  // entry stores an empty name.
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "BROWSER", "Device", "?"), QString());
}

TEST(PreviewConnect, WidthZoomAndLayoutOfTheDockedPreview) {
  KlTest::TempDataFolder data;
  TKestline window;
  // Wide enough for the panel of 760 pixels to fit beside the editor.
  window.resize(1200, 800);
  window.show();
  auto *resolution = window.findChild<QToolButton *>("ShowResolutionMenu");
  auto *zoom = window.findChild<QToolButton *>("ShowPreviewZoomMenu");
  ASSERT_TRUE(resolution && zoom);
  window.FindMenuItem("Resolution768x1024")->trigger();
  // The caption and the panel width both say 760, although the item's name says 768.
  EXPECT_EQ(resolution->text(), QStringLiteral("760x1024"));
  EXPECT_EQ(window.PreviewPanel->width(), 760);
  EXPECT_TRUE(window.FindMenuItem("AdjustInternalBrowserWidth")->isEnabled());
  window.FindMenuItem("ResolutionFreeSize")->trigger();
  EXPECT_EQ(resolution->text(), QStringLiteral("FREE SIZE"));
  EXPECT_FALSE(window.FindMenuItem("AdjustInternalBrowserWidth")->isEnabled());

  // AUTO stands between fixed steps, so the caption has to change into it and out of it again.
  const std::pair<const char *, const char *> zooms[] = {
      {"PreviewZoom30", "30%"}, {"PreviewZoom90", "90%"}, {"PreviewZoomAuto", "AUTO"}, {"PreviewZoom100", "100%"}};
  for (const auto &[item, text] : zooms) {
    window.FindMenuItem(item)->trigger();
    EXPECT_EQ(zoom->text(), QString::fromLatin1(text));
    EXPECT_TRUE(window.FindMenuItem(item)->isChecked()) << item;
  }

  window.SetInternalBrowserLayout(0, 0);
  // Read before the switch, because the panel's width changes once it lies above the editor. The
  // stored Width must be this earlier one.
  const int width = window.PreviewWholePanel->width();
  window.FindMenuItem("InternalBrowserOnTop")->trigger();
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "MAIN", "InternalBrowserLayout", ""), QStringLiteral("top"));
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "BROWSER", "Width", 0), width);
  EXPECT_EQ(window.MemoPreviewSplitter->orientation(), Qt::Vertical);
  // In a vertical splitter index 0 is the upper place and index 1 the lower, so the index tells
  // top from bottom.
  EXPECT_EQ(window.MemoPreviewSplitter->indexOf(window.PreviewWholePanel), 0);
  window.FindMenuItem("InternalBrowserOnBottom")->trigger();
  EXPECT_EQ(window.MemoPreviewSplitter->indexOf(window.PreviewWholePanel), 1);
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "MAIN", "InternalBrowserLayout", ""), QStringLiteral("bottom"));
}
