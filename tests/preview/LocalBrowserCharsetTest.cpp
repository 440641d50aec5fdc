// The charset menu: the page shown, and its frames, read again in the code
// the user chose whatever they declare, until another page is shown.
#include "LocalBrowserFixture.h"

#include "documents/Textfileencoding.h"
#include "preview/PagePolicy.h"

#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

const QString Japanese = QStringLiteral("日本語の本文です。内容を確かめます。");

class LocalBrowserCharsetTest : public LocalBrowserTest {
 protected:
  void SetUp() override {
    LocalBrowserTest::SetUp();
    // The charset menu of the windows: three radio items, one per kind.
    auto *group = new QActionGroup(&Menu);
    for (const char *caption : {"&UTF-8", "&EUC-JP", "&SJIS"}) {
      QAction *item = Menu.addAction(QString::fromLatin1(caption));
      item->setCheckable(true);
      group->addAction(item);
    }
    Button.setMenu(&Menu);
    Browser->SetEncodingButton(&Button);
  }
  // The kind the menu marks, -1 for none.
  int Marked() const {
    const QList<QAction *> items = Menu.actions();
    for (int kind = 0; kind < items.size(); ++kind)
      if (items[kind]->isChecked())
        return kind;
    return -1;
  }

  void WriteBytes(const QString &name, const QString &text, TFileCode code) {
    QByteArray bytes;
    ASSERT_TRUE(Textfileencoding::EncodeText(text, code, bytes));
    QDir().mkpath(Path("site"));
    QFile file(Path("site/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A page of one paragraph, written in one code and declaring another.
  void WritePage(const QString &name, const QString &declared, TFileCode code) {
    const QString head = declared.isEmpty() ? QString() : "<meta charset='" + declared + "'>";
    WriteBytes(name, "<html><head>" + head + "</head><body><p id='t'>" + Japanese + "</p></body></html>", code);
  }
  bool Choose(int kind) {
    QSignalSpy spy(Browser.get(), &TLocalBrowser::DocumentShown);
    Browser->SetCharset(kind);
    return spy.wait(LoadTimeout);
  }
  QString Shown() { return Eval(QStringLiteral("document.getElementById('t').textContent")).toString(); }

  QMenu Menu;
  QToolButton Button;
};

TEST_F(LocalBrowserCharsetTest, TheChosenCodeReadsThePageWhateverItDeclares) {
  struct TRow {
    const char *Name;
    const char *Declared;
    TFileCode Written;
    int Chosen;
    const char *Button;
    bool ReadsRight;
  };
  const TRow rows[] = {
      // Undeclared UTF-8 read as Shift_JIS is no longer the text.
      {"plain.html", "", fcUTF8U, 2, "SHIFT_JIS", false},
      {"plain.html", "", fcUTF8U, 0, "UTF-8", true},
      // A page that names the wrong code is read right in the one chosen.
      {"wrong.html", "shift_jis", fcEUC, 1, "EUC-JP", true},
      {"declared.html", "shift_jis", fcANSI, 0, "UTF-8", false},
      {"declared.html", "shift_jis", fcANSI, 2, "SHIFT_JIS", true},
  };
  for (const TRow &row : rows) {
    const QString name = QString::fromLatin1(row.Name);
    WritePage(name, QString::fromLatin1(row.Declared), row.Written);
    if (Browser->CurrentUrl != Path("site/" + name)) {
      ASSERT_TRUE(Show(Path("site/" + name))) << row.Name;
    }
    ASSERT_TRUE(Choose(row.Chosen)) << row.Name << ' ' << row.Chosen;
    EXPECT_EQ(Button.text(), QString::fromLatin1(row.Button)) << row.Name << ' ' << row.Chosen;
    EXPECT_EQ(Shown() == Japanese, row.ReadsRight) << row.Name << ' ' << row.Chosen;
  }
}

// A page longer than the start read for a policy, that has begun its body
// without one, is shown by its file address; read in a chosen code, it comes
// through the preview's own scheme, which names that code.
TEST_F(LocalBrowserCharsetTest, ALongPageWithoutAPolicyIsReadInTheChosenCodeToo) {
  WriteBytes("long.html",
             "<html><head><meta charset='shift_jis'></head><body><p id='t'>" + Japanese +
                 "</p><!--" + QString(PagePolicy::DeclarationBytes, u'x') + "--></body></html>",
             fcEUC);
  ASSERT_TRUE(Show(Path("site/long.html")));
  EXPECT_TRUE(Browser->WebBrowser->url().isLocalFile());
  EXPECT_NE(Shown(), Japanese);
  ASSERT_TRUE(Choose(1));
  EXPECT_EQ(Shown(), Japanese);
  EXPECT_FALSE(Browser->WebBrowser->url().isLocalFile());
}

TEST_F(LocalBrowserCharsetTest, TheChoiceHoldsForThePageUntilAnotherIsShown) {
  WritePage("wrong.html", "shift_jis", fcEUC);
  WritePage("other.html", "utf-8", fcUTF8U);
  ASSERT_TRUE(Show(Path("site/wrong.html")));
  EXPECT_NE(Shown(), Japanese);
  EXPECT_EQ(Marked(), -1);
  ASSERT_TRUE(Choose(1));
  // Shown again, as after a save.
  ASSERT_TRUE(Show(Path("site/wrong.html")));
  EXPECT_EQ(Shown(), Japanese);
  EXPECT_EQ(Button.text(), QStringLiteral("EUC-JP"));
  EXPECT_EQ(Marked(), 1);
  // Another page, as after a switch of tabs: the choice is forgotten, and
  // the menu marks none.
  ASSERT_TRUE(Show(Path("site/other.html")));
  EXPECT_EQ(Shown(), Japanese);
  EXPECT_EQ(Button.text(), QStringLiteral("UTF-8"));
  EXPECT_EQ(Marked(), -1);
  ASSERT_TRUE(Show(Path("site/wrong.html")));
  EXPECT_NE(Shown(), Japanese);
  EXPECT_EQ(Button.text(), QStringLiteral("SHIFT_JIS"));
}

// A page made again after its renderer ended is still read in the code
// chosen for it.
TEST_F(LocalBrowserCharsetTest, TheChoiceHoldsWhenTheRendererEnds) {
  WritePage("wrong.html", "shift_jis", fcEUC);
  ASSERT_TRUE(Show(Path("site/wrong.html")));
  ASSERT_TRUE(Choose(1));
  ASSERT_EQ(Shown(), Japanese);
  QSignalSpy shown(Browser.get(), &TLocalBrowser::DocumentShown);
  QSignalSpy ended(Browser->WebBrowser->page(), &QWebEnginePage::renderProcessTerminated);
  const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
  ASSERT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(renderer)}), 0);
  ASSERT_TRUE(ended.wait(LoadTimeout));
  ASSERT_TRUE(shown.wait(LoadedMachineTimeout));
  EXPECT_NE(Browser->WebBrowser->page()->renderProcessPid(), renderer);
  EXPECT_EQ(Shown(), Japanese);
  EXPECT_EQ(Button.text(), QStringLiteral("EUC-JP"));
}

TEST_F(LocalBrowserCharsetTest, AFrameIsReadInTheChosenCodeAndStaysAnotherOrigin) {
  // The frame says what it reads until heard: the page's listener may come
  // after the frame's load.
  WriteBytes("frame.html",
             "<html><head><meta charset='shift_jis'></head><body><p id='t'>" + Japanese +
                 "</p><script>setInterval(() => parent.postMessage([document.characterSet, "
                 "document.getElementById('t').textContent], '*'), 100)</script></body></html>",
             fcUTF8U);
  WriteText(Path("site/page.html"),
            "<html><head><meta charset='utf-8'></head><body><p id='t'>" + Japanese +
                "</p><iframe src='frame.html'></iframe><script>"
                "addEventListener('message', e => { window.told = e.data; });</script></body></html>");
  ASSERT_TRUE(Show(Path("site/page.html")));
  ASSERT_TRUE(WaitFor(QStringLiteral("Array.isArray(window.told)")));
  EXPECT_EQ(Eval(QStringLiteral("window.told[0]")).toString(), QStringLiteral("Shift_JIS"));
  ASSERT_TRUE(Choose(0));
  ASSERT_TRUE(WaitFor(QStringLiteral("Array.isArray(window.told)")));
  const QVariantList told = Eval(QStringLiteral("window.told")).toList();
  ASSERT_EQ(told.size(), 2);
  EXPECT_EQ(told[0].toString(), QStringLiteral("UTF-8"));
  EXPECT_EQ(told[1].toString(), Japanese);
  EXPECT_EQ(Shown(), Japanese);
  EXPECT_EQ(Button.text(), QStringLiteral("UTF-8"));
  EXPECT_EQ(Eval(QStringLiteral("(function () { try { return frames[0].document.body.textContent; }"
                                " catch (e) { return 'refused'; } })()"))
                .toString(),
            QStringLiteral("refused"));
}

}  // namespace
