/*
 * Checks a tool bar and a menu that list the style sheets and scripts a page refers to, using real
 * files in a temporary folder. A test assigns Active, calls Refresh and compares the resulting
 * items. The document source and the view's callbacks all look at that one string, so assigning it
 * acts as switching tabs. The document source also counts readings, which shows when the view
 * reuses what it has already read. Clicks on the bar are posted to a separate sink rather than
 * back to the view, so tests call OpenRelative themselves to open an item.
 */
#include "documents/TSmartView.h"

#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QKeySequence>
#include <QToolButton>
#include <QToolTip>

#include <map>
#include <optional>

namespace {

// Records the private messages the bar posts.
class MessageSink : public QObject {
public:
  std::vector<std::intptr_t> Indexes;

protected:
  // Private message events are consumed whatever message they carry, but only UM_OPENRELATIVE
  // leaves its index behind. Other events take the normal QObject path. The type check comes first
  // because the cast below is unchecked.
  bool event(QEvent *event) override {
    if (event->type() != TPrivateMessageEvent::EventType())
      return QObject::event(event);
    auto *message = static_cast<TPrivateMessageEvent *>(event);
    if (message->Message() == UM_OPENRELATIVE)
      Indexes.push_back(message->LParam());
    return true;
  }
};

// The open documents as the bar's reader sees them: the active page's text
// is its file's unless an edit is given, and every reading is counted.
class TCountingDocuments : public TMarkupDocuments {
public:
  // Keeps a reference, not a copy: the caller's string must outlive this object, and later
  // assignments to it change the active document.
  explicit TCountingDocuments(const QString &active) : FActive(active) {}

  // Unset means the text comes from the file. A set but empty string still counts as editor text.
  // The value is not tied to a path, so while it is set it is returned for whichever document is
  // active.
  std::optional<QString> EditorText;
  bool Modified = false;
  // Mutable because the counted reads are const methods of the interface.
  mutable std::map<QString, int> EditorReads;
  mutable std::map<QString, int> FileReads;

  QString CurrentFolder() const override { return QString(); }
  QString ActiveFileName() const override { return FActive; }
  QString ActiveText() const override {
    QString text;
    if (EditorText)
      return *EditorText;
    // Loads through a separate DiskDocuments, so standing in for the editor does not add to
    // FileReads.
    DiskDocuments().LoadTextFile(FActive, text);
    return text;
  }
  // The view passed to the callback points into a temporary string that lives only until the
  // callback returns, so the callback must copy whatever it wants to keep.
  void ReadActiveText(const std::function<void(QStringView)> &read) const override {
    ++EditorReads[FActive];
    read(ActiveText());
  }
  // Looking for marks hands out no text.
  bool ActiveTextHoldsAnyOf(char16_t a, char16_t b) const override {
    const QString text = ActiveText();
    return text.contains(QChar(a)) || text.contains(QChar(b));
  }
  bool IsActiveModified() const override { return Modified; }
  bool FindOtherTab(const QString &, bool &, QString &) const override { return false; }
  bool LoadTextFile(const QString &path, QString &text) const override {
    // Counted before loading, so a failed attempt counts as well.
    ++FileReads[path];
    return DiskDocuments().LoadTextFile(path, text);
  }
  void AddNotice(int, const QString &, const QString &, const QString &, const QString &) override {}

private:
  const QString &FActive;
};

class TSmartViewTest : public ::testing::Test {
protected:
  // Members are initialised in declaration order: Active must precede Docs, which binds to it, and
  // Sink, Bar and Html must precede View, which takes their addresses. Reordering the fields would
  // break this.
  TSmartViewTest() : Docs(Active), View(&Sink, &Bar, &Html) {
    Html.Documents = &Docs;
    View.ActiveFilePath = [this] { return Active; };
    View.ActiveModified = [this] { return Docs.Modified; };
    // Toggles like a lock button, so a second call would undo the first. LockClicks tells whether
    // the view asked for it once or more often.
    View.LockRelativeFilesModeClick = [this] {
      ++LockClicks;
      View.IsLocked() ? View.Unlock() : View.Lock();
    };
    View.OpenFile = [this](const QString &path) { Opened << path; };
  }

  // Creates parent folders as needed and replaces an existing file. The local QFile closes on
  // return, so the text is on disk before the caller refreshes the view.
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
    // Kind 1 marks a separator, shown as "|" so that the expected lists can show the grouping.
    for (int index = 0; index < View.Count(); ++index)
      names << (View.GetItem(index)->Kind == 1 ? QStringLiteral("|") : View.GetItem(index)->Name);
    return names;
  }

  // Of the four style sheet links only a.css and b.css lead to local files, and a.css is found
  // only if "?v=2" is left off. c.css is reachable solely through the import in a.css. Of the four
  // scripts, x.js and the local y.js remain. The path is returned without being made active.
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
  QString Active;
  TCountingDocuments Docs;
  THtmlMethod Html;
  TSmartView View;
  int LockClicks = 0;
  QStringList Opened;
};

TEST_F(TSmartViewTest, BarListsThePageItsStyleSheetsAndItsScriptsLastFoundFirst) {
  Active = Page();
  View.Refresh(false);
  // a.css imports c.css, found after the linked b.css.
  EXPECT_EQ(Names(), (QStringList{"page.html", "|", "c.css", "b.css", "a.css", "|", "y.js",
                                  "x.js"}));
  // SubKind is 0 for the page, 1 for a style sheet and 3 for this separator.
  EXPECT_EQ(View.GetItem(0)->SubKind, 0);
  EXPECT_EQ(View.GetItem(2)->SubKind, 1);
  EXPECT_EQ(View.GetItem(1)->SubKind, 3);
  // Separators take an index too: page 0, separator 1, c.css 2, b.css 3, a.css 4.
  EXPECT_EQ(View.IndexOfPath(Dir.filePath(QStringLiteral("css/a.css"))), 4);
  // One action per item, separators included, lets an item's index also serve as its action's
  // index.
  EXPECT_EQ(Bar.actions().size(), View.Count());
}

// A page's folder is a name on disk, whatever bytes it holds: a "%" there
// is no escape, while the links' escapes name bytes of the files' names.
TEST_F(TSmartViewTest, APageInAFolderOfAnyNameFindsTheFilesItLinks) {
  // Decoding "%41" would turn the folder into "A", and "#" would start a fragment if the path were
  // treated as a URL. The last two names are not valid UTF-8, so they only survive as raw bytes.
  for (const QByteArray &folderName :
       {QByteArray("100%"), QByteArray("%41"), QByteArray("a#b"), QByteArray("line\nend"),
        QByteArray("\x83\x74\x83\x48"), QByteArray("raw\xFF")}) {
    SCOPED_TRACE(folderName.toPercentEncoding().toStdString());
    const QString folder = Dir.path() + u'/' + NativePath::FromNative(folderName);
    ASSERT_TRUE(NativePath::MakeFolder(folder));
    const auto write = [&folder](const QByteArray &name, const QByteArray &bytes) {
      QFile file;
      const QString path = folder + u'/' + NativePath::FromNative(name);
      EXPECT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly));
      file.write(bytes);
      return path;
    };
    const QString raw = write("a\xFF.css", "p{}");
    const QString plain = write("b.css", "i{}");
    const QString script = write("x%.js", "var x;");
    // In the links, "%FF" stands for the raw byte in the first file's name and "%25" for the "%"
    // in "x%.js".
    Active = write("page.html",
                   "<link rel=\"stylesheet\" href=\"a%FF.css\">\n"
                   "<link rel=\"stylesheet\" href=\"b.css\">\n"
                   "<script src=\"x%25.js\"></script>\n");
    View.Refresh(true);
    EXPECT_EQ(Names(), (QStringList{"page.html", "|", "b.css", NativePath::ShownInLine(NativePath::FromNative("a\xFF.css")),
                                    "|", "x%.js"}));
    // Lookup takes the real path, not the readable form shown on the bar. The order is page 0,
    // separator 1, b.css 2, the raw name 3, separator 4, script 5.
    EXPECT_EQ(View.IndexOfPath(raw), 3);
    EXPECT_EQ(View.IndexOfPath(plain), 2);
    EXPECT_EQ(View.IndexOfPath(script), 5);
    // The related-files menu shows every name readably and opens the file.
    QMenu menu;
    View.FillRelatedFilesMenu(&menu, Active);
    QAction *rawEntry = nullptr;
    for (QAction *action : menu.actions()) {
      EXPECT_FALSE(NativePath::HasRawBytes(action->text())) << action->text().toStdString();
      // The tip holds the whole path in readable form, which identifies the entry whatever its
      // caption looks like.
      if (action->toolTip() == NativePath::ShownInLine(raw))
        rawEntry = action;
    }
    ASSERT_NE(rawEntry, nullptr);
    rawEntry->trigger();
    ASSERT_FALSE(Opened.isEmpty());
    // What is opened must be the real path with its raw byte; the readable form names no file.
    EXPECT_EQ(Opened.last(), raw);
    NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
  }
}

// A page of a very long name keeps the bar within the window: its button is
// shortened between whole signs, and its tip names the whole path by signs,
// in lines that fit the screen.
TEST_F(TSmartViewTest, AVeryLongNameIsShortenedOnItsButtonAndItsTip) {
  // 205 bytes in all, which stays below the usual limit of 255 for a file name while being far too
  // long for a button.
  const QString name = NativePath::FromNative(QByteArray(200, '\xFF') + ".html");
  Active = Dir.path() + u'/' + name;
  QFile file;
  ASSERT_TRUE(NativePath::Open(file, Active, QIODevice::WriteOnly));
  file.write("<p>x</p>");
  // Closed explicitly because the file object lives on through the test, and buffered text might
  // otherwise not be on disk when the view reads the page.
  file.close();
  View.Refresh(true);
  ASSERT_GE(View.Count(), 1);
  const QString caption = View.GetItem(0)->Name;
  EXPECT_LE(caption.size(), 48);
  // Each raw byte is shown as three characters, U+FFFD and two hex digits. Ending in a complete
  // sign shows that the cut did not leave stray digits behind.
  EXPECT_TRUE(caption.contains(u'…') && caption.endsWith(QStringLiteral(u"\uFFFDFF.html"))) << caption.toStdString();
  const auto buttons = Bar.findChildren<QToolButton *>();
  const auto button = std::find_if(buttons.begin(), buttons.end(),
                                   [&](const QToolButton *b) { return b->text() == caption; });
  ASSERT_NE(button, buttons.end());
  const QString tip = (*button)->toolTip();
  // Line breaks are all the wrapping may add, so removing them must give back the full path.
  EXPECT_EQ(QString(tip).remove(u'\n'), NativePath::ShownInLine(Active));
  for (const QString &line : tip.split(u'\n'))
    EXPECT_LT(QFontMetrics(QToolTip::font()).horizontalAdvance(line), (*button)->screen()->availableGeometry().width());
  NativePath::RemoveAll(Active);  // the temporary folder's own removal reads names as UTF-8
}

// A "&" in a related file's name answers no Alt key on its button.
TEST_F(TSmartViewTest, AnAmpersandInANameIsNoKey) {
  Write(QStringLiteral("c&d.css"), "p{}");
  Active = Write(QStringLiteral("a&f.html"), "<link rel=\"stylesheet\" href=\"c&d.css\">\n");
  View.Refresh(true);
  // The items keep the plain names. The button texts checked below must not let Qt read "&f" or
  // "&d" as Alt+F or Alt+D.
  EXPECT_EQ(Names(), QStringList({QStringLiteral("a&f.html"), QStringLiteral("|"), QStringLiteral("c&d.css")}));
  for (const QToolButton *button : Bar.findChildren<QToolButton *>())
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
}

// A related file of a very long name is cut in the middle in the menu too,
// so that its end stays on the screen; its tip names all of it.
TEST_F(TSmartViewTest, AVeryLongRelatedNameIsCutInItsMenuEntry) {
  const QString css = QString(240, u'D') + QStringLiteral(".css");
  Write(css, "p{}");
  Active = Write(QStringLiteral("page.html"), "<link rel=\"stylesheet\" href=\"" + css.toUtf8() + "\">");
  QMenu menu;
  View.FillRelatedFilesMenu(&menu, Active);
  // QMenu hides its actions' tips by default, so the shortened entry's full name would not be seen
  // without this.
  EXPECT_TRUE(menu.toolTipsVisible());
  const auto actions = menu.actions();
  const auto entry = std::find_if(actions.begin(), actions.end(),
                                  [](const QAction *a) { return a->text().endsWith(QStringLiteral("D.css")); });
  ASSERT_NE(entry, actions.end());
  EXPECT_TRUE((*entry)->text().contains(u'…')) << (*entry)->text().toStdString();
  // The 244-character name has to fit in half the screen's width, measured in the menu's own font.
  EXPECT_LE(QFontMetrics(menu.font()).horizontalAdvance((*entry)->text()), menu.screen()->availableGeometry().width() / 2);
  EXPECT_EQ((*entry)->toolTip().remove(u'\n'), NativePath::ShownInLine(Dir.path() + u'/' + css));
}

TEST_F(TSmartViewTest, APageWithoutRelatedFilesAndAnUntitledDocument) {
  Active = Write(QStringLiteral("plain.html"), "<p>nothing linked</p>");
  View.Refresh(false);
  EXPECT_EQ(Names(), QStringList{"plain.html"});
  QMenu menu;
  View.FillRelatedFilesMenu(&menu, Active);
  // With nothing to list, the menu holds a single disabled placeholder instead of being empty.
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("（なし）"));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  // An empty path stands for an untitled document, which clears the bar completely, even of the
  // page's own item.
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
  // Another file becomes active while locked. The unforced refresh must keep the page and its 8
  // items: the page, 3 style sheets, 2 scripts and 2 separators.
  Active = Dir.filePath(QStringLiteral("css/b.css"));
  View.Refresh(false);
  EXPECT_EQ(View.BaseFile(), page);
  EXPECT_EQ(View.Count(), 8);
  // Forcing replaces the base despite the lock. b.css imports nothing, so it stands alone.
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
  // The click's message is only posted, so nothing reaches the sink before this call. The
  // separator press must add no second index.
  QCoreApplication::sendPostedEvents(&Sink);
  EXPECT_EQ(Sink.Indexes, std::vector<std::intptr_t>{2});

  // Past the end, negative and a separator: each is ignored, neither opening a file nor asking for
  // the lock.
  View.OpenRelative(99);
  View.OpenRelative(-1);
  View.OpenRelative(1);
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_EQ(LockClicks, 0);
  View.OpenRelative(2);
  View.OpenRelative(3);
  EXPECT_EQ(Opened, (QStringList{Dir.filePath(QStringLiteral("css/c.css")),
                                 Dir.filePath(QStringLiteral("css/b.css"))}));
  // The first opening locks the view. The second finds it locked and must not ask again, because
  // the toggling callback would unlock it.
  EXPECT_EQ(LockClicks, 1);
  EXPECT_TRUE(View.IsLocked());
}

TEST_F(TSmartViewTest, MenuHasStyleSheetAndScriptSectionsWithRelativeCaptions) {
  const QString page = Page();
  QMenu menu;
  // The page is passed in directly: Active is still empty and Refresh has not run, so the menu
  // does not depend on the bar's items.
  View.FillRelatedFilesMenu(&menu, page);
  QStringList captions;
  for (QAction *action : menu.actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  // The menu lists files in the order found, the reverse of the bar, and captions them relative to
  // the page's folder.
  EXPECT_EQ(captions, (QStringList{"CSSファイル", "css/a.css", "css/b.css", "css/c.css", "-",
                                   "JSファイル", "js/x.js", "js/y.js"}));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  // Index 6 is js/x.js: heading 0, style sheets 1 to 3, separator 4, heading 5. Opening from the
  // menu locks the view as well.
  menu.actions()[6]->trigger();
  EXPECT_EQ(Opened, QStringList{Dir.filePath(QStringLiteral("js/x.js"))});
  EXPECT_TRUE(View.IsLocked());
}

// Tag names, attribute names and @import in any mixture of cases.
TEST_F(TSmartViewTest, NamesAreFoundInAnyCase) {
  Write(QStringLiteral("css/m.css"), "@ImPoRt url(\"n.css\");");
  Write(QStringLiteral("css/n.css"), "");
  Write(QStringLiteral("css/o.css"), "");
  Write(QStringLiteral("js/m.js"), "");
  Active = Write(QStringLiteral("mixed.html"),
                 "<HTML><LiNk ReL=stylesheet HrEf=\"css/m.css\">\n"
                 "<ScRiPt SrC=\"js/m.js\"></sCrIpT>\n"
                 "<STYLE>@IMPORT \"css/o.css\";</STYLE><p>Link Script</p></HTML>");
  View.Refresh(false);
  // Found in the order m.css by link, o.css by the page's own STYLE block, then n.css by the
  // import inside m.css; the bar reverses this. The words "Link Script" in the paragraph are plain
  // text and add nothing.
  EXPECT_EQ(Names(), (QStringList{"mixed.html", "|", "n.css", "o.css", "m.css", "|", "m.js"}));
  QStringList scripts;
  View.CollectScriptFiles(Active, scripts);
  EXPECT_EQ(scripts, QStringList{Dir.filePath(QStringLiteral("js/m.js"))});
}

// Inline scripts, repeated and missing sources: each script keeps its place
// and its repetitions.
TEST_F(TSmartViewTest, ScriptsKeepTheirOrderAndRepetitions) {
  Write(QStringLiteral("js/x.js"), "var x;");
  Write(QStringLiteral("js/y.js"), "var y;");
  Write(QStringLiteral("js/z.JS"), "var z;");
  // A folder whose name ends in ".js" exists on disk but must not be listed as a script.
  QDir().mkpath(Dir.filePath(QStringLiteral("js/folder.js")));
  Active = Write(QStringLiteral("scripts.html"),
                 "<script>a()</script><script src=\"js/x.js\"></script><script src=\"\"></script>"
                 "<script src=\"js/x.js\"></script><script src=\"js/none.js\"></script>"
                 "<script type=\"t\">b()</script><script src=\"js/y.js\"></script>"
                 "<script src=\"js/x.js?v=1\"></script><script src=\"./js/y.js\"></script>"
                 "<script src=\"js/z.JS\"></script><script src=\"js/folder.js\"></script>"
                 "<script src=\"http://example.org/js/x.js\"></script><script src=js/x.js>");
  View.Refresh(false);
  EXPECT_EQ(Names(),
            (QStringList{"scripts.html", "|", "x.js", "z.JS", "y.js", "y.js", "x.js", "x.js"}));
  QStringList scripts;
  View.CollectScriptFiles(Active, scripts);
  const QString x = Dir.filePath(QStringLiteral("js/x.js"));
  const QString y = Dir.filePath(QStringLiteral("js/y.js"));
  // "js/x.js?v=1" is not listed, unlike a style sheet link with a query. "./js/y.js" resolves to
  // the same path as "js/y.js" and counts as a repetition, and the unquoted, unclosed last script
  // still counts.
  EXPECT_EQ(scripts, (QStringList{x, x, y, y, Dir.filePath(QStringLiteral("js/z.JS")), x}));
}

// Switching between tabs rebuilds the bar from what was read; a page is read
// again once it is edited or its file changes, and a file that is no page
// or style sheet is never read for the bar.
TEST_F(TSmartViewTest, APageIsReadOncePerChangeNotPerSwitch) {
  const QString page = Page();
  const QString other = Write(QStringLiteral("other.html"),
                              "<link rel=\"stylesheet\" href=\"css/b.css\">");
  const QString script = Write(QStringLiteral("js/big.js"),
                               "document.write('<script src=\"x.js\"></script>');");
  // Nine refreshes over three documents, yet each page may be read only once. The script contains
  // a script tag in its text, which must not make it count as a page.
  for (int round = 0; round < 3; ++round) {
    for (const QString &path : {page, other, script}) {
      Active = path;
      View.Refresh(false);
    }
  }
  EXPECT_EQ(Names(), QStringList{"big.js"});
  EXPECT_EQ(Docs.EditorReads, (std::map<QString, int>{{page, 1}, {other, 1}}));
  // Uses count rather than the index operator, which would insert zero entries into the map.
  EXPECT_EQ(Docs.FileReads.count(page) + Docs.FileReads.count(other) + Docs.FileReads.count(script),
            0u);

  // An edit not yet saved: the links come from the editor, the imports from
  // the saved file.
  Active = page;
  Docs.EditorText = QStringLiteral("<link rel=stylesheet href=\"css/b.css\">");
  Docs.Modified = true;
  // Reports the edit to the view. Without it, the next refresh could go on using the links read
  // earlier, as the switches above do.
  View.TextEdited();
  View.Refresh(false);
  EXPECT_EQ(Names(), (QStringList{"page.html", "|", "b.css"}));
  EXPECT_EQ(Docs.EditorReads[page], 2);
  EXPECT_EQ(Docs.FileReads[page], 1);
  // EditorText is also what the stub would return for the other page, so only the edited page's
  // list and count are checked after these switches.
  for (const QString &path : {other, page, other, page}) {
    Active = path;
    View.Refresh(false);
  }
  EXPECT_EQ(Docs.EditorReads[page], 2);
  EXPECT_EQ(Names(), (QStringList{"page.html", "|", "b.css"}));

  // Saved: the file has changed, so the page is read once more.
  Write(QStringLiteral("page.html"), "<link rel=\"stylesheet\" href=\"css/a.css\">\n");
  Docs.EditorText.reset();
  Docs.Modified = false;
  // No TextEdited this time: the changed file alone must cause the reading. The second refresh
  // adds none, so the count goes from 2 to 3.
  View.Refresh(false);
  View.Refresh(false);
  EXPECT_EQ(Docs.EditorReads[page], 3);
  EXPECT_EQ(Names(), (QStringList{"page.html", "|", "c.css", "a.css"}));

  // Closed without saving an edit, then opened again: the saved text counts.
  Docs.EditorText = QStringLiteral("<p>");
  Docs.Modified = true;
  View.TextEdited();
  View.Refresh(false);
  EXPECT_EQ(Names(), QStringList{"page.html"});
  // Neither TextEdited nor a write to the file announces the discarded edit; only the editor text
  // and the modified flag go back. The list taken from "<p>" must still give way to the saved
  // links.
  Docs.EditorText.reset();
  Docs.Modified = false;
  View.Refresh(false);
  EXPECT_EQ(Names(), (QStringList{"page.html", "|", "c.css", "a.css"}));
}

}  // namespace
