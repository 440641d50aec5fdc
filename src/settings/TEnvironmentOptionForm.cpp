/*
 * Runs the program's main settings dialog, with a tree of groups on the left and a stack of pages
 * on the right. The constructor builds the pages through AddPage, which ties each tree node to its
 * page by index. The first show event fills the widgets from the stored general, coding and assist
 * settings, and then runs the click handlers to set the enabled states. ApplyClick gathers the
 * values and stores them in one guarded step before the program is asked to reload. However the
 * dialog closes, done also stores the index of the open page.
 */
#include "settings/TEnvironmentOptionForm.h"

#include "platform/WebAddress.h"
#include "settings/EnvironmentAssistPages.h"
#include "settings/OptionIni.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace OptionWidgets;
using namespace EnvironmentOptions;

namespace {

// Makes a horizontal slider limited to min..max. The tick interval only spaces the marks: with
// 30..600 and a tick of 30 the slider can still stand at 47.
QSlider *Slider(QWidget *parent, const char *name, int min, int max, int tick) {
  auto *slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setRange(min, max);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(tick);
  return slider;
}

}  // namespace

TEnvironmentOptionForm::TEnvironmentOptionForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"EnvironmentOptionForm"_s);
  setWindowTitle(u"Kestlineの設定"_s);
  resize(760, 560);
  auto *layout = new QVBoxLayout(this);
  auto *body = new QHBoxLayout;
  OptionTree = new QTreeWidget(this);
  OptionTree->setObjectName(u"OptionTree"_s);
  OptionTree->setHeaderHidden(true);
  OptionTree->setRootIsDecorated(false);
  // The user cannot fold the groups, and there are no arrows to do it with. FormShow therefore has
  // to expand them, or the page nodes would stay out of reach.
  OptionTree->setItemsExpandable(false);
  OptionTree->setFixedWidth(200);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(u"PageControl"_s);
  // Every position exists, so that the stored page index keeps its meaning.
  for (int i = 0; i < PageCount; ++i)
    PageControl->addWidget(new QWidget(PageControl));
  body->addWidget(OptionTree);
  body->addWidget(PageControl, 1);
  layout->addLayout(body, 1);

  // The build calls need the empty pages added above, since AddPage fills a page that is already
  // in the stack and does not create one.
  BuildFileSavePage();
  BuildBootPage();
  BuildNetworkPage();
  BuildBackupPage();
  BuildOthersPage();
  // The tree lists the groups in the order their first pages are built:
  // 全般, コーディング, 編集支援, 機能.
  BuildCodingPages();
  // The assist pages are built by another class. It gets AddPage as a callback, so its pages land
  // in the same tree and stack and follow the same index scheme.
  AssistPages = new TEnvironmentAssistPages(
      this, [this](int index, const QString &group, const QString &caption, const QString &header) {
        return AddPage(index, group, caption, header);
      });
  BuildFeaturePages();
  // The signal also carries the previous node, which the lambda leaves out. Only the newly
  // selected node decides the page.
  connect(OptionTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *node) { OptionTreeChange(node); });

  layout->addLayout(OkCancelApplyRow(this, "Button2", Button1, Button2, Apply));
  connect(Button1, &QPushButton::clicked, this, &TEnvironmentOptionForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TEnvironmentOptionForm::Button2Click);
  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
}

// The index has to be one of the positions made in the constructor, 0 to PageCount - 1.
// QStackedWidget returns null for others, and AddPage uses the result without a check.
QWidget *TEnvironmentOptionForm::Page(int index) const { return PageControl->widget(index); }

// Fills the page at `index` with its white header and hangs its node under
// the group's node (made when the group first appears).
QWidget *TEnvironmentOptionForm::AddPage(int index, const QString &group, const QString &caption,
                                         const QString &header) {
  QTreeWidgetItem *groupNode = nullptr;
  // Groups are found by their visible text, so pages of one group have to pass exactly the same
  // string. A differing space would start a second group.
  for (int i = 0; i < OptionTree->topLevelItemCount(); ++i)
    if (OptionTree->topLevelItem(i)->text(0) == group)
      groupNode = OptionTree->topLevelItem(i);
  if (!groupNode)
    groupNode = new QTreeWidgetItem(OptionTree, {group});
  auto *node = new QTreeWidgetItem(groupNode, {caption});
  // The page index travels with the node and is read back by OptionTreeChange and FormShow. Group
  // nodes carry no index, so both of them test for a parent first.
  node->setData(0, Qt::UserRole, index);

  // Each index may be used for one call only, because a widget takes a single layout and this one
  // is installed here.
  QWidget *page = Page(index);
  auto *layout = new QVBoxLayout(page);
  auto *title = new QLabel(header, page);
  title->setObjectName(u"HeaderPanel"_s);
  title->setAutoFillBackground(true);
  title->setStyleSheet(u"background: white; color: black; padding: 6px; font-weight: bold;"_s);
  layout->addWidget(title);
  // The caller gets this inner widget and not the page. It has no layout yet, so each build method
  // can install its own without disturbing the header.
  auto *content = new QWidget(page);
  layout->addWidget(content, 1);
  return content;
}

void TEnvironmentOptionForm::BuildFileSavePage() {
  QWidget *page = AddPage(PageFileSave, u"全般"_s, u"保存と読込"_s, u"全般 - 保存と読込 "_s);
  auto *layout = new QVBoxLayout(page);
  auto *codes = new QGroupBox(u"保存時の文字コードと改行コードの設定"_s, page);
  auto *codesLayout = new QVBoxLayout(codes);
  // The position of an entry is the value stored for the setting, as Show and Values pass the
  // index straight through. Entries in these boxes must not be reordered.
  CharcodeNewSave = DropDown(codes, "CharcodeNewSave", {u"SHIFT-JIS"_s, u"EUC"_s, u"UTF-8"_s},
                             u"新規作成ファイルのデフォルトの文字コードを設定します"_s);
  // The first entry keeps the encoding the file was read with, which moves the others up by one.
  // UTF-8 is therefore 3 here but 2 in CharcodeNewSave, and the two numbers cannot be exchanged.
  CharcodeSaveAs = DropDown(codes, "CharcodeSaveAs",
                            {u"読み込み時と同じ文字コード"_s, u"常に SHIFT-JIS"_s, u"常に EUC"_s, u"常に UTF-8"_s},
                            u"上書き保存時の文字コード設定"_s);
  LineBreakNewSave = DropDown(codes, "LineBreakNewSave", {u"CR+LF (Windows)"_s, u"CR"_s, u"LF"_s},
                              u"新規作成ファイルのデフォルトの改行コードを設定します"_s);
  const QString metaHint = u"ドキュメントに記述された　<meta>, @charset と実際の文字コードの不一致を検出したら、ステータスバーに通知します。"_s;
  const QString metaCaption = u"<META>要素, @charset の値と一致しない場合は通知する(&M)"_s;
  UseMetaCharsetOnSave = Check(codes, "UseMetaCharsetOnSave", metaCaption, metaHint);
  codesLayout->addLayout(Sentence(u"新しいファイルを保存するときは"_s, CharcodeNewSave, u"で保存する"_s));
  codesLayout->addLayout(Sentence(u"既存ファイルを上書き保存するときは"_s, CharcodeSaveAs, u"で保存する"_s));
  codesLayout->addLayout(Sentence(u"新しいファイルに適用する規定する改行コードは"_s, LineBreakNewSave, u"を適用する"_s));
  codesLayout->addWidget(UseMetaCharsetOnSave);
  layout->addWidget(codes);

  auto *reading = new QGroupBox(u"読込時の文字コード設定"_s, page);
  auto *readingLayout = new QVBoxLayout(reading);
  // The first three positions match CharcodeNewSave. Position 3 stands for asking with a dialog
  // instead of a fixed encoding.
  CharcodeRead = DropDown(reading, "CharcodeRead", {u"SHIFT-JIS"_s, u"EUC"_s, u"UTF-8"_s, u"選択ダイアログ"_s},
                          u"不明な文字コードを検出したときの設定"_s);
  UseMetaCharsetOnRead = Check(reading, "UseMetaCharsetOnRead", metaCaption, metaHint);
  readingLayout->addLayout(Sentence(u"不明な文字コードを検出したときは"_s, CharcodeRead, u"で読込を続ける"_s));
  readingLayout->addWidget(UseMetaCharsetOnRead);
  layout->addWidget(reading);

  auto *saving = new QGroupBox(u"保存時の動作設定"_s, page);
  auto *savingLayout = new QGridLayout(saving);
  DefaultSaveExt = new QComboBox(saving);
  DefaultSaveExt->setObjectName(u"DefaultSaveExt"_s);
  // Other extensions can be typed, so the setting is exchanged as text and not as a position in
  // the list.
  DefaultSaveExt->setEditable(true);
  DefaultSaveExt->addItems({u"htm"_s, u"html"_s, u"txt"_s});
  TrimWhenSave = Check(saving, "TrimWhenSave", u"行末の半角空白を自動的に取り除く(&S)"_s,
                       u"保存時に行末の半角空白を自動的に取り除きます。"_s);
  auto *extLabel = new QLabel(u"デフォルト保存拡張子(&D):"_s, saving);
  extLabel->setBuddy(DefaultSaveExt);
  savingLayout->addWidget(extLabel, 0, 0);
  savingLayout->addWidget(DefaultSaveExt, 0, 1);
  savingLayout->addWidget(TrimWhenSave, 1, 0, 1, 2);
  layout->addWidget(saving);

  auto *autoSave = new QGroupBox(u"自動上書き保存の設定"_s, page);
  auto *autoSaveLayout = new QGridLayout(autoSave);
  UseAutoSave = Check(autoSave, "UseAutoSave", u"利用する(&S)"_s,
                      u"一定間隔で自動的に上書き保存します。未保存ファイルでは動作しません。"_s);
  // The labels at both ends repeat these limits as text. A change of the range has to be made in
  // the labels too.
  AutoSaveInterval = Slider(autoSave, "AutoSaveInterval", 30, 600, 30);
  AutoSavelLabel1 = Label(autoSave, "AutoSavelLabel1", u"30秒"_s);
  AutoSavelLabel2 = Label(autoSave, "AutoSavelLabel2", u"600秒"_s);
  autoSaveLayout->addWidget(UseAutoSave, 0, 0, 1, 3);
  autoSaveLayout->addWidget(AutoSavelLabel1, 1, 0);
  autoSaveLayout->addWidget(AutoSaveInterval, 1, 1);
  autoSaveLayout->addWidget(AutoSavelLabel2, 1, 2);
  layout->addWidget(autoSave);
  layout->addStretch();
  // setChecked does not emit clicked, so loading the settings leaves this handler out. FormShow
  // runs it, and the other handlers connected this way, once the values are in place.
  connect(UseAutoSave, &QCheckBox::clicked, this, &TEnvironmentOptionForm::UseAutoSaveClick);
}

void TEnvironmentOptionForm::BuildBootPage() {
  QWidget *page = AddPage(PageBoot, u"全般"_s, u"起動"_s, u"全般 - 起動 "_s);
  auto *layout = new QVBoxLayout(page);
  auto *boot = new QGroupBox(u"起動設定"_s, page);
  auto *bootLayout = new QVBoxLayout(boot);
  RestoreTabs = Check(boot, "RestoreTabs", u"前回開いていたファイルを復元する(&T)"_s,
                      u"終了時に開いていたファイルを起動時に開く"_s);
  RestoreLastTab = Check(boot, "RestoreLastTab", u"最後に編集していたファイルだけを復元する(&O)"_s,
                         u"起動時に最後に編集していたタブを復元します"_s);
  bootLayout->addWidget(RestoreTabs);
  bootLayout->addWidget(RestoreLastTab);
  layout->addWidget(boot);
  connect(RestoreTabs, &QCheckBox::clicked, this, &TEnvironmentOptionForm::RestoreTabsClick);

  auto *folder = new QGroupBox(u"ユーザー固有設定の保存先の確認"_s, page);
  auto *folderLayout = new QVBoxLayout(folder);
  folderLayout->addWidget(Label(folder, "", u"現在起動中のKestlineは下記のフォルダの個人設定が読み込まれています。"_s));
  UserDirectory = new QLineEdit(folder);
  UserDirectory->setObjectName(u"UserDirectory"_s);
  // The box is for reading only. It shows the folder in use, which FormShow fills in, and Values
  // does not collect it.
  UserDirectory->setReadOnly(true);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(u"個人設定の読込場所:"_s, folder));
  row->addWidget(UserDirectory, 1);
  folderLayout->addLayout(row);
  folderLayout->addWidget(Label(folder, "", u"個人設定の読込先を変更するには、-d 起動オプションに続けて読込先フォルダを指定します。"_s));
  // The text stays empty until FormShow, which decides whether it contains a link.
  LinkLabel1 = Label(folder, "LinkLabel1", QString());
  folderLayout->addWidget(LinkLabel1);
  layout->addWidget(folder);
  layout->addStretch();
  connect(LinkLabel1, &QLabel::linkActivated, this, &TEnvironmentOptionForm::LinkLabel1LinkClick);
}

void TEnvironmentOptionForm::BuildNetworkPage() {
  QWidget *page = AddPage(PageNetwork, u"全般"_s, u"ネットワーク"_s, u"全般 - ネットワーク "_s);
  auto *layout = new QVBoxLayout(page);
  auto *group = new QGroupBox(u"最新バージョンの確認"_s, page);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(Label(group, "", u"起動時に最新バージョンをサーバーにチェックしに行き、\n"
                                          u"バージョンアップが可能であればお知らせする機能です。\n"
                                          u"使用を推奨する機能です。"_s));
  VersionCheck = Check(group, "VersionCheck", u"有効(&V)"_s);
  groupLayout->addWidget(VersionCheck);
  layout->addWidget(group);
  layout->addStretch();
}

void TEnvironmentOptionForm::BuildBackupPage() {
  QWidget *page = AddPage(PageBackup, u"全般"_s, u"バックアップ"_s, u"全般 - バックアップ　"_s);
  auto *layout = new QVBoxLayout(page);
  // The position of the choice is the number exchanged as BackUpType, so 0 means that no copy is
  // kept.
  BackUp = RadioGroup(page, "BackUp", u"ファイル保存時にコピーを保存する"_s,
                      {u"利用しない(&V)"_s, u"複製バックアップ(&W)"_s, u"遅延バックアップ(&D)"_s}, 3, BackUpItems);
  layout->addWidget(BackUp);

  auto *fileLog = new QGroupBox(u"ファイルログ"_s, page);
  auto *logLayout = new QVBoxLayout(fileLog);
  logLayout->addWidget(Label(fileLog, "", u"ファイルログ機能を利用すると、ファイル保存時に一定数のバックアップファイルを残すことができます。\n"
                                          u"誤ってファイルを編集してしまった場合や、ファイル内容を戻したい時に、ご利用頂ける機能です。"_s));
  UseFileLog = Check(fileLog, "UseFileLog", u"利用する(&T)"_s);
  logLayout->addWidget(UseFileLog);
  FileLogMaxCount = DigitsBox(fileLog, "FileLogMaxCount");
  FileLogMaxCountLabel1 = Label(fileLog, "FileLogMaxCountLabel1", u"1ファイルあたりの保存する履歴数"_s);
  FileLogMaxCountLabel2 = Label(fileLog, "FileLogMaxCountLabel2", u"個"_s);
  FileLogDeleteDay = DigitsBox(fileLog, "FileLogDeleteDay");
  FileLogDeleteDayLabel1 = Label(fileLog, "FileLogDeleteDayLabel1", u"最終保存日から"_s);
  FileLogDeleteDayLabel2 = Label(fileLog, "FileLogDeleteDayLabel2", u"日経過後のファイルは削除する"_s);
  // Both rows read as a sentence with the box in the middle, so one loop lays them out. Word wrap
  // is switched off to keep each label on a single line beside its box.
  for (auto [first, box, last] : {std::tuple{FileLogMaxCountLabel1, FileLogMaxCount, FileLogMaxCountLabel2},
                                  std::tuple{FileLogDeleteDayLabel1, FileLogDeleteDay, FileLogDeleteDayLabel2}}) {
    auto *row = new QHBoxLayout;
    first->setWordWrap(false);
    last->setWordWrap(false);
    row->addWidget(first);
    row->addWidget(box);
    row->addWidget(last);
    row->addStretch();
    logLayout->addLayout(row);
  }

  // This group sits inside the file log group because the timer backup depends on the file log.
  // UseFileLogClick disables it as a whole when the log is off.
  AutoBackupGroup = new QGroupBox(u"未保存データの自動バックアップ"_s, fileLog);
  AutoBackupGroup->setObjectName(u"AutoBackupGroup"_s);
  auto *autoLayout = new QGridLayout(AutoBackupGroup);
  AutoBackupLabel = Label(AutoBackupGroup, "AutoBackupLabel",
                          u"実際には保存していない作業途中のデータをログする場合は、タイマーバックアップをご利用下さい。"_s);
  AutoBackup = Check(AutoBackupGroup, "AutoBackup", u"未保存データのバックアップを次のインターバルで実行(&A)"_s);
  // The range of 60 to 180 has to agree with the two labels that follow.
  AutoBackupInterval = Slider(AutoBackupGroup, "AutoBackupInterval", 60, 180, 15);
  AutoBackup60 = Label(AutoBackupGroup, "AutoBackup60", u"60秒"_s);
  AutoBackup180 = Label(AutoBackupGroup, "AutoBackup180", u"180秒"_s);
  autoLayout->addWidget(AutoBackupLabel, 0, 0, 1, 3);
  autoLayout->addWidget(AutoBackup, 1, 0, 1, 3);
  autoLayout->addWidget(AutoBackup60, 2, 0);
  autoLayout->addWidget(AutoBackupInterval, 2, 1);
  autoLayout->addWidget(AutoBackup180, 2, 2);
  logLayout->addWidget(AutoBackupGroup);
  layout->addWidget(fileLog);
  layout->addStretch();
  connect(UseFileLog, &QCheckBox::clicked, this, &TEnvironmentOptionForm::UseFileLogClick);
  connect(AutoBackup, &QCheckBox::clicked, this, &TEnvironmentOptionForm::AutoBackupClick);
}

void TEnvironmentOptionForm::BuildOthersPage() {
  QWidget *page = AddPage(PageOthers, u"全般"_s, u"その他"_s, u"全般 - その他 　"_s);
  auto *layout = new QVBoxLayout(page);
  auto *plugins = new QGroupBox(u"Susieプラグインによる拡張状況"_s, page);
  auto *pluginLayout = new QVBoxLayout(plugins);
  pluginLayout->addWidget(Label(plugins, "", u"Kestlineは標準でJPEG, GIF, PNG, BMP, ICON に対応しています。\n"
                                             u"現在、下記の Susie Plug-inを認識しています。"_s));
  SusiePath = Label(plugins, "SusiePath", QString());
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(u"Susie Plug-in 場所: "_s, plugins));
  row->addWidget(SusiePath, 1);
  pluginLayout->addLayout(row);
  SusiePluginList = new QListWidget(plugins);
  SusiePluginList->setObjectName(u"SusiePluginList"_s);
  pluginLayout->addWidget(SusiePluginList);
  layout->addWidget(plugins);
  connect(SusiePath, &QLabel::linkActivated, this, &TEnvironmentOptionForm::SusiePathLinkClick);

  auto *notices = new QGroupBox(u"通知の設定"_s, page);
  auto *noticeLayout = new QVBoxLayout(notices);
  noticeLayout->addWidget(Label(notices, "", u"Kestlineは、動作中に検知した特定の処理結果について、通知を発行します。\n"
                                             u"この通知はツールパネルの通知履歴に出力されます。"_s));
  // The two buttons share a parent, so Qt lets only one of them be checked. Values can therefore
  // read NoticeSilent alone.
  NoticeDefault = new QRadioButton(u"標準（アラートする）"_s, notices);
  NoticeDefault->setObjectName(u"NoticeDefault"_s);
  NoticeSilent = new QRadioButton(u"サイレントモード"_s, notices);
  NoticeSilent->setObjectName(u"NoticeSilent"_s);
  noticeLayout->addWidget(NoticeDefault);
  noticeLayout->addWidget(NoticeSilent);
  layout->addWidget(notices);
}

void TEnvironmentOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Loads only on the first show. A later show event must not replace entries that are not applied
  // yet with the stored ones.
  if (!FShown)
    FormShow();
}

// Takes up MiniIcon, PluginFolder, PluginFormats and DataFolder, so these have to be set before
// the dialog first appears. The order matters: the lists are filled and the values loaded first,
// and the enabled states are worked out from them at the end.
void TEnvironmentOptionForm::FormShow() {
  FShown = true;
  ShowTreeIcons();
  FillScriptFiles();
  FillSpecialwords();
  AssistPages->LoadWordList();
  FillStyleDefinitions();
  // The path stands both as the link target and as the visible text, and arg replaces both places.
  // It is escaped because the label reads it as HTML: a folder "A&B" has to be written as
  // "A&amp;B".
  SusiePath->setText(u"<a href=\"%1\">%1</a>"_s.arg(PluginFolder.toHtmlEscaped()));
  SusiePluginList->clear();
  // With no plug-in found, the list gets a single line that says so and does not stay blank.
  SusiePluginList->addItems(PluginFormats.isEmpty() ? QStringList{u"見つかりませんでした"_s} : PluginFormats);

  const int page = LoadPageIndex();
  // An index of a page that is not in the tree shows the first page.
  bool listed = false;
  // Only nodes with a parent count. A group node has no index, and its empty data would read as 0
  // and pass for page 0.
  for (QTreeWidgetItemIterator it(OptionTree); *it; ++it)
    listed |= (*it)->parent() && (*it)->data(0, Qt::UserRole).toInt() == page;
  // The page is set directly on the stack and not by selecting a node, so the tree shows no
  // selection at first.
  PageControl->setCurrentIndex(listed ? page : PageFileSave);

  // Has to come before the click handlers further down, because they read the boxes that this call
  // and the next two fill.
  Show(Load());
  AssistPages->Show(AssistOptions::Load());
  ShowCoding(CodingOptions::Load());
  UserDirectory->setText(DataFolder);
  const QString documentation = WebAddressSetting(u"DocumentUrl"_s);
  // Without a configured address the sentence is shown as plain text, so there is nothing to
  // click. With one, the address is escaped before it goes into the link.
  LinkLabel1->setText(documentation.isEmpty()
                          ? u"詳しい設定方法はオンラインドキュメントをご覧下さい。"_s
                          : u"詳しい設定方法は<a href=\"%1\">オンラインドキュメント</a>をご覧下さい。"_s.arg(
                                documentation.toHtmlEscaped()));
  DefaultSaveExt->setToolTip(u"ファイルを保存する場面で拡張子を特に記述\r\nせずに保存を実行した場合に自動的に付けら\r\nれる拡張子を指定できます。"_s);
  AssistPages->SetHints();
  BackUp->setToolTip(u"複製：\r\n　保存時に xxxx.~xxx という名前で複製を作成します。\r\n遅延：\r\n　前回保存された内容を xxxx.~xxx という名前で保存し、その後新しい内容を実際に保存します。\r\n　常に前々回の保存内容が残っている状態になります。"_s);

  // Runs each handler once by hand to match the enabled states to the loaded values.
  UseFileLogClick();
  AssistPages->UseKeyAssistClick();
  RestoreTabsClick();
  AssistPages->UseActiveCodeHintClick();
  OptionTree->expandAll();
  // Clears the selection after the nodes are expanded. OptionTreeChange ignores the null node, so
  // the page chosen above stays open, and the first click on a node then counts as a change.
  OptionTree->setCurrentItem(nullptr);
  IndentAttrClick();
  CssModifyStyleClick();
  AssistPages->UseSmartEditClick();
  AssistPages->SmartTagSelectClick();
  UseAutoSaveClick();
  FormatUseIndentClick();
}

// Copies the general settings into the widgets and is the counterpart of Values. It leaves the
// enabled states alone, so FormShow has to run the click handlers afterwards.
void TEnvironmentOptionForm::Show(const TGeneralOptionValues &v) {
  DefaultSaveExt->setCurrentText(v.DefaultExt);
  TrimWhenSave->setChecked(v.Trim);
  UseAutoSave->setChecked(v.UseAutoSave);
  // The slider limits the value to its range. A stored 10 is shown as 30, and the next Apply
  // writes 30. AutoBackupInterval does the same with 60 and 180.
  AutoSaveInterval->setValue(v.AutoSaveInterval);
  Select(BackUpItems, v.BackUpType);
  AutoBackup->setChecked(v.AutoBackup);
  AutoBackupInterval->setValue(v.AutoBackupInterval);
  UseFileLog->setChecked(v.UseFileLog);
  FileLogMaxCount->setText(v.FileLogMaxCount);
  FileLogDeleteDay->setText(v.FileLogDeleteDay);
  LineBreakNewSave->setCurrentIndex(v.ReturnCodeNewFile);
  CharcodeNewSave->setCurrentIndex(v.CharcodeNewFile);
  CharcodeSaveAs->setCurrentIndex(v.CharcodeSaveAs);
  CharcodeRead->setCurrentIndex(v.CharcodeRead);
  UseMetaCharsetOnSave->setChecked(v.UseMetaCharsetOnSave);
  UseMetaCharsetOnRead->setChecked(v.UseMetaCharsetOnRead);
  RestoreTabs->setChecked(v.RestoreTabs);
  RestoreLastTab->setChecked(v.RestoreLastTab);
  VersionCheck->setChecked(v.VersionCheck);
  (v.NoticeSilent ? NoticeSilent : NoticeDefault)->setChecked(true);
}

// Covers the general pages only, since ApplyClick gathers the coding settings through
// CodingValues. Disabled controls are read too, so an interval is kept while its feature is off.
TGeneralOptionValues TEnvironmentOptionForm::Values() const {
  TGeneralOptionValues v;
  v.DefaultExt = DefaultSaveExt->currentText();
  v.Trim = TrimWhenSave->isChecked();
  v.UseAutoSave = UseAutoSave->isChecked();
  v.AutoSaveInterval = AutoSaveInterval->value();
  // checkedId is -1 when no button is checked, and qMax turns that into 0, the first choice.
  v.BackUpType = qMax(0, BackUpItems->checkedId());
  v.AutoBackup = AutoBackup->isChecked();
  v.AutoBackupInterval = AutoBackupInterval->value();
  v.UseFileLog = UseFileLog->isChecked();
  v.FileLogMaxCount = FileLogMaxCount->text();
  v.FileLogDeleteDay = FileLogDeleteDay->text();
  v.ReturnCodeNewFile = LineBreakNewSave->currentIndex();
  v.CharcodeNewFile = CharcodeNewSave->currentIndex();
  v.CharcodeSaveAs = CharcodeSaveAs->currentIndex();
  v.CharcodeRead = CharcodeRead->currentIndex();
  v.UseMetaCharsetOnSave = UseMetaCharsetOnSave->isChecked();
  v.UseMetaCharsetOnRead = UseMetaCharsetOnRead->isChecked();
  v.RestoreTabs = RestoreTabs->isChecked();
  v.RestoreLastTab = RestoreLastTab->isChecked();
  v.VersionCheck = VersionCheck->isChecked();
  v.NoticeSilent = NoticeSilent->isChecked();
  return v;
}

bool TEnvironmentOptionForm::ApplyClick() {
  ScriptFileNotice();
  // An empty extension is replaced in the box itself and before Values runs, so the stored value
  // and the one on screen agree.
  if (DefaultSaveExt->currentText().isEmpty())
    DefaultSaveExt->setCurrentText(u"htm"_s);
  // All three sets are read from the widgets before the first write, so the store works on copies
  // that do not change in between.
  const TGeneralOptionValues values = Values();
  const TCodingOptionValues coding = CodingValues();
  const std::vector<TSpecialwordEntry> specialwords = SpecialwordEntries();
  // The steps share one guarded call, so the user gets at most one report. If a step throws, the
  // later ones are skipped, and nothing here undoes what the earlier ones have done.
  if (!OptionIni::StoreOrReport(this, [&] {
        Store(values);
        CodingOptions::StoreScript(coding);
        AssistPages->StoreSmartEditKeys();
        CodingOptions::StoreFormat(coding);
        AssistPages->StoreKeyAssistKeys();
        CodingOptions::StoreMarkup(coding);
        CodingOptions::StoreInspector(coding);
        AssistPages->SaveWordList();
        SpecialwordList::Store(specialwords);
      }))
    return false;
  // Called only after every step has succeeded, because the program is meant to take up what was
  // just stored. Without the hook the settings are stored and nothing else happens.
  if (ReloadSettings)
    ReloadSettings();
  return true;
}

void TEnvironmentOptionForm::Button1Click() {
  // OK is Apply followed by closing. If storing fails the dialog stays open with the entries
  // intact.
  if (ApplyClick())
    accept();
}

void TEnvironmentOptionForm::Button2Click() { reject(); }

// Every way of closing (OK, キャンセル, Escape, the window's close box) ends here.
void TEnvironmentOptionForm::done(int result) {
  // Runs before the base class hides the dialog, so a write error can still be reported over a
  // visible window.
  FormClose();
  QDialog::done(result);
}

void TEnvironmentOptionForm::FormClose() {
  // The result is ignored on purpose of closing: if the page index cannot be written, the user is
  // told and the dialog closes all the same. The index is stored after a cancel too, since it is
  // not one of the edited settings.
  OptionIni::StoreOrReport(this, [this] { StorePageIndex(PageControl->currentIndex()); });
}

// Group nodes show the window's folder image, page nodes its mark.
void TEnvironmentOptionForm::ShowTreeIcons() {
  // The image source is optional, and without it the tree simply shows text.
  if (!MiniIcon)
    return;
  for (QTreeWidgetItemIterator it(OptionTree); *it; ++it)
    (*it)->setIcon(0, MiniIcon((*it)->parent() ? 4 : 15));
}

void TEnvironmentOptionForm::OptionTreeChange(QTreeWidgetItem *node) {
  // The node is null when FormShow clears the selection, and it has no parent when a group is
  // clicked. In both cases the current page stays.
  if (node && node->parent())
    PageControl->setCurrentIndex(node->data(0, Qt::UserRole).toInt());
}

// RestoreLastTab narrows the restoring down to one file, so it means something only while
// RestoreTabs is checked. Its own check mark is kept when it is disabled.
void TEnvironmentOptionForm::RestoreTabsClick() { RestoreLastTab->setEnabled(RestoreTabs->isChecked()); }

// The end labels are switched together with the slider, so that the whole row looks inactive. The
// chosen interval itself is not changed.
void TEnvironmentOptionForm::UseAutoSaveClick() {
  for (QWidget *control : std::initializer_list<QWidget *>{AutoSaveInterval, AutoSavelLabel1, AutoSavelLabel2})
    control->setEnabled(UseAutoSave->isChecked());
}

// Works on two levels. With the file log on and AutoBackup off, the counts and the AutoBackup box
// can be used, but the slider and its labels stay disabled.
void TEnvironmentOptionForm::UseFileLogClick() {
  const bool on = UseFileLog->isChecked();
  for (QWidget *control : std::initializer_list<QWidget *>{
           AutoBackup, AutoBackupLabel, AutoBackupGroup, FileLogMaxCountLabel1, FileLogMaxCountLabel2,
           FileLogDeleteDayLabel1, FileLogDeleteDayLabel2, FileLogMaxCount, FileLogDeleteDay})
    control->setEnabled(on);
  // AutoBackup may still be checked while the log is off, so both conditions are needed.
  const bool timer = on && AutoBackup->isChecked();
  for (QWidget *control : std::initializer_list<QWidget *>{AutoBackupInterval, AutoBackup60, AutoBackup180})
    control->setEnabled(timer);
}

// The file log need not be tested again, because AutoBackup can be clicked only while
// UseFileLogClick has it enabled.
void TEnvironmentOptionForm::AutoBackupClick() {
  for (QWidget *control : std::initializer_list<QWidget *>{AutoBackupInterval, AutoBackup60, AutoBackup180})
    control->setEnabled(AutoBackup->isChecked());
}

// The target is the address that FormShow put into the link. Without an OpenLink hook a click does
// nothing.
void TEnvironmentOptionForm::LinkLabel1LinkClick(const QString &target) {
  if (OpenLink)
    OpenLink(target);
}

// Here the target is the plug-in folder and not a web address, so OpenLink has to cope with both
// kinds.
void TEnvironmentOptionForm::SusiePathLinkClick(const QString &target) {
  if (OpenLink)
    OpenLink(target);
}
