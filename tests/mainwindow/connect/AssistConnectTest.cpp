// The input assistance inside the running window: the editor's events reach
// it, and the coding menu's commands act on the saved file.
#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "assist/SmartEdit.h"
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sends one wheel event straight to the widget, with the turn in the vertical angle delta, where
// 120 is one notch. sendEvent delivers before it returns and does not take ownership, so the event
// can live on the stack and the caller can check the text at once.
void TurnWheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF point(10, 10);
  QWheelEvent event(point, target->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(AssistConnect, ShiftWheelOverASelectedNumberStepsIt) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  window.Memo->SetText(u"a { width: 12px; }"_s);
  // Start 11 and length 4 cover exactly "12px", the unit included.
  window.Memo->SetSelectionStart(11);
  window.Memo->SetSelectionLength(4);
  TurnWheel(window.Memo->viewport(), 120, Qt::ShiftModifier);
  EXPECT_EQ(window.Memo->Text(), u"a { width: 13px; }"_s);
  // The new number stays selected, so a further notch would find a number to step.
  EXPECT_EQ(window.Memo->SelectedText(), u"13px"_s);
  window.FormDestroy();
}

TEST(AssistConnect, CodingMenuExpandsAndSizesPictures) {
  KlTest::TempDataFolder data;
  // The picture lies beside the page, so the relative src leads to it, and its 120 by 60 pixels
  // are the sizes expected in the tag.
  QImage(120, 60, QImage::Format_RGB32).save(data.FilePath(u"Logo.png"_s));
  const QString page = data.FilePath(u"page.html"_s);
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<img src=\"Logo.png\">\nul>li*2");
  // Closing writes out the buffered bytes before the window opens the same file.
  file.close();
  TKestline window;
  window.show();
  window.OpenFile(page, 2);
  for (const char *name : {"DoZenExpand", "DoZenUpdateImageSize", "DoZenToggleComment"})
    ASSERT_TRUE(window.FindMenuItem(QString::fromLatin1(name))->isEnabled()) << name;
  // The abbreviation at the end is expanded first. That leaves the offsets of the first line
  // alone, so caret 5 below still stands before "src" in the img tag.
  window.Memo->SetSelectionStart(window.Memo->TextLength());
  window.FindMenuItem(u"DoZenExpand"_s)->trigger();
  window.Memo->SetSelectionStart(5);
  window.FindMenuItem(u"DoZenUpdateImageSize"_s)->trigger();
  EXPECT_EQ(window.Memo->Text(),
            u"<img src=\"Logo.png\" width=\"120\" height=\"60\">\n<ul>\n<li></li>\n<li></li>\n</ul>"_s);
  window.FormDestroy();
}

TEST(AssistConnect, QuickInfoOnAClassJumpsToItsOneRule) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath(u"page.html"_s);
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<style>\n.note { color: red; }\n</style>\n<p class=\"note\">x</p>\n");
  file.close();
  TKestline window;
  window.show();
  window.OpenFile(page, 2);
  // Searching with the quotes skips ".note" in the style element. Adding 3 passes the quote and
  // "no", which puts the caret inside the class name.
  const int value = static_cast<int>(window.Memo->Text().indexOf(u"\"note\""_s)) + 3;
  window.Memo->SetSelectionStart(value);
  window.QuickInfo->UpdateAtCaret();
  ASSERT_TRUE(window.QuickInfo->IsVisible());
  EXPECT_EQ(window.QuickInfo->ValueKind, 1);
  window.QuickInfo->ActionImageClick(1);
  EXPECT_FALSE(window.QuickInfo->IsVisible());
  EXPECT_LT(window.Memo->SelectionStart(), value);  // at the rule in the style element
  window.FormDestroy();
}

// While the completion list shows, keys never reach the key assist and the
// quick info is not updated.
TEST(AssistConnect, KeyAssistIsSilentWhileTheCompletionListShows) {
  KlTest::TempDataFolder data;
  QFile words(data.FilePath(u"assist.dat"_s));
  ASSERT_TRUE(words.open(QIODevice::WriteOnly));
  // The word begins with the same "<di" that is typed below, so the key assist has a candidate and
  // its silence is not due to an empty list.
  words.write("<divider\n");
  words.close();
  TKestline window;
  window.WriteIniInteger(u"Kestline.ini"_s, u"KEYASSIST"_s, u"UseKeyAssist"_s, 1);
  window.show();
  // The window was built before the switch was written, so the settings are loaded again.
  window.KeyAssist->LoadSettings();
  window.Memo->setFocus();
  QTest::keyClicks(window.Memo, u"<di"_s);
  // Without an open completion list, the two checks after this one would prove nothing.
  EXPECT_TRUE(window.SmartEdit->PopupVisible());
  EXPECT_FALSE(window.KeyAssist->PopupVisible());
  EXPECT_FALSE(window.QuickInfo->IsVisible());
  window.FormDestroy();
}
