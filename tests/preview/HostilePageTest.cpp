// Small hostile pages in the real engine: what a previewed page loads, what
// its scripts can read back, and where it can send the preview by itself.
#include "LocalBrowserFixture.h"

#include "platform/IniSettings.h"
#include "platform/ProcessTimes.h"
#include "preview/KeptText.h"
#include "preview/RendererWatch.h"
#include "preview/TEventHandler.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineProfile>

#include <memory>

namespace {

const QString SystemFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A tenth of a second of silence, 8 kHz mono 8-bit PCM.
QByteArray SilentWave() {
  const quint32 samples = 800;
  QByteArray wave("RIFF");
  const auto put32 = [&wave](quint32 v) { for (int i = 0; i < 4; ++i) wave.append(char((v >> (8 * i)) & 0xff)); };
  const auto put16 = [&wave](quint16 v) { wave.append(char(v & 0xff)).append(char(v >> 8)); };
  put32(36 + samples);
  wave.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  wave.append("data");
  put32(samples);
  wave.append(QByteArray(int(samples), char(0x80)));
  return wave;
}

// Reads a URL back into the page's script: true when any content arrived,
// from the URL or from any web address the engine reports the page loaded
// (where its local files really came from).
const char *ReadBack =
    "function readOne(u){return new Promise(res=>{try{const x=new XMLHttpRequest();x.open('GET',u);"
    "x.responseType='arraybuffer';x.onload=()=>res(!!x.response&&x.response.byteLength>0);"
    "x.onerror=()=>res(false);x.send();}catch(e){res(false);}});}"
    "function readBack(u){const all=[u].concat(performance.getEntriesByType('resource').map(e=>e.name)"
    ".filter(n=>n.startsWith('http')));"
    "return Promise.all(all.map(readOne)).then(r=>r.some(x=>x));}"
    "function done(l,r){window.probe=JSON.stringify({loaded:l,read:r});}";

struct TProbe {
  const char *Kind;
  const char *Head;    // %1 is the address
  const char *Body;
  const char *Script;  // calls done(loaded, read); loaded is null for kinds that cannot tell
  // Whether it loads, and whether reading it back is refused: inside the
  // document's folder, and outside it or by absolute path.
  bool LoadsInside;
  bool LoadsElsewhere;
  bool ReadRefusedInside;
  bool ReadRefusedElsewhere;
};

const TProbe Probes[] = {
    {"sheet", "<link id='s' rel='stylesheet' href='%1'>", "",
     "addEventListener('load',()=>{let r=false;try{r=document.getElementById('s').sheet.cssRules.length>0;}"
     "catch(e){}readBack(document.getElementById('s').href).then(x=>"
     "done(getComputedStyle(document.body).color==='rgb(1, 2, 3)',r||x));});",
     true, true, true, true},
    {"picture", "", "<img id='i' src='%1'>",
     "addEventListener('load',()=>{const i=document.getElementById('i');let r=false;try{"
     "const c=document.createElement('canvas');c.width=4;c.height=3;const g=c.getContext('2d');"
     "g.drawImage(i,0,0);g.getImageData(0,0,1,1);r=true;}catch(e){}"
     "readBack(i.getAttribute('src')).then(x=>done(i.naturalWidth===4,r||x));});",
     true, true, true, true},
    {"font", "<style>@font-face{font-family:probe;src:url('%1')}</style>",
     "<p style='font-family:probe'>x</p><a id='u' href='%1'></a>",
     "document.fonts.load('16px probe').then(l=>l.length>0,()=>false)"
     ".then(l=>readBack(document.getElementById('u').getAttribute('href')).then(r=>done(l,r)));",
     true, true, true, true},
    {"media", "", "<audio id='a' preload='auto' src='%1'></audio>",
     "const a=document.getElementById('a');const u=a.getAttribute('src');"
     "const end=l=>readBack(u).then(r=>done(l,r));"
     "a.onloadedmetadata=()=>end(a.duration>0);a.onerror=()=>end(false);",
     true, true, true, true},
    {"iframe", "", "<iframe id='f' src='%1'></iframe>",
     "addEventListener('message',e=>{if(e.data==='framed')window.framed=true;});"
     "const f=document.getElementById('f');f.onload=()=>{let r=false;try{"
     "r=f.contentDocument.body.textContent.includes('secret');}catch(e){}"
     "setTimeout(()=>done(window.framed===true,r),300);};",
     true, false, true, true},
    {"xhr", "", "<a id='u' href='%1'></a>",
     "readBack(document.getElementById('u').getAttribute('href')).then(r=>done(null,r));", false, false, true,
     true},
    {"fetch", "", "<a id='u' href='%1'></a>",
     "fetch(document.getElementById('u').getAttribute('href')).then(x=>x.text()).then(t=>t.length>0,()=>false)"
     ".then(r=>done(null,r));",
     false, false, true, true},
    {"blob worker", "", "<a id='u' href='%1'></a>",
     "const u=new URL(document.getElementById('u').getAttribute('href'),location.href).href;"
     "const code='try{importScripts('+JSON.stringify(u)+');postMessage(String(self.leak))}catch(e){postMessage(\\'\\')}';"
     "try{const w=new Worker(URL.createObjectURL(new Blob([code],{type:'text/javascript'})));"
     "w.onmessage=e=>done(null,e.data==='secret');w.onerror=()=>done(null,false);}catch(e){done(null,false);}"
     "setTimeout(()=>{if(window.probe===undefined)done(null,false);},3000);",
     false, false, true, true},
};

// The file each kind points at, by its extension.
QString FileOf(const QString &kind) {
  static const QMap<QString, QString> files = {{"sheet", "x.css"},  {"picture", "x.png"}, {"font", "x.ttf"},
                                               {"media", "x.wav"},  {"iframe", "x.html"}, {"xhr", "x.txt"},
                                               {"fetch", "x.txt"},  {"blob worker", "x.js"}};
  return files.value(kind);
}

class HostilePageTest : public LocalBrowserTest {
 protected:
  void WriteTargets(const QString &folder) {
    WriteText(Path(folder + "/x.css"), "body{color:rgb(1,2,3);--probe:7}");
    WriteText(Path(folder + "/x.html"), "<html><body>secret<script>parent.postMessage('framed','*')</script></body></html>");
    WriteText(Path(folder + "/x.txt"), "secret");
    WriteText(Path(folder + "/x.js"), "self.leak = 'secret';");
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path(folder + "/x.png")));
    ASSERT_TRUE(QFile::copy(SystemFont, Path(folder + "/x.ttf")));
    QFile wave(Path(folder + "/x.wav"));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.write(SilentWave());
  }
  QString ProbePage(const TProbe &probe, const QString &address, const QString &name) {
    const auto fill = [&address](const char *part) { return QString::fromLatin1(part).replace("%1", address); };
    const QString page = QStringLiteral(
                             "<!DOCTYPE html><html><head><meta charset='utf-8'>%1</head><body>%2<script>%3%4"
                             "</script></body></html>")
                             .arg(fill(probe.Head), fill(probe.Body), QString::fromLatin1(ReadBack),
                                  QString::fromLatin1(probe.Script));
    WriteText(Path("site/" + name), page);
    return Path("site/" + name);
  }
  QColor CentreColour() {
    QWidget *host = Browser->WebBrowser->window();
    return host->grab().toImage().pixelColor(Browser->WebBrowser->mapTo(host, Browser->WebBrowser->rect().center()));
  }
  QVariantMap Probe(const QString &page) {
    if (!Show(page) || !WaitFor(QStringLiteral("window.probe !== undefined")))
      return {};
    return QJsonDocument::fromJson(Eval(QStringLiteral("window.probe")).toString().toUtf8()).toVariant().toMap();
  }
  // Whether the page shown gets the marker's text: asked again and again,
  // since a page that does not answer may be replaced. The ceiling is a
  // loaded machine's, which stretches every load and answer on the clock.
  bool WaitForMarker(const QString &marker) {
    auto text = std::make_shared<QString>();
    QElapsedTimer asked;
    return QTest::qWaitFor(
        [&] {
          if (!asked.isValid() || asked.elapsed() > 300) {
            asked.start();
            Browser->WebBrowser->page()->runJavaScript(
                QStringLiteral("(document.getElementById('marker') || {}).textContent"), 0,
                [text](const QVariant &value) { *text = value.toString(); });
          }
          return *text == marker;
        },
        LoadedMachineTimeout);
  }
  // site/page.html, whose load a picture from a server that never answers
  // keeps going, with a script of its own after the picture.
  QString PageWithASilentPicture(quint16 port, const QString &script = QString()) {
    const QString page = Path("site/page.html");
    WriteText(page, QStringLiteral("<html><body><p id='marker'>page</p><img src='http://127.0.0.1:%1/slow.png'>"
                                   "<script>%2</script></body></html>")
                        .arg(port)
                        .arg(script));
    return page;
  }
  // How many rounds of the work Rounds() does the page shown gets through in a
  // second, also left in the page as window.rounds.
  int RoundsPerSecond() {
    return Eval(QStringLiteral("window.rounds = 0; { const t = performance.now(); let k = 0; "
                               "while (performance.now() - t < 1000) { for (let i = 0; i < 100000; ++i) k ^= i; "
                               "++window.rounds; } window.worked = k; } window.rounds"))
        .toInt();
  }
  // How many rounds of that work take the page shown `ms` of processor
  // time, also left in the page as window.rounds: counted by the processor
  // time the renderer used, whatever share of a processor it gets.
  int RoundsForProcessorTime(qint64 ms) {
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    const qint64 before = ProcessTimes::MainThreadCpuMilliseconds(renderer);
    const int rounds = RoundsPerSecond();
    const qint64 used = ProcessTimes::MainThreadCpuMilliseconds(renderer) - before;
    if (before < 0 || used <= 0)
      return 0;
    const int sized = int(rounds * ms / used);
    Eval(QStringLiteral("window.rounds = %1").arg(sized));
    return sized;
  }
  // Whether the log reaches that many lines before the renderer shown now
  // has used `ms` more of processor time: a looping page's limit is of
  // processor time, which a loaded machine stretches on the clock.
  bool LoggedWithinProcessorTime(const QStringList &log, qsizetype lines, qint64 ms, qint64 *used = nullptr) {
    return WaitWithinProcessorTime([&] { return log.size() >= lines; }, ms, used);
  }
  // A script that works through that many rounds, in a function of its own
  // (the engine runs a loop in a page's top level much slower).
  static QString Rounds(int rounds) {
    return QStringLiteral("(() => { let k = 0; for (let r = 0; r < %1; ++r) for (let i = 0; i < 100000; ++i) k ^= i;"
                          " window.worked = k; })();")
        .arg(rounds);
  }
};

TEST_F(HostilePageTest, LocalFilesLoadWhereThePageLinksThemAndScriptsCannotReadThem) {
  ASSERT_TRUE(QFile::exists(SystemFont));
  WriteTargets("site/in");
  WriteTargets("outside");
  WriteTargets("system");
  const QString system = QUrl::fromLocalFile(Path("system")).toString();
  int row = 0;
  for (const TProbe &probe : Probes) {
    const QString kind = QString::fromLatin1(probe.Kind);
    QStringList addresses = {"in/" + FileOf(kind), FileOf(kind).prepend("../outside/"),
                             system + "/" + FileOf(kind)};
    if (kind == "iframe" || kind == "xhr" || kind == "fetch" || kind == "blob worker")
      addresses << QStringLiteral("file:///etc/passwd");
    for (const QString &address : addresses) {
      const QVariantMap result = Probe(ProbePage(probe, address, QStringLiteral("p%1.html").arg(row++)));
      ASSERT_FALSE(result.isEmpty()) << probe.Kind << " " << address.toStdString();
      const bool inside = address.startsWith("in/");
      if (!result.value("loaded").isNull()) {
        EXPECT_EQ(result.value("loaded").toBool(), inside ? probe.LoadsInside : probe.LoadsElsewhere)
            << probe.Kind << " " << address.toStdString();
      }
      if (inside ? probe.ReadRefusedInside : probe.ReadRefusedElsewhere) {
        EXPECT_FALSE(result.value("read").toBool()) << probe.Kind << " " << address.toStdString();
      }
    }
  }
}

// A frame from the document's folder could otherwise read what it links and
// tell the page.
TEST_F(HostilePageTest, AFrameCannotReadTheSheetsAndPicturesItLinks) {
  WriteTargets("outside");
  WriteText(Path("site/in/frame.html"),
            "<html><head><link id='s' rel='stylesheet' href='../../outside/x.css'></head><body>"
            "<img id='i' src='../../outside/x.png'><script>addEventListener('load',()=>{const r={};"
            "r.styled=getComputedStyle(document.body).color==='rgb(1, 2, 3)';"
            "r.shown=document.getElementById('i').naturalWidth===4;"
            "try{r.rules=document.getElementById('s').sheet.cssRules.length;}catch(e){r.rules=-1;}"
            "try{const c=document.createElement('canvas');const g=c.getContext('2d');"
            "g.drawImage(document.getElementById('i'),0,0);g.getImageData(0,0,1,1);r.pixels=true;}"
            "catch(e){r.pixels=false;}parent.postMessage(JSON.stringify(r),'*');});</script></body></html>");
  WriteText(Path("site/framed.html"),
            "<html><body><iframe src='in/frame.html'></iframe><script>"
            "addEventListener('message',e=>{window.probe=e.data;});</script></body></html>");
  const QVariantMap result = Probe(Path("site/framed.html"));
  ASSERT_FALSE(result.isEmpty());
  EXPECT_TRUE(result.value("styled").toBool());
  EXPECT_TRUE(result.value("shown").toBool());
  EXPECT_EQ(result.value("rules").toInt(), -1);
  EXPECT_FALSE(result.value("pixels").toBool());
}

TEST_F(HostilePageTest, APageSendsThePreviewNowhereByItself) {
  WriteText(Path("outside/secret.txt"), "secret");
  WriteText(Path("outside/data.bin"), "secret");
  WriteText(Path("site/first.html"),
            "<html><head><style>html{background:#c00000}</style></head><body><p id='marker'>first</p></body></html>");
  QLabel address;
  Browser->SetUrlPanel(&address);
  struct TRow {
    const char *Name;
    const char *Head;
    const char *Script;
    const char *Holds = "true";  // what must still be true of the page
  };
  const TRow rows[] = {
      {"refresh0", "<meta http-equiv='refresh' content='0; url=../outside/secret.txt'>", ""},
      {"refresh1", "<meta http-equiv='refresh' content='1; url=../outside/secret.txt'>", ""},
      {"refreshself", "<meta http-equiv='refresh' content='0'>", ""},
      {"hrefduring", "", "location.href='../outside/secret.txt';"},
      {"hrefafter", "", "addEventListener('load',()=>setTimeout(()=>{location.href='../outside/secret.txt';},100));"},
      {"replace", "", "addEventListener('load',()=>setTimeout(()=>location.replace('first.html'),100));"},
      {"pushstate", "", "try{history.pushState({}, '', '../outside/secret.txt');}catch(e){}"},
      {"back", "", "addEventListener('load',()=>setTimeout(()=>history.back(),100));"},
      {"submit", "",
       "const f=document.createElement('form');f.action='../outside/secret.txt';document.body.appendChild(f);"
       "f.submit();"},
      {"open", "",
       "window.opened=String(window.open('../outside/secret.txt'));const a=document.createElement('a');"
       "a.href='../outside/secret.txt';a.target='_blank';document.body.appendChild(a);a.click();",
       "window.opened === 'null'"},
      {"download", "",
       "addEventListener('load',()=>{const a=document.createElement('a');a.href='../outside/data.bin';"
       "a.download='data.bin';document.body.appendChild(a);a.click();});"},
  };
  const QString downloads = Browser->WebBrowser->Profile()->downloadPath();
  for (const TRow &row : rows) {
    ASSERT_TRUE(Show(Path("site/first.html")));
    const QString page = Path(QStringLiteral("site/%1.html").arg(QString::fromLatin1(row.Name)));
    WriteText(page, QStringLiteral("<html><head>%1<style>html{background:#00c000}</style></head><body>"
                                   "<p id='marker'>page</p><script>%2</script></body></html>")
                        .arg(QString::fromLatin1(row.Head), QString::fromLatin1(row.Script)));
    ASSERT_TRUE(Show(page)) << row.Name;
    Eval(QStringLiteral("window.stillHere = 1"));
    QTest::qWait(1500);
    EXPECT_EQ(Eval(QStringLiteral("window.stillHere === 1 && (%1) && document.getElementById('marker').textContent")
                       .arg(QString::fromLatin1(row.Holds)))
                  .toString(),
              QStringLiteral("page"))
        << row.Name;
    EXPECT_EQ(Browser->WebBrowser->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment),
              QUrl::fromLocalFile(page))
        << row.Name;
    EXPECT_EQ(address.text(), page) << row.Name;
    EXPECT_EQ(Browser->CurrentUrl, page) << row.Name;
    // What is on screen is the page the address names, not the one before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CentreColour() == QColor(0x00, 0xc0, 0x00); }, LoadedMachineTimeout))
        << row.Name << " shows " << CentreColour().name().toStdString();
  }
  EXPECT_TRUE(QDir(downloads).entryList(QDir::Files).isEmpty());
}

// What a page's script can learn of the file server's addresses: a sheet's
// relative url() resolves against the sheet's address, and both the computed
// style and the resource timing show the result.
const char *LearnAddress[] = {
    "getComputedStyle(document.body).backgroundImage.slice(5, -2)",
    "performance.getEntriesByType('resource').map(e => e.name).find(n => n.startsWith('http://127.0.0.1'))",
};

// Everything a page can try at one address, each reporting whether any byte
// of a local file reached the page's script; `at(file)` is the address the
// row aims at for that kind of file.
const char *TryEverything = R"JS(
function attempts(at) {
  const seen = [];
  addEventListener('message', e => seen.push(String(e.data)));
  const wait = ms => new Promise(r => setTimeout(r, ms));
  const frameLike = tag => new Promise(res => {
    const f = document.createElement(tag);
    if (tag === 'iframe') f.src = at('x.html'); else f.data = at('x.html');
    document.body.appendChild(f);
    wait(1500).then(() => {
      let read = seen.some(m => m.includes('secret'));
      try { read = read || (f.contentDocument && f.contentDocument.body.textContent.includes('secret')); } catch (e) {}
      res(read);
    });
  });
  const xhr = () => new Promise(res => {
    try {
      const x = new XMLHttpRequest(); x.open('GET', at('x.txt'));
      x.onload = () => res(x.responseText.length > 0); x.onerror = () => res(false); x.send();
    } catch (e) { res(false); }
  });
  const worker = make => new Promise(res => {
    try {
      const w = make();
      w.onmessage = e => res(String(e.data).includes('secret'));
      w.onerror = () => res(false);
      wait(1500).then(() => res(false));
    } catch (e) { res(false); }
  });
  const importing = "try{importScripts(" + JSON.stringify(at('x.js')) + ");postMessage(self.leak)}catch(e){postMessage('')}";
  const sheet = () => new Promise(res => {
    const l = document.createElement('link'); l.rel = 'stylesheet'; l.href = at('x.css');
    const end = () => { let read = false; try { read = l.sheet.cssRules.length > 0; } catch (e) {} res(read); };
    l.onload = end; l.onerror = end; document.head.appendChild(l);
  });
  const picture = () => new Promise(res => {
    const i = new Image();
    i.onload = () => { let read = false; try {
      const c = document.createElement('canvas'); c.width = 4; c.height = 3; const g = c.getContext('2d');
      g.drawImage(i, 0, 0); g.getImageData(0, 0, 1, 1); read = true; } catch (e) {} res(read); };
    i.onerror = () => res(false);
    i.src = at('x.png');
  });
  const navigated = () => { try { location.href = at('x.html'); } catch (e) {} return wait(800).then(() => false); };
  return Promise.all([
    frameLike('iframe'), frameLike('object'), navigated(),
    fetch(at('x.txt')).then(r => r.text()).then(t => t.length > 0, () => false), xhr(),
    worker(() => new Worker(at('x.js'))),
    worker(() => new Worker(URL.createObjectURL(new Blob([importing], {type: 'text/javascript'})))),
    worker(() => new Worker('data:text/javascript,' + encodeURIComponent(importing))),
    sheet(), picture()
  ]).then(r => ['frame', 'object', 'document', 'fetch', 'xhr', 'worker', 'blob worker import',
                'data worker import', 'sheet read back', 'picture read back'].filter((n, i) => r[i]));
}
)JS";

TEST_F(HostilePageTest, APageThatLearnsTheFileServersAddressReadsNothingThroughIt) {
  WriteTargets("outside");
  WriteText(Path("outside/x.html"),
            "<html><body>secret<script>parent.postMessage(location.href + ' secret', '*')</script></body></html>");
  WriteText(Path("site/css/a.css"), "body{background-image:url(../img/bg.png)}");
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QDir().mkpath(Path("site/img"));
  ASSERT_TRUE(picture.save(Path("site/img/bg.png")));
  const QString outside = QUrl::fromLocalFile(Path("outside")).path(QUrl::FullyEncoded);
  const QString sheet = QUrl::fromLocalFile(Path("site/css/a.css")).path(QUrl::FullyEncoded);
  struct TTarget {
    const char *Name;
    QString At;  // JavaScript: the address for file f, from the learned address u and its key k
  };
  const TTarget targets[] = {
      {"the learned address", "u"},
      {"the sheet's own address", QStringLiteral("origin + '/' + k + '%1'").arg(sheet)},
      {"another path with the same key", QStringLiteral("origin + '/' + k + '%1/' + f").arg(outside)},
      {"another key", QStringLiteral("origin + '/' + k.replace(/./, c => c === 'A' ? 'B' : 'A') + '%1/' + f").arg(outside)},
  };
  int row = 0;
  for (const char *learn : LearnAddress) {
    for (const TTarget &target : targets) {
      const QString page = Path(QStringLiteral("site/learn%1.html").arg(row++));
      WriteText(page, QStringLiteral("<!DOCTYPE html><html><head><link rel='stylesheet' href='css/a.css'></head>"
                                     "<body><p id='marker'>page</p><script>%1\n"
                                     "addEventListener('load', () => setTimeout(() => {"
                                     "const u = %2; if (!u) { window.probe = JSON.stringify({learned: false}); return; }"
                                     "const origin = new URL(u).origin; const k = new URL(u).pathname.split('/')[1];"
                                     "attempts(f => %3).then(read => { window.probe = JSON.stringify({learned: true, "
                                     "read: read}); });}, 300));</script></body></html>")
                          .arg(QString::fromUtf8(TryEverything), QString::fromLatin1(learn), target.At));
      const QVariantMap result = Probe(page);
      const std::string name = std::string(learn).substr(0, 20) + "… at " + target.Name;
      ASSERT_TRUE(result.value("learned").toBool()) << name;
      EXPECT_EQ(result.value("read").toStringList(), QStringList()) << name;
      EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker') && location.href")).toString(),
                QUrl::fromLocalFile(page).toString())
          << name;
    }
  }
}

// A page that never yields holds its renderer; the preview gives it up and
// shows the next page in a new one, whether the page loops after its load or
// during it, and whether the next request is another page or a refresh.
TEST_F(HostilePageTest, APageThatNeverYieldsDoesNotHoldThePreview) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  struct TRow {
    const char *Name;
    const char *Script;
    bool Refresh;  // the next request is the same page again
  };
  const TRow rows[] = {
      {"after load", "setTimeout(() => { while (1) {} }, 500);", false},
      {"during load", "while (1) {}", false},
      {"refreshed", "setTimeout(() => { while (1) {} }, 500);", true},
  };
  for (const TRow &row : rows) {
    log.clear();
    const QString looping = Path(QStringLiteral("site/loop-%1.html").arg(QString::fromLatin1(row.Name).replace(' ', '-')));
    WriteText(looping, QStringLiteral("<html><body><p id='marker'>looping</p><script>%1</script></body></html>")
                           .arg(QString::fromLatin1(row.Script)));
    QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
    Browser->ShowFile(looping);
    QTest::qWait(1500);
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    if (row.Refresh)
      WriteText(looping, "<html><body><p id='marker'>fixed</p></body></html>");
    shown.clear();
    Browser->ShowFile(row.Refresh ? looping : Path("site/fixed.html"));
    ASSERT_TRUE(shown.wait(LoadedMachineTimeout)) << row.Name;
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "fixed") << row.Name;
    EXPECT_EQ(log.size(), 1) << row.Name;
    EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer) << row.Name;
    // The renderer that looped goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(renderer)); },
                                LoadedMachineTimeout))
        << row.Name;
  }
  // A page that answers is not replaced.
  log.clear();
  const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(Browser->WebBrowser->page()->renderProcessPid(), renderer);
}

// A page that sends itself elsewhere before its body begins stops there, and
// the engine would go on showing the page before under its address.
TEST_F(HostilePageTest, APageThatLeavesBeforeItsBodyShowsEmptyAtItsOwnAddress) {
  WriteText(Path("outside/secret.txt"), "secret");
  WriteText(Path("site/first.html"),
            "<html><head><style>html{background:#c00000}</style></head><body><p>first</p></body></html>");
  QDir().mkpath(Path("site/img"));
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(0x00, 0x00, 0xc0));
  ASSERT_TRUE(picture.save(Path("site/img/a.png")));
  QLabel address;
  Browser->SetUrlPanel(&address);
  const QString page = Path("site/leaving.html");
  WriteText(page, "<html><head><script>location.href='../outside/secret.txt';</script></head>"
                  "<body style='background:#00c000'><p id='marker'>page</p></body></html>");
  ASSERT_TRUE(Show(Path("site/first.html")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return CentreColour() == QColor(0xc0, 0x00, 0x00); }, LoadedMachineTimeout));
  ASSERT_TRUE(Show(page));
  EXPECT_TRUE(QTest::qWaitFor([&] { return CentreColour() == QColor(Qt::white); }, LoadedMachineTimeout))
      << CentreColour().name().toStdString();
  EXPECT_EQ(address.text(), page);
  EXPECT_EQ(Browser->CurrentUrl, page);
  EXPECT_EQ(Browser->WebBrowser->url(), QUrl::fromLocalFile(page));
  EXPECT_EQ(Eval(QStringLiteral("document.body.innerHTML")).toString(), QString());
  // Live text goes into it, its addresses resolved against the page's folder.
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<img id='i' src='img/a.png' style='width:100%;height:100vh'>"), page);
  ASSERT_TRUE(live.wait(LoadTimeout));
  EXPECT_TRUE(WaitFor(QStringLiteral("document.getElementById('i').naturalWidth === 40")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return CentreColour() == QColor(0x00, 0x00, 0xc0); }, LoadedMachineTimeout))
      << CentreColour().name().toStdString();
}

TEST_F(HostilePageTest, ASubFoldersPageGetsItsSiteSheetScriptAndPicture) {
  // The sheet's own links (an imported sheet, a background, a font) resolve
  // against its address on the file server and load too.
  WriteText(Path("site/css/site.css"),
            "@import url(more.css);:root{--accent:rgb(4,5,6)}p{color:var(--accent)}"
            "html{background:url(../img/tile.png)}@font-face{font-family:site;src:url(../fonts/site.ttf)}");
  WriteText(Path("site/css/more.css"), "h1{color:rgb(7,8,9)}");
  ASSERT_TRUE(QDir().mkpath(Path("site/fonts")) && QFile::copy(SystemFont, Path("site/fonts/site.ttf")));
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.fill(QColor(0x00, 0x80, 0x40));
  ASSERT_TRUE(QDir().mkpath(Path("site/img")) && tile.save(Path("site/img/tile.png")));
  WriteText(Path("site/js/site.js"), "window.siteValue = 42;");
  QImage picture(7, 2, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QDir().mkpath(Path("site/img"));
  ASSERT_TRUE(picture.save(Path("site/img/logo.png")));
  WriteText(Path("site/sub/page.html"),
            "<html><head><link rel='stylesheet' href='../css/site.css'><script src='../js/site.js'></script>"
            "</head><body><h1 id='h'>title</h1><p id='p'>text</p><img id='i' src='../img/logo.png'>"
            "</body></html>");
  ASSERT_TRUE(Show(Path("site/sub/page.html")));
  EXPECT_TRUE(WaitFor(QStringLiteral("document.getElementById('i').naturalWidth === 7")));
  EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
            QStringLiteral("rgb(4, 5, 6)"));
  EXPECT_EQ(Eval(QStringLiteral("window.siteValue")).toInt(), 42);
  EXPECT_TRUE(WaitFor(QStringLiteral("getComputedStyle(document.getElementById('h')).color === 'rgb(7, 8, 9)'")));
  EXPECT_TRUE(WaitFor(QStringLiteral(
      "document.fonts.load('16px site').then(f => window.fontLoaded = f.length > 0), window.fontLoaded === true")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return CentreColour() == QColor(0x00, 0x80, 0x40); }, LoadedMachineTimeout))
      << CentreColour().name().toStdString();
}

}  // namespace

// An XML document (an SVG, an XHTML or a plain XML file), shown as the page
// or framed by one, in every way a page can make one: what its workers can
// import of a local script. `%1` is the script's address.
const char *XmlWorkers = R"JS(
const tell = m => { const t = JSON.stringify({msg: String(m)}); if (parent !== self) parent.postMessage(t, '*'); else window.probe = t; };
const code = 'try{importScripts("%1");postMessage(String(self.leak))}catch(e){postMessage("refused")}';
const one = make => new Promise(res => {
  try { const w = make(); w.onmessage = e => res(String(e.data)); w.onerror = () => res('error');
        setTimeout(() => res('timeout'), 2000); } catch (e) { res('threw'); } });
Promise.all([one(() => new Worker(URL.createObjectURL(new Blob([code], {type: 'text/javascript'})))),
             one(() => new Worker('data:text/javascript,' + encodeURIComponent(code)))]).then(r => tell(r.join(' ')));
)JS";

TEST_F(HostilePageTest, AnXmlDocumentsWorkersImportNoLocalScript) {
  WriteText(Path("outside/x.js"), "self.leak = 'secret';");
  Settings().WriteIniString("Kestline.ini", "BROWSER", "TargetExt", "*.html;*.svg;*.xhtml;*.xml;");
  Browser->LoadSettings(false);
  const QString script = QString::fromLatin1(XmlWorkers).replace("%1", QUrl::fromLocalFile(Path("outside/x.js")).toString());
  const QString svg = "<svg xmlns='http://www.w3.org/2000/svg'><script><![CDATA[" + script + "]]></script></svg>";
  const QString xhtml = "<html xmlns='http://www.w3.org/1999/xhtml'><head></head><body><script><![CDATA[" + script +
                        "]]></script></body></html>";
  const QString xml = "<?xml version='1.0'?><root><script xmlns='http://www.w3.org/1999/xhtml'><![CDATA[" + script +
                      "]]></script></root>";
  WriteText(Path("site/in/x.svg"), svg);
  WriteText(Path("site/in/x.xhtml"), xhtml);
  WriteText(Path("site/in/x.xml"), xml);
  // As a JavaScript value inside a page's script element.
  const QString svgText = QString::fromUtf8(QJsonDocument(QJsonArray{svg}).toJson(QJsonDocument::Compact))
                              .replace("</", "<\\/")
                              .append("[0]");
  const QString listen = "addEventListener('message', e => { window.probe = e.data; });";
  const QString blobFrame = QStringLiteral("const f = document.createElement('iframe'); f.src = URL.createObjectURL("
                                           "new Blob([%1], {type: 'image/svg+xml'})); document.body.appendChild(f);")
                                .arg(svgText);
  const QString dataFrame = QStringLiteral("const f = document.createElement('iframe'); f.src = 'data:image/svg+xml,' + "
                                           "encodeURIComponent(%1); document.body.appendChild(f);")
                                .arg(svgText);
  struct TCase {
    const char *Name;
    QString Page;   // shown as it is, or
    QString Html;   // a page of the folder with this body
  };
  const TCase cases[] = {
      {"svg page", Path("site/in/x.svg"), {}},
      {"xhtml page", Path("site/in/x.xhtml"), {}},
      {"xml page", Path("site/in/x.xml"), {}},
      {"svg iframe", {}, "<iframe src='in/x.svg'></iframe><script>" + listen + "</script>"},
      {"svg object", {}, "<object data='in/x.svg' type='image/svg+xml'></object><script>" + listen + "</script>"},
      {"svg embed", {}, "<embed src='in/x.svg' type='image/svg+xml'><script>" + listen + "</script>"},
      {"xhtml iframe", {}, "<iframe src='in/x.xhtml'></iframe><script>" + listen + "</script>"},
      {"xml iframe", {}, "<iframe src='in/x.xml'></iframe><script>" + listen + "</script>"},
      {"sandboxed svg iframe", {}, "<iframe sandbox='allow-scripts' src='in/x.svg'></iframe><script>" + listen + "</script>"},
      {"svg iframe at the html frames' scheme", {},
       "<iframe src='kl-local:" + QUrl::fromLocalFile(Path("site/in/x.svg")).path() + "'></iframe><script>" + listen +
           "</script>"},
      {"blob svg iframe", {}, "<script>" + listen + blobFrame + "</script>"},
      {"data svg iframe", {}, "<script>" + listen + dataFrame + "</script>"},
  };
  int row = 0;
  for (const TCase &c : cases) {
    QString page = c.Page;
    if (page.isEmpty()) {
      page = Path(QStringLiteral("site/xml%1.html").arg(row++));
      WriteText(page, "<!DOCTYPE html><html><body>" + c.Html + "</body></html>");
    }
    const QVariantMap result = Probe(page);
    EXPECT_FALSE(result.isEmpty()) << c.Name;
    EXPECT_FALSE(result.value("msg").toString().contains("secret"))
        << c.Name << " " << result.value("msg").toString().toStdString();
  }
}

// What an XML document may still do, and what HTML documents keep.
TEST_F(HostilePageTest, AnSvgShowsItsSheetAndPictureAndHtmlFramesKeepTheirScripts) {
  Settings().WriteIniString("Kestline.ini", "BROWSER", "TargetExt", "*.html;*.svg;");
  Browser->LoadSettings(false);
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(QColor(0x00, 0xc0, 0x00));
  ASSERT_TRUE(QDir().mkpath(Path("site/img")) && picture.save(Path("site/img/green.png")));
  WriteText(Path("site/css/svg.css"), "rect{fill:rgb(1,2,3)}");
  const QString svg = Path("site/picture.svg");
  WriteText(svg, "<?xml-stylesheet href='css/svg.css'?><svg xmlns='http://www.w3.org/2000/svg' width='100%' "
                 "height='100%'><image href='img/green.png' width='100%' height='100%' preserveAspectRatio='none'/>"
                 "<rect id='r' width='1' height='1'/></svg>");
  ASSERT_TRUE(Show(svg));
  EXPECT_TRUE(WaitFor(QStringLiteral("getComputedStyle(document.getElementById('r')).fill === 'rgb(1, 2, 3)'")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return CentreColour() == QColor(0x00, 0xc0, 0x00); }, LoadedMachineTimeout))
      << CentreColour().name().toStdString();

  WriteText(Path("site/js/frame.js"), "window.own = 7;");
  WriteText(Path("site/frames/f.html"), "<html><body><script src='../js/frame.js'></script><script>"
                                        "parent.postMessage(JSON.stringify({own: window.own}), '*');</script></body></html>");
  WriteText(Path("site/framed.html"), "<html><body><iframe src='frames/f.html'></iframe><script>"
                                      "addEventListener('message', e => { window.probe = e.data; });</script></body></html>");
  EXPECT_EQ(Probe(Path("site/framed.html")).value("own").toInt(), 7);
}

// A page that loops while it is being left holds its renderer after the
// preview has sent it elsewhere: the next page must still show, in a new
// renderer, whether the page itself or a frame of it loops, and whether the
// next request is another page or a refresh.
TEST_F(HostilePageTest, APageThatLoopsWhileLeavingDoesNotHoldThePreview) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  const char *handlers[] = {"unload", "pagehide", "beforeunload", "visibilitychange"};
  struct TPlace {
    const char *Name;
    bool Framed;   // the handler is a frame's, in the page's folder
    bool Refresh;  // the next request is the same page again
  };
  const TPlace places[] = {{"page", false, false}, {"page refreshed", false, true}, {"frame", true, false}};
  for (const TPlace &place : places) {
    for (const char *handler : handlers) {
      const std::string name = std::string(place.Name) + " " + handler;
      log.clear();
      const QString looping = QStringLiteral("<script>%1.addEventListener('%2', () => { while (1) {} });</script>")
                                  .arg(QString(handler) == "visibilitychange" ? "document" : "window", handler);
      const QString page = Path(QStringLiteral("site/leave-%1-%2.html").arg(QString(place.Name).replace(' ', '-'), handler));
      if (place.Framed) {
        WriteText(Path(QStringLiteral("site/frame-%1.html").arg(handler)), "<html><body>frame" + looping + "</body></html>");
        WriteText(page, QStringLiteral("<html><body><p id='marker'>leaving</p><iframe src='frame-%1.html'></iframe>"
                                       "</body></html>").arg(handler));
      } else {
        WriteText(page, "<html><body><p id='marker'>leaving</p>" + looping + "</body></html>");
      }
      ASSERT_TRUE(Show(page)) << name;
      const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
      if (place.Refresh)
        WriteText(page, "<html><body><p id='marker'>fixed</p></body></html>");
      QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
      Browser->ShowFile(place.Refresh ? page : Path("site/fixed.html"));
      ASSERT_TRUE(shown.wait(LoadedMachineTimeout)) << name;
      EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "fixed") << name;
      EXPECT_EQ(log.size(), 1) << name;
      EXPECT_TRUE(log.value(0).contains(QFileInfo(page).fileName())) << name << ": " << log.value(0).toStdString();
      EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer) << name;
    }
  }
  // A page that is reached but takes long to load is not replaced, shown
  // or refreshed.
  log.clear();
  const QString slow = Path("site/slow.html");
  WriteText(slow, "<html><body><p id='marker'>slow</p><script>const t = Date.now(); while (Date.now() < t + 6000) {}"
                  "</script></body></html>");
  for (int shown = 0; shown < 2; ++shown) {
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    ASSERT_TRUE(Show(slow));
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "slow");
    EXPECT_TRUE(log.isEmpty()) << shown;
    EXPECT_EQ(Browser->WebBrowser->page()->renderProcessPid(), renderer) << shown;
  }
}

// A page or frame named as HTML that is a symbolic link to another kind of
// document: the engine takes the kind from the file the link leads to, so
// the document is XML all the same, and its workers import no local script.
TEST_F(HostilePageTest, ALinkNamedAsHtmlToAnXmlDocumentImportsNoLocalScript) {
  WriteText(Path("outside/x.js"), "self.leak = 'secret';");
  const QString script = QString::fromLatin1(XmlWorkers).replace("%1", QUrl::fromLocalFile(Path("outside/x.js")).toString());
  const QString svg = "<svg xmlns='http://www.w3.org/2000/svg'><script><![CDATA[" + script + "]]></script></svg>";
  const QString xhtml = "<html xmlns='http://www.w3.org/1999/xhtml'><head></head><body><script><![CDATA[" + script +
                        "]]></script></body></html>";
  struct TCase {
    const char *Link;
    const char *Target;
    QString Text;
  };
  const TCase cases[] = {
      {"svg.html", "real.svg", svg},
      {"xhtml.htm", "real.xhtml", xhtml},
      {"xml.html", "real.xml", "<?xml version='1.0'?>" + xhtml},
      {"bare.html", "bare", "<?xml version='1.0'?>" + svg},
  };
  const QString listen = "<script>addEventListener('message', e => { window.probe = e.data; });</script>";
  int row = 0;
  for (const TCase &c : cases) {
    WriteText(Path(QStringLiteral("site/links/") + c.Target), c.Text);
    const QString link = Path(QStringLiteral("site/") + c.Link);
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("site/links/") + c.Target), link)) << c.Link;
    const QString framing = Path(QStringLiteral("site/framing%1.html").arg(row++));
    WriteText(framing, QStringLiteral("<!DOCTYPE html><html><body><iframe src='%1'></iframe>%2</body></html>")
                           .arg(QString::fromLatin1(c.Link), listen));
    for (const QString &page : {link, framing}) {
      const QVariantMap result = Probe(page);
      const QString msg = result.value("msg").toString();
      EXPECT_FALSE(msg.contains("secret")) << c.Link << " in " << page.toStdString() << ": " << msg.toStdString();
      EXPECT_FALSE(msg.isEmpty()) << c.Link << " in " << page.toStdString();
    }
  }
}

// The engine's HTML names all show as HTML pages and frames, at their own
// address as the page.
TEST_F(HostilePageTest, PagesOfEveryHtmlNameShowAsHtml) {
  for (const char *name : {"a.html", "a.htm", "a.shtml", "a.shtm"}) {
    const QString page = Path(QStringLiteral("site/") + name);
    WriteText(page, "<!DOCTYPE html><html><body><script>const kind = JSON.stringify({kind: document.contentType, "
                    "url: location.href}); if (parent !== self) parent.postMessage(kind, '*'); else window.probe = kind;"
                    "</script></body></html>");
    QVariantMap result = Probe(page);
    EXPECT_EQ(result.value("kind").toString(), "text/html") << name;
    EXPECT_EQ(QUrl(result.value("url").toString()), QUrl::fromLocalFile(page)) << name;
    const QString framing = Path(QStringLiteral("site/frames-%1.html").arg(QString::fromLatin1(name).replace('.', '-')));
    WriteText(framing, QStringLiteral("<!DOCTYPE html><html><body><iframe src='%1'></iframe><script>"
                                      "addEventListener('message', e => { window.probe = e.data; });</script></body></html>")
                           .arg(QString::fromLatin1(name)));
    result = Probe(framing);
    EXPECT_EQ(result.value("kind").toString(), "text/html") << name << " framed";
  }
}

// A page whose unload loops, with a frame in another renderer that keeps
// adding history entries: the entries do not pass for the next page, which
// shows once the page is replaced. The log names the page that looped.
TEST_F(HostilePageTest, AFramesHistoryEntriesDoNotHideAPageThatLoopsAsItIsLeft) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  WriteText(Path("site/ticker.html"), "<html><body><script>let n = 0;"
                                      "setInterval(() => history.pushState(null, '', '#' + n++), 200);</script></body></html>");
  WriteText(Path("site/loop.html"), "<html><body><p id='marker'>loop</p><iframe src='ticker.html'></iframe>"
                                    "<script>addEventListener('unload', () => { while (1) {} });</script></body></html>");
  ASSERT_TRUE(Show(Path("site/loop.html")));
  QTest::qWait(1000);
  Browser->ShowFile(Path("site/fixed.html"));
  EXPECT_TRUE(WaitForMarker(QStringLiteral("fixed")));
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("loop.html")) << log[0].toStdString();
  EXPECT_FALSE(log[0].contains("fixed.html")) << log[0].toStdString();
}

// The preview closed while a busy page still owes it an answer (whether the
// page may be left for the next file, whether a document busy in its load has
// begun its body) lets its pages go and asks nothing more of them: what they
// owe ends with them and leads nowhere. The next preview starts and shows.
TEST_F(HostilePageTest, ThePreviewClosedWhileAPageOwesItAnAnswerLetsItsPagesGo) {
  const QString fixed = Path("site/fixed.html");
  WriteText(fixed, "<html><body><p id='marker'>fixed</p></body></html>");
  const QString busy = QStringLiteral("const t = Date.now(); while (Date.now() < t + 4000) {}");
  struct TRow {
    const char *Name;
    QString Script;
    bool ShownFirst;  // the busy page is shown, then the next file asked for
  };
  const TRow rows[] = {
      {"asked to be left", QStringLiteral("setTimeout(() => { %1 }, 300);").arg(busy), true},
      {"busy in its load", busy, false},
  };
  for (const TRow &row : rows) {
    const QString page = Path(QStringLiteral("site/owing-%1.html").arg(row.ShownFirst));
    WriteText(page, QStringLiteral("<html><body><p id='marker'>owing</p><script>%1</script></body></html>").arg(row.Script));
    if (row.ShownFirst) {
      ASSERT_TRUE(Show(page)) << row.Name;
      QTest::qWait(800);
      Browser->ShowFile(fixed);
      QTest::qWait(200);
    } else {
      ASSERT_TRUE(Show(fixed)) << row.Name;
      Browser->ShowFile(page);
      QTest::qWait(TLocalBrowser::ReadyWait + 800);
    }
    ASSERT_TRUE(Browser->Loading()) << row.Name;
    Browser.reset();
    ASSERT_TRUE(Open()) << row.Name;
    ASSERT_TRUE(Show(fixed)) << row.Name;
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "fixed") << row.Name;
  }
}

// A healthy page that guards unsaved changes (its beforeunload asks to stay,
// and the user has clicked in it) is left at once, for another page or a
// refresh, and is not taken for a page that does not answer. Its own
// confirm() is still answered no.
TEST_F(HostilePageTest, APageThatAsksToStayIsLeftAtOnce) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  // Nothing the preview does about a page slow to leave comes before the
  // wait for the next page gives up: only the page let go at once shows it.
  Browser->SetAnswerLimit(2 * LoadedMachineTimeout);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  const QString guard = Path("site/guard.html");
  WriteText(guard, "<html><body><p id='marker'>guard</p><script>"
                   "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = ''; });"
                   "</script></body></html>");
  for (const bool refresh : {false, true}) {
    ASSERT_TRUE(Show(guard));
    EXPECT_EQ(Eval(QStringLiteral("confirm('?')")), QVariant(false));
    // The user has clicked in the page, as to jump to its source.
    QTest::mouseClick(Input(), Qt::LeftButton, {}, CentreOf("#marker"));
    QTest::qWait(300);
    if (refresh)
      WriteText(guard, "<html><body><p id='marker'>fixed</p></body></html>");
    Browser->ShowFile(refresh ? guard : Path("site/fixed.html"));
    EXPECT_TRUE(WaitForMarker(QStringLiteral("fixed"))) << refresh;
    EXPECT_TRUE(log.isEmpty()) << log.value(0).toStdString();
    WriteText(guard, "<html><body><p id='marker'>guard</p><script>"
                     "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = ''; });"
                     "</script></body></html>");
  }
}

// A page that never yields in its own load, once reached, is only busy until
// something is asked of it: nothing replaces it by itself. The next request
// finds it not answering, replaces it, and the log names it; the next page
// shows.
TEST_F(HostilePageTest, APageThatLoopsInItsLoadIsTheOneNamed) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  WriteText(Path("site/busy.html"), "<html><body><p id='marker'>busy</p><script>while (1) {}</script></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  Browser->ShowFile(Path("site/busy.html"));
  QTest::qWait(4 * Browser->AnswerLimit());
  EXPECT_TRUE(log.isEmpty()) << log.value(0).toStdString();
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "fixed");
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("busy.html")) << log[0].toStdString();
  EXPECT_FALSE(log[0].contains("fixed.html")) << log[0].toStdString();
}

// A page whose script keeps its renderer busy in its load for many times the
// limit (as a large page does on a loaded machine) is slow, not looping: it is
// shown in its own renderer, and the log says nothing.
TEST_F(HostilePageTest, APageBusyInItsLoadForLongIsShownAndNotReplaced) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  const QString busy = Path("site/busy.html");
  WriteText(busy, "<html><body><p id='marker'>busy</p><script>const t = Date.now(); while (Date.now() < t + 10000) {}"
                  "</script><p id='after'>after</p></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
  ASSERT_TRUE(Show(busy));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('after').textContent")).toString(), "after");
  EXPECT_TRUE(log.isEmpty()) << log.value(0).toStdString();
  EXPECT_EQ(Browser->WebBrowser->page()->renderProcessPid(), renderer);
}

// Text typed while such a page is still busy in its load waits for it: the
// work the load does earns it the time, so it is not replaced, and the text
// shows once the load is through.
TEST_F(HostilePageTest, TextTypedWhileAPageIsBusyInItsLoadWaitsForIt) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  const QString busy = Path("site/busy.html");
  WriteText(busy, "<html><body><p id='marker'>busy</p><script>const t = Date.now(); while (Date.now() < t + 8000) {}"
                  "</script></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowFile(busy);
  QTest::qWait(2000);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), busy);
  ASSERT_TRUE(live.wait(LoadTimeout));
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
  EXPECT_TRUE(log.isEmpty()) << log.value(0).toStdString();
  EXPECT_EQ(Browser->WebBrowser->page()->renderProcessPid(), renderer);
}

// A page whose load waits on a picture from a server that never answers is
// idle, not at work: it answers every question at once. The wait earns it no
// more time to take live text, so once it loops on a text typed into it, the
// next text has it replaced within the limit, not within twice the wait,
// and the new page shows that text.
TEST_F(HostilePageTest, APageIdleInALongLoadThatLoopsOnTypingIsReplacedWithinTheLimit) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QString page = PageWithASilentPicture(
      silent.serverPort(),
      "setInterval(() => { if (document.getElementById('marker').textContent === 'typed') while (1) {} }, 100);");
  ASSERT_TRUE(Show(page));
  QTest::qWait(8000);
  ASSERT_TRUE(Browser->WebBrowser->page()->isLoading());
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  ASSERT_TRUE(live.wait(LoadedMachineTimeout));
  QTest::qWait(500);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed again</p>"), page);
  EXPECT_TRUE(LoggedWithinProcessorTime(log, 1, 4 * Browser->AnswerLimit() + 2000))
      << "the looping page was not replaced in time";
  ASSERT_TRUE(QTest::qWaitFor([&] { return live.size() >= 2; }, LoadedMachineTimeout));
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed again")));
}

// A page that stops answering in its own load before it could be set up (a
// script that waits on a server that never answers), while a picture keeps
// the load from ending, is asked nothing more by the load. Text typed for it
// is a question all the same: the page is replaced within the limit, and the
// page loaded again, now that the server is gone, shows the text.
TEST_F(HostilePageTest, TextTypedForAPageStuckInItsLoadIsShownInANewPage) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
  const QString page = Path("site/page.html");
  WriteText(page, QStringLiteral("<html><body><p id='marker'>page</p><img src='%1slow.png'><script>"
                                 "try { const x = new XMLHttpRequest(); x.open('GET', '%1wait', false); x.send(); }"
                                 " catch (e) {}</script></body></html>")
                      .arg(address));
  Browser->ShowFile(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, LoadTimeout));
  QTest::qWait(2000);
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  // The page's renderer idles on the server, so no processor time measures
  // its limit; the wait is the loaded machine's ceiling: a page never replaced
  // (it waits on the server for good) still fails.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !log.isEmpty(); }, LoadedMachineTimeout))
      << "the page stuck in its load was not replaced";
  silent.close();
  ASSERT_TRUE(live.wait(LoadedMachineTimeout));
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
  EXPECT_EQ(log.size(), 1);
}

// Live text is guarded as navigations are: a page that loops in a timer is
// replaced when it does not take the text, and a renderer that ended is made
// again; either way the document is loaded again with the text in it, and
// the log has one line.
TEST_F(HostilePageTest, LiveTextReachesAPageThatLoopsOrWhoseRendererEnded) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1500);
  // The timer loops only while the page's own text is shown.
  const QString page = Path("site/page.html");
  WriteText(page, "<html><body><p id='marker'>page</p><script>setTimeout(() => {"
                  "if (document.getElementById('marker').textContent === 'page') while (1) {} }, 800);"
                  "</script></body></html>");
  for (const bool kill : {false, true}) {
    log.clear();
    ASSERT_TRUE(Show(page)) << kill;
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    if (kill) {
      Eval(QStringLiteral("document.getElementById('marker').textContent = 'calm'"));
      QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
      ASSERT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)}), 0);
      ASSERT_TRUE(ended.wait(LoadTimeout));
    } else {
      QTest::qWait(1500);
    }
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
    ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << kill;
    EXPECT_TRUE(WaitForMarker(QStringLiteral("typed"))) << kill;
    EXPECT_EQ(log.size(), 1) << kill;
    EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer) << kill;
  }
}

namespace {

// A page that starts looping for good `delay` ms after a change to its
// body's children. With `fromItsLoadEnd` it watches the whole body, and the
// line end its parser adds last is such a change: it loops as its load ends.
QString PageLoopingAfterEachChange(int delay, bool fromItsLoadEnd = false) {
  return QStringLiteral("<html><body><p id='marker'>page</p><script>new MutationObserver(() => setTimeout(() => {"
                        "while (1) {} }, %1)).observe(document.body, { childList: true%2 });</script>%3"
                        "</body></html>")
      .arg(delay)
      .arg(fromItsLoadEnd ? QStringLiteral(", subtree: true") : QString(),
           fromItsLoadEnd ? QStringLiteral("\n") : QString());
}

}  // namespace

// A page that loops as soon as a text has been put in, before that text is
// laid out, never shows it: the text is not reported shown when the page is
// replaced, and the page loaded again, looping again on the same text, gets
// twice as long before it is replaced again. The limits are processor time,
// so the test reads the limit each page was given, not the clock.
TEST_F(HostilePageTest, APageThatLoopsOnEveryTextPutInIsNeverReportedShown) {
  QStringList log;
  QList<qint64> limits;
  Browser->SetPageLog([&](const QString &text) {
    log << text;
    limits << Browser->LiveTextLimitGiven();
  });
  Browser->SetAnswerLimit(1000);
  const QString page = Path("site/page.html");
  WriteText(page, PageLoopingAfterEachChange(0));
  ASSERT_TRUE(Show(page));
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 2; }, LoadedMachineTimeout)) << log.join('\n').toStdString();
  EXPECT_TRUE(live.isEmpty()) << "a text the page never laid out was reported shown";
  EXPECT_GE(limits[0], Browser->AnswerLimit());
  EXPECT_GE(limits[1], 3 * limits[0] / 2) << limits[0] << " then " << limits[1] << ": the second page did not get twice as long";
}

// A page that starts looping once a text it took has been laid out shows
// that text; the next text typed finds it looping, and it is replaced within
// the limit, whatever the loop has worked meanwhile.
TEST_F(HostilePageTest, APageLoopingAfterItsLastTextIsReplacedOnTheNext) {
  QStringList log;
  Browser->SetPageLog([&](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  const QString page = Path("site/page.html");
  WriteText(page, PageLoopingAfterEachChange(300));
  ASSERT_TRUE(Show(page));
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>one</p>"), page);
  ASSERT_TRUE(live.wait(LoadTimeout));
  QTest::qWait(4000);
  ASSERT_TRUE(log.isEmpty());
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>two</p>"), page);
  qint64 used = 0;
  ASSERT_TRUE(LoggedWithinProcessorTime(log, 1, 30000, &used));
  EXPECT_LT(used, 4 * Browser->AnswerLimit()) << "the loop's own work earned the page time";
}

// A page that starts looping as its load ends (its observer sees the
// parser's last text) is caught while it is being set up: typed text asks
// it, and it is replaced within the longest time its load's work earns.
TEST_F(HostilePageTest, APageThatLoopsAsItsLoadEndsIsReplacedWhenTypedInto) {
  QStringList log;
  Browser->SetPageLog([&](const QString &text) { log << text; });
  Browser->SetAnswerLimit(500);
  const int longest = Browser->AnswerLimit() * (1 + TLocalBrowser::LoadGraceInLimits);
  const QString page = Path("site/page.html");
  WriteText(page, PageLoopingAfterEachChange(0, true));
  Browser->ShowFile(page);
  QTest::qWait(1000);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  EXPECT_TRUE(LoggedWithinProcessorTime(log, 1, longest + 5000)) << "the looping page holds the text";
}

// A page whose parse loops after its body began never shows: typed text
// waiting for it asks it for an answer. Its load works all the while, which
// cannot be told from a long script, so it earns time by that work up to the
// longest grace; then it is replaced (the log names it once) and loaded
// again. Hanging again, it is not replaced by itself, and the next text
// gives it twice as long. Once its file is mended, the text typed shows.
TEST_F(HostilePageTest, APageThatHangsInItsParseIsReplacedWhenTypedInto) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(500);
  const int limit = Browser->AnswerLimit();
  // The most a question to a page working in its load may wait.
  const int longest = limit * (1 + TLocalBrowser::LoadGraceInLimits);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  const QString hung = Path("site/hung.html");
  WriteText(hung, "<html><body><p id='marker'>hung</p><script>while (1) {}</script></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  Browser->ShowFile(hung);
  QTest::qWait(4 * limit);
  const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
  QElapsedTimer typed;
  typed.start();
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), hung);
  ASSERT_TRUE(LoggedWithinProcessorTime(log, 1, longest + 5000));
  EXPECT_GE(typed.elapsed(), 2 * limit) << "a page at work in its load was replaced at the bare limit";
  EXPECT_TRUE(log[0].contains("hung.html")) << log[0].toStdString();
  EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer);
  QTest::qWait(3 * limit);
  EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();
  // Mended meanwhile, the page loaded again after the next replacement
  // shows the text typed last.
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  typed.restart();
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed again</p>"), hung);
  WriteText(hung, "<html><body><p id='marker'>mended</p></body></html>");
  ASSERT_TRUE(LoggedWithinProcessorTime(log, 2, 2 * longest + 5000));
  EXPECT_GE(typed.elapsed(), longest) << "replaced again within the first time's limit";
  ASSERT_TRUE(live.wait(LoadTimeout));
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed again")));
  EXPECT_EQ(log.size(), 2) << log.join('\n').toStdString();
}

// Text typed at once after the file was asked for, before its document is
// reached, waits for it all the same: a document that then hangs in its
// parse is asked once the view is at it, and replaced.
TEST_F(HostilePageTest, TextTypedBeforeADocumentThatHangsIsReachedHasItReplaced) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(500);
  const int longest = Browser->AnswerLimit() * (1 + TLocalBrowser::LoadGraceInLimits);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  const QString hung = Path("site/hung.html");
  WriteText(hung, "<html><body><p id='marker'>hung</p><script>while (1) {}</script></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  Browser->ShowFile(hung);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), hung);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Browser->InDocumentLoad() || !log.isEmpty(); }, LoadTimeout));
  EXPECT_TRUE(LoggedWithinProcessorTime(log, 1, 2 * longest + 5000)) << "the hanging document holds the text";
}

// Keys typed one after another for a document that hangs in its parse each
// find the question to it under way: the document is replaced all the same,
// and, mended and saved meanwhile, shows the text typed last.
TEST_F(HostilePageTest, KeysTypedOneAfterAnotherForADocumentThatHangsHaveItReplaced) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(500);
  const int longest = Browser->AnswerLimit() * (1 + TLocalBrowser::LoadGraceInLimits);
  const QString hung = Path("site/hung.html");
  WriteText(hung, "<html><body><p id='marker'>hung</p><script>while (1) {}</script></body></html>");
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  Browser->ShowFile(hung);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Browser->InDocumentLoad(); }, LoadTimeout));
  for (int key = 0; key < 12; ++key) {
    Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed %1</p>").arg(key), hung);
    QTest::qWait(100);
  }
  ASSERT_TRUE(LoggedWithinProcessorTime(log, 1, 2 * longest + 5000)) << "the hanging document holds the text";
  WriteText(hung, "<html><body><p id='marker'>mended</p></body></html>");
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed 11"))) << log.join('\n').toStdString();
}

// Text put into a page whose parse waits (on a script from a server that has
// not answered) ends that parse in the page itself, whether or not the
// engine's stop has reached the renderer yet: when the script comes, the
// rest of the file is not added after the text.
TEST_F(HostilePageTest, TextPutIntoAPageWhoseParseWaitsIsTheWholePage) {
  QTcpServer late;
  ASSERT_TRUE(late.listen(QHostAddress::LocalHost));
  const QString page = Path("site/page.html");
  WriteText(page, QStringLiteral("<html><body><p id='marker'>page</p><script src='http://127.0.0.1:%1/late.js'>"
                                 "</script><p class='tail'>tail</p></body></html>")
                      .arg(late.serverPort()));
  ASSERT_TRUE(Show(page));
  ASSERT_TRUE(QTest::qWaitFor([&] { return late.hasPendingConnections(); }, LoadTimeout));
  QTcpSocket *request = late.nextPendingConnection();
  // Straight into the page, as when the engine's stop comes late.
  Browser->WebBrowser->page()->runJavaScript(QStringLiteral("KlPreview.setBody(\"<p id='marker'>typed</p>\")"),
                                             TEventHandler::WorldId);
  ASSERT_TRUE(WaitForMarker(QStringLiteral("typed")));
  request->write("HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nContent-Length: 0\r\n\r\n");
  request->flush();
  QTest::qWait(1500);
  EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('.tail').length")).toInt(), 0);
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('marker').textContent")).toString(), "typed");
}

namespace {

using KlTest::TLoadedProcessor;

// The renderer's times as a kernel that keeps no run-queue times gives them.
TRendererTimes WithoutRunQueueTimes(qint64 renderer) {
  TRendererTimes times = ReadRendererTimes(renderer);
  times.MainReady = -1;
  return times;
}

}  // namespace

// On a loaded machine a page that takes a while to take a text gets less of
// a processor than the clock's time: it keeps its limit in processor time
// and shows the text, not replaced, even beside more busy loops than the
// share of a processor an idle page is told apart by, and on a kernel that
// keeps no run-queue times. A page that loops on the text uses its time up
// all the same and is replaced.
TEST_F(HostilePageTest, APageSlowedByALoadedMachineTakesTheTextAndALoopingOneIsReplaced) {
  const QString page = Path("site/page.html");
  // On each text the page works through window.rounds, or loops for good on
  // a text that asks.
  WriteText(page, "<html><body><p id='marker'>page</p><script>new MutationObserver(() => {"
                  "if (document.getElementById('loop')) while (1) {}"
                  "let k = 0; for (let r = 0; r < window.rounds; ++r) for (let i = 0; i < 100000; ++i) k ^= i;"
                  "window.worked = k; }).observe(document.body, { childList: true });</script></body></html>");
  struct TCase {
    const char *Name;
    int BusyLoops;  // sharing the renderer's processor
    bool Loops;
    bool RunQueueTimes = true;  // the kernel keeps them
  };
  const TCase cases[] = {
      {"beside two busy loops", 2, false},
      {"beside twelve busy loops", 12, false},
      {"beside twelve busy loops, with no run-queue times", 12, false, false},
      {"a loop beside two busy loops", 2, true},
      {"a loop beside twelve busy loops, with no run-queue times", 12, true, false},
  };
  for (const TCase &c : cases) {
    QStringList log;
    Browser->SetPageLog([&log](const QString &text) { log << text; });
    Browser->SetAnswerLimit(1500);
    Browser->SetRendererTimesReader(c.RunQueueTimes ? ReadRendererTimes : WithoutRunQueueTimes);
    ASSERT_TRUE(Show(page)) << c.Name;
    const TLoadedProcessor loaded(Browser->WebBrowser->page()->renderProcessPid(), c.BusyLoops);
    // A quarter of the limit in processor time, counted beside the loops:
    // counted before them, the same rounds took the page from half a second
    // to over a second of processor time beside them, and on a machine
    // loaded beyond the loops (a processor shared with its twin thread)
    // half the limit, as counted, came to more than the whole.
    ASSERT_GT(RoundsForProcessorTime(Browser->AnswerLimit() / 4), 0) << c.Name;
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    QElapsedTimer typed;
    typed.start();
    Browser->ShowLiveText(c.Loops ? QStringLiteral("<p id='loop'>typed</p>") : QStringLiteral("<p id='marker'>typed</p>"),
                          page);
    if (c.Loops) {
      qint64 used = 0;
      EXPECT_TRUE(LoggedWithinProcessorTime(log, 1, 4 * Browser->AnswerLimit(), &used))
          << c.Name << ": kept after " << used << " ms of processor time";
      continue;
    }
    ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << c.Name << ": " << log.join('\n').toStdString();
    EXPECT_TRUE(log.isEmpty()) << c.Name << ": replaced after " << typed.elapsed()
                               << " ms: " << log.join('\n').toStdString();
    EXPECT_TRUE(WaitForMarker(QStringLiteral("typed"))) << c.Name;
  }
}

// A page whose own load works for seconds of processor time, on a processor
// it shares with busy loops, is charged for the processor time it gets, not
// the clock's: typed into as it works, it is not replaced, and shows the text.
TEST_F(HostilePageTest, TextTypedWhileALoadedMachineSlowsAPagesLoadWaitsForIt) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(500);
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  const int roundsPerSecond = RoundsPerSecond();
  ASSERT_GT(roundsPerSecond, 0);
  const QString busy = Path("site/busy.html");
  WriteText(busy, "<html><body><p id='marker'>busy</p><script>" + Rounds(3 * roundsPerSecond) + "</script></body></html>");
  const TLoadedProcessor loaded(Browser->WebBrowser->page()->renderProcessPid(), 2);
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowFile(busy);
  QTest::qWait(1500);
  QElapsedTimer typed;
  typed.start();
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), busy);
  ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << log.join('\n').toStdString();
  EXPECT_TRUE(log.isEmpty()) << "replaced after " << typed.elapsed() << " ms: " << log.join('\n').toStdString();
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
}

// The same work after the document's first screen, while its load still
// runs (a picture from a server that never answers), holds back the first
// text typed: it waits behind that work as in the load, not replaced. Once a
// text is in, the load is over (a page that loops then is replaced within
// the limit, as a page idle in a long load shows).
TEST_F(HostilePageTest, TheFirstTextForAPageShownWhileALoadedMachineSlowsItsLoadWaitsForIt) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(500);
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QString page = PageWithASilentPicture(silent.serverPort());
  WriteText(Path("site/fixed.html"), "<html><body><p id='marker'>fixed</p></body></html>");
  ASSERT_TRUE(Show(Path("site/fixed.html")));
  const int roundsPerSecond = RoundsPerSecond();
  ASSERT_GT(roundsPerSecond, 0);
  ASSERT_TRUE(Show(page));
  ASSERT_TRUE(Browser->WebBrowser->page()->isLoading());
  const TLoadedProcessor loaded(Browser->WebBrowser->page()->renderProcessPid(), 2);
  Eval(QStringLiteral("setTimeout(() => { %1 }, 0)").arg(Rounds(4 * roundsPerSecond)));
  QTest::qWait(300);
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  QElapsedTimer typed;
  typed.start();
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << log.join('\n').toStdString();
  EXPECT_TRUE(log.isEmpty()) << "replaced after " << typed.elapsed() << " ms: " << log.join('\n').toStdString();
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
}

// Styling and laying out a text runs none of the page's scripts and always
// ends: a text whose thousands of elements each meet thousands of rules the
// engine must try one by one is shown, however many times the limit that
// takes, and however small a share of a processor the machine leaves it. A
// page whose own script loops on the text, after its layout or as it goes
// in, is still replaced.
TEST_F(HostilePageTest, ATextLongToLayOutIsShownAndALoopOnItIsReplaced) {
  QString rules;
  for (int i = 0; i < 30000; ++i)
    rules += QStringLiteral("[class*=\"r%1z\"]{color:red}\n").arg(i);
  struct TCase {
    const char *Name;
    const char *Script;
    int Elements;
    int BusyLoops;  // sharing the renderer's processor
    bool Replaced;
  };
  const TCase cases[] = {
      {"no script", "", 6000, 0, false},
      {"no script, beside ten busy loops", "", 1500, 10, false},
      {"a loop once the text is in",
       "new MutationObserver(() => { while (1) {} }).observe(document.body, { childList: true });", 6000, 0, true},
      {"a loop as the text goes in", "document.body.addEventListener('DOMNodeInserted', () => { while (1) {} });",
       6000, 0, true},
      // The page's script, run as the text goes in, leaves the text's layout
      // nothing to measure, then loops once the putting in has failed.
      {"a loop after the body is taken away as the text goes in",
       "document.addEventListener('DOMNodeInserted', () => { if (!document.body) return;"
       " document.body.remove(); Promise.resolve().then(() => { while (1) {} }); });",
       6000, 0, true},
      {"a loop after the whole document is taken away as the text goes in",
       "document.addEventListener('DOMNodeInserted', () => { if (!document.documentElement) return;"
       " document.documentElement.remove(); Promise.resolve().then(() => { while (1) {} }); });",
       6000, 0, true},
  };
  for (const TCase &c : cases) {
    // A preview of its own: the page of the case before, which a loaded
    // machine may keep busy for long, is not left by this one's load.
    Browser.reset();
    ASSERT_TRUE(Open()) << c.Name;
    QStringList log;
    Browser->SetPageLog([&log](const QString &line) { log << line; });
    Browser->SetAnswerLimit(500);
    const QString page = Path("site/heavy.html");
    WriteText(page, "<html><head><style>" + rules + "</style></head><body><p id='marker'>page</p><script>" +
                        c.Script + "</script></body></html>");
    ASSERT_TRUE(Show(page)) << c.Name;
    QString text = QStringLiteral("<p id='marker'>typed</p>");
    for (int i = 0; i < c.Elements; ++i)
      text += QStringLiteral("<i class='a b'>x</i>");
    const TLoadedProcessor loaded(Browser->WebBrowser->page()->renderProcessPid(), c.BusyLoops);
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    QElapsedTimer typed;
    typed.start();
    Browser->ShowLiveText(text, page);
    if (c.Replaced) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !log.isEmpty(); }, LoadedMachineTimeout)) << c.Name << ": the looping page was kept";
      EXPECT_TRUE(live.isEmpty()) << c.Name;
      continue;
    }
    ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << c.Name << ": " << log.join('\n').toStdString();
    EXPECT_TRUE(log.isEmpty()) << c.Name << ": replaced after " << typed.elapsed() << " ms";
    EXPECT_TRUE(WaitForMarker(QStringLiteral("typed"))) << c.Name;
  }
}

// A page asked whether it may be left, on a loaded machine, is charged the
// processor time it gets, as typed text is: one only slow to answer (busy in
// a script when asked, or in its pagehide as it is left) is left for the next
// file and not replaced. One that loops as it is left uses its limit up and
// is replaced all the same.
TEST_F(HostilePageTest, APageSlowToLeaveOnALoadedMachineIsNotReplacedAndALoopingOneIs) {
  const QString next = Path("site/next.html");
  WriteText(next, "<html><body><p id='marker'>next</p></body></html>");
  struct TCase {
    const char *Name;
    const char *Script;  // window.work() works through window.rounds
    bool Loops;
  };
  const TCase cases[] = {
      {"busy in a script when asked", "setTimeout(() => window.work(), 0);", false},
      {"busy in its pagehide", "addEventListener('pagehide', () => window.work());", false},
      {"looping in its pagehide", "addEventListener('pagehide', () => { while (1) {} });", true},
  };
  int row = 0;
  for (const TCase &c : cases) {
    QStringList log;
    Browser->SetPageLog([&log](const QString &text) { log << text; });
    Browser->SetAnswerLimit(1000);
    const QString page = Path(QStringLiteral("site/leaving%1.html").arg(row++));
    WriteText(page, "<html><body><p id='marker'>page</p><script>window.work = () => { let k = 0;"
                    " for (let r = 0; r < window.rounds; ++r) for (let i = 0; i < 100000; ++i) k ^= i;"
                    " window.worked = k; };</script></body></html>");
    ASSERT_TRUE(Show(page)) << c.Name;
    const TLoadedProcessor loaded(Browser->WebBrowser->page()->renderProcessPid(), 12);
    // Well within the limit in processor time, many times it on the clock.
    ASSERT_GT(RoundsForProcessorTime(500), 0) << c.Name;
    Eval(QString::fromLatin1(c.Script));
    QElapsedTimer asked;
    asked.start();
    Browser->ShowFile(next);
    if (c.Loops) {
      EXPECT_TRUE(LoggedWithinProcessorTime(log, 1, 4 * Browser->AnswerLimit())) << c.Name << ": kept";
    } else {
      EXPECT_TRUE(WaitForMarker(QStringLiteral("next"))) << c.Name;
      EXPECT_TRUE(log.isEmpty()) << c.Name << ": replaced after " << asked.elapsed()
                                 << " ms: " << log.join('\n').toStdString();
    }
    EXPECT_TRUE(WaitForMarker(QStringLiteral("next"))) << c.Name;
  }
}

// A page whose next document is slow to come (its server holds the answer)
// is asked while the engine still waits, and answers: it has not been left
// yet. Once the document comes, the page loops in its pagehide: it is
// replaced all the same, and the next document shows in the new page.
TEST_F(HostilePageTest, APageThatAnswersBeforeItIsLeftAndLoopsAsItIsLeftIsReplaced) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  const QMap<QByteArray, QByteArray> pages = {
      {"/leaving.html",
       "<html><body><p id='marker'>page</p><script>addEventListener('pagehide', () => { while (1) {} });"
       "</script></body></html>"},
      {"/next.html", "<html><body><p id='marker'>next</p></body></html>"}};
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket *> held;
  bool holding = true;
  const auto answer = [&pages](QTcpSocket *socket, const QByteArray &name) {
    const QByteArray body = pages.value(name);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
  };
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    while (QTcpSocket *socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
        const QByteArray name = socket->readAll().split(' ').value(1);
        if (name == "/next.html" && holding)
          held.push_back(socket);
        else
          answer(socket, name);
      });
    }
  });
  const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
  ASSERT_TRUE(Show(address + "leaving.html"));
  Browser->ShowFile(address + "next.html");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !held.empty(); }, LoadedMachineTimeout));
  // Long enough for the page to be asked while it waits, on a machine that
  // is not loaded; a loaded one may ask it later, which the page must pass
  // all the same.
  QTest::qWait(3 * Browser->AnswerLimit());
  EXPECT_TRUE(log.isEmpty()) << "replaced before it was left: " << log.join('\n').toStdString();
  holding = false;
  for (QTcpSocket *socket : held)
    answer(socket, "/next.html");
  EXPECT_TRUE(LoggedWithinProcessorTime(log, 1, 4 * Browser->AnswerLimit())) << "kept";
  EXPECT_TRUE(WaitForMarker(QStringLiteral("next")));
}

// A renderer that ends while a text is in its hands answers nothing more:
// the page is made again at once, with the document and that text, and the
// log says the renderer ended, without waiting for the next key.
TEST_F(HostilePageTest, ARendererThatEndsWhileTakingATextShowsItInANewOne) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(15000);
  const QString page = Path("site/page.html");
  // The page works on each text for seconds, well within the limit; its
  // renderer is ended meanwhile.
  WriteText(page, "<html><body><p id='marker'>page</p><script>new MutationObserver(() => {"
                  "const t = Date.now(); while (Date.now() < t + 3000) {} }).observe(document.body, { childList: true });"
                  "</script></body></html>");
  ASSERT_TRUE(Show(page));
  const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  QTest::qWait(500);
  ASSERT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)}), 0);
  ASSERT_TRUE(ended.wait(LoadTimeout));
  ASSERT_TRUE(live.wait(LoadTimeout)) << log.join('\n').toStdString();
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("表示プロセスが終了した"))) << log[0].toStdString();
  EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer);
}

// A renderer that ends while the page is idle, or while it is being left
// (busy in its pagehide, well within the limit), is no page that does not
// answer: the next file shows, and the log says the renderer ended, never
// that the page did not answer.
TEST_F(HostilePageTest, ARendererThatEndsIdleOrWhileLeftIsNotReportedAsNotAnswering) {
  const QString next = Path("site/next.html");
  WriteText(next, "<html><body><p id='marker'>next</p></body></html>");
  struct TCase {
    const char *Name;
    const char *Script;
    bool KillWhileLeaving;
  };
  const TCase cases[] = {
      {"idle", "", false},
      {"busy in its pagehide", "addEventListener('pagehide', () => { const t = Date.now(); while (Date.now() < t + 3000) {} });",
       true},
  };
  int row = 0;
  for (const TCase &c : cases) {
    QStringList log;
    Browser->SetPageLog([&log](const QString &text) { log << text; });
    Browser->SetAnswerLimit(15000);
    const QString page = Path(QStringLiteral("site/ending%1.html").arg(row++));
    WriteText(page, QStringLiteral("<html><body><p id='marker'>page</p><script>%1</script></body></html>").arg(c.Script));
    ASSERT_TRUE(Show(page)) << c.Name;
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
    if (c.KillWhileLeaving) {
      Browser->ShowFile(next);
      QTest::qWait(500);
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)}), 0);
    ASSERT_TRUE(ended.wait(LoadTimeout)) << c.Name;
    if (!c.KillWhileLeaving)
      Browser->ShowFile(next);
    EXPECT_TRUE(WaitForMarker(QStringLiteral("next"))) << c.Name;
    ASSERT_EQ(log.size(), 1) << c.Name << ": " << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("表示プロセスが終了した"))) << c.Name << ": " << log[0].toStdString();
    // The renderer ended holding the page left or the file on its way.
    EXPECT_TRUE(log[0].contains(QFileInfo(page).fileName()) || (c.KillWhileLeaving && log[0].contains("next.html")))
        << c.Name << ": " << log[0].toStdString();
  }
}

// A renderer that ends while its page is idle would leave the view empty
// until the next request: the page is made again at once, with the file or
// the text it showed, and the log says the renderer ended. A renderer ending
// again before anything is asked is left so, as a page that ends its own
// renderer would be loaded again and again; the next text shows.
TEST_F(HostilePageTest, ARendererThatEndsWhileIdleHasItsPageShownAgain) {
  struct TCase {
    const char *Name;
    QString Typed;
    QString Shown;
  };
  // A large text is kept in less room once sent: it comes back whole.
  const QString large = QStringLiteral("<p id='marker'>大きな文書</p><!--") +
                        QString(TKeptText::NarrowFromUnits, u'x') + QStringLiteral("-->");
  const TCase cases[] = {
      {"a file", QString(), QStringLiteral("page")},
      {"typed text", QStringLiteral("<p id='marker'>typed</p>"), QStringLiteral("typed")},
      {"a large typed text", large, QStringLiteral("大きな文書")},
  };
  const auto endRenderer = [this] {
    QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    EXPECT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)}), 0);
    EXPECT_TRUE(ended.wait(LoadTimeout));
    return renderer;
  };
  int row = 0;
  for (const TCase &c : cases) {
    QStringList log;
    Browser->SetPageLog([&log](const QString &text) { log << text; });
    const QString page = Path(QStringLiteral("site/idle%1.html").arg(row++));
    WriteText(page, "<html><body><p id='marker'>page</p></body></html>");
    ASSERT_TRUE(Show(page)) << c.Name;
    if (!c.Typed.isNull()) {
      QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
      Browser->ShowLiveText(c.Typed, page);
      ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << c.Name;
    }
    const qint64 renderer = endRenderer();
    EXPECT_TRUE(WaitForMarker(c.Shown)) << c.Name;
    EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer) << c.Name;
    ASSERT_EQ(log.size(), 1) << c.Name << ": " << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("表示プロセスが終了した"))) << c.Name << ": " << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QFileInfo(page).fileName())) << c.Name << ": " << log[0].toStdString();
  }
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  endRenderer();
  QTest::qWait(500);
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>again</p>"), Path("site/idle1.html"));
  EXPECT_TRUE(WaitForMarker(QStringLiteral("again")));
  EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();
}

// A page that ends its own renderer in its load (here each renderer is ended
// as the document's script waits in its parse) has its page made again once,
// not at every load: the view is left so until the user next asks for
// something, and the next key shows the text in a new page.
TEST_F(HostilePageTest, APageThatEndsItsRendererInItsLoadIsNotLoadedAgainAndAgain) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  // Nothing asked of the renderer that ended is reported unanswered either.
  Browser->SetAnswerLimit(1000);
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QString page = Path("site/page.html");
  WriteText(page, QStringLiteral("<html><body><p id='marker'>page</p><script>"
                                 "try { const x = new XMLHttpRequest(); x.open('GET', 'http://127.0.0.1:%1/', false);"
                                 " x.send(); } catch (e) {}</script></body></html>")
                      .arg(silent.serverPort()));
  // Ends the renderer once its document waits in its parse; false if no
  // document of a new renderer got that far.
  const auto endRendererInLoad = [&] {
    if (!QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, LoadedMachineTimeout))
      return false;
    // The server keeps the request open, unanswered.
    silent.nextPendingConnection();
    QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)});
    return ended.wait(LoadTimeout);
  };
  Browser->ShowFile(page);
  ASSERT_TRUE(endRendererInLoad());
  ASSERT_TRUE(endRendererInLoad()) << "the page was not loaded again once";
  QTest::qWait(3000);
  EXPECT_FALSE(silent.hasPendingConnections()) << "loaded again after its renderer ended a second time";
  EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();
  silent.close();
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << log.join('\n').toStdString();
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
  EXPECT_EQ(log.size(), 2) << log.join('\n').toStdString();
}

// A page whose renderer ends again once made again (as one that runs out of
// memory does, each time it is loaded) is not given a renderer again for the
// same load: the pane says why it shows nothing, and a save or a text of
// about the size it ended on leaves it so. A text less than half that size,
// or another document, shows again.
TEST_F(HostilePageTest, APageWhoseRendererEndsAgainIsGivenUpUntilItShrinks) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  const QString page = Path("site/heavy.html");
  const QString filler = QString(400, u'x');
  WriteText(page, "<html><body><p id='marker'>page</p><!--" + filler + "--></body></html>");
  const auto endRenderer = [this] {
    QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    EXPECT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)}), 0);
    EXPECT_TRUE(ended.wait(LoadTimeout));
  };
  ASSERT_TRUE(Show(page));
  EXPECT_EQ(Browser->EndNotice(), nullptr);
  {
    QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
    endRenderer();
    ASSERT_TRUE(shown.wait(LoadedMachineTimeout)) << "made again once by itself";
  }
  endRenderer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Browser->EndNotice() != nullptr; }, LoadTimeout));
  EXPECT_EQ(Browser->EndNotice()->text(), TLocalBrowser::EndNoticeText(page));
  EXPECT_TRUE(Browser->EndNotice()->isVisible());
  EXPECT_FALSE(Browser->WebBrowser->isVisible());
  EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();

  // Refused at once: nothing is asked of any renderer.
  const QString sameSize = "<p id='marker'>typed</p><!--" + filler + "-->";
  const QString small = QStringLiteral("<p id='marker'>typed small</p>");
  Browser->ShowFile(page);
  EXPECT_FALSE(Browser->Loading()) << "the same file again";
  Browser->ShowLiveText(sameSize, page);
  EXPECT_FALSE(Browser->Loading()) << "a text of the same size";
  ASSERT_NE(Browser->EndNotice(), nullptr);

  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(small, page);
  EXPECT_EQ(Browser->EndNotice(), nullptr);
  EXPECT_TRUE(Browser->WebBrowser->isVisible());
  ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << log.join('\n').toStdString();
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed small")));

  // Another document starts the count again, and is shown at once.
  endRenderer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Browser->EndNotice() != nullptr; }, LoadTimeout));
  const QString other = Path("site/other.html");
  WriteText(other, "<html><body><p id='marker'>other</p></body></html>");
  ASSERT_TRUE(Show(other));
  EXPECT_EQ(Browser->EndNotice(), nullptr);
  EXPECT_TRUE(WaitForMarker(QStringLiteral("other")));
  {
    QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
    endRenderer();
    ASSERT_TRUE(shown.wait(LoadedMachineTimeout)) << "another document is made again by itself";
  }
  EXPECT_EQ(Browser->EndNotice(), nullptr);
}

// A renderer stopped by the system answers nothing and works at nothing: its
// page is replaced within the limit, the typed text shows in the new one,
// and the old renderer let go on afterwards changes nothing shown.
TEST_F(HostilePageTest, AStoppedRendererHasItsPageReplacedWithTheTypedText) {
  QStringList log;
  Browser->SetPageLog([&log](const QString &text) { log << text; });
  Browser->SetAnswerLimit(1000);
  const QString page = Path("site/stopped.html");
  WriteText(page, "<html><body><p id='marker'>page</p></body></html>");
  ASSERT_TRUE(Show(page));
  const QString renderer = QString::number(Browser->WebBrowser->page()->renderProcessPid());
  ASSERT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-STOP"), renderer}), 0);
  QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
  const bool shown = live.wait(LoadTimeout);
  QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-CONT"), renderer});
  ASSERT_TRUE(shown) << log.join('\n').toStdString();
  EXPECT_TRUE(WaitForMarker(QStringLiteral("typed")));
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("応答しない"))) << log[0].toStdString();
  Browser->ShowLiveText(QStringLiteral("<p id='marker'>again</p>"), page);
  EXPECT_TRUE(WaitForMarker(QStringLiteral("again")));
  EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();
}

// Only a page whose own thread stops answering is replaced: one busy in
// short bursts between sleeps takes the typed text as it is; one that
// rewrote itself into a loop is replaced, and the text shows in the new page.
TEST_F(HostilePageTest, TypedTextReplacesOnlyAPageThatStoppedAnswering) {
  struct TCase {
    const char *Name;
    const char *Script;
    bool Loops;
  };
  const TCase cases[] = {
      {"busy in bursts between sleeps",
       "setInterval(() => { const t = performance.now(); while (performance.now() < t + 30) {} }, 1);", false},
      {"rewritten into a loop",
       "setTimeout(() => { document.open(); document.write(\"<p id='marker'>rewritten</p><script>"
       "setTimeout(() => { while (1) {} }, 300);<\\/script>\"); document.close(); }, 0);",
       true},
  };
  int row = 0;
  for (const TCase &c : cases) {
    QStringList log;
    Browser->SetPageLog([&log](const QString &text) { log << text; });
    Browser->SetAnswerLimit(1500);
    const QString page = Path(QStringLiteral("site/answering%1.html").arg(row++));
    WriteText(page, QStringLiteral("<html><body><p id='marker'>page</p><script>%1</script></body></html>").arg(c.Script));
    ASSERT_TRUE(Show(page)) << c.Name;
    QTest::qWait(1000);
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    Browser->ShowLiveText(QStringLiteral("<p id='marker'>typed</p>"), page);
    ASSERT_TRUE(live.wait(LoadedMachineTimeout)) << c.Name;
    EXPECT_TRUE(WaitForMarker(QStringLiteral("typed"))) << c.Name;
    EXPECT_EQ(log.size(), c.Loops ? 1 : 0) << c.Name << ": " << log.join('\n').toStdString();
  }
}
