/*
 * Carries the text editor's settings between an ini file and one value struct, and holds the table
 * of language modes with their ini keys and default file extensions. Load and Store both walk that
 * table, so a mode's extension list is read and written under the same key. Most values simply go
 * there and back, but the tab width and the font name may come back to Store as "nothing chosen",
 * and then their keys are left untouched.
 */
#include "settings/EditorOptions.h"

#include "settings/OptionIni.h"

using namespace Qt::StringLiterals;

namespace EditorOptions {

// A row's position is also its index in ModeExt, so moving a row shifts the meaning of that array,
// although existing ini files still match by key. The array size is written out: a row too many
// does not compile, a row too few leaves a blank one at the end. ModeExt needs room for as many
// entries.
const std::array<TModeRow, 12> &ModeRows() {
  static const std::array<TModeRow, 12> rows = {{
      {"HTML", "ModeHTML", ".htm;.html;.shtm;.shtml;.php;.xml"},
      {"CSS", "ModeCSS", ".css"},
      {"JavaScript", "ModeJavaScript", ".js"},
      {"Perl", "ModePerl", ".cgi;.pl;.pls;.pm;.pod"},
      {"VBScript", "ModeVBScript", ".vbs"},
      {"Ruby", "ModeRuby", ".rb"},
      {"Python", "ModePython", ".py;.pys"},
      {"Java", "ModeJava", ".java;.class;.jsl"},
      {"C++", "ModeCpp", ".c;.cpp;.h;.hpp"},
      {"C#", "ModeCSharp", ".cs"},
      {"Delphi", "ModeDelphi", ".pas;.dpr;.dpk"},
      {"Visual Basic", "ModeVisualBasic", ".vb"},
  }};
  return rows;
}

// Load treats any width outside this list as not selectable, so a size added here also becomes one
// that Load accepts.
const QList<int> &TabSizes() {
  static const QList<int> sizes = {2, 4, 6, 8};
  return sizes;
}

TEditorOptionValues Load(const QString &iniName) {
  const OptionIni::TReader ini(iniName);
  TEditorOptionValues v;
  v.KeepCaret = ini.Flag(u"CARET"_s, u"KeepCaret"_s, true);
  v.AutoIndent = ini.Flag(u"CARET"_s, u"AutoIndent"_s, false);
  v.StoredTabSpaceCount = ini.Int(u"CARET"_s, u"TabSpaceCount"_s, 2);
  // Two fields keep the raw width and the selectable one apart. A stored 4 gives 4 in both; a
  // stored 3 stays 3 in StoredTabSpaceCount but gives 0 here, and Store then leaves the 3 in the
  // file.
  v.TabSpaceCount = TabSizes().contains(v.StoredTabSpaceCount) ? v.StoredTabSpaceCount : 0;
  v.UseSoftTab = ini.Flag(u"CARET"_s, u"UseSoftTab"_s, true);
  v.LineStyle = ini.Int(u"CARET"_s, u"LineStyle"_s, 0);
  v.LineMargin = ini.Number(u"CARET"_s, u"LineMargin"_s, 2);
  // Read without checking that the family is installed. A caller that cannot select it passes an
  // empty name to Store to keep the stored one.
  v.FontName = ini.Text(u"EDITOR"_s, u"FontName"_s, u"ＭＳ ゴシック"_s);
  v.FontSize = ini.Number(u"EDITOR"_s, u"FontSize"_s, 10);
  v.ModeAutoDetect = ini.Flag(u"EDITOR"_s, u"ModeAutoDetect"_s, true);
  // The default applies to each mode by itself: if only ModeCSS is missing, that entry becomes
  // ".css" and the others keep their stored lists.
  for (std::size_t i = 0; i < ModeRows().size(); ++i)
    v.ModeExt[i] = ini.Text(u"EDITOR"_s, QString::fromLatin1(ModeRows()[i].Key),
                            QString::fromLatin1(ModeRows()[i].Default));
  // Several keys differ from their field names, and "Visible" occurs under both LEFTBAR and RULER,
  // so the section is what tells them apart. Store must use the same pairs.
  v.ShowLeftbar = ini.Flag(u"LEFTBAR"_s, u"Visible"_s, true);
  v.LineNumberMode = ini.Flag(u"LEFTBAR"_s, u"CountWrap"_s, false);
  v.RightPadding = ini.Number(u"LEFTBAR"_s, u"RightPadding"_s, 5);
  v.WheelScrollLineCount = ini.Number(u"SCROLL"_s, u"WheelScrollLineCount"_s, 4);
  v.ShowRuler = ini.Flag(u"RULER"_s, u"Visible"_s, false);
  v.CrossRuler = ini.Flag(u"RULER"_s, u"Cross"_s, true);
  v.ShowMarkMeta = ini.Flag(u"LINEMARK"_s, u"ShowMarkMeta"_s, false);
  v.ShowMarkLink = ini.Flag(u"LINEMARK"_s, u"ShowMarkLink"_s, false);
  v.ShowMarkId = ini.Flag(u"LINEMARK"_s, u"ShowMarkId"_s, false);
  v.ShowEof = ini.Flag(u"MARKS"_s, u"Eof"_s, true);
  v.ShowReturn = ini.Flag(u"MARKS"_s, u"Return"_s, false);
  v.ShowUnderline = ini.Flag(u"MARKS"_s, u"Underline"_s, false);
  v.ShowCurrentlineBG = ini.Flag(u"MARKS"_s, u"Currentline"_s, false);
  v.ShowDBSpace = ini.Flag(u"MARKS"_s, u"DBSpace"_s, false);
  v.ShowSBSpace = ini.Flag(u"MARKS"_s, u"SBSpace"_s, false);
  v.ShowTab = ini.Flag(u"MARKS"_s, u"Tab"_s, false);
  v.TabStyle = ini.Int(u"MARKS"_s, u"TabStyle"_s, 0);
  v.SBSpaceStyle = ini.Int(u"MARKS"_s, u"SBSpaceStyle"_s, 0);
  v.AutoWrap = ini.Flag(u"WRAP"_s, u"AutoWrap"_s, false);
  v.LimitedWrap = ini.Flag(u"WRAP"_s, u"LimitedWrap"_s, false);
  v.WrapWordCount = ini.Number(u"WRAP"_s, u"WordCount"_s, 70);
  return v;
}

void Store(const TEditorOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  ini.Flag(u"CARET"_s, u"KeepCaret"_s, v.KeepCaret);
  ini.Flag(u"CARET"_s, u"AutoIndent"_s, v.AutoIndent);
  // With no size selected the stored width stands: writing one the user did
  // not choose would change the editor behind their back.
  if (v.TabSpaceCount > 0)
    ini.Int(u"CARET"_s, u"TabSpaceCount"_s, v.TabSpaceCount);
  ini.Int(u"CARET"_s, u"LineStyle"_s, v.LineStyle);
  // The last argument of each Number call repeats the default Load gives for that key, here 2, and
  // 10, 4, 5 and 70 further down. Change each pair together.
  ini.Number(u"CARET"_s, u"LineMargin"_s, v.LineMargin, 2);
  ini.Flag(u"CARET"_s, u"UseSoftTab"_s, v.UseSoftTab);
  // A family that is not installed selects nothing; its stored name stands.
  if (!v.FontName.isEmpty())
    ini.Text(u"EDITOR"_s, u"FontName"_s, v.FontName);
  ini.Number(u"EDITOR"_s, u"FontSize"_s, v.FontSize, 10);
  ini.Flag(u"EDITOR"_s, u"ModeAutoDetect"_s, v.ModeAutoDetect);
  ini.Number(u"SCROLL"_s, u"WheelScrollLineCount"_s, v.WheelScrollLineCount, 4);
  // Unlike the font name, an empty extension list is passed to the writer too, so the user can
  // clear a mode's list.
  for (std::size_t i = 0; i < ModeRows().size(); ++i)
    ini.Text(u"EDITOR"_s, QString::fromLatin1(ModeRows()[i].Key), v.ModeExt[i]);
  ini.Flag(u"LEFTBAR"_s, u"Visible"_s, v.ShowLeftbar);
  ini.Flag(u"LEFTBAR"_s, u"CountWrap"_s, v.LineNumberMode);
  ini.Number(u"LEFTBAR"_s, u"RightPadding"_s, v.RightPadding, 5);
  ini.Flag(u"RULER"_s, u"Visible"_s, v.ShowRuler);
  ini.Flag(u"RULER"_s, u"Cross"_s, v.CrossRuler);
  ini.Flag(u"LINEMARK"_s, u"ShowMarkMeta"_s, v.ShowMarkMeta);
  ini.Flag(u"LINEMARK"_s, u"ShowMarkLink"_s, v.ShowMarkLink);
  ini.Flag(u"LINEMARK"_s, u"ShowMarkId"_s, v.ShowMarkId);
  ini.Flag(u"MARKS"_s, u"Eof"_s, v.ShowEof);
  ini.Flag(u"MARKS"_s, u"Return"_s, v.ShowReturn);
  ini.Flag(u"MARKS"_s, u"Underline"_s, v.ShowUnderline);
  ini.Flag(u"MARKS"_s, u"Currentline"_s, v.ShowCurrentlineBG);
  ini.Flag(u"MARKS"_s, u"DBSpace"_s, v.ShowDBSpace);
  ini.Flag(u"MARKS"_s, u"SBSpace"_s, v.ShowSBSpace);
  ini.Flag(u"MARKS"_s, u"Tab"_s, v.ShowTab);
  // Both styles are written even while their marks are switched off, so the choice is still there
  // when the marks are shown again.
  ini.Int(u"MARKS"_s, u"TabStyle"_s, v.TabStyle);
  ini.Int(u"MARKS"_s, u"SBSpaceStyle"_s, v.SBSpaceStyle);
  ini.Flag(u"WRAP"_s, u"AutoWrap"_s, v.AutoWrap);
  ini.Flag(u"WRAP"_s, u"LimitedWrap"_s, v.LimitedWrap);
  // The count is likewise saved whether or not LimitedWrap is on.
  ini.Number(u"WRAP"_s, u"WordCount"_s, v.WrapWordCount, 70);
}

}  // namespace EditorOptions
