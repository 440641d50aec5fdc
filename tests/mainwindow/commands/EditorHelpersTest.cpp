/*
 * Exercises the helpers behind the editor window: dialog placement, word, mask and path handling,
 * starting outside programs, font lists, selection services, the folder tree and pasting from a
 * file. Pure helpers are checked with tables, the others through a window built on a temporary
 * data folder. Tests that start programs use a small recorder script: the window launches it, it
 * writes the arguments it got to a file, and the test waits for that file, compares it and deletes
 * it before the next launch.
 */
#include "mainwindow/commands/EditorHelpers.h"

#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QFileDialog>
#include <QFile>
#include <QSet>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A program that writes the arguments it receives, NUL-separated, to a file
// beside itself.
QString ArgumentRecorder(const KlTest::TempDataFolder &folder) {
  const QString path = folder.FilePath("record.sh");
  QFile script(path);
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  // Each argument is ended by a NUL, which no argument can contain, so blanks, quotes and line
  // breaks survive. The script writes to args.tmp and renames it at the end, so a reader that sees
  // args.out finds it complete.
  script.write(
      "#!/bin/sh\nd=$(dirname \"$0\")\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > "
      "\"$d/args.tmp\"\n"
      "mv \"$d/args.tmp\" \"$d/args.out\"\n");
  script.close();
  // Without the execute permission the script could not be started as a program.
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  return path;
}

QStringList RecordedArguments(const KlTest::TempDataFolder &folder) {
  // The program runs on its own after the launch, so its output file has to be waited for. If it
  // doesn't appear, the marker text below is returned, which keeps "not started" apart from
  // "started without arguments".
  QFile out(folder.FilePath("args.out"));
  (void)QTest::qWaitFor([&] { return out.exists(); }, KlTest::EventCeilingMs);
  if (!out.open(QIODevice::ReadOnly))
    return {QStringLiteral("<nothing started>")};
  QStringList arguments = QString::fromUtf8(out.readAll()).split(QChar(0));
  // The NUL after the last argument leaves an empty piece at the end: "a\0b\0" splits into "a",
  // "b" and "". An empty file splits into one empty piece, so removing it gives an empty list, the
  // result for a program started without arguments.
  arguments.removeLast();
  // Callers launch several programs in a row; a file left behind would satisfy the next wait at
  // once with the old arguments.
  out.remove();
  return arguments;
}

// Names that change if a path is split at blanks, passed through a shell or searched again for
// placeholders such as %p.
const QStringList AwkwardNames = {"a b.html", "it's \"quoted\".html", "x;rm -rf y.html",
                                  "$(touch pwned).html", "`id` %p.html"};

}  // namespace

// With this font the dialog goes 25 left of the caret and 15 below it, so (400, 300) gives (375,
// 315). The result is then held on the screen: at most 1280 - 300 = 980 across and 800 - 200 = 600
// down, and not below 0. The CSS ladder height is subtracted, 315 - 30 = 285, while the location
// bar is added after the clamp, 600 + 24 = 624, and so may push the dialog past the bottom limit.
TEST(EditorHelpers, DialogBelowTheCaretStaysOnTheScreen) {
  struct TCase {
    const char *Name;
    QPoint Caret;
    int CssLadder;
    int LocationBar;
    QPoint Expected;
  };
  // Screen 1280x800, dialog 300x200, font 10 points.
  const TCase cases[] = {
      {"plain", {400, 300}, 0, 0, {375, 315}},
      {"bottom edge", {400, 700}, 0, 0, {375, 600}},
      {"right edge", {1200, 300}, 0, 0, {980, 315}},
      {"css ladder lifts it", {400, 300}, 30, 0, {375, 285}},
      // The location bar shifts it after the bottom clamp.
      {"location bar at the bottom", {400, 700}, 0, 24, {375, 624}},
      {"top-left corner", {10, -100}, 0, 0, {0, 0}},
  };
  for (const TCase &c : cases) {
    EditorHelper::TCaretPlacement placement;
    placement.Caret = c.Caret;
    placement.FontPoints = 10;
    placement.Dialog = {300, 200};
    placement.Screen = {0, 0, 1280, 800};
    placement.CssLadderHeight = c.CssLadder;
    placement.LocationBarHeight = c.LocationBar;
    EXPECT_EQ(EditorHelper::PlaceBelowCaret(placement), c.Expected) << c.Name;
  }
}

// When the anchor is the form itself there is no caret to follow, and the dialog goes 50 pixels
// right of and below the corner of the window frame.
TEST(EditorHelpers, DialogBesideAFormAnchor) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.move(120, 80);
  QDialog dialog(&window);
  window.PlaceDialogAtCaret(&dialog, &window);
  EXPECT_EQ(dialog.pos(), window.frameGeometry().topLeft() + QPoint(50, 50));
}

TEST(EditorHelpers, WordsTextsAndMasks) {
  // Quotes are dropped only if the word ends with one and holds another before it. A single
  // closing quote stays, and so do quotes in the middle of a word; in say"hi" both go, although
  // the word doesn't start with one.
  const std::pair<QString, QString> words[] = {
      {"\"text\"", "text"},   {"text\"", "text\""}, {"a\"b\"c", "a\"b\"c"},
      {"say\"hi\"", "sayhi"}, {"\"\"", ""},         {"plain", "plain"},
  };
  for (const auto &[word, expected] : words)
    EXPECT_EQ(EditorHelper::UnquoteWord(word), expected) << word.toStdString();

  // The same list is passed twice: the second result holds just the new parts, so SplitText
  // replaces the contents instead of appending. Empty parts are kept, also the one after a
  // trailing separator, and an empty text gives one empty part.
  QStringList parts;
  TKestline::SplitText("", ",", parts);
  EXPECT_EQ(parts, QStringList{""});
  TKestline::SplitText("a,,b,", ",", parts);
  EXPECT_EQ(parts, (QStringList{"a", "", "b", ""}));

  // The closing semicolon leaves an empty mask behind it, which must not match everything. Case is
  // ignored, but the dot counts, so a file named just "html" doesn't match.
  const QString mask = "*.htm;*.html;*.shtml;*.shtm;";
  EXPECT_TRUE(EditorHelper::MatchesFileMask("/x/INDEX.HTML", mask));
  EXPECT_TRUE(EditorHelper::MatchesFileMask("/x/a.Htm", mask));
  EXPECT_FALSE(EditorHelper::MatchesFileMask("/x/a.css", mask));
  EXPECT_FALSE(EditorHelper::MatchesFileMask("/x/html", mask));
  EXPECT_FALSE(EditorHelper::MatchesFileMask("/x/a.ht", mask));

  // A folder named exactly DIR or PIC is taken out of the path only where it directly holds the
  // file; DIRX and a DIR further up stay.
  EXPECT_EQ(EditorHelper::ResolveMarkerFolder("/site/DIR/a.png"), "/site/a.png");
  EXPECT_EQ(EditorHelper::ResolveMarkerFolder("/site/PIC/a.png"), "/site/a.png");
  EXPECT_EQ(EditorHelper::ResolveMarkerFolder("/site/DIRX/a.png"), "/site/DIRX/a.png");
  EXPECT_EQ(EditorHelper::ResolveMarkerFolder("/DIR/sub/a.png"), "/DIR/sub/a.png");
}

// Options are cut into arguments before the path goes in, so a path with blanks remains one
// argument, and quotes in the options group words and then vanish. %f is the whole path, %p its
// folder and %d the folder given last, so "%p/%f" for /site/a.html gives "/site//site/a.html".
// Text put in isn't expanded again: a %p inside a file name stays. Unknown placeholders and a lone
// percent sign are kept as written.
TEST(EditorHelpers, BrowserOptionsExpandIntoWholeArguments) {
  struct TCase {
    QString Options;
    QString Path;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"%p/%f", "/site/a.html", {"/site//site/a.html"}},
      {"-new-window %f", "/my site/a b.html", {"-new-window", "/my site/a b.html"}},
      {"\"--profile=%d\" %f", "/s/x.html", {"--profile=/cur", "/s/x.html"}},
      {"%f", "/s/%p;$(id).html", {"/s/%p;$(id).html"}},
      {"%f%f", "/s/\"q\".html", {"/s/\"q\".html/s/\"q\".html"}},
      {"0", "/s/a.html", {"0"}},
      {"", "/s/a.html", {}},
      {"100% %x", "/s/a.html", {"100%", "%x"}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(EditorHelper::ExpandBrowserArguments(c.Options, c.Path, "/cur"), c.Expected)
        << c.Options.toStdString();
}

// The program started gets each path as one argument, exactly as named.
TEST(EditorHelpers, ProgramsReceivePathsUnchanged) {
  // Both the recorder and its output live in this folder, so it must outlast every launch below.
  KlTest::TempDataFolder data;
  const QString recorder = ArgumentRecorder(data);
  TKestline window;
  for (const QString &name : AwkwardNames) {
    const QString path = data.FilePath(name);
    window.ShellOpen(&window, path, recorder);
    EXPECT_EQ(RecordedArguments(data), QStringList{path}) << name.toStdString();
  }
  EXPECT_FALSE(QFile::exists(data.FilePath("pwned")));
}

TEST(EditorHelpers, RegisteredBrowserGetsItsOptions) {
  KlTest::TempDataFolder data;
  const QString recorder = ArgumentRecorder(data);
  // The fields are name, program, a mark and options. The first entry has only a name; it still
  // takes index 0, which makes "Rec" number 1 in the calls below.
  QStringList browsers{"名前だけ", "Rec," + recorder + ",-1,--new %f --from %d",
                       "Plain," + recorder + ",-1", "Bare," + recorder + ",0,"};
  Settings().WriteIniList("Kestline.ini", "BROWSERLIST", browsers, 10);
  Settings().WriteIniInteger("Kestline.ini", "BROWSING", "BrowseStyle", 3);
  TKestline window;
  // This folder is what %d in the options of "Rec" becomes.
  window.AppInfo->SetCurrentFolder(data.Path(), true);
  for (const QString &name : AwkwardNames) {
    const QString path = data.FilePath(name);
    window.BrowseWithBrowser(path, "REGISTERED_BROWSERS", 1);
    EXPECT_EQ(RecordedArguments(data), (QStringList{"--new", path, "--from", data.Path()}))
        << name.toStdString();
  }
  // "Plain" has no options field and gets the document alone. "Bare" has an options field that is
  // empty, and is started with no arguments at all, so a missing field and an empty one differ.
  const QString upper = data.FilePath("UPPER.HTML");
  window.BrowseWithBrowser(upper, "REGISTERED_BROWSERS", 2);
  EXPECT_EQ(RecordedArguments(data), QStringList{upper});
  window.BrowseWithBrowser(upper, "REGISTERED_BROWSERS", 3);
  EXPECT_EQ(RecordedArguments(data), QStringList{});
  // The default browser is the first marked entry; a browser named by path
  // gets the document alone.
  window.BrowseWithBrowser(upper, "", 0);
  // An empty argument list identifies "Bare" as the entry chosen, since "Plain" would have
  // received the path and "Rec" its options.
  EXPECT_EQ(RecordedArguments(data), QStringList{});
  window.BrowseWithBrowser(upper, recorder, 0);
  EXPECT_EQ(RecordedArguments(data), QStringList{upper});
}

TEST(EditorHelpers, FontLists) {
  QStringList all;
  EditorHelper::ListFonts(all, 3);
  QStringList japanese;
  EditorHelper::ListFonts(japanese, 1);
  QStringList fixed;
  EditorHelper::ListFonts(fixed, 0);
  QStringList others;
  EditorHelper::ListFonts(others, 2);
  EXPECT_FALSE(japanese.isEmpty());
  // The Japanese families and the others split the full list without overlap or loss, and the
  // fixed-width ones are a subset of the Japanese ones.
  EXPECT_EQ(japanese.size() + others.size(), all.size());
  for (const QString &family : fixed) EXPECT_TRUE(japanese.contains(family));
  // Windows offers vertical variants of fonts under names with a leading "@"; they are kept out of
  // the list.
  for (const QString &family : all) EXPECT_FALSE(family.contains(u'@'));
  // An unknown kind must leave the caller's list untouched, not even clearing it.
  QStringList none{"kept"};
  EditorHelper::ListFonts(none, 4);
  EXPECT_EQ(none, QStringList{"kept"});
}

TEST(EditorHelpers, EditorSelectionServices) {
  KlTest::TempDataFolder data;
  TKestline window;
  TNotePad *editor = window.MainEditor();
  ASSERT_NE(editor, nullptr);
  editor->SetText(QStringLiteral("一行目\n<a href=x>二行目</a>\n三"));
  // The first line takes offsets 0 to 3 with its break, so 7 lies inside the tag on the second
  // line. The selection covers that whole line without its line break.
  editor->SetSelectionStart(7);
  window.SelectCaretLine(editor);
  EXPECT_EQ(editor->SelectedText(), "<a href=x>二行目</a>");
  // The last line has no break after it; with the caret at the very end of the text it must still
  // be found.
  editor->SetSelectionStart(editor->TextLength());
  window.SelectCaretLine(editor);
  EXPECT_EQ(editor->SelectedText(), "三");

  QApplication::clipboard()->setText(QStringLiteral("クリップ"));
  editor->SetSelectionStart(0);
  editor->SetSelectionLength(3);
  // The selected text and the clipboard change places, and the text put in is selected from the
  // old start, so a second swap could undo the first.
  window.SwapSelectionWithClipboard(editor);
  EXPECT_EQ(QApplication::clipboard()->text(), "一行目");
  EXPECT_EQ(editor->SelectedText(), "クリップ");
  EXPECT_EQ(editor->SelectionStart(), 0);
  EXPECT_TRUE(editor->Text().startsWith("クリップ\n"));
}

TEST(EditorHelpers, FolderTreeAndNodePaths) {
  KlTest::TempDataFolder data;
  QDir().mkpath(data.FilePath("root/a/b"));
  QDir().mkpath(data.FilePath("root/c"));
  QFile(data.FilePath("root/file.txt")).open(QIODevice::WriteOnly);
  TKestline window;
  QTreeWidget tree;
  auto *top = new QTreeWidgetItem(&tree, {QStringLiteral("root")});
  window.AddFolderNodes(&tree, top, data.FilePath("root"), 1, 2);
  // The root holds two folders and a file; only folders become nodes.
  ASSERT_EQ(top->childCount(), 2);
  QStringList children{top->child(0)->text(0), top->child(1)->text(0)};
  // The order of the children isn't part of the check, so the names are sorted here and the node
  // "a" is looked up by name below.
  children.sort();
  EXPECT_EQ(children, (QStringList{"a", "c"}));
  QTreeWidgetItem *a = top->child(0)->text(0) == "a" ? top->child(0) : top->child(1);
  ASSERT_EQ(a->childCount(), 1);
  // The path starts below the top node, which is why the top node itself gives an empty path.
  EXPECT_EQ(window.GetTreeNodePath(a->child(0), "/"), "a/b");
  EXPECT_EQ(window.GetTreeNodePath(top, "/"), "");
}

// "ファイルから貼り付け" reads as opening does: a refused file is reported in
// the log pane and leaves the editor as it was; a text file replaces the
// selection.
TEST(EditorHelpers, PasteFromFileReadsAsOpeningDoes) {
  KlTest::TempDataFolder data;
  const QString binary = data.FilePath("tool.bin");
  const QString text = data.FilePath("part.html");
  {
    QFile file(binary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data holds zero bytes, which would end a plain C string. The
    // literal is split after \x7f since the E that follows would be read as another hex digit.
    file.write(QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16));
    QFile page(text);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>\xe6\x97\xa5\xe6\x9c\xac</p>");
  }
  TKestline window;
  window.show();
  window.Memo->SetText("[]");
  // The caret stands between the brackets with nothing selected, so the place of the pasted text
  // shows in the result.
  window.Memo->Select(1, 0);
  // The menu command blocks in its file dialog; ActOnModal runs the trigger and lets the second
  // function choose the file while the dialog is open.
  const auto paste = [&](const QString &path) {
    return KlTest::ActOnModal(
        [&] { window.FindMenuItem(QStringLiteral("PasteFromFileMenu"))->trigger(); },
        [&](QWidget *dialog) {
          auto *files = qobject_cast<QFileDialog *>(dialog);
          ASSERT_TRUE(files);
          KlTest::ChooseFile(*files, path);
        });
  };
  ASSERT_TRUE(paste(binary));
  EXPECT_EQ(window.Memo->Text(), "[]");
  bool reported = false;
  // The log may hold other entries, so all are searched. Its target is the file name without the
  // folder.
  for (int i = 0; i < window.GlobalOutput->Count(); ++i)
    reported = reported || (window.GlobalOutput->Items(i).Target == "tool.bin" &&
                            window.GlobalOutput->Items(i).Result ==
                                QStringLiteral("バイナリファイルの読込をキャンセルしました"));
  EXPECT_TRUE(reported);
  ASSERT_TRUE(paste(text));
  EXPECT_EQ(window.Memo->Text(), QStringLiteral("[<p>日本</p>]"));
  window.FormDestroy();
}
