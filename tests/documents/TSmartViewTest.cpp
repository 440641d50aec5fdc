#include "documents/TSmartView.h"

#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Records the private messages the bar posts.
class MessageSink : public QObject {
public:
  std::vector<std::intptr_t> Indexes;

protected:
  bool event(QEvent *event) override {
    if (event->type() != TPrivateMessageEvent::EventType())
      return QObject::event(event);
    auto *message = static_cast<TPrivateMessageEvent *>(event);
    if (message->Message() == UM_OPENRELATIVE)
      Indexes.push_back(message->LParam());
    return true;
  }
};

class TSmartViewTest : public ::testing::Test {
protected:
  TSmartViewTest() : View(&Sink, &Bar, &Html) {
    View.ActiveFilePath = [this] { return Active; };
    View.LockRelativeFilesModeClick = [this] {
      ++LockClicks;
      View.IsLocked() ? View.Unlock() : View.Lock();
    };
    View.OpenFile = [this](const QString &path) { Opened << path; };
  }

  QString Write(const QString &name, const QByteArray &text) {
    const QString path = Dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }

  QStringList Names() const {
    QStringList names;
    for (int index = 0; index < View.Count(); ++index)
      names << (View.GetItem(index)->Kind == 1 ? QStringLiteral("|") : View.GetItem(index)->Name);
    return names;
  }

  QString Page() {
    Write(QStringLiteral("css/a.css"), "@import url(\"c.css\");\nbody{}");
    Write(QStringLiteral("css/b.css"), "p{}");
    Write(QStringLiteral("css/c.css"), "i{}");
    Write(QStringLiteral("js/x.js"), "var x;");
    Write(QStringLiteral("js/y.js"), "var y;");
    return Write(QStringLiteral("page.html"),
                 "<html><head>\n"
                 "<link rel=\"stylesheet\" href=\"css/a.css?v=2\">\n"
                 "<link rel=\"stylesheet\" href=\"css/b.css\">\n"
                 "<link rel=\"stylesheet\" href=\"css/missing.css\">\n"
                 "<link rel=\"stylesheet\" href=\"https://example.org/web.css\">\n"
                 "<script src=\"js/x.js\"></script>\n"
                 "<script src=\"https://example.org/y.js\"></script>\n"
                 "<script src=\"js/y.js\"></script>\n"
                 "<script src=\"js/none.js\"></script>\n"
                 "</head><body>本文</body></html>\n");
  }

  QTemporaryDir Dir;
  MessageSink Sink;
  QToolBar Bar;
  THtmlMethod Html;
  TSmartView View;
  QString Active;
  int LockClicks = 0;
  QStringList Opened;
};

TEST_F(TSmartViewTest, BarListsThePageItsStyleSheetsAndItsScriptsLastFoundFirst) {
  Active = Page();
  View.Refresh(false);
  // a.css imports c.css, found after the linked b.css.
  EXPECT_EQ(Names(), (QStringList{"page.html", "|", "c.css", "b.css", "a.css", "|", "y.js",
                                  "x.js"}));
  EXPECT_EQ(View.GetItem(0)->SubKind, 0);
  EXPECT_EQ(View.GetItem(2)->SubKind, 1);
  EXPECT_EQ(View.GetItem(1)->SubKind, 3);
  EXPECT_EQ(View.IndexOfPath(Dir.filePath(QStringLiteral("css/a.css"))), 4);
  EXPECT_EQ(Bar.actions().size(), View.Count());
}

TEST_F(TSmartViewTest, APageWithoutRelatedFilesAndAnUntitledDocument) {
  Active = Write(QStringLiteral("plain.html"), "<p>nothing linked</p>");
  View.Refresh(false);
  EXPECT_EQ(Names(), QStringList{"plain.html"});
  QMenu menu;
  View.FillRelatedFilesMenu(&menu, Active);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("（なし）"));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  Active.clear();
  View.Refresh(false);
  EXPECT_EQ(View.Count(), 0);
  EXPECT_TRUE(Bar.actions().isEmpty());
}

TEST_F(TSmartViewTest, LockKeepsTheBaseUntilAForcedRefresh) {
  const QString page = Page();
  Active = page;
  View.Refresh(false);
  View.Lock();
  Active = Dir.filePath(QStringLiteral("css/b.css"));
  View.Refresh(false);
  EXPECT_EQ(View.BaseFile(), page);
  EXPECT_EQ(View.Count(), 8);
  View.Refresh(true);
  EXPECT_EQ(View.BaseFile(), Active);
  EXPECT_EQ(Names(), QStringList{"b.css"});
}

TEST_F(TSmartViewTest, AClickPostsItsIndexAndOpeningChecksTheIndexThenLocks) {
  Active = Page();
  View.Refresh(false);
  auto *button = qobject_cast<QToolButton *>(Bar.widgetForAction(Bar.actions()[2]));
  ASSERT_TRUE(button);
  QTest::mousePress(button, Qt::LeftButton);
  QTest::mousePress(Bar.widgetForAction(Bar.actions()[1]), Qt::LeftButton);  // a separator
  QCoreApplication::sendPostedEvents(&Sink);
  EXPECT_EQ(Sink.Indexes, std::vector<std::intptr_t>{2});

  View.OpenRelative(99);
  View.OpenRelative(-1);
  View.OpenRelative(1);
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_EQ(LockClicks, 0);
  View.OpenRelative(2);
  View.OpenRelative(3);
  EXPECT_EQ(Opened, (QStringList{Dir.filePath(QStringLiteral("css/c.css")),
                                 Dir.filePath(QStringLiteral("css/b.css"))}));
  EXPECT_EQ(LockClicks, 1);
  EXPECT_TRUE(View.IsLocked());
}

TEST_F(TSmartViewTest, MenuHasStyleSheetAndScriptSectionsWithRelativeCaptions) {
  const QString page = Page();
  QMenu menu;
  View.FillRelatedFilesMenu(&menu, page);
  QStringList captions;
  for (QAction *action : menu.actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(captions, (QStringList{"CSSファイル", "css/a.css", "css/b.css", "css/c.css", "-",
                                   "JSファイル", "js/x.js", "js/y.js"}));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  menu.actions()[6]->trigger();
  EXPECT_EQ(Opened, QStringList{Dir.filePath(QStringLiteral("js/x.js"))});
  EXPECT_TRUE(View.IsLocked());
}

}  // namespace
