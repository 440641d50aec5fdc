#include "../common/TestSupport.h"
#include "ListRows.h"
#include "TwoDocuments.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/Outline.h"
#include "editor/view/NotePadView.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
  // The whole tree, every node expanded: captions with their children in
  // brackets, line breaks shown as "⏎".
  QString Nested(QTreeWidgetItem *node = nullptr) const {
    QStringList parts;
    const int count = node ? node->childCount() : Outline->Tree()->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
      QTreeWidgetItem *child = node ? node->child(i) : Top(i);
      QString part = child->text(0).replace(u'\n', u"⏎"_s);
      // Only a node with children shows an expand button.
      if (child->childCount() > 0) {
        child->setExpanded(true);
        part += u'(' + Nested(child) + u')';
      }
      parts << part;
    }
    return parts.join(u' ');
  }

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

// A page named in bytes that are no UTF-8, in a folder named in Shift_JIS
// bytes, is a saved page as any other.
TEST(Outline, APageNamedInOtherBytesIsOutlined) {
  OutlineFixture f;
  const KlTest::TShiftJisFolder site(f.Data.Path());
  f.Path = site.Path() + NativePath::FromNative("/raw\xff.html");
  KlTest::WriteFile(f.Path, "saved");
  f.Editor.SetText("<!-- one --><p>x</p>");
  TOutline &outline = f.Make();
  outline.Build(5);
  EXPECT_EQ(f.Children(nullptr), (QStringList{" one "}));
  EXPECT_EQ(outline.GetMode(), 5);
}

// Clicked while another page is active, a node selects its tag in its own
// page, made active first and followed through the edits since the build.
// A node whose tag was changed, or whose page is closed, says so and leaves
// the active page as it was. The caret of another page, on a tag where the
// view's page has one, selects none of the view's nodes.
TEST(Outline, NodeActsOnItsOwnPageOrSaysItIsStale) {
  OutlineFixture f;
  TOutline &outline = f.Make();
  TwoDocuments tabs(f.Editor, outline.Origin);
  tabs.Show("a", "<p>one</p><div>two</div>");
  outline.Refresh();
  ASSERT_EQ(f.Children(nullptr), (QStringList{"<p>", "<div>"}));
  outline.Tree()->setCurrentItem(nullptr);
  tabs.Show("b", "<p>six</p><div>ten</div>");
  outline.SelectNodeAtCaret(QString(), 11, 5);
  EXPECT_EQ(outline.Tree()->currentItem(), nullptr);
  tabs.Show("a", tabs.Held.take("a"));
  outline.SelectNodeAtCaret(QString(), 11, 5);
  EXPECT_EQ(outline.Tree()->currentItem(), f.Top(1));
  f.Editor.Select(0, 0);
  f.Editor.SetSelectedText("moved ");
  tabs.Show("b", "the following text");
  emit outline.Tree()->itemPressed(f.Top(1), 0);
  EXPECT_EQ(tabs.Active, "a");
  EXPECT_EQ(f.Editor.SelectionStart(), 16);
  EXPECT_EQ(f.Editor.SelectedText(), "<div>");

  KlTest::MessageBoxAnswers boxes(IDOK);
  f.Editor.Select(7, 1);
  f.Editor.SetSelectedText("P");
  tabs.Show("b", tabs.Held.take("b"));
  f.Editor.Select(4, 3);
  emit outline.Tree()->itemPressed(f.Top(0), 0);
  EXPECT_EQ(tabs.Active, "a");
  EXPECT_EQ(boxes.Requests().size(), 1u);

  tabs.Show("b", tabs.Held.take("b"));
  tabs.Held.remove("a");
  f.Editor.Select(4, 3);
  emit outline.Tree()->itemPressed(f.Top(1), 0);
  EXPECT_EQ(tabs.Active, "b");
  EXPECT_EQ(f.Editor.SelectedText(), "fol");
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

// The outline nests a page as the structure check pairs it: elements that
// never take an end tag, names that a line break ends, self-closed SVG
// shapes and an XML page's "/>" open nothing, and the check finds each page
// sound.
TEST(Outline, NestsAsTheStructureCheckPairs) {
  struct Case {
    const char *Page;
    const char *Tree;
  } cases[] = {
      {"<h1>Struct <wbr>Vec</h1><p>x</p>", "<h1>(<wbr>) <p>"},
      {"<video><source src=a.webm><track src=t.vtt></video><p>x</p>",
       "<video>(<source src=a.webm> <track src=t.vtt>) <p>"},
      {"<html><head><META\nNAME=\"a\" CONTENT=\"b\"><title>t</title></head>"
       "<body><p>x</p></body></html>",
       "<html>(<head>(<meta⏎name=\"a\" content=\"b\"> <title>) <body>(<p>))"},
      {"<p>a<br/>b<img src=x.png/></p><p>c</p>", "<p>(<br/> <img src=x.png/>) <p>"},
      {"<svg><path d=\"M0\"/><circle r=\"2\"/></svg><p>x</p>",
       "<svg>(<path d=\"m0\"/> <circle r=\"2\"/>) <p>"},
      {"<?xml version=\"1.0\"?>\n<html><body><a name=\"x\"/><p>y</p></body></html>",
       "<?xml version=\"1.0\"?> <html>(<body>(<a name=\"x\"/> <p>))"},
  };
  OutlineFixture f;
  TOutline &outline = f.Make();
  TNotePad checked;
  QTreeWidget rows;
  THtmlValidationSensor check(&checked, &rows);
  check.ProcessMessages = [] {};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Page);
    f.Editor.SetText(QString::fromUtf8(c.Page));
    outline.Refresh();
    EXPECT_EQ(f.Nested().toStdString(), c.Tree);
    checked.SetText(QString::fromUtf8(c.Page));
    check.Run();
    EXPECT_EQ(ListRows(rows), "エラーは見つかりませんでした。 | 0");
  }
}
