/*
 * Checks the tag builder and the behaviour that the tag dialogs share, using a small dialog with
 * one field and the style row. OK turns the fields into TagText through BuildTagText, while the
 * other ways out leave it empty. The style row holds a value and a kind, and the kind decides
 * which attribute the value becomes. The style picker is a replaceable function in the
 * environment, so the tests that swap it create a ServicesGuard first.
 */
#include "common/TestSupport.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagEnvironment.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The smallest member of the family: one field and the style row.
class TSampleDialog : public TTagDialog {
 public:
  explicit TSampleDialog(QWidget *owner = nullptr)
      : TTagDialog(owner, QStringLiteral("sample"), QStringLiteral("A")) {
    auto *grid = new QGridLayout;
    Href = NewEdit(this, QStringLiteral("Href"), QStringLiteral("HREF"));
    AddRow(grid, QStringLiteral("URL:"), Href);
    AddStyleRow(grid, QStringLiteral("Button3"));
    FinishLayout(grid);
  }
  // HREF is written even when empty, so OK on an untouched form still gives a complete tag.
  // StyleKind names the last attribute.
  QString BuildTagText() const override {
    return TTagBuilder(QStringLiteral("A"))
        .AttrAlways(QStringLiteral("HREF"), Href->text())
        .Style(StyleKind, StyleValue)
        .Close();
  }
  QLineEdit *Href = nullptr;
};

// Restores the services and the environment after a test replaced members.
class ServicesGuard {
 public:
  // Copies both global objects before the test changes them; the destructor puts the copies back
  // even when a failed assertion leaves the test early.
  ServicesGuard() : FSaved(TagDialogServices()), FEnvironment(TagEnvironment()) {}
  ~ServicesGuard() {
    TagDialogServices() = FSaved;
    TagEnvironment() = FEnvironment;
  }

 private:
  TTagDialogServices FSaved;
  TTagEnvironment FEnvironment;
};

}  // namespace

TEST(TagBuilder, WritesAttributesInOrderLeavesEmptyOnesOutAndStyleLast) {
  struct Case {
    QString Name, Value;
    bool Flag;
    QString Expected;
  };
  // Values go in exactly as given: quotes are not escaped, and blanks at either end stay.
  const Case cases[] = {
      {"", "", false, "<TD>"},
      {"WIDTH", "100%", false, "<TD WIDTH=\"100%\">"},
      {"ALT", "say \"hi\"", false, "<TD ALT=\"say \"hi\"\">"},
      {"WIDTH", " 1 ", true, "<TD WIDTH=\" 1 \" NOWRAP CLASS=\"c\">"},
  };
  for (const Case &c : cases) {
    TTagBuilder builder(QStringLiteral("TD"));
    if (!c.Name.isEmpty())
      builder.Attr(c.Name, c.Value);
    // An empty value leaves its attribute out, so the name EMPTY must not appear in any expected
    // tag.
    builder.Attr(QStringLiteral("EMPTY"), QString()).Flag(QStringLiteral("NOWRAP"), c.Flag);
    if (c.Flag)
      builder.Style(QStringLiteral("CLASS"), QStringLiteral("c"));
    else
      builder.Style(QStringLiteral("STYLE"), QString());
    EXPECT_EQ(builder.Close(), c.Expected);
  }
  EXPECT_EQ(TTagBuilder(QStringLiteral("A")).AttrAlways(QStringLiteral("HREF"), "").Close(),
            QStringLiteral("<A HREF=\"\">"));
}

TEST(TagDialogPattern, TypingAfterThePickerKeepsTheKindChosenThere) {
  ServicesGuard guard;
  // Installed before the dialog is created, because the dialog's style button is enabled only if a
  // picker exists.
  TagEnvironment().OpenStyleApplyDialog = [](QWidget *, QString &value, QString &kind,
                                             const QString &element) {
    EXPECT_EQ(element, QStringLiteral("A"));
    value = QStringLiteral("menu");
    kind = QStringLiteral("CLASS");
    return true;
  };
  TSampleDialog dialog;
  ASSERT_TRUE(dialog.StyleButton->isEnabled());
  EXPECT_EQ(dialog.StyleKind, QStringLiteral("STYLE"));
  dialog.StylePickerClick();
  EXPECT_EQ(dialog.Style->text(), QStringLiteral("menu"));
  EXPECT_EQ(dialog.StyleType->text(), QStringLiteral("CLASS属性で設定されています。"));
  // Typing replaces the value only. The kind stays CLASS, so side is written as a class and not as
  // a style.
  dialog.Style->setText(QStringLiteral("side"));
  dialog.Href->setText(QStringLiteral("x.html"));
  dialog.Button1Click();
  EXPECT_EQ(dialog.TagText, QStringLiteral("<A HREF=\"x.html\" CLASS=\"side\">"));
}

TEST(TagDialogPattern, PickerButtonIsDisabledWithoutAPickerAndCancelledPickerChangesNothing) {
  ServicesGuard guard;
  TagEnvironment().OpenStyleApplyDialog = nullptr;
  EXPECT_FALSE(TSampleDialog().StyleButton->isEnabled());
  TagEnvironment().OpenStyleApplyDialog = [](QWidget *, QString &value, QString &kind,
                                             const QString &) {
    // The picker changes both of its arguments and then reports a cancel. The checks below make
    // sure the dialog keeps its own value and kind in that case.
    value = QStringLiteral("x");
    kind = QStringLiteral("ID");
    return false;
  };
  TSampleDialog dialog;
  dialog.Style->setText(QStringLiteral("color:red"));
  dialog.StylePickerClick();
  EXPECT_EQ(dialog.Style->text(), QStringLiteral("color:red"));
  EXPECT_EQ(dialog.StyleType->text(), QStringLiteral("STYLE属性で設定されています。"));
}

TEST(TagDialogPattern, EscapeCancelAndCloseBoxLeaveTagTextEmpty) {
  // Way 0 is the Escape key, 1 the cancel button and 2 the close box. Each gets a new dialog with
  // a filled field, so an empty TagText cannot come from empty input.
  for (int way = 0; way < 3; ++way) {
    TSampleDialog dialog;
    dialog.Href->setText(QStringLiteral("x"));
    const bool shown =
        KlTest::ActOnModal([&] { dialog.exec(); },
                           [&](QWidget *) {
                             if (way == 0) {
                               QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                               dialog.FormKeyDown(&escape);
                             } else if (way == 1) {
                               dialog.Button2->click();
                             } else {
                               dialog.close();
                             }
                           });
    // Without this the test could pass even though the dialog never opened and the steps never
    // ran.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialog.TagText.isEmpty()) << way;
  }
}

TEST(TagDialogPattern, OpensBesideTheOwnersTopLeftCorner) {
  QWidget owner;
  owner.setGeometry(200, 150, 400, 300);
  owner.show();
  TSampleDialog dialog(&owner);
  KlTest::ActOnModal([&] { dialog.exec(); },
                     [&](QWidget *) {
                       // The dialog opens 50 pixels right of and below the corner of the owner's
                       // client area: an owner at 200, 150 puts it at 250, 200.
                       EXPECT_EQ(dialog.pos(), owner.mapToGlobal(QPoint(0, 0)) + QPoint(50, 50));
                       dialog.Button1->click();
                     });
  EXPECT_EQ(dialog.TagText, QStringLiteral("<A HREF=\"\">"));
}
