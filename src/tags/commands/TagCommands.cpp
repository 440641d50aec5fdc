/*
 * Carries out the tag commands as edits of the markup editor's selection. A fixed command is
 * looked up in a table; a dialog command builds a form on the stack, runs it through ShowDialog
 * and reads the result from the form afterwards. Tags then go through Wrap or Insert to
 * FHtmlMethod, while finished text, such as select lists, doctypes and reformatted selections, is
 * written straight over the selection. The text functions further down locate the doctype, walk
 * tags and comments and find the nearest unclosed tag; they work on strings, and the click methods
 * do the reading and writing.
 */
#include "tags/commands/TagCommands.h"

#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "tags/values/CommonValueDialogs.h"
#include "tags/dialogs/TagAForm.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/dialogs/TagFontDialogs.h"
#include "tags/dialogs/TagFormDialogs.h"
#include "tags/dialogs/TagImgForm.h"
#include "tags/dialogs/TagInputDialogs.h"
#include "tags/dialogs/TagSelectForm.h"
#include "tags/dialogs/TagTableDialogs.h"

#include <QFileInfo>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Void elements are inserted as single tags even where older menus offered
// them as pairs (COL, EMBED, BGSOUND).
const std::vector<TFixedTagCommand> FixedTable = {
    {u"TagStyleCss"_s, u"スタイル要素 <style>"_s, false, u"<STYLE TYPE=\"text/css\">\n"_s,
     u"\n</STYLE>"_s},
    {u"TagHead"_s, u"ドキュメントの情報 <head>"_s, false, u"<HEAD>"_s, u"</HEAD>"_s},
    {u"TagTitle"_s, u"タイトル <title>"_s, false, u"<TITLE>"_s, u"</TITLE>"_s},
    {u"TagStyle"_s, u"スタイルシートの記述 <style>"_s, false, u"<STYLE TYPE=\"text/css\">\n"_s,
     u"\n</STYLE>"_s},
    {u"TagNoscript"_s, u"スクリプト無効時の対応 <noscript>"_s, false, u"<NOSCRIPT>"_s,
     u"</NOSCRIPT>"_s},
    {u"TagCanvas"_s, u"キャンバス <canvas>"_s, false, u"<canvas>"_s, u"</canvas>"_s},
    {u"TagBody"_s, u"ドキュメント本体 <body>"_s, false, u"<body>"_s, u"</body>"_s},
    {u"TagHeader"_s, u"ヘッダー <header>"_s, false, u"<header>"_s, u"</header>"_s},
    {u"TagNav"_s, u"ナビゲーション <nav>"_s, false, u"<nav>"_s, u"</nav>"_s},
    {u"TagSection"_s, u"セクション <section>"_s, false, u"<section>"_s, u"</section>"_s},
    {u"TagArticle"_s, u"独立したコンテンツ <article>"_s, false, u"<article>"_s, u"</article>"_s},
    {u"TagAside"_s, u"補足情報（サイドバー等） <aside>"_s, false, u"<aside>"_s, u"</aside>"_s},
    {u"TagHgroup"_s, u"セクションの見出し <hgroup>"_s, false, u"<hgroup>"_s, u"</hgroup>"_s},
    {u"TagFooter"_s, u"フッター <footer>"_s, false, u"<footer>"_s, u"</footer>"_s},
    {u"TagAddress"_s, u"連絡先 <address>"_s, false, u"<ADDRESS>"_s, u"</ADDRESS>"_s},
    {u"TagMain"_s, u"主な固有の内容 <main>"_s, false, u"<main>"_s, u"</main>"_s},
    {u"TagP"_s, u"段落 <p>"_s, false, u"<P>"_s, u"</P>"_s},
    {u"TagBlockQuote"_s, u"引用 <blockquote>"_s, false, u"<BLOCKQUOTE>"_s, u"</BLOCKQUOTE>"_s},
    {u"TagPre"_s, u"空白や改行をそのまま表示 <pre>"_s, false, u"<PRE>"_s, u"</PRE>"_s},
    {u"TagFigure"_s, u"図表 <figure>"_s, false, u"<figure>"_s, u"</figure>"_s},
    {u"TagFigcaption"_s, u"図表のキャプション <figcaption>"_s, false, u"<figcaption>"_s,
     u"</figcaption>"_s},
    {u"TagDiv"_s, u"その他の分類 <div>"_s, false, u"<DIV>"_s, u"</DIV>"_s},
    {u"TagUL"_s, u"標準リスト <ul>"_s, false, u"<UL>"_s, u"</UL>"_s},
    {u"TagOL"_s, u"数値リスト <ol>"_s, false, u"<OL>"_s, u"</OL>"_s},
    {u"TagLI"_s, u"項目 <li>"_s, false, u"<LI>"_s, u"</LI>"_s},
    {u"TagDL"_s, u"用語リスト <dl>"_s, false, u"<DL>"_s, u"</DL>"_s},
    {u"TagDT"_s, u"用語 <dt>"_s, false, u"<DT>"_s, u"</DT>"_s},
    {u"TagDD"_s, u"解説 <dd>"_s, false, u"<DD>"_s, u"</DD>"_s},
    {u"TagSetAnchor"_s, u"アンカーの設置 <a>"_s, false, u"<A NAME=\"\">"_s, u"</A>"_s},
    {u"TagBR"_s, u"改行 <br>"_s, true, u"<BR>"_s, {}},
    {u"TagWBR"_s, u"改行が無効化された中での改行 <wbr>"_s, true, u"<WBR>"_s, {}},
    {u"TagEM"_s, u"強調する箇所を表す <em>"_s, false, u"<EM>"_s, u"</EM>"_s},
    {u"TagStrong"_s, u"重要性を表す <strong>"_s, false, u"<STRONG>"_s, u"</STRONG>"_s},
    {u"TagI"_s, u"他とは区別したい箇所を表す（異なる雰囲気等） <i>"_s, false, u"<I>"_s, u"</I>"_s},
    {u"TagB"_s, u"他とは区別する箇所を表す（キーワード等） <b>"_s, false, u"<B>"_s, u"</B>"_s},
    {u"TagMark"_s, u"参照を促すハイライト表示 <mark> "_s, false, u"<mark>"_s, u"</mark>"_s},
    {u"TagQ"_s, u"引用されたフレーズを表す <q>"_s, false, u"<Q>"_s, u"</Q>"_s},
    {u"TagSmall"_s, u"著作権・免責等を表す <small>"_s, false, u"<SMALL>"_s, u"</SMALL>"_s},
    {u"TagCite"_s, u"作品のタイトルを表す <cite>"_s, false, u"<CITE>"_s, u"</CITE>"_s},
    {u"TagDFN"_s, u"用語の定義を表す <dfn>"_s, false, u"<DFN>"_s, u"</DFN>"_s},
    {u"TagAbbr"_s, u"略語・頭文字を表す <abbr>"_s, false, u"<ABBR>"_s, u"</ABBR>"_s},
    {u"TagTime"_s, u"日付・時刻を表す <time>"_s, false, u"<time>"_s, u"</time>"_s},
    {u"TagData"_s, u"機械が可読可能な情報 <data>"_s, false, u"<data>"_s, u"</data>"_s},
    {u"TagS"_s, u"不正確な過去の情報を表す <s>"_s, false, u"<S>"_s, u"</S>"_s},
    {u"TagCode"_s, u"プログラムコード <code>"_s, false, u"<CODE>"_s, u"</CODE>"_s},
    {u"TagVar"_s, u"変数や引数 <var>"_s, false, u"<VAR>"_s, u"</VAR>"_s},
    {u"TagSamp"_s, u"出力サンプル <samp>"_s, false, u"<SAMP>"_s, u"</SAMP>"_s},
    {u"TagKBD"_s, u"ユーザーが入力する文字を表す <kbd>"_s, false, u"<KBD>"_s, u"</KBD>"_s},
    {u"TagSub"_s, u"下付文字 <sub>"_s, false, u"<SUB>"_s, u"</SUB>"_s},
    {u"TagSup"_s, u"上付文字 <sup>"_s, false, u"<SUP>"_s, u"</SUP>"_s},
    {u"TagU"_s, u"ラベル付 <u>"_s, false, u"<U>"_s, u"</U>"_s},
    {u"TagSpan"_s, u"その他の意味付け <span>"_s, false, u"<SPAN>"_s, u"</SPAN>"_s},
    {u"TagINS"_s, u"追加された部分を表す <ins>"_s, false, u"<INS>"_s, u"</INS>"_s},
    {u"TagDEL"_s, u"削除された部分を表す <del>"_s, false, u"<DEL>"_s, u"</DEL>"_s},
    {u"TagObject"_s, u"外部リソース設置 <object>"_s, false, u"<OBJECT>"_s, u"</OBJECT>"_s},
    {u"TagEmbed"_s, u"プラグイン設置 <embed>"_s, true, u"<EMBED>"_s, {}},
    {u"TagParam"_s, u"プラグインのパラメーター <param>"_s, true, u"<param>"_s, {}},
    {u"TagVideo"_s, u"動画を再生する <video>"_s, false, u"<video>"_s, u"</video>"_s},
    {u"TagAudio"_s, u"音声を再生する <audio>"_s, false, u"<audio>"_s, u"</audio>"_s},
    {u"TagSource"_s, u"動画や音声のソース <source>"_s, true, u"<source>"_s, {}},
    {u"TagCaption"_s, u"キャプション <capton>"_s, false, u"<caption>"_s, u"</caption>"_s},
    {u"TagColgroup"_s, u"列のグループ化 <colgroup>"_s, false, u"<colgroup>"_s, u"</colgroup>"_s},
    {u"TagCol"_s, u"列 <col>"_s, true, u"<col>"_s, {}},
    {u"TagThead"_s, u"見出し行の定義 <thead>"_s, false, u"<thead>"_s, u"</thead>"_s},
    {u"TagTbody"_s, u"データ行の定義 <tbody>"_s, false, u"<tbody>"_s, u"</tbody>"_s},
    {u"TagTfoot"_s, u"フッター行の定義 <tfoot>"_s, false, u"<tfoot>"_s, u"</tfoot>"_s},
    {u"TagFieldset"_s, u"項目のグループ化 <fieldset>"_s, false, u"<FIELDSET>"_s, u"</FIELDSET>"_s},
    {u"TagLegend"_s, u"グループタイトル <legend>"_s, false, u"<LEGEND>"_s, u"</LEGEND>"_s},
    {u"TagInputFile"_s, u"ファイル選択ダイアログ(&F)"_s, true, u"<INPUT TYPE=\"file\">"_s, {}},
    {u"TagNoframes"_s, u"フレーム未対応ブラウザのための設定 <noframes>"_s, false, u"<NOFRAMES>"_s,
     u"</NOFRAMES>"_s},
    {u"TagBig"_s, u"大きめ文字 <big>"_s, false, u"<BIG>"_s, u"</BIG>"_s},
    {u"TagBlink"_s, u"点滅 <blink>"_s, false, u"<BLINK>"_s, u"</BLINK>"_s},
    {u"SetStrike"_s, u"取消線 <strike>"_s, false, u"<STRIKE>"_s, u"</STRIKE>"_s},
    {u"TagTT"_s, u"等幅 <tt>"_s, false, u"<TT>"_s, u"</TT>"_s},
    {u"TagAcronym"_s, u"頭字語 <acronym>"_s, false, u"<ACRONYM>"_s, u"</ACRONYM>"_s},
    {u"TagDivLeft"_s, u"左寄せ(&L) <div align=\"left\">"_s, false, u"<DIV ALIGN=\"left\">"_s,
     u"</DIV>"_s},
    {u"TagCenter"_s, u"センタリング(&T) <div align=\"center\">"_s, false,
     u"<DIV ALIGN=\"center\">"_s, u"</DIV>"_s},
    {u"TagDivRight"_s, u"右寄せ(&R) <div align=\"right\">"_s, false, u"<DIV ALIGN=\"right\">"_s,
     u"</DIV>"_s},
    {u"TagNoBr"_s, u"改行の無効化 <nobr>"_s, true, u"<NOBR>"_s, {}},
    {u"TagClearBr"_s, u"回り込み解除 <br &clear=\"...\">"_s, true, u"<BR CLEAR=\"all\">"_s, {}},
    {u"TagBgsound"_s, u"音楽の再生 <bgsound>"_s, true, u"<BGSOUND>"_s, {}},
    {u"TagMarquee"_s, u"文字のスクロール <marquee>"_s, false, u"<MARQUEE>"_s, u"</MARQUEE>"_s},
};

}  // namespace

// The default runner blocks in exec(). A replacement must also return only when the dialog is
// finished, because the commands read the form's result right after the call.
TTagCommands::TTagCommands(THtmlMethod &htmlMethod, TMarkupEditor &editor, QWidget *owner)
    : ShowDialog([](QDialog &dialog) { dialog.exec(); }),
      FHtmlMethod(htmlMethod),
      FEditor(editor),
      FOwner(owner) {}

const std::vector<TFixedTagCommand> &TTagCommands::FixedCommands() {
  return FixedTable;
}

// Compares the whole name, case included, and returns the first match or null. The pointer leads
// into the static table, so the caller must not free it.
const TFixedTagCommand *TTagCommands::FindFixedCommand(const QString &item) {
  for (const TFixedTagCommand &command : FixedTable)
    if (command.Item == item)
      return &command;
  return nullptr;
}

// Returns false with the editor untouched when the name is not in the table, so the caller can
// tell that the item was not handled. For example, "TagBR" is marked Single and inserts one tag,
// while "TagP" wraps the selection in a P pair.
bool TTagCommands::FixedTagClick(const QString &item) {
  const TFixedTagCommand *command = FindFixedCommand(item);
  if (!command)
    return false;
  if (command->Single)
    Insert(command->StartText);
  else
    Wrap(command->StartText, command->EndText);
  return true;
}

// The selected text is read here, at the time of the call, so a caller that wants other text
// wrapped has to change the selection first.
void TTagCommands::Wrap(const QString &startText, const QString &endText) {
  FHtmlMethod.InsertTagPair(FEditor, startText, endText, FEditor.SelectedText(), false, false);
}

void TTagCommands::Insert(const QString &tagText) {
  FHtmlMethod.InsertSingleTag(FEditor, tagText, false, false);
}

// Only the start tag is tested: most callers pass a constant end tag, which is there even after a
// cancel.
void TTagCommands::WrapResult(const QString &tagText, const QString &endText) {
  if (!tagText.isEmpty())
    Wrap(tagText, endText);
}

void TTagCommands::InsertResult(const QString &tagText) {
  if (!tagText.isEmpty())
    Insert(tagText);
}

void TTagCommands::WriteOverSelection(const QString &text) {
  FEditor.SetSelectedText(text);
}

// The last line gets a line break too: the lines a and b become a, CR LF, b, CR LF. An empty list
// would still give one CR LF, so callers test the list before they write.
QString TTagCommands::LinesText(const QStringList &lines) {
  return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

void TTagCommands::Focus() {
  FEditor.SetFocus();
}

void TTagCommands::Show(QDialog &dialog) {
  ShowDialog(dialog);
}

// Inside a pair of braces the CSS comment marks are used whatever the file type, which suits a
// rule within a STYLE element of an HTML page. Outside braces the file's suffix decides.
void TTagCommands::TagCommentClick() {
  // The call below needs somewhere to put the position of the pair; the choice itself uses only
  // its result.
  int start = 0;
  int length = 0;
  const bool inBraces = THtmlMethod::FindEnclosingPair(FEditor, start, length, u"{"_s, u"}"_s);
  // Lower case lets a suffix written as CSS match as well.
  const QString extension = QFileInfo(TagEnv::ActiveFileName()).suffix().toLower();
  if (inBraces || extension == u"css"_s)
    Wrap(u"/*"_s, u"*/"_s);
  else
    Wrap(u"<!--"_s, u"-->"_s);
}

// Dialog-backed commands: an empty TagText means the dialog was cancelled and
// leaves document, selection and history as they were.

void TTagCommands::TagAClick() {
  TTagAForm form(FOwner);
  Show(form);
  WrapResult(form.TagText, u"</A>"_s);
  // Runs after a cancelled dialog too, so the editor gets the focus back either way.
  Focus();
}

void TTagCommands::SetFontClick() {
  TTagFontForm form(FOwner);
  Show(form);
  WrapResult(form.TagText, u"</FONT>"_s);
  Focus();
}

// Shares its form with SetFontClick. The mode has to be set before the dialog runs, and the result
// goes in as a single tag because BASEFONT has no end tag.
void TTagCommands::TagBasefontClick() {
  TTagFontForm form(FOwner);
  form.BaseFontMode = 1;
  Show(form);
  InsertResult(form.TagText);
  Focus();
}

void TTagCommands::SetHeadingClick() {
  TTagHForm form(FOwner);
  Show(form);
  // A heading's end tag must repeat the level of its start tag, so both are read from the form
  // once the dialog is done.
  WrapResult(form.TagText, form.EndTagText);
  Focus();
}

// The selection only fills the Rb field in advance. The result is inserted as one piece and not
// wrapped around the selected text.
void TTagCommands::TagRubyClick() {
  TTagRubyForm form(FOwner);
  form.Rb->setText(FEditor.SelectedText());
  Show(form);
  InsertResult(form.TagText);
  Focus();
}

void TTagCommands::TagHrClick() {
  TTagHRForm form(FOwner);
  Show(form);
  InsertResult(form.TagText);
}

// The path must reach the form before it is shown. The menu command passes an empty path and takes
// the focus back; the two commands that are given a path leave the focus alone.
void TTagCommands::InsertImage(const QString &presetPath, bool focus) {
  TTagImgForm form(FOwner);
  form.PresetPath = presetPath;
  Show(form);
  InsertResult(form.TagText);
  if (focus)
    Focus();
}

void TTagCommands::TagImgClick() {
  InsertImage(QString(), true);
}

void TTagCommands::InsertImgTagClick(const QString &path) {
  InsertImage(path, false);
}

void TTagCommands::CreateImageTagClick(const QString &path) {
  InsertImage(path, false);
}

// Form needs a constructor that takes the owner and a TagText that stays empty on cancel. The text
// is returned by value because the form is destroyed when this function ends.
template <class Form>
static QString RunForTag(TTagCommands &commands, QWidget *owner) {
  Form form(owner);
  commands.ShowDialog(form);
  return form.TagText;
}

void TTagCommands::TagIframeClick() {
  WrapResult(RunForTag<TTagIframeForm>(*this, FOwner), u"</IFRAME>"_s);
}

void TTagCommands::TagFramesetClick() {
  WrapResult(RunForTag<TTagFramesetForm>(*this, FOwner), u"</FRAMESET>"_s);
}

void TTagCommands::TagFrameClick() {
  InsertResult(RunForTag<TTagFrameForm>(*this, FOwner));
}

void TTagCommands::TagAppletClick() {
  WrapResult(RunForTag<TTagAppletForm>(*this, FOwner), u"</APPLET>"_s);
}

void TTagCommands::TagTableClick() {
  WrapResult(RunForTag<TTagTableForm>(*this, FOwner), u"</TABLE>"_s);
}

void TTagCommands::TagTrClick() {
  WrapResult(RunForTag<TTagTrForm>(*this, FOwner), u"</TR>"_s);
}

// The kind, 0 from the TD command and 1 from the TH command, is only the form's starting value.
void TTagCommands::TableCell(int kind) {
  TTagTdForm form(FOwner);
  form.CellKind = kind;
  Show(form);
  // The end tag follows the kind chosen in the dialog, not the command's.
  WrapResult(form.TagText, u"</"_s + form.CellName() + u'>');
}

void TTagCommands::TagTdClick() {
  TableCell(0);
}

void TTagCommands::TagThClick() {
  TableCell(1);
}

void TTagCommands::TagFormClick() {
  WrapResult(RunForTag<TTagFormForm>(*this, FOwner), u"</FORM>"_s);
}

void TTagCommands::TagTextareaClick() {
  WrapResult(RunForTag<TTagTextareaForm>(*this, FOwner), u"</TEXTAREA>"_s);
}

void TTagCommands::TagButtonClick() {
  WrapResult(RunForTag<TTagButtonForm>(*this, FOwner), u"</BUTTON>"_s);
}

// Works like RunForTag but sets InputMode before the dialog runs, so one form class can serve
// several commands. TTagInputButtonsForm, for example, gets 0 for submit, 1 for reset, 2 for
// button and 3 for hidden.
template <class Form>
static QString RunInputForm(TTagCommands &commands, QWidget *owner, int mode) {
  Form form(owner);
  form.InputMode = mode;
  commands.ShowDialog(form);
  return form.TagText;
}

void TTagCommands::TagInputTextClick() {
  InsertResult(RunInputForm<TTagInputTextForm>(*this, FOwner, 0));
}

void TTagCommands::TagInputPasswordClick() {
  InsertResult(RunInputForm<TTagInputTextForm>(*this, FOwner, 1));
}

void TTagCommands::TagInputCheckboxClick() {
  InsertResult(RunInputForm<TTagInputCheckboxForm>(*this, FOwner, 0));
}

void TTagCommands::TagInputRadioClick() {
  InsertResult(RunInputForm<TTagInputCheckboxForm>(*this, FOwner, 1));
}

void TTagCommands::TagInputSubmitClick() {
  InsertResult(RunInputForm<TTagInputButtonsForm>(*this, FOwner, 0));
}

void TTagCommands::TagInputResetClick() {
  InsertResult(RunInputForm<TTagInputButtonsForm>(*this, FOwner, 1));
}

void TTagCommands::TagInputButtonClick() {
  InsertResult(RunInputForm<TTagInputButtonsForm>(*this, FOwner, 2));
}

void TTagCommands::TagInputHiddenClick() {
  InsertResult(RunInputForm<TTagInputButtonsForm>(*this, FOwner, 3));
}

void TTagCommands::TagInputImageClick() {
  InsertResult(RunForTag<TTagInputImageForm>(*this, FOwner));
}

// Mode is 0 for the plain command and 1 for the multiple one. The form delivers complete lines, so
// they replace the selection without passing through Wrap or Insert, and an empty list leaves the
// document as it was.
void TTagCommands::SelectList(int mode) {
  TTagSelectForm form(FOwner);
  form.SelectMode = mode;
  Show(form);
  if (!form.SelectLines.isEmpty())
    WriteOverSelection(LinesText(form.SelectLines));
}

void TTagCommands::TagSelectClick() {
  SelectList(0);
}

void TTagCommands::TagSelectMultipleClick() {
  SelectList(1);
}

void TTagCommands::TagOptionClick() {
  TTagOptionForm form(FOwner);
  Show(form);
  if (form.TagText.isEmpty())
    return;
  // The option text is written over whatever selection Insert leaves behind, so the order of these
  // two calls decides where the text lands.
  Insert(form.TagText);
  WriteOverSelection(form.OptionText);
}

void TTagCommands::TagLabelClick() {
  TCommonValueDlgForm form(FOwner);
  form.DlgExplanation = u"ラベル付けする対象のＩＤ"_s;
  form.DlgTitle = u"対象ＩＤの指定"_s;
  TagEnv::PlaceDialog(&form, FOwner);
  Show(form);
  // Cancelling has its own flag here because an empty result is a valid answer: it gives a LABEL
  // pair without a FOR attribute.
  if (form.DlgCancelled)
    return;
  if (form.DlgResult.isEmpty())
    Wrap(u"<LABEL>"_s, u"</LABEL>"_s);
  else
    Wrap(u"<LABEL FOR=\""_s + form.DlgResult + u"\">"_s, u"</LABEL>"_s);
}

// Wraps the selection in a pair of the given element, with the style attribute picked in a dialog.
// The picker is a callable that may be unset; in that case, or when it returns false, nothing is
// changed.
void TTagCommands::StyledBlock(const QString &element) {
  const auto &picker = TagEnvironment().OpenStyleApplyDialog;
  QString value;
  QString kind;
  if (!picker || !picker(FOwner, value, kind, element))
    return;
  // An empty value drops the attribute altogether. Otherwise the kind becomes its name: kind CLASS
  // and value note on DIV give a DIV tag with CLASS="note".
  if (value.isEmpty())
    Wrap(u'<' + element + u'>', u"</"_s + element + u'>');
  else
    Wrap(u'<' + element + u' ' + kind + u"=\""_s + value + u"\">"_s, u"</"_s + element + u'>');
}

void TTagCommands::TagDivCssClick() {
  StyledBlock(u"DIV"_s);
}

void TTagCommands::TagSpanCssClick() {
  StyledBlock(u"SPAN"_s);
}

// The head of a document: blanks, comments and an XML declaration may
// precede its DOCTYPE. `afterXml` is where a new declaration goes: after the
// XML declaration and its line break, else 0.
qsizetype TTagCommands::SkipDocumentHead(const QString &text, qsizetype &afterXml) {
  qsizetype at = 0;
  afterXml = 0;
  // Each pass skips blanks, counting U+FEFF as one since isSpace() does not, and then one comment
  // or XML declaration. The loop ends at the first other text, at the end of the text, or at a
  // comment or declaration that is never closed, whose start is returned.
  for (;;) {
    while (at < text.size() && (text[at].isSpace() || text[at] == QChar(0xFEFF))) ++at;
    const QStringView rest = QStringView(text).mid(at);
    if (rest.startsWith(u"<!--"_s)) {
      // The search starts behind the four opening characters, so their dashes cannot be taken for
      // part of the closing mark.
      const qsizetype end = text.indexOf(u"-->"_s, at + 4);
      if (end < 0)
        return at;
      at = end + 3;
    } else if (rest.startsWith(u"<?xml"_s, Qt::CaseInsensitive)) {
      const qsizetype end = text.indexOf(u"?>"_s, at);
      if (end < 0)
        return at;
      at = end + 2;
      // Here the two positions part: the next pass skips the line break as a blank for `at`, while
      // afterXml has to count it itself. A declaration of 21 characters at the start, followed by
      // CR LF, gives 21 for `at` and 23 for afterXml.
      afterXml = at;
      if (text.mid(at, 2) == u"\r\n"_s)
        afterXml += 2;
      else if (afterXml < text.size() && (text[afterXml] == u'\n' || text[afterXml] == u'\r'))
        ++afterXml;
    } else {
      return at;
    }
  }
}

// Sets start and length only when it returns true. A declaration without a closing bracket counts
// as not found.
bool TTagCommands::FindLeadingDoctype(const QString &text, int &start, int &length) {
  qsizetype afterXml = 0;
  const qsizetype at = SkipDocumentHead(text, afterXml);
  if (!QStringView(text).mid(at).startsWith(u"<!DOCTYPE"_s, Qt::CaseInsensitive))
    return false;
  const qsizetype end = text.indexOf(u'>', at);
  if (end < 0)
    return false;
  start = int(at);
  // The closing bracket is included: an HTML5 doctype at position 0 has it at 14, so the length is
  // 15.
  length = int(end - at + 1);
  return true;
}

// Only a declaration at the head of the document is replaced: a "<!DOCTYPE"
// quoted in a comment or a script further down is not the document's, and a
// selection elsewhere is not what the new declaration replaces.
void TTagCommands::TagDoctypeClick(
    const std::function<QString(const QString &current)> &askDeclaration) {
  int start = 0;
  int length = 0;
  const bool found = FindLeadingDoctype(FEditor.Text(), start, length);
  // The user's selection is about to be moved onto the declaration; the cancel path below puts it
  // back from these values.
  const int oldStart = FEditor.SelectionStart();
  const int oldLength = FEditor.SelectionLength();
  // The dialog recognises the kind from the selected declaration.
  FEditor.SetSelectionStart(found ? start : oldStart);
  FEditor.SetSelectionLength(found ? length : 0);
  // Cleared before the callback runs, so a request left from an earlier call cannot remove the
  // declaration now.
  RemoveDoctype = false;
  const QString declaration = askDeclaration(found ? FEditor.SelectedText() : QString());
  // An empty answer has two meanings: removal, if a declaration was found and the callback has set
  // RemoveDoctype, and otherwise a cancel that restores the selection.
  if (declaration.isEmpty()) {
    if (found && RemoveDoctype) {
      // The line break behind the declaration goes with it, or a blank line would stay in its
      // place. CR LF adds 2 to the length, a lone LF adds 1 and anything else adds nothing.
      const QString after = FEditor.TextRange(start + length, 2);
      const int lineBreak = after.startsWith(u"\r\n"_s) ? 2 : (after.startsWith(u'\n') ? 1 : 0);
      FEditor.SetSelectionLength(length + lineBreak);
      WriteOverSelection(QString());
      return;
    }
    FEditor.SetSelectionStart(oldStart);
    FEditor.SetSelectionLength(oldLength);
    return;
  }
  // The old declaration is still selected from before the callback, so the write replaces exactly
  // that text.
  if (found) {
    WriteOverSelection(declaration);
    return;
  }
  // A new declaration never goes before the XML declaration, which must
  // stay the document's first text.
  qsizetype afterXml = 0;
  SkipDocumentHead(FEditor.Text(), afterXml);
  const QString text = FEditor.Text();
  // afterXml is above 0 only behind an XML declaration, and testing that first also keeps the
  // index valid. A break is added when the declaration is not followed by one, so that the doctype
  // starts on a line of its own.
  const bool needsBreak = afterXml > 0 && text[afterXml - 1] != u'\n' && text[afterXml - 1] != u'\r';
  FEditor.SetSelectionStart(int(afterXml));
  // With nothing selected, the write below inserts and overwrites no text.
  FEditor.SetSelectionLength(0);
  WriteOverSelection((needsBreak ? u"\r\n"_s : QString()) + declaration + u"\r\n"_s);
}

// HTML5 takes JavaScript as the default script type, while HTML 4 requires the TYPE attribute, so
// the document's own kind decides which start tag is used.
void TTagCommands::TagScriptClick() {
  if (FHtmlMethod.IsHtml5Document(FEditor))
    Wrap(u"<SCRIPT>\n"_s, u"\n</SCRIPT>"_s);
  else
    Wrap(u"<SCRIPT TYPE=\"text/javascript\">\n"_s, u"\n</SCRIPT>"_s);
}

// Makes the same choice as TagScriptClick. SRC is left empty for the user to fill in.
void TTagCommands::TagScriptSrcClick() {
  if (FHtmlMethod.IsHtml5Document(FEditor))
    Wrap(u"<SCRIPT SRC=\"\">"_s, u"</SCRIPT>"_s);
  else
    Wrap(u"<SCRIPT TYPE=\"text/javascript\" SRC=\"\">"_s, u"</SCRIPT>"_s);
}

// Turns each line token of the text into an LI item, until the parser returns tkNone. Two lines of
// text give four lines: the UL start tag, two items and the end tag. The text of a line is copied
// as it stands, so markup in it stays markup.
QString TTagCommands::ListFromLines(const THtmlMethod &htmlMethod, const QString &text) {
  const QString ul = htmlMethod.FormatTag(u"<UL>"_s, false);
  const QString ulEnd = htmlMethod.FormatTag(u"</UL>"_s, false);
  const QString li = htmlMethod.FormatTag(u"<LI>"_s, false);
  const QString liEnd = htmlMethod.FormatTag(u"</LI>"_s, false);
  TKlParser parser;
  parser.SetText(text);
  // Lines are joined with a bare line feed here, unlike the CR LF of LinesText.
  QString list = ul + u'\n';
  for (TKlString line = parser.GetNextTokenOfKind(tkLine); line.Kind != tkNone;
       line = parser.GetNextTokenOfKind(tkLine))
    list += li + line.Text + liEnd + u'\n';
  return list + ulEnd + u'\n';
}

void TTagCommands::BuildListClick() {
  WriteOverSelection(ListFromLines(FHtmlMethod, FEditor.SelectedText()));
}

namespace {

// Lets a visitor treat the two differently: RefreshTagFormat passes over comments, while StripTags
// removes both.
enum class TPieceKind { Tag, Comment };

// Walks the tags and comments of a text in order. After a SCRIPT or STYLE
// start tag the scan resumes at the element's end tag, so comparisons and
// strings in the body are not taken for tags.
void ForEachMarkupPiece(const QString &text,
                        const std::function<void(TPieceKind, qsizetype, qsizetype)> &visit) {
  // The position only moves forward, so pieces are visited in ascending order and never overlap.
  // The callers rely on this when they copy the text between two pieces.
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype open = text.indexOf(u'<', at);
    if (open < 0)
      return;
    if (QStringView(text).mid(open).startsWith(u"<!--"_s)) {
      const qsizetype close = text.indexOf(u"-->"_s, open + 4);
      // An unclosed comment reaches to the end of the text and is still visited, so StripTags
      // drops all of it. An unclosed tag, below, ends the walk unvisited and stays in the text.
      const qsizetype end = close < 0 ? text.size() : close + 3;
      visit(TPieceKind::Comment, open, end - open);
      at = end;
      continue;
    }
    const qsizetype close = text.indexOf(u'>', open);
    if (close < 0)
      return;
    visit(TPieceKind::Tag, open, close - open + 1);
    at = close + 1;
    const QStringView tag = QStringView(text).mid(open, close - open + 1);
    for (const QString &raw : {u"script"_s, u"style"_s}) {
      // The character after the name must not be a letter or digit, so a longer name that merely
      // begins with script does not match. For script that character is at index 7; a tag of size
      // 6 + 2 = 8 is the bare one without attributes. A self-closed tag has no body to skip.
      const bool opensRaw =
          tag.mid(1).startsWith(raw, Qt::CaseInsensitive) &&
          (tag.size() == raw.size() + 2 || !tag[raw.size() + 1].isLetterOrNumber()) &&
          !tag.endsWith(u"/>"_s);
      if (!opensRaw)
        continue;
      // The position is left on the end tag and not behind it, so the next round visits it like
      // any other tag. Without an end tag the rest of the text counts as body and the walk ends.
      const qsizetype endTag = text.indexOf(u"</"_s + raw, at, Qt::CaseInsensitive);
      at = endTag < 0 ? text.size() : endTag;
    }
  }
}

}  // namespace

// Rebuilds the text from the gaps between tags, copied as they are, and the formatted tags.
// `copied` is the end of the source already taken over: with a tag of length 3 at position 1 of a
// 5-character text, the visit adds character 0 and the tag and sets it to 4, and the return adds
// character 4.
QString TTagCommands::RefreshTagFormat(const THtmlMethod &htmlMethod, const QString &text) {
  QString result;
  qsizetype copied = 0;
  ForEachMarkupPiece(text, [&](TPieceKind kind, qsizetype start, qsizetype length) {
    // Leaving `copied` where it is carries the comment over unchanged with the next gap.
    if (kind != TPieceKind::Tag)
      return;
    result += QStringView(text).mid(copied, start - copied);
    result += htmlMethod.FormatTag(text.mid(start, length), false);
    copied = start + length;
  });
  return result + text.mid(copied);
}

// Uses the same gap copying as RefreshTagFormat but puts nothing in the place of a piece. The
// bodies of SCRIPT and STYLE elements are not pieces, so they remain as text.
QString TTagCommands::StripTags(const QString &text) {
  QString result;
  qsizetype copied = 0;
  ForEachMarkupPiece(text, [&](TPieceKind, qsizetype start, qsizetype length) {
    result += QStringView(text).mid(copied, start - copied);
    copied = start + length;
  });
  return result + text.mid(copied);
}

void TTagCommands::RefreshTagFormatInSelectionClick() {
  WriteOverSelection(RefreshTagFormat(FHtmlMethod, FEditor.SelectedText()));
}

void TTagCommands::DeleteAllTagsInSelectionClick() {
  WriteOverSelection(StripTags(FEditor.SelectedText()));
}

// Once matched pairs are gone from the tag list, its last entry is the unclosed tag closest to the
// end of the text. For a DIV that holds a closed P, the result is the end tag of the DIV. The name
// comes out in lower case however the start tag was written, and an empty result means that
// nothing is open.
QString TTagCommands::NearestOpenTagEnd(const QString &textBefore) {
  TTagList list;
  THtmlMethod::ScanTags(textBefore, list, true);
  THtmlMethod::FilterTagList(list, true, true, false, true);
  THtmlMethod::RemoveMatchedPairs(list);
  if (list.empty())
    return QString();
  return u"</"_s + list.back().Name().toLower() + u'>';
}

void TTagCommands::CloseNearTagClick() {
  // The smaller of both ends is taken in case the length is negative: start 10 and length -4 give
  // 6.
  const int selectionStart =
      std::min(FEditor.SelectionStart(), FEditor.SelectionStart() + FEditor.SelectionLength());
  const QString end = NearestOpenTagEnd(FEditor.TextRange(0, selectionStart));
  // When no tag is open the selection is kept; otherwise the end tag replaces it.
  if (!end.isEmpty())
    WriteOverSelection(end);
}
