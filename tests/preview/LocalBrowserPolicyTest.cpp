// A page's own Content-Security-Policy in the preview: what it allows of the
// page's own files shows, what it forbids stays out, and the page's scripts
// read its files no more than without a policy.
#include "LocalBrowserFixture.h"

#include "preview/PagePolicy.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <tuple>

namespace {

class LocalBrowserPolicyTest : public LocalBrowserTest {
 protected:
  // The page in UTF-16 when asked, as the editor saves it: little-endian with
  // its byte-order mark.
  void WriteSite(const QString &policy, const QString &headBefore = QString(), bool utf16 = false) {
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    QImage(3, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    QDir().mkpath(Path("site"));
    QFile image(Path("site/p.png"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(picture);
    image.close();
    // Said in the sheet: a sheet that names no charset is read in the page's.
    WriteText(Path("site/a.css"), "@charset \"utf-8\"; #t { color: rgb(1, 2, 3); }");
    const QString page = "<html><head><meta charset='" + QString::fromLatin1(utf16 ? "utf-16" : "utf-8") + "'>" +
                         headBefore + "<meta http-equiv='Content-Security-Policy' content=\"" + policy +
                         "\"><link rel='stylesheet' href='a.css'></head><body><p id='t'>text</p>"
                         "<img id='i' src='p.png'></body></html>";
    QFile file(Path("site/page.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QStringEncoder encoder(utf16 ? QStringConverter::Utf16LE : QStringConverter::Utf8,
                           utf16 ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    file.write(encoder.encode(page));
  }
  QString Color() {
    return Eval(QStringLiteral("getComputedStyle(document.getElementById('t')).color")).toString();
  }
};

TEST_F(LocalBrowserPolicyTest, APolicyOfSelfShowsThePagesOwnSheetAndPicture) {
  // The quotes as character references too, as template tools write them.
  // After a head's large inline sheet as well.
  const QString inlineSheet = "<style>/*" + QString(100000, u'x') + "*/</style>";
  // A policy past many MiB of inline sheets is seen as well.
  const QString largeSheets = "<style>/*" + QString(5 * 1024 * 1024, u'x') + "*/</style>";
  // A policy past the start read for one, after a blank written as a
  // character reference: the head goes on.
  const QString blankReference = "&#10;" + QString(PagePolicy::DeclarationBytes, u' ');
  // And a page in UTF-16.
  const std::tuple<QString, QString, bool> sites[] = {
      {QStringLiteral("default-src 'self'"), QString(), false},
      {QStringLiteral("default-src &#39;self&#39;"), QString(), false},
      {QStringLiteral("default-src 'self'"), inlineSheet, false},
      {QStringLiteral("default-src 'self'"), largeSheets, false},
      {QStringLiteral("default-src 'self'"), blankReference, false},
      {QStringLiteral("default-src 'self'"), QString(), true}};
  for (const auto &[policy, headBefore, utf16] : sites) {
    WriteSite(policy, headBefore, utf16);
    ASSERT_TRUE(Show(Path("site/page.html")));
    ASSERT_TRUE(WaitFor(QStringLiteral("document.getElementById('i').complete")))
        << policy.toStdString() << ' ' << headBefore.size();
    // The page is served to its end: its load finishes.
    EXPECT_TRUE(WaitFor(QStringLiteral("document.readyState === 'complete'")))
        << policy.toStdString() << ' ' << headBefore.size();
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 3)
        << policy.toStdString() << ' ' << headBefore.size();
    EXPECT_EQ(Color(), QStringLiteral("rgb(1, 2, 3)"))
        << policy.toStdString() << ' ' << headBefore.size();
    // Still another origin's files to the page's scripts.
    EXPECT_EQ(Eval(QStringLiteral("(function () { try { const s = document.styleSheets; return "
                                  "s[s.length - 1].cssRules.length; }"
                                  " catch (e) { return 'refused'; } })()"))
                  .toString(),
              QStringLiteral("refused"));
    EXPECT_EQ(Browser->CurrentUrl, Path("site/page.html"));
  }
}

TEST_F(LocalBrowserPolicyTest, APolicyThatForbidsThemStillRefusesThem) {
  WriteSite(QStringLiteral("default-src 'self'; style-src 'none'; img-src https:"));
  ASSERT_TRUE(Show(Path("site/page.html")));
  ASSERT_TRUE(WaitFor(QStringLiteral("document.getElementById('i').complete")));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 0);
  EXPECT_EQ(Color(), QStringLiteral("rgb(0, 0, 0)"));
}

// A page that requires trusted types of its scripts, and names the policies
// they may make, still takes the typed text, while its own scripts stay
// refused a plain string.
TEST_F(LocalBrowserPolicyTest, LiveTextReachesAPageThatRequiresTrustedTypes) {
  for (const QString policy : {QStringLiteral("require-trusted-types-for 'script'"),
                               QStringLiteral("require-trusted-types-for 'script'; trusted-types page-only")}) {
    WriteSite(policy);
    ASSERT_TRUE(Show(Path("site/page.html"))) << policy.toStdString();
    QSignalSpy live(Browser.get(), &TLocalBrowser::LiveTextShown);
    Browser->ShowLiveText(QStringLiteral("<p id='t'>typed</p>"), Path("site/page.html"));
    ASSERT_TRUE(live.wait(LoadTimeout)) << policy.toStdString();
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(), QStringLiteral("typed"))
        << policy.toStdString();
    EXPECT_EQ(Color(), QStringLiteral("rgb(1, 2, 3)")) << policy.toStdString();
    EXPECT_EQ(Eval(QStringLiteral("(function () { try { document.body.innerHTML = '<b>x</b>'; return 'taken'; }"
                                  " catch (e) { return 'refused'; } })()"))
                  .toString(),
              QStringLiteral("refused"))
        << policy.toStdString();
  }
}

}  // namespace
