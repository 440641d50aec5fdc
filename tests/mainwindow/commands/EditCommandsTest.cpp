/*
 * Checks which widget a clipboard command acts on, how date templates are expanded and how colors
 * are written as text. The tables call the functions under test directly with names and values, so
 * no window or real focus is involved. The template test uses the shared fixture because it reads
 * and writes settings, and it feeds the template it reads into the same formatter that the format
 * table covers.
 */
#include "mainwindow/commands/EditCommands.h"

#include "mainwindow/CommandsTestSupport.h"
#include "markup/HtmlMethod.h"

using namespace EditCommands;
using namespace KlCommandsTest;

namespace {

using TEditCommandsTest = CommandsTest;

TEST(EditCommands, ClipboardCommandsFollowTheFocus) {
  using C = TClipboardCommand;
  struct TCase {
    C Command;
    const char *Focused;
    // An empty target means the command does nothing, as for paste with no focused field.
    const char *Target;
  } cases[] = {
      {C::Cut, "Memo", "Memo"},
      {C::Cut, "QuickSearchBox", "QuickSearchBox"},
      {C::Copy, "ClassFinderSearchEdit", "ClassFinderSearchEdit"},
      {C::Cut, "StatusSearchBox", "StatusSearchBox"},
      // The file-selector filter takes paste only; cut and copy go to the editor.
      {C::Cut, "FileSelectorSearch", "Memo"},
      {C::Copy, "FileSelectorSearch", "Memo"},
      {C::Paste, "FileSelectorSearch", "FileSelectorSearch"},
      // With the focus elsewhere (the file selector's list), paste does nothing.
      {C::Cut, "FileSelectorListBox", "Memo"},
      {C::Copy, "", "Memo"},
      {C::Paste, "FileSelectorListBox", ""},
      {C::Paste, "", ""},
      {C::Paste, "Memo", "Memo"},
      {C::SelectAll, "KeywordSearchBox", "KeywordSearchBox"},
      {C::SelectAll, "FileSelectorSearch", "Memo"},
      {C::SelectAll, "", "Memo"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(ClipboardTarget(c.Command, QString::fromLatin1(c.Focused)),
              QString::fromLatin1(c.Target))
        << static_cast<int>(c.Command) << " " << c.Focused;
}

TEST(EditCommands, DateAndTimeFormats) {
  // Month, day, minute and second are single digits, so padding shows: "nn" gives 05 where "n"
  // gives 5, and "zzz" turns 42 milliseconds into 042.
  const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7, 42));
  struct TCase {
    const char *Format;
    const char *Text;
  } cases[] = {
      {"yy'/'mm'/'dd", "24/03/09"},
      {"hh':'nn':'ss", "14:05:07"},
      {"yyyy'年'mm'月'dd'日'", "2024年03月09日"},
      {"yyyy\"年\"m\"月\"d\"日\"", "2024年3月9日"},
      {"YYYY-MM-DD", "2024-03-09"},
      {"h:n:s.zzz", "14:5:7.042"},
      // m after an hour is the minute, as in the format language of the settings.
      {"hh:mm", "14:05"},
      {"hh'時'mm'分'", "14時05分"},
      {"mm/dd hh:nn", "03/09 14:05"},
      {"yyyy/mm/dd (ddd)", "2024/03/09 (土)"},
      {"'unclosed", "unclosed"},
      {"", ""},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Format), when), QString::fromUtf8(c.Text))
        << c.Format;
}

TEST_F(TEditCommandsTest, TemplatesReadTheirDefaultsAndSettings) {
  EXPECT_EQ(DateTemplate(), "yy'/'mm'/'dd");
  EXPECT_EQ(TimeTemplate(), "hh':'nn':'ss");
  // Written after the defaults were read, so the next DateTemplate() call must look the setting up
  // again.
  Settings().WriteIniString("Kestline.ini", "TEMPLATE", "Date", "yyyy'年'mm'月'dd'日'");
  EXPECT_EQ(FormatDateTime(DateTemplate(), QDateTime(QDate(2024, 3, 9), QTime())),
            "2024年03月09日");
}

TEST(EditCommands, ColorCodeText) {
  const int red = THtmlMethod::CssToColor("red");
  // A color without a name falls back to its hex code even when names are asked for.
  const int unnamed = THtmlMethod::CssToColor("#123457");
  EXPECT_EQ(ColorCodeText(red, true), "red");
  EXPECT_EQ(ColorCodeText(red, false), "#ff0000");
  EXPECT_EQ(ColorCodeText(unnamed, true), "#123457");
}

}  // namespace
