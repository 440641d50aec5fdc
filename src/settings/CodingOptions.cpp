/*
 * Carries the settings of the coding and feature pages between an ini file and one value struct,
 * and supplies the file lists and lookups for choosing a script file or a style definition. Load
 * reads all sections in one go; the four Store functions divide the same keys among them, so a
 * setting is saved only if its own writer is called. ScriptFileChanged compares with what the ini
 * holds at that moment, so it has to be asked before StoreScript writes the new name.
 */
#include "settings/CodingOptions.h"

#include "markup/HtmlMethod.h"
#include "settings/OptionIni.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CodingOptions {

// The Int choices are handed on as read, with no range check here, so a caller that uses one as a
// list index must allow for a hand-edited number. The defaults repeat the member initialisers of
// TCodingOptionValues and have to change with them.
TCodingOptionValues Load(const QString &iniName) {
  const OptionIni::TReader ini(iniName);
  TCodingOptionValues v;
  v.GenRelPathWithMark = ini.Flag(u"HTML"_s, u"GenRelPathWithMark"_s, false);
  v.UseColorName = ini.Flag(u"HTML"_s, u"UseColorName"_s, false);
  v.SpaceInsideComment = ini.Flag(u"HTML"_s, u"SpaceInsideComment"_s, true);
  v.DocumentTypeFormat = ini.Int(u"HTML"_s, u"DocumentTypeFormat"_s, 0);
  v.TagFormat = ini.Int(u"HTML"_s, u"TagFormat"_s, 1);
  v.FormatUseIndent = ini.Flag(u"FORMAT"_s, u"FormatUseIndent"_s, true);
  v.FormatIndentType = ini.Int(u"FORMAT"_s, u"FormatIndentType"_s, 1);
  v.FormatIndentCharCount = ini.Number(u"FORMAT"_s, u"FormatIndentCharCount"_s, 1);
  // ScriptFileChanged repeats this default. If the two differed, an ini without the key would
  // report a change although the user kept the loaded file.
  v.ScriptFileName = ini.Text(u"KLS"_s, u"FileName"_s, u"basic.kls"_s);
  v.DebugMode = ini.Flag(u"KLS"_s, u"DebugMode"_s, false);
  v.ModifyStyle = ini.Int(u"STYLESHEET"_s, u"ModifyStyle"_s, 1);
  v.IndentAttr = ini.Flag(u"STYLESHEET"_s, u"IndentAttr"_s, true);
  v.UseSmartIndentAttr = ini.Flag(u"STYLESHEET"_s, u"UseSmartIndentAttr"_s, false);
  v.IndentType = ini.Int(u"STYLESHEET"_s, u"IndentType"_s, 3);
  v.EmptySelector = ini.Flag(u"STYLESHEET"_s, u"EmptySelector"_s, false);
  v.OneLine = ini.Flag(u"STYLESHEET"_s, u"OneLine"_s, false);
  v.NotReturnEndKakko = ini.Flag(u"STYLESHEET"_s, u"NotReturnEndKakko"_s, false);
  v.InsertQuoteInUrlFunc = ini.Flag(u"STYLESHEET"_s, u"InsertQuoteInUrlFunc"_s, false);
  v.AutoHide = ini.Flag(u"FILEBAR"_s, u"AutoHide"_s, false);
  v.RightSideToolBar = ini.Flag(u"FILEBAR"_s, u"RightSideToolBar"_s, false);
  v.LeftSideToolBar = ini.Flag(u"FILEBAR"_s, u"LeftSideToolBar"_s, false);
  v.AdjustFileSelector = ini.Flag(u"FILEBAR"_s, u"AdjustFileSelector"_s, false);
  v.FileTabOpenAt = ini.Int(u"FILEBAR"_s, u"FileTabOpenAt"_s, 0);
  v.OutlinePickText = ini.Flag(u"OUTLINE"_s, u"OutlinePickText"_s, false);
  v.OutlineAssociateWithEditor = ini.Flag(u"OUTLINE"_s, u"OutlineAssociateWithEditor"_s, true);
  v.ViewMode = ini.Int(u"CLASSFINDER"_s, u"ViewMode"_s, 1);
  v.WClickJump = ini.Flag(u"CLASSFINDER"_s, u"WClickJump"_s, true);
  v.PreviewWrap = ini.Flag(u"CLASSFINDER"_s, u"PreviewWrap"_s, false);
  v.InspectorFile = ini.Text(u"STYLEINSPECTOR"_s, u"InspectorFile"_s, u"CSS3"_s);
  v.AutoActive = ini.Flag(u"STYLEINSPECTOR"_s, u"AutoActive"_s, true);
  return v;
}

void StoreScript(const TCodingOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  ini.Text(u"KLS"_s, u"FileName"_s, v.ScriptFileName);
  ini.Flag(u"KLS"_s, u"DebugMode"_s, v.DebugMode);
}

void StoreFormat(const TCodingOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  ini.Flag(u"FORMAT"_s, u"FormatUseIndent"_s, v.FormatUseIndent);
  ini.Int(u"FORMAT"_s, u"FormatIndentType"_s, v.FormatIndentType);
  // Goes out through Text with no fallback number, so an entry such as "4x" is handed to the
  // writer unchanged.
  ini.Text(u"FORMAT"_s, u"FormatIndentCharCount"_s, v.FormatIndentCharCount);
  ini.Flag(u"OUTLINE"_s, u"OutlinePickText"_s, v.OutlinePickText);
  ini.Flag(u"OUTLINE"_s, u"OutlineAssociateWithEditor"_s, v.OutlineAssociateWithEditor);
}

// Choices held as numbers are written back as they stand, so a value that Load took from the file
// and nobody touched returns unaltered.
void StoreMarkup(const TCodingOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  ini.Flag(u"HTML"_s, u"GenRelPathWithMark"_s, v.GenRelPathWithMark);
  ini.Int(u"HTML"_s, u"TagFormat"_s, v.TagFormat);
  ini.Int(u"HTML"_s, u"DocumentTypeFormat"_s, v.DocumentTypeFormat);
  ini.Flag(u"HTML"_s, u"UseColorName"_s, v.UseColorName);
  ini.Flag(u"HTML"_s, u"SpaceInsideComment"_s, v.SpaceInsideComment);
  ini.Int(u"STYLESHEET"_s, u"ModifyStyle"_s, v.ModifyStyle);
  ini.Flag(u"STYLESHEET"_s, u"IndentAttr"_s, v.IndentAttr);
  ini.Flag(u"STYLESHEET"_s, u"UseSmartIndentAttr"_s, v.UseSmartIndentAttr);
  ini.Int(u"STYLESHEET"_s, u"IndentType"_s, v.IndentType);
  ini.Flag(u"STYLESHEET"_s, u"EmptySelector"_s, v.EmptySelector);
  ini.Flag(u"STYLESHEET"_s, u"OneLine"_s, v.OneLine);
  ini.Flag(u"STYLESHEET"_s, u"NotReturnEndKakko"_s, v.NotReturnEndKakko);
  ini.Flag(u"STYLESHEET"_s, u"InsertQuoteInUrlFunc"_s, v.InsertQuoteInUrlFunc);
  ini.Flag(u"FILEBAR"_s, u"AutoHide"_s, v.AutoHide);
  ini.Flag(u"FILEBAR"_s, u"RightSideToolBar"_s, v.RightSideToolBar);
  ini.Flag(u"FILEBAR"_s, u"LeftSideToolBar"_s, v.LeftSideToolBar);
  ini.Flag(u"FILEBAR"_s, u"AdjustFileSelector"_s, v.AdjustFileSelector);
  ini.Int(u"FILEBAR"_s, u"FileTabOpenAt"_s, v.FileTabOpenAt);
  ini.Int(u"CLASSFINDER"_s, u"ViewMode"_s, v.ViewMode);
  ini.Flag(u"CLASSFINDER"_s, u"WClickJump"_s, v.WClickJump);
  ini.Flag(u"CLASSFINDER"_s, u"PreviewWrap"_s, v.PreviewWrap);
}

void StoreInspector(const TCodingOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  ini.Text(u"STYLEINSPECTOR"_s, u"InspectorFile"_s, v.InspectorFile);
  ini.Flag(u"STYLEINSPECTOR"_s, u"AutoActive"_s, v.AutoActive);
}

QStringList ScriptFiles(const QString &folder) {
  QStringList files;
  // An empty folder gives an empty list without any search.
  if (!folder.isEmpty())
    THtmlMethod::GetFileList(files, folder, u"*.kls;"_s);
  return files;
}

QStringList StyleDefinitions(const QString &folder) {
  QStringList names;
  if (!folder.isEmpty())
    THtmlMethod::GetFileList(names, folder, u"*.si;"_s);
  // Three characters are the length of ".si", so "print.si" becomes "print". The count depends on
  // the mask above; another extension needs another count.
  for (QString &name : names)
    name.chop(3);
  // Sorting has to follow the cut. With the extension still on, "a-b.si" would come before "a.si",
  // because '-' sorts before '.'; without it "a" rightly precedes "a-b". Names that differ only in
  // letter case have no fixed order between them.
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return names;
}

// The first match wins when entries differ only in letter case.
int IndexOfName(const QStringList &entries, const QString &name) {
  for (int i = 0; i < entries.size(); ++i)
    if (QString::compare(entries[i], name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

int ScriptFileIndex(const QStringList &files, const QString &stored) {
  const int index = IndexOfName(files, stored);
  // The condition groups as (found or list empty) ? index : 0. With a.kls and basic.kls listed,
  // "BASIC.KLS" gives 1 and "gone.kls" gives 0. An empty list keeps the -1, so a result of 0 or
  // more can be used as an index into the list.
  return index >= 0 || files.isEmpty() ? index : 0;
}

// This comparison heeds letter case, unlike IndexOfName: "Basic.kls" against a stored "basic.kls"
// counts as a change. With no key in the ini, selecting "basic.kls" counts as none.
bool ScriptFileChanged(const QString &selected, const QString &iniName) {
  return selected != OptionIni::TReader(iniName).Text(u"KLS"_s, u"FileName"_s, u"basic.kls"_s);
}

}  // namespace CodingOptions
