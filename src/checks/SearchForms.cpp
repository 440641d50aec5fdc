/*
 * Builds the dialogs for find and replace, for the question asked about one replacement, and for
 * the jump to a line. Each one fills itself from the saved settings as it is shown and hands back
 * its result in its own way: the first writes into the TSearchOptions it was given, the second
 * leaves a number in Answer, the third moves the editor's caret itself. TSearchForm's Mode,
 * FromText and ToText have to be set before the first show, which is when they go into the
 * widgets. Its three buttons all store the options before they close it, and Run tells a search
 * from a cancel.
 */
#include "checks/SearchForms.h"

#include "checks/CheckSettings.h"
#include "checks/Search.h"
#include "checks/WindowMove.h"
#include "editor/view/NotePadView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CheckSettings;

namespace {

// An editable box with a list of earlier texts. The callers fill that list from the settings;
// typing alone does not change it.
QComboBox *WordBox(QWidget *parent, const char *name) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  // Qt's default completer would finish a typed "ab" to a stored "abc", and the search would then
  // look for a text the user did not type.
  box->setCompleter(nullptr);
  // Without this, Enter would add the typed text to the list as a side effect.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(260);
  return box;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption,
                    const QString &hint = QString()) {
  auto *box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setToolTip(hint);
  return box;
}

// A button whose access key (Alt and its underlined letter) answers at
// once. A plain button shows itself pressed for a tenth of a second first,
// and the run a dialog answers (a replace-all, a search) waits that long
// before it starts.
class TAtOnceButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  bool event(QEvent *event) override {
    // Mouse, Space and the rest keep the plain button's behaviour, and so does a disabled button.
    if (event->type() != QEvent::Shortcut || !isEnabled())
      return QPushButton::event(event);
    // The focus moves before the click, because click() runs the connected handlers before it
    // returns and one of them may close the dialog.
    if (focusPolicy() & Qt::TabFocus)
      setFocus(Qt::ShortcutFocusReason);
    // A letter that two buttons share moves the focus between them only.
    if (!static_cast<QShortcutEvent *>(event)->isAmbiguous())
      click();
    // The event ends here: passed on to the base class, it would start the animated press as well
    // and click a second time.
    return true;
  }
};

QPushButton *Button(QWidget *parent, const char *name, const QString &caption,
                    const QString &hint = QString()) {
  auto *button = new TAtOnceButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  return button;
}

TStartPosGroup StartPosGroup(QWidget *parent, const char *name) {
  TStartPosGroup group;
  auto *box = new QGroupBox(u"検索開始位置"_s, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto *layout = new QHBoxLayout(box);
  // Radio buttons with the same parent exclude each other, so the box as parent is what keeps one
  // of the two checked. The find and the replace page each have their own box, and their choices
  // do not affect each other.
  group.Items[0] = new QRadioButton(u"カーソル位置"_s, box);
  group.Items[1] = new QRadioButton(u"ファイルの先頭"_s, box);
  layout->addWidget(group.Items[0]);
  layout->addWidget(group.Items[1]);
  layout->addStretch();
  // One item is checked from the start, so ItemIndex has a real choice to report even before the
  // settings are read.
  group.Items[0]->setChecked(true);
  group.Box = box;
  return group;
}

void AddLabelled(QVBoxLayout *layout, const QString &caption, QComboBox *box) {
  auto *label = new QLabel(caption, box->parentWidget());
  // The buddy lets the caption's access key (Alt+S for "&S") move the focus to the box.
  label->setBuddy(box);
  layout->addWidget(label);
  layout->addWidget(box);
}

// Dialogs opened from a form appear 50 pixels right of and below its corner.
void PlaceBesideOwner(QWidget *dialog) {
  if (QWidget *owner = dialog->parentWidget())
    dialog->move(owner->window()->frameGeometry().topLeft() + QPoint(50, 50));
}

}  // namespace

int TStartPosGroup::ItemIndex() const { return Items[1]->isChecked() ? 1 : 0; }

// Any value but 0 picks the second item, so an odd number in the settings, say 5, cannot index
// past the two buttons.
void TStartPosGroup::SetItemIndex(int index) { Items[index != 0 ? 1 : 0]->setChecked(true); }

// Both pages are built whatever the use, since Mode is set after construction and FormShow picks
// the page from it. `options` is kept as a pointer and written when a button is clicked, so it has
// to live as long as the dialog. The widgets are owned by their Qt parents.
TSearchForm::TSearchForm(QWidget *owner, TSearchOptions *options)
    : QDialog(owner), Options(options) {
  setObjectName(u"SearchForm"_s);
  auto *layout = new QHBoxLayout(this);
  Pages = new QStackedWidget(this);
  layout->addWidget(Pages, 1);

  PageSearch = new QWidget(Pages);
  PageSearch->setObjectName(u"PageSearch"_s);
  auto *searchLayout = new QVBoxLayout(PageSearch);
  sSearchWordList = WordBox(PageSearch, "sSearchWordList");
  AddLabelled(searchLayout, u"検索文字(&S):"_s, sSearchWordList);
  sStartPos = StartPosGroup(PageSearch, "sStartPos");
  searchLayout->addWidget(sStartPos.Box);
  sMatchCase = CheckBox(PageSearch, "sMatchCase", u"大文字小文字の区別(&M)"_s,
                        u"大文字小文字を区別して検索"_s);
  sEscapeSequence = CheckBox(PageSearch, "sEscapeSequence", u"エスケープシーケンスを利用(&E)"_s,
                             u"\\n = 改行, \\t = タブ文字 を利用できます"_s);
  searchLayout->addWidget(sMatchCase);
  searchLayout->addWidget(sEscapeSequence);
  searchLayout->addStretch();
  Pages->addWidget(PageSearch);

  PageReplace = new QWidget(Pages);
  PageReplace->setObjectName(u"PageReplace"_s);
  auto *replaceLayout = new QVBoxLayout(PageReplace);
  rFromWordList = WordBox(PageReplace, "rFromWordList");
  AddLabelled(replaceLayout, u"検索文字(&S):"_s, rFromWordList);
  rToWordList = WordBox(PageReplace, "rToWordList");
  AddLabelled(replaceLayout, u"置換文字(&R):"_s, rToWordList);
  rStartPos = StartPosGroup(PageReplace, "rStartPos");
  replaceLayout->addWidget(rStartPos.Box);
  rMatchCase = CheckBox(PageReplace, "rMatchCase", u"大文字小文字の区別(&M)"_s,
                        u"大文字小文字を区別して検索"_s);
  rShowResult = CheckBox(PageReplace, "rShowResult", u"置換結果を表示(&R)"_s,
                         u"置換終了後に置換結果を表示"_s);
  rEscapeSequence = CheckBox(PageReplace, "rEscapeSequence", u"エスケープシーケンスを利用(&E)"_s,
                             u"\\n = 改行, \\t = タブ文字 を利用できます"_s);
  replaceLayout->addWidget(rMatchCase);
  replaceLayout->addWidget(rShowResult);
  replaceLayout->addWidget(rEscapeSequence);
  replaceLayout->addStretch();
  Pages->addWidget(PageReplace);

  auto *buttons = new QVBoxLayout();
  GoUp = Button(this, "GoUp", u"上に検索(&U)"_s, u"上方向に検索を行います"_s);
  GoDown = Button(this, "GoDown", u"下に検索(&D)"_s, u"下方向に検索を行います"_s);
  CloseDialog = Button(this, "CloseDialog", u"キャンセル"_s);
  // Enter in a text box clicks the default button and so searches downward. With an empty search
  // text the button is disabled and Enter does nothing.
  GoDown->setDefault(true);
  buttons->addWidget(GoUp);
  buttons->addWidget(GoDown);
  buttons->addWidget(CloseDialog);
  buttons->addStretch();
  layout->addLayout(buttons);

  connect(GoDown, &QPushButton::clicked, this, [this] { GoDownClick(); });
  connect(GoUp, &QPushButton::clicked, this, [this] { GoUpClick(); });
  connect(CloseDialog, &QPushButton::clicked, this, [this] { CloseDialogClick(); });
  // The signal comes for typing, for a choice from the list and for a text set by code. The
  // replacement box is left out on purpose: an empty replacement is a valid one.
  for (QComboBox *box : {sSearchWordList, rFromWordList})
    connect(box, &QComboBox::editTextChanged, this, [this] { UpdateRunButtons(); });
}

QComboBox *TSearchForm::SearchBox() const { return Mode == 0 ? sSearchWordList : rFromWordList; }

// An empty search text would match everywhere: the search buttons wait for a text.
void TSearchForm::UpdateRunButtons() {
  // The text is tested as typed, neither trimmed nor decoded, so a single space is enough to
  // search for.
  const bool hasText = !SearchBox()->currentText().isEmpty();
  GoUp->setEnabled(hasText);
  GoDown->setEnabled(hasText);
}

void TSearchForm::showEvent(QShowEvent *event) {
  // The widgets are filled at the first show only. A later show event, such as the one after the
  // window was minimized, would otherwise overwrite what the user has typed since.
  if (!FShown) {
    FShown = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TSearchForm::FormShow() {
  // The move comes before QDialog::showEvent, which places a dialog itself only if nothing has
  // moved it yet.
  PlaceBesideOwner(this);
  // FromText may hold real line feeds and tabs, which a one-line box cannot show, so it is offered
  // in escaped form. The saved texts were stored as typed and go back unchanged.
  const QString prefill = TSearch::EncodeSearchEscapes(FromText);
  if (Mode == 0) {
    setWindowTitle(u"検索"_s);
    Pages->setCurrentWidget(PageSearch);
    sStartPos.SetItemIndex(ReadInteger(u"SearchDialog"_s, u"Pos"_s, 0));
    sMatchCase->setChecked(ReadBool(u"SearchDialog"_s, u"MatchCase"_s, false));
    sEscapeSequence->setChecked(ReadBool(u"SearchDialog"_s, u"EscapeSequence"_s, false));
    // The list is filled before the text is set: Qt selects the first item added to an empty box
    // and puts it into the edit field, which would replace the text offered.
    LoadComboItems(sSearchWordList, u"SearchWordList"_s);
    sSearchWordList->setEditText(!FromText.isEmpty()
                                     ? prefill
                                     : ReadString(u"SearchDialog"_s, u"From"_s, QString()));
    sSearchWordList->setFocus();
    // With everything selected, the first key typed replaces the offered text.
    sSearchWordList->lineEdit()->selectAll();
  } else {
    // The replace page reads settings of its own, so its start position and switches can differ
    // from those of the find page.
    setWindowTitle(u"置換"_s);
    Pages->setCurrentWidget(PageReplace);
    rStartPos.SetItemIndex(ReadInteger(u"ReplaceDialog"_s, u"Pos"_s, 0));
    rMatchCase->setChecked(ReadBool(u"ReplaceDialog"_s, u"MatchCase"_s, false));
    rEscapeSequence->setChecked(ReadBool(u"ReplaceDialog"_s, u"EscapeSequence"_s, false));
    rShowResult->setChecked(ReadBool(u"ReplaceDialog"_s, u"ShowResult"_s, false));
    LoadComboItems(rFromWordList, u"ReplaceWordList1"_s);
    LoadComboItems(rToWordList, u"ReplaceWordList2"_s);
    rFromWordList->setEditText(!FromText.isEmpty()
                                   ? prefill
                                   : ReadString(u"ReplaceDialog"_s, u"From"_s, QString()));
    rToWordList->setEditText(!ToText.isEmpty()
                                 ? TSearch::EncodeSearchEscapes(ToText)
                                 : ReadString(u"ReplaceDialog"_s, u"To"_s, QString()));
    rFromWordList->setFocus();
    rFromWordList->lineEdit()->selectAll();
  }
  // Needed even though text changes call it too: a box that was empty and is given an empty text
  // sends no signal, and the buttons would stay enabled.
  UpdateRunButtons();
}

// Direction and Run are set first because StoreOptions copies Direction, and everything is stored
// before accept() lets a waiting caller go on.
void TSearchForm::GoDownClick() {
  Direction = 0;
  Run = true;
  StoreOptions();
  accept();
}

void TSearchForm::GoUpClick() {
  Direction = 1;
  Run = true;
  StoreOptions();
  accept();
}

// Cancel stores the texts and switches too, so they are offered again and reach the shared
// options; only Run says that no search was asked for. Direction keeps the value it had, downward
// unless it was set from outside.
void TSearchForm::CloseDialogClick() {
  Run = false;
  StoreOptions();
  reject();
}

// Writes the page in use to two places: decoded into the options for the run, and as typed into
// the settings for the next dialog. With escapes on, the four characters a\tb become the three
// characters a, tab, b in the options, while the setting keeps all four.
void TSearchForm::StoreOptions() {
  TSearchOptions &options = *Options;
  const auto decoded = [](QComboBox *box, QCheckBox *escapes) {
    const QString text = box->currentText();
    return escapes->isChecked() ? TSearch::DecodeSearchEscapes(text) : text;
  };
  options.Direction = Direction;
  if (Mode == 0) {
    // ReplaceText and the replace flags are left as the last replace dialog stored them;
    // ReplaceMode alone turns the replacing off.
    options.ReplaceMode = false;
    options.SearchText = decoded(sSearchWordList, sEscapeSequence);
    // Brought to 0 or 1, the two values StartPos knows.
    options.StartPos = sStartPos.ItemIndex() != 0 ? 1 : 0;
    options.MatchCase = sMatchCase->isChecked();
    // The highlight is optional and gets the decoded text, the same one the search uses. It is set
    // on a cancel as well.
    if (SearchHighlight)
      SearchHighlight(options.SearchText);
    WriteString(u"SearchDialog"_s, u"From"_s, sSearchWordList->currentText());
    WriteInteger(u"SearchDialog"_s, u"Pos"_s, sStartPos.ItemIndex());
    WriteBool(u"SearchDialog"_s, u"MatchCase"_s, sMatchCase->isChecked());
    WriteBool(u"SearchDialog"_s, u"EscapeSequence"_s, sEscapeSequence->isChecked());
    StoreRecentText(sSearchWordList, u"SearchWordList"_s);
    return;
  }
  options.ReplaceMode = true;
  options.SearchText = decoded(rFromWordList, rEscapeSequence);
  options.ReplaceText = decoded(rToWordList, rEscapeSequence);
  options.StartPos = rStartPos.ItemIndex() != 0 ? 1 : 0;
  options.MatchCase = rMatchCase->isChecked();
  // The options outlive the dialog, so a replace-all from an earlier run may still be set in them.
  // A run started from here begins by asking about each match.
  options.ReplaceAll = false;
  options.HighSpeed = false;
  options.Confirm = true;
  options.ShowResult = rShowResult->isChecked();
  if (SearchHighlight)
    SearchHighlight(options.SearchText);
  WriteString(u"ReplaceDialog"_s, u"From"_s, rFromWordList->currentText());
  WriteString(u"ReplaceDialog"_s, u"To"_s, rToWordList->currentText());
  WriteInteger(u"ReplaceDialog"_s, u"Pos"_s, rStartPos.ItemIndex());
  WriteBool(u"ReplaceDialog"_s, u"MatchCase"_s, rMatchCase->isChecked());
  WriteBool(u"ReplaceDialog"_s, u"EscapeSequence"_s, rEscapeSequence->isChecked());
  WriteBool(u"ReplaceDialog"_s, u"ShowResult"_s, rShowResult->isChecked());
  // Search texts and replacements have separate histories, both apart from the find page's list.
  StoreRecentText(rFromWordList, u"ReplaceWordList1"_s);
  StoreRecentText(rToWordList, u"ReplaceWordList2"_s);
}

TConfirmReplaceForm::TConfirmReplaceForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"ConfirmReplaceForm"_s);
  // Without a title bar the window needs its own border and its own way of being moved: the
  // margins below leave a strip of the grey background around the panel, and the event filter does
  // the moving.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setStyleSheet(u"TConfirmReplaceForm, QDialog#ConfirmReplaceForm { background: rgb(90, 90, 90); }"_s);
  auto *frame = new QVBoxLayout(this);
  frame->setContentsMargins(3, 3, 3, 3);
  ContainerPanel = new QWidget(this);
  ContainerPanel->setObjectName(u"ContainerPanel"_s);
  // A plain widget does not paint its background, so without the fill the dialog's grey would show
  // behind the whole question. The palette brings back the normal window colour.
  ContainerPanel->setAutoFillBackground(true);
  ContainerPanel->setPalette(QPalette(palette().color(QPalette::Window)));
  frame->addWidget(ContainerPanel);

  auto *layout = new QVBoxLayout(ContainerPanel);
  auto *question = new QHBoxLayout();
  auto *icon = new QLabel(ContainerPanel);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  question->addWidget(icon);
  question->addWidget(new QLabel(u"選択された文字列を置き換えますか？"_s, ContainerPanel), 1);
  layout->addLayout(question);
  auto *row = new QHBoxLayout();
  Button2 = Button(ContainerPanel, "Button2", u"次の候補(&N)"_s, u"選択中の候補をスキップします"_s);
  Button1 = Button(ContainerPanel, "Button1", u"置換して次(&Y)"_s, u"置換して、次の候補を検索します"_s);
  Button4 = Button(ContainerPanel, "Button4", u"終了(&C)"_s, u"置換を終了します"_s);
  // Enter replaces and goes on. Escape sets no answer, so Answer keeps its initial 1, which is
  // caNextCandidate: the match is skipped and the run is not ended.
  Button1->setDefault(true);
  row->addWidget(Button2);
  row->addWidget(Button1);
  row->addWidget(Button4);
  layout->addLayout(row);
  layout->addWidget(new QLabel(u"まとめて置換する場合は下記を実行して下さい。"_s, ContainerPanel));
  auto *allRow = new QHBoxLayout();
  AllReplaceButton = Button(ContainerPanel, "AllReplaceButton", u"全て置換(&A)"_s,
                            u"置換後、１つ１つ元に戻すことができます"_s);
  HispeedAllReplaceButton = Button(ContainerPanel, "HispeedAllReplaceButton", u"全て高速置換(&W)"_s,
                                   u"置換後、もとに戻す場合は全てが一度に戻ります"_s);
  allRow->addWidget(AllReplaceButton);
  allRow->addWidget(HispeedAllReplaceButton);
  layout->addLayout(allRow);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(AllReplaceButton, &QPushButton::clicked, this, [this] { AllReplaceButtonClick(); });
  connect(HispeedAllReplaceButton, &QPushButton::clicked, this,
          [this] { HispeedAllReplaceButtonClick(); });
  // The filter sits on the panel, not on the buttons, so their clicks are not taken for a move. A
  // press on one of the labels, which they leave unhandled, reaches the panel as well.
  ContainerPanel->installEventFilter(this);
}

// All the buttons accept, even the one that ends the run: the caller has to read Answer, as the
// dialog's result code does not tell them apart.
void TConfirmReplaceForm::AnswerAndClose(int answer) {
  Answer = answer;
  accept();
}

void TConfirmReplaceForm::Button1Click() { AnswerAndClose(caReplaceAndNext); }
void TConfirmReplaceForm::Button2Click() { AnswerAndClose(caNextCandidate); }
void TConfirmReplaceForm::AllReplaceButtonClick() { AnswerAndClose(caReplaceAll); }
void TConfirmReplaceForm::Button4Click() { AnswerAndClose(caEnd); }
void TConfirmReplaceForm::HispeedAllReplaceButtonClick() { AnswerAndClose(caHighSpeedReplaceAll); }

// No first-show test here, unlike in TSearchForm: each show goes to the saved place, and there is
// no typed input to lose.
void TConfirmReplaceForm::showEvent(QShowEvent *event) {
  FormShow();
  QDialog::showEvent(event);
}

void TConfirmReplaceForm::FormShow() {
  move(ReadInteger(u"ReplaceConfirmDialog"_s, u"Left"_s, 100),
       ReadInteger(u"ReplaceConfirmDialog"_s, u"Top"_s, 100));
}

// The question comes back for match after match, so the place the user moved it to is kept for the
// next one.
void TConfirmReplaceForm::FormClose() {
  WriteInteger(u"ReplaceConfirmDialog"_s, u"Top"_s, y());
  WriteInteger(u"ReplaceConfirmDialog"_s, u"Left"_s, x());
}

// accept(), reject(), Escape and a closed window all pass through done(), so the position is saved
// however the question ends.
void TConfirmReplaceForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

// The window has no caption: a press on the panel moves it.
bool TConfirmReplaceForm::eventFilter(QObject *watched, QEvent *event) {
  // Returning true keeps a press that moved the window from going any further; all other events
  // take their normal way.
  if (watched == ContainerPanel && MoveWindowOnPress(this, event))
    return true;
  return QDialog::eventFilter(watched, event);
}

TLineJumpForm::TLineJumpForm(QWidget *owner, TNotePad *editor) : QDialog(owner), FEditor(editor) {
  setObjectName(u"LineJumpForm"_s);
  setWindowTitle(u"指定行"_s);
  auto *layout = new QVBoxLayout(this);
  LineNum = WordBox(this, "LineNum");
  // Line numbers are short, so the width WordBox asks for is reduced.
  LineNum->setMinimumWidth(160);
  AddLabelled(layout, u"移動先の行番号(&L):"_s, LineNum);
  Information = new QLabel(this);
  Information->setObjectName(u"Information"_s);
  layout->addWidget(Information);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  Button1 = Button(this, "Button1", u"OK"_s);
  Button2 = Button(this, "Button2", u"キャンセル"_s);
  Button1->setDefault(true);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TLineJumpForm::showEvent(QShowEvent *event) {
  FormShow();
  QDialog::showEvent(event);
  // QDialog::showEvent centres an unmoved dialog by its own rule, so this placement has to follow
  // it. With the owner's centre at (500, 400) and a dialog of 300 by 120, rect().center() is (149,
  // 59) and the corner goes to (351, 341).
  if (QWidget *owner = parentWidget())
    move(owner->window()->frameGeometry().center() - rect().center());
}

void TLineJumpForm::FormShow() {
  // The count is read at each show, so it fits the text as it is then.
  Information->setText(u"現在のドキュメントは "_s + QString::number(FEditor->GetLineCount()) +
                       u"行です。"_s);
  LoadComboItems(LineNum, u"LineJumpLog"_s);
  LineNum->setFocus();
}

// In a text of 10 lines " 7 " gives 7, "25" gives 10, and "0" or "-3" gives 1. A number too large
// for an int fails to convert and so gives 1, not the last line.
int TLineJumpForm::TargetLine(const QString &text, int lineCount) {
  bool isNumber = false;
  const int number = text.trimmed().toInt(&isNumber);
  if (!isNumber)
    return 1;
  // std::clamp needs an upper bound no lower than the lower one, hence at least 1 even for a line
  // count of 0.
  return std::clamp(number, 1, std::max(lineCount, 1));
}

void TLineJumpForm::Button1Click() {
  const QString text = LineNum->currentText();
  // Repeated numbers stay separate entries, newest first.
  QStringList items{text};
  // The earlier entries follow the new text in their old order. The text is stored as typed, even
  // if it is not a number.
  for (int i = 0; i < LineNum->count(); ++i)
    items.append(LineNum->itemText(i));
  WriteList(u"LineJumpLog"_s, items, 30);
  const int line = TargetLine(text, FEditor->GetLineCount());
  // TargetLine counts from 1 and GetLinePos is asked with one less, so a typed 5 looks up index 4.
  // The length 0 leaves a caret and no selection.
  FEditor->Select(FEditor->GetLinePos(line - 1), 0);
  // Comes after Select, since it scrolls to where the caret is now.
  FEditor->ScrollToCaret();
  accept();
}

// The list and the caret change only in Button1Click, so a cancel leaves both as they were.
void TLineJumpForm::Button2Click() { reject(); }
