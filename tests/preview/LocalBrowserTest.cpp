#include "LocalBrowserFixture.h"

#include "common/TestSupport.h"
#include "documents/Textfileencoding.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "preview/KeptText.h"
#include "preview/PreviewScheme.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace {

TEST_F(LocalBrowserTest, ShowingTheSamePageAgainKeepsItsScrollAnotherStartsAtTheTop) {
  const QString tall = QStringLiteral("<html><body><div style='height:5000px'>x</div></body></html>");
  WriteText(Path("site/a.html"), tall);
  WriteText(Path("site/b.html"), tall);
  ASSERT_TRUE(Show(Path("site/a.html")));
  Eval(QStringLiteral("window.scrollTo(0, 700)"));
  ASSERT_TRUE(WaitFor(QStringLiteral("window.scrollY === 700")));
  ASSERT_TRUE(Show(Path("site/a.html")));
  EXPECT_EQ(Eval(QStringLiteral("window.scrollY")).toInt(), 700);
  ASSERT_TRUE(Show(Path("site/b.html")));
  EXPECT_EQ(Eval(QStringLiteral("window.scrollY")).toInt(), 0);
  EXPECT_EQ(Browser->CurrentUrl, Path("site/b.html"));
}

// The view must paint into its window like any widget: a view composed
// through the GPU makes the whole window beside it composed that way on every
// repaint, the editor's keys included.
TEST_F(LocalBrowserTest, ThePageIsPaintedIntoTheWindowLikeAnyWidget) {
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
  WriteText(Path("site/colour.html"),
            "<html><body style='margin:0;background:#3060c0'><div style='height:2000px'></div></body></html>");
  ASSERT_TRUE(Show(Path("site/colour.html")));
  QWidget *host = Browser->WebBrowser->window();
  const QColor pageColour(0x30, 0x60, 0xc0);
  const auto showsPageColour = [&] {
    const QImage picture = host->grab().toImage();
    const QPoint centre = Browser->WebBrowser->mapTo(host, Browser->WebBrowser->rect().center());
    return picture.pixelColor(centre) == pageColour;
  };
  EXPECT_TRUE(QTest::qWaitFor(showsPageColour, LoadTimeout));
}

TEST_F(LocalBrowserTest, ANewerRequestSupersedesAnOlderOne) {
  WriteText(Path("site/a.html"), "<html><body>a</body></html>");
  WriteText(Path("site/b.html"), "<html><body>b</body></html>");
  QSignalSpy spy(Browser.get(), &TLocalBrowser::DocumentShown);
  Browser->ShowFile(Path("site/a.html"));
  Browser->ShowFile(Path("site/b.html"));
  ASSERT_TRUE(spy.wait(LoadTimeout));
  EXPECT_EQ(Eval(QStringLiteral("document.body.textContent")).toString(), QStringLiteral("b"));
  // A path that is not previewed leaves the page as it is.
  Browser->ShowFile(Path("site/style.css"));
  EXPECT_FALSE(Browser->Loading());
  EXPECT_EQ(Browser->CurrentUrl, Path("site/b.html"));
}

TEST_F(LocalBrowserTest, LiveTextResolvesAddressesAgainstThePreviewedPage) {
  WriteText(Path("site/page.html"), "<html><head><style>p{color:rgb(1,2,3)}</style></head><body></body></html>");
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QDir().mkpath(Path("site/img"));
  ASSERT_TRUE(picture.save(Path("site/img/a.png")));
  ASSERT_TRUE(Show(Path("site/page.html")));
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  const QString text = QStringLiteral("<p id='p'>\"quoted\" </script>\u2028 text</p><img id='i' src='img/a.png'>");
  Browser->ShowLiveText(text, Path("site/page.html"));
  ASSERT_TRUE(live.wait(LoadTimeout));
  EXPECT_TRUE(WaitFor(QStringLiteral("document.getElementById('i').naturalWidth === 4")));
  EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
            QStringLiteral("rgb(1, 2, 3)"));
  EXPECT_TRUE(Eval(QStringLiteral("document.getElementById('p').textContent")).toString().contains("\"quoted\""));
  // Live text of a file that is not previewed changes nothing.
  Browser->ShowLiveText(QStringLiteral("<b>css</b>"), Path("site/a.css"));
  EXPECT_FALSE(live.wait(300));
}

// A large text is made into its script off the window's thread: one given
// while another is being made is the one the page ends with, and a page
// shown meanwhile never takes the text made for the page before.
TEST_F(LocalBrowserTest, LargeLiveTextsMadeBehindEndWithTheNewestAndStayWithTheirPage) {
  const QString page = Path("site/page.html");
  const QString other = Path("site/other.html");
  WriteText(page, "<html><body><p id='marker'>page</p></body></html>");
  WriteText(other, "<html><body><p id='marker'>other</p></body></html>");
  ASSERT_TRUE(Show(page));
  const QString filler = QStringLiteral("<!--") + QString(TLocalBrowser::LargeLiveTextUnits, u'x') + QStringLiteral("-->");
  const auto marked = [&](const QString &text) {
    return WaitFor(QStringLiteral("(function(){const m=document.getElementById('marker');"
                                  "return !!m && m.textContent === '%1';})()")
                       .arg(text));
  };
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>one</p>") + filler, page);
  QTimer::singleShot(0, Browser.get(), [&] {
    Browser->ShowLiveText(QStringLiteral("<p id='marker'>two</p>") + filler, page);
  });
  EXPECT_TRUE(marked(QStringLiteral("two")));

  Browser->ShowLiveText(QStringLiteral("<p id='marker'>three</p>") + filler, page);
  QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
  QTimer::singleShot(0, Browser.get(), [&] { Browser->ShowFile(other); });
  ASSERT_TRUE(shown.wait(LoadTimeout));
  EXPECT_TRUE(marked(QStringLiteral("other")));

  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>four</p>") + filler, other);
  ASSERT_TRUE(live.wait(LoadTimeout));
  EXPECT_TRUE(marked(QStringLiteral("four")));
}

// A large text is read by the page from an address the preview offers it
// at, once; an address offered before a newer text reads nothing, so an
// older text never comes in the newer one's place.
TEST_F(LocalBrowserTest, ALiveTextOnOfferIsReadOnceAndAnOlderOfferReadsNothing) {
  WriteText(Path("site/page.html"), "<html><body></body></html>");
  ASSERT_TRUE(Show(Path("site/page.html")));
  PreviewScheme::TLiveTextHandler &texts = *Browser->WebBrowser->LiveTexts();
  const QString older = texts.Offer("older").toString(QUrl::FullyEncoded);
  const QString newer = texts.Offer(QStringLiteral("newer \u3042").toUtf8()).toString(QUrl::FullyEncoded);
  const auto read = [&](const QString &address) {
    return Eval(QStringLiteral("(function(){try{const r=new XMLHttpRequest();r.open('GET','%1',false);r.send();"
                               "return r.status+' '+r.responseText;}catch(e){return 'unread';}})()")
                    .arg(address))
        .toString();
  };
  EXPECT_FALSE(read(older).contains(QStringLiteral("older")));
  EXPECT_EQ(read(newer), QStringLiteral("200 newer \u3042"));
  EXPECT_FALSE(read(newer).contains(QStringLiteral("newer")));
  EXPECT_FALSE(texts.Offering());
}

// The page reads a large text for itself, its own policy notwithstanding; a
// page that may not read the address (one a web server serves) is sent the
// text itself, and so is each text after it in that page.
TEST_F(LocalBrowserTest, ALargeLiveTextIsReadByThePageOrSentWhereThePageMayNotReadIt) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket *socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        const QByteArray body = "<html><body><p id='marker'>served</p></body></html>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
      });
    }
  });
  const QString strict = Path("site/strict.html");
  WriteText(strict, "<html><head><meta http-equiv='Content-Security-Policy' content=\"default-src 'none'\">"
                    "</head><body><p id='marker'>page</p></body></html>");
  const QString served = QStringLiteral("http://127.0.0.1:%1/served.html").arg(server.serverPort());
  const QString filler = QStringLiteral("<!--") + QString(TLocalBrowser::LargeLiveTextUnits, u'x') + QStringLiteral("-->");
  const auto put = [&](const QString &marker, const QString &page) {
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    Browser->ShowLiveText(QStringLiteral("<p id='marker'>%1</p>").arg(marker) + filler, page);
    return live.wait(LoadTimeout) &&
           WaitFor(QStringLiteral("document.getElementById('marker').textContent === '%1'").arg(marker));
  };
  const PreviewScheme::TLiveTextHandler &texts = *Browser->WebBrowser->LiveTexts();
  ASSERT_TRUE(Show(strict));
  EXPECT_TRUE(put(QStringLiteral("read \u3042"), strict));
  EXPECT_EQ(texts.Served(), 1);

  ASSERT_TRUE(Show(served));
  EXPECT_TRUE(put(QStringLiteral("sent"), served));
  EXPECT_TRUE(put(QStringLiteral("sent again"), served));
  EXPECT_EQ(texts.Served(), 1);
  EXPECT_FALSE(texts.Offering());
}

TEST_F(LocalBrowserTest, AMouseDownOnTheThirdParagraphSelectsTheThirdStartTag) {
  const QString source = QStringLiteral(
      "<html><body><p>one</p><p>two</p><p style='height:80px'>three</p><p>four</p></body></html>");
  WriteText(Path("site/p.html"), source);
  ASSERT_TRUE(Show(Path("site/p.html")));
  int index = -1;
  QString tag;
  bool shift = true;
  Browser->SelectElementByIndex = [&](int i, const QString &t, bool s) {
    index = i;
    tag = t;
    shift = s;
  };
  ClickOn(QStringLiteral("p:nth-of-type(3)"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return index != -1; }, LoadTimeout));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(tag, QStringLiteral("P"));
  EXPECT_FALSE(shift);
  TTextEditor editor(source);
  ASSERT_TRUE(THtmlMethod::SelectElementByIndex(editor, index, tag, false));
  EXPECT_TRUE(editor.SelectedText().startsWith(QStringLiteral("<p style='height:80px'>")));
}

// A reload still under way when the next page is asked for: the late end of
// the reload completes nothing, and the address panel, the charset button and
// a click in the page all belong to the page shown.
TEST_F(LocalBrowserTest, AReloadFollowedAtOnceByAnotherPageLeavesEverythingToThatPage) {
  QString rows;
  for (int i = 0; i < 20000; ++i)
    rows += QStringLiteral("<div>row %1</div>").arg(i);
  WriteText(Path("site/large.html"),
            "<html><head><meta charset='euc-jp'></head><body>" + rows + "</body></html>");
  const QString next = Path("site/next.html");
  WriteText(next, "<html><head><meta charset='utf-8'></head><body><p>one</p><p>two</p>"
                  "<p id='marker' style='height:80px'>three</p></body></html>");
  QLabel address;
  QToolButton charset;
  Browser->SetUrlPanel(&address);
  Browser->SetEncodingButton(&charset);
  int index = -1;
  Browser->SelectElementByIndex = [&](int i, const QString &, bool) { index = i; };
  ASSERT_TRUE(Show(Path("site/large.html")));
  EXPECT_EQ(charset.text(), QStringLiteral("EUC-JP"));
  Browser->LoadSettings(true);
  Browser->ShowFile(next);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Browser->Loading() && Browser->HasDocument(); }, LoadTimeout));
  // Whatever of the reload still arrives.
  QTest::qWait(1500);
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "three");
  EXPECT_EQ(address.text(), next);
  EXPECT_EQ(charset.text(), QStringLiteral("UTF-8"));
  ClickOn(QStringLiteral("#marker"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return index != -1; }, LoadTimeout));
  EXPECT_EQ(index, 2);
}

// A controller made and handed its page at once (as the floating preview is
// at F10) asks for the page while its blank page still loads: the page's own
// load must still complete, with its captions and live text.
TEST_F(LocalBrowserTest, APageHandedToANewControllerAtOnceCompletesWithItsCaptionsAndLiveText) {
  QString rows;
  for (int i = 0; i < 50000; ++i)
    rows += QStringLiteral("<div>blank %1</div>").arg(i);
  WriteText(Path("res/blank.html"), "<!DOCTYPE html><html><body>" + rows + "</body></html>");
  const QString page = Path("site/page.html");
  WriteText(page, "<html><head><meta charset='euc-jp'></head><body><p id='c'>page</p></body></html>");
  QWidget host;
  host.resize(400, 300);
  host.show();
  TLocalBrowser fresh(&host, &host, Path("res"), Path("devices"));
  QLabel address;
  QToolButton charset;
  fresh.SetUrlPanel(&address);
  fresh.SetEncodingButton(&charset);
  // Handed at once, as F10 does: the blank page was asked for when the
  // controller was made, and its load is under way.
  fresh.ShowFile(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.HasDocument() && !fresh.Loading(); }, LoadTimeout));
  EXPECT_EQ(address.text(), page);
  EXPECT_EQ(charset.text(), QStringLiteral("EUC-JP"));
  QSignalSpy live(&fresh, &TLocalBrowser::LiveTextShown);
  fresh.ShowLiveText(QStringLiteral("<p id='c'>typed</p>"), page);
  EXPECT_TRUE(live.wait(LoadTimeout));
}

// The engine does not show a .php file (it would download it): the page
// before must not stay on screen under the new name.
TEST_F(LocalBrowserTest, AnAddressTheEngineDoesNotShowStandsInEmptyUnderItsOwnName) {
  WriteText(Path("site/first.html"), "<html><body><p id='marker'>first</p></body></html>");
  const QString script = Path("site/index.php");
  WriteText(script, "<?php echo 'server side'; ?>");
  QLabel address;
  Browser->SetUrlPanel(&address);
  ASSERT_TRUE(Show(Path("site/first.html")));
  ASSERT_TRUE(Show(script));
  EXPECT_EQ(address.text(), script);
  EXPECT_EQ(Browser->CurrentUrl, script);
  EXPECT_EQ(PreviewScheme::ToFileUrl(Browser->WebBrowser->url()), QUrl::fromLocalFile(script));
  EXPECT_EQ(Eval(QStringLiteral("document.body.innerHTML")).toString(), QString());
  // Live text goes into the stand-in.
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), script);
  ASSERT_TRUE(live.wait(LoadTimeout));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "typed");
}

TEST_F(LocalBrowserTest, TheInspectorHighlightsOnlyTheBackgroundAndShowsThePath) {
  WriteText(Path("site/i.html"),
            "<html><body style='margin:40px'><div id='main' class='box wide'>"
            "<p id='t' style='color: red; height: 80px'>text</p></div></body></html>");
  QToolButton inspector, sheets;
  QTreeWidget tree;
  QLabel path;
  Browser->SetInspectorButton(&inspector);
  Browser->SetStyleSheetButton(&sheets);
  Browser->SetInspectorTree(&tree);
  Browser->SetElementPathPanel(&path);
  ASSERT_TRUE(Show(Path("site/i.html")));
  Browser->SetInspector(true);
  const QPoint inside = CentreOf(QStringLiteral("#t"));
  QTest::mouseMove(Input(), QPoint(5, 5));
  QTest::mouseMove(Input(), inside);
  ASSERT_TRUE(WaitFor(QStringLiteral("document.getElementById('t').style.backgroundColor === 'beige'")));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').style.color")).toString(), QStringLiteral("red"));
  EXPECT_EQ(path.text(), QStringLiteral("HTML > BODY > DIV#main.box.wide > P"));
  EXPECT_EQ(tree.topLevelItem(0)->child(1)->text(0), QStringLiteral("id:t"));
  EXPECT_EQ(tree.topLevelItem(2)->child(1)->text(0), QStringLiteral("height:80px"));
  QTest::mouseMove(Input(), QPoint(5, 5));
  ASSERT_TRUE(WaitFor(QStringLiteral("document.getElementById('t').style.backgroundColor === ''")));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').style.color")).toString(), QStringLiteral("red"));
  // Showing a file turns the inspector off.
  ASSERT_TRUE(Show(Path("site/i.html")));
  EXPECT_FALSE(Browser->Inspecting);
  EXPECT_FALSE(inspector.isChecked());
}

TEST_F(LocalBrowserTest, TheStyleSheetSwitchActsUntilTheNextLoad) {
  WriteText(Path("site/s.html"), "<html><head><style>body{color:red}</style></head><body>x</body></html>");
  QToolButton sheets;
  Browser->SetStyleSheetButton(&sheets);
  ASSERT_TRUE(Show(Path("site/s.html")));
  Browser->StyleSheetButtonClick();
  EXPECT_FALSE(sheets.isChecked());
  EXPECT_TRUE(WaitFor(QStringLiteral("document.styleSheets[0].disabled === true")));
  ASSERT_TRUE(Show(Path("site/s.html")));
  EXPECT_TRUE(sheets.isChecked());
  EXPECT_TRUE(WaitFor(QStringLiteral("document.styleSheets[0].disabled === false")));
}

TEST_F(LocalBrowserTest, TheDeviceProfileGivesTheUserAgentAndAMissingOneKeepsTheEngines) {
  const QString engineAgent = Browser->WebBrowser->UserAgent();
  WriteText(Path("devices/phone.device"), "[DEVICE]\nname=Phone\nuseragent=KlTestPhone/1.0\ntype=SMARTPHONE\n");
  WriteText(Path("site/ua.html"), "<html><body>ua</body></html>");
  ASSERT_TRUE(Show(Path("site/ua.html")));
  Settings().WriteIniString(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"), QStringLiteral("Device"),
                            QStringLiteral("phone.device"));
  QSignalSpy reloaded(Browser.get(), &TLocalBrowser::DocumentShown);
  Browser->LoadSettings(true);
  ASSERT_TRUE(reloaded.wait(LoadTimeout));
  EXPECT_EQ(Eval(QStringLiteral("navigator.userAgent")).toString(), QStringLiteral("KlTestPhone/1.0"));

  QStringList logged;
  Browser->WebBrowser->Log = [&](const QString &text) { logged << text; };
  Settings().WriteIniString(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"), QStringLiteral("Device"),
                            QStringLiteral("gone.device"));
  QSignalSpy again(Browser.get(), &TLocalBrowser::DocumentShown);
  Browser->LoadSettings(true);
  ASSERT_TRUE(again.wait(LoadTimeout));
  EXPECT_EQ(Eval(QStringLiteral("navigator.userAgent")).toString(), engineAgent);
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].contains(QStringLiteral("gone.device")));
}

TEST_F(LocalBrowserTest, ZoomIsSetOnTheEngineWithItsFloor) {
  Browser->SetZoom(2, 1.5f, true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Browser->ZoomPercent == 150; }, LoadTimeout));
  EXPECT_DOUBLE_EQ(Browser->WebBrowser->zoomFactor(), 1.5);
  Browser->SetZoom(2, 0.1f, false);
  EXPECT_EQ(Browser->ZoomPercent, 10);
  EXPECT_DOUBLE_EQ(Browser->WebBrowser->zoomFactor(), 0.25);
}

// A frame is decoded as the page itself would be: a file that declares no
// charset in the code the editor detects (or reads the open document in),
// one that declares its own as it says. The frame tells its own text and
// charset to the page, which cannot read it otherwise.
TEST_F(LocalBrowserTest, AFrameWithoutACharsetDeclarationIsDecodedAsTheEditorReadsIt) {
  const QString japanese = QStringLiteral("日本語の本文です。内容を確かめます。");
  const auto frameBytes = [](const QString &head, const QString &body, TFileCode code) {
    QByteArray bytes;
    EXPECT_TRUE(Textfileencoding::EncodeText(
        "<html><head>" + head + "</head><body><p id='t'>" + body +
            "</p><script>parent.postMessage([document.characterSet, "
            "document.getElementById('t').textContent], '*')</script></body></html>",
        code, bytes));
    return bytes;
  };
  Browser->OpenDocumentCode = [this](const QString &path) {
    return path == Path("site/open.html") ? int(fcUTF8U) : int(fcNONE);
  };
  struct TRow {
    const char *Name;
    QByteArray Bytes;
    QString Charset;
    QString Text;
  };
  const TRow rows[] = {
      {"utf8.html", frameBytes({}, japanese, fcUTF8U), "UTF-8", japanese},
      {"sjis.html", frameBytes({}, japanese, fcANSI), "Shift_JIS", japanese},
      // Plain ASCII, which detection leaves open, in the open document's code.
      {"open.html", frameBytes({}, "plain", fcASCII), "UTF-8", "plain"},
      {"declared.html", frameBytes("<meta charset='euc-jp'>", japanese, fcEUC), "EUC-JP", japanese},
  };
  for (const TRow &row : rows) {
    QFile file(Path(QStringLiteral("site/") + row.Name));
    ASSERT_TRUE(QDir().mkpath(Path("site")) && file.open(QIODevice::WriteOnly));
    file.write(row.Bytes);
    file.close();
    WriteText(Path("site/page.html"),
              QStringLiteral("<html><head><meta charset='utf-8'></head><body><iframe src='%1'></iframe><script>"
                             "addEventListener('message', e => { window.told = e.data; });</script></body></html>")
                  .arg(row.Name));
    ASSERT_TRUE(Show(Path("site/page.html"))) << row.Name;
    ASSERT_TRUE(WaitFor(QStringLiteral("Array.isArray(window.told)"))) << row.Name;
    const QVariantList told = Eval(QStringLiteral("window.told")).toList();
    ASSERT_EQ(told.size(), 2) << row.Name;
    EXPECT_EQ(told[0].toString(), row.Charset) << row.Name;
    EXPECT_EQ(told[1].toString(), row.Text) << row.Name;
  }
}

}  // namespace

namespace {

// Cards, each with its own sheet, picture and script: the engine draws a page
// of them at once, but parses it (and ends its load) over minutes.
QString SlowlyParsedCards(int count) {
  const QString card = QStringLiteral(
      "<style>.card { margin: 0 auto; }</style>\n"
      "<div class='card'><h2><a href='https://example.com/detail.html'>news</a></h2>"
      "<img src='img/photo.jpg' width=120 height=90></div>\n"
      "<script>function toggle(id) { return 1; }</script>\n<p>Visit for more.</p>\n");
  QString cards;
  for (int i = 0; i < count; ++i)
    cards += card;
  return cards;
}

}  // namespace

// A large page of cards, each with its own sheet, picture and script: the
// engine draws it at once, but parses it (and ends its load) over minutes.
// It is the page shown all the same: its address, its charset, a click that
// leads to its source and the next page all follow it.
TEST_F(LocalBrowserTest, ALargePageTheEngineParsesForMinutesIsThePageShownFromItsFirstScreen) {
  const QString cards = SlowlyParsedCards(5400);
  const QString large = Path("site/large.html");
  WriteText(large, "<!DOCTYPE html><html><head><meta charset='euc-jp'></head><body>"
                   "<p>one</p><p id='marker' style='height:80px'>two</p>" + cards + "</body></html>");
  const QString next = Path("site/next.html");
  WriteText(next, "<html><head><meta charset='utf-8'></head><body><p id='marker'>next</p></body></html>");
  QLabel address;
  QToolButton charset;
  Browser->SetUrlPanel(&address);
  Browser->SetEncodingButton(&charset);
  int index = -1;
  Browser->SelectElementByIndex = [&](int i, const QString &, bool) { index = i; };
  ASSERT_TRUE(Show(large));
  EXPECT_EQ(address.text(), large);
  EXPECT_EQ(charset.text(), QStringLiteral("EUC-JP"));
  ClickOn(QStringLiteral("#marker"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return index != -1; }, LoadTimeout));
  EXPECT_EQ(index, 1);
  ASSERT_TRUE(Show(next));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "next");
  EXPECT_EQ(address.text(), next);
  EXPECT_EQ(charset.text(), QStringLiteral("UTF-8"));
}

// Text typed while the engine still parses a page shown from its first
// screen stands for the whole file: the rest of the file is not added after it.
TEST_F(LocalBrowserTest, LiveTextIntoAPageStillParsedIsTheWholePage) {
  const QString cards = SlowlyParsedCards(5400);
  const QString large = Path("site/large.html");
  WriteText(large, "<!DOCTYPE html><html><body><p>head</p>" + cards + "<p class='tail'>tail</p></body></html>");
  ASSERT_TRUE(Show(large));
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p>head</p><p id='typed'>typed</p><p class='tail'>tail</p>"), large);
  ASSERT_TRUE(live.wait(LoadTimeout));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Browser->WebBrowser->page()->isLoading(); }, LoadTimeout));
  QTest::qWait(500);
  EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('.tail').length")).toInt(), 1);
  EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('.card').length")).toInt(), 0);
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('typed').textContent")).toString(), "typed");
}

// The editor sends its whole text, as large as the file, key after key,
// while the engine still parses that file. Putting a large page's text in
// keeps its renderer busy as long as its own load did: the page is slow, not
// looping. It takes every text, is not replaced, and the parse adds nothing;
// so too when the typing begins the moment the page first shows, before its
// load has had time to show how heavy the page is. Styling 5400 sheets over
// their cards takes over a minute of processor time on a loaded machine, and
// minutes on the clock: the wait is bounded by the renderer's processor time.
TEST_F(LocalBrowserTest, ALargePagesWholeTextTypedIntoKeyAfterKeyKeepsThePage) {
  // Many times what the heaviest row takes beside twelve busy loops.
  constexpr qint64 MaxProcessorTime = 600000;
  struct TRow {
    int Cards;
    int WaitBeforeTyping;
  };
  for (const TRow row : {TRow{2000, 2000}, TRow{5400, 0}}) {
    Browser->SetAnswerLimit(500);
    const QString large = Path("site/large.html");
    const QString file = "<!DOCTYPE html><html><body><p>head</p>" + SlowlyParsedCards(row.Cards) +
                         "<p class='tail'>tail</p></body></html>";
    WriteText(large, file);
    QStringList log;
    Browser->SetPageLog([&log](const QString &line) { log << line; });
    ASSERT_TRUE(Show(large)) << row.Cards;
    QTest::qWait(row.WaitBeforeTyping);
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    for (const QString &typed : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}) {
      QString text = file;
      Browser->ShowLiveText(text.replace(QStringLiteral(">tail<"), QStringLiteral(" id='typed'>%1<").arg(typed)),
                            large);
    }
    qint64 used = 0;
    ASSERT_TRUE(WaitWithinProcessorTime(
        [&] {
          return !log.isEmpty() ||
                 (!live.isEmpty() && Eval(QStringLiteral("document.getElementById('typed')?.textContent")).toString() ==
                                         QStringLiteral("third"));
        },
        MaxProcessorTime, &used))
        << row.Cards << ": not shown after " << used << " ms of processor time";
    EXPECT_TRUE(log.isEmpty()) << row.Cards << " " << log.join('\n').toStdString();
    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('.tail').length")).toInt(), 1) << row.Cards;
    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('.card').length")).toInt(), row.Cards);
  }
}

// A page whose weight is its text (hundreds of blocks of long paragraphs,
// each with its own sheet) takes seconds to lay out, while its shape is
// small: typed into the moment it first shows, it takes the text, whatever
// few elements and sheets it counts, and is not replaced.
TEST_F(LocalBrowserTest, ATextHeavyPageTypedIntoAsItFirstShowsTakesTheText) {
  QString cards;
  const QString paragraph = QStringLiteral("本文テキスト lorem ipsum dolor sit amet ").repeated(300);
  for (int i = 0; i < 575; ++i)
    cards += QStringLiteral("<style>.c%1 { border: 1px solid #%2; padding: 4px; } .c%1 p { color: #%3; }</style>"
                            "<div class='card c%1'><h3>カード %1</h3><p>%4</p></div>"
                            "<script>document.currentScript.previousSibling.dataset.n = %1;</script>\n")
                 .arg(i)
                 .arg(i % 4096, 3, 16, QLatin1Char('0'))
                 .arg(i * 7 % 4096, 3, 16, QLatin1Char('0'))
                 .arg(paragraph);
  const QString large = Path("site/text-heavy.html");
  const QString file = "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body><h1>head</h1>" + cards +
                       "<p class='tail'>tail</p></body></html>";
  WriteText(large, file);
  QStringList log;
  Browser->SetPageLog([&log](const QString &line) { log << line; });
  ASSERT_TRUE(Show(large));
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  QString text = file;
  Browser->ShowLiveText(text.replace(QStringLiteral("<h1>head</h1>"), QStringLiteral("<h1 id='typed'>typed</h1>")),
                        large);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isEmpty() &&
                                           Eval(QStringLiteral("document.getElementById('typed')?.textContent"))
                                                   .toString() == QStringLiteral("typed"); },
                              LoadedMachineTimeout))
      << log.join('\n').toStdString();
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

// Text typed in a document just made active reaches the preview while that
// document still loads: it must show once the document has, not go into the
// page being left. A large one, once in, is held only in the preview's own
// compact form, not a second time as handed.
TEST_F(LocalBrowserTest, LiveTextSentWhileTheDocumentLoadsShowsOnceItHas) {
  struct TRow {
    QString Typed;
    QString Shown;
  };
  const TRow rows[] = {
      {QStringLiteral("<p id='marker'>typed</p>"), QStringLiteral("typed")},
      {QStringLiteral("<p id='marker'>大きな文書</p><!--") + QString(TKeptText::NarrowFromUnits, u'x') +
           QStringLiteral("-->"),
       QStringLiteral("大きな文書")},
  };
  const QString first = Path("site/first.html");
  const QString second = Path("site/second.html");
  WriteText(first, "<html><body><p id='marker'>first</p></body></html>");
  WriteText(second, "<html><body><p id='marker'>second</p></body></html>");
  for (const TRow &row : rows) {
    ASSERT_TRUE(Show(first));
    QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    Browser->ShowFile(second);
    Browser->ShowLiveText(row.Typed, second);
    ASSERT_TRUE(shown.wait(LoadTimeout)) << row.Shown.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isEmpty(); }, LoadedMachineTimeout)) << row.Shown.toStdString();
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), row.Shown);
    if (row.Typed.size() >= TKeptText::NarrowFromUnits)
      EXPECT_TRUE(row.Typed.isDetached());
  }
}
