// Typing with the smart edit: key scenarios as "text with caret + keys →
// text with caret", automatic closing and the lists they open.
#include "AssistTestSupport.h"
#include "markup/EmptyElements.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// The editor's key events, handed to the smart edit as the main window does.
void Hook(TAssistFixture &f) {
  TSmartEdit *edit = f.SmartEdit.get();
  f.Editor->OnKeyDown = [edit](TNotePad *, int &key, Qt::KeyboardModifiers shift) {
    edit->KeyDown(key, shift);
  };
  f.Editor->OnKeyPress = [edit](TNotePad *, QChar &key) { edit->KeyPress(key); };
}

// One key: down, the typed character, up.
void Type(TAssistFixture &f, int key, QChar typed = QChar(),
          Qt::KeyboardModifiers shift = Qt::NoModifier) {
  f.Editor->InputKey(key, shift);
  if (!typed.isNull())
    f.Editor->InputKeyChar(typed, shift);
  f.SmartEdit->KeyUp(key, shift);
}

void TypeText(TAssistFixture &f, const QString &text) {
  for (const QChar c : text) {
    int key = c.toUpper().unicode();
    if (c == u'\n')
      key = Qt::Key_Return;
    Type(f, key, c == u'\n' ? QChar(13) : c);
  }
}

QString Fixture() {
  return "[DIV]{4,5}\nid,(%list_id)\nalign,(left,center)\n\n[IMG]{4,5}\nsrc,(%list_images)\n"
         "alt,()\nismap,(-)\n";
}

TEST(SmartEditKeys, TagListOpensNarrowsAndCompletes) {
  TAssistFixture f;
  f.WriteFile("sedit_html.dat", Fixture());
  f.Make();
  Hook(f);
  f.SetText("|");
  Type(f, Qt::Key_Less, u'<', Qt::ShiftModifier);
  ASSERT_TRUE(f.SmartEdit->PopupVisible());
  TypeText(f, "d");
  QStringList shown;
  for (const TInputCandidate &row : f.SmartEdit->ShownCandidates)
    shown.append(row.Text);
  EXPECT_EQ(shown.mid(0, 6), (QStringList{"dd", "del", "dfn", "div", "dl", "dt"}));
  TypeText(f, "iv");
  ASSERT_EQ(f.SmartEdit->ShownCandidates.size(), 1u);
  Type(f, Qt::Key_Return, QChar(13));
  EXPECT_EQ(f.TextWithCaret(), "<div |></div>");
  // The attribute list opened at Enter's key-up.
  EXPECT_TRUE(f.SmartEdit->PopupVisible());
  EXPECT_EQ(f.SmartEdit->PopupMode, 2);
}

// A key's release names the key, not what it typed, and the Shift of "<"
// may be released before the comma key: the list once never opened.
TEST(SmartEditKeys, TypedCharacterDecidesAtTheRelease) {
  TAssistFixture f;
  f.WriteFile("sedit_html.dat", Fixture());
  f.Make();
  Hook(f);
  f.SetText("|");
  f.Editor->InputKey(Qt::Key_Comma, Qt::ShiftModifier);
  f.Editor->InputKeyChar(u'<', Qt::ShiftModifier);
  f.SmartEdit->KeyUp(Qt::Key_Shift, Qt::NoModifier);
  EXPECT_FALSE(f.SmartEdit->PopupVisible());
  f.SmartEdit->KeyUp(Qt::Key_Comma, Qt::NoModifier);
  EXPECT_TRUE(f.SmartEdit->PopupVisible());
}

TEST(SmartEditKeys, SpaceLeavesTheTagListAndCompletesTheTag) {
  TAssistFixture f;
  f.WriteFile("sedit_html.dat", Fixture());
  f.Make();
  Hook(f);
  f.SetText("|");
  Type(f, Qt::Key_Less, u'<', Qt::ShiftModifier);
  TypeText(f, "DIV");
  Type(f, Qt::Key_Space, u' ');
  EXPECT_TRUE(f.TextWithCaret().startsWith("<DIV |></DIV>")) << f.TextWithCaret().toStdString();
}

TEST(SmartEditKeys, AutomaticClosing) {
  struct TCase {
    const char *Before;
    const char *Typed;
    const char *After;
  };
  const TCase cases[] = {
      {"<div|", " ", "<div |></div>"},
      {"<br|", " ", "<br |>"},
      {"<!--|", " ", "<!-- |-->"},
      {"<a href|", " ", "<a href |"},
      {"<日本|", " ", "<日本 |"},
      {"a|", "{", "a{\n    |\n}"},
      {"a{|}", "{", "a{{|}"},
      {"/|", "*", "/* | */"},
      {"/|*/", "*", "/*|*/"},
      {"a{color|}", ":", "a{color:|;}"},
      {"a{color|red;}", ":", "a{color:|red;}"},
  };
  for (const TCase &c : cases) {
    TAssistFixture f;
    f.Make();
    Hook(f);
    f.SetText(QString::fromUtf8(c.Before));
    const QChar typed = QString::fromUtf8(c.Typed)[0];
    f.Editor->InputKey(typed.toUpper().unicode(), Qt::NoModifier);
    f.Editor->InputKeyChar(typed);
    EXPECT_EQ(f.TextWithCaret(), QString::fromUtf8(c.After)) << c.Before;
  }
}

// The blank after a typed start tag writes no end tag for any element of the
// table the structure check and the formatter ask: what the smart edit
// writes, the program's own check accepts.
TEST(SmartEditKeys, NoEndTagForAnyEmptyElement) {
  TAssistFixture f;
  f.Make();
  Hook(f);
  for (const QStringView entry : EmptyElementNames()) {
    for (const QString &name : {entry.toString(), entry.toString().toUpper()}) {
      f.SetText(u'<' + name + u'|');
      f.Editor->InputKey(Qt::Key_Space, Qt::NoModifier);
      f.Editor->InputKeyChar(u' ');
      EXPECT_EQ(f.TextWithCaret(), u'<' + name + QStringLiteral(" |>")) << name.toStdString();
    }
  }
  f.SetText("<colgroup|");
  f.Editor->InputKey(Qt::Key_Space, Qt::NoModifier);
  f.Editor->InputKeyChar(u' ');
  EXPECT_EQ(f.TextWithCaret(), "<colgroup |></colgroup>");
}

// A comment typed whole ends on the "*/" written with its "/*", and the
// blank written after the "/*" stays only where a blank was typed there.
// One undo takes back the closing "/" whole, written blank included.
TEST(SmartEditKeys, CommentTypedWholeStaysAsTyped) {
  for (const char *typed : {"/*x*/", "/* x */", "/*x */", "/**/", "/* */", "/*a\n*/"}) {
    TAssistFixture f;
    f.Make();
    Hook(f);
    f.SetText("|");
    const QString keys = QString::fromUtf8(typed);
    TypeText(f, keys.chopped(1));
    const QString beforeClosing = f.Editor->Text();
    TypeText(f, keys.right(1));
    EXPECT_EQ(f.TextWithCaret(), keys + u'|') << typed;
    f.Editor->Undo();
    EXPECT_EQ(f.Editor->Text(), beforeClosing) << typed;
  }
}

TEST(SmartEditKeys, CommentBannerOnEnter) {
  TAssistFixture f;
  f.Make();
  Hook(f);
  f.SetText("/*|note*/\np{}");
  f.Editor->InputKey(Qt::Key_Return, Qt::NoModifier);
  f.Editor->InputKeyChar(QChar(13));
  EXPECT_EQ(f.TextWithCaret(),
            "/*-------------------------\n|note\n--------------------------*/\np{}");
}

TEST(SmartEditKeys, NavigationKeys) {
  TAssistFixture f;
  f.Make();
  Hook(f);
  f.SetText("x\ny|");
  for (int i = 0; i < 10; ++i) {
    TInputCandidate row;
    row.Text = QString::number(i);
    f.SmartEdit->Candidates.push_back(row);
  }
  f.SmartEdit->PopupMode = 5;
  f.SmartEdit->RefillShownCandidates(false);
  for (const TInputCandidate &row : f.SmartEdit->ShownCandidates)
    f.SmartEdit->PopupList->addItem(row.Text);
  f.SmartEdit->PopupList->setCurrentRow(9);
  f.SmartEdit->SetPopupVisible(true);
  f.SmartEdit->ShownCandidates = f.SmartEdit->Candidates;
  int key = Qt::Key_Down;
  f.SmartEdit->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(f.SmartEdit->PopupList->currentRow(), 0);
  key = Qt::Key_Up;
  f.SmartEdit->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(f.SmartEdit->PopupList->currentRow(), 9);
  f.SmartEdit->PopupList->setCurrentRow(2);
  key = Qt::Key_PageDown;
  f.SmartEdit->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(f.SmartEdit->PopupList->currentRow(), 6);
  key = Qt::Key_PageDown;
  f.SmartEdit->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(f.SmartEdit->PopupList->currentRow(), 9);
  key = Qt::Key_Escape;
  f.SmartEdit->KeyDown(key, Qt::NoModifier);
  EXPECT_FALSE(f.SmartEdit->PopupVisible());
  // Up before any Down closes the list and moves the caret.
  f.SmartEdit->SetPopupVisible(true);
  f.SmartEdit->Navigating = false;
  key = Qt::Key_Up;
  f.SmartEdit->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, int(Qt::Key_Up));
  EXPECT_FALSE(f.SmartEdit->PopupVisible());
}

TEST(SmartEditKeys, CssPropertyAndValueLists) {
  TAssistFixture f;
  f.WriteFile("sedit_css.dat",
              "h\nbackground-color\t2\t%list_color\t\t\t\t0\t\t\t\n"
              "background-image\t2\t%list_images\t\t\t\t0\t\t\t\n"
              "display\t2\tblock|inline|none\t\t\t\t0\t\t\t\n"
              "font\t2\t%shorthand\t\t\t\t0\t\t\t\n"
              "font-style\t2\titalic|normal\t\t\t\t0\t\t\t\n"
              "font-weight\t2\tbold|normal\t\t\t\t0\t\t\t\n");
  f.Make();
  Hook(f);
  f.SetText("a{\n\t|\n}");
  TypeText(f, "bc");
  ASSERT_TRUE(f.SmartEdit->PopupVisible());
  ASSERT_EQ(f.SmartEdit->ShownCandidates.size(), 1u);
  EXPECT_EQ(f.SmartEdit->ShownCandidates[0].Name, "background-color");
  EXPECT_EQ(f.SmartEdit->ShownCandidates[0].Marked, 1);
  TypeText(f, "x");
  EXPECT_FALSE(f.SmartEdit->PopupVisible());

  f.SetText("a{\n\t|\n}");
  TypeText(f, "disp");
  Type(f, Qt::Key_Return, QChar(13));
  EXPECT_EQ(f.TextWithCaret(), "a{\n\tdisplay:|;\n}");
  ASSERT_TRUE(f.SmartEdit->PopupVisible());  // the value list at Enter's key-up
  TypeText(f, "n");
  Type(f, Qt::Key_Down);
  Type(f, Qt::Key_Return, QChar(13));
  EXPECT_TRUE(f.TextWithCaret().startsWith("a{\n\tdisplay:none;\n")) << f.TextWithCaret().toStdString();

  // Shorthand words: one entry of each value, no ";" after a word.
  f.SetText("a{font:|}");
  f.SmartEdit->ShowCssCandidates(true);
  QStringList words;
  for (const TInputCandidate &row : f.SmartEdit->ShownCandidates)
    words.append(row.Text);
  EXPECT_EQ(words, (QStringList{"bold", "italic", "normal"}));
}

TEST(SmartEditKeys, OnlyInMarkupWhenAskedTo) {
  TAssistFixture f;
  Settings().WriteIniInteger("Kestline.ini", "SMARTEDIT", "UseSmartEdit", 0);
  f.Make();
  Hook(f);
  f.SetText("a|");
  f.Editor->InputKey('{', Qt::NoModifier);
  f.Editor->InputKeyChar(u'{');
  EXPECT_EQ(f.TextWithCaret(), "a{|");
}

}  // namespace
