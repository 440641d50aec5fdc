/*
 * Checks how a selector row such as "p.note:hover" is turned into the plain name for an ID or
 * CLASS field, first through NameFromSelector alone and then through the dialog around it. The
 * dialog gets its rows from the FillClassDialogTree hook, so the tests install a small fixture or
 * clear the hook before showing it. Selector kind 0 stands for ids, 1 for classes and 2 for both,
 * and it decides the rows, the label and the name taken.
 */
#include "common/TestSupport.h"
#include "tags/TagsTestSupport.h"
#include "platform/IniSettings.h"
#include "tags/values/CommonClassDlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(ClassDlg, NameFromSelectorRow) {
  struct Case {
    QString Selector, Element;
    int Kind;
    bool Filter;
    QString Expected;
  };
  // With the filter off the selector is returned unchanged. With it on, the last fitting name
  // wins: "ul.menu li.item" gives "item", but "ul.menu li" falls back to "menu". An element limits
  // the search without regard to case, so "p.note, div.box" with "p" gives "note".
  const Case cases[] = {
      {"p.note:hover", "", 1, true, "note"},
      {"p.note:hover", "", 1, false, "p.note:hover"},
      {"div#main", "", 0, true, "main"},
      {"div#main .item", "", 1, true, "item"},
      {"ul.menu li.item", "", 1, true, "item"},
      {"ul.menu li", "", 1, true, "menu"},
      {".a, .b", "", 1, true, "b"},
      {".a, p", "", 1, true, "a"},
      {"p.note", "", 2, true, ""},  // show-all looks for ids only
      {"#x.y", "", 2, true, "y"},
      {"h1", "", 1, true, ""},
      {"p.note, div.box", "p", 1, true, "note"},
      {"P.note", "p", 1, true, "note"},
      {"span.note", "p", 1, true, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ClassDlg::NameFromSelector(c.Selector, c.Element, c.Kind, c.Filter), c.Expected)
        << c.Selector.toStdString() << " kind " << c.Kind;
}

namespace {

// A stand-in for the class finder: one file node with the rows of the kind.
void FillFixtureTree(QTreeWidget *tree, const QString &path, int kind, const QString &) {
  auto *file = new QTreeWidgetItem(tree, {QFileInfo(path).fileName()});
  // The role data tells the dialog what a row is: a click on a selector row fills the field, while
  // a click on a file row leaves it alone.
  file->setData(0, Qt::UserRole, TCommonClassDlgForm::FileNode);
  const QStringList rows = kind == 0   ? QStringList{"div#main"}
                           : kind == 1 ? QStringList{"p.note:hover"}
                                       : QStringList{"div#main", "p.note:hover"};
  for (const QString &row : rows) {
    auto *item = new QTreeWidgetItem(file, {row});
    item->setData(0, Qt::UserRole, TCommonClassDlgForm::SelectorNode);
  }
}

}  // namespace

TEST(ClassDlg, RowsFillTheFieldShowAllSwitchesTheKindAndTheFilterIsRemembered) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  TagEnvironment().FillClassDialogTree = FillFixtureTree;
  TCommonClassDlgForm form(nullptr);
  form.DocumentPath = QStringLiteral("/site/index.html");
  form.SetSelectorKind(1);
  form.show();
  EXPECT_TRUE(form.UseFilter->isChecked());
  EXPECT_EQ(form.ValueBoxLabel->text(), QStringLiteral("CLASS:"));
  QTreeWidgetItem *file = form.ClassTree->topLevelItem(0);
  ASSERT_NE(file, nullptr);
  form.ValueBox->setText(QStringLiteral("kept"));
  form.ClassTreeMouseDown(file);
  EXPECT_EQ(form.ValueBox->text(), QStringLiteral("kept"));
  form.ClassTreeMouseDown(file->child(0));
  EXPECT_EQ(form.ValueBox->text(), QStringLiteral("note"));

  form.ShowAll->setChecked(true);
  // Called by hand because setChecked does not send the clicked signal.
  form.ShowAllClick();
  EXPECT_EQ(form.SelectorKind(), 2);
  EXPECT_EQ(form.ValueBoxLabel->text(), QStringLiteral("ID/CLASS:"));
  EXPECT_EQ(form.ClassTree->topLevelItem(0)->childCount(), 2);
  form.ShowAll->setChecked(false);
  form.ShowAllClick();
  EXPECT_EQ(form.SelectorKind(), 1);
  EXPECT_EQ(form.ValueBoxLabel->text(), QStringLiteral("CLASS:"));

  form.UseFilter->setChecked(false);
  // The row is fetched again because switching the kind has refilled the tree.
  form.ClassTreeMouseDown(form.ClassTree->topLevelItem(0)->child(0));
  EXPECT_EQ(form.ValueBox->text(), QStringLiteral("p.note:hover"));
  form.Button2Click();
  // Cancel returns an empty result but still stores the filter choice. The read below falls back
  // to 1, so a 0 must have been written.
  EXPECT_TRUE(form.DlgResult.isEmpty());
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "CommonClassDlg", "UseFilter", 1), 0);
}

TEST(ClassDlg, ScriptCallConfirmsATypedNameWithoutTheClassFinder) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  // Without the hook there are no rows to offer: the tree is disabled, and the typed name alone
  // makes the result.
  TagEnvironment().FillClassDialogTree = nullptr;
  QString result;
  const bool shown = KlTest::ActOnModal(
      [&] { result = ShowIdDlg(nullptr, "IDを選択してください。", "ID", "start"); },
      [](QWidget *modal) {
        auto *form = static_cast<TCommonClassDlgForm *>(modal);
        EXPECT_FALSE(form->ClassTree->isEnabled());
        EXPECT_EQ(form->ValueBoxLabel->text(), QStringLiteral("ID:"));
        EXPECT_EQ(form->ValueBox->text(), QStringLiteral("start"));
        form->ValueBox->setText(QStringLiteral("main"));
        form->OkClick();
      });
  EXPECT_TRUE(shown);
  EXPECT_EQ(result, QStringLiteral("main"));
}
