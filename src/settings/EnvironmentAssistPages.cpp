/*
 * Builds the four editing-assistance pages of the settings form and carries their values between
 * the controls and TAssistOptionValues. The constructor creates all controls, and every other
 * method relies on them. Show() fills them from a value set and Values() collects them again for
 * the storing methods, which hand the set to AssistOptions. The word list is not part of that set
 * and has its own load and save path. Four main check boxes enable or disable the controls that
 * depend on them.
 */
#include "settings/EnvironmentAssistPages.h"

#include "platform/MessageBox.h"
#include "settings/EnvironmentOptions.h"
#include "settings/OptionWidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using OptionWidgets::Check;
using OptionWidgets::Group;
using OptionWidgets::Label;

namespace {

// Disabling does not clear a control: a greyed-out check box keeps its tick, and Values() still
// reports it. The pointers are used unchecked, so the controls must already exist.
void EnableAll(std::initializer_list<QWidget *> controls, bool enabled) {
  for (QWidget *control : controls) control->setEnabled(enabled);
}

}  // namespace

// The form becomes the QObject parent, so this object is deleted along with it. The constructor
// only builds the pages; the settings come in later through Show() and LoadWordList().
TEnvironmentAssistPages::TEnvironmentAssistPages(QWidget *form, const TAddPage &addPage)
    : QObject(form), FForm(form) {
  BuildSmartEditPage(addPage);
  BuildKeyAssistPage(addPage);
  BuildInputSupportPage(addPage);
  BuildSelectionPage(addPage);
}

void TEnvironmentAssistPages::BuildSmartEditPage(const TAddPage &addPage) {
  QWidget *page = addPage(EnvironmentOptions::PageSmartEdit, u"編集支援"_s, u"スマートエディット"_s,
                          u"編集支援 - スマートエディット "_s);
  UseSmartEdit = Check(page, "UseSmartEdit", u"有効(&A)"_s);
  UseSmartEditOnlyHtmlFiles = Check(page, "UseSmartEditOnlyHtmlFiles",
                                    u"HTML/CSSファイル以外を編集中の時は無効にする(&S)"_s);
  CloseTag = Check(page, "CloseTag", u"終了要素の自動補完(&C)"_s,
                   u"スマートエディット起動時に終了タグを補完します"_s);
  seCloseCssKakko = Check(page, "seCloseCssKakko", u"{ } の入力を支援する(&S)"_s,
                          u"{ を入力すると自動的に } を補完します"_s);
  seCloseCssComment = Check(page, "seCloseCssComment", u"/**/ の入力を支援する(&S)"_s,
                            u"/* と入力すると自動的に */ を補完します"_s);
  // Its tooltip describes a follow-up to the automatic closing of a comment, but its enabled state
  // depends on UseSmartEdit alone, not on seCloseCssComment.
  seMultilineCssComment = Check(
      page, "seMultilineCssComment", u"/* + Enter で複数行コメントを出力(&S)"_s,
      u"/* を入力して */ が補完された後、続けて改行すると複数行用のフォーマットでコメントを整形します"_s);
  seCloseCssSemiColon = Check(page, "seCloseCssSemiColon", u"CSSの入力で ; の入力を支援する(&S)"_s,
                              u"CSS属性入力後, : の手動入力で ;  を補完します"_s);
  seCssAttrValueReturn = Check(page, "seCssAttrValueReturn", u"CSS属性値の補完で改行する(&R)"_s,
                               u"CSS属性値を補完した際に改行します"_s);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Group(page, u"スマートエディット（コード補完機能）"_s,
                          {UseSmartEdit, Label(page, "", u"動作オプションの設定"_s), CloseTag,
                           UseSmartEditOnlyHtmlFiles, seCloseCssKakko, seCloseCssComment,
                           seMultilineCssComment, seCloseCssSemiColon, seCssAttrValueReturn}));
  // Takes up the spare height, so the group stays at the top of the page.
  layout->addStretch();
  // Uses toggled rather than clicked, so a change made by setChecked() in Show() updates the
  // dependent controls as well. The signal comes only when the state really changes; setting the
  // same value again does not run the handler.
  connect(UseSmartEdit, &QCheckBox::toggled, this, &TEnvironmentAssistPages::UseSmartEditClick);
}

void TEnvironmentAssistPages::BuildKeyAssistPage(const TAddPage &addPage) {
  QWidget *page = addPage(EnvironmentOptions::PageKeyAssist, u"編集支援"_s, u"オートコンプリート"_s,
                          u"編集支援 - オートコンプリート "_s);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Label(
      page, "",
      u"入力途中の文字を解析して、入力候補を表示する機能です。\n"
      u"キー入力時に解析処理が入るため、重く感じる場合は、利用する補完機能を絞って下さい。"_s));
  UseKeyAssist = Check(page, "UseKeyAssist", u"キーワード補完を使用(&A)"_s);
  layout->addWidget(UseKeyAssist);
  // A free text box: what is not a positive number is put right on Apply.
  MatchCount = new QLineEdit(page);
  // The number stays plain text in this class: Show() and Values() pass it on as a string without
  // checking it.
  MatchCount->setObjectName(u"MatchCount"_s);
  MatchCount->setMaximumWidth(80);
  MatchCountLabel = Label(page, "MatchCountLabel", u"起動文字数(&L):"_s);
  // Keeps the caption on one line beside its narrow box.
  MatchCountLabel->setWordWrap(false);
  // The &L in the caption works only through a buddy: the shortcut moves the focus to MatchCount,
  // since a label takes no input itself.
  MatchCountLabel->setBuddy(MatchCount);
  MatchCountLabel->setToolTip(
      u"４文字を指定したら半角４文字が対象と一致した時点で候補リストを表示します"_s);
  auto *countRow = new QHBoxLayout;
  countRow->addWidget(MatchCountLabel);
  countRow->addWidget(MatchCount);
  // Pushes the label and the box to the left edge instead of spreading them over the row.
  countRow->addStretch();
  layout->addLayout(countRow);

  // One frame surrounds both the tool bar and the list. With no spacing between them, and the
  // list's own frame switched off below, they look like a single control.
  auto *panel = new QFrame(page);
  panel->setFrameShape(QFrame::StyledPanel);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelLayout->setSpacing(0);
  KeyAssistToolBar = new QToolBar(panel);
  KeyAssistToolBar->setObjectName(u"KeyAssistToolBar"_s);
  DeleteDuplicateStrings = new QToolButton(KeyAssistToolBar);
  DeleteDuplicateStrings->setObjectName(u"DeleteDuplicateStrings"_s);
  DeleteDuplicateStrings->setText(u"重複を排除"_s);
  DeleteDuplicateStrings->setToolTip(u"重複する文字列を削除します"_s);
  // The button has no icon, so only its text is shown.
  DeleteDuplicateStrings->setToolButtonStyle(Qt::ToolButtonTextOnly);
  KeyAssistToolBar->addWidget(DeleteDuplicateStrings);
  AssistList = new QPlainTextEdit(panel);
  // The style sheet below selects the box by this name, so renaming it here alone would drop the
  // padding and colours.
  AssistList->setObjectName(u"AssistList"_s);
  AssistList->setFrameShape(QFrame::NoFrame);
  AssistList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Each line is one entry of the word list; without wrapping, a long entry cannot be mistaken for
  // two.
  AssistList->setLineWrapMode(QPlainTextEdit::NoWrap);
  // White while word completion is on, the button face while it is off.
  AssistList->setStyleSheet(
      u"QPlainTextEdit#AssistList { padding-left: 10px; padding-right: 5px;"
      u" background: white; color: black; }"
      u" QPlainTextEdit#AssistList:disabled { background: palette(button); color: gray; }"_s);
  panelLayout->addWidget(KeyAssistToolBar);
  // The stretch factors here and for the panel give the list all the spare height, which is why
  // this page ends without a stretch of its own.
  panelLayout->addWidget(AssistList, 1);
  layout->addWidget(panel, 1);
  CustomCodeDesc = Label(page, "CustomCodeDesc",
                         u"コードごとに改行してください。1行1コードとして、補完対象となります。"_s);
  layout->addWidget(CustomCodeDesc);
  connect(UseKeyAssist, &QCheckBox::toggled, this, &TEnvironmentAssistPages::UseKeyAssistClick);
  connect(DeleteDuplicateStrings, &QToolButton::clicked, this,
          &TEnvironmentAssistPages::DeleteDuplicateStringsClick);
}

// Three independent groups. UseActiveCodeHint controls the four Enabled boxes beneath it, while
// the zen-coding and wheel options depend on no other box.
void TEnvironmentAssistPages::BuildInputSupportPage(const TAddPage &addPage) {
  QWidget *page = addPage(EnvironmentOptions::PageInputSupport, u"編集支援"_s, u"入力支援"_s,
                          u"編集支援 - 入力支援 "_s);
  UseZenIndent = Check(page, "UseZenIndent", u"展開後の要素にインデントを挿入する(&T)"_s);
  UseTab = Check(page, "UseTab", u"インデントにはタブ文字を使用する(&T)"_s);
  UseSmartIndent = Check(page, "UseSmartIndent", u"書き出しインデントを維持する(&S)"_s);
  // Has the same caption as UseActiveCodeHint; the group title around each tells the user which
  // feature is meant.
  UseWheelInput = Check(page, "UseWheelInput", u"利用する(&W)"_s);
  UseActiveCodeHint = Check(page, "UseActiveCodeHint", u"利用する(&W)"_s);
  EnabledColorPreview = Check(page, "EnabledColorPreview", u"カラーコードプレビューを有効(&W)"_s,
                              u"カラー値を取る属性値をヒント対象に含めます"_s);
  EnabledClassEdit = Check(page, "EnabledClassEdit", u"ID/CLASS編集を有効(&W)"_s,
                           u"ID, CLASSの属性値をヒント対象に含めます"_s);
  EnabledImagePreview = Check(page, "EnabledImagePreview", u"画像プレビューを有効(&W)"_s,
                              u"画像ファイルを取る属性値をヒント対象に含めます"_s);
  EnabledFileEdit = Check(page, "EnabledFileEdit", u"ファイルパスの編集を有効(&W)"_s,
                          u"ファイルパスを取る属性値をヒント対象に含めます"_s);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Group(page, u"zen-coding"_s, {UseZenIndent, UseTab, UseSmartIndent}));
  layout->addWidget(Group(
      page, u"ホイールインプット"_s,
      {Label(page, "",
             u"ユニット付数値またはHTML/CSS属性値を選択後、Shift+ホイールで値を変更できます。"_s),
       UseWheelInput}));
  layout->addWidget(Group(
      page, u"アクティブコードヒント"_s,
      {Label(page, "", u"キャレット位置に応じて情報を適宜表示する機能です。"_s), UseActiveCodeHint,
       EnabledColorPreview, EnabledClassEdit, EnabledImagePreview, EnabledFileEdit}));
  layout->addStretch();
  connect(UseActiveCodeHint, &QCheckBox::toggled, this,
          &TEnvironmentAssistPages::UseActiveCodeHintClick);
}

// SmartTagSelect controls only the double-click option and the note below it. SmartCssSelect sits
// in the same group but stays usable when SmartTagSelect is off.
void TEnvironmentAssistPages::BuildSelectionPage(const TAddPage &addPage) {
  QWidget *page = addPage(EnvironmentOptions::PageSelection, u"編集支援"_s, u"選択支援"_s,
                          u"編集支援 - 選択支援　"_s);
  OptimizedTagSelect = Check(page, "OptimizedTagSelect", u"TABキーで属性を選択する(&S)"_s);
  JumpTag =
      Check(page, "JumpTag", u"Shift+TABキーで新しい属性の入力位置にキャレットを移動する(&J)"_s,
            u"Shiftを押しながらでタグの先頭にキャレットを移動"_s);
  SmartTagSelect = Check(page, "SmartTagSelect", u"HTML要素の選択支援を有効にする(&S)"_s);
  SmartTagSelectWithCloseTag = Check(page, "SmartTagSelectWithCloseTag",
                                     u"要素名のダブルクリックで要素全体を選択する(&S)"_s);
  SmartTagSelectWithCloseTagLabel =
      Label(page, "SmartTagSelectWithCloseTagLabel",
            u"※デフォルトではCtrl+要素名のクリックで要素全体を選択します。"_s);
  SmartCssSelect = Check(page, "SmartCssSelect", u"CSS属性値の選択支援を有効にする(&T)"_s);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Group(page, u"CSS/HTMLのキーボード選択支援"_s, {OptimizedTagSelect, JumpTag}));
  layout->addWidget(Group(page, u"CSS/HTMLのマウス選択支援"_s,
                          {SmartTagSelect, SmartTagSelectWithCloseTag,
                           SmartTagSelectWithCloseTagLabel, SmartCssSelect}));
  layout->addStretch();
  connect(SmartTagSelect, &QCheckBox::toggled, this, &TEnvironmentAssistPages::SmartTagSelectClick);
}

// Puts one entry on each line, the form WordListLines() splits again. It replaces the whole text,
// so edits in the box that were not saved are lost.
void TEnvironmentAssistPages::LoadWordList() {
  AssistList->setPlainText(AssistOptions::LoadWordList().join(u'\n'));
}

// The counterpart of Values(): an option added to one must be added to the other, or it would be
// shown but not stored, or stored without having been shown. The word list is left alone.
void TEnvironmentAssistPages::Show(const TAssistOptionValues &v) {
  UseSmartEdit->setChecked(v.UseSmartEdit);
  UseSmartEditOnlyHtmlFiles->setChecked(v.UseSmartEditOnlyHtmlFiles);
  CloseTag->setChecked(v.CloseTag);
  seCloseCssKakko->setChecked(v.seCloseCssKakko);
  seCloseCssComment->setChecked(v.seCloseCssComment);
  seMultilineCssComment->setChecked(v.seMultilineCssComment);
  seCloseCssSemiColon->setChecked(v.seCloseCssSemiColon);
  seCssAttrValueReturn->setChecked(v.seCssAttrValueReturn);
  // The control and the field have different names here: UseZenIndent holds UseIndent. Values()
  // maps them back the same way.
  UseZenIndent->setChecked(v.UseIndent);
  UseTab->setChecked(v.UseTab);
  UseSmartIndent->setChecked(v.UseSmartIndent);
  UseWheelInput->setChecked(v.UseWheelInput);
  OptimizedTagSelect->setChecked(v.OptimizedTagSelect);
  JumpTag->setChecked(v.JumpTag);
  SmartTagSelect->setChecked(v.SmartTagSelect);
  SmartTagSelectWithCloseTag->setChecked(v.SmartTagSelectWithCloseTag);
  SmartCssSelect->setChecked(v.SmartCssSelect);
  UseActiveCodeHint->setChecked(v.UseActiveCodeHint);
  EnabledColorPreview->setChecked(v.EnabledColorPreview);
  EnabledClassEdit->setChecked(v.EnabledClassEdit);
  EnabledImagePreview->setChecked(v.EnabledImagePreview);
  EnabledFileEdit->setChecked(v.EnabledFileEdit);
  UseKeyAssist->setChecked(v.UseKeyAssist);
  MatchCount->setText(v.MatchCount);
}

// Adds tooltips to controls that were built without one. MatchCount gets its own text, while its
// label keeps the shorter one from BuildKeyAssistPage().
void TEnvironmentAssistPages::SetHints() {
  UseSmartEdit->setToolTip(u"キー入力を自動的に検知して、\r\n入力候補を表示します。"_s);
  AssistList->setToolTip(u"入力支援してほしい文字列を１行に１つ登録してください。"_s);
  MatchCount->setToolTip(
      u"現在入力中の文字と入力支援対象に入力した文字が、\r\n先頭から何文字まで一致すべきを決めます"
      u"。\r\n"
      u"たとえば3に設定した場合は支援対象の文字列の先頭3文字が、\r\n"
      u"最近入力した文字3文字と一致すれば候補リストが表示されます。"_s);
  UseSmartIndent->setToolTip(
      u"複数行を補完する際に、\r\n補完対象の先頭インデックスを\r\n維持するようにします。\r\n\r\n"
      u"使用を推奨する機能です。"_s);
  UseTab->setToolTip(
      u"インデント動作にタブ文字を利用します。\r\nオフの場合は半角スペースで調整します"_s);
  SmartTagSelect->setToolTip(
      u"タグ名のダブルクリック:そのタグの <> "
      u"範囲を選択\r\nCtrl+タグ名のダブルクリック:終了タグまでを選択\r\n"
      u"属性値のダブルクリック：\"と\"の間を選択"_s);
  SmartTagSelectWithCloseTag->setToolTip(
      u"Ctrlキーを押さなくても、\r\nタグ名のダブルクリックで\r\n終了タグまで選択します。\r\n"
      u"※そのタグの <> 範囲のみ選択する場合は\r\nCtrlキーを押します。"_s);
}

// Reads the disabled boxes too, so turning a feature off does not lose its detail settings: with
// UseSmartEdit off and CloseTag ticked, CloseTag is still true in the result.
TAssistOptionValues TEnvironmentAssistPages::Values() const {
  TAssistOptionValues v;
  v.UseSmartEdit = UseSmartEdit->isChecked();
  v.UseSmartEditOnlyHtmlFiles = UseSmartEditOnlyHtmlFiles->isChecked();
  v.CloseTag = CloseTag->isChecked();
  v.seCloseCssKakko = seCloseCssKakko->isChecked();
  v.seCloseCssComment = seCloseCssComment->isChecked();
  v.seMultilineCssComment = seMultilineCssComment->isChecked();
  v.seCloseCssSemiColon = seCloseCssSemiColon->isChecked();
  v.seCssAttrValueReturn = seCssAttrValueReturn->isChecked();
  v.UseIndent = UseZenIndent->isChecked();
  v.UseTab = UseTab->isChecked();
  v.UseSmartIndent = UseSmartIndent->isChecked();
  v.UseWheelInput = UseWheelInput->isChecked();
  v.OptimizedTagSelect = OptimizedTagSelect->isChecked();
  v.JumpTag = JumpTag->isChecked();
  v.SmartTagSelect = SmartTagSelect->isChecked();
  v.SmartTagSelectWithCloseTag = SmartTagSelectWithCloseTag->isChecked();
  v.SmartCssSelect = SmartCssSelect->isChecked();
  v.UseActiveCodeHint = UseActiveCodeHint->isChecked();
  v.EnabledColorPreview = EnabledColorPreview->isChecked();
  v.EnabledClassEdit = EnabledClassEdit->isChecked();
  v.EnabledImagePreview = EnabledImagePreview->isChecked();
  v.EnabledFileEdit = EnabledFileEdit->isChecked();
  v.UseKeyAssist = UseKeyAssist->isChecked();
  // Handed over exactly as typed, so it can be empty or not a number.
  v.MatchCount = MatchCount->text();
  return v;
}

// Stores the smart-edit and code-hint options from one snapshot, though their controls are on
// different pages.
void TEnvironmentAssistPages::StoreSmartEditKeys() const {
  const TAssistOptionValues values = Values();
  AssistOptions::StoreSmartEdit(values);
  AssistOptions::StoreCodeHint(values);
}

// Passes the complete value set, although only the keyword completion options are meant to be
// stored by this call.
void TEnvironmentAssistPages::StoreKeyAssistKeys() const {
  AssistOptions::StoreKeyAssist(Values());
}

QStringList TEnvironmentAssistPages::WordListLines() const {
  const QString text = AssistList->toPlainText();
  // Splitting an empty string would give a list with one empty entry, so an empty box is handled
  // first. Blank lines inside the text are kept: "a", a blank line and "b" give three entries, the
  // second one empty.
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Saves what is in the box even while UseKeyAssist is off and the box is disabled, so the words
// are still there when completion is turned on again.
void TEnvironmentAssistPages::SaveWordList() const {
  AssistOptions::SaveWordList(WordListLines());
}

// Reads the state from the box instead of a signal argument, so it gives the right result whenever
// it is called. A new smart-edit option has to be added to this list to be greyed out with the
// rest.
void TEnvironmentAssistPages::UseSmartEditClick() {
  EnableAll({CloseTag, seCloseCssKakko, seCloseCssComment, seMultilineCssComment,
             seCloseCssSemiColon, seCssAttrValueReturn, UseSmartEditOnlyHtmlFiles},
            UseSmartEdit->isChecked());
}

// The label and the description are disabled along with the inputs, so the whole block looks
// inactive.
void TEnvironmentAssistPages::UseKeyAssistClick() {
  EnableAll({MatchCount, MatchCountLabel, AssistList, DeleteDuplicateStrings, CustomCodeDesc},
            UseKeyAssist->isChecked());
}

void TEnvironmentAssistPages::UseActiveCodeHintClick() {
  EnableAll({EnabledImagePreview, EnabledColorPreview, EnabledClassEdit, EnabledFileEdit},
            UseActiveCodeHint->isChecked());
}

// The note is greyed out with its option because it explains how that option differs from the
// default behaviour.
void TEnvironmentAssistPages::SmartTagSelectClick() {
  EnableAll({SmartTagSelectWithCloseTag, SmartTagSelectWithCloseTagLabel},
            SmartTagSelect->isChecked());
}

// Only the list in the box changes; assist.dat is written on Apply.
void TEnvironmentAssistPages::DeleteDuplicateStringsClick() {
  QStringList lines = WordListLines();
  // Edits the list in place and returns how many lines it took out, the number the message
  // reports.
  const int removed = AssistOptions::RemoveRepeatedLines(lines);
  // With nothing removed, the box is not touched, so the cursor and the undo history stay as they
  // are; setPlainText() would reset both. No message appears either.
  if (removed == 0)
    return;
  AssistList->setPlainText(lines.join(u'\n'));
  // Shown after the box has been updated, so the user already sees the shortened list behind the
  // message.
  MessageBox(FForm, AssistOptions::RemovedLinesMessage(removed),
             QGuiApplication::applicationDisplayName(), MB_OK);
}
