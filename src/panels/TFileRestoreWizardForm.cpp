/*
 * Guides the user through restoring unsaved work from snapshot files in three pages: an
 * introduction, a list to choose from and a final confirmation. SnapshotFiles must be filled
 * before the dialog is shown, since FormShow builds FRows and the list from it, row for row. The
 * last step restores the selected rows and records the successes in Restored. However the dialog
 * ends, done runs FormDestroy once, which asks about snapshots that were not restored and clears
 * records that are no longer needed.
 */
#include "panels/TFileRestoreWizardForm.h"

#include "documents/TAppInfo.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Puts one label per line into a vertical layout and ends it with a stretch. BuildPages inserts
// further items by index, so the number of lines passed here fixes those indexes.
QWidget *TextPage(QWidget *parent, const QStringList &lines) {
  auto *page = new QWidget(parent);
  auto *layout = new QVBoxLayout(page);
  for (const QString &line : lines)
    layout->addWidget(new QLabel(line, page));
  layout->addStretch(1);
  return page;
}

QString Str(const char *text) { return QString::fromUtf8(text); }

}  // namespace

TFileRestoreWizardForm::TFileRestoreWizardForm(TAppInfo &appInfo, QWidget *owner)
    : QDialog(owner), FAppInfo(appInfo) {
  setWindowTitle(Str("ファイルの自動復元"));
  BuildPages();
}

TFileRestoreWizardForm::~TFileRestoreWizardForm() = default;

void TFileRestoreWizardForm::BuildPages() {
  resize(640, 420);
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(Str("ファイルの自動復元"), this);
  header->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 12px;"));
  layout->addWidget(header);

  Pages = new QStackedWidget(this);
  Page01 = TextPage(Pages, {Str("前回、ケストラインを正常に終了することができませんでした。"),
                            Str("自動バックアップされたファイルを元に作業結果をここで復元することが出来ます。"),
                            Str("前回、正常な終了を確認したにもかかわらず、"),
                            Str("この画面が表示されている場合はこのまま終了してください。")});
  auto *countRow = new QHBoxLayout();
  FileCount = new QLabel(Page01);
  countRow->addWidget(FileCount);
  countRow->addWidget(new QLabel(Str("個の復元可能ファイルが見つかりました。"), Page01));
  countRow->addStretch(1);
  // The cast relies on TextPage giving each page a QVBoxLayout.
  auto *page01Layout = static_cast<QVBoxLayout *>(Page01->layout());
  // The four labels hold indexes 0 to 3 and the stretch 4, so inserting at 4 and then at 5 puts
  // both items below the text and above the stretch.
  page01Layout->insertLayout(4, countRow);
  page01Layout->insertWidget(5, new QLabel(Str("復元処理を続けるには '次へ' をクリックしてください。"), Page01));

  Page02 = TextPage(Pages, {Str("復元可能なファイルの一覧です。復元するデータを選択してください。"),
                            Str("Ctrlキーを押しながら複数個を選択できます。"),
                            Str("バックアップ時刻が保存時刻よりも新しいデータを復元してください。")});
  RestoreList = new QTreeWidget(Page02);
  RestoreList->setRootIsDecorated(false);
  RestoreList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  RestoreList->setSelectionBehavior(QAbstractItemView::SelectRows);
  RestoreList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The rows must stay in the order of FRows, because RestoreSelected finds a row's data by its
  // index.
  RestoreList->header()->setSectionsClickable(false);
  RestoreList->setHeaderLabels({Str("ファイル名"), Str("最終バックアップ時刻"), Str("最終保存時刻"),
                                Str("保存場所")});
  const int widths[] = {120, 130, 130, 300};
  for (int column = 0; column < 4; ++column)
    RestoreList->setColumnWidth(column, widths[column]);
  auto *page02Layout = static_cast<QVBoxLayout *>(Page02->layout());
  // Three labels come first on this page, so the list goes to index 3 and the count row to 4.
  page02Layout->insertWidget(3, RestoreList, 1);
  auto *restoreRow = new QHBoxLayout();
  RestoreCount = new QLabel(QStringLiteral("0"), Page02);
  restoreRow->addWidget(RestoreCount);
  restoreRow->addWidget(new QLabel(Str("個のデータを復元します。"), Page02));
  restoreRow->addStretch(1);
  page02Layout->insertLayout(4, restoreRow);
  connect(RestoreList, &QTreeWidget::itemSelectionChanged, this,
          &TFileRestoreWizardForm::RestoreListChange);

  Page03 = TextPage(Pages, {Str("選択されたデータを復元します。"),
                            Str("内容を確認したのち実際の保存作業を行ってください。"),
                            Str("続けるには '実行' ボタンをクリックしてください。")});
  Pages->addWidget(Page01);
  Pages->addWidget(Page02);
  Pages->addWidget(Page03);
  layout->addWidget(Pages, 1);

  auto *buttons = new QHBoxLayout();
  Button1 = new QPushButton(Str("終了"), this);
  Preview = new QPushButton(Str("<< 戻る(&P)"), this);
  Next = new QPushButton(Str("次(&N) >>"), this);
  // Enter goes forward; it must never reach 終了 and its discard question.
  Button1->setAutoDefault(false);
  Preview->setAutoDefault(false);
  Next->setDefault(true);
  Next->setFocus();
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  buttons->addWidget(Preview);
  buttons->addWidget(Next);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &TFileRestoreWizardForm::Button1Click);
  connect(Preview, &QPushButton::clicked, this, &TFileRestoreWizardForm::PreviewClick);
  connect(Next, &QPushButton::clicked, this, &TFileRestoreWizardForm::NextClick);
}

// Gives the file's last write time as local time, or a fixed text when the path is empty or names
// no file.
QString TFileRestoreWizardForm::FileTimeText(const QString &path) {
  // By the name's bytes: a name that is no UTF-8 still finds its file.
  const NativePath::TFileStat file = NativePath::Stat(path);
  if (path.isEmpty() || !file.IsFile)
    return Str("既存ファイルなし");
  const QDateTime time = file.Modified.toLocalTime();
  const QDate date = time.date();
  const QTime clock = time.time();
  // The numbers are not padded: five past nine on 2 March 2024 gives "2024/3/2 9:5:0". This is
  // text for display and does not sort by time.
  return QStringLiteral("%1/%2/%3 %4:%5:%6")
      .arg(date.year())
      .arg(date.month())
      .arg(date.day())
      .arg(clock.hour())
      .arg(clock.minute())
      .arg(clock.second());
}

// Builds one row for each snapshot that the record file marks as unsaved work, in the order of the
// list passed in. The snapshot's path is also the name of its section.
std::vector<TRestoreRow> TFileRestoreWizardForm::ReadRows(const QStringList &snapshots,
                                                          const QString &restoreDatPath) {
  const TIniFile restore(restoreDatPath);
  std::vector<TRestoreRow> rows;
  for (const QString &snapshot : snapshots) {
    if (!TAppInfo::IsUnsavedSnapshot(restore, snapshot))
      continue;
    TRestoreRow row;
    row.Snapshot = snapshot;
    // An empty path means the document was never given a file; the caption, saved time and folder
    // then get fixed texts instead.
    row.FullPath = restore.ReadString(snapshot, QStringLiteral("FullPath"), QString());
    const QFileInfo document(row.FullPath);
    row.Caption = row.FullPath.isEmpty() ? Str("新規ファイル") : NativePath::ShownInLine(document.fileName());
    row.LastTime = restore.ReadString(snapshot, QStringLiteral("LastTime"), Str("記録なし"));
    row.SavedTime = FileTimeText(row.FullPath);
    row.Folder = row.FullPath.isEmpty() ? Str("未確定") : NativePath::ShownInLine(document.path());
    rows.push_back(row);
  }
  return rows;
}

void TFileRestoreWizardForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFileRestoreWizardForm::FormShow() {
  // The first page comes up before the list is cleared, so a selection change caused by the
  // clearing cannot disable Next.
  Pages->setCurrentWidget(Page01);
  Next->setFocus();
  Preview->setEnabled(false);
  FileCount->setText(QString::number(SnapshotFiles.size()));
  FRows = ReadRows(SnapshotFiles, FAppInfo.RestoreDatPath());
  RestoreList->clear();
  for (const TRestoreRow &row : FRows) {
    auto *item = new QTreeWidgetItem(RestoreList, {row.Caption, row.LastTime, row.SavedTime, row.Folder});
    item->setData(0, Qt::UserRole, row.Snapshot);
  }
}

void TFileRestoreWizardForm::NextClick() {
  if (Pages->currentWidget() == Page01) {
    Pages->setCurrentWidget(Page02);
    Preview->setEnabled(true);
    // A selection made earlier survives going back, so the button follows the present selection
    // instead of starting disabled.
    Next->setEnabled(!RestoreList->selectedItems().isEmpty());
  } else if (Pages->currentWidget() == Page02) {
    Pages->setCurrentWidget(Page03);
    Next->setText(Str("実行(&E)"));
  } else {
    // Must come before accept, which leads to FormDestroy: that treats each row not yet in
    // Restored as left over.
    RestoreSelected();
    accept();
  }
}

void TFileRestoreWizardForm::PreviewClick() {
  if (Pages->currentWidget() == Page02) {
    Pages->setCurrentWidget(Page01);
    Preview->setEnabled(false);
    // Next may have been disabled on the second page for lack of a selection, and the first page
    // needs it.
    Next->setEnabled(true);
  } else if (Pages->currentWidget() == Page03) {
    Pages->setCurrentWidget(Page02);
    Next->setText(Str("次(&N)"));
  }
}

// Goes through done like the other ways out, so the question about leftover snapshots is asked
// here too.
void TFileRestoreWizardForm::Button1Click() { reject(); }

void TFileRestoreWizardForm::RestoreListChange() {
  const int selected = int(RestoreList->selectedItems().size());
  RestoreCount->setText(QString::number(selected));
  // Only the second page depends on the selection; on the others the button keeps its state.
  if (Pages->currentWidget() == Page02)
    Next->setEnabled(selected != 0);
}

// Restores the selected rows from top to bottom. A snapshot is deleted only after its restore
// succeeded; a failed one stays and is counted among the leftovers in FormDestroy.
void TFileRestoreWizardForm::RestoreSelected() {
  for (int index = 0; index < RestoreList->topLevelItemCount(); ++index) {
    if (!RestoreList->topLevelItem(index)->isSelected())
      continue;
    const TRestoreRow &row = FRows[size_t(index)];
    if (RestoreRow(row)) {
      Restored << row.Snapshot;
      DeleteSnapshot(row.Snapshot);
    }
  }
}

bool TFileRestoreWizardForm::RestoreRow(const TRestoreRow &row) {
  return FAppInfo.RestoreSnapshot(row.Snapshot);
}

// Removes the snapshot file together with its section in the record file, so that neither is left
// without the other.
void TFileRestoreWizardForm::DeleteSnapshot(const QString &snapshot) {
  NativePath::RemoveFile(snapshot);
  TIniFile(FAppInfo.RestoreDatPath()).EraseSection(snapshot);
}

void TFileRestoreWizardForm::done(int result) {
  // Both accept and reject end up here. The cleanup runs before the base class hides the dialog,
  // so its message box still has a visible owner.
  FormDestroy();
  QDialog::done(result);
}

void TFileRestoreWizardForm::FormDestroy() {
  // The question and the deletions must happen once only, even if done is called again.
  if (FCleanedUp)
    return;
  FCleanedUp = true;
  QStringList left;
  for (const TRestoreRow &row : FRows) {
    // Rows whose snapshot file has already gone are left out, so the number in the question counts
    // only files that can be discarded.
    if (!Restored.contains(row.Snapshot) && NativePath::Exists(row.Snapshot))
      left << row.Snapshot;
  }
  // The second button, No, is the default, so pressing Enter keeps the snapshots. Their files and
  // sections then remain, because the loop below passes over unsaved work.
  if (!left.isEmpty() &&
      MessageBox(this,
                 Str("復元しなかった ") + QString::number(left.size()) +
                     Str(" 個のファイルを破棄しますか？\r\n「いいえ」を選ぶと次回の起動時に再び確認します。"),
                 Str("KEST LINE"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
    for (const QString &snapshot : left) {
      DeleteSnapshot(snapshot);
      Discarded << snapshot;
    }
  }
  // Snapshots of documents that held no unsaved work are copies of their
  // files; they go unless an open tab still uses them.
  TIniFile restore(FAppInfo.RestoreDatPath());
  for (const QString &section : restore.ReadSections()) {
    if (TAppInfo::IsUnsavedSnapshot(restore, section))
      continue;
    // The file name without its last suffix is the tab's id, so a snapshot named "A1.tmp" belongs
    // to the tab "A1".
    if (FAppInfo.FindTabById(QFileInfo(section).completeBaseName()))
      continue;
    DeleteSnapshot(section);
  }
  // The sections are read again after the deletions, and the record file itself goes once none
  // remain.
  if (NativePath::Exists(FAppInfo.RestoreDatPath()) && TIniFile(FAppInfo.RestoreDatPath()).ReadSections().isEmpty())
    NativePath::RemoveFile(FAppInfo.RestoreDatPath());
}
