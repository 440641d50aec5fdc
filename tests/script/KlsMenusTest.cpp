/*
 * Builds script menus from small definition texts and compares the result, flattened to one string
 * per item, with an expected list. Build writes the text to kls/menu.kls, has the interpreter fill
 * a fresh QMenu and returns the lines from Describe; tests that click or look deeper fetch an
 * action with ItemNamed or by position. The data of a command item is the negated index of its
 * entry in Script->MenuCommands, which is how the tests reach the stored command. Variables and
 * Host fields that a case depends on have to be set before the menu is built or clicked.
 */
#include "ScriptTestSupport.h"

#include "script/KlsMenuDraw.h"

#include <QAction>
#include <QMenu>

namespace {

// One line per item: "-" for a separator, "ERR(code)" for an error item,
// else the caption with "?image", " >" for a sub-menu and " (off)" when
// disabled; hidden items are left out.
QStringList Describe(QMenu *menu) {
  QStringList lines;
  for (QAction *item : menu->actions()) {
    if (!item->isVisible())
      continue;
    if (item->isSeparator()) {
      lines.append(QStringLiteral("-"));
      continue;
    }
    if (item->text().startsWith(QStringLiteral("メニュー構築エラー("))) {
      // The prefix is nine characters before its bracket, so mid(9) starts at "(". With "(-12)"
      // the closing bracket is at index 13, and 13 - 8 = 5 characters keep both brackets, giving
      // "ERR(-12)".
      lines.append(QStringLiteral("ERR") + item->text().mid(9, item->text().indexOf(u')') - 8));
      continue;
    }
    QString line = item->text();
    // An invalid QVariant converts to 0, which would read as picture 0, so a missing property is
    // turned into -1 first.
    const QVariant imageProperty = item->property(TKlsMenu::ImageIndexProperty);
    const int image = imageProperty.isValid() ? imageProperty.toInt() : -1;
    if (image >= 0)
      line += u'?' + QString::number(image);
    if (item->menu())
      line += QStringLiteral(" >");
    if (!item->isEnabled())
      line += QStringLiteral(" (off)");
    lines.append(line);
  }
  return lines;
}

// Matches the whole caption, mnemonic included, and returns the first hit or nullptr. Most callers
// use the result unchecked, so the caption must exist in the menu just built.
QAction *ItemNamed(QMenu *menu, const QString &caption) {
  for (QAction *item : menu->actions())
    if (item->text() == caption)
      return item;
  return nullptr;
}

// Each test starts with $flag at 1, the value the conditions in the menu texts are written
// against, and with a popup count of 0 that the host reaches through a pointer.
class MenuTest : public ScriptTest {
 protected:
  MenuTest() {
    Host.Popups = &Popups;
    Run({QStringLiteral("$flag = 1")});
  }

  QStringList Build(const QString &text, const QString &section = QStringLiteral("M")) {
    const QString file = WriteFile(QStringLiteral("kls/menu.kls"), text);
    // The assignment destroys the menu of the previous Build, so action and sub-menu pointers
    // taken from it must not be used afterwards.
    Menu = std::make_unique<QMenu>();
    Script->BuildScriptMenu(Menu.get(), file, section, 0, 1);
    return Describe(Menu.get());
  }

  std::unique_ptr<QMenu> Menu;
  int Popups = 0;
};

}  // namespace

// Each row is a whole definition file. A fatal problem leaves one error item in place of the menu,
// while a bad line inside a block leaves its error item among the good ones.
TEST_F(MenuTest, MenuFileCases) {
  struct TCase {
    const char *Name;
    const char *Text;
    const char *Section;
    QStringList Expected;
  };
  // In "a?b?7" the caption ends at the first question mark and the picture comes after the last,
  // giving "a?7"; "a?1234" keeps three digits, giving "a?123". "#!end" is not the end marker, so
  // it becomes an error item and reading goes on to B, but not past [N] to C. Describe shows no
  // check mark or column break, so the "X" row proves only that those keywords leave the caption
  // and the enabled state alone.
  const TCase cases[] = {
      {"header found without case", "[edit_tag]\n#!START\n#A\n#!END\n", "EDIT_TAG", {"A"}},
      {"true condition takes the first block",
       "[M]\n#!START\n#&$flag == 1\n#One\n#!END\n#!START\n#Two\n#!END\n", "M", {"One"}},
      {"false condition falls back",
       "[M]\n#!START\n#&$flag == 2\n#One\n#!END\n#!START\n#Two\n#!END\n", "M", {"Two"}},
      {"all conditions fail", "[M]\n#!START\n#&$flag == 2\n#One\n#!END\n#!START\n#&$flag == 3\n#!END\n",
       "M", {"ERR(-12)"}},
      {"no end", "[M]\n#!START\n#One\n", "M", {"ERR(-13)"}},
      {"no start", "[M]\n#One\n", "M", {"ERR(-11)"}},
      {"no section", "[X]\n#!START\n#One\n#!END\n", "M", {"ERR(-10)"}},
      {"lower-case end runs to the section's end", "[M]\n#!START\n#A\n#!end\n#B\n[N]\n#C\n", "M",
       {"A", "ERR(-40)", "B"}},
      {"caption, image and command", "[M]\n#!START\n#Cut?5,CutTag()\n#Cut\n#Cut?abc\n#!END\n", "M",
       {"Cut?5", "Cut", "Cut"}},
      {"last question mark, three digits", "[M]\n#!START\n#a?b?7\n#a?1234\n#!END\n", "M",
       {"a?7", "a?123"}},
      {"separators and a bad control line", "[M]\n#!START\n#A\n#!\n#B\n#!FOO\n#!END\n", "M",
       {"A", "-", "B", "ERR(-40)"}},
      {"blank line warns and goes on", "[M]\n#!START\n#A\n\n#B\n#!END\n", "M",
       {"A", "ERR(-20)", "B"}},
      {"sub-menu lines skipped at the top", "[M]\n#!START\n#Sub?3,*\n##One,A()\n##Two,B()\n#Next\n#!END\n",
       "M", {"Sub?3 >", "Next"}},
      {"style keywords", "[M]\n#!START\n#Save,MenuDisabled,Save()\n#X,MenuChecked,MenuBarBreak,A()\n#!END\n",
       "M", {"Save (off)", "X"}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Build(QString::fromUtf8(c.Text), QString::fromUtf8(c.Section)), c.Expected) << c.Name;
}

// Only the first comma ends the caption: "A(),B(1,2)" is stored whole with its inner commas, while
// a style keyword such as MenuDisabled is taken out of the command text.
TEST_F(MenuTest, CommandTextsKeepTheirFields) {
  Build(QStringLiteral("[M]\n#!START\n#X,A(),B(1,2)\n#Save,MenuDisabled,Save()\n#!END\n"));
  const int x = -ItemNamed(Menu.get(), QStringLiteral("X"))->data().toInt();
  EXPECT_EQ(Script->MenuCommands[x].Text, QStringLiteral("A(),B(1,2)"));
  const int save = -ItemNamed(Menu.get(), QStringLiteral("Save"))->data().toInt();
  EXPECT_EQ(Script->MenuCommands[save].Text, QStringLiteral("Save()"));
}

TEST_F(MenuTest, ClickRunsEachCallInOrder) {
  WriteFile(QStringLiteral("kls/menu.kls"), QString());
  const QString file = WriteFile(
      QStringLiteral("kls/menu.kls"),
      QStringLiteral("function A()\n{\n$log = \"$log A\"\n};\nfunction B($var0,$var1)\n{\n$log = "
                     "\"$log B$var0$var1\"\n};\n[M]\n#!START\n#X,A(),B(1,2)\n#!END\n"));
  // The functions stand in the same file as the menu; listing it as an include lets the click find
  // A and B.
  Script->IncludeFiles.push_back(file);
  // A name that was never set stays in the text as written, so without this line the result would
  // begin with "$log". From empty, A makes " A" and B(1,2) makes " A B12".
  Run({QStringLiteral("$log = \"\"")});
  Menu = std::make_unique<QMenu>();
  Script->BuildScriptMenu(Menu.get(), file, QStringLiteral("M"), 0, 1);
  ItemNamed(Menu.get(), QStringLiteral("X"))->trigger();
  EXPECT_EQ(Var(QStringLiteral("$log")), QStringLiteral(" A B12"));
}

// A value that looks like more calls stays one argument: neither the menu
// line nor the click splits it again.
TEST_F(MenuTest, VariablesInMenuLinesStayData) {
  // Mark adds one "+" to $count per run and keeps its argument in $marked. If the click split $arg
  // again, Mark would run twice and leave "++" and "evil".
  const QString file = WriteFile(
      QStringLiteral("kls/menu.kls"),
      QStringLiteral("function Mark($var0)\n{\n$count = \"$count+\"\n$marked = \"$var0\"\n};\n"
                     "[M]\n#!START\n#$title,Mark($arg)\n#!END\n"));
  Script->IncludeFiles.push_back(file);
  Script->SetVariable(QStringLiteral("$count"), QString());
  Script->SetVariable(QStringLiteral("$title"), QStringLiteral("T,Mark(evil)"));
  Script->SetVariable(QStringLiteral("$arg"), QStringLiteral("x),Mark(evil"));
  Menu = std::make_unique<QMenu>();
  Script->BuildScriptMenu(Menu.get(), file, QStringLiteral("M"), 0, 1);
  // The whole value has to be the caption; splitting after substitution would give the caption "T"
  // and a command Mark(evil). The assertion also guards first() below against an empty menu.
  ASSERT_EQ(Describe(Menu.get()), QStringList{QStringLiteral("T,Mark(evil)")});
  Menu->actions().first()->trigger();
  EXPECT_EQ(Var(QStringLiteral("$count")), QStringLiteral("+"));
  EXPECT_EQ(Var(QStringLiteral("$marked")), QStringLiteral("x),Mark(evil"));
}

TEST_F(MenuTest, SubMenuIsBuiltOnceOnFirstOpening) {
  Build(QStringLiteral("[M]\n#!START\n#Sub,*\n##One,A()\n##Two,B()\n#Next\n#!END\n"));
  QMenu *sub = ItemNamed(Menu.get(), QStringLiteral("Sub"))->menu();
  ASSERT_NE(sub, nullptr);
  // Emitting the signal stands for opening the sub-menu without showing a window. A builder that
  // ran on the second emit as well would list One and Two twice.
  emit sub->aboutToShow();
  EXPECT_EQ(Describe(sub), (QStringList{"One", "Two"}));
  emit sub->aboutToShow();
  EXPECT_EQ(Describe(sub), (QStringList{"One", "Two"}));
}

TEST_F(MenuTest, MenuFunctions) {
  // Build rewrites only menu.kls, so this second file serves every row. Both files have a [SUB]
  // section, and the captions "Same" and "Other" tell which one was read.
  WriteFile(QStringLiteral("kls/other.kls"), QStringLiteral("[SUB]\n#!START\n#Other\n#!END\n"));
  struct TCase {
    const char *Line;
    QStringList Expected;
  };
  // A false condition adds nothing, not even an error item: AddDefaultMenuIf without a menu name
  // reports -33 only when its condition holds. Names of default menus are matched with case,
  // unlike section headers, so edit_tag fails where EDIT_TAG works. The HP_OTHER items are off
  // because the window has no actions for them.
  const TCase cases[] = {
      {"#=AddMenu(SUB)", {"Same"}},
      {"#=AddMenu(other.kls->SUB)", {"Other"}},
      {"#=AddMenuIf($flag == 2|SUB)", {}},
      {"#=AddMenuIf($flag == 1|SUB)", {"Same"}},
      {"#=DefaultMenu(edit_tag)", {"ERR(-32)"}},
      {"#=DefaultMenu()", {"ERR(-33)"}},
      {"#=DefaultMenu", {"ERR(-30)"}},
      {"#=Defaults(EDIT_TAG)", {"ERR(-31)"}},
      {"#=AddDefaultMenuIf($flag == 1)", {"ERR(-33)"}},
      {"#=AddDefaultMenuIf($flag == 2)", {}},
      {"#=DefaultMenu(HP_OTHER)",
       {"文字のスクロール <MARQUEE> (off)", "音楽の再生 <BGSOUND> (off)"}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Build(QStringLiteral("[M]\n#!START\n") + QString::fromUtf8(c.Line) +
                    QStringLiteral("\n#!END\n[SUB]\n#!START\n#Same\n#!END\n")),
              c.Expected)
        << c.Line;
}

TEST_F(MenuTest, SectionThatAddsItselfEndsInAnErrorItem) {
  // M adds N, and N asks for M again while M is still being built. The error item takes the place
  // of that second M, so A and B appear once each and the recursion ends.
  const QStringList items = Build(QStringLiteral(
      "[M]\n#!START\n#A\n#=AddMenu(N)\n#!END\n[N]\n#!START\n#B\n#=AddMenu(M)\n#!END\n"));
  EXPECT_EQ(items, (QStringList{"A", "B", "ERR(-15)"}));
}

TEST_F(MenuTest, EditingMenuStoresFifteenCommandsPerBuild) {
  // The count is compared with its value before the build, so commands stored earlier do not
  // matter.
  const int before = Script->MenuCommandCount;
  Build(QStringLiteral("[M]\n#!START\n#=DefaultMenu(EDIT_TAG)\n#!END\n"));
  EXPECT_EQ(Script->MenuCommandCount - before, 15);
  EXPECT_EQ(Describe(Menu.get()),
            (QStringList{"元に戻す(&U)?20", "やり直し(&R)?19", "-", "属性の再挿入(&R) >", "-",
                         "切り取り(&T)?69", "コピー(&C)?70", "貼り付け(&P)?32",
                         "クリップボード交換(&E)", "削除(&E)", "-", "タグの編集(&E) >", "-",
                         "最近挿入した属性に追加(&G)", "書式の更新(&F)"}));
  Build(QStringLiteral("[M]\n#!START\n#=DefaultMenu(EDIT_TAG)\n#!END\n"));
  // Replacing the menu does not give its commands back: the second build adds another 15, so 30
  // are counted from the start.
  EXPECT_EQ(Script->MenuCommandCount - before, 30);
}

TEST_F(MenuTest, PalettesRunTheWindowsCommands) {
  QAction *tagB = new QAction(Window.get());
  // The palette item finds its command through this object name among the window's actions, so the
  // action must exist before Build. Without it the item would be disabled, as in the palette
  // picture test.
  tagB->setObjectName(QStringLiteral("TagB"));
  int ran = 0;
  QObject::connect(tagB, &QAction::triggered, [&] { ++ran; });
  Build(QStringLiteral("[M]\n#!START\n#=DefaultMenu(HP_FORM)\n#=DefaultMenu(HP_FONT)\n#!END\n"));
  const QStringList items = Describe(Menu.get());
  // Both palettes go into one menu; the sums keep their shares apart, 7 + 7 separators and 19 + 16
  // other items.
  EXPECT_EQ(items.count(QStringLiteral("-")), 7 + 7);
  EXPECT_EQ(items.size() - items.count(QStringLiteral("-")), 19 + 16);
  QAction *bold = ItemNamed(Menu.get(), QStringLiteral("強調 <B>"));
  ASSERT_TRUE(bold && bold->isEnabled());
  bold->trigger();
  EXPECT_EQ(ran, 1);
}

// Every picture sits on the item it belongs to, never on a separator.
TEST_F(MenuTest, PalettePicturesSitOnTheirItems) {
  const struct {
    const char *Palette;
    QStringList Pictured;
  } cases[] = {
      {"HP_DOCUMENT",
       {"ドキュメント定義(&D)?96 (off)", "ドキュメントタイプスイッチ <!DOCTYPE>?95 (off)"}},
      {"HP_FONT",
       {"文字の変更 <FONT>?59 (off)", "見出し文字 <H>?60 (off)", "強調 <B>?89 (off)",
        "斜体 <I>?90 (off)", "下線 <U>?91 (off)"}},
      {"HP_LAYOUT",
       {"右寄せ(&R)?52 (off)", "センタリング(&T)?51 (off)", "左寄せ(&R)?50 (off)",
        "コメント文(&J)?43 (off)"}},
      {"HP_OBJECT", {"画像 <IMG>?11 (off)", "クリッカブルマップの作成(&C)?48 (off)"}},
      {"HP_FORM", {}},
  };
  for (const auto &c : cases) {
    Build(QStringLiteral("[M]\n#!START\n#=DefaultMenu(") + QLatin1String(c.Palette) +
          QStringLiteral(")\n#!END\n"));
    QStringList pictured;
    // The position in actions() is also used as an index into the lines of Describe. That holds
    // only while the palette has no hidden items, since Describe leaves those out.
    for (QAction *item : Menu->actions()) {
      const QVariant image = item->property(TKlsMenu::ImageIndexProperty);
      // A separator may lack the picture property, but other items need a valid one: a missing
      // property converts to 0 here and would be listed as pictured. For HP_FORM the list must
      // stay empty.
      if (item->isSeparator())
        EXPECT_FALSE(image.isValid() && image.toInt() >= 0) << c.Palette;
      else if (image.toInt() >= 0)
        pictured << Describe(Menu.get())[Menu->actions().indexOf(item)];
    }
    EXPECT_EQ(pictured, c.Pictured) << c.Palette;
  }
}

TEST_F(MenuTest, ColourListCommands) {
  // The last colour holds a quote, a bracket and the start of another call, to show that a colour
  // value cannot break out of its argument.
  Host.Colors = {{"clr", "#FF0000", "", {}}, {"sep", "", "", {}}, {"clr", "#fff\"),Beep(", "", {}}};
  Build(QStringLiteral("[M]\n#!START\n#Colour,MenuColorList(CSS,background-color)\n#!END\n"));
  QMenu *list = ItemNamed(Menu.get(), QStringLiteral("Colour"))->menu();
  ASSERT_NE(list, nullptr);
  const QList<QAction *> items = list->actions();
  ASSERT_EQ(items.size(), 4);
  // Returns a copy of the command whose negated index the action carries.
  const auto command = [&](QAction *item) { return Script->MenuCommands[-item->data().toInt()]; };
  EXPECT_EQ(command(items[0]).Text, QStringLiteral("CssAttr(background-color, %color)"));
  EXPECT_EQ(command(items[2]).Text, QStringLiteral("CssAttr(\"background-color\",\"#FF0000\")"));
  EXPECT_EQ(items[2]->text(), QStringLiteral("#FF0000,"));
  // Picture 2 is the zero-based place of this colour in Host.Colors; the "sep" entry is counted
  // there although it adds no action to the list.
  EXPECT_EQ(items[3]->property(TKlsMenu::ImageIndexProperty).toInt(), 2);
  // The parsed call is checked, not the text: the colour has to arrive as one second argument with
  // its quote and bracket intact.
  EXPECT_EQ(command(items[3]).Calls.front().Arguments,
            (QStringList{"background-color", "#fff\"),Beep("}));
  // Only upper-case "CSS" selects CssAttr; "css" gives TagAttr. The list is fetched again because
  // Build has destroyed the first menu.
  Build(QStringLiteral("[M]\n#!START\n#Colour,MenuColorList(css,color)\n#!END\n"));
  list = ItemNamed(Menu.get(), QStringLiteral("Colour"))->menu();
  EXPECT_TRUE(command(list->actions()[0]).Text.startsWith(QStringLiteral("TagAttr(")));
}

TEST_F(MenuTest, TargetLists) {
  Build(QStringLiteral("[M]\n#!START\n#T,MenuTargetList(target)\n#!END\n"));
  EXPECT_EQ(Describe(ItemNamed(Menu.get(), QStringLiteral("T"))->menu()),
            (QStringList{"直接入力", "-", "（未検査） (off)", "-", "新しいフレーム - _blank",
                         "親フレーム - _parent", "フレーム無視 - _top",
                         "リンク元と同じフレーム - _self"}));
  Host.Active = WriteFile(QStringLiteral("site/index.html"), QStringLiteral("<p>"));
  Build(QStringLiteral("[M]\n#!START\n#T,MenuTargetList(target)\n#!END\n"));
  // value(2) gives an empty string when the list is too short, so a failure shows as a mismatch
  // and not as a crash. Item 2 follows the direct-input entry and a separator.
  EXPECT_EQ(Describe(ItemNamed(Menu.get(), QStringLiteral("T"))->menu()).value(2),
            QStringLiteral("（インデックスファイルが指定されていません） (off)"));
}

TEST_F(MenuTest, OwnerDrawStyles) {
  // The style block stands after the menu's #!END, and its name "blue" is found by "BLUE".
  // Width=abc is no number and gives 150; "True" with a capital does not switch the gradient on,
  // while " true" with a leading space does.
  const QString styles = QStringLiteral(
      "#!START_OWNERDRAW:blue\nBkColor=#0000FF\nHasGrad=True\nFtStyle=fsBold,fsStrikeOut\n"
      "Width=abc\nSelHasGrad= true\n#!END_OWNERDRAW\n");
  Build(QStringLiteral("[M]\n#!START\n#a\\r\\nb,MenuOwnerDraw(BLUE)\n#c,MenuOwnerDraw(NONE)\n#!END\n") +
        styles);
  const TMenuDrawStyle *style = Script->FindDrawStyle(Menu->actions()[0]);
  ASSERT_NE(style, nullptr);
  // The script writes red, green, blue, but the stored number has blue in the high byte, so
  // #0000FF becomes 0xFF0000.
  EXPECT_EQ(style->Normal->BkColor, 0xFF0000);
  EXPECT_FALSE(style->Normal->Grad->HasGrad);
  EXPECT_TRUE(style->Selected->Grad->HasGrad);
  // The style names add up as bits: bold 1 and strike-out 8 give 9.
  EXPECT_EQ(style->Normal->FontStyle, 1 | 8);
  EXPECT_EQ(style->Width, 150);
  // The menu text holds the backslash sequences as typed; the style's text holds the real line
  // break.
  EXPECT_EQ(style->Text, QStringLiteral("a\r\nb"));
  QAction *missing = Menu->actions()[1];
  ASSERT_NE(Script->FindDrawStyle(missing), nullptr);
  // An unknown style name does not replace the item: it keeps a draw style, and the error goes
  // into a sub-menu below it.
  EXPECT_EQ(Describe(missing->menu()), QStringList{"ERR(-50)"});
  Script->ClearMenuItems(Menu.get());
  // Styles are looked up by action, so clearing the items has to drop their styles too, or entries
  // for deleted actions would remain.
  EXPECT_TRUE(Script->DrawStyles.empty());
}

TEST_F(MenuTest, CreateMenuPopsTheScriptPopupUpOverTheEditor) {
  WriteFile(QStringLiteral("kls/menu.kls"), QStringLiteral("[M]\n#!START\n#A\n#!END\n"));
  Script->CurrentFile = Host.KlsFolder() + QStringLiteral("/basic.kls");
  Run({QStringLiteral("CreateMenu(\"Kestline.Memo\", \"menu.kls\", \"M\")")});
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(Describe(Script->ScriptPopup.get()), QStringList{"A"});
  Run({QStringLiteral("CreateMenu(\"Kestline.NoSuchMenu\", \"menu.kls\", \"M\")")});
  // Still 1: an unknown object name is reported before anything pops up.
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(ErrorKinds().last(), QStringLiteral("NoObject"));
}

// The red error item names its code and points to the log on a second line;
// neither is cut off nor wrapped in the popup that shows it.
TEST_F(MenuTest, ErrorItemShowsBothOfItsLinesWhole) {
  WriteFile(QStringLiteral("kls/menu.kls"), QStringLiteral("[M]\n#!START\n#A\n\n#!END\n"));
  Script->CurrentFile = Host.KlsFolder() + QStringLiteral("/basic.kls");
  Run({QStringLiteral("CreateMenu(\"Kestline.Memo\", \"menu.kls\", \"M\")")});
  QMenu *popup = Script->ScriptPopup.get();
  ASSERT_EQ(Describe(popup), (QStringList{"A", "ERR(-20)"}));
  QAction *error = popup->actions().last();
  const TMenuDrawStyle *style = Script->FindDrawStyle(error);
  ASSERT_NE(style, nullptr);
  popup->popup(QPoint(0, 0));
  const QRect box = popup->actionGeometry(error);
  QFont font(style->FontName);
  font.setPointSize(style->FontSize);
  const QFontMetrics metrics(font);
  // Repeats the sum for where the text begins, so that the width left for it is the item's width
  // less this offset.
  const int textLeft = style->Margin + 18 + style->Normal->Left;
  const QRect text = metrics.boundingRect(QRect(0, 0, box.width() - textLeft, 1000),
                                          Qt::TextWordWrap,
                                          QStringLiteral("メニュー構築エラー(-20)\n"
                                                         "スクリプトアシストにログ追加"));
  // The text has one line break and so needs two lines. Had the width forced a wrap, there would
  // be a third line and the height would reach three line spacings.
  EXPECT_LT(text.height(), 3 * metrics.lineSpacing());
  // The lower edge of the text, counted from the top of the item, must lie within the item's
  // height.
  EXPECT_LE(style->Margin + style->Normal->Top + text.height(), box.height());
  popup->hide();
}

TEST_F(MenuTest, MessageBoxKeywordsAndAnswer) {
  KlTest::MessageBoxAnswers answers(IDNO);
  Run({QStringLiteral(
      "$r = MessageBox(\"Line 1\\r\\n  Line 2 \", \"Title\", \"MB_ERROR\", \"MB_YESNO\")")});
  EXPECT_EQ(Var(QStringLiteral("$r")), QStringLiteral("7"));
  ASSERT_EQ(answers.Requests().size(), 1);
  // Each line is trimmed and ends with a line break, the last one too.
  EXPECT_EQ(answers.Requests()[0].Text, QStringLiteral("Line 1\r\nLine 2\r\n"));
  // MB_ERROR maps to the exclamation icon here, and the answer IDNO comes back to the script as
  // the text "7".
  EXPECT_EQ(answers.Requests()[0].Flags, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
}
