// The inline rule editor's write-back into open documents.
#include "common/TestSupport.h"
#include "css/style/SelectorEditorForm.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opened without text mode, so the bytes, CRLF included, reach the disk as given. The file closes
// on return.
QString WriteSheet(const KlTest::TempDataFolder &data, const QString &name, const QByteArray &text) {
  const QString path = data.FilePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return path;
}

}  // namespace

TEST(SelectorEditor, WritesIntoTheActiveTabOnlyWhileTheRuleIsUnchanged) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  const QString path = WriteSheet(data, u"a.css"_s, "p { color: red; }\r\ndiv { margin: 0; }\r\n");
  window.OpenFile(path, 2);
  ASSERT_EQ(window.AppInfo->GetActiveFileName(), path);
  const QString rule = u"div { margin: 0; }"_s;
  // The position counts from 1 and a line break counts as one character, even for a CRLF file: the
  // first line has 17 characters, the break is the 18th, so the second rule starts at 19.
  EXPECT_EQ(WriteRuleBack(*window.AppInfo, *window.Memo, path, rule, 19, int(rule.size()),
                          u"div { margin: 2px; }"_s),
            rwApplied);
  EXPECT_EQ(window.Memo->GetTextLF(), u"p { color: red; }\ndiv { margin: 2px; }\n"_s);
  EXPECT_EQ(window.Memo->SelectedText(), u"div { margin: 2px; }"_s);
  EXPECT_TRUE(window.Memo->Modified());
  window.Memo->Undo();
  // A single undo brings the old rule back, so the write is one step in the undo history.
  EXPECT_EQ(window.Memo->GetTextLF(), u"p { color: red; }\ndiv { margin: 0; }\n"_s);
  // An edit meanwhile moved the rule: nothing is overwritten.
  window.Memo->SetSelectionStart(0);
  // Seven characters go in at the front, so the rule now starts at 26 and the text at 19 no longer
  // matches.
  window.Memo->SetSelectedText(u"/* x */"_s);
  EXPECT_EQ(WriteRuleBack(*window.AppInfo, *window.Memo, path, rule, 19, int(rule.size()),
                          u"div {}"_s),
            rwStale);
  EXPECT_TRUE(window.Memo->GetTextLF().contains(u"div { margin: 0; }"_s));
  // This path was never opened, which is reported apart from a rule that has changed.
  EXPECT_EQ(WriteRuleBack(*window.AppInfo, *window.Memo, data.FilePath(u"none.css"_s), rule, 19,
                          int(rule.size()), u"div {}"_s),
            rwNotOpen);
  window.FormDestroy();
}

TEST(SelectorEditor, WritesABackgroundTabsSnapshot) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  const QString sheet = WriteSheet(data, u"b.css"_s, "a { color: red; }");
  const QString page = WriteSheet(data, u"index.html"_s, "<p>");
  window.OpenFile(sheet, 2);
  window.OpenFile(page, 2);
  ASSERT_EQ(window.AppInfo->GetActiveFileName(), page);
  const QString rule = u"a { color: red; }"_s;
  // The sheet is open but not active, so the change must reach its tab and not the page shown in
  // the editor.
  EXPECT_EQ(WriteRuleBack(*window.AppInfo, *window.Memo, sheet, rule, 1, int(rule.size()),
                          u"a { color: blue; }"_s),
            rwApplied);
  TTabItem *tab = window.AppInfo->FindTabByPath(sheet);
  ASSERT_TRUE(tab);
  EXPECT_TRUE(tab->Modified);
  window.OpenFile(sheet, 2);
  // No line break is added after the last line.
  EXPECT_EQ(window.Memo->GetTextLF(), u"a { color: blue; }"_s);
  QFile disk(sheet);
  disk.open(QIODevice::ReadOnly);
  // The write changes only the open tab's text; the file keeps its old content until a save.
  EXPECT_EQ(disk.readAll(), QByteArray("a { color: red; }"));
  window.FormDestroy();
}
