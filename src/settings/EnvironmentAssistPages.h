#pragma once

#include "settings/AssistOptions.h"

#include <QObject>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

// The 編集支援 pages of "Kestlineの設定": スマートエディット, オートコンプリート
// (with the word list), 入力支援 and 選択支援. The options dialog builds them
// into its page stack and calls them while showing and applying.
class TEnvironmentAssistPages : public QObject {
  Q_OBJECT

 public:
  // Makes the page at a stack position with its tree node and header, and
  // gives back the area below the header.
  using TAddPage = std::function<QWidget *(int index, const QString &group, const QString &caption,
                                           const QString &header)>;
  TEnvironmentAssistPages(QWidget *form, const TAddPage &addPage);

  // スマートエディット
  QCheckBox *UseSmartEdit;
  QCheckBox *UseSmartEditOnlyHtmlFiles;
  QCheckBox *CloseTag;
  QCheckBox *seCloseCssKakko;
  QCheckBox *seCloseCssComment;
  QCheckBox *seMultilineCssComment;
  QCheckBox *seCloseCssSemiColon;
  QCheckBox *seCssAttrValueReturn;
  // オートコンプリート
  QCheckBox *UseKeyAssist;
  QLabel *MatchCountLabel;
  QLineEdit *MatchCount;
  QToolBar *KeyAssistToolBar;
  QToolButton *DeleteDuplicateStrings;
  QPlainTextEdit *AssistList;
  QLabel *CustomCodeDesc;
  // 入力支援
  QCheckBox *UseZenIndent;
  QCheckBox *UseTab;
  QCheckBox *UseSmartIndent;
  QCheckBox *UseWheelInput;
  QCheckBox *UseActiveCodeHint;
  QCheckBox *EnabledColorPreview;
  QCheckBox *EnabledClassEdit;
  QCheckBox *EnabledImagePreview;
  QCheckBox *EnabledFileEdit;
  // 選択支援
  QCheckBox *OptimizedTagSelect;
  QCheckBox *JumpTag;
  QCheckBox *SmartTagSelect;
  QCheckBox *SmartTagSelectWithCloseTag;
  QLabel *SmartTagSelectWithCloseTagLabel;
  QCheckBox *SmartCssSelect;

  // Showing: the word list from assist.dat, then the keys and the hints.
  void LoadWordList();
  void Show(const TAssistOptionValues &values);
  void SetHints();
  TAssistOptionValues Values() const;

  // Applying, in the dialog's writing order: SMARTEDIT and CODEHINT, later
  // KEYASSIST, after every key the word list. Each throws TIniError when the
  // file cannot be written. Disabled controls store their values too.
  void StoreSmartEditKeys() const;
  void StoreKeyAssistKeys() const;
  void SaveWordList() const;

  void UseSmartEditClick();
  void UseKeyAssistClick();
  void UseActiveCodeHintClick();
  void SmartTagSelectClick();
  void DeleteDuplicateStringsClick();

 private:
  void BuildSmartEditPage(const TAddPage &addPage);
  void BuildKeyAssistPage(const TAddPage &addPage);
  void BuildInputSupportPage(const TAddPage &addPage);
  void BuildSelectionPage(const TAddPage &addPage);
  QStringList WordListLines() const;
  QWidget *FForm;
};
