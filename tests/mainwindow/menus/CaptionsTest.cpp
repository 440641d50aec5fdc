// The captions the window's items carry, with the access keys later tools
// and users rely on.
#include "common/TestSupport.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

struct TCaption {
  const char *Name;
  const char *Caption;
};

// Main menu, file-bar and tab menus, and the standard tool bar's drop-downs.
const TCaption Captions[] = {
    {"A1", "すべて非表示(&H)"},
    {"About", "Kestlineのバージョン情報(&A)"},
    {"ActiveLeftSideTab", "左のタブをアクティブ(&L)"},
    {"ActiveRightSideTab", "右のタブをアクティブ(&R)"},
    {"AddBrEachEndLine", "選択範囲の末尾に <br> を追加(&B)"},
    {"AddSave", "上書き保存(&A)"},
    {"BackDir", "戻る(&B)"},
    {"BaseBrowseCurrentFile", "外部ブラウザで閲覧(&D)"},
    {"BaseBrowseIndexFile", "インデックスファイルを外部ブラウザで閲覧(&T)"},
    {"BaseGetPicPath2", "画像の相対パスの挿入(&P)"},
    {"BaseLocalBrowseCurrentFile", "内蔵ブラウザを更新(&L)"},
    {"BaseSaveAll", "すべて保存(&V)"},
    {"BaseShowLeftPanel", "レフトパネルを表示(&L)"},
    {"BaseShowQuickPreview", "クイックプレビューを表示(&Q)"},
    {"BaseShowToolPanel", "ツールパネルを表示(&T)"},
    {"BoxSelectionMode", "選択範囲を矩形範囲に変更(&S)"},
    {"BrowseCurrentFile", "外部アプリで閲覧(&D)"},
    {"BrowseIndexFile", "インデックスファイルを外部アプリで閲覧(&T)"},
    {"ChangeCurrentDir", "カレントフォルダ...(&C)"},
    {"CloseAllFiles", "すべて閉じる(&G)"},
    {"CloseAllFiles2", "すべて閉じる(&A)"},
    {"CloseAllTabsLeftSide", "このタブの左を全て閉じる(&H)"},
    {"CloseAllTabsRightSide", "このタブの右を全て閉じる(&M)"},
    {"CloseCurrentFile", "閉じる(&C)"},
    {"CloseFile", "このタブを閉じる(&C)"},
    {"CloseFileFromTab", "このファイルを閉じる(&C)"},
    {"CloseFilesExceptThisFile", "このタブ以外をすべて閉じる(&E)"},
    {"CloseFilesExceptThisGroup", "このフォルダグループ以外をすべて閉じる(&G)"},
    {"CloseGroup", "このフォルダグループを閉じる(&T)"},
    {"CloseNearTag", "直前のタグを閉じる(&C)"},
    {"ClosedFileLog", "最近使用したファイルを開く(&G)"},
    {"D1", "選択ファイルの複製(&T)"},
    {"DeleteAllTagsInSelection", "選択範囲のタグを取除く(&D)"},
    {"DeleteEndLineSpace", "行末の空白を削除(&W)"},
    {"DeleteLine", "行削除(&K)"},
    {"DeleteParentTagUnderCaret", "親タグを取り除く(&D)"},
    {"DeleteSelText", "削除(&D)"},
    {"DeleteTagUnderCaret", "タグを取り除く(&E)"},
    {"DeleteWord", "単語削除(&G)"},
    {"DirectFileOpen", "ファイル名を指定して開く(&O)"},
    {"DoZenExpand", "省略形の展開(&A)  Expand Abbreviation"},
    {"DoZenToggleComment", "コメント切替(&C)  Toggle Comment"},
    {"DoZenUpdateImageSize", "イメージサイズの更新(&I)  Update<IMG> Size"},
    {"E1", "抽出(&E)"},
    {"EditCopy", "コピー(&C)"},
    {"EditCut", "切り取り(&T)"},
    {"EditFavorite", "お気に入りの整理(&S)"},
    {"EditPaste", "貼り付け(&P)"},
    {"EditRedo", "やり直し(&R)"},
    {"EditUndo", "元に戻す(&U)"},
    {"EnableWordWrap", "右端で折り返し(&O)"},
    {"ExecuteFileByRefferer", "関連づけで開く(&R)"},
    {"ExecuteStyleLoupe", "スタイルシートの定義先の確認(&L)"},
    {"Exit1", "終了(&X)"},
    {"FileSearch", "ファイル検索(&F)"},
    {"FindNext", "次を検索(&N)"},
    {"FindNextTag", "次のタグ単体を選択(&N)"},
    {"FindNextTagRnage", "次のタグ全体を選択(&T)"},
    {"FindPrevTag", "前のタグ単体を選択(&P)"},
    {"FindPrevTagRange", "前のタグ全体を選択(&J)"},
    {"FindToBottom", "下に検索(&B)"},
    {"FindToTop", "上に検索(&U)"},
    {"FindWords", "検索(&S)"},
    {"GetClass", "CLASSの挿入(&A)"},
    {"GetColorCode", "カラーコードの挿入(&C)"},
    {"GetFilePath", "ファイルの相対パスの挿入(&F)"},
    {"GetID", "IDの挿入(&I)"},
    {"GetPicPath", "画像の相対パスの挿入(&G)"},
    {"InsertDate", "日付の挿入(&D)"},
    {"InsertTagLogMenu", "最近挿入したタグ(&R)"},
    {"InsertTime", "時間の挿入(&R)"},
    {"LineJump", "指定行に移動(&L)"},
    {"LocalBrowseCurrentFile", "内蔵ブラウザーを更新(&L)"},
    {"MinifySourceCode", "ミニファイ(&N)"},
    {"ModeAutoDetect", "自動判別(&A)"},
    {"MoveTabToLeft", "左に移動(&L)"},
    {"MoveTabToRight", "右に移動(&R)"},
    {"MoveToStartCloseTag", "終了タグ/開始タグに移動(&M)"},
    {"NextDir", "進む(&N)"},
    {"OpenHomepage", "公式サイト(&W)"},
    {"OpenInfoText", "更新箇所と修正箇所(&V)"},
    {"OpenReadmeText", "ソフトウェアの説明(&E)"},
    {"OpenTabByBrowser", "デフォルトブラウザで閲覧(&D)"},
    {"OptionEditor", "エディターの設定(&E)"},
    {"OptionEnvironment", "Kestlineの設定(&A)"},
    {"OptionFileSelector", "ファイルセレクターの設定(&F)"},
    {"OptionLinkSensor", "ハイパーリンクの検証の設定(&L)"},
    {"OptionPreview", "プレビューの設定(&P)"},
    {"OptionScriptToolBar", "ケストラインスクリプトの登録(&N)"},
    {"OptionShortCut", "ショートカットキーの設定(&S)"},
    {"OptionTheme", "テーマの設定(&M)"},
    {"OptionToolBar", "カスタムツールバーの設定(&T)"},
    {"P1", "ピクチャーブラウザーで画像を選ぶ(&P)"},
    {"PasteFromFileMenu", "ファイルから貼り付け(&F)"},
    {"RefreshCssLadderByMenu", "エレメントオーダービューを更新(&S)"},
    {"RefreshFileSelector", "ファイルセレクタの更新(&U)"},
    {"RefreshTagFormatInSelection", "選択範囲のHTMLのタグ書式を更新(&R)"},
    {"RegNewFavorite", "お気に入りに追加(&A)"},
    {"RelativeFileListOnTabMenu", "関連ファイルを開く(&R)"},
    {"Reopen", "再読込(&R)"},
    {"Reopen2", "再読込(&W)"},
    {"ReplaceClipMenu", "クリップボード交換(&E)"},
    {"ReplaceWords", "置換(&R)"},
    {"SaveAll", "すべて保存(&V)"},
    {"SaveAs", "名前を付けて保存(&R)"},
    {"SelLayoutFullMode", "フルモード(&F)"},
    {"SelectAllText", "全て選択(&A)"},
    {"SelectAttributeValueUnderCaret", "属性値を選択(&V)"},
    {"SelectLineUnderPos", "行選択(&L)"},
    {"SelectNextAttributeValueUnderCaret", "次の属性値を選択(&O)"},
    {"SelectParentTagUnderCaret", "親タグを選択(&P)"},
    {"SelectPrevAttributeValueUnderCaret", "前の属性値を選択(&I)"},
    {"SelectTagRangeUnderCaret", "タグ全体を選択(&A)"},
    {"SelectTagUnderCaret", "タグ単体を選択(&S)"},
    {"SelectTextBetweenElements", "タグとタグの間のテキストを選択(&F)"},
    {"SelectWordUnderPos", "単語選択(&W)"},
    {"SendMail", "お問合せフォーム(&M)"},
    {"SetActiveFolder", "作業フォルダを表示(&F)"},
    {"SetActiveFolder2", "作業フォルダを表示(&F)"},
    {"SetLayoutToCodingMode", "コーディングモード(&C)"},
    {"ShowClassSensor", "CLASS/IDの検証(&S)"},
    {"ShowClipMenu", "クリップボード履歴(&K)"},
    {"ShowColorSensor", "カラーコードの検索(&C)"},
    {"ShowCssLadder", "エレメントオーダービュー(&H)"},
    {"ShowEditToolBar", "カスタム編集ツールバー(&E)"},
    {"ShowFileLog", "過去のファイルの確認と復元(&M)"},
    {"ShowFileSelector", "ファイルセレクター(&F)"},
    {"ShowGlobalOutput", "通知履歴(&O)"},
    {"ShowHtmlToolBar", "カスタムHTMLツールバー(&A)"},
    {"ShowHtmlValidationSensor", "HTMLタグの整合性の検証(&V)"},
    {"ShowKeywordSensor", "キーワードの検索(&K)"},
    {"ShowLeftPanel", "レフトパネルの表示(&L)"},
    {"ShowLibrary", "ライブラリー(&U)"},
    {"ShowLinkSensor", "ハイパーリンクの検証(&L)"},
    {"ShowLocationBar", "ロケーションバー(&L)"},
    {"ShowMultiHistory", "マルチヒストリー(&M)"},
    {"ShowOnlineDocument", "オンラインドキュメント(&O)"},
    {"ShowOutline", "アウトライン(&O)"},
    {"ShowPictureExplorer", "ピクチャーブラウザー(&P)"},
    {"ShowPreviewArea", "内蔵ブラウザー(&B)＜クイックプレビュー＞"},
    {"ShowPreviewWindow", "内蔵ブラウザー(&N) <独立プレビュー>"},
    {"ShowQuickSearch", "クイック検索(&Q)"},
    {"ShowQuickSearchBar", "クイック検索バー(&Q)"},
    {"ShowShortCutList", "ショートカットキー及び操作ヒントの一覧(&S)"},
    {"ShowStandardToolBar", "標準ツールバー(&C)"},
    {"ShowStyleInspector", "スタイルインスペクター(&R)"},
    {"ShowStyleLoupe", "スタイルシートの定義先の検証(&L)"},
    {"ShowStyleSheet", "クラスファインダー(&S)"},
    {"ShowSwatch", "スウォッチ(&S)"},
    {"ShowToolPalette", "ツールパレット(&W)"},
    {"ShowToolPanel", "ツールパネルの表示(&T)"},
    {"ShowWordCount", "文字カウント(&U)"},
    {"SourceAutoFormat", "ソースのオートフォーマット(&F)"},
    {"SpecialwordMainMenu", "特殊文字(&Y)"},
    {"UseSearchSensor", "リストアップ検索(&K)"},
    {"toHankakuMenu", "全角 -> 半角"},
    {"toLowerMenu", "大文字(A) -> 小文字(a)"},
    {"toNormalMenu", "特殊文字 -> 通常文字"},
    {"toSpecialMenu", "通常文字 -> 特殊文字"},
    {"toUpperMenu", "小文字(a) -> 大文字(A)"},
    {"toZenkakuHiraMenu", "全角カタカナ -> 全角ひらがな"},
    {"toZenkakuKataMenu", "全角ひらがな -> 全角カタカナ"},
    {"toZenkakuMenu", "半角 -> 全角"},
};

QAction *ItemNamed(TKestline &window, const QString &name) {
  if (QAction *item = window.FindMenuItem(name))
    return item;
  for (QMenu *menu : window.findChildren<QMenu *>())
    for (QAction *item : menu->actions())
      if (item->objectName() == name)
        return item;
  return nullptr;
}

}  // namespace

TEST(Captions, EveryItemCarriesItsCaptionAndAccessKey) {
  KlTest::TempDataFolder data;
  TKestline window;
  for (const TCaption &row : Captions) {
    const QAction *item = ItemNamed(window, QString::fromLatin1(row.Name));
    ASSERT_TRUE(item) << row.Name;
    EXPECT_EQ(item->text(), QString::fromUtf8(row.Caption)) << row.Name;
  }
}
