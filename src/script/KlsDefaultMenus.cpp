// The menus built into the program that menu files pull in by name: the
// editing menu, the live lists, the tag palettes, and the colour and
// link-target pick lists that items carry.

#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsMenuDraw.h"
#include "script/KlsScript.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <utility>

namespace {

using TPalette = std::vector<TKlsScript::TPaletteRow>;
// Caption of a row that stands for a dividing line. BuildPalette tests for it before it uses the
// rest of the row, so the empty command beside it is not looked up.
constexpr const char16_t *Separator = u"-";

const QString NoneCaption = QStringLiteral("（なし）");

// Tag palettes: caption, the main window's command and, on some rows, a
// picture.
struct TPaletteDef {
  const char *Name;
  TPalette Rows;
};

// The table is built on the first call and then kept, so the returned reference stays valid and
// lookups copy nothing. A new palette needs just an entry here, since FindDefaultMenu walks the
// whole table.
const std::vector<TPaletteDef> &Palettes() {
  static const std::vector<TPaletteDef> palettes = {
      {"HP_STYLESHEET",
       {{u"セレクタの作成(&M)", "BuildStyle"},
        {Separator, ""},
        {u"スタイル要素 <STYLE>", "TagStyleCss"},
        {u"ブロック要素 <DIV>", "TagDivCss"},
        {u"インライン要素 <SPAN>", "TagSpanCss"},
        {Separator, ""},
        {u"外部スタイルの参照 <LINK>", "TagLinkCss"}}},
      {"HP_JAVASCRIPT",
       {{u"スクリプト要素 <SCRIPT>", "TagScript"},
        {u"スクリプト無効時の対応 <NOSCRIPT>", "TagNoscript"}}},
      {"HP_DOCUMENT",
       {{u"ドキュメント定義(&D)", "BuildDocument", 96},
        {Separator, ""},
        {u"ドキュメントの情報 <HEAD>", "TagHead"},
        {u"背景設定 <BODY>", "TagBody"},
        {u"タイトル <TITLE>", "TagTitle"},
        {Separator, ""},
        {u"ドキュメントタイプスイッチ <!DOCTYPE>", "TagDoctype", 95},
        {Separator, ""},
        {u"メタ情報 <META>", "TagMetaInfo"},
        {u"文字コード <META>", "TagMetaChar"},
        {u"自動再読込 <META>", "TagAutoReload"},
        {Separator, ""},
        {u"基準URL <BASE>", "TagBase"},
        {u"ベースフォント <BASEFONT>", "TagBasefont"},
        {u"ドキュメントの関係定義 <LINK>", "TagLink"}}},
      {"HP_FRAME",
       {{u"フレームの宣言 <FRAMESET>", "TagFrameset"},
        {Separator, ""},
        {u"表示ファイルの設定 <FRAME>", "TagFrame"},
        {u"フレーム未対応ブラウザのための設定 <NOFRAMES>", "TagNoframes"},
        {Separator, ""},
        {u"インラインフレームの作成 <IFRAME>", "TagIframe"},
        {Separator, ""},
        {u"フレームの作成(&F)", "BuildFrame"}}},
      {"HP_FONT",
       {{u"文字の変更 <FONT>", "SetFont", 59},
        {Separator, ""},
        {u"見出し文字 <H>", "SetHeading", 60},
        {Separator, ""},
        {u"強調 <B>", "TagB", 89},
        {u"斜体 <I>", "TagI", 90},
        {u"下線 <U>", "TagU", 91},
        {u"等幅 <TT>", "TagTT"},
        {u"点滅 <BLINK>", "TagBlink"},
        {Separator, ""},
        {u"取消線 <S>", "TagS"},
        {u"取消線 <STRIKE>", "SetStrike"},
        {Separator, ""},
        {u"強調 <EM>", "TagEM"},
        {u"強調 <STRONG>", "TagStrong"},
        {Separator, ""},
        {u"上付文字 <SUP>", "TagSup"},
        {u"下付文字 <SUB>", "TagSub"},
        {Separator, ""},
        {u"大きめ文字 <BIG>", "TagBig"},
        {u"小さめ文字 <SMALL>", "TagSmall"},
        {Separator, ""},
        {u"ルビ <RUBY>", "TagRuby"}}},
      {"HP_LOGIC",
       {{u"短い引用 <Q>", "TagQ"},
        {u"長い引用 <BLOCKQUOTE>", "TagBlockQuote"},
        {Separator, ""},
        {u"連絡先 <ADDRESS>", "TagAddress"},
        {Separator, ""},
        {u"プログラムコード <CODE>", "TagCode"},
        {u"変数や引数 <VAR>", "TagVar"},
        {u"入力文字 <KBD>", "TagKBD"},
        {u"出力サンプル <SAMP>", "TagSamp"},
        {Separator, ""},
        {u"参照や出展 <CITE>", "TagCite"},
        {u"定義語 <DFN>", "TagDFN"},
        {Separator, ""},
        {u"追加を表す <INS>", "TagINS"},
        {u"削除を表す <DEL>", "TagDEL"},
        {Separator, ""},
        {u"略語 <ABBR>", "TagAbbr"},
        {u"頭字語 <ACRONYM>", "TagAcronym"}}},
      {"HP_LIST",
       {{u"マークリスト <UL>", "TagUL"},
        {u"数値リスト <OL>", "TagOL"},
        {u"用語解説リスト <DL>", "TagDL"},
        {Separator, ""},
        {u"標準項目 <LI>", "TagLI"},
        {u"用語 <DT>", "TagDT"},
        {u"解説 <DD>", "TagDD"},
        {Separator, ""},
        {u"リストの作成(&D)", "BuildList"}}},
      {"HP_LAYOUT",
       {{u"改行 <BR>", "TagBR"},
        {u"改行の無効化 <NOBR>", "TagNoBr"},
        {u"改行が無効化された中での改行 <WBR>", "TagWBR"},
        {Separator, ""},
        {u"段落 <P>", "TagP"},
        {Separator, ""},
        {u"右寄せ(&R)", "TagDivRight", 52},
        {u"センタリング(&T)", "TagCenter", 51},
        {u"左寄せ(&R)", "TagDivLeft", 50},
        {Separator, ""},
        {u"罫線 <HR>", "TagHr"},
        {Separator, ""},
        {u"ブロック要素 <DIV>", "TagDiv"},
        {u"インライン要素 <SPAN>", "TagSpan"},
        {Separator, ""},
        {u"回り込み解除(&C)", "TagClearBr"},
        {Separator, ""},
        {u"空白や改行をそのまま表示 <PRE>", "TagPre"},
        {u"コメント文(&J)", "TagComment", 43}}},
      {"HP_OBJECT",
       {{u"リンクの作成(&F)", "TagA"},
        {u"アンカーの設置(&A)", "TagSetAnchor"},
        {Separator, ""},
        {u"画像 <IMG>", "TagImg", 11},
        {Separator, ""},
        {u"クリッカブルマップの作成(&C)", "BuildMap", 48},
        {u"エリアの作成 <AREA>", "TagArea"},
        {Separator, ""},
        {u"ジャバアプレット <APPLET>", "TagApplet"},
        {u"オブジェクト <OBJECT>", "TagObject"},
        {u"プラグイン <EMBED>", "TagEmbed"}}},
      {"HP_TABLE",
       {{u"テーブルの簡単作成(&T)", "BuildTable"},
        {Separator, ""},
        {u"テーブル領域の宣言 <TABLE>", "TagTable"},
        {Separator, ""},
        {u"行の定義 <TR>", "TagTr"},
        {u"セルの定義 <TD>", "TagTd"}}},
      {"HP_FORM",
       {{u"フォーム領域の宣言 <FORM>", "TagForm"},
        {Separator, ""},
        {u"単行入力フィールド(&S)", "TagInputText"},
        {u"複数行入力フィールド <TEXTAREA>", "TagTextarea"},
        {u"パスワード入力フィールド(&P)", "TagInputPassword"},
        {u"チェックボックス(&C)", "TagInputCheckbox"},
        {u"ラジオボタン(&R)", "TagInputRadio"},
        {Separator, ""},
        {u"ラベル <LABEL>", "TagLabel"},
        {Separator, ""},
        {u"コンボボックス(&K)", "TagSelect"},
        {u"リストボックス(&L)", "TagSelectMultiple"},
        {u"選択ボックスのアイテム <OPTION>", "TagOption"},
        {Separator, ""},
        {u"隠しフィールド(&H)", "TagInputHidden"},
        {Separator, ""},
        {u"カスタムボタン <BUTTON>", "TagButton"},
        {u"画像ボタン(&I)", "TagInputImage"},
        {u"汎用ボタン(&B)", "TagInputButton"},
        {u"送信ボタン(&T)", "TagInputSubmit"},
        {u"リセットボタン(&R)", "TagInputReset"},
        {Separator, ""},
        {u"ファイル選択ダイアログ(&F)", "TagInputFile"},
        {Separator, ""},
        {u"項目のグループ化 <FIELDSET>", "TagFieldset"},
        {u"グループタイトル <LEGEND>", "TagLegend"}}},
      {"HP_OTHER",
       {{u"文字のスクロール <MARQUEE>", "TagMarquee"}, {u"音楽の再生 <BGSOUND>", "TagBgsound"}}},
  };
  return palettes;
}

QString Quoted(const QString &text) {
  return u'"' + text + u'"';
}

// Builds a command with one call whose function name and arguments are already separate. The
// call's first member, which the statement form of AddScriptMenuItem fills with script text, stays
// empty. An argument such as a file name thus bypasses SplitMenuFields, and a comma in it cannot
// divide it there.
TKlsMenuCommand CallCommand(const QString &name, const QStringList &arguments, const QString &text) {
  TKlsMenuCommand command;
  command.Text = text;
  command.Calls.push_back({QString(), name, arguments});
  return command;
}

QMenu *AsMenu(QWidget *target) {
  return qobject_cast<QMenu *>(target);
}

}  // namespace

// Tries the editing menu, the live lists, the related files and then the palettes, and stops at
// the first name that fits. True means the name is a built-in one, even when nothing was added;
// false means the target was left untouched. HP_FONT, for example, fits none of the first three
// and is found in the palette table.
bool TKlsScript::FindDefaultMenu(const QString &name, QWidget *target) {
  if (name == QLatin1String("EDIT_TAG")) {
    BuildEditTagMenu(target);
    return true;
  }
  // The host fills these four and needs a real QMenu for it. A target of another kind gets no
  // items, yet the name still counts as found.
  for (const char *list : {"LIST_TAGLOG", "LIST_BROWSER", "LIST_FILELOG", "HP_SPECIALWORD"}) {
    if (name == QLatin1String(list)) {
      if (QMenu *menu = AsMenu(target))
        if (!FHost.FillListMenu(name, menu))
          AddScriptMenuItem(target, NoneCaption, QString(), -1, false);
      return true;
    }
  }
  if (name == QLatin1String("LIST_RELATIVES")) {
    BuildRelativesListMenu(target);
    return true;
  }
  for (const TPaletteDef &palette : Palettes()) {
    if (name == QLatin1String(palette.Name)) {
      BuildPalette(target, palette.Rows);
      return true;
    }
  }
  return false;
}

// The action belongs to parent and is also added to it, so deleting the menu deletes its items.
// The full command goes to AddMenuCommand, and the action carries just the value that call
// returns. An image number below zero means no icon.
QAction *TKlsScript::AddScriptMenuItem(QWidget *parent, const QString &caption,
                                       const TKlsMenuCommand &command, int imageIndex,
                                       bool enabled) {
  auto *item = new QAction(caption, parent);
  item->setData(AddMenuCommand(command));
  item->setEnabled(enabled);
  item->setProperty(TKlsMenu::ImageIndexProperty, imageIndex);
  if (imageIndex >= 0)
    item->setIcon(FHost.MenuImage(imageIndex));
  item->setProperty(TKlsMenu::DrawKindProperty, int(kdDefaultMenu));
  // The item is sender and context at once, so the connection ends with it. The lambda also holds
  // this script object, which therefore has to outlive the menus it builds.
  QObject::connect(item, &QAction::triggered, item, [this, item] { MenuItemClick(item); });
  parent->addAction(item);
  return item;
}

// Turns statement text into a command and hands it to the other overload. Each field between
// commas becomes a call of its own, with function name and arguments left empty, while the unsplit
// text stays in Text. Disabled headings and placeholders pass an empty string here.
QAction *TKlsScript::AddScriptMenuItem(QWidget *parent, const QString &caption,
                                       const QString &statements, int imageIndex, bool enabled) {
  TKlsMenuCommand command;
  command.Text = statements;
  QStringList fields;
  SplitMenuFields(statements, QStringLiteral(","), fields);
  for (const QString &field : fields) command.Calls.push_back({field, {}, {}});
  return AddScriptMenuItem(parent, caption, command, imageIndex, enabled);
}

// Items made with editorCall name an object and a method, while the tag commands further down are
// bare function calls. Both are stored as statement text. The order of the calls here is the order
// on screen.
void TKlsScript::BuildEditTagMenu(QWidget *target) {
  // "$this" names the object of the running event, normally the editor that
  // was right-clicked; it is fixed when the menu is built.
  const QString self = VariableValue(QStringLiteral("$this"), QStringLiteral("Kestline.Memo"));
  // With self equal to Kestline.Memo, the method Undo() gives the statement Kestline.Memo.Undo().
  // The lambda refers to self, so it must not outlive this method.
  const auto editorCall = [&](const char *method) { return self + u'.' + QLatin1String(method); };
  AddScriptMenuItem(target, QStringLiteral("元に戻す(&U)"), editorCall("Undo()"), 20, true);
  AddScriptMenuItem(target, QStringLiteral("やり直し(&R)"), editorCall("Redo()"), 19, true);
  AddMenuSeparator(target);
  auto *reinsert = new QAction(QStringLiteral("属性の再挿入(&R)"), target);
  QWidget *reinsertMenu = ItemMenu(reinsert);
  auto *none = new QAction(NoneCaption, reinsertMenu);
  none->setEnabled(false);
  reinsertMenu->addAction(none);
  target->addAction(reinsert);
  AddMenuSeparator(target);
  AddScriptMenuItem(target, QStringLiteral("切り取り(&T)"), editorCall("CutToClipboard()"), 69, true);
  AddScriptMenuItem(target, QStringLiteral("コピー(&C)"), editorCall("CopyToClipboard()"), 70, true);
  AddScriptMenuItem(target, QStringLiteral("貼り付け(&P)"), editorCall("PasteFromClipboard()"), 32,
                    true);
  AddScriptMenuItem(target, QStringLiteral("クリップボード交換(&E)"), editorCall("ClipExchange()"),
                    -1, true);
  AddScriptMenuItem(target, QStringLiteral("削除(&E)"), editorCall("ClearSelection()"), -1, true);
  AddMenuSeparator(target);
  auto *tagEdit = new QAction(QStringLiteral("タグの編集(&E)"), target);
  // The items that follow take tagMenu as parent, which makes it both their owner and the widget
  // they are added to.
  QWidget *tagMenu = ItemMenu(tagEdit);
  AddScriptMenuItem(tagMenu, QStringLiteral("切り取り(&V)"), QStringLiteral("CutTag()"), -1, true);
  AddScriptMenuItem(tagMenu, QStringLiteral("コピー(&B)"), QStringLiteral("CopyTag()"), -1, true);
  AddScriptMenuItem(tagMenu, QStringLiteral("貼り付け(&D)"), QStringLiteral("PasteTag()"), -1, true);
  AddScriptMenuItem(tagMenu, QStringLiteral("クリップボード交換(&N)"),
                    QStringLiteral("ClipExchangeTag()"), -1, true);
  AddMenuSeparator(tagMenu);
  AddScriptMenuItem(tagMenu, QStringLiteral("削除(&D)"), QStringLiteral("DeleteTag()"), -1, true);
  AddScriptMenuItem(tagMenu, QStringLiteral("選択(&E)"), QStringLiteral("SelectTag()"), -1, true);
  target->addAction(tagEdit);
  AddMenuSeparator(target);
  AddScriptMenuItem(target, QStringLiteral("最近挿入した属性に追加(&G)"),
                    QStringLiteral("NewInsertedTag()"), -1, true);
  AddScriptMenuItem(target, QStringLiteral("書式の更新(&F)"), QStringLiteral("ReformatTag()"), -1,
                    true);
}

// Writes three sections, each with a disabled heading followed by its files or by the placeholder.
// With two style sheets and nothing else related, the menu gets seven items: heading, two files,
// heading, placeholder, heading, placeholder.
void TKlsScript::BuildRelativesListMenu(QWidget *target) {
  const QString active = FHost.ActiveFileName();
  const QString folder = QFileInfo(active).path();
  const std::pair<const char *, int> sections[] = {{"CSS", 0}, {"JavaScript", 1}, {"Link", 2}};
  for (const auto &[heading, kind] : sections) {
    AddScriptMenuItem(target, QLatin1String(heading), QString(), -1, false);
    // The empty name is tested first, so Stat is not asked about it. A document that has a name
    // but is no file on disk also gives an empty list, without a question to the host.
    const QStringList files =
        active.isEmpty() || !NativePath::Stat(active).IsFile ? QStringList() : FHost.RelatedFiles(kind, active);
    for (const QString &file : files) {
      // The caption is relative to the active file's folder, but the command gets the name as the
      // host returned it, so the click does not depend on which folder is active by then.
      const QString caption = FHost.HtmlMethod().GetRelativePath(folder, file, false);
      AddScriptMenuItem(target, caption,
                        CallCommand(QStringLiteral("Kestline.FileBar.Open"), {file},
                                    QStringLiteral("Kestline.FileBar.Open(") + Quoted(file) + u')'),
                        124, true);
    }
    if (files.isEmpty())
      AddScriptMenuItem(target, NoneCaption, QString(), -1, false);
  }
}

// Palette items run the main window's own commands; a command the window has
// not connected stays disabled.
void TKlsScript::BuildPalette(QWidget *target, const std::vector<TPaletteRow> &rows) {
  for (const TPaletteRow &row : rows) {
    // Compared as text and not as pointers, since equal literals need not share one address.
    if (QStringView(row.Caption) == QStringView(Separator)) {
      AddMenuSeparator(target);
      continue;
    }
    // These items bypass AddScriptMenuItem: they store no script command and set no draw kind, and
    // a click goes straight to a main window action.
    auto *item = new QAction(QString::fromUtf16(row.Caption), target);
    item->setProperty(TKlsMenu::ImageIndexProperty, row.Image);
    if (row.Image >= 0)
      item->setIcon(FHost.MenuImage(row.Image));
    QAction *command = FHost.MainCommand(QLatin1String(row.Command));
    // The enabled state is copied once, while the menu is built. A command switched on or off
    // later does not change an item that already exists.
    item->setEnabled(command && command->isEnabled());
    // The command is the context object, so Qt drops the connection when the command is destroyed
    // and the captured pointer is not used after that.
    if (command)
      QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
    target->addAction(item);
  }
}

// Offers one item that passes the literal %color, then one for every favourite whose kind is clr.
// The mode decides whether a click calls CssAttr or TagAttr; the rest is the same for both.
void TKlsScript::BuildColorListMenu(QAction *parent, bool cssMode, const QString &attribute) {
  QWidget *menu = ItemMenu(parent);
  const QString function = cssMode ? QStringLiteral("CssAttr") : QStringLiteral("TagAttr");
  const std::vector<TKlsFavoriteColor> colors = FHost.FavoriteColors();
  AddScriptMenuItem(menu, QStringLiteral("取得(&C)"),
                    CallCommand(function, {attribute, QStringLiteral("%color")},
                                function + u'(' + attribute + QStringLiteral(", %color)")),
                    -1, true);
  AddMenuSeparator(menu);
  // The index counts skipped entries too, because it is stored on the item as a position in the
  // favourites. With the kinds clr, other, clr the two items get 0 and 2, not 0 and 1.
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const TKlsFavoriteColor &color = colors[i];
    if (color.Kind != QLatin1String("clr"))
      continue;
    const QString text =
        function + u'(' + Quoted(attribute) + u',' + Quoted(color.Color) + u')';
    // Made by hand because AddScriptMenuItem would set kdDefaultMenu and fetch the icon from
    // MenuImage. Here the icon is the colour's own swatch, and ImageIndexProperty holds a position
    // in the favourites, not a picture number.
    auto *item = new QAction(color.Color + u',', menu);
    item->setData(AddMenuCommand(CallCommand(function, {attribute, color.Color}, text)));
    item->setProperty(TKlsMenu::DrawKindProperty, int(kdColorList));
    item->setProperty(TKlsMenu::ImageIndexProperty, int(i));
    item->setIcon(color.Swatch);
    QObject::connect(item, &QAction::triggered, item, [this, item] { MenuItemClick(item); });
    menu->addAction(item);
  }
}

// Builds three groups: direct entry, the names found in the folder's index file, and the fixed
// targets. The middle group has at least one line, since a disabled message stands in when there
// are no names.
void TKlsScript::BuildTargetListMenu(QAction *parent, const QString &attribute) {
  QWidget *menu = ItemMenu(parent);
  // With attribute target and value _blank the Text is TagAttr(target,_blank), and the two
  // arguments also travel separately in the call.
  const auto targetCommand = [&](const QString &value) {
    return CallCommand(QStringLiteral("TagAttr"), {attribute, value},
                       QStringLiteral("TagAttr(") + attribute + u',' + value + u')');
  };
  const QString active = FHost.ActiveFileName();
  AddScriptMenuItem(menu, QStringLiteral("直接入力"), targetCommand(QStringLiteral("%str")), -1, true);
  AddMenuSeparator(menu);
  if (active.isEmpty()) {
    AddScriptMenuItem(menu, QStringLiteral("（未検査）"), QString(), -1, false);
  } else {
    const QString folder = QFileInfo(active).path();
    // The index file is looked up in Kestline.ini by folder, so folders can differ. The last
    // argument is the text for "not specified", which the test below treats like an empty entry.
    const QString index = Settings().ReadIniString(QStringLiteral("Kestline.ini"), folder,
                                                   QStringLiteral("IndexFile"),
                                                   QStringLiteral("指定しない"));
    std::vector<QString> names;
    // This starting message fits the case where the index file was read but held no names. The two
    // failure branches replace it, and it is shown only if names is still empty.
    QString message = QStringLiteral("（ターゲットは見つかりませんでした）");
    if (index.isEmpty() || index == QStringLiteral("指定しない")) {
      message = QStringLiteral("（インデックスファイルが指定されていません）");
    } else if (const QString path = folder + u'/' + index; NativePath::Stat(path).IsFile) {
      FHost.HtmlMethod().GetAnchorNamesInFile(path, names);
    } else {
      message = QStringLiteral("（指定されたインデックスファイルが見つかりません）");
    }
    for (const QString &name : names) AddScriptMenuItem(menu, name, targetCommand(name), -1, true);
    if (names.empty())
      AddScriptMenuItem(menu, message, QString(), -1, false);
  }
  AddMenuSeparator(menu);
  AddScriptMenuItem(menu,
                    active.isEmpty() ? QStringLiteral("新しいフレーム - _blank")
                                     : QStringLiteral("新しいウインドウ - _blank"),
                    targetCommand(QStringLiteral("_blank")), -1, true);
  AddScriptMenuItem(menu, QStringLiteral("親フレーム - _parent"), targetCommand(QStringLiteral("_parent")),
                    -1, true);
  AddScriptMenuItem(menu, QStringLiteral("フレーム無視 - _top"), targetCommand(QStringLiteral("_top")), -1,
                    true);
  AddScriptMenuItem(menu, QStringLiteral("リンク元と同じフレーム - _self"),
                    targetCommand(QStringLiteral("_self")), -1, true);
}
