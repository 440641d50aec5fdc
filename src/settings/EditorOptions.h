#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The values of the editor options dialog, read from and written to the
// settings file. Reading gives what the dialog shows for a missing key;
// writing keeps the stored tab width and font while the dialog selects none.
struct TEditorOptionValues {
  bool KeepCaret = true;
  bool AutoIndent = false;
  int TabSpaceCount = 2;  // 0: none of the listed sizes
  int StoredTabSpaceCount = 2;
  bool UseSoftTab = true;
  int LineStyle = 0;
  QString LineMargin = QStringLiteral("2");
  QString FontName = QStringLiteral("ＭＳ ゴシック");
  QString FontSize = QStringLiteral("10");
  bool ModeAutoDetect = true;
  std::array<QString, 12> ModeExt;
  bool ShowLeftbar = true;
  bool LineNumberMode = false;
  QString RightPadding = QStringLiteral("5");
  QString WheelScrollLineCount = QStringLiteral("4");
  bool ShowRuler = false;
  bool CrossRuler = true;
  bool ShowMarkMeta = false;
  bool ShowMarkLink = false;
  bool ShowMarkId = false;
  bool ShowEof = true;
  bool ShowReturn = false;
  bool ShowUnderline = false;
  bool ShowCurrentlineBG = false;
  bool ShowDBSpace = false;
  bool ShowSBSpace = false;
  bool ShowTab = false;
  int TabStyle = 0;
  int SBSpaceStyle = 0;
  bool AutoWrap = false;
  bool LimitedWrap = false;
  QString WrapWordCount = QStringLiteral("70");
};

namespace EditorOptions {

// The rows of the display-mode table: caption, key and the list shown when
// the key is missing.
struct TModeRow {
  const char *Caption;
  const char *Key;
  const char *Default;
};
const std::array<TModeRow, 12> &ModeRows();

// The tab sizes the dialog offers.
const QList<int> &TabSizes();

TEditorOptionValues Load(const QString &iniName = QStringLiteral("Kestline.ini"));
// Throws TIniError when the settings file cannot be written.
void Store(const TEditorOptionValues &values, const QString &iniName = QStringLiteral("Kestline.ini"));

}  // namespace EditorOptions
