#include "../common/TestSupport.h"
#include "checks/Outline.h"
#include "editor/view/NotePadView.h"
#include "platform/IniSettings.h"

#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct OutlineFixture {
  OutlineFixture() {
    Path = Data.FilePath("page.html");
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("saved");
  }
  TOutline &Make() {
    Outline = std::make_unique<TOutline>(&Panel, &Filter, &Editor, [this] { return Path; },
                                         [](int) { return QIcon(); });
    return *Outline;
  }
  QStringList Children(const QTreeWidgetItem *node) const {
    QStringList captions;
    const int count = node ? node->childCount() : Outline->Tree()->topLevelItemCount();
    for (int i = 0; i < count; ++i)
      captions << (node ? node->child(i) : Outline->Tree()->topLevelItem(i))->text(0);
    return captions;
  }
  QTreeWidgetItem *Top(int i) const { return Outline->Tree()->topLevelItem(i); }

  KlTest::TempDataFolder Data;
  QString Path;
  QWidget Panel;
  QLineEdit Filter;
  TNotePad Editor;
  std::unique_ptr<TOutline> Outline;
};

}  // namespace

TEST(Outline, UnclosedElementsTakeTheRestOfTheirParent) {
  OutlineFixture f;
  f.Editor.SetText("<BODY><ul><li>a<li>b</ul><p>c</p></body>");
  TOutline &outline = f.Make();
  EXPECT_EQ(f.Children(nullptr), QStringList{"<body>"});
  QTreeWidgetItem *body = f.Top(0);
  body->setExpanded(true);
  EXPECT_EQ(f.Children(body), QStringList{"<ul>"});
  QTreeWidgetItem *ul = body->child(0);
  ul->setExpanded(true);
  EXPECT_EQ(f.Children(ul), QStringList{"<li>"});
  QTreeWidgetItem *li = ul->child(0);
  li->setExpanded(true);
  EXPECT_EQ(f.Children(li), (QStringList{"<li>", "<p>"}));

  // Collapsing and expanding again rebuilds the children; the nodes deleted
  // on the way are no longer what the tokens point at.
  f.Editor.Select(20, 0);
  body->setExpanded(false);
  body->setExpanded(true);
  EXPECT_EQ(f.Children(body), QStringList{"<ul>"});
  EXPECT_EQ(outline.FindNodeAt(QString(), 15, 4), nullptr);  // the second <li>, now gone
  QTreeWidgetItem *ulAgain = outline.FindNodeAt(QString(), 7, 4);
  ASSERT_NE(ulAgain, nullptr);
  EXPECT_EQ(ulAgain, f.Top(0)->child(0));
  outline.SelectNodeAtCaret(QString(), 15, 4);  // must not touch a freed node
  outline.SelectNodeAtCaret(QString(), 7, 4);
  EXPECT_EQ(outline.Tree()->currentItem(), ulAgain);
}

TEST(Outline, ClickSelectsTheTagAndTextNeedsPickText) {
  OutlineFixture f;
  f.Editor.SetText("<div>\n  text</div><br>");
  TOutline &outline = f.Make();
  EXPECT_EQ(f.Top(0)->childCount(), 0);  // only text inside: no expand button
  Settings().WriteIniInteger("Kestline.ini", "OUTLINE", "OutlinePickText", 1);
  outline.LoadSettings();
  outline.Refresh();
  f.Top(0)->setExpanded(true);
  EXPECT_EQ(f.Children(f.Top(0)), QStringList{"text"});
  emit outline.Tree()->itemPressed(f.Top(1), 0);
  EXPECT_EQ(f.Editor.SelectedText(), "<br>");
}

TEST(Outline, FilterListsMatchingTokensAndEmptyTextRebuilds) {
  OutlineFixture f;
  f.Editor.SetText("<div><p>x</p><DIV class=a></div></div>");
  TOutline &outline = f.Make();
  f.Filter.setText("DIV");
  ASSERT_EQ(outline.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(f.Top(0)->text(0), "検索結果:DIV...(4)");
  EXPECT_EQ(f.Children(f.Top(0)),
            (QStringList{"<div>", "<div class=a>", "</div>", "</div>"}));
  EXPECT_EQ(outline.FindNodeAt(QString(), 14, 13), f.Top(0)->child(1));
  EXPECT_EQ(outline.FindNodeAt(QString(), 6, 3), nullptr);
  f.Filter.clear();
  EXPECT_EQ(f.Children(nullptr), QStringList{"<div>"});
}

TEST(Outline, SelectorsCommentsAndUnsavedDocuments) {
  OutlineFixture f;
  f.Editor.SetText("<!DOCTYPE html><!-- one --><style>p { x:1 }</style><script>a<b</script>"
                   "<!--two-->");
  TOutline &outline = f.Make();
  outline.Build(5);
  EXPECT_EQ(f.Children(nullptr), (QStringList{" one ", "two"}));
  EXPECT_EQ(outline.GetMode(), 5);
  f.Editor.SetText("p { color: red }\n.a, #b { }");
  outline.Build(4);
  EXPECT_EQ(f.Children(nullptr).size(), 2);
  emit outline.Tree()->itemPressed(f.Top(0), 0);
  EXPECT_EQ(f.Editor.SelectedText(), "p");

  f.Path.clear();
  outline.Build(1);
  EXPECT_EQ(outline.Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(outline.GetMode(), 4);
}
