#pragma once

#include <QString>
#include <QStringList>

// The editing-support options of "Kestlineの設定": completion while typing,
// word completion, abbreviation expansion, wheel input, code hints and the
// selection aids. Reading gives what the pages show for a missing key; the
// defaults equal those of the engines that use the values.
struct TAssistOptionValues {
  // SMARTEDIT
  bool UseSmartEdit = true;
  bool UseSmartEditOnlyHtmlFiles = true;
  bool CloseTag = true;
  bool seCloseCssKakko = true;
  bool seCloseCssComment = true;
  bool seMultilineCssComment = true;
  bool seCloseCssSemiColon = true;
  bool seCssAttrValueReturn = true;
  bool UseIndent = true;
  bool UseTab = true;
  bool UseSmartIndent = true;
  bool UseWheelInput = true;
  bool OptimizedTagSelect = true;
  bool JumpTag = true;
  bool SmartTagSelect = true;
  bool SmartTagSelectWithCloseTag = false;
  bool SmartCssSelect = true;
  // CODEHINT
  bool UseActiveCodeHint = true;
  bool EnabledColorPreview = true;
  bool EnabledClassEdit = true;
  bool EnabledImagePreview = true;
  bool EnabledFileEdit = true;
  // KEYASSIST
  bool UseKeyAssist = false;
  QString MatchCount = QStringLiteral("3");
};

namespace AssistOptions {

TAssistOptionValues Load(const QString &iniName = QStringLiteral("Kestline.ini"));

// The writers throw TIniError when the settings file cannot be written. The
// sections are stored apart because the other pages' sections come between.
void StoreSmartEdit(const TAssistOptionValues &values,
                    const QString &iniName = QStringLiteral("Kestline.ini"));
void StoreCodeHint(const TAssistOptionValues &values,
                   const QString &iniName = QStringLiteral("Kestline.ini"));
void StoreKeyAssist(const TAssistOptionValues &values,
                    const QString &iniName = QStringLiteral("Kestline.ini"));

// What MatchCount's box stores: its integer, 3 for text that is not one, and 2
// for anything below 1 (no characters would match every word at once).
int MatchCountValue(const QString &text);

// The word list of the word completion, one word per line: assist.dat in
// the data folder. Loading a missing file gives no lines.
QString WordListPath();
QStringList LoadWordList();
// Replaces the file, also with no lines; throws TIniError when it cannot.
void SaveWordList(const QStringList &lines);

// Removes every line that repeats an earlier one (exact comparison, empty
// lines too) and returns how many went.
int RemoveRepeatedLines(QStringList &lines);
// What the user is told after removing: nothing when none was removed.
QString RemovedLinesMessage(int removed);

}  // namespace AssistOptions
