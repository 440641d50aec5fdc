// The coding pages (一般, HTML, CSS) and the feature pages (ファイルバー,
// アウトライン, クラスファインダー, スタイルインスペクター) of "Kestlineの設定".
#include "settings/TEnvironmentOptionForm.h"

#include "platform/MessageBox.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace OptionWidgets;
using namespace EnvironmentOptions;

namespace {

// The box gets the page as parent but goes into no layout here; the caller fills it and adds it to
// the page's layout itself.
QGroupBox *Group(QWidget *page, const QString &caption) { return new QGroupBox(caption, page); }

// A label with its control on one row, the label naming the control's key.
QHBoxLayout *Labelled(const QString &caption, QWidget *control) {
  // The row and its label are created without a parent. The caller's addLayout ties them to the
  // group box whose layout it is, and that box then owns and deletes them.
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(caption);
  // With a buddy set, the letter after & in the caption moves the focus to the control: Alt+F in
  // 要素整形(&F) goes to TagFormat. A caption without & gives no such key.
  label->setBuddy(control);
  row->addWidget(label);
  row->addWidget(control);
  // The stretch takes up the spare width, so the control stays beside its label instead of
  // spreading across the group.
  row->addStretch();
  return row;
}

// Takes the common base class so that one call can mix boxes, lists, fields and labels. Switching
// a control off leaves its value alone, and CodingValues still reads it.
void Enable(std::initializer_list<QWidget *> controls, bool on) {
  for (QWidget *control : controls)
    control->setEnabled(on);
}

}  // namespace

// Creates the controls of the three coding pages and wires their handlers, without giving them
// stored values. It has to run before ShowCoding, CodingValues and FillScriptFiles, which use the
// member pointers unchecked. Every page has its own block, so page, layout and format can be
// reused as names.
void TEnvironmentOptionForm::BuildCodingPages() {
  {
    // The index is the page's place in the stack, not its turn here: PageCoding is 12 although it
    // is built first. The stored PageIndex counts the same way, so renumbering would reopen the
    // dialog on another page.
    QWidget *page = AddPage(PageCoding, u"コーディング"_s, u"一般"_s, u"コーディング - 一般 "_s);
    auto *layout = new QVBoxLayout(page);
    auto *general = Group(page, u"一般"_s);
    auto *generalLayout = new QVBoxLayout(general);
    GenRelPathWithMark = Check(general, "GenRelPathWithMark", u"同階層から始まるパスの先頭に ./ を付加(&T)"_s,
                               u"相対パスの先頭に ./ を付加します。"_s);
    UseColorName = Check(general, "UseColorName", u"カラーコードはカラーネームに優先的に変換(&N)"_s);
    SpaceInsideComment = Check(general, "SpaceInsideComment", u"コメントの内側に半角スペースを付加する(&S)"_s);
    // The order in this list is the order of the boxes on the page.
    for (QWidget *control : {GenRelPathWithMark, UseColorName, SpaceInsideComment})
      generalLayout->addWidget(control);
    layout->addWidget(general);
    // Shown as what the formatter will offer; they are neither read nor stored.
    auto *format = Group(page, u"オートフォーマットの設定"_s);
    auto *formatLayout = new QVBoxLayout(format);
    FormatJavaScript = Check(format, "FormatJavaScript", u"JavaScriptのフォーマット"_s,
                             u"<SCRIPT>要素で挟まれた範囲をフォーマットするかどうかの設定"_s);
    FormatCSS = Check(format, "FormatCSS", u"CSSのフォーマット"_s,
                      u"<STYLE>要素で挟まれた範囲をフォーマットするかどうかの設定"_s);
    for (QCheckBox *control : {FormatJavaScript, FormatCSS}) {
      control->setEnabled(false);
      formatLayout->addWidget(control);
    }
    layout->addWidget(format);
    layout->addStretch();
  }
  {
    QWidget *page = AddPage(PageHTML, u"コーディング"_s, u"HTML"_s, u"コーディング - HTML "_s);
    auto *layout = new QVBoxLayout(page);
    auto *format = Group(page, u"フォーマット"_s);
    auto *formatLayout = new QVBoxLayout(format);
    // The position in the list is the value itself: 0 is HTML, 1 XHTML and 2 automatic. ShowCoding
    // and CodingValues pass the index through unchanged, so an entry put in between would give
    // existing settings another meaning.
    DocumentTypeFormat = DropDown(format, "DocumentTypeFormat",
                                  {u"HTMLモード  <BR>"_s, u"XHTMLモード  <BR />"_s, u"自動判別"_s});
    formatLayout->addLayout(Labelled(u"挿入書式 HTML/&XHTML:"_s, DocumentTypeFormat));
    formatLayout->addWidget(Label(format, "", u"※自動判別は <!DOCTYPE> と <HTML>要素から判別します。"_s));
    // Also kept by position, so 3 means elements in capitals with attributes in small letters. New
    // entries belong at the end.
    TagFormat = DropDown(format, "TagFormat",
                         {u"大文字"_s, u"小文字"_s, u"先頭のみ大文字"_s, u"要素は大文字で属性は小文字"_s});
    formatLayout->addLayout(Labelled(u"要素整形(&F):"_s, TagFormat));
    formatLayout->addWidget(Label(format, "", u"※特別な理由がない限り、要素整形オプションは変更しないで下さい。"_s));
    FormatUseIndent = Check(format, "FormatUseIndent", u"インデントする(&T)"_s);
    FormatIndentType = DropDown(format, "FormatIndentType", {u"タブ文字"_s, u"半角スペース"_s});
    // Built by hand instead of through Labelled because FormatUseIndentClick has to grey the label
    // together with its field, which needs a member to reach it.
    FormatIndentCharCountLabel = new QLabel(u"挿入数:"_s, format);
    FormatIndentCharCountLabel->setObjectName(u"FormatIndentCharCountLabel"_s);
    // The count stays text in both directions: ShowCoding puts in a string and CodingValues takes
    // the string back without converting it.
    FormatIndentCharCount = new QLineEdit(format);
    FormatIndentCharCount->setObjectName(u"FormatIndentCharCount"_s);
    FormatIndentCharCount->setMaximumWidth(60);
    FormatIndentCharCountLabel->setBuddy(FormatIndentCharCount);
    auto *indentRow = new QHBoxLayout;
    indentRow->addWidget(FormatUseIndent);
    indentRow->addWidget(FormatIndentType);
    indentRow->addWidget(FormatIndentCharCountLabel);
    indentRow->addWidget(FormatIndentCharCount);
    indentRow->addStretch();
    formatLayout->addLayout(indentRow);
    layout->addWidget(format);

    auto *analyzer = Group(page, u"タグアナライザーの設定"_s);
    auto *analyzerLayout = new QVBoxLayout(analyzer);
    // Starts empty; FillScriptFiles adds the names found in ScriptFolder. Until then nothing is
    // selected, and CodingValues keeps the stored script name.
    ScriptFileName = DropDown(analyzer, "ScriptFileName", {}, u"コアスクリプトを変更すると再起動が必要になります。"_s);
    // A list without entries asks for very little width, so a minimum is set for the time before
    // it is filled.
    ScriptFileName->setMinimumWidth(160);
    analyzerLayout->addLayout(Labelled(u"コアスクリプト:"_s, ScriptFileName));
    DebugMode = Check(analyzer, "DebugMode", u"エラー報告用デバッグモード(&D)"_s, u"通常設定する必要はありません"_s);
    analyzerLayout->addWidget(DebugMode);
    layout->addWidget(analyzer);
    layout->addStretch();
    // The clicked signal comes from the user's click and not from setChecked. After ShowCoding the
    // handler therefore has to be called directly to bring the indent controls in line with the
    // box.
    connect(FormatUseIndent, &QCheckBox::clicked, this, &TEnvironmentOptionForm::FormatUseIndentClick);
  }
  {
    QWidget *page = AddPage(PageCSS, u"コーディング"_s, u"CSS"_s, u"コーディング - CSS "_s);
    auto *layout = new QVBoxLayout(page);
    // CssModifyStyleClick treats id 1 as the layout with indent options and id 0 as the one
    // without, so the order of these captions and the ids it tests must stay in step.
    CssModifyStyle = RadioGroup(page, "CssModifyStyle", u"セレクターの基本レイアウト"_s,
                                {u"全ての属性を１行で出力(&S)"_s, u"属性毎に改行して出力(&C)"_s}, 1,
                                CssModifyStyleItems);
    layout->addWidget(CssModifyStyle);
    auto *format = Group(page, u"フォーマット"_s);
    auto *formatLayout = new QVBoxLayout(format);
    IndentAttr = Check(format, "IndentAttr", u"セレクター内の属性の先頭をインデントする(&I)"_s,
                       u"複数にまたがる各行をそれぞれ見やすいようにインデントします。"_s);
    // Kept by position: 0 to 3 stand for one to four spaces, 4 for one tab and 5 for two tabs. A
    // stored 3 thus shows as four spaces, not three.
    IndentType = DropDown(format, "IndentType",
                          {u"半角スペース 1個"_s, u"半角スペース 2個"_s, u"半角スペース 3個"_s, u"半角スペース 4個"_s,
                           u"タブ文字 1個"_s, u"タブ文字 2個"_s});
    UseSmartIndentAttr = Check(format, "UseSmartIndentAttr", u"セレクターの書き出し位置を考慮する(&W)"_s,
                               u"セレクターの書き出しインデントを考慮して属性をインデントします"_s);
    EmptySelector = Check(format, "EmptySelector", u"属性が何も記述されていないセレクターは１行で出力する(&E)"_s);
    OneLine = Check(format, "OneLine", u"属性が１つのセレクターは１行で出力する(&L)"_s);
    NotReturnEndKakko = Check(format, "NotReturnEndKakko", u"セレクターの終了括弧は改行しない(&N)"_s);
    InsertQuoteInUrlFunc = Check(format, "InsertQuoteInUrlFunc",
                                 u"URLを指定する url() 関数にはシングルクォートを付加する(&N)"_s);
    // Offered by the formatter to come; neither read nor stored.
    CheckBox1 = Check(format, "CheckBox1", u"アルファベット順に並べ替える(&A)"_s);
    CheckBox2 = Check(format, "CheckBox2", u"プロパティ名の終端に半角スペースを挿入(&A)"_s);
    CheckBox3 = Check(format, "CheckBox3", u"異なるセレクタとプロパティは改行(&A)"_s);
    CheckBox4 = Check(format, "CheckBox4", u"異なるルールは1行空けて記述(&A)"_s);
    auto *indentRow = new QHBoxLayout;
    indentRow->addWidget(IndentAttr);
    indentRow->addWidget(IndentType);
    indentRow->addStretch();
    formatLayout->addLayout(indentRow);
    auto *smartRow = new QHBoxLayout;
    // The offset shows that this box depends on IndentAttr above it, whose state IndentAttrClick
    // passes on to it.
    smartRow->addSpacing(20);
    smartRow->addWidget(UseSmartIndentAttr);
    formatLayout->addLayout(smartRow);
    for (QCheckBox *control : {EmptySelector, OneLine, NotReturnEndKakko, InsertQuoteInUrlFunc, CheckBox1,
                               CheckBox2, CheckBox3, CheckBox4})
      formatLayout->addWidget(control);
    for (QCheckBox *control : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
      control->setEnabled(false);
    layout->addWidget(format);
    layout->addStretch();
    for (QCheckBox *control : {IndentAttr, UseSmartIndentAttr, NotReturnEndKakko, InsertQuoteInUrlFunc, CheckBox1,
                               CheckBox2, CheckBox3, CheckBox4})
      connect(control, &QCheckBox::clicked, this, &TEnvironmentOptionForm::IndentAttrClick);
    // Like clicked, idClicked answers to a click by the user and is not emitted when code checks a
    // button.
    connect(CssModifyStyleItems, &QButtonGroup::idClicked, this, &TEnvironmentOptionForm::CssModifyStyleClick);
  }
}

// Creates the controls of the pages under the 機能 node, again without stored values. It has to run
// before ShowCoding, CodingValues and FillStyleDefinitions. No handlers are connected here, since
// none of these controls switches another on or off.
void TEnvironmentOptionForm::BuildFeaturePages() {
  {
    QWidget *page = AddPage(PageFileBar, u"機能"_s, u"ファイルバー"_s, u"機能 - ファイルバー "_s);
    auto *layout = new QVBoxLayout(page);
    auto *behaviour = Group(page, u"ファイルバーの動作設定"_s);
    auto *behaviourLayout = new QVBoxLayout(behaviour);
    AutoHide = Check(behaviour, "AutoHide", u"ファイルバーは必要な時のみ表示(&V)"_s,
                     u"開かれているタブの数が１つの時はファイルバーを隠します。"_s);
    AdjustFileSelector = Check(behaviour, "AdjustFileSelector",
                               u"アクティブタブに合わせてファイルセレクタのカレントフォルダを変更する(&F)"_s,
                               u"ファイルバーで切り替えたファイルに合わせて、ファイルセレクタのカレントフォルダを更新します。"_s);
    behaviourLayout->addWidget(AutoHide);
    behaviourLayout->addWidget(AdjustFileSelector);
    layout->addWidget(behaviour);
    auto *openAt = Group(page, u"ファイルタブの追加位置"_s);
    auto *openAtLayout = new QVBoxLayout(openAt);
    // The position is the value held in FileTabOpenAt: 0 first, 1 last, 2 left of the active tab
    // and 3 right of it.
    FileTabOpenAtList = DropDown(openAt, "FileTabOpenAtList",
                                 {u"先頭に追加する"_s, u"末尾に追加する"_s, u"アクティブタブの左に追加する"_s,
                                  u"アクティブタブの右に追加する"_s});
    openAtLayout->addLayout(Labelled(u"ファイルタブを新しく開くときは"_s, FileTabOpenAtList));
    layout->addWidget(openAt);
    auto *display = Group(page, u"ファイルバーの表示設定"_s);
    auto *displayLayout = new QVBoxLayout(display);
    LeftSideToolBar = Check(display, "LeftSideToolBar", u"左ツールバーを表示(&S)"_s, u"ファイルバー左のツールバーを表示"_s);
    RightSideToolBar = Check(display, "RightSideToolBar", u"右ツールバーを表示(&S)"_s, u"ファイルバー右のツールバーを表示"_s);
    displayLayout->addWidget(LeftSideToolBar);
    displayLayout->addWidget(RightSideToolBar);
    layout->addWidget(display);
    layout->addStretch();
  }
  {
    QWidget *page = AddPage(PageOutline, u"機能"_s, u"アウトライン"_s, u"機能 - アウトライン "_s);
    auto *layout = new QVBoxLayout(page);
    auto *structure = Group(page, u"HTML構造モードの設定"_s);
    auto *structureLayout = new QVBoxLayout(structure);
    OutlinePickText = Check(structure, "OutlinePickText", u"テキストオブジェクトをノードに表示する(&T)"_s);
    structureLayout->addWidget(OutlinePickText);
    layout->addWidget(structure);
    auto *behaviour = Group(page, u"動作設定"_s);
    auto *behaviourLayout = new QVBoxLayout(behaviour);
    OutlineAssociateWithEditor =
        Check(behaviour, "OutlineAssociateWithEditor", u"キャレット位置に合わせてアウトライン上の項目を選択(&A)"_s,
              u"エディタでタグにキャレットを移動した時にアウトライン上の選択項目も移動させる"_s);
    behaviourLayout->addWidget(OutlineAssociateWithEditor);
    behaviourLayout->addWidget(Label(behaviour, "", u"※一部のモードのみ対応"_s));
    layout->addWidget(behaviour);
    layout->addStretch();
  }
  {
    QWidget *page = AddPage(PageClassFinder, u"機能"_s, u"クラスファインダー"_s, u"機能 - クラスファインダー "_s);
    auto *layout = new QVBoxLayout(page);
    // ShowCoding selects a button by ViewMode and CodingValues reads the checked id back, so the
    // order of the captions carries the meaning of the stored number.
    ClassTreeViewMode = RadioGroup(page, "ClassTreeViewMode", u"表示方法"_s,
                                   {u"オリジナル表示"_s, u"スマート表示"_s}, 2, ClassTreeViewModeItems);
    layout->addWidget(ClassTreeViewMode);
    auto *details = Group(page, u"詳細設定"_s);
    auto *detailsLayout = new QVBoxLayout(details);
    WClickJump = Check(details, "WClickJump", u"ダブルクリックで定義箇所にジャンプ(&J)"_s);
    PreviewWrap = Check(details, "PreviewWrap", u"プレビューテキストを右端折り返し(&R)"_s,
                        u"プレビューテキストを右端で折り返すようにします"_s);
    detailsLayout->addWidget(WClickJump);
    detailsLayout->addWidget(PreviewWrap);
    layout->addWidget(details);
    layout->addStretch();
  }
  {
    QWidget *page =
        AddPage(PageStyleInspector, u"機能"_s, u"スタイルインスペクター"_s, u"機能 - スタイルインスペクター "_s);
    auto *layout = new QVBoxLayout(page);
    auto *behaviour = Group(page, u"動作設定"_s);
    auto *behaviourLayout = new QVBoxLayout(behaviour);
    // Left empty for FillStyleDefinitions, which lists the definitions found in InspectorFolder.
    // This choice is kept by name and not by position, so new files in the folder do not shift it.
    StyleFileList = DropDown(behaviour, "StyleFileList", {});
    StyleFileList->setMinimumWidth(160);
    behaviourLayout->addLayout(Labelled(u"使用するCSSバージョン(C):"_s, StyleFileList));
    AutoActive = Check(behaviour, "AutoActive", u"有効範囲でスタイルインスペクターを自動表示(&S)"_s,
                       u"有効範囲を外れるとスタイルインスペクターが自動的に非表示になります。"_s);
    behaviourLayout->addWidget(AutoActive);
    layout->addWidget(behaviour);
    layout->addStretch();
  }
  // Belongs to the same 機能 node, but its list and row handlers live in
  // EnvironmentSpecialwordPage.cpp.
  BuildSpecialwordPage();
}

// Reads the folder afresh and goes back to the stored script name, so a choice that was not yet
// applied is lost when this runs again.
void TEnvironmentOptionForm::FillScriptFiles() {
  const QStringList files = CodingOptions::ScriptFiles(ScriptFolder);
  // Without clearing first, a second call would list the files twice and the index found in files
  // would no longer fit the rows.
  ScriptFileName->clear();
  ScriptFileName->addItems(files);
  // Adding entries to an empty list makes Qt select the first one. Setting the index afterwards is
  // needed even when it is -1; otherwise CodingValues would take the first file as the user's
  // choice.
  ScriptFileName->setCurrentIndex(CodingOptions::ScriptFileIndex(files, CodingOptions::Load().ScriptFileName));
}

// Works like FillScriptFiles, for the inspector's definitions: the folder is read again and the
// selection returns to the stored name. With an index of -1 nothing is selected and CodingValues
// leaves that name as it is.
void TEnvironmentOptionForm::FillStyleDefinitions() {
  const QStringList names = CodingOptions::StyleDefinitions(InspectorFolder);
  StyleFileList->clear();
  StyleFileList->addItems(names);
  StyleFileList->setCurrentIndex(CodingOptions::IndexOfName(names, CodingOptions::Load().InspectorFile));
}

// Puts the values into the controls, except for the script and the style definition, which the two
// Fill methods select. It changes no enabled state; FormatUseIndentClick and CssModifyStyleClick
// do that and have to follow it. A new option needs a line here and its counterpart in
// CodingValues.
void TEnvironmentOptionForm::ShowCoding(const TCodingOptionValues &v) {
  GenRelPathWithMark->setChecked(v.GenRelPathWithMark);
  UseColorName->setChecked(v.UseColorName);
  SpaceInsideComment->setChecked(v.SpaceInsideComment);
  // An index beyond the entries leaves a list with nothing selected; it is not moved to the
  // nearest entry.
  DocumentTypeFormat->setCurrentIndex(v.DocumentTypeFormat);
  TagFormat->setCurrentIndex(v.TagFormat);
  FormatUseIndent->setChecked(v.FormatUseIndent);
  FormatIndentType->setCurrentIndex(v.FormatIndentType);
  FormatIndentCharCount->setText(v.FormatIndentCharCount);
  DebugMode->setChecked(v.DebugMode);
  Select(CssModifyStyleItems, v.ModifyStyle);
  IndentAttr->setChecked(v.IndentAttr);
  UseSmartIndentAttr->setChecked(v.UseSmartIndentAttr);
  IndentType->setCurrentIndex(v.IndentType);
  EmptySelector->setChecked(v.EmptySelector);
  OneLine->setChecked(v.OneLine);
  NotReturnEndKakko->setChecked(v.NotReturnEndKakko);
  InsertQuoteInUrlFunc->setChecked(v.InsertQuoteInUrlFunc);
  AutoHide->setChecked(v.AutoHide);
  RightSideToolBar->setChecked(v.RightSideToolBar);
  LeftSideToolBar->setChecked(v.LeftSideToolBar);
  AdjustFileSelector->setChecked(v.AdjustFileSelector);
  FileTabOpenAtList->setCurrentIndex(v.FileTabOpenAt);
  OutlinePickText->setChecked(v.OutlinePickText);
  OutlineAssociateWithEditor->setChecked(v.OutlineAssociateWithEditor);
  Select(ClassTreeViewModeItems, v.ViewMode);
  WClickJump->setChecked(v.WClickJump);
  PreviewWrap->setChecked(v.PreviewWrap);
  AutoActive->setChecked(v.AutoActive);
  // These four controls were built without a hint and get theirs here, so they show none before
  // the first ShowCoding.
  IndentType->setToolTip(u"半角 x は半角スペース x 個分のインデントを行います。\r\nインデントは各属性の先頭に対して施されます。"_s);
  EmptySelector->setToolTip(u"セレクタの中に属性が何も定義されていない\r\n場合は {} を１行に納めます。"_s);
  OneLine->setToolTip(u"{} の中に属性が１つしかない場合は\r\n{} を複数行にせずに１行にして生成します。"_s);
  WClickJump->setToolTip(u"on にするとクラス名のダブルクリックでその定義箇所に移動します。\r\noff にするとシングルクリックで定義箇所に移動します。"_s);
}

// A list or group that selects nothing (a stored value it does not offer, a
// folder without definition files) keeps the stored value: the values start
// from what the file holds.
TCodingOptionValues TEnvironmentOptionForm::CodingValues() const {
  TCodingOptionValues v = CodingOptions::Load();
  // Both a list without a selection and a button group without a checked button report -1, so one
  // test serves both. If the file holds 9 for IndentType, the six-entry list shows nothing, its
  // index is -1, and 9 is kept instead of being overwritten.
  const auto index = [](int &value, int selected) {
    if (selected >= 0)
      value = selected;
  };
  // Tests the index and not the text, because a list without a selection gives an empty text that
  // would wipe out the stored name.
  const auto name = [](QString &value, const QComboBox *list) {
    if (list->currentIndex() >= 0)
      value = list->currentText();
  };
  // Greyed controls are read like the others. With FormatUseIndent off, the indent type and count
  // are still collected and are there again when the user turns it back on.
  v.GenRelPathWithMark = GenRelPathWithMark->isChecked();
  v.UseColorName = UseColorName->isChecked();
  v.SpaceInsideComment = SpaceInsideComment->isChecked();
  index(v.DocumentTypeFormat, DocumentTypeFormat->currentIndex());
  index(v.TagFormat, TagFormat->currentIndex());
  v.FormatUseIndent = FormatUseIndent->isChecked();
  index(v.FormatIndentType, FormatIndentType->currentIndex());
  v.FormatIndentCharCount = FormatIndentCharCount->text();
  name(v.ScriptFileName, ScriptFileName);
  v.DebugMode = DebugMode->isChecked();
  index(v.ModifyStyle, CssModifyStyleItems->checkedId());
  v.IndentAttr = IndentAttr->isChecked();
  v.UseSmartIndentAttr = UseSmartIndentAttr->isChecked();
  index(v.IndentType, IndentType->currentIndex());
  v.EmptySelector = EmptySelector->isChecked();
  v.OneLine = OneLine->isChecked();
  v.NotReturnEndKakko = NotReturnEndKakko->isChecked();
  v.InsertQuoteInUrlFunc = InsertQuoteInUrlFunc->isChecked();
  v.AutoHide = AutoHide->isChecked();
  v.RightSideToolBar = RightSideToolBar->isChecked();
  v.LeftSideToolBar = LeftSideToolBar->isChecked();
  v.AdjustFileSelector = AdjustFileSelector->isChecked();
  index(v.FileTabOpenAt, FileTabOpenAtList->currentIndex());
  v.OutlinePickText = OutlinePickText->isChecked();
  v.OutlineAssociateWithEditor = OutlineAssociateWithEditor->isChecked();
  index(v.ViewMode, ClassTreeViewModeItems->checkedId());
  v.WClickJump = WClickJump->isChecked();
  v.PreviewWrap = PreviewWrap->isChecked();
  name(v.InspectorFile, StyleFileList);
  v.AutoActive = AutoActive->isChecked();
  return v;
}

// Asks through CodingValues instead of reading the list directly, so with no script selected the
// stored name is compared and not an empty one. It informs the user and stores nothing.
void TEnvironmentOptionForm::ScriptFileNotice() {
  if (CodingOptions::ScriptFileChanged(CodingValues().ScriptFileName))
    MessageBox(this, u"使用するスクリプトファイルを変更しました。\r\n\r\n変更はKestlineの再起動後に有効になります。\r\n"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
}

// Follows the box alone and does not look at the selected layout. CssModifyStyleClick also calls
// it, after enabling IndentAttr.
void TEnvironmentOptionForm::IndentAttrClick() {
  Enable({IndentType, UseSmartIndentAttr}, IndentAttr->isChecked());
}

// Reacts to the checked id, so it can be called after showing the values as well as on a click.
// With no button checked the id is -1, neither branch applies and the controls stay as they are.
void TEnvironmentOptionForm::CssModifyStyleClick() {
  if (CssModifyStyleItems->checkedId() == 1) {
    // IndentType is left out because it also depends on IndentAttr, which the next call checks.
    // With IndentAttr off, that box becomes usable while the list beside it stays grey.
    Enable({IndentAttr, OneLine, EmptySelector}, true);
    IndentAttrClick();
  } else if (CssModifyStyleItems->checkedId() == 0) {
    // The boxes keep their check marks while greyed, so going back to the other layout brings the
    // earlier choices back.
    Enable({IndentAttr, IndentType, OneLine, EmptySelector}, false);
  }
}

// The label goes grey with its field, so the indent settings read as one unit. It has to be called
// after ShowCoding too, as setChecked does not trigger it.
void TEnvironmentOptionForm::FormatUseIndentClick() {
  Enable({FormatIndentType, FormatIndentCharCount, FormatIndentCharCountLabel}, FormatUseIndent->isChecked());
}
