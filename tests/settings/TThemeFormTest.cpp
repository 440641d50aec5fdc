/*
 * Runs the theme form against a temporary data folder, with its colour picker and file dialogs
 * replaced by callbacks that return whatever the test has set beforehand. Tests call the form's
 * handlers or click its widgets, then read the outcome from the theme being edited, the form's
 * labels, the files in the editor folder, the ini settings and the note pad's options. NextPick,
 * NextOpen and NextSave must be set before the handler that would raise the dialog.
 */
#include "settings/TThemeForm.h"

#include "../editor/NotePadTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

namespace {

class TThemeFormTest : public ::testing::Test {
protected:
  TThemeFormTest()
      : Themes(Data.FilePath(QStringLiteral("editor")),
               QStringLiteral(KL_RESOURCES_DIR "/theme")),
        Form(Themes, Pad.Pad.get()) {
    // QFile::open does not create folders, so the tests that write a theme straight into this one
    // need it to exist already.
    QDir().mkpath(Themes.EditorFolder);
    Themes.ShowThemeName = [this](const QString &name) { StatusText = name; };
    Form.PickColor = [this](TColor &color) {
      ++Picks;
      // An empty NextPick stands for a cancelled picker: the form gets false and its colour is
      // left untouched.
      if (!NextPick)
        return false;
      color = *NextPick;
      return true;
    };
    Form.ChooseOpenFile = [this](const QString &) { return NextOpen; };
    Form.ChooseSaveFile = [this](const QString &, const QString &) {
      ++SaveDialogs;
      return NextSave;
    };
  }

  void SelectRow(const QString &label) {
    const QStringList rows = TThemeForm::RowTexts();
    for (int i = 0; i < rows.size(); ++i) {
      // A row matches on its whole text or on the label followed by a space, so "行番号" does not
      // stop at "行番号の境界線".
      if (rows[i].startsWith(label + u' ') || rows[i] == label) {
        Form.ColorList->setCurrentRow(i);
        return;
      }
    }
    // FAIL only returns from this helper. The calling test carries on with the previously selected
    // row, so later failures there may stem from this one.
    FAIL() << "no row " << label.toStdString();
  }
  // Unlike SelectRow, this needs a space after the label, and it returns a null string when no row
  // matches.
  QString Row(const QString &label) const {
    for (const QString &row : TThemeForm::RowTexts())
      if (row.startsWith(label + u' '))
        return row;
    return QString();
  }
  // Takes effect when the form next reads its active theme, so call it before FormShow.
  void SetActiveFile(const QString &name) {
    Settings().WriteIniString(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                              QStringLiteral("ActiveFile"), name);
  }

  // Members are built in this order: Themes takes its folder from Data, and Form takes both Themes
  // and the pad. Moving Form up would hand it objects not yet constructed.
  KlTest::TempDataFolder Data;
  TNotePadFixture Pad{QStringLiteral("<p class=\"a\">x</p>")};
  TEditorThemes Themes;
  TThemeForm Form;
  QString StatusText;
  std::optional<TColor> NextPick;
  int Picks = 0;
  QString NextOpen;
  QString NextSave;
  int SaveDialogs = 0;
};

TEST_F(TThemeFormTest, AMissingActiveThemeShowsTheDefaultsUnderItsNameAndWritesNothing) {
  SetActiveFile(QStringLiteral("わたしの.editor"));
  Form.FormShow();
  EXPECT_EQ(Form.ProfileName->text(), QStringLiteral("わたしの"));
  EXPECT_EQ(EditedTheme().Name, QStringLiteral("わたしの.editor"));
  // Colours are stored as 0x00BBGGRR, so this is red 0x43, green 0x9B, blue 0xC5. The drawing test
  // at the end checks the same colour as a QColor.
  EXPECT_EQ(EditedTheme().Tag.fColor, 0x00C59B43u);
  EXPECT_FALSE(Form.IsModified());
  EXPECT_TRUE(QDir(Themes.EditorFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(TThemeFormTest, ANewThemeAsksForANameAndCancellingLeavesTheEditorAlone) {
  Form.FormShow();
  Form.CreateNewProfileBtnClick();
  EXPECT_EQ(Form.ProfileName->text(), QStringLiteral("保存されていません"));
  // A copy taken before the save, to show that a cancelled dialog applies nothing to the pad.
  const TNotePadOptions before = Pad->Options();
  // NextSave is still null, which the form takes as a cancelled dialog; the theme stays nameless.
  Form.SaveProfileBtnClick();
  EXPECT_EQ(SaveDialogs, 1);
  EXPECT_TRUE(EditedTheme().Name.isEmpty());
  EXPECT_EQ(Pad->Options().ColorHtmlTagKakko, before.ColorHtmlTagKakko);
  EXPECT_TRUE(QDir(Themes.EditorFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(TThemeFormTest, AShippedThemeIsOfferedUnsavedAndAppliedUnderTheUsersName) {
  Form.FormShow();
  Form.ThemeMenuPopup();
  QStringList captions;
  for (QAction *item : Form.ThemeMenu->actions())
    captions << item->text();
  EXPECT_TRUE(captions.contains(QStringLiteral("ダーク")));
  Form.ThemeMenuItemClick(QStringLiteral("ダーク"));
  EXPECT_EQ(Form.ProfileName->text(), QStringLiteral("ダークのテーマ（保存されていません）"));
  // A shipped theme counts as unmodified although it has no file name yet. Saving it still goes
  // through the save dialog.
  EXPECT_FALSE(Form.IsModified());
  EXPECT_TRUE(EditedTheme().Name.isEmpty());

  NextSave = Themes.EditorFolder + QStringLiteral("/夜.editor");
  Form.SaveProfileBtnClick();
  EXPECT_EQ(SaveDialogs, 1);
  EXPECT_TRUE(QFile::exists(NextSave));
  // The chosen path is cut down twice: the status shows "夜" without folder or suffix, while
  // ActiveFile keeps "夜.editor".
  EXPECT_EQ(StatusText, QStringLiteral("夜"));
  EXPECT_EQ(Pad->Options().ColorBack, 0x001E1E1Eu);
  EXPECT_EQ(Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                                     QStringLiteral("ActiveFile"), QString()),
            QStringLiteral("夜.editor"));
}

TEST_F(TThemeFormTest, RowEditsMarkTheThemeAndFollowTheRowTable) {
  Form.FormShow();
  SelectRow(QStringLiteral("HTMLタグの要素"));
  EXPECT_TRUE(Form.FontColorPrev->isEnabled());
  EXPECT_FALSE(Form.BackColorPrev->isEnabled());
  EXPECT_FALSE(Form.Exchange->isVisible());
  EXPECT_TRUE(Form.IsBold->isChecked());

  NextPick = 0x00123456;
  Form.FontColorPrevClick();
  EXPECT_EQ(EditedTheme().Tag.fColor, 0x00123456u);
  EXPECT_TRUE(Form.IsModified());
  EXPECT_TRUE(Form.ProfileName->font().underline());

  // The first click sets clNone. The second does not bring back the picked 0x00123456 but leaves
  // 0, black.
  Form.FontTransparent->click();
  EXPECT_EQ(EditedTheme().Tag.fColor, clNone);
  Form.FontTransparent->click();
  EXPECT_EQ(EditedTheme().Tag.fColor, 0u);

  // The tag style starts bold, so this click removes bold and the next adds italic, leaving
  // fsItalic alone.
  Form.IsBold->click();
  Form.IsItalic->click();
  EXPECT_EQ(EditedTheme().Tag.Style, fsItalic);

  SelectRow(QStringLiteral("検索ヒット"));
  // isVisibleTo tells whether the button would show along with the form, so the answer does not
  // depend on the form being on screen.
  EXPECT_TRUE(Form.Exchange->isVisibleTo(&Form));
  EditedTheme().Highlight.fColor = 0x000000FF;
  // Swapping would make the text transparent. The form puts white there instead, while the
  // background receives the old text colour, 0x000000FF.
  EditedTheme().Highlight.bColor = clNone;
  Form.ExchangeClick();
  EXPECT_EQ(EditedTheme().Highlight.fColor, 0x00FFFFFFu);
  EXPECT_EQ(EditedTheme().Highlight.bColor, 0x000000FFu);

  // A row starting with "@" is a heading with no colours of its own, so its controls are all
  // switched off.
  SelectRow(QStringLiteral("@エディターの設定"));
  EXPECT_FALSE(Form.FontColorPrev->isEnabled());
  EXPECT_FALSE(Form.BackColorPrev->isEnabled());
  EXPECT_FALSE(Form.IsBold->isEnabled());
  EXPECT_FALSE(Form.FontTransparent->isEnabled());
  EXPECT_FALSE(Form.Exchange->isVisibleTo(&Form));

  SelectRow(QStringLiteral("編集済タブ"));
  EXPECT_TRUE(Form.IsUnderline->isEnabled());
  EXPECT_FALSE(Form.IsBold->isEnabled());
  EXPECT_FALSE(Form.FontTransparent->isEnabled());
}

TEST_F(TThemeFormTest, RowKeysAndTabColours) {
  EXPECT_TRUE(TThemeForm::HasBackColor(Row(QStringLiteral("行番号"))));
  EXPECT_FALSE(TThemeForm::HasBackColor(Row(QStringLiteral("行番号の境界線"))));
  EXPECT_TRUE(TThemeForm::IsTabBorderItem(Row(QStringLiteral("アクティブタブのボーダー"))));
  EXPECT_FALSE(TThemeForm::IsTabBodyItem(Row(QStringLiteral("アクティブタブのボーダー"))));
  EXPECT_TRUE(TThemeForm::IsTabBodyItem(Row(QStringLiteral("非アクティブタブ"))));
  // The edited-tab row is not a tab item despite its label; the row test above finds that it only
  // offers underline.
  EXPECT_FALSE(TThemeForm::IsTabItem(Row(QStringLiteral("編集済タブ"))));
  EXPECT_EQ(TThemeForm::RowTexts().size(), 43);
  // The checks above are static and need no theme. The colours below are asked of the form itself,
  // so one is loaded first.
  Form.LoadThemeFile(QStringLiteral("*"), 0);
  TColor fore = 0;
  TColor back = 0;
  Form.GetTabColors(Row(QStringLiteral("フォーカスタブのボーダー")), fore, back);
  EXPECT_EQ(fore, 0u);
  EXPECT_EQ(back, 0x00FFFFFFu);
  Form.GetTabColors(Row(QStringLiteral("フォーカスタブ")), fore, back);
  EXPECT_EQ(fore, clDefault);
}

TEST_F(TThemeFormTest, OpeningAskedTwiceAboutChangesAndCopiesAThemeFromElsewhere) {
  Form.FormShow();
  SelectRow(QStringLiteral("基本色"));
  NextPick = 0x00FF0000;
  Form.FontColorPrevClick();
  const QString elsewhere = Data.FilePath(QStringLiteral("外/青.editor"));
  QDir().mkpath(QFileInfo(elsewhere).path());
  QFile file(elsewhere);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file holds colours in decimal: 16711680 is 0x00FF0000, the value expected in Base.bColor
  // below.
  file.write("[BASE]\nbColor=16711680\n");
  file.close();
  NextOpen = elsewhere;
  // Both questions are answered No. The colour picked above is dropped, yet the opened theme is
  // still copied into the editor folder.
  KlTest::MessageBoxAnswers answers(IDNO);
  Form.OpenProfileBtnClick();
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_TRUE(answers.Requests()[0].Text.endsWith(QStringLiteral(" は更新されています。保存しますか？")));
  EXPECT_EQ(EditedTheme().Name, QStringLiteral("青.editor"));
  EXPECT_EQ(EditedTheme().Base.bColor, 0x00FF0000u);
  EXPECT_TRUE(QFile::exists(Themes.EditorFolder + QStringLiteral("/青.editor")));
  EXPECT_FALSE(Form.IsModified());
}

TEST_F(TThemeFormTest, RenamingOntoAnExistingThemeAsksFirst) {
  QFile existing(Themes.EditorFolder + QStringLiteral("/既存.editor"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("[BASE]\nfColor=255\n");
  existing.close();
  Form.FormShow();
  NextSave = existing.fileName();
  {
    // Scoped so that this set of answers is gone before the one answering Yes is created.
    KlTest::MessageBoxAnswers answers(IDNO);
    Form.SaveProfileAsClick();
    EXPECT_EQ(answers.Requests().size(), 1u);
  }
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  // Answering No must leave the file on disk byte for byte as it was.
  EXPECT_EQ(existing.readAll(), QByteArray("[BASE]\nfColor=255\n"));
  existing.close();
  KlTest::MessageBoxAnswers answers(IDYES);
  Form.SaveProfileAsClick();
  EXPECT_EQ(EditedTheme().Name, QStringLiteral("既存.editor"));
  EXPECT_EQ(Form.ProfileName->text(), QStringLiteral("既存"));
}

TEST_F(TThemeFormTest, ResetKeepsTheNameAndDrawingEveryRowNeedsNoScreen) {
  Form.FormShow();
  // Changes the theme behind the form's back, so the reset has something to undo.
  EditedTheme().Tag.fColor = 0x00ABCDEF;
  Form.Button2Click();
  EXPECT_EQ(EditedTheme().Tag.fColor, 0x00C59B43u);
  EXPECT_EQ(EditedTheme().Name, QStringLiteral("標準.editor"));
  QImage image(500, 24, QImage::Format_RGB32);
  for (int row = 0; row < TThemeForm::RowTexts().size(); ++row) {
    // A QImage takes one active painter at a time, so each row's painter ends with its loop pass.
    QPainter canvas(&image);
    Form.ColorListDrawItem(canvas, row, image.rect(), row == 3);
  }
  QPainter canvas(&image);
  // Draws row 2 last, so the pixels read below belong to it and not to the loop's final row.
  Form.ColorListDrawItem(canvas, 2, image.rect(), false);  // "HTMLタグの要素"
  canvas.end();
  // The text-colour box shows the tag colour; the sample area the base background.
  EXPECT_EQ(image.pixelColor(19 + 6 + 4, 12), QColor(0x43, 0x9B, 0xC5));
  EXPECT_EQ(image.pixelColor(490, 2), QColor(Qt::white));
}

}  // namespace
