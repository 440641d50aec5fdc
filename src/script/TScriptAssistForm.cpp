/*
 * Shows the state of the script engine in a tool window with five tabs: errors, calls, variables,
 * include files and icons. The logs and variables are pushed in through AddError, ShowCallingLog
 * and ShowVariables, while the first showEvent runs FormShow, which restores the saved layout and
 * fetches icons and include files from FScript. Closing stores the layout, tells the host and
 * deletes the form, so a pointer to it must not be used afterwards. The error list's rows carry
 * their full message, from which the detail pane is filled.
 */
#include "script/TScriptAssistForm.h"

#include "platform/IniSettings.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("ScriptAssist");
// Serves both as the first height of the detail pane and as the value used when the settings hold
// none.
constexpr int DesignedPanelHeight = 120;

// The callers here pass no parent; the list gets its owner when it is put into a splitter or a
// page. Columns beyond the given widths keep their default width.
QTreeWidget *MakeReportList(QWidget *parent, const QStringList &columns,
                            const std::vector<int> &widths) {
  auto *list = new QTreeWidget(parent);
  list->setColumnCount(int(columns.size()));
  list->setHeaderLabels(columns);
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setSectionsClickable(false);
  for (size_t i = 0; i < widths.size(); ++i) list->setColumnWidth(int(i), widths[i]);
  return list;
}

// The layout makes the content a child of the page, and the page itself is owned by the tab widget
// once addTab takes it.
QWidget *MakePage(QWidget *content) {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(content);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA4));
  page->setPalette(palette);
  // Without this the page would not paint its own palette colour, and the one-pixel margin around
  // the content would not show as a grey frame.
  page->setAutoFillBackground(true);
  return page;
}

// Paints the calling-log rows through the form's shading rule.
class TCallLogDelegate : public QStyledItemDelegate {
 public:
  TCallLogDelegate(TScriptAssistForm &form, QObject *parent)
      : QStyledItemDelegate(parent), FForm(form) {}

 protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    // The base call must come first: it fills the option from the model, background included, and
    // would wipe out a shade set before it.
    QStyledItemDelegate::initStyleOption(option, index);
    FForm.CallLogCustomDrawItem(*option, index);
  }

 private:
  TScriptAssistForm &FForm;
};

}  // namespace

TScriptAssistForm::TScriptAssistForm(TKlsScript &script, QWidget *owner)
    : QDialog(owner, Qt::Tool), FScript(script) {
  // The form is destroyed after closing, so whatever must outlast it has to be saved in
  // closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("スクリプトアシスト"));
  setFont(QFont(QStringLiteral("メイリオ")));
  resize(648, 418);

  PageControl = new QTabWidget(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl);

  // The column order is fixed by use: AddError fills icon, kind, message, object, line and time in
  // this order, and ErrorLogListChange reads them back by number.
  ErrorLogList =
      MakeReportList(nullptr,
                     {QString(), QStringLiteral("種類"), QStringLiteral("解説"),
                      QStringLiteral("対象"), QStringLiteral("値"), QStringLiteral("検出時刻")},
                     {20, 110, 300, 85, 200, 120});
  DetailPanel = new QWidget;
  Memo = new QPlainTextEdit(DetailPanel);
  Memo->setReadOnly(true);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto *toolBar = new QToolBar(DetailPanel);
  OpenPastLog = new QToolButton(toolBar);
  OpenPastLog->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  toolBar->addWidget(OpenPastLog);
  auto *detailLayout = new QVBoxLayout(DetailPanel);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(toolBar);
  detailLayout->addWidget(Memo);
  Splitter = new QSplitter(Qt::Vertical);
  Splitter->addWidget(ErrorLogList);
  Splitter->addWidget(DetailPanel);
  Splitter->setSizes({300, DesignedPanelHeight});
  ErrorLogPage = MakePage(Splitter);

  CallLog = MakeReportList(nullptr,
                           {QStringLiteral("ファイル名"), QStringLiteral("種類"),
                            QStringLiteral("内容"), QStringLiteral("引数"), QStringLiteral("時刻")},
                           {100, 60, 300, 300, 120});
  // MakeReportList turns the branch marks off; here the entries hang under group rows that can be
  // folded.
  CallLog->setRootIsDecorated(true);
  // A view does not own its delegate, so CallLog is given as the parent to have it deleted with
  // the list.
  CallLog->setItemDelegate(new TCallLogDelegate(*this, CallLog));
  TabSheet2 = MakePage(CallLog);

  VarList = new QPlainTextEdit;
  VarList->setReadOnly(true);
  QFont fixed(QStringLiteral("ＭＳ ゴシック"));
  fixed.setPixelSize(12);
  VarList->setFont(fixed);
  TabSheet1 = MakePage(VarList);

  IncludeList = new QListWidget;
  IncludeList->setUniformItemSizes(true);
  TabSheet3 = MakePage(IncludeList);

  IconList = new QListWidget;
  IconList->setViewMode(QListView::ListMode);
  TabSheet4 = MakePage(IconList);

  PageControl->addTab(ErrorLogPage, QStringLiteral("エラーログ"));
  PageControl->addTab(TabSheet2, QStringLiteral("呼び出し履歴"));
  PageControl->addTab(TabSheet1, QStringLiteral("変数"));
  PageControl->addTab(TabSheet3, QStringLiteral("インクルードファイル"));
  PageControl->addTab(TabSheet4, QStringLiteral("アイコン"));

  connect(ErrorLogList, &QTreeWidget::itemSelectionChanged, this,
          &TScriptAssistForm::ErrorLogListChange);
  connect(OpenPastLog, &QToolButton::clicked, this, &TScriptAssistForm::OpenPastLogClick);
}

void TScriptAssistForm::AddError(bool warning, const QString &kind, const QString &message,
                                 const QString &object, const QString &line, const QString &time,
                                 bool takeFocus) {
  // One row per entry: the message's line breaks are shown as blanks there
  // and kept for the detail pane.
  QString shown = message;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  auto *item = new QTreeWidgetItem({QString(), kind, shown, object, line, time});
  // The row shows a one-line form, while the original with its line breaks is kept here for
  // ErrorLogListChange to split again.
  item->setData(2, Qt::UserRole, message);
  item->setIcon(0, style()->standardIcon(warning ? QStyle::SP_MessageBoxWarning
                                                 : QStyle::SP_MessageBoxCritical));
  // Inserted at the top, so the newest error comes first.
  ErrorLogList->insertTopLevelItem(0, item);
  ErrorLogList->setCurrentItem(item);
  // Called directly as well as through the selection signal, so the detail pane shows the new
  // entry even if no selection change is reported.
  ErrorLogListChange();
  if (takeFocus) {
    raise();
    activateWindow();
  }
}

// Rebuilds the whole tree. An "ID" entry opens a group and the entries after it go beneath it
// until the next "ID"; those before the first one become top-level rows.
void TScriptAssistForm::ShowCallingLog(const std::vector<TKlsCallingLog> &log) {
  CallLog->setUpdatesEnabled(false);
  CallLog->clear();
  QTreeWidgetItem *group = nullptr;
  for (const TKlsCallingLog &entry : log) {
    if (entry.Kind == QLatin1String("ID")) {
      group = new QTreeWidgetItem(CallLog, {QStringLiteral("処理結果 (") + entry.Time + u')'});
      group->setData(0, Qt::UserRole, entry.Group);
      // Spanning and expanding need an item that is already in the tree, which the constructor
      // taking CallLog has seen to.
      group->setFirstColumnSpanned(true);
      group->setExpanded(true);
      continue;
    }
    const QStringList columns = {entry.File, entry.Kind, entry.Target, entry.Value, entry.Time};
    if (group)
      new QTreeWidgetItem(group, columns);
    else
      new QTreeWidgetItem(CallLog, columns);
  }
  CallLog->setUpdatesEnabled(true);
}

void TScriptAssistForm::ShowVariables(const QStringList &lines) {
  VarList->setPlainText(lines.join(u'\n'));
}

void TScriptAssistForm::ShowIncludeFiles(const QStringList &files) {
  IncludeList->clear();
  IncludeList->addItems(files);
}

void TScriptAssistForm::FormShow() {
  if (QWidget *owner = parentWidget())
    move(owner->pos() + QPoint(50, 50));
  PageControl->setCurrentIndex(
      Settings().ReadIniInteger(IniFile, Section, QStringLiteral("Page"), 0));
  const int height = Settings().ReadIniInteger(IniFile, Section, QStringLiteral("PanelHeight"),
                                               DesignedPanelHeight);
  const QList<int> sizes = Splitter->sizes();
  // The panes' total height is kept and divided anew: from 300 and 120 with a saved height of 200
  // come 220 and 200. A saved height above the total leaves 0 for the list instead of a negative
  // size.
  Splitter->setSizes({std::max(0, sizes.value(0) + sizes.value(1) - height), height});
  IconList->clear();
  for (const auto &[index, icon] : FScript.Host().MenuIcons())
    new QListWidgetItem(icon, QString::number(index), IconList);
  QStringList files;
  for (const QString &file : FScript.IncludeFiles) files.append(file);
  ShowIncludeFiles(files);
  // Set on showing rather than in the constructor, so the path is the one in force when the window
  // first appears.
  OpenPastLog->setToolTip(
      QStringLiteral("過去ログを開く。\r\n現在のログも含めた過去に検出したエラーログを開きます。"
                     "\r\nログファイル名：") +
      FScript.LogFilePath());
}

// closeEvent calls this while the widgets still exist, since the splitter and the tabs are the
// only source of the values stored here.
void TScriptAssistForm::FormClose() {
  Settings().WriteIniInteger(IniFile, Section, QStringLiteral("PanelHeight"),
                             Splitter->sizes().value(1));
  Settings().WriteIniInteger(IniFile, Section, QStringLiteral("Page"), PageControl->currentIndex());
  FScript.Host().SetAssistWindowChecked(false);
}

void TScriptAssistForm::FormKeyDown(int key) {
  if (key == Qt::Key_Escape)
    close();
}

void TScriptAssistForm::ErrorLogListChange() {
  const QTreeWidgetItem *item = ErrorLogList->currentItem();
  // With no current row the pane keeps its text.
  if (!item)
    return;
  QStringList lines = {QStringLiteral("　　　　種類：") + item->text(1),
                       QStringLiteral("　　　対象行：") + item->text(4),
                       QStringLiteral("オブジェクト：") + item->text(3),
                       QStringLiteral("　　　　時刻：") + item->text(5), QString(64, u'-')};
  // The message is split at CR LF and joined with the other lines by a bare line feed, which the
  // text widget takes as its line break.
  lines += item->data(2, Qt::UserRole).toString().split(QStringLiteral("\r\n"));
  Memo->setPlainText(lines.join(u'\n'));
}

void TScriptAssistForm::OpenPastLogClick() {
  FScript.Host().ShellOpen(FScript.LogFilePath(), QString());
}

int TScriptAssistForm::CallLogRowIndex(const QModelIndex &index) const {
  // Top-level rows give -1. Its remainder by 2 is -1, not 1, so group headings and ungrouped
  // entries stay unshaded.
  if (!index.parent().isValid())
    return -1;
  int row = index.row();
  // Rows are numbered through all groups so that the shading does not restart in each: after a
  // group of three, the first row of the next has number 3 and is shaded.
  for (int group = 0; group < index.parent().row(); ++group)
    row += CallLog->topLevelItem(group)->childCount();
  return row;
}

void TScriptAssistForm::CallLogCustomDrawItem(QStyleOptionViewItem &option,
                                              const QModelIndex &index) const {
  // Every second entry (the second, fourth, ...) on a light shade.
  if (CallLogRowIndex(index) % 2 == 1)
    option.backgroundBrush = QColor(240, 240, 251);
}

void TScriptAssistForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Only the first showing restores the layout; hiding and showing the window again keeps the
  // place and tab the user has chosen.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TScriptAssistForm::closeEvent(QCloseEvent *event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TScriptAssistForm::keyPressEvent(QKeyEvent *event) {
  FormKeyDown(event->key());
  // Escape has already gone through close(), which leads to closeEvent and the saving there, so
  // QDialog's own Escape handling must not follow. The deletion waits for the event loop, which
  // keeps the form valid until this method returns.
  if (event->key() != Qt::Key_Escape)
    QDialog::keyPressEvent(event);
}
