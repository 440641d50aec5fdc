// The edit menu, the inserting commands, the select menu's tag commands and
// the text tools on the main editor.
#include "mainwindow/frame/TKestline.h"

#include "documents/TAppInfo.h"
#include "editor/view/EditorClipboard.h"
#include "editor/view/NotePadView.h"
#include "editor/view/TextBoxPaste.h"
#include "mainwindow/commands/EditCommands.h"
#include "mainwindow/commands/SelectionCommands.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "panels/FileDialogs.h"
#include "platform/MessageBox.h"
#include "tags/values/CommonClassDlg.h"
#include "tags/values/CommonPathDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>

namespace {

// These must equal both the widgets' object names and the names in the lists of EditCommands.cpp.
// A box missing here is never reported by FocusedComponent, so no clipboard command would reach
// it.
const QStringList SearchBoxNames = {
    QStringLiteral("QuickSearchBox"),         QStringLiteral("ClassFinderSearchEdit"),
    QStringLiteral("KeywordSearchBox"),       QStringLiteral("FileSelectorSearch"),
    QStringLiteral("LibrarySearchButtonEdit"), QStringLiteral("StyleInspectoSearchBox"),
    QStringLiteral("StatusSearchBox")};

// Returns null for a combo box that is not editable, as it has no line edit, and for any other
// widget or a null box. Callers have to test the result.
QLineEdit *LineEditOf(QWidget *box) {
  if (auto *edit = qobject_cast<QLineEdit *>(box))
    return edit;
  if (auto *combo = qobject_cast<QComboBox *>(box))
    return combo->lineEdit();
  return nullptr;
}

// The component name of the editor or search box that holds the focus
// (a combo box's line edit counts as the combo box), empty for any other.
QString FocusedComponent(const QWidget *memo) {
  // The walk starts at the focused widget and climbs its parents. Focus inside a combo box's line
  // edit therefore finds the combo box's name one step up, and focus in a child of the editor
  // still counts as the editor.
  for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
    if (widget == memo)
      return QStringLiteral("Memo");
    if (SearchBoxNames.contains(widget->objectName()))
      return widget->objectName();
  }
  return QString();
}

}  // namespace

// Runs a clipboard command on the editor or the focused search box.
static void RunClipboardCommand(TKestline &window, EditCommands::TClipboardCommand command) {
  using EditCommands::TClipboardCommand;
  // The focus decides the target by name: with the focus in QuickSearchBox, Copy yields that name;
  // with the focus on some other panel it yields "Memo".
  const QString target = EditCommands::ClipboardTarget(command, FocusedComponent(window.Memo));
  // Only Paste can come back empty, when neither the editor nor one of its boxes has the focus.
  // Nothing is pasted then, so the text does not land in an editor the user is not typing in.
  if (target.isEmpty())
    return;
  if (target == u"Memo") {
    // Each command returns from here, so the lookup below serves the search boxes alone.
    switch (command) {
      case TClipboardCommand::Cut:
        return window.Memo->Cut();
      case TClipboardCommand::Copy:
        return window.Memo->Copy();
      case TClipboardCommand::Paste:
        return window.Memo->Paste();
      case TClipboardCommand::SelectAll:
        return window.Memo->SelectAll();
    }
  }
  // The target is a name, so the widget is looked up among all descendants of the window. A name
  // that is not found, or a box without a line edit, ends the command without effect.
  QLineEdit *edit = LineEditOf(window.findChild<QWidget *>(target));
  if (!edit)
    return;
  switch (command) {
    case TClipboardCommand::Cut:
      return edit->cut();
    case TClipboardCommand::Copy:
      return edit->copy();
    case TClipboardCommand::Paste:
      // The box's own paste would wait for the clipboard's holder.
      return PasteIntoTextBox(edit);
    case TClipboardCommand::SelectAll:
      return edit->selectAll();
  }
}

void TKestline::EditMenuClick() {
  const bool selection = Memo->SelectionLength() != 0;
  // A name that finds no menu item is passed over, so a menu without one of these entries does no
  // harm.
  const auto enable = [this](const char *name, bool enabled) {
    if (QAction *item = FindMenuItem(QString::fromLatin1(name)))
      SetCommandEnabled(item, enabled);
  };
  enable("EditUndo", Memo->CanUndo());
  enable("EditRedo", Memo->CanRedo());
  enable("DeleteSelText", selection);
  // This command and the two after it choose their own range at the caret, so they are offered
  // only while nothing is selected. DeleteSelText is the reverse, and exactly one of it and
  // DeleteWord is enabled at a time.
  enable("DeleteWord", !selection);
  enable("SelectLineUnderPos", !selection);
  enable("SelectWordUnderPos", !selection);
  enable("EditPaste", ClipboardOffersText());
  if (QAction *wrap = FindMenuItem(QStringLiteral("EnableWordWrap")))
    wrap->setChecked(Memo->WordWrap() != wwNone);
}

// The tool buttons are refreshed after the undo, so that they are set from the new state of the
// editor; EditRedoClick keeps the same order.
void TKestline::EditUndoClick() {
  Memo->Undo();
  UpdateToolButtonStates();
}

void TKestline::EditRedoClick() {
  Memo->Redo();
  UpdateToolButtonStates();
}

void TKestline::EditCutClick() {
  RunClipboardCommand(*this, EditCommands::TClipboardCommand::Cut);
}

void TKestline::EditCopyClick() {
  RunClipboardCommand(*this, EditCommands::TClipboardCommand::Copy);
}

// Unlike cut, copy and select all, a paste does not fall back on the editor when the focus is
// elsewhere.
void TKestline::EditPasteClick() {
  RunClipboardCommand(*this, EditCommands::TClipboardCommand::Paste);
}

void TKestline::SelectAllTextClick() {
  RunClipboardCommand(*this, EditCommands::TClipboardCommand::SelectAll);
}

void TKestline::ReplaceClipMenuClick() {
  SwapSelectionWithClipboard(Memo);
}

void TKestline::PasteFromFileMenuClick() {
  InsertFileText(Memo, {});
}

void TKestline::SelectLineUnderPosClick() {
  SelectCaretLine(Memo);
}

void TKestline::SelectWordUnderPosClick() {
  SmartSelectAtCaret(Memo, Qt::NoModifier);
}

// Putting an empty string in place of the selection removes it. DeleteWordClick and
// DeleteLineClick end with the same step.
void TKestline::DeleteSelTextClick() {
  Memo->SetSelectedText(QString());
}

// The selecting call has to come first, because the second call removes whatever is selected by
// then.
void TKestline::DeleteWordClick() {
  SmartSelectAtCaret(Memo, Qt::NoModifier);
  Memo->SetSelectedText(QString());
}

void TKestline::DeleteLineClick() {
  SelectCaretLine(Memo);
  Memo->SetSelectedText(QString());
}

// Reads the whole text and sets it again, whatever is selected. A trimmed result of "a\r\nb" goes
// back as "a\nb".
void TKestline::DeleteEndLineSpaceClick() {
  // The trimmed lines come back with CR LF; the editor keeps its own line ends.
  Memo->SetText(THtmlMethod::TrimLineEnds(Memo->Text()).replace(QLatin1String("\r\n"),
                                                               QLatin1String("\n")));
}

// Works on the whole document, not on the selection.
void TKestline::SourceAutoFormatClick() {
  // An empty result means nothing to lay out; it never replaces the text.
  const QString formatted = THtmlMethod::FormatHtml(Memo->GetTextLF());
  if (!formatted.isEmpty())
    Memo->SetText(formatted);
}

// The dialog is placed before exec(), which returns only once it is closed. The outcome is judged
// by DlgResult alone and not by what exec() returns.
void TKestline::GetFilePathClick() {
  TCommonFilePathDlgForm dialog(this);
  dialog.DlgTitle = QStringLiteral("相対パスの取得");
  PlaceDialogAtCaret(&dialog, this);
  dialog.exec();
  // An empty result must not be inserted, since that would delete the selected text.
  if (!dialog.DlgResult.isEmpty())
    Memo->SetSelectedText(dialog.DlgResult);
}

// Runs in the same steps as GetFilePathClick, with the picture dialog in place of the file dialog.
void TKestline::GetPicPathClick() {
  TCommonPicPathDlgForm dialog(this);
  dialog.DlgTitle = QStringLiteral("画像パスの取得");
  PlaceDialogAtCaret(&dialog, this);
  dialog.exec();
  if (!dialog.DlgResult.isEmpty())
    Memo->SetSelectedText(dialog.DlgResult);
}

// The date takes the place of the selection. With the default template, 9 March 2024 is inserted
// as "24/03/09".
void TKestline::InsertDateClick() {
  Memo->SetSelectedText(
      EditCommands::FormatDateTime(EditCommands::DateTemplate(), QDateTime::currentDateTime()));
}

// With the default template, five minutes and nine seconds past seven in the morning is inserted
// as "07:05:09".
void TKestline::InsertTimeClick() {
  Memo->SetSelectedText(
      EditCommands::FormatDateTime(EditCommands::TimeTemplate(), QDateTime::currentDateTime()));
}

// A kind of 0 asks for an ID and any other value for a CLASS; the same number goes to the dialog's
// selector, so the captions and the list depend on one value. The document path and the kind are
// set before the dialog runs.
static void InsertClassOrId(TKestline &window, int kind) {
  TCommonClassDlgForm dialog(&window);
  dialog.DlgExplanation =
      kind == 0 ? QStringLiteral("IDを選択してください。") : QStringLiteral("CLASSを選択してください。");
  dialog.DlgTitle = kind == 0 ? QStringLiteral("IDの取得") : QStringLiteral("CLASSの取得");
  dialog.DocumentPath = window.AppInfo->GetActiveFileName();
  dialog.SetSelectorKind(kind);
  window.PlaceDialogAtCaret(&dialog, &window);
  dialog.exec();
  if (!dialog.DlgResult.isEmpty())
    window.Memo->SetSelectedText(dialog.DlgResult);
}

void TKestline::GetClassClick() {
  InsertClassOrId(*this, 1);
}

void TKestline::GetIDClick() {
  InsertClassOrId(*this, 0);
}

// The special-word submenu is rebuilt by the dynamic menus when the menu opens.
void TKestline::SelectMenuClick() {
  TNotePadMarkupEditor editor(*Memo);
  // The state is worked out once, and each of its three flags then drives one group of menu items,
  // so the items of a group are enabled or disabled together.
  const SelectionCommands::TSelectMenuState state = SelectionCommands::SelectMenuState(editor);
  for (const char *name :
       {"toLowerMenu", "toUpperMenu", "toSpecialMenu", "toNormalMenu", "toZenkakuKataMenu",
        "toZenkakuHiraMenu", "toZenkakuMenu", "toHankakuMenu", "DeleteAllTagsInSelection",
        "RefreshTagFormatInSelection", "AddBrEachEndLine"})
    if (QAction *item = FindMenuItem(QString::fromLatin1(name)))
      SetCommandEnabled(item, state.SelectionTools);
  if (QAction *item = FindMenuItem(QStringLiteral("CloseNearTag")))
    SetCommandEnabled(item, state.CloseNearTag);
  for (const char *name : {"SelectTagUnderCaret", "DeleteTagUnderCaret", "SelectTagRangeUnderCaret"})
    if (QAction *item = FindMenuItem(QString::fromLatin1(name)))
      SetCommandEnabled(item, state.TagItems);
}

// Runs a selection command on the main editor through the markup library's
// view of it.
template <typename TCommand>
static void OnMemo(TNotePad *memo, TCommand command) {
  // The adapter lives only for this call, so a command must not keep a reference to it.
  TNotePadMarkupEditor editor(*memo);
  command(editor);
}

void TKestline::SelectTagUnderCaretClick() {
  OnMemo(Memo, SelectionCommands::SelectTag);
}

void TKestline::SelectTagRangeUnderCaretClick() {
  OnMemo(Memo, SelectionCommands::SelectTagRange);
}

// OnMemo passes the editor and nothing else, so the lambda supplies the second argument.
// FindPrevTagClick does the same.
void TKestline::FindNextTagClick() {
  OnMemo(Memo, [](TMarkupEditor &editor) { THtmlMethod::FindNextTag(editor, false); });
}

void TKestline::FindPrevTagClick() {
  OnMemo(Memo, [](TMarkupEditor &editor) { THtmlMethod::FindPrevTag(editor, false); });
}

void TKestline::FindNextTagRnageClick() {
  OnMemo(Memo, THtmlMethod::FindNextTagRange);
}

void TKestline::FindPrevTagRangeClick() {
  OnMemo(Memo, THtmlMethod::FindPrevTagRange);
}

void TKestline::SelectAttributeValueUnderCaretClick() {
  OnMemo(Memo, THtmlMethod::SelectAttributeValueUnderCaret);
}

void TKestline::SelectParentTagUnderCaretClick() {
  OnMemo(Memo, SelectionCommands::SelectParentTag);
}

void TKestline::DeleteTagUnderCaretClick() {
  OnMemo(Memo, SelectionCommands::DeleteTag);
}

void TKestline::DeleteParentTagUnderCaretClick() {
  OnMemo(Memo, SelectionCommands::DeleteParentTag);
}

void TKestline::SelectTextBetweenElementsClick() {
  OnMemo(Memo, SelectionCommands::SelectTextBetweenElements);
}

void TKestline::MoveToStartCloseTagClick() {
  OnMemo(Memo, SelectionCommands::MoveToMatchingTag);
}

// The tag goes through FormatTag first, and the selected text is then replaced by the version with
// the tags added.
void TKestline::AddBrEachEndLineClick() {
  const QString tag = HtmlMethod->FormatTag(QStringLiteral("<br>"), false);
  Memo->SetSelectedText(SelectionCommands::AddBrEachEndLine(Memo->SelectedText(), tag));
}

void TKestline::ShowWordCountClick() {
  MessageBox(this, SelectionCommands::WordCountMessage(Memo->SelectedText()),
             QApplication::applicationDisplayName(), MB_OK | MB_ICONINFORMATION);
}

// Takes the editor as a parameter, so it also works on one other than Memo, which the OnMemo
// commands cannot do.
void TKestline::NormalizeSelection(TNotePad *editor) {
  TNotePadMarkupEditor markupEditor(*editor);
  THtmlMethod::NormalizeSelection(markupEditor);
}

// The panel and the box are shown before the focus is set, because a hidden widget does not take
// the focus at once.
void TKestline::ShowQuickSearchClick() {
  FileBarPanel->setVisible(true);
  QuickSearchBox->setVisible(true);
  QuickSearchBox->setFocus();
}

// Switches the box on and off. Hiding returns early, without a call for the focus, and
// FileBarPanel is left as it is, unlike in ShowQuickSearchClick.
void TKestline::ShowQuickSearchBarClick() {
  if (QuickSearchBox->isVisible()) {
    QuickSearchBox->setVisible(false);
    return;
  }
  QuickSearchBox->setVisible(true);
  QuickSearchBox->setFocus();
}

// An emptied box passes on an empty string too, so the editor does not keep the previous search
// text.
void TKestline::QuickSearchBoxChange() {
  Memo->SetSearchText(QuickSearchBox->text());
}

// The number has to be the value of a TConversion enumerator, as in the handlers below, since it
// is cast back without a range check. The lambda carries it along because OnMemo hands over only
// the editor.
void TKestline::ConvertSelectionClick(int conversion) {
  OnMemo(Memo, [conversion](TMarkupEditor &editor) {
    SelectionCommands::ConvertSelection(editor, SelectionCommands::TConversion(conversion));
  });
}

using SelectionCommands::TConversion;

// This handler and those after it differ only in the enumerator; a new conversion needs its own
// enumerator and one more such line.
void TKestline::toUpperMenuClick() { ConvertSelectionClick(int(TConversion::Upper)); }
void TKestline::toLowerMenuClick() { ConvertSelectionClick(int(TConversion::Lower)); }
void TKestline::toSpecialMenuClick() { ConvertSelectionClick(int(TConversion::Special)); }
void TKestline::toNormalMenuClick() { ConvertSelectionClick(int(TConversion::Normal)); }
void TKestline::toHankakuMenuClick() { ConvertSelectionClick(int(TConversion::HalfWidth)); }
void TKestline::toZenkakuMenuClick() { ConvertSelectionClick(int(TConversion::FullWidth)); }
void TKestline::toZenkakuKataMenuClick() { ConvertSelectionClick(int(TConversion::Katakana)); }
void TKestline::toZenkakuHiraMenuClick() { ConvertSelectionClick(int(TConversion::Hiragana)); }
