#include "editor/view/TextBoxPaste.h"

#include "editor/view/EditorClipboard.h"
#include "editor/view/PasteQueue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The text box an event sent to `target` is for: the line edit of an
// editable combo box, the text edit whose viewport was clicked; null for
// anything else.
QWidget *TextBoxOf(QObject *target) {
  if (auto *combo = qobject_cast<QComboBox *>(target))
    return combo->lineEdit();
  if (qobject_cast<QLineEdit *>(target) || qobject_cast<QPlainTextEdit *>(target) ||
      qobject_cast<QTextEdit *>(target))
    return static_cast<QWidget *>(target);
  auto *widget = qobject_cast<QWidget *>(target);
  auto *area = widget ? qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) : nullptr;
  if (area && area->viewport() == widget &&
      (qobject_cast<QPlainTextEdit *>(area) || qobject_cast<QTextEdit *>(area)))
    return area;
  return nullptr;
}

// The widget a page view (the preview's web engine) takes its input on, or
// null. The engine reads the clipboard itself when it pastes, on the
// window's thread, and waits there for the program that holds it, once for
// each format it asks about.
QWidget *PageViewInput(QObject *target) {
  auto *widget = qobject_cast<QWidget *>(target);
  for (const QObject *up = target; widget && up; up = up->parent())
    if (up->inherits("QWebEngineView"))
      return widget;
  return nullptr;
}

bool IsEditable(const QWidget *box) {
  if (auto *line = qobject_cast<const QLineEdit *>(box))
    return !line->isReadOnly();
  if (auto *plain = qobject_cast<const QPlainTextEdit *>(box))
    return plain->textInteractionFlags() & Qt::TextEditable;
  if (auto *rich = qobject_cast<const QTextEdit *>(box))
    return rich->textInteractionFlags() & Qt::TextEditable;
  return false;
}

void InsertInto(QWidget *box, const QString &text) {
  if (auto *line = qobject_cast<QLineEdit *>(box)) {
    line->insert(text);
  } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
    plain->insertPlainText(text);
    plain->ensureCursorVisible();
  } else if (auto *rich = qobject_cast<QTextEdit *>(box)) {
    rich->insertPlainText(text);
    rich->ensureCursorVisible();
  }
}

// Where a middle click pastes: a line edit drops its selection (its caret
// went under the pointer on the press), a text edit takes the caret there.
void PlaceMiddleClickPaste(QWidget *box, QWidget *clicked, QPoint at) {
  if (auto *line = qobject_cast<QLineEdit *>(box))
    return line->deselect();
  const auto place = [&](auto *edit) {
    edit->setTextCursor(edit->cursorForPosition(edit->viewport()->mapFrom(clicked, at)));
  };
  if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
    place(plain);
  else if (auto *rich = qobject_cast<QTextEdit *>(box))
    place(rich);
}

// Ctrl+Shift+Insert pastes the selection where the desktop has one, as
// Qt's boxes do.
std::optional<QClipboard::Mode> PasteKeyMode(const QKeyEvent *key) {
  if (!key->matches(QKeySequence::Paste))
    return std::nullopt;
  if (key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
      QGuiApplication::clipboard()->supportsSelection())
    return QClipboard::Selection;
  return QClipboard::Clipboard;
}

bool IsUnder(const QObject *object, const QObject *ancestor) {
  for (; object != nullptr; object = object->parent())
    if (object == ancestor)
      return true;
  return false;
}

// The keys that enabled shortcuts in reach take, which Qt's menus then leave
// unnamed: shortcuts of the application, of the active window, or of the
// focused widget.
QList<QKeySequence> KeysTakenByShortcuts() {
  const QWidget *window = QApplication::activeWindow();
  const QWidget *focus = QApplication::focusWidget();
  const auto inReach = [&](Qt::ShortcutContext context, const QObject *owner) {
    switch (context) {
      case Qt::ApplicationShortcut:
        return true;
      case Qt::WindowShortcut:
        return window != nullptr && IsUnder(owner, window);
      default: {
        auto *widget = qobject_cast<const QWidget *>(owner);
        return widget != nullptr && focus != nullptr &&
               (widget == focus || (context == Qt::WidgetWithChildrenShortcut && widget->isAncestorOf(focus)));
      }
    }
  };
  QList<QKeySequence> taken;
  for (QWidget *top : QApplication::topLevelWidgets()) {
    for (const QAction *action : top->findChildren<QAction *>())
      if (action->isEnabled() && inReach(action->shortcutContext(), action->parent()))
        taken << action->shortcuts();
    for (const QShortcut *shortcut : top->findChildren<QShortcut *>())
      if (shortcut->isEnabled() && inReach(shortcut->context(), shortcut->parent()))
        taken << shortcut->keys();
  }
  return taken;
}

// How a menu names its entries: Qt's own words (translated where the program
// loads Qt's texts) from the translation context of the box's kind, and each
// entry's key unless a shortcut in reach takes it.
struct TMenuWords {
  const char *Context;
  QList<QKeySequence> Taken = KeysTakenByShortcuts();
};

// One entry of Qt's standard edit menu.
QAction *AddItem(QMenu *menu, const TMenuWords &words, const char *caption,
                 std::optional<QKeySequence::StandardKey> key, const char *icon, bool enabled) {
  QString text = QCoreApplication::translate(words.Context, caption);
  if (key && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
      !words.Taken.contains(QKeySequence(*key)))
    text += u'\t' + QKeySequence(*key).toString(QKeySequence::NativeText);
  QAction *action = menu->addAction(text);
  action->setEnabled(enabled);
  if (const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon)); !themed.isNull())
    action->setIcon(themed);
  return action;
}

void AddPaste(QMenu *menu, const TMenuWords &words, QWidget *box) {
  QAction *paste = AddItem(menu, words, "&Paste", QKeySequence::Paste, "edit-paste", ClipboardOffersText());
  paste->setObjectName(QStringLiteral("edit-paste"));
  QObject::connect(paste, &QAction::triggered, box, [box] { PasteIntoTextBox(box); });
  // The text may still be on its way: once it has come, Paste tells whether
  // there is any.
  OnClipboardRead(paste, [paste] { paste->setEnabled(ClipboardOffersText()); });
}

QMenu *LineEditMenu(QLineEdit *edit) {
  const TMenuWords Words{"QLineEdit"};
  auto *menu = new QMenu(edit);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const bool selected = edit->hasSelectedText();
  const bool shown = edit->echoMode() == QLineEdit::Normal;
  const bool allSelected = selected && edit->selectionStart() == 0 && edit->selectionLength() == edit->text().size();
  QObject::connect(AddItem(menu, Words, "&Undo", QKeySequence::Undo, "edit-undo", edit->isUndoAvailable()),
                   &QAction::triggered, edit, &QLineEdit::undo);
  QObject::connect(AddItem(menu, Words, "&Redo", QKeySequence::Redo, "edit-redo", edit->isRedoAvailable()),
                   &QAction::triggered, edit, &QLineEdit::redo);
  menu->addSeparator();
  QObject::connect(AddItem(menu, Words, "Cu&t", QKeySequence::Cut, "edit-cut", selected && shown),
                   &QAction::triggered, edit, &QLineEdit::cut);
  QObject::connect(AddItem(menu, Words, "&Copy", QKeySequence::Copy, "edit-copy", selected && shown),
                   &QAction::triggered, edit, &QLineEdit::copy);
  AddPaste(menu, Words, edit);
  QObject::connect(AddItem(menu, Words, "Delete", std::nullopt, "edit-delete", selected),
                   &QAction::triggered, edit, &QLineEdit::del);
  menu->addSeparator();
  QObject::connect(AddItem(menu, Words, "Select All", QKeySequence::SelectAll, "edit-select-all",
                           !edit->text().isEmpty() && !allSelected),
                   &QAction::triggered, edit, &QLineEdit::selectAll);
  return menu;
}

template <typename TEdit>
QMenu *TextEditMenu(TEdit *edit) {
  const TMenuWords Words{"QWidgetTextControl"};
  auto *menu = new QMenu(edit);
  const bool selected = edit->textCursor().hasSelection();
  const auto add = [&](const char *caption, std::optional<QKeySequence::StandardKey> key, const char *name,
                       bool enabled, std::function<void()> run) {
    QAction *action = AddItem(menu, Words, caption, key, name, enabled);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, edit, std::move(run));
  };
  add("&Undo", QKeySequence::Undo, "edit-undo", edit->document()->isUndoAvailable(), [edit] { edit->undo(); });
  add("&Redo", QKeySequence::Redo, "edit-redo", edit->document()->isRedoAvailable(), [edit] { edit->redo(); });
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, "edit-cut", selected, [edit] { edit->cut(); });
  add("&Copy", QKeySequence::Copy, "edit-copy", selected, [edit] { edit->copy(); });
  AddPaste(menu, Words, edit);
  add("Delete", std::nullopt, "edit-delete", selected, [edit] {
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
  });
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, "select-all", !edit->document()->isEmpty(),
      [edit] { edit->selectAll(); });
  return menu;
}

// Whether the window a paste or a key was meant for is still open: one
// closed meanwhile takes neither, and its keys never reach the window below.
bool IsOpen(const QWidget *window) { return window != nullptr && window->isVisible(); }

// Keys go where the focus is when they land, as they would have gone
// without the wait: a Tab among them moves the focus for those after it.
void ReplayWhereTyped(QEvent *event, QWidget *window) {
  QWidget *focus = QApplication::focusWidget();
  if (focus != nullptr && IsOpen(window) && focus->window() == window)
    QCoreApplication::sendEvent(focus, event);
}

class TTextBoxPastes : public QObject {
 public:
  explicit TTextBoxPastes(QObject *parent) : QObject(parent) {}

  // A page view's paste is its key or click itself, passed on once the
  // holder has answered.
  void Paste(QWidget *box, QClipboard::Mode mode, std::shared_ptr<QEvent> passOn = nullptr) {
    FQueue.Paste(
        [this, box = QPointer<QWidget>(box), passOn = std::move(passOn)](const TClipboardText &read) {
          if (!read.Answered || !box || !IsOpen(box->window()) || !box->isEnabled())
            return;
          if (passOn)
            PassOn(box, passOn.get());
          else if (IsEditable(box))
            InsertInto(box, read.Text);
        },
        mode);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        return HoldsInput(event) || TakesPasteKey(watched, static_cast<QKeyEvent *>(event));
      case QEvent::KeyRelease:
      case QEvent::InputMethod:
        return HoldsInput(event);
      case QEvent::MouseButtonRelease:
        return TakesMiddleClick(watched, static_cast<QMouseEvent *>(event));
      case QEvent::ContextMenu:
        return ShowsMenu(watched, static_cast<QContextMenuEvent *>(event));
      default:
        return false;
    }
  }

 private:
  bool HoldsInput(QEvent *event) {
    if (FPassingOn || QApplication::activePopupWidget())
      return false;
    QWidget *focus = QApplication::focusWidget();
    if (!FQueue.Hold(event, focus ? focus->window() : QApplication::activeWindow()))
      return false;
    event->accept();
    return true;
  }

  bool TakesPasteKey(QObject *watched, QKeyEvent *key) {
    const std::optional<QClipboard::Mode> mode = PasteKeyMode(key);
    if (QWidget *page = mode ? PageViewInput(watched) : nullptr)
      return WaitsBeforeThePage(page, *mode, key);
    QWidget *box = mode ? TextBoxOf(watched) : nullptr;
    if (!box || !IsEditable(box))
      return false;
    key->accept();
    Paste(box, *mode);
    return true;
  }

  bool TakesMiddleClick(QObject *watched, QMouseEvent *click) {
    if (QWidget *page = click->button() == Qt::MiddleButton ? PageViewInput(watched) : nullptr)
      return QGuiApplication::clipboard()->supportsSelection() && WaitsBeforeThePage(page, QClipboard::Selection, click);
    QWidget *box = click->button() == Qt::MiddleButton ? TextBoxOf(watched) : nullptr;
    if (!box || !IsEditable(box) || !QGuiApplication::clipboard()->supportsSelection())
      return false;
    PlaceMiddleClickPaste(box, static_cast<QWidget *>(watched), click->position().toPoint());
    click->accept();
    Paste(box, QClipboard::Selection);
    return true;
  }

  // The page gets its paste once our own read has the text: the holder has
  // answered, so the engine's reads are answered as well. One nobody answers
  // costs the engine nothing: its paste is dropped, as an empty one would be.
  bool WaitsBeforeThePage(QWidget *page, QClipboard::Mode mode, QEvent *event) {
    if (FPassingOn)
      return false;
    event->accept();
    Paste(page, mode, std::shared_ptr<QEvent>(event->clone()));
    return true;
  }

  static bool ShowsMenu(QObject *watched, QContextMenuEvent *event) {
    QWidget *box = TextBoxOf(watched);
    // A combo box lends its menu to its line edit, a text edit to its
    // viewport: theirs is the say whether the standard menu shows.
    QWidget *owner = qobject_cast<QComboBox *>(watched) ? static_cast<QWidget *>(watched) : box;
    // A box that cannot be edited offers no paste, and Qt reads nothing for it.
    if (!box || !IsEditable(box) || owner->contextMenuPolicy() != Qt::DefaultContextMenu)
      return false;
    QMenu *menu = TextBoxMenu(box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
    return true;
  }

  void PassOn(QWidget *page, QEvent *event) {
    FPassingOn = true;
    QCoreApplication::sendEvent(page, event);
    FPassingOn = false;
  }

  TPasteQueue FQueue{ReplayWhereTyped};
  bool FPassingOn = false;
};

TTextBoxPastes *Pastes() {
  static QPointer<TTextBoxPastes> pastes;
  if (!pastes) {
    pastes = new TTextBoxPastes(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(pastes);
  }
  return pastes;
}

}  // namespace

void WatchTextBoxPastes() {
  WatchClipboardChanges();
  Pastes();
}

void PasteIntoTextBox(QWidget *box, QClipboard::Mode mode) { Pastes()->Paste(box, mode); }

QMenu *TextBoxMenu(QWidget *box) {
  if (auto *line = qobject_cast<QLineEdit *>(box))
    return LineEditMenu(line);
  if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
    return TextEditMenu(plain);
  if (auto *rich = qobject_cast<QTextEdit *>(box))
    return TextEditMenu(rich);
  return nullptr;
}
