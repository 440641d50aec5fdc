// Document checks and search: find and replace in the active document, the
// repeat commands, the quick search box and go to line.
#include "mainwindow/frame/TKestline.h"

#include "checks/FileSearchForm.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "checks/SearchSensor.h"
#include "documents/TAppInfo.h"
#include "documents/TFileControl.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int RunCheckIcon = 140;
constexpr int SelectItemIcon = 141;

// A button of a check page's tool bar; disabled until a handler connects it.
QAction *AddPageButton(QToolBar *bar, const char *name, const QString &hint, const QIcon &icon) {
  auto *button = bar->addAction(icon, hint);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setEnabled(false);
  return button;
}

QAction *AddMenuItem(QMenu *menu, const char *name, const QString &caption) {
  QAction *item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setEnabled(false);
  return item;
}

// The list's context menu opens on a right click over it.
void AttachContextMenu(QTreeWidget *list, QMenu *menu) {
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu, [list, menu](QPoint at) {
    menu->popup(list->viewport()->mapToGlobal(at));
  });
}

}  // namespace

// Runs while the engines are made, after the markup library.
void TKestline::ConnectChecks() {
  Search = std::make_unique<TSearch>(this, Memo);
  Search->WordAtCaret = [this] { return GetWordAtCaret(Memo); };
  MenuHooks.LastSearchText = [this] { return Search ? Search->Options().SearchText : QString(); };

  HtmlValidationSensor = std::make_unique<THtmlValidationSensor>(Memo, ValidatorListView);
  HtmlValidationSensor->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  HtmlValidationSensor->ShowReadyHint();
  AddPageButton(ValidatorToolBar, "RunValidator", u"最新の情報に更新"_s,
                SmallIconList.Icon(RunCheckIcon));
  AddPageButton(ValidatorToolBar, "ModifyValidator", u"修正/選択"_s,
                SmallIconList.Icon(SelectItemIcon));
  HtmlValidatoinSensorMenu = new QMenu(this);
  HtmlValidatoinSensorMenu->setObjectName(u"HtmlValidatoinSensorMenu"_s);
  AddMenuItem(HtmlValidatoinSensorMenu, "ValidatorSelectError", u"選択(&S)"_s);
  AddMenuItem(HtmlValidatoinSensorMenu, "ValidatorSeeDetail", u"修正ガイドライン(&D)"_s);
  HtmlValidatoinSensorMenu->addSeparator();
  AddMenuItem(HtmlValidatoinSensorMenu, "ValidatorRefresh", u"最新の情報に更新(&R)"_s);
  AttachContextMenu(ValidatorListView, HtmlValidatoinSensorMenu);
  ConnectSearchSensor();
}

void TKestline::ConnectSearchSensor() {
  QAction *checkBox = nullptr;
  for (QAction *action : KeywordSearchToolBar->actions())
    if (KeywordSearchToolBar->widgetForAction(action) == SearchSensorUpperLowerChar)
      checkBox = action;
  const auto insert = [&](QAction *action) { KeywordSearchToolBar->insertAction(checkBox, action); };
  QAction *run = AddPageButton(KeywordSearchToolBar, "RunSearchSensor", u"検索実行"_s,
                               SmallIconList.Icon(RunCheckIcon));
  QAction *modify = AddPageButton(KeywordSearchToolBar, "ModifySearchSensor", u"修正/選択"_s,
                                  SmallIconList.Icon(SelectItemIcon));
  insert(run);
  insert(modify);
  auto *caption = new QLabel(u" 検索文字:"_s, KeywordSearchToolBar);
  KeywordSearchToolBar->insertWidget(checkBox, caption);
  KeywordSearchBox = new QComboBox(KeywordSearchToolBar);
  KeywordSearchBox->setObjectName(u"KeywordSearchBox"_s);
  KeywordSearchBox->setEditable(true);
  KeywordSearchBox->setCompleter(nullptr);
  KeywordSearchBox->setInsertPolicy(QComboBox::NoInsert);
  KeywordSearchBox->setMinimumWidth(int(ScaleX(200)));
  KeywordSearchToolBar->insertWidget(checkBox, KeywordSearchBox);
  auto *upperLower = static_cast<QCheckBox *>(SearchSensorUpperLowerChar);
  upperLower->setText(u"大文字小文字を区別(&C)"_s);
  upperLower->setChecked(Settings().ReadIniInteger(u"Kestline.ini"_s, u"SEARCHSENSOR"_s,
                                                   u"UpperLowerChar"_s, 1) != 0);

  SearchSensor = std::make_unique<TSearchSensor>(Memo, KeywordSearchListView, KeywordSearchBox);
  SearchSensor->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  SearchSensor->ActiveFileName = [this] { return AppInfo->GetActiveFileName(); };
  SearchSensor->OpenFile = [this](const QString &path) { OpenFile(path, omOpenOrActivate); };
  connect(KeywordSearchBox->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { RunSearchSensorClick(); });
  connect(upperLower, &QCheckBox::clicked, this, [this] { SearchSensorUpperLowerCharClick(); });

  SearchSensorMenu = new QMenu(this);
  SearchSensorMenu->setObjectName(u"SearchSensorMenu"_s);
  AddMenuItem(SearchSensorMenu, "SearchSensorSelect", u"この項目を選択(&S)"_s);
  AddMenuItem(SearchSensorMenu, "SearchSensorCopy", u"コピー(&C)"_s);
  SearchSensorMenu->addSeparator();
  AddMenuItem(SearchSensorMenu, "SearchSensorRefresh", u"最新の情報に更新(&R)"_s);
  SearchSensorMenu->addSeparator();
  auto *styles = new QActionGroup(SearchSensorMenu);
  for (QAction *item : {AddMenuItem(SearchSensorMenu, "SearchSensorDetail", u"詳細表示(&D)"_s),
                        AddMenuItem(SearchSensorMenu, "SearchSensorSimple", u"簡易表示(&S)"_s)}) {
    item->setCheckable(true);
    styles->addAction(item);
  }
  connect(SearchSensorMenu, &QMenu::aboutToShow, this, [this] { SearchSensorMenuPopup(); });
  AttachContextMenu(KeywordSearchListView, SearchSensorMenu);
}

// Once the main menu exists.
void TKestline::ConnectCheckCommands() {
  const struct {
    const char *Item;
    void (TKestline::*Handler)();
  } commands[] = {
      {"FindWords", &TKestline::FindWordsClick},
      {"FindNext", &TKestline::FindNextClick},
      {"FindToTop", &TKestline::FindToTopClick},
      {"FindToBottom", &TKestline::FindToBottomClick},
      {"ReplaceWords", &TKestline::ReplaceWordsClick},
      {"LineJump", &TKestline::LineJumpClick},
      {"ShowHtmlValidationSensor", &TKestline::ShowHtmlValidationSensorClick},
      {"RunValidator", &TKestline::RunValidatorClick},
      {"ValidatorRefresh", &TKestline::RunValidatorClick},
      {"ModifyValidator", &TKestline::ModifyValidatorClick},
      {"ValidatorSelectError", &TKestline::ModifyValidatorClick},
      {"ValidatorSeeDetail", &TKestline::ValidatorSeeDetailClick},
      {"ShowKeywordSensor", &TKestline::ShowKeywordSensorClick},
      {"UseSearchSensor", &TKestline::UseSearchSensorClick},
      {"FileSearch", &TKestline::FindInsideFilesClick},
      {"RunSearchSensor", &TKestline::RunSearchSensorClick},
      {"SearchSensorRefresh", &TKestline::RunSearchSensorClick},
      {"ModifySearchSensor", &TKestline::ModifySearchSensorClick},
      {"SearchSensorSelect", &TKestline::ModifySearchSensorClick},
      {"SearchSensorCopy", &TKestline::SearchSensorCopyClick},
      {"SearchSensorDetail", &TKestline::SearchSensorDetailClick},
      {"SearchSensorSimple", &TKestline::SearchSensorSimpleClick},
  };
  for (const auto &command : commands) {
    const auto handler = command.Handler;
    ConnectMenuItem(QString::fromLatin1(command.Item), [this, handler] { (this->*handler)(); });
  }
}

void TKestline::ReleaseChecks() {
  SearchSensor.reset();
  HtmlValidationSensor.reset();
  MenuHooks.LastSearchText = nullptr;
  Search.reset();
}

bool TKestline::InReplace() const { return Search && Search->Options().Replacing; }

void TKestline::FindWordsClick() {
  Search->ShowSearchDialog();
  UpdateToolButtonStates();
}

void TKestline::ReplaceWordsClick() {
  Search->ShowReplaceDialog();
  // The caret display waited for the run's end.
  MemoViewChanged(Memo);
}

void TKestline::FindNextClick() { Search->FindNext(); }

void TKestline::FindToTopClick() { Search->FindToTop(); }

void TKestline::FindToBottomClick() { Search->FindToBottom(); }

void TKestline::LineJumpClick() {
  TLineJumpForm form(this, Memo);
  form.exec();
  Memo->setFocus();
}

void TKestline::QuickSearchBoxRightButtonClick() {
  Memo->SetSearchText(QuickSearchBox->text());
  if (Search)
    Search->QuickSearch(QuickSearchBox->text());
}

void TKestline::ShowToolSheetPage(QWidget *sheet) {
  ToolPanel->setVisible(true);
  BottomSplitter->setVisible(true);
  ToolPageControl->setCurrentWidget(sheet);
  UpdateToolButtonStates();
}

void TKestline::ShowHtmlValidationSensorClick() { ShowToolSheetPage(SheetValidator); }

void TKestline::RunValidatorClick() { HtmlValidationSensor->Run(); }

void TKestline::ModifyValidatorClick() { HtmlValidationSensor->SelectErrorInEditor(); }

void TKestline::ValidatorSeeDetailClick() { HtmlValidationSensor->ShowDetail(); }

void TKestline::ShowKeywordSensorClick() { ShowToolSheetPage(SheetKeywordSensor); }

void TKestline::UseSearchSensorClick() {
  ShowKeywordSensorClick();
  KeywordSearchBox->setFocus();
}

void TKestline::RunSearchSensorClick() {
  const QString keyword = KeywordSearchBox->currentText();
  std::vector<QString> items;
  for (int i = 0; i < KeywordSearchBox->count(); ++i)
    items.push_back(KeywordSearchBox->itemText(i));
  THtmlMethod::AddRecent(items, keyword, 30);
  KeywordSearchBox->clear();
  for (const QString &item : items)
    KeywordSearchBox->addItem(item);
  KeywordSearchBox->setEditText(keyword);
  SearchSensor->Run(false, keyword);
}

void TKestline::ModifySearchSensorClick() { SearchSensor->JumpToSelected(); }

void TKestline::SearchSensorCopyClick() {
  if (const QTreeWidgetItem *row = SearchSensor->SelectedHit())
    QApplication::clipboard()->setText(row->text(0));
}

void TKestline::SearchSensorDetailClick() {
  SearchSensor->SetReportStyle(true);
  WriteIniString(u"Kestline.ini"_s, u"SEARCHSENSOR"_s, u"ViewStyle"_s, u"1"_s);
}

void TKestline::SearchSensorSimpleClick() {
  SearchSensor->SetReportStyle(false);
  WriteIniString(u"Kestline.ini"_s, u"SEARCHSENSOR"_s, u"ViewStyle"_s, u"0"_s);
}

void TKestline::SearchSensorUpperLowerCharClick() {
  const bool on = static_cast<QCheckBox *>(SearchSensorUpperLowerChar)->isChecked();
  WriteIniInteger(u"Kestline.ini"_s, u"SEARCHSENSOR"_s, u"UpperLowerChar"_s, on ? 1 : 0);
  SearchSensor->LoadSettings();
}

// Select and copy act on a hit row only; the radio item shows the list's style.
void TKestline::SearchSensorMenuPopup() {
  const bool hit = SearchSensor->SelectedHit() != nullptr;
  FindMenuItem(u"SearchSensorSelect"_s)->setEnabled(hit);
  FindMenuItem(u"SearchSensorCopy"_s)->setEnabled(hit);
  FindMenuItem(SearchSensor->ReportStyle() ? u"SearchSensorDetail"_s : u"SearchSensorSimple"_s)
      ->setChecked(true);
}

void TKestline::FindInsideFilesClick() {
  TFileSearchForm form(this, SearchSensor.get());
  form.CurrentFolder = [this] { return CurrentFolder(); };
  form.BrowseForFolder = [this](QWidget *owner, QString &path, const QString &start) {
    return BrowseForFolder(owner, path, start);
  };
  form.CurrentText = [this] { return Memo->Text(); };
  form.ActiveFileName = [this] { return AppInfo->GetActiveFileName(); };
  form.ShowKeywordPage = [this] { ShowKeywordSensorClick(); };
  form.TabEntries = [this] {
    std::vector<TFileSearchEntry> entries;
    const TTabItem *active = AppInfo->GetActiveTab();
    for (int i = 0; i < AppInfo->TabCount(); ++i) {
      const TTabItem *tab = AppInfo->GetTabAt(i);
      if (!tab || tab->FullPath.isEmpty())
        continue;
      if (tab == active) {
        entries.push_back({tab->FullPath, QString(), true});
        continue;
      }
      const QString snapshot = QDir(AppInfo->TempFolder).filePath(tab->Id + u".tmp"_s);
      const bool useSnapshot = tab->Modified && QFileInfo::exists(snapshot);
      entries.push_back({tab->FullPath, useSnapshot ? snapshot : QString(), false});
    }
    return entries;
  };
  // Files are decoded by detection without the encoding question; binary
  // files are skipped.
  form.ReadFile = [this](const QString &path, QString &text) {
    if (TFileControl::IsBinaryFile(path) != 0)
      return false;
    TFileLoadResult result;
    return AppInfo->FileControl->Load(path, text, result, true, 0);
  };
  form.exec();
  UpdateToolButtonStates();
}
