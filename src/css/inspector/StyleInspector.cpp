/*
 * Shows the CSS rule at the caret of an editor as a two-column grid and writes changed values back
 * into that rule. A definitions file fills Sheets, the grid rows are made from Sheets, and
 * RefreshFromEditor copies the declarations of the rule into both. Edits come from the in-place
 * editor, the drop-down list or the context menu; each updates the TSheet first and then goes
 * through WriteRuleBack, which looks the rule up again before it writes. FFilling marks changes
 * the code itself makes to cells, Writing blocks nested writes, and FInRule tells whether there is
 * a rule to work on. BuildControls has to run before anything else touches the grid, and a load
 * has to succeed before a refresh reads rules.
 */
#include "css/inspector/StyleInspector.h"

#include "css/colors/ColorServices.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/FavoriteColor.h"
#include "markup/CssColor.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "tags/values/CommonCNumDlg.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/values/CommonValueDialogs.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString IniName = u"Kestline.ini"_s;
const QString Section = u"STYLEINSPECTOR"_s;
// Shared by all inspectors in the process and read again from the settings at the end of each
// LoadInspectorFile.
bool AutoActiveFlag = true;

// The kinds a choice can name instead of a literal value. EditValueByKind and DefaultValueDialog
// compare against the same strings, so a kind added only here would get a caption, but choosing it
// would hand back the old value.
const std::pair<const char *, const char *> KindNames[] = {
    {"%str", "テキスト"},         {"%num", "数値"},     {"%spath", "ファイルパス"},
    {"%ipath", "画像パス"},       {"%font", "フォント"}, {"%color", "カラーコード"},
};

// An empty result means the text is no kind; OpenDropDown then shows the text itself. The match is
// exact, including case.
QString KindCaption(const QString &item) {
  for (const auto &[kind, caption] : KindNames)
    if (item == QLatin1String(kind))
      return QString::fromUtf8(caption);
  return {};
}

// Keywords that name no colour of their own. SwatchIcon draws all three with the swatch of
// "transparent".
bool IsHatched(const QString &value) {
  return value == u"transparent"_s || value == u"none"_s || value == u"inherit"_s;
}

// The value cell's editor reports when it opens and every change the user
// makes to its text; filling it with the cell's value is no change. Escape
// closes the editor without committing: the grid then shows the value the
// cell started with, and the rule, which followed the typing, is given it
// back.
class TValueCellDelegate : public QStyledItemDelegate {
 public:
  using TEdit = std::function<void(int row, const QString &text)>;
  TValueCellDelegate(QObject *parent, std::function<void()> onBegin, TEdit onEdit,
                     TEdit onRevert)
      : QStyledItemDelegate(parent), FOnBegin(std::move(onBegin)), FOnEdit(std::move(onEdit)),
        FOnRevert(std::move(onRevert)) {
    connect(this, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
              // Qt closes the editor with this hint on Escape, while a commit uses other hints.
              // Row and starting text are read from the editor's own properties, so the handler
              // does not depend on which cell is current by then.
              if (hint == QAbstractItemDelegate::RevertModelCache && editor)
                FOnRevert(editor->property(RowProperty).toInt(),
                          editor->property(StartProperty).toString());
            });
  }
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      // Runs before the first keystroke reaches the editor, so the undo mark taken here lies
      // before every write the typing causes.
      FOnBegin();
      line->setProperty(RowProperty, index.row());
      line->setProperty(StartProperty, index.data(Qt::EditRole).toString());
      // textEdited, unlike textChanged, is not emitted for setText, which is what keeps the
      // initial filling of the editor from being reported as typing.
      QObject::connect(line, &QLineEdit::textEdited, line,
                       [onEdit = FOnEdit, row = index.row()](const QString &text) {
                         onEdit(row, text);
                       });
    }
    return editor;
  }

 private:
  static constexpr const char *RowProperty = "InspectorRow";
  static constexpr const char *StartProperty = "InspectorStartValue";
  std::function<void()> FOnBegin;
  TEdit FOnEdit;
  TEdit FOnRevert;
};

QIcon SwatchIcon(const QString &value) {
  const QString shown = IsHatched(value) ? u"transparent"_s : value;
  return QIcon(QPixmap::fromImage(TFavoriteColor::SwatchImage(shown, 16, 16)));
}

}  // namespace

// The search box may be null and is tested wherever it is used. The column width can only be set
// after BuildControls, which creates the grid; without a stored width the first column gets 100
// scaled pixels.
TStyleInspector::TStyleInspector(QWidget *owner, QLineEdit *searchBox, TMarkupEditor &editor,
                                 THtmlMethod &htmlMethod, QWidget *container,
                                 const QString &inspectorFolder)
    : QObject(owner), SearchBox(searchBox), FEditor(editor), FHtmlMethod(htmlMethod),
      FOwner(owner), FInspectorFolder(inspectorFolder) {
  BuildControls(container);
  Grid->setColumnWidth(0, Settings().ReadIniInteger(IniName, Section, u"SplitWidth"_s,
                                                    ColorEnv::ScaleX(100)));
}

TStyleInspector::~TStyleInspector() {
  // Grid is null here when the container was destroyed first; there is then no width left to save.
  if (Grid)
    WriteWhileClosing([this] { Settings().WriteIniInteger(IniName, Section, u"SplitWidth"_s, Grid->columnWidth(0)); });
  // The panel is created without a parent, so no other widget deletes it.
  delete DropDownPanel;
}

void TStyleInspector::BuildControls(QWidget *container) {
  // An existing vertical layout of the container is reused, and the splitter is added after
  // whatever it already holds.
  auto *layout = qobject_cast<QVBoxLayout *>(container->layout());
  if (!layout) {
    layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  auto *splitter = new QSplitter(Qt::Vertical, container);
  splitter->setObjectName(u"DescriptionSplitter"_s);
  Grid = new QTableWidget(0, 2, splitter);
  // The container may go first (a window whose building failed half way).
  connect(Grid, &QObject::destroyed, this, [this] { Grid = nullptr; });
  Grid->setObjectName(u"StyleInspector"_s);
  Grid->horizontalHeader()->hide();
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->verticalHeader()->setDefaultSectionSize(ColorEnv::ScaleY(20));
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out on purpose of these triggers: cellDoubleClicked goes to
  // EditCurrentCell, which decides between the drop-down list and the in-place editor.
  Grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Without an UndoMark callback the mark is -1, and GridRevertEdit then writes the starting value
  // back instead of rolling the history back.
  Grid->setItemDelegateForColumn(
      1, new TValueCellDelegate(
             Grid, [this] { FEditUndoMark = UndoMark ? UndoMark() : -1; },
             [this](int row, const QString &text) { GridSetEditText(row, text); },
             [this](int row, const QString &start) { GridRevertEdit(row, start); }));
  Grid->viewport()->installEventFilter(this);
  DescriptionPanel = new QFrame(splitter);
  DescriptionPanel->setObjectName(u"DescriptionPanel"_s);
  auto *description = new QVBoxLayout(DescriptionPanel);
  description->setContentsMargins(0, 0, 0, 0);
  description->setSpacing(0);
  DescriptionCaption = new QLabel(u"属性の解説欄"_s, DescriptionPanel);
  DescriptionCaption->setObjectName(u"DescriptionCaption"_s);
  DescriptionCaption->setFixedHeight(ColorEnv::ScaleY(22));
  DescriptionMemo = new QPlainTextEdit(u"項目を選択するとここに解説を表示します"_s, DescriptionPanel);
  DescriptionMemo->setObjectName(u"DescriptionMemo"_s);
  DescriptionMemo->setReadOnly(true);
  description->addWidget(DescriptionCaption);
  description->addWidget(DescriptionMemo);
  // Only the grid has a stretch factor, so extra height goes to it and the description keeps its
  // size.
  splitter->setStretchFactor(0, 1);
  splitter->setSizes({400, ColorEnv::ScaleY(100)});
  layout->addWidget(splitter, 1);

  // As a child of the viewport the button shares the coordinates that visualRect returns, so
  // PlaceDropDownButton can use them unconverted.
  DropDownButton = new QToolButton(Grid->viewport());
  DropDownButton->setObjectName(u"DropDownButton"_s);
  DropDownButton->setArrowType(Qt::DownArrow);
  DropDownButton->hide();
  // A popup window of its own can reach beyond the grid and closes on a click outside it. Having
  // no parent, it is owned by this object and deleted in the destructor.
  DropDownPanel = new QFrame(nullptr, Qt::Popup);
  DropDownPanel->setObjectName(u"DropDownPanel"_s);
  DropDownPanel->resize(200, ColorEnv::ScaleY(150));
  auto *panelLayout = new QVBoxLayout(DropDownPanel);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  DropDownList = new QListWidget(DropDownPanel);
  DropDownList->setObjectName(u"DropDownList"_s);
  // Without mouse tracking itemEntered would come only while a button is pressed, and the
  // highlight would not follow the pointer.
  DropDownList->setMouseTracking(true);
  panelLayout->addWidget(DropDownList);

  PopupMenu = new QMenu(Grid);
  ImportantItem = PopupMenu->addAction(u"!&important キーワード"_s);
  ImportantItem->setCheckable(true);
  PopupMenu->addSeparator();
  ClearSelectedItem = PopupMenu->addAction(u"選択属性を消去(&C)"_s);
  ClearAllItem = PopupMenu->addAction(u"全ての属性を消去(&A)"_s);
  ReformatItem = PopupMenu->addAction(u"再フォーマット(&R)"_s);

  if (SearchBox) {
    SearchBox->setToolTip(u"属性を検索"_s);
    SearchBox->setClearButtonEnabled(true);
    connect(SearchBox, &QLineEdit::textChanged, this, [this] { SearchBoxChange(); });
  }
  // The signal also comes when the code sets a cell's text or look; GridCellChanged uses FFilling
  // to tell that from an edit.
  connect(Grid, &QTableWidget::cellChanged, this,
          [this](int row, int column) { GridCellChanged(row, column); });
  connect(Grid, &QTableWidget::currentCellChanged, this,
          [this](int row) { GridCurrentChanged(row); });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { EditCurrentCell(); });
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
    // The item states are set just before the menu opens, as they depend on the row that is
    // current at that moment.
    PopupMenuPopup();
    PopupMenu->popup(Grid->viewport()->mapToGlobal(point));
  });
  connect(DropDownButton, &QToolButton::clicked, this, [this] { OpenDropDown(); });
  connect(DropDownList, &QListWidget::itemClicked, this, [this] { DropDownListClick(); });
  connect(DropDownList, &QListWidget::itemEntered, this,
          [this](QListWidgetItem *item) { DropDownList->setCurrentItem(item); });
  // triggered is not emitted by setChecked, so PopupMenuPopup can set the check mark without
  // toggling the keyword in the rule.
  connect(ImportantItem, &QAction::triggered, this, [this] { ToggleImportant(); });
  connect(ClearSelectedItem, &QAction::triggered, this, [this] { ClearSelectedProperty(); });
  connect(ClearAllItem, &QAction::triggered, this, [this] { ClearAllProperties(); });
  connect(ReformatItem, &QAction::triggered, this, [this] { Reformat(); });
}

// The search box is emptied first because LoadInspectorFile fills in all rows without looking at
// it; otherwise box and grid would disagree. Clearing a filled box also runs SearchBoxChange once
// on the old definitions.
void TStyleInspector::ReloadDefinitions(const QString &name) {
  if (SearchBox)
    SearchBox->clear();
  LoadInspectorFile(name);
}

void TStyleInspector::LoadInspectorFile(const QString &name) {
  // "0" stands for the name already stored, which is what Start passes; any other name is stored
  // first.
  if (name != u"0"_s) {
    try {
      Settings().WriteIniString(IniName, Section, u"InspectorFile"_s, name);
    } catch (const TIniError &) {
    }
  }
  // The name is read back rather than taken from the argument, so after a failed write the name
  // the settings return decides what is loaded. "CSS3" gives the file "CSS3.si" in the inspector
  // folder.
  const QString base = Settings().ReadIniString(IniName, Section, u"InspectorFile"_s, u"CSS3"_s);
  const QString fileName = base + u".si"_s;
  QString title;
  const auto result = InspectorDefinitions::Load(QDir(FInspectorFolder).filePath(fileName),
                                                 Sheets, title);
  // The old rows go before the result is examined, so they do not outlive their definitions on
  // either branch.
  FFilling = true;
  Grid->setRowCount(0);
  FFilling = false;
  if (result != InspectorDefinitions::Loaded) {
    const bool missing = result == InspectorDefinitions::FileMissing;
    MessageBox(FOwner,
               u"スタイルインスペクタを定義する "_s + fileName +
                   (missing ? u" ファイルが読み込めませんでした。"_s
                            : u" ファイルの該当セクションを読み込めませんでした。"_s) +
                   u"\r\nスタイルインスペクタは属性をリストアップすることができません。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONEXCLAMATION);
    // From here on RefreshFromEditor skips the rule and PlaceDropDownButton does nothing, until a
    // later load succeeds.
    Unavailable = true;
    Sheets.clear();
    Grid->hide();
    if (ShowTitle)
      ShowTitle(missing ? u" - Unloaded"_s : u" - Invalid Data"_s);
  } else {
    if (ShowTitle)
      ShowTitle(u" "_s + title);
    FillAllRows();
    // Has to be reset before RefreshFromEditor, which would otherwise only fit the column and
    // leave the new rows without values.
    Unavailable = false;
    Grid->show();
    RefreshFromEditor();
  }
  // The value read here takes effect from the next refresh on.
  AutoActiveFlag = Settings().ReadIniInteger(IniName, Section, u"AutoActive"_s, 1) != 0;
  DropDownPanel->hide();
}

// Appends one row without its value; ShowRowValue fills that in later. Call it with FFilling set,
// as both callers do, so that building a row does not count as an edit.
void TStyleInspector::AddGridRow(const TSheet &sheet) {
  const int row = Grid->rowCount();
  Grid->insertRow(row);
  auto *name = new QTableWidgetItem(sheet.Name);
  name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  auto *value = new QTableWidgetItem;
  // Section rows are grey headings over both columns that can be neither selected nor edited. They
  // still get a value item, so code that fetches the item of column 1 finds one.
  if (sheet.IsSection) {
    name->setBackground(QColor(0xD2, 0xD2, 0xD2));
    name->setFlags(Qt::ItemIsEnabled);
    value->setFlags(Qt::ItemIsEnabled);
    value->setBackground(QColor(0xD2, 0xD2, 0xD2));
  } else {
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  }
  Grid->setItem(row, 0, name);
  Grid->setItem(row, 1, value);
  if (sheet.IsSection)
    Grid->setSpan(row, 0, 1, 2);
}

void TStyleInspector::FillAllRows() {
  FFilling = true;
  // Spans are tied to positions, not to sheets, so those of the former section rows have to go
  // before other rows take their places.
  Grid->clearSpans();
  Grid->setRowCount(0);
  for (const TSheet &sheet : Sheets) AddGridRow(sheet);
  FFilling = false;
}

// Section rows stay even when nothing below them matches. The text may occur anywhere in the name
// but its case counts: "color" keeps "background-color", "Color" does not.
void TStyleInspector::FilterRows(const QString &text) {
  FFilling = true;
  Grid->clearSpans();
  Grid->setRowCount(0);
  for (const TSheet &sheet : Sheets)
    if (sheet.IsSection || sheet.Name.contains(text))
      AddGridRow(sheet);
  FFilling = false;
}

// Both ways of filling make rows with empty values, so the refresh at the end is needed to bring
// the values back.
void TStyleInspector::SearchBoxChange() {
  if (SearchBox && !SearchBox->text().isEmpty())
    FilterRows(SearchBox->text());
  else
    FillAllRows();
  RefreshFromEditor();
}

// Row -1, which the grid reports when no cell is current, gives an empty name, so callers can pass
// CurrentRow() on unchecked.
QString TStyleInspector::RowName(int row) const {
  const QTableWidgetItem *item = row >= 0 ? Grid->item(row, 0) : nullptr;
  return item ? item->text() : QString();
}

int TStyleInspector::CurrentRow() const {
  return Grid->currentRow();
}

// Returns the first match, ignoring case, and finds sections too, so callers that need a property
// test IsSection. The pointer goes into Sheets and is valid only until the definitions are loaded
// again.
TSheet *TStyleInspector::FindSheet(const QString &name) {
  for (TSheet &sheet : Sheets)
    if (sheet.Name.compare(name, Qt::CaseInsensitive) == 0)
      return &sheet;
  return nullptr;
}

void TStyleInspector::ShowRowValue(int row, const TSheet *sheet) {
  QTableWidgetItem *name = Grid->item(row, 0);
  QTableWidgetItem *value = Grid->item(row, 1);
  if (!name || !value || !sheet || sheet->IsSection)
    return;
  // The changes below would otherwise reach GridCellChanged as edits. The flag ends up false
  // whatever it was before, so this must not be called in the middle of a filling loop.
  FFilling = true;
  value->setText(sheet->Value);
  // Only ever raised here; ClearValues is the one that lowers it.
  if (!sheet->Value.isEmpty())
    FValuesShown = true;
  value->setIcon(sheet->IsColor && !sheet->Value.isEmpty() ? SwatchIcon(sheet->Value) : QIcon());
  value->setForeground(sheet->Value == u"inherit"_s ? QColor(0x80, 0x80, 0x80) : QColor());
  QFont font = name->font();
  font.setBold(!sheet->Value.isEmpty());
  name->setFont(font);
  name->setForeground(sheet->Value.isEmpty() ? QColor() : QColor(0, 0, 0xFF));
  // The keyword is kept apart from the value, so the tooltip of the name is where the grid shows
  // it.
  name->setToolTip(sheet->Important ? u"!important"_s : QString());
  FFilling = false;
}

// All sheets are emptied, including those whose rows a search has filtered out, since they may
// still hold values from before the search.
void TStyleInspector::ClearValues() {
  for (TSheet &sheet : Sheets) {
    sheet.Value.clear();
    sheet.Important = false;
  }
  // The caret moving on outside any rule refreshes at every step, and the
  // cells are empty since the step that left the rule.
  if (!FValuesShown)
    return;
  for (int row = 0; row < Grid->rowCount(); ++row) {
    const QTableWidgetItem *value = Grid->item(row, 1);
    // Cells without text are skipped, so only rows that showed a value are redrawn.
    if (value && !value->text().isEmpty())
      ShowRowValue(row, FindSheet(RowName(row)));
  }
  FValuesShown = false;
}

// Takes one declaration of the rule. A property without a row in the grid is ignored, and when a
// property is handed in twice the later value replaces the earlier one.
void TStyleInspector::SetRowValue(const QString &name, const QString &value) {
  for (int row = 0; row < Grid->rowCount(); ++row) {
    if (RowName(row) != name)
      continue;
    TSheet *sheet = FindSheet(name);
    if (!sheet)
      continue;
    // SplitImportant works on a copy, and its result is kept as a flag. WriteRuleBack appends the
    // keyword again, so Value should be without it: "red !important" is held as "red" plus the
    // flag.
    QString shown = value;
    sheet->Important = InspectorRule::SplitImportant(shown);
    sheet->Value = shown;
    ShowRowValue(row, sheet);
  }
}

// Reads the rule at the caret afresh and brings grid, search box and button in line with it.
// Outside a rule the grid is disabled and its values are cleared.
void TStyleInspector::RefreshFromEditor() {
  if (!Unavailable) {
    TRuleBlock block;
    FInRule = InspectorRule::FindRule(FEditor, IsStyleSheet && IsStyleSheet(), block);
    Grid->setEnabled(FInRule);
    if (SearchBox)
      SearchBox->setEnabled(FInRule);
    // Comes before the declarations are filled in, so that properties no longer in the rule lose
    // their old values.
    ClearValues();
    if (FInRule) {
      for (const auto &[name, value] : InspectorRule::Declarations(block.Inner))
        SetRowValue(name, value);
      PlaceDropDownButton();
      // Called at each refresh inside a rule, as AutoRestore is at each one outside, not only when
      // the caret crosses the border.
      if (AutoActiveFlag && AutoActivate)
        AutoActivate();
    } else {
      DropDownButton->hide();
      if (AutoActiveFlag && AutoRestore)
        AutoRestore();
    }
    Grid->viewport()->update();
  }
  FitValueColumn();
}

// Writes one property into the rule at the caret. Callers update the sheet first, because the
// !important flag is taken from there and not from the arguments.
bool TStyleInspector::WriteRuleBack(const QString &name, const QString &value) {
  // Changing the editor's text can lead back here; the nested call is refused instead of writing
  // into a rule that is just being changed.
  if (Writing)
    return false;
  Writing = true;
  QString written = value;
  // "red" with the flag set is written as "red !important". An empty value stays empty, so that
  // clearing a property does not leave a lone keyword.
  if (const TSheet *sheet = FindSheet(name); sheet && sheet->Important && !written.isEmpty())
    written += u" !important"_s;
  TRuleBlock block;
  // Start and length are looked up for each write, because the write before may have changed the
  // length of the rule.
  const bool found = InspectorRule::FindRule(FEditor, IsStyleSheet && IsStyleSheet(), block);
  if (found)
    FHtmlMethod.SetRuleProperty(FEditor, name, written, block.Start, block.Length);
  Writing = false;
  return found;
}

// The rule follows the in-place editor at every keystroke, each write one
// step of the editor's undo.
void TStyleInspector::GridSetEditText(int row, const QString &text) {
  if (!FInRule)
    return;
  const QString name = RowName(row);
  if (TSheet *sheet = FindSheet(name)) {
    // Keeping the typed text here lets GridCellChanged see on commit that the value is already in
    // the rule. The cell is not redrawn while the editor lies over it.
    sheet->Value = text;
    WriteRuleBack(name, text);
  }
}

// The editor's text goes back to what it was when the cell opened, and the
// steps the typing wrote leave its undo history. Without an editor history
// the typed value is taken back from the rule in one step; nothing is
// written when the typing already left the value as it was.
void TStyleInspector::GridRevertEdit(int row, const QString &start) {
  // The mark counts for one editing session only and is dropped even if the method returns early.
  const int undoMark = std::exchange(FEditUndoMark, -1);
  // With a mark the work goes on even outside a rule, since rolling back needs the history and not
  // the rule.
  if (!FInRule && undoMark < 0)
    return;
  const QString name = RowName(row);
  TSheet *sheet = FindSheet(name);
  if (!sheet)
    return;
  if (undoMark >= 0 && RollBackTo) {
    // Keeps WriteRuleBack from writing while the history changes the text.
    Writing = true;
    RollBackTo(undoMark);
    Writing = false;
  } else if (sheet->Value != start) {
    // Example: the cell opened with "red" and "blue" was typed, so Value is "blue" and "red" is
    // written. If the typing ended at "red" again, nothing is written.
    WriteRuleBack(name, start);
  }
  sheet->Value = start;
  ShowRowValue(row, sheet);
}

void TStyleInspector::GridCellChanged(int row, int column) {
  // Set before the tests below, so that ClearValues also visits a cell that got its text while no
  // rule was found.
  if (column == 1 && !FFilling)
    FValuesShown = true;
  if (FFilling || column != 1 || !FInRule)
    return;
  const QString name = RowName(row);
  TSheet *sheet = FindSheet(name);
  if (!sheet)
    return;
  // What the editor commits was written while it was typed.
  const QString text = Grid->item(row, 1)->text();
  // After typing "12px" the sheet already holds "12px", so the commit writes nothing and only the
  // look of the row is updated. A text that arrived without typing differs and is written here.
  if (sheet->Value != text) {
    sheet->Value = text;
    WriteRuleBack(name, text);
  }
  ShowRowValue(row, sheet);
}

// With no current row there is no sheet: the description is emptied and the button hidden.
void TStyleInspector::GridCurrentChanged(int row) {
  const TSheet *sheet = FindSheet(RowName(row));
  if (sheet && sheet->IsSection) {
    ShowDescription(nullptr);
    return;
  }
  ShowDescription(sheet);
  PlaceDropDownButton();
}

void TStyleInspector::ToggleImportant() {
  const int row = CurrentRow();
  TSheet *sheet = FindSheet(RowName(row));
  if (!sheet || sheet->Value.isEmpty())
    return;
  // Flipped before the write, since WriteRuleBack reads the flag from the sheet. The value itself
  // is written unchanged.
  sheet->Important = !sheet->Important;
  WriteRuleBack(sheet->Name, sheet->Value);
  ShowRowValue(row, sheet);
}

void TStyleInspector::ClearSelectedProperty() {
  const int row = CurrentRow();
  TSheet *sheet = FindSheet(RowName(row));
  if (!sheet || sheet->IsSection)
    return;
  sheet->Value.clear();
  sheet->Important = false;
  ShowRowValue(row, sheet);
  WriteRuleBack(RowName(row), QString());
}

// Goes by the rows in the grid, so properties a search has filtered out keep their declarations.
// Each cleared property is a write of its own, and the final refresh shows what the rule holds
// afterwards.
void TStyleInspector::ClearAllProperties() {
  for (int row = 0; row < Grid->rowCount(); ++row) {
    QTableWidgetItem *value = Grid->item(row, 1);
    TSheet *sheet = FindSheet(RowName(row));
    if (!value || value->text().isEmpty() || !sheet)
      continue;
    sheet->Value.clear();
    sheet->Important = false;
    ShowRowValue(row, sheet);
    WriteRuleBack(RowName(row), QString());
  }
  RefreshFromEditor();
}

// Writes the value as it stands, without comparing it first, so SetRuleProperty handles the
// declaration again even though nothing was edited.
void TStyleInspector::Reformat() {
  const int row = CurrentRow();
  if (const QTableWidgetItem *value = Grid->item(row, 1))
    WriteRuleBack(RowName(row), value->text());
}

void TStyleInspector::PopupMenuPopup() {
  const TSheet *sheet = FindSheet(RowName(CurrentRow()));
  // Guards the access to Important below as well: sheet is not null whenever this is true.
  const bool hasValue = sheet && !sheet->IsSection && !sheet->Value.isEmpty();
  ClearSelectedItem->setEnabled(hasValue);
  ImportantItem->setEnabled(hasValue);
  ImportantItem->setChecked(hasValue && sheet->Important);
}

// Does nothing while the panel is hidden. A null sheet empties the text but leaves the caption as
// it is.
void TStyleInspector::ShowDescription(const TSheet *sheet) {
  if (!DescriptionVisible)
    return;
  DescriptionMemo->clear();
  if (!sheet)
    return;
  DescriptionCaption->setText(sheet->Caption);
  DescriptionMemo->setPlainText(u"初期値:"_s + sheet->Initial + u"\r\n適用先:"_s + sheet->AppliesTo +
                                u"\r\n継承性:"_s + sheet->Inherited + u"\r\nパーセンテージ:"_s +
                                sheet->Percentages + u"\r\nメディア:"_s + sheet->Media +
                                u"\r\n説明:"_s + sheet->Description + u"\r\n"_s);
}

// Showing the panel does not fill it; the text follows with the next change of the current cell.
void TStyleInspector::SetDescriptionVisible(bool visible) {
  DescriptionVisible = visible;
  DescriptionPanel->setVisible(visible);
}

// Gives the value column what the first column leaves, less one pixel: a viewport of 300 with a
// first column of 100 leaves 199. In a very narrow view the result stops at 0.
void TStyleInspector::FitValueColumn() {
  Grid->setColumnWidth(1, std::max(0, Grid->viewport()->width() - Grid->columnWidth(0) - 1));
}

void TStyleInspector::PlaceDropDownButton() {
  if (Unavailable)
    return;
  const int row = CurrentRow();
  const TSheet *sheet = FindSheet(RowName(row));
  const QRect cell = row >= 0 ? Grid->visualRect(Grid->model()->index(row, 1)) : QRect();
  // The button is shown only where it can open something: inside a rule, for a property with
  // choices, and with the cell at least partly scrolled into view.
  if (!FInRule || !sheet || sheet->Choices.isEmpty() || !cell.isValid() ||
      !Grid->viewport()->rect().intersects(cell)) {
    DropDownButton->hide();
    return;
  }
  // A square at the right end of the cell. QRect::right() is the last pixel inside, hence the + 1:
  // right 299 and height 20 give x 280.
  const int size = cell.height();
  DropDownButton->setGeometry(cell.right() - size + 1, cell.top(), size, size);
  DropDownButton->show();
  DropDownButton->raise();
}

void TStyleInspector::PlaceDropDownPanel() {
  const int row = CurrentRow();
  const QRect cell = row >= 0 ? Grid->visualRect(Grid->model()->index(row, 1)) : QRect();
  // The panel is a window of its own, so its place is needed in screen coordinates.
  const QPoint at = Grid->viewport()->mapToGlobal(QPoint(Grid->columnWidth(0) + 1, cell.bottom()));
  DropDownPanel->setGeometry(at.x(), at.y(), std::max(120, Grid->columnWidth(1) + 1),
                             ColorEnv::ScaleY(150));
}

void TStyleInspector::OpenDropDown() {
  const TSheet *sheet = FindSheet(RowName(CurrentRow()));
  if (!sheet)
    return;
  QStringList items = sheet->Choices;
  // Puts a list in the place of the first entry equal to the macro and tells whether there was
  // one. For example "inherit", "%colorlist", "%color" with two colours becomes "inherit", both
  // colours, "%color". It works on a copy, so the sheet keeps the macro for the next opening.
  const auto expand = [&items](const QString &macro, const QStringList &with) {
    for (qsizetype i = 0; i < items.size(); ++i)
      if (items[i].compare(macro, Qt::CaseInsensitive) == 0) {
        items.removeAt(i);
        for (qsizetype k = 0; k < with.size(); ++k) items.insert(i + k, with[k]);
        return true;
      }
    return false;
  };
  QStringList colors;
  if (ColorServices().FavoriteColor)
    ColorServices().FavoriteColor->GetColorTexts(colors);
  // Only one of the two macros is expanded, the font list first. Without favourite colours the
  // macro becomes one blank entry, while an empty font list just removes its macro.
  if (!expand(u"%fontlist"_s, ListFonts ? ListFonts() : QStringList()))
    expand(u"%colorlist"_s, colors.isEmpty() ? QStringList{QString()} : colors);
  DropDownList->clear();
  for (const QString &text : items) {
    auto *item = new QListWidgetItem(DropDownList);
    // The raw text with its "@" or "%" is kept for DropDownListClick, as the visible text has lost
    // the mark: "@small" shows as a bold "small", "%num" as its caption.
    item->setData(Qt::UserRole, text);
    QString shown = KindCaption(text);
    if (shown.isEmpty())
      shown = text.startsWith(u'@') ? text.mid(1) : text;
    item->setText(shown);
    if (text.startsWith(u'@')) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    }
    if (text.startsWith(u'%'))
      item->setBackground(QColor(0xF0, 0xF0, 0xF0));
    else if (sheet->IsColor && !text.isEmpty())
      item->setIcon(SwatchIcon(text));
    if (text == u"inherit"_s)
      item->setForeground(QColor(0x80, 0x80, 0x80));
  }
  // The first entry is the fallback; the loop then moves to the entry that equals the current
  // value, ignoring case and a leading "@".
  DropDownList->setCurrentRow(0);
  for (int i = 0; i < DropDownList->count(); ++i) {
    QString text = DropDownList->item(i)->data(Qt::UserRole).toString();
    if (text.startsWith(u'@'))
      text.remove(0, 1);
    if (text.compare(sheet->Value, Qt::CaseInsensitive) == 0) {
      DropDownList->setCurrentRow(i);
      break;
    }
  }
  PlaceDropDownPanel();
  // Drawn pressed while the list is open; DropDownListClick releases it.
  DropDownButton->setDown(true);
  DropDownPanel->show();
  DropDownList->setFocus();
}

void TStyleInspector::DropDownListClick() {
  const QListWidgetItem *item = DropDownList->currentItem();
  const int row = CurrentRow();
  QTableWidgetItem *cell = Grid->item(row, 1);
  // The popup has to be gone before EditValueByKind may open a dialog.
  DropDownPanel->hide();
  DropDownButton->setDown(false);
  if (!item || !cell)
    return;
  const QString text = item->data(Qt::UserRole).toString();
  QString value;
  // A "%" entry asks for the value, starting from the text of the cell, and a cancelled dialog
  // gives that text back. "@" is only a mark and is cut off; anything else is the value itself.
  if (text.startsWith(u'%'))
    value = EditValueByKind(text, cell->text());
  else if (text.startsWith(u'@'))
    value = text.mid(1);
  else
    value = text;
  TSheet *sheet = FindSheet(RowName(row));
  if (!value.isEmpty() && sheet) {
    sheet->Value = value;
    ShowRowValue(row, sheet);
  }
  WriteRuleBack(RowName(row), value);
  Grid->setFocus();
}

void TStyleInspector::EditCurrentCell() {
  const int row = CurrentRow();
  const TSheet *sheet = FindSheet(RowName(row));
  if (!sheet || sheet->IsSection || !FInRule)
    return;
  // Properties with choices open the list on a double click. Typing on their value cell still
  // opens the in-place editor through the edit triggers.
  if (!sheet->Choices.isEmpty()) {
    Grid->setCurrentCell(row, 1);
    PlaceDropDownButton();
    OpenDropDown();
  } else {
    Grid->editItem(Grid->item(row, 1));
  }
}

// The built-in dialogs, used while RunValueDialog is not set. "%color" is missing because
// EditValueByKind deals with it before coming here.
QString TStyleInspector::DefaultValueDialog(const QString &kind, const QString &value) {
  std::unique_ptr<TCommonDlgBase> dialog;
  if (kind == u"%str"_s)
    dialog = std::make_unique<TCommonStrDlgForm>(FOwner);
  else if (kind == u"%num"_s)
    dialog = std::make_unique<TCommonCNumDlgForm>(FOwner);
  else if (kind == u"%spath"_s)
    dialog = std::make_unique<TCommonFilePathDlgForm>(FOwner);
  else if (kind == u"%ipath"_s)
    dialog = std::make_unique<TCommonPicPathDlgForm>(FOwner);
  else if (kind == u"%font"_s)
    dialog = std::make_unique<TCommonFontDlgForm>(FOwner);
  else
    return {};
  dialog->DlgExplanation = u"属性値を入力して下さい。"_s;
  dialog->DlgTitle = u"スタイルインスペクター"_s;
  dialog->DlgValue = value;
  dialog->exec();
  // The result of exec is not looked at; an empty DlgResult is what the caller takes as cancelled.
  return dialog->DlgResult;
}

// Returns the value to write for a kind. A cancelled dialog or an unknown kind returns the value
// passed in, so the caller can write the result either way.
QString TStyleInspector::EditValueByKind(const QString &kind, const QString &value) {
  const bool quote =
      Settings().ReadIniInteger(IniName, u"STYLESHEET"_s, u"InsertQuoteInUrlFunc"_s, 1) != 0;
  const QString stripped = THtmlMethod::StripCssUrl(value);
  if (kind == u"%color"_s) {
    int color = CssColor::StartColor(stripped);
    // A colour confirmed without a change keeps the notation it had in the rule; only a different
    // one is written in hex.
    if (ColorDialog::PickColor(FOwner, color) &&
        !CssColor::ConfirmedUnchanged(stripped, color, CssColor::TWriteBack::KeepNotation))
      return THtmlMethod::ColorToHex(color);
    return value;
  }
  static const QStringList textKinds = {u"%str"_s, u"%num"_s, u"%spath"_s, u"%ipath"_s, u"%font"_s};
  if (!textKinds.contains(kind))
    return value;
  const QString result = RunValueDialog ? RunValueDialog(kind, stripped)
                                        : DefaultValueDialog(kind, stripped);
  if (result.isEmpty())
    return value;
  // The dialog works on the bare path, so the function is put around it again: "b.png" becomes
  // url('b.png'), or url(b.png) when quoting is switched off.
  if (kind == u"%spath"_s || kind == u"%ipath"_s)
    return quote ? u"url('"_s + result + u"')"_s : u"url("_s + result + u')';
  return result;
}

// Watches the viewport because its width also changes when a scroll bar comes or goes. The event
// is not consumed, so the grid handles it as usual.
bool TStyleInspector::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Grid->viewport() && event->type() == QEvent::Resize) {
    FitValueColumn();
    PlaceDropDownButton();
  }
  return QObject::eventFilter(watched, event);
}
