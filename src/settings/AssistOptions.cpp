/*
 * Carries the editing-support settings between an ini file and one plain value struct, and loads,
 * saves and tidies the word list, which lives in a text file of its own. Load fills the whole
 * struct from three sections, while each writer puts back a single section, so a full save takes
 * all three Store calls. Nothing is kept between calls: each opens its own reader or writer on the
 * named ini. The section and key names are spelled out separately for reading and writing, so a
 * renamed key has to change on both sides.
 */
#include "settings/AssistOptions.h"

#include "platform/DataLines.h"
#include "settings/OptionIni.h"

using namespace Qt::StringLiterals;

namespace AssistOptions {

// The defaults given here repeat the member initialisers of TAssistOptionValues; change both
// together, or a fresh struct and a load from an empty ini will disagree.
TAssistOptionValues Load(const QString &iniName) {
  const OptionIni::TReader ini(iniName);
  const QString smart = u"SMARTEDIT"_s;
  const QString hint = u"CODEHINT"_s;
  TAssistOptionValues v;
  v.UseSmartEdit = ini.Flag(smart, u"UseSmartEdit"_s, true);
  v.UseSmartEditOnlyHtmlFiles = ini.Flag(smart, u"UseSmartEditOnlyHtmlFiles"_s, true);
  v.CloseTag = ini.Flag(smart, u"CloseTag"_s, true);
  v.seCloseCssKakko = ini.Flag(smart, u"seCloseCssKakko"_s, true);
  v.seCloseCssComment = ini.Flag(smart, u"seCloseCssComment"_s, true);
  v.seMultilineCssComment = ini.Flag(smart, u"seMultilineCssComment"_s, true);
  v.seCloseCssSemiColon = ini.Flag(smart, u"seCloseCssSemiColon"_s, true);
  v.seCssAttrValueReturn = ini.Flag(smart, u"seCssAttrValueReturn"_s, true);
  v.UseIndent = ini.Flag(smart, u"UseIndent"_s, true);
  v.UseTab = ini.Flag(smart, u"UseTab"_s, true);
  v.UseSmartIndent = ini.Flag(smart, u"UseSmartIndent"_s, true);
  v.UseWheelInput = ini.Flag(smart, u"UseWheelInput"_s, true);
  v.OptimizedTagSelect = ini.Flag(smart, u"OptimizedTagSelect"_s, true);
  v.JumpTag = ini.Flag(smart, u"JumpTag"_s, true);
  v.SmartTagSelect = ini.Flag(smart, u"SmartTagSelect"_s, true);
  // The one SMARTEDIT flag that is off when its key is missing.
  v.SmartTagSelectWithCloseTag = ini.Flag(smart, u"SmartTagSelectWithCloseTag"_s, false);
  v.SmartCssSelect = ini.Flag(smart, u"SmartCssSelect"_s, true);
  v.UseActiveCodeHint = ini.Flag(hint, u"UseActiveCodeHint"_s, true);
  v.EnabledColorPreview = ini.Flag(hint, u"EnabledColorPreview"_s, true);
  v.EnabledClassEdit = ini.Flag(hint, u"EnabledClassEdit"_s, true);
  v.EnabledImagePreview = ini.Flag(hint, u"EnabledImagePreview"_s, true);
  v.EnabledFileEdit = ini.Flag(hint, u"EnabledFileEdit"_s, true);
  v.UseKeyAssist = ini.Flag(u"KEYASSIST"_s, u"UseKeyAssist"_s, false);
  // Kept as text, since the struct holds what the box shows; it becomes a checked number only in
  // StoreKeyAssist.
  v.MatchCount = ini.Number(u"KEYASSIST"_s, u"MatchCount"_s, 3);
  return v;
}

// Writes each SMARTEDIT key that Load reads, changed or not. The order differs from Load's, which
// does not matter because keys are found by name.
void StoreSmartEdit(const TAssistOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  const QString smart = u"SMARTEDIT"_s;
  ini.Flag(smart, u"UseSmartEdit"_s, v.UseSmartEdit);
  ini.Flag(smart, u"CloseTag"_s, v.CloseTag);
  ini.Flag(smart, u"UseWheelInput"_s, v.UseWheelInput);
  ini.Flag(smart, u"SmartTagSelect"_s, v.SmartTagSelect);
  ini.Flag(smart, u"SmartTagSelectWithCloseTag"_s, v.SmartTagSelectWithCloseTag);
  ini.Flag(smart, u"SmartCssSelect"_s, v.SmartCssSelect);
  ini.Flag(smart, u"JumpTag"_s, v.JumpTag);
  ini.Flag(smart, u"OptimizedTagSelect"_s, v.OptimizedTagSelect);
  ini.Flag(smart, u"UseSmartIndent"_s, v.UseSmartIndent);
  ini.Flag(smart, u"UseTab"_s, v.UseTab);
  ini.Flag(smart, u"UseIndent"_s, v.UseIndent);
  ini.Flag(smart, u"seCloseCssKakko"_s, v.seCloseCssKakko);
  ini.Flag(smart, u"seCloseCssComment"_s, v.seCloseCssComment);
  ini.Flag(smart, u"seMultilineCssComment"_s, v.seMultilineCssComment);
  ini.Flag(smart, u"seCssAttrValueReturn"_s, v.seCssAttrValueReturn);
  ini.Flag(smart, u"seCloseCssSemiColon"_s, v.seCloseCssSemiColon);
  ini.Flag(smart, u"UseSmartEditOnlyHtmlFiles"_s, v.UseSmartEditOnlyHtmlFiles);
}

void StoreCodeHint(const TAssistOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  const QString hint = u"CODEHINT"_s;
  ini.Flag(hint, u"UseActiveCodeHint"_s, v.UseActiveCodeHint);
  ini.Flag(hint, u"EnabledColorPreview"_s, v.EnabledColorPreview);
  ini.Flag(hint, u"EnabledClassEdit"_s, v.EnabledClassEdit);
  ini.Flag(hint, u"EnabledImagePreview"_s, v.EnabledImagePreview);
  ini.Flag(hint, u"EnabledFileEdit"_s, v.EnabledFileEdit);
}

void StoreKeyAssist(const TAssistOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  ini.Flag(u"KEYASSIST"_s, u"UseKeyAssist"_s, v.UseKeyAssist);
  ini.Int(u"KEYASSIST"_s, u"MatchCount"_s, MatchCountValue(v.MatchCount));
}

int MatchCountValue(const QString &text) {
  // The fallback comes before the lower limit, so the two cases stay apart: "abc" gives 3, "0" and
  // "-4" give 2, and "1" stays 1.
  const int count = OptionIni::IntegerOr(text, 3);
  return count <= 0 ? 2 : count;
}

QString WordListPath() {
  return Settings().ResolveFileName(u"assist.dat"_s);
}

QStringList LoadWordList() {
  QStringList lines;
  // No error is raised here, so by the result alone a caller cannot tell a missing file from an
  // empty one.
  DataLines::Read(WordListPath(), lines);
  return lines;
}

void SaveWordList(const QStringList &lines) {
  QString error;
  // The message puts the path before the reason. The exception type is the one the ini writers
  // use, so one handler can serve a whole save.
  if (!DataLines::Write(WordListPath(), lines, &error))
    throw TIniError(u"%1: %2"_s.arg(WordListPath(), error));
}

int RemoveRepeatedLines(QStringList &lines) {
  // The first of equal lines stays in place and the order is kept: a, B, a, b becomes a, B, b and
  // returns 1.
  return int(lines.removeDuplicates());
}

QString RemovedLinesMessage(int removed) {
  return removed > 0 ? u"%1 件の重複を削除しました。"_s.arg(removed) : QString();
}

}  // namespace AssistOptions
