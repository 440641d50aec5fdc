/*
 * Lets scripts reach live Qt objects by a dotted path and drive the text editor through method
 * calls. CallObjectMethod turns the path into an object with FindObjectByPath, then passes file
 * bars and selectors to their own handlers and an editor to CallEditorMethod. That method works on
 * the editor directly or through a TNotePadMarkupEditor, writes a value back into the call text,
 * and leaves an error number for CallObjectMethod to report. GetObjectPath goes the opposite way,
 * from object to path. Key presses are posted as events, so a direct edit on the script's next
 * line comes before them.
 */
#include "editor/view/EditorClipboard.h"
#include "editor/view/NotePadView.h"
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "markup/KlParser.h"
#include "markup/NotePadMarkupEditor.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <deque>

namespace {

struct TKeyName {
  const char *Name;
  int QtKey;
};

// The key names scripts use, with the keys the editor receives for them.
const std::array<TKeyName, 35> KeyNames = {{
    {"VK_LEFT", Qt::Key_Left},
    {"VK_RIGHT", Qt::Key_Right},
    {"VK_UP", Qt::Key_Up},
    {"VK_DOWN", Qt::Key_Down},
    {"VK_TAB", Qt::Key_Tab},
    {"VK_RETURN", Qt::Key_Return},
    {"VK_SHIFT", Qt::Key_Shift},
    {"VK_CONTROL", Qt::Key_Control},
    {"VK_BACK", Qt::Key_Backspace},
    {"VK_MENU", Qt::Key_Alt},
    {"VK_SPACE", Qt::Key_Space},
    {"VK_NEXT", Qt::Key_PageDown},
    {"VK_PRIOR", Qt::Key_PageUp},
    {"VK_END", Qt::Key_End},
    {"VK_HOME", Qt::Key_Home},
    {"VK_INSERT", Qt::Key_Insert},
    {"VK_DELETE", Qt::Key_Delete},
    {"VK_HELP", Qt::Key_Help},
    {"VK_NUMLOCK", Qt::Key_NumLock},
    {"VK_F1", Qt::Key_F1},
    {"VK_F2", Qt::Key_F2},
    {"VK_F3", Qt::Key_F3},
    {"VK_F4", Qt::Key_F4},
    {"VK_F5", Qt::Key_F5},
    {"VK_F6", Qt::Key_F6},
    {"VK_F7", Qt::Key_F7},
    {"VK_F8", Qt::Key_F8},
    {"VK_F9", Qt::Key_F9},
    {"VK_F10", Qt::Key_F10},
    {"VK_F11", Qt::Key_F11},
    {"VK_F12", Qt::Key_F12},
    {"VK_F13", Qt::Key_F13},
    {"VK_F14", Qt::Key_F14},
    {"VK_F15", Qt::Key_F15},
    {nullptr, 0},
}};

// Case counts here, and the closing table entry has a null name that must be skipped before the
// comparison. Zero means unknown, which the Key method turns into eeUnknownKey.
int QtKeyOfName(const QString &name) {
  for (const TKeyName &key : KeyNames)
    if (key.Name && name == QLatin1String(key.Name))
      return key.QtKey;
  return 0;
}

// eeNone is -1 because 0 is itself a number passed to ReportScriptError, for an object that was
// not found. CallEditorMethod also sets a plain 5 for a method name it does not know.
enum TEditorError : int { eeNone = -1, eeCount = 6, eeUnknownKey = 7, eeNotInteger = 8 };

// Counts of key methods: a text that is no number presses once, the sentinel
// itself presses nothing; both are reported.
constexpr int CountSentinel = -99999;

// Writes error only on a fault, so the caller must set it to eeNone first. "3" gives 3, "abc"
// gives 1 with an error, and "-5" gives -5 without one, which PressKeys treats as no presses.
int ReadCount(const QString &text, int &error) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) {
    error = eeNotInteger;
    return 1;
  }
  if (value == CountSentinel) {
    error = eeNotInteger;
    return 0;
  }
  return value;
}

// The name scripts know a component by: its object name, unless its owner
// gave it another one for scripts (the main window's object name is its class
// name, while scripts call it Kestline).
QString ComponentName(const QObject *object) {
  // A script name that is set wins even when it is empty; only a missing property falls back to
  // the object name.
  const QVariant scriptName = object->property(TKlsScript::ScriptNameProperty);
  return scriptName.isValid() ? scriptName.toString() : object->objectName();
}

// Searches the whole subtree level by level, so of two objects with the same name the one nearer
// to parent wins. The parent itself is not tested. An empty name is refused at once, since it
// would match the first unnamed object.
QObject *FindNamedChild(QObject *parent, const QString &name) {
  if (name.isEmpty())
    return nullptr;
  std::deque<QObject *> queue(parent->children().begin(), parent->children().end());
  while (!queue.empty()) {
    QObject *object = queue.front();
    queue.pop_front();
    if (ComponentName(object).compare(name, Qt::CaseInsensitive) == 0)
      return object;
    queue.insert(queue.end(), object->children().begin(), object->children().end());
  }
  return nullptr;
}

// Works by parser token, not by line. With the prefix "- " and the suffix ";", the tokens a and b
// give "- a;" and "- b;", and each line, the last included, ends in a newline.
QString ListLines(const QString &text, const QString &prefix, const QString &suffix) {
  TKlParser parser;
  parser.SetText(text);
  QString result;
  for (TKlString token = parser.GetNextToken(); token.Kind != tkNone; token = parser.GetNextToken())
    result += prefix + token.Text + suffix + u'\n';
  return result;
}

// The scanner counts positions from 1 and QString from 0, hence start - 1. The next scan begins
// right behind the new text: a tag at 5 that becomes 10 characters long continues at 15, so a
// formatted tag is not found again.
QString FormatTags(const THtmlMethod &method, QString text) {
  int from = 1;
  int start = 0, length = 0, kind = 0, state = 0;
  while (THtmlMethod::ScanNextTagSimple(text, from, start, length, kind, state)) {
    const QString formatted = method.FormatTag(text.mid(start - 1, length), false);
    text.replace(start - 1, length, formatted);
    from = start + int(formatted.size());
  }
  return text;
}

// Scans from position 1 each time, because a removal shifts the text behind it. Every round
// shortens the text, so the loop comes to an end.
QString RemoveTags(QString text) {
  int start = 0, length = 0, kind = 0, state = 0;
  while (THtmlMethod::ScanNextTagSimple(text, 1, start, length, kind, state))
    text.remove(start - 1, length);
  return text;
}

}  // namespace

// A window is owned by the application, every other component by the window
// it stands in, whatever panels lie between: the path is the window's name
// and the component's name.
QString TKlsScript::GetObjectPath(const QObject *object) {
  if (!object)
    return QStringLiteral("NULL");
  const QString name = ComponentName(object);
  const QObject *ancestor = object->parent();
  while (ancestor) {
    const auto *widget = qobject_cast<const QWidget *>(ancestor);
    if (widget && widget->isWindow())
      break;
    ancestor = ancestor->parent();
  }
  const auto *self = qobject_cast<const QWidget *>(object);
  // The bare name is used when no window lies above, when the object is a window itself, or when
  // that window has no name. Otherwise an editor named Memo inside panels of the window Kestline
  // gives Kestline.Memo.
  if (!ancestor || (self && self->isWindow()) || ComponentName(ancestor).isEmpty())
    return name;
  return ComponentName(ancestor) + u'.' + name;
}

QObject *TKlsScript::FindObjectByPath(const QString &path) const {
  // Resolves the first name among the top-level windows and the others below it, ignoring case.
  // Splitting an empty path still yields one empty name, so takeFirst has something to take and
  // the test below returns null.
  QStringList names = path.split(u'.');
  const QString first = names.takeFirst();
  QObject *current = nullptr;
  if (first.isEmpty())
    return nullptr;
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (ComponentName(window).compare(first, Qt::CaseInsensitive) == 0) {
      current = window;
      break;
    }
  }
  // Each name is searched in the whole subtree of the object before it, so a path need not mention
  // panels in between. A trailing dot, as in "Kestline.", adds an empty name and gives null.
  for (const QString &name : names) {
    if (!current)
      return nullptr;
    current = FindNamedChild(current, name);
  }
  return current;
}

// Chooses the handler by the component's name and, for an editor, by its type as well. Handlers
// just set an error number, which is reported here; the return value separately tells whether the
// call was taken. An object of another kind returns false without a report from this method.
bool TKlsScript::CallObjectMethod(QString &callText, const QString &path, const QString &method,
                                  const QStringList &arguments) {
  QObject *object = FindObjectByPath(path);
  if (!object) {
    ReportScriptError(path, 0, callText);
    return false;
  }
  const QString name = ComponentName(object);
  if (name == QLatin1String("FileSelector") || name == QLatin1String("FileBar")) {
    int error = eeNone;
    const bool handled = name == QLatin1String("FileBar")
                             ? CallFileBarMethod(callText, path + u'.' + method, method, arguments, error)
                             : CallFileSelectorMethod(callText, path + u'.' + method, method,
                                                      arguments, error);
    if (error != eeNone)
      ReportScriptError(name, error, callText);
    return handled;
  }
  auto *editor = qobject_cast<TNotePad *>(object);
  if (!editor || (name != QLatin1String("Memo") && name != QLatin1String("StyleLoupeMemo")))
    return false;
  int error = eeNone;
  const bool handled =
      CallEditorMethod(*editor, callText, path + u'.' + method, method, arguments, error);
  if (error != eeNone)
    ReportScriptError(name, error, callText);
  return handled;
}

void TKlsScript::PressKeys(TNotePad &editor, int qtKey, int count) {
  // Every press is a posted event that holds memory until the editor takes
  // it: a count beyond any real use is refused, and long runs count against
  // the script's running time.
  if (count > MaxKeyPresses)
    AbortScript(QStringLiteral("NULL"), QStringLiteral("Key(%1)").arg(count),
                QStringLiteral("キー入力の回数（%1 回）が上限（%2 回）を超えるため、スクリプトを止めました。")
                    .arg(count)
                    .arg(MaxKeyPresses));
  // Posted, so the editor handles them after the running script has ended.
  const QString text = qtKey == Qt::Key_Space ? QStringLiteral(" ") : QString();
  for (int i = 0; i < count; ++i) {
    // The running time is checked once per 1024 presses, first at index 1023, so shorter runs are
    // posted without a check.
    if (i % 1024 == 1023)
      CheckRunBudget(QStringLiteral("Key(%1)").arg(count));
    // Qt takes ownership of posted events and deletes them after delivery, so they must be created
    // with new and not freed here.
    QCoreApplication::postEvent(&editor,
                                new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier, text));
    QCoreApplication::postEvent(&editor,
                                new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier, text));
  }
}

// Walks back from the caret to the nearest tag that opens an element and writes its end tag.
// Inside a tag it does nothing. If that element is already closed before the caret, nothing is
// written either, and the walk does not go on to an outer element.
void TKlsScript::CloseTagAtCaret(TNotePad &editor) {
  TNotePadMarkupEditor markup(editor);
  if (THtmlMethod::IsCaretBetween(markup, QStringLiteral("<"), QStringLiteral(">")))
    return;
  const int caret = editor.SelectionStart();
  int from = caret;
  int start = 0;
  int length = 0;
  QString name;
  // An element that takes no end tag, a declaration or a processing
  // instruction is passed over: closing it would write what the structure
  // check then reports.
  for (;;) {
    if (!THtmlMethod::FindLastTagBefore(markup, from, start, length))
      return;
    const QString tag = markup.TextRange(start, length);
    name = ElementNameOfTag(tag).toString();
    if (!tag.contains(QStringLiteral("</")) && !tag.contains(QStringLiteral("<!--")) &&
        !name.isEmpty() && !NameOpensNothing(name))
      break;
    // The next search ends where the rejected tag begins, so every round moves further back until
    // a tag fits or none is left.
    from = start;
  }
  const QString endTag = QStringLiteral("</") + name + u'>';
  // The text from the end of the found tag to the caret. With start 10, length 3 and caret 20 it
  // is the 7 characters from 13 on.
  const QString between = markup.TextRange(start + length, caret - start - length);
  if (!between.contains(endTag))
    editor.SetSelectedText(endTag);
}

// Returns true in all cases; a failure shows only in error, which the caller must set to eeNone
// beforehand. Method names are compared with case.
bool TKlsScript::CallEditorMethod(TNotePad &editor, QString &callText, const QString &fullName,
                                  const QString &method, const QStringList &args, int &error) {
  TNotePadMarkupEditor markup(editor);
  THtmlMethod &html = FHost.HtmlMethod();
  auto result = [&](const QString &value) { ReplaceCallByResult(callText, fullName, value); };
  auto counted = [&](int count) {
    if (args.size() == count)
      return true;
    error = eeCount;
    return false;
  };
  // A bad count still presses: Left("abc") sends one key and then reports eeNotInteger.
  auto press = [&](int qtKey, const QString &countText) {
    editor.setFocus();
    int keyError = eeNone;
    const int count = ReadCount(countText, keyError);
    PressKeys(editor, qtKey, count);
    if (keyError != eeNone)
      error = keyError;
  };
  const auto is = [&](const char *name) { return method == QLatin1String(name); };

  if (is("Insert")) {
    editor.SetSelectedText(args[0]);
  } else if (is("SetFocus")) {
    editor.setFocus();
  } else if (is("Left") || is("Right") || is("Up") || is("Down")) {
    if (counted(1))
      press(QtKeyOfName(QStringLiteral("VK_") + method.toUpper()), args[0]);
  } else if (is("Key")) {
    if (!counted(2))
      return true;
    editor.setFocus();
    const int key = QtKeyOfName(args[0]);
    if (key == 0)
      error = eeUnknownKey;
    else
      press(key, args[1]);
  } else if (is("Delete") || is("BackSpace") || is("Return")) {
    editor.setFocus();
    PressKeys(editor,
              is("Delete")      ? Qt::Key_Delete
              : is("BackSpace") ? Qt::Key_Backspace
                                : Qt::Key_Return,
              1);
  } else if (is("Clear")) {
    editor.Clear();
  } else if (is("SelectWord")) {
    editor.SelectWordFromCaret();
  } else if (is("SelectLine")) {
    editor.SelectLine(editor.CaretLine());
  } else if (is("SelectAll")) {
    editor.SelectAll();
  } else if (is("ClearSelection")) {
    // Deletes the selected text, while CleanSelection below keeps the text and drops just the
    // selection.
    editor.SetSelectedText(QString());
  } else if (is("CleanSelection")) {
    editor.SetSelectionLength(0);
  } else if (is("Undo")) {
    editor.Undo();
  } else if (is("Redo")) {
    editor.Redo();
  } else if (is("CopyToClipboard")) {
    editor.Copy();
  } else if (is("PasteFromClipboard")) {
    // The script's next line runs at once: the paste must be done by then.
    KeepClipboardTextNow();
    editor.Paste();
  } else if (is("CutToClipboard")) {
    editor.Cut();
  } else if (is("CutToClipLog") || is("CopyToClipLog")) {
    const QString selected = editor.SelectedText();
    if (!selected.isEmpty()) {
      FHost.AddClipLog(selected);
      if (is("CutToClipLog"))
        editor.SetSelectedText(QString());
    }
  } else if (is("ClipExchange")) {
    KeepClipboardTextNow();
    editor.ExchangeWithClipboard();
  } else if (is("List")) {
    // The count is tested first, so a wrong number of arguments is reported even when nothing is
    // selected.
    if (counted(2) && !editor.SelectedText().isEmpty())
      editor.SetSelectedText(ListLines(editor.SelectedText(), args[0], args[1]));
  } else if (is("GetRow")) {
    result(QString::number(editor.CaretLine()));
  } else if (is("SetRow")) {
    if (counted(1))
      editor.SetCaretLine(KlsToInt(args[0], editor.CaretLine()));
  } else if (is("GetSelStart")) {
    result(QString::number(editor.SelectionStart() + 1));
  } else if (is("SetSelStart")) {
    // Counted in 64 bits and clamped: a script may pass any number. The
    // selection collapses at the new start, also when the start stays.
    if (counted(1)) {
      // Scripts count positions from 1 and the editor from 0, so 5 becomes 4. In a text of 10
      // characters, 50 becomes 49 and is then limited to 10.
      const qint64 start = qint64(KlsToInt(args[0], editor.SelectionStart() + 1)) - 1;
      editor.SetSelectionStart(int(std::clamp<qint64>(start, 0, editor.TextLength())));
      editor.SetSelectionLength(0);
    }
  } else if (is("SetSelLength")) {
    if (counted(1)) {
      const int current = editor.SelectionLength();
      // The argument is added to the current length instead of replacing it. With start 5, length
      // 3 and 10 characters of text, an argument of 4 gives 7, limited to 5. A negative sum can
      // reach back to the start of the text.
      const qint64 length = qint64(current) + KlsToInt(args[0], current);
      const qint64 start = editor.SelectionStart();
      editor.SetSelectionLength(int(std::clamp<qint64>(length, -start, editor.TextLength() - start)));
    }
  } else if (is("GetSelText")) {
    result(editor.SelectedText());
  } else if (is("ScrollToCaret")) {
    editor.ScrollToCaret();
  } else if (is("InsertTag")) {
    if (counted(2))
      html.InsertTagPair(markup, args[0], args[1], editor.SelectedText(), false, false);
  } else if (is("SetTagAttribute") || is("SetStyleAttribute") || is("SetCssAttribute")) {
    if (!counted(4))
      return true;
    const int start = KlsToInt(args[2], -1);
    const int length = KlsToInt(args[3], -1);
    if (is("SetTagAttribute"))
      html.SetTagAttribute(markup, args[0], args[1], start, length);
    else if (is("SetStyleAttribute"))
      html.SetInlineStyleProperty(markup, args[0], args[1], start, length);
    else
      html.SetRuleProperty(markup, args[0], args[1], start, length);
  } else if (is("GetTagAttribute") || is("GetCssAttribute")) {
    if (!counted(3))
      return true;
    const int start = KlsToIntOrFault(args[1]);
    const int length = KlsToIntOrFault(args[2]);
    result(is("GetTagAttribute") ? html.GetTagAttribute(markup, args[0], start, length)
                                 : html.GetRuleProperty(markup, args[0], start, length));
  } else if (is("RenewCaretInfo")) {
    SetCaretVariables(editor, Caret);
  } else if (is("CloseTag")) {
    CloseTagAtCaret(editor);
  } else if (is("RefreshTags")) {
    if (!editor.SelectedText().isEmpty())
      editor.SetSelectedText(FormatTags(html, editor.SelectedText()));
  } else if (is("DeleteTags")) {
    if (!editor.SelectedText().isEmpty())
      editor.SetSelectedText(RemoveTags(editor.SelectedText()));
  } else if (is("ExpandSelection") || is("SetTopRow") || is("GetTopRow") || is("SetTopCol") ||
             is("SetCol") || is("GetTopCol") || is("GetCol")) {
    // Recognised, without effect.
  } else {
    error = 5;
  }
  return true;
}
