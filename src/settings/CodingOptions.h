#pragma once

#include <QString>
#include <QStringList>

// The coding pages (一般, HTML, CSS) and the feature pages (ファイルバー,
// アウトライン, クラスファインダー, スタイルインスペクター) of "Kestlineの設定".
// Reading gives what the dialog shows for a missing key; a few of these
// defaults differ from what the markup library assumes for a missing key,
// and the dialog's stand.
struct TCodingOptionValues {
  // 一般
  bool GenRelPathWithMark = false;
  bool UseColorName = false;
  bool SpaceInsideComment = true;
  // HTML
  int DocumentTypeFormat = 0;
  int TagFormat = 1;
  bool FormatUseIndent = true;
  int FormatIndentType = 1;
  // Stored as typed: letters stay letters in the file.
  QString FormatIndentCharCount = QStringLiteral("1");
  QString ScriptFileName = QStringLiteral("basic.kls");
  bool DebugMode = false;
  // CSS
  int ModifyStyle = 1;
  bool IndentAttr = true;
  bool UseSmartIndentAttr = false;
  int IndentType = 3;
  bool EmptySelector = false;
  bool OneLine = false;
  bool NotReturnEndKakko = false;
  bool InsertQuoteInUrlFunc = false;
  // ファイルバー
  bool AutoHide = false;
  bool RightSideToolBar = false;
  bool LeftSideToolBar = false;
  bool AdjustFileSelector = false;
  int FileTabOpenAt = 0;
  // アウトライン
  bool OutlinePickText = false;
  bool OutlineAssociateWithEditor = true;
  // クラスファインダー
  int ViewMode = 1;
  bool WClickJump = true;
  bool PreviewWrap = false;
  // スタイルインスペクター
  QString InspectorFile = QStringLiteral("CSS3");
  bool AutoActive = true;
};

namespace CodingOptions {

TCodingOptionValues Load(const QString &iniName = QStringLiteral("Kestline.ini"));

// The writers, one per place in the dialog's writing order; each throws
// TIniError when the settings file cannot be written.
// KLS: the script file and the debug mode.
void StoreScript(const TCodingOptionValues &values, const QString &iniName = QStringLiteral("Kestline.ini"));
// FORMAT and OUTLINE.
void StoreFormat(const TCodingOptionValues &values, const QString &iniName = QStringLiteral("Kestline.ini"));
// HTML, STYLESHEET, FILEBAR and CLASSFINDER.
void StoreMarkup(const TCodingOptionValues &values, const QString &iniName = QStringLiteral("Kestline.ini"));
// STYLEINSPECTOR.
void StoreInspector(const TCodingOptionValues &values, const QString &iniName = QStringLiteral("Kestline.ini"));

// The script definition files of `folder` in the folder's own order.
QStringList ScriptFiles(const QString &folder);
// The style definition names of `folder` (files "*.si" without the
// extension), sorted without regard to letter case.
QStringList StyleDefinitions(const QString &folder);
// The entry equal to `name` without regard to letter case; -1 for none.
int IndexOfName(const QStringList &entries, const QString &name);
// The script list falls back to its first file; the style list selects none.
int ScriptFileIndex(const QStringList &files, const QString &stored);

// Whether choosing `selected` changes the script file the next start loads.
bool ScriptFileChanged(const QString &selected, const QString &iniName = QStringLiteral("Kestline.ini"));

}  // namespace CodingOptions
