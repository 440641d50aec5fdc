// The special-character list: its stored lines, the page 特殊文字 and the
// entry dialog.
#include "settings/SpecialwordList.h"
#include "settings/TEditSpecialwordForm.h"
#include "settings/TEnvironmentOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Reads the raw lines and not through SpecialwordList::Load, so that a mistake shared by Load and
// Store would still show.
QStringList StoredLines() {
  QStringList lines;
  Settings().ReadIniList(u"Kestline.ini"_s, u"SPECIALWORDLIST"_s, lines);
  return lines;
}

// Has to run before a form is built, because the form takes its list from the stored lines in
// FormShow.
void StoreLines(QStringList lines) {
  Settings().WriteIniList(u"Kestline.ini"_s, u"SPECIALWORDLIST"_s, lines, int(lines.size()));
}

// No reload callback is set here, so ApplyClick also has to succeed without one.
struct TShownForm {
  TShownForm() { Form.FormShow(); }
  TEnvironmentOptionForm Form;
  QTreeWidget &List() { return *Form.SpecialwordList; }
  // Making a row current is what updates the buttons and decides which entry they act on.
  void Select(int row) { List().setCurrentItem(List().topLevelItem(row)); }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < List().topLevelItemCount(); ++i)
      names << List().topLevelItem(i)->text(0);
    return names;
  }
  // Which of 削除, 修正, 上, 下 are enabled.
  std::string Buttons() {
    std::string states;
    for (QAction *action : {Form.DeleteWord, Form.ModifyWord, Form.UpItem4, Form.DownItem4})
      states += action->isEnabled() ? '1' : '0';
    return states;
  }
};

// The dialog is modal, so act runs on it while trigger is still waiting. The cast is unchecked:
// trigger must open this dialog and no other. A failed ASSERT leaves just this helper, and the
// calling test goes on.
void RunEntryDialog(const std::function<void()> &trigger, const std::function<void(TEditSpecialwordForm &)> &act) {
  ASSERT_TRUE(KlTest::ActOnModal(trigger, [&](QWidget *dialog) {
    act(*static_cast<TEditSpecialwordForm *>(dialog));
  }));
}

}  // namespace

TEST(SpecialwordList, LinesSplitIntoNameCodeAndCharacter) {
  KlTest::TempDataFolder data;
  // The lines differ on purpose: with a closing comma, with an empty character, with a name alone,
  // and with no closing comma. Missing fields load as empty strings.
  StoreLines({u"アンド,&amp;,&,"_s, u"空白,&nbsp;,,"_s, u"名前だけ"_s, u"三つ,&lt;,<"_s});
  const std::vector<TSpecialwordEntry> expected = {
      {u"アンド"_s, u"&amp;"_s, u"&"_s},
      {u"空白"_s, u"&nbsp;"_s, QString()},
      {u"名前だけ"_s, QString(), QString()},
      {u"三つ"_s, u"&lt;"_s, u"<"_s},
  };
  EXPECT_EQ(SpecialwordList::Load(), expected);
  SpecialwordList::Store(expected);
  // Store writes three fields with a comma after each, whatever the line looked like before: the
  // name alone gains three commas, and the last line gains its closing one.
  EXPECT_EQ(StoredLines(), (QStringList{u"アンド,&amp;,&,"_s, u"空白,&nbsp;,,"_s, u"名前だけ,,,"_s, u"三つ,&lt;,<,"_s}));
  // A hand-written total that is no number lists nothing.
  Settings().WriteIniString(u"Kestline.ini"_s, u"SPECIALWORDLIST"_s, u"total"_s, u"x"_s);
  EXPECT_TRUE(SpecialwordList::Load().empty());
}

TEST(SpecialwordList, EntryDialogAcceptsOnlyNameAndCodeWithoutCommas) {
  KlTest::TempDataFolder data;
  // Two separate rules: OK is enabled once name and code are both filled, while a comma in any of
  // the three fields is refused when OK is pressed. The character may be empty.
  const struct {
    const char *Name, *Code, *Character;
    bool OkEnabled, Accepted, Refused;
  } cases[] = {
      {"", "", "", false, false, false},
      {"a", "", "x", false, false, false},
      {"", "&a;", "x", false, false, false},
      {"a", "&a;", "", true, true, false},
      {"a", "&a;", "x", true, true, false},
      {"a,b", "&a;", "x", true, false, true},
      {"a", "&a;,", "x", true, false, true},
      {"a", "&a;", ",", true, false, true},
  };
  for (const auto &c : cases) {
    TEditSpecialwordForm form;
    EXPECT_FALSE(form.Ok->isEnabled());
    form.Name->setText(QString::fromUtf8(c.Name));
    form.Code->setText(QString::fromUtf8(c.Code));
    form.Character->setText(QString::fromUtf8(c.Character));
    EXPECT_EQ(form.Ok->isEnabled(), c.OkEnabled) << c.Name << " " << c.Code;
    KlTest::MessageBoxAnswers answers(IDOK);
    // Called directly, so it also runs where the button is disabled. With an empty name or code it
    // must accept nothing and show no message.
    form.OkClick();
    EXPECT_EQ(form.Accepted, c.Accepted) << c.Name << " " << c.Code << " " << c.Character;
    ASSERT_EQ(answers.Requests().size(), c.Refused ? 1u : 0u);
    if (c.Refused) {
      EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"「,」（カンマ）は使用できません。"_s));
    }
  }
}

TEST(SpecialwordList, PageAddsChangesAndStoresOnlyOnApply) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  EXPECT_EQ(shown.List().topLevelItemCount(), 0);
  EXPECT_TRUE(shown.Form.AddWord->isEnabled());
  EXPECT_EQ(shown.Buttons(), "0000");

  // An empty character is accepted and stored with its empty field.
  RunEntryDialog([&] { shown.Form.AddWord->trigger(); }, [](TEditSpecialwordForm &form) {
    EXPECT_EQ(form.windowTitle(), u"特殊文字の追加"_s);
    form.Name->setText(u"name"_s);
    form.Code->setText(u"code"_s);
    form.Ok->click();
  });
  // A comma is refused and the dialog stays open until it is removed.
  KlTest::MessageBoxAnswers answers(IDOK);
  // Calls the handler itself, where the entry before went through the action; both must open the
  // dialog.
  RunEntryDialog([&] { shown.Form.AddWordClick(); }, [](TEditSpecialwordForm &form) {
    form.Name->setText(u"コピー"_s);
    form.Code->setText(u"&copy;"_s);
    form.Character->setText(u"©,"_s);
    form.Ok->click();
    EXPECT_TRUE(form.isVisible());
    form.Character->setText(u"©"_s);
    form.Ok->click();
  });
  // The one request is the comma message; neither accepted entry raised another.
  EXPECT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(shown.Names(), (QStringList{u"name"_s, u"コピー"_s}));
  // Both entries are in the list by now, but nothing reaches the file before Apply.
  EXPECT_TRUE(StoredLines().isEmpty());

  // Changing an entry and cancelling leaves the row as it was.
  shown.Select(1);
  RunEntryDialog([&] { shown.Form.ModifyWord->trigger(); }, [](TEditSpecialwordForm &form) {
    // The dialog opens filled from the selected row, so OK is available without typing.
    EXPECT_TRUE(form.Ok->isEnabled());
    EXPECT_EQ(form.Code->text(), u"&copy;"_s);
    form.Code->setText(u"&#169;"_s);
    form.Button2->click();
  });
  EXPECT_EQ(shown.List().topLevelItem(1)->text(1), u"&copy;"_s);
  RunEntryDialog([&] { shown.Form.ModifyWordClick(); }, [](TEditSpecialwordForm &form) {
    form.Code->setText(u"&#169;"_s);
    form.Ok->click();
  });
  EXPECT_EQ(shown.List().topLevelItem(1)->text(1), u"&#169;"_s);

  ASSERT_TRUE(shown.Form.ApplyClick());
  EXPECT_EQ(StoredLines(), (QStringList{u"name,code,,"_s, u"コピー,&#169;,©,"_s}));
}

TEST(SpecialwordList, MovingAndDeletingFollowTheSelection) {
  KlTest::TempDataFolder data;
  StoreLines({u"a,&a;,1,"_s, u"b,&b;,2,"_s, u"c,&c;,3,"_s});
  // The first row cannot move up and the last cannot move down; deleting and changing need just a
  // selection.
  const struct {
    int Row;
    const char *Buttons;  // 削除 修正 上 下
  } states[] = {{0, "1101"}, {1, "1111"}, {2, "1110"}};
  {
    TShownForm shown;
    // Nothing is selected when the form opens, although the list has rows.
    EXPECT_EQ(shown.Buttons(), "0000");
    for (const auto &s : states) {
      shown.Select(s.Row);
      EXPECT_EQ(shown.Buttons(), s.Buttons) << s.Row;
    }
    // b up and a down give the same order.
    shown.Select(1);
    shown.Form.UpItem4->trigger();
    EXPECT_EQ(shown.Names(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    // The selection moves with the row, so repeated moves act on the same entry. The buttons now
    // match row 0.
    EXPECT_EQ(shown.List().currentItem()->text(0), u"b"_s);
    EXPECT_EQ(shown.Buttons(), "1101");
    // Puts b back below a, which restores a, b, c. Moving a down from row 0 then gives the same b,
    // a, c.
    shown.Form.DownItem4->trigger();
    shown.Select(0);
    shown.Form.DownItem4->trigger();
    EXPECT_EQ(shown.Names(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    // The character 1 belongs to a: the whole row moves, not just its name.
    EXPECT_EQ(shown.List().topLevelItem(1)->text(2), u"1"_s);
    shown.Select(2);
    shown.Form.DeleteWord->trigger();
    EXPECT_EQ(shown.Names(), (QStringList{u"b"_s, u"a"_s}));
    // open() returns at once, so the cancel handler can be called on a dialog that is really open.
    shown.Form.open();
    shown.Form.Button2Click();
  }
  // Cancel stores nothing.
  EXPECT_EQ(StoredLines().size(), 3);
  TShownForm shown;
  // The new form starts from the stored a, b, c. Moving c up twice gives a, c, b and then c, a, b,
  // the order that Apply writes.
  shown.Select(2);
  shown.Form.UpItem4->trigger();
  shown.Form.UpItem4->trigger();
  ASSERT_TRUE(shown.Form.ApplyClick());
  EXPECT_EQ(StoredLines(), (QStringList{u"c,&c;,3,"_s, u"a,&a;,1,"_s, u"b,&b;,2,"_s}));
}
