/*
 * Checks MessageBox along its two routes. With an answerer set, the request (text, caption, flags)
 * goes to it and its return value becomes the result, with no box on screen. With an empty
 * answerer a real QMessageBox opens, and the test clicks or presses keys in it to see which ID
 * comes back. The answerer is shared by the whole process, so each test has to put back the one it
 * found.
 */
#include "platform/MessageBox.h"

#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

TEST(MessageBox, AnswererReceivesTheRequestAndGivesTheResult) {
  KlTest::MessageBoxAnswers answers([](const TMessageBoxRequest &request) {
    return request.Text.contains("保存") ? int(IDYES) : int(IDNO);
  });
  EXPECT_EQ(MessageBox(nullptr, "保存しますか？", "KEST LINE", MB_YESNO | MB_ICONINFORMATION), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "削除しますか？", "KEST LINE", MB_YESNO), IDNO);
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_EQ(answers.Requests()[0].Caption, "KEST LINE");
  EXPECT_EQ(answers.Requests()[0].Flags, unsigned(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_EQ(answers.Requests()[1].Text, "削除しますか？");
}

TEST(MessageBox, AnswerersNestAndRestore) {
  KlTest::MessageBoxAnswers outer(IDOK);
  {
    KlTest::MessageBoxAnswers inner(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "inner", "c", MB_OKCANCEL), IDCANCEL);
    // The inner answerer took this request alone; the outer one, counted below, never sees it.
    EXPECT_EQ(inner.Requests().size(), 1u);
  }
  EXPECT_EQ(MessageBox(nullptr, "outer", "c", MB_OKCANCEL), IDOK);
  ASSERT_EQ(outer.Requests().size(), 1u);
  EXPECT_EQ(outer.Requests()[0].Text, "outer");
}

// The real box: buttons, default button, icon, and what Escape answers.
TEST(MessageBox, OnScreenBoxMapsButtonsAndKeys) {
  enum TAction { ClickYes, ClickNo, ClickRetry, PressEscape, PressEnter };
  struct TCase {
    const char *Name;
    unsigned Flags;
    TAction Action;
    int Expected;
  };
  // Each row pairs flags with one action. MB_DEFBUTTON2 moves the default from OK to Cancel, so
  // Enter gives IDCANCEL; without a Cancel button Escape gives No on yes/no and OK on a lone OK.
  const std::vector<TCase> cases = {
      {"yes", MB_YESNO | MB_ICONINFORMATION, ClickYes, IDYES},
      {"no", MB_YESNO | MB_ICONINFORMATION, ClickNo, IDNO},
      {"escape on yes/no is no, never yes", MB_YESNO, PressEscape, IDNO},
      {"enter takes the first button", MB_YESNO, PressEnter, IDYES},
      {"second default button", MB_OKCANCEL | MB_DEFBUTTON2, PressEnter, IDCANCEL},
      {"escape with cancel", MB_YESNOCANCEL, PressEscape, IDCANCEL},
      {"escape on ok", MB_OK | MB_ICONWARNING, PressEscape, IDOK},
      {"retry", MB_ABORTRETRYIGNORE, ClickRetry, IDRETRY},
      {"escape on retry/cancel", MB_RETRYCANCEL, PressEscape, IDCANCEL},
  };
  // An empty answerer brings up the real box; the one replaced is kept to be set again after the
  // loop.
  const TMessageBoxAnswerer previous = SetMessageBoxAnswerer({});
  for (const TCase &item : cases) {
    SCOPED_TRACE(item.Name);
    // No case expects -1, so a call that never gave a result fails the comparison.
    int result = -1;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // MessageBox returns only once its box is closed, so the second function has to act while the
    // first is still waiting.
    const bool shown = KlTest::ActOnModal(
        [&] { result = MessageBox(nullptr, "本文", "KEST LINE", item.Flags); },
        [&](QWidget *modal) {
          auto *box = qobject_cast<QMessageBox *>(modal);
          // A failure here leaves only this lambda, so the test still reaches the line that
          // restores the answerer.
          ASSERT_NE(box, nullptr);
          caption = box->windowTitle();
          icon = box->icon();
          switch (item.Action) {
            case ClickYes: box->button(QMessageBox::Yes)->click(); break;
            case ClickNo: box->button(QMessageBox::No)->click(); break;
            case ClickRetry: box->button(QMessageBox::Retry)->click(); break;
            case PressEscape: QTest::keyClick(box, Qt::Key_Escape); break;
            case PressEnter: QTest::keyClick(box, Qt::Key_Return); break;
          }
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, item.Expected);
    EXPECT_EQ(caption, "KEST LINE");
    if (item.Flags & MB_ICONINFORMATION) {
      EXPECT_EQ(icon, QMessageBox::Information);
    }
  }
  SetMessageBoxAnswerer(previous);
}
