// The swatch window and the colour-name dialog.
#include "common/TestSupport.h"
#include "css/colors/ColorServices.h"
#include "css/colors/CommonClrNameDlgForm.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/FavoriteColor.h"
#include "css/colors/SwatchForm.h"
#include "markup/MarkupEditor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the swatch window against a colour file with two rows and an editor holding "color: ;".
// Choosing a colour writes it at the caret, closes the window and lets it delete itself, so tests
// hold the window by QPointer and call Settle before asking whether it is gone. The constructor
// writes the file before making the favourites, which read it at once, and then registers
// favourites and editor with ColorServices, where the window finds them. The destructor clears
// those entries before the objects they refer to are destroyed.
class SwatchFormTest : public ::testing::Test {
 protected:
  SwatchFormTest() {
    QDir().mkpath(Data.FilePath(u"colors"_s));
    QFile file(Data.FilePath(u"colors/default.clr"_s));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("clr\t#ff0000\nclr\tnavy\n");
    file.close();
    Favorites = std::make_unique<TFavoriteColor>(Data.FilePath(u"colors"_s));
    ColorServices().FavoriteColor = Favorites.get();
    ColorServices().Editor = [this]() -> TMarkupEditor * { return &Editor; };
  }
  ~SwatchFormTest() override { ColorServices() = TColorServices(); }

  // A window that is shown and active, as the main window leaves it.
  QPointer<TSwatchForm> Open() {
    QPointer<TSwatchForm> form = new TSwatchForm(nullptr);
    form->show();
    form->activateWindow();
    return form;
  }
  // Lets a close and a deferred delete run.
  static void Settle() {
    // processEvents leaves deferred deletes alone, so they are sent explicitly afterwards; without
    // the second call the QPointer would still be set after a close.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  KlTest::TempDataFolder Data;
  std::unique_ptr<TFavoriteColor> Favorites;
  TTextEditor Editor{u"color: ;"_s};
};

}  // namespace

TEST_F(SwatchFormTest, ShowsTheFileAndTheNewestElevenHistoryColours) {
  for (int i = 0; i < 3; ++i) Favorites->AddToHistory(u"#00000"_s + QString::number(i));
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), u"スウォッチ - default"_s);
  ASSERT_EQ(form->FavoriteColorList->count(), 2);
  EXPECT_EQ(form->HistoryColor[0]->toolTip(), u"#000002"_s);
  // Only three codes exist, so the fourth panel is empty: white, and without a tooltip.
  EXPECT_EQ(form->HistoryColor[3]->toolTip(), QString());
  EXPECT_EQ(form->HistoryColor[3]->Color, QColor(Qt::white));
  // No row is selected yet, so there is nothing the action could delete.
  EXPECT_FALSE(form->DeleteFavoriteColor->isEnabled());

  for (int i = 0; i < 12; ++i) Favorites->AddToHistory(u"#0000"_s + QString::number(i + 10));
  auto second = Open();
  EXPECT_EQ(second->HistoryColor[0]->toolTip(), u"#000021"_s);
  // The codes run from 10 to 21 with the newest first, so the eleventh panel, index 10, shows 21 -
  // 10 = 11.
  EXPECT_EQ(second->HistoryColor[10]->toolTip(), u"#000011"_s);
  delete form;
  delete second;
}

TEST_F(SwatchFormTest, APressOnTheListInsertsTheColourAndCloses) {
  // Position 7 is just before the semicolon, so the inserted name completes the declaration.
  Editor.SetSelectionStart(7);
  auto form = Open();
  QListWidget *list = form->FavoriteColorList;
  // Nothing selected: nothing happens.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(5, 300));
  EXPECT_TRUE(form);
  const QRect second = list->visualItemRect(list->item(1));
  // The right button chooses a row just as a press with the left would. The list belongs to the
  // window and must not be used after Settle.
  QTest::mousePress(list->viewport(), Qt::RightButton, {}, second.center());
  Settle();
  EXPECT_FALSE(form);
  EXPECT_EQ(Editor.Text(), u"color: navy;"_s);
  ASSERT_FALSE(Favorites->History.empty());
  EXPECT_EQ(Favorites->History[0], u"navy"_s);
}

TEST_F(SwatchFormTest, HistoryPanelsInsertTheirColourOrNothing) {
  Favorites->AddToHistory(u"#123456"_s);
  auto form = Open();
  // Panel 1 has no colour, since the history holds one entry: the window closes but the text stays
  // as it was.
  QTest::mouseClick(form->HistoryColor[1], Qt::LeftButton);
  Settle();
  EXPECT_FALSE(form);
  EXPECT_EQ(Editor.Text(), u"color: ;"_s);
  form = Open();
  QTest::mouseClick(form->HistoryColor[0], Qt::LeftButton);
  Settle();
  // This test never moved the caret, so the code lands at the very start of the text.
  EXPECT_EQ(Editor.Text(), u"#123456color: ;"_s);
  // Taking a colour from the history does not enter it there a second time.
  EXPECT_EQ(Favorites->History.size(), 1u);
}

// The question is a window of its own: the swatch window must outlive it
// and finish the deletion.
TEST_F(SwatchFormTest, DeleteAsksAndTheWindowSurvivesItsOwnDialogs) {
  auto form = Open();
  form->FavoriteColorList->setCurrentRow(0);
  EXPECT_TRUE(form->DeleteFavoriteColor->isEnabled());
  {
    KlTest::MessageBoxAnswers answers([&](const TMessageBoxRequest &request) {
      EXPECT_EQ(request.Text, u"選択しているカラーコードを削除します。\r\nよろしいですか？"_s);
      // Imitates what happens when the question takes the focus. Settle runs while the question is
      // still open, so a window that closed here would already be deleted when the answer arrives.
      form->FormDeactivate();
      Settle();
      return IDYES;
    });
    form->DeleteFavoriteColor->trigger();
  }
  Settle();
  // Asserted, because the lines below use the window. Settle ran once more, so a close merely put
  // off until after the question would show here.
  ASSERT_TRUE(form);
  EXPECT_EQ(Favorites->Items.size(), 1u);
  EXPECT_EQ(form->FavoriteColorList->count(), 1);

  EXPECT_TRUE(KlTest::ActOnModal([&] { form->AddByColorDialog->trigger(); },
                                 [&](QWidget *dialog) {
                                   // The same loss of focus, this time to the colour picker, whose
                                   // OK must still find the window and its list.
                                   form->FormDeactivate();
                                   Settle();
                                   auto *picker = qobject_cast<TCommonColorDlgForm *>(dialog);
                                   picker->HexValue->setText(u"00ff00"_s);
                                   picker->Button1->click();
                                 }));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->FavoriteColorList->count(), 2);
  EXPECT_EQ(Favorites->Items.back().Color, u"#00ff00"_s);

  EXPECT_TRUE(KlTest::ActOnModal([&] { form->AddColorName->trigger(); },
                                 [&](QWidget *dialog) {
                                   auto *names = qobject_cast<TCommonClrNameDlgForm *>(dialog);
                                   ASSERT_TRUE(names);
                                   EXPECT_EQ(names->windowTitle(), u"カラーネームの取得"_s);
                                   // The last row is taken because this test needs some name,
                                   // whichever it is.
                                   names->ValueBox->setCurrentRow(names->ValueBox->count() - 1);
                                   names->Button1->click();
                                 }));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->FavoriteColorList->count(), 3);

  // With no dialog of its own open, losing the focus does close the window.
  form->FormDeactivate();
  Settle();
  EXPECT_FALSE(form);
}

TEST_F(SwatchFormTest, ColourNameDialogShowsTheCodeOfTheChosenName) {
  TCommonClrNameDlgForm dialog(nullptr);
  dialog.DlgValue = u"RED"_s;
  dialog.show();
  EXPECT_EQ(dialog.ValueBox->count(), 139);
  // The given value finds its row whatever its case, and the code beside it is shown in upper
  // case.
  EXPECT_EQ(dialog.ValueBox->currentItem()->text(), u"red"_s);
  EXPECT_EQ(dialog.Code->text(), u"#FF0000"_s);
  // A name is selected at this point, so an empty result shows that the second button discards it.
  dialog.Button2->click();
  EXPECT_TRUE(dialog.DlgResult.isEmpty());
}
