#include "editor/view/TextBoxPaste.h"

#include "common/HeldClipboardReads.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// A dialog with two text boxes of one kind, the first one focused, as the
// user finds it: keys go where the focus is.
struct TBoxDialog {
  QDialog Dialog;
  QWidget *First = nullptr;
  QWidget *Second = nullptr;
  // Where its keys are sent: an editable combo box takes them for its line edit.
  QWidget *FirstKeys = nullptr;
  std::function<QString(QWidget *)> Text;

  explicit TBoxDialog(const QString &kind) {
    auto *layout = new QVBoxLayout(&Dialog);
    for (QWidget **box : {&First, &Second}) {
      if (kind == u"line") {
        auto *edit = new QLineEdit(QStringLiteral("ab"));
        edit->setCursorPosition(1);
        *box = edit;
      } else if (kind == u"combo") {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("ab"));
        combo->lineEdit()->setCursorPosition(1);
        *box = combo;
      } else {
        auto *plain = new QPlainTextEdit(QStringLiteral("ab"));
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(1);
        plain->setTextCursor(cursor);
        plain->setTabChangesFocus(true);
        *box = plain;
      }
      layout->addWidget(*box);
    }
    Text = [kind](QWidget *box) {
      if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
      if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit->text();
      return static_cast<QPlainTextEdit *>(box)->toPlainText();
    };
    FirstKeys = First;
    Dialog.show();
    Dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    First->setFocus();
  }
};

std::string Described(const QMenu *menu) {
  QString text;
  for (const QAction *action : menu->actions())
    text += action->isSeparator() ? QStringLiteral("----\n")
                                  : action->text() + (action->isEnabled() ? QStringLiteral("\n") : QStringLiteral(" (off)\n"));
  return text.toStdString();
}

}  // namespace

// Stands in for the web engine's page view, which the tests do not load: a
// page view is known by its class's name.
class QWebEngineView : public QWidget {
  Q_OBJECT
};

namespace {

// The widget a page view takes its input on: it notes the keys and clicks
// it is given, in order, a paste as "^V".
class TPageInput : public QWidget {
 public:
  explicit TPageInput(QWidget *view) : QWidget(view) { setFocusPolicy(Qt::StrongFocus); }
  QString Got;

 protected:
  void keyPressEvent(QKeyEvent *key) override {
    Got += key->matches(QKeySequence::Paste) ? QStringLiteral("^V") : key->text();
  }
  void mouseReleaseEvent(QMouseEvent *click) override {
    if (click->button() == Qt::MiddleButton)
      Got += QStringLiteral("^M");
  }
};

QAction *PasteItem(const QMenu *menu) { return menu->findChild<QAction *>(QStringLiteral("edit-paste")); }

}  // namespace

// A paste waiting for another program to send the text: the keys typed
// after it wait behind it and land after the text, a Tab among them moves
// them on to the next box, a second paste takes its turn, and the text is
// asked for once.
TEST(TextBoxPaste, KeysTypedAfterAPasteLandAfterItsText) {
  WatchTextBoxPastes();
  for (const char *kind : {"line", "combo", "plain"}) {
    SCOPED_TRACE(kind);
    THeldClipboardReads reads;
    QApplication::clipboard()->setText(QStringLiteral("[copied]"));
    TBoxDialog boxes(QString::fromLatin1(kind));
    QTest::keyClick(boxes.First, Qt::Key_V, Ctrl);
    QTest::keyClicks(boxes.First, QStringLiteral("x"));
    QTest::keyClick(boxes.First, Qt::Key_Insert, Shift);
    QTest::keyClick(boxes.First, Qt::Key_Tab);
    QTest::keyClicks(boxes.First, QStringLiteral("y"));
    EXPECT_EQ(boxes.Text(boxes.First), QStringLiteral("ab"));
    EXPECT_EQ(reads.Asked(), 1);
    reads.Answer({true, QStringLiteral("[copied]"), {}});
    EXPECT_EQ(boxes.Text(boxes.First), QStringLiteral("a[copied]x[copied]b"));
    EXPECT_TRUE(boxes.Text(boxes.Second).contains(u'y')) << boxes.Text(boxes.Second).toStdString();
    EXPECT_EQ(reads.Asked(), 1);
  }
}

// The box closed before the text came gets nothing and nothing breaks; the
// keys held behind it are let go, and the next paste is not held up.
TEST(TextBoxPaste, ABoxClosedBeforeTheTextComesGetsNothing) {
  WatchTextBoxPastes();
  THeldClipboardReads reads;
  QApplication::clipboard()->setText(QStringLiteral("late"));
  auto boxes = std::make_unique<TBoxDialog>(QStringLiteral("line"));
  QTest::keyClick(boxes->First, Qt::Key_V, Ctrl);
  QTest::keyClicks(boxes->First, QStringLiteral("x"));
  boxes.reset();
  reads.Answer({true, QStringLiteral("late"), {}});

  TBoxDialog next(QStringLiteral("line"));
  QTest::keyClicks(next.First, QStringLiteral("z"));
  QTest::keyClick(next.First, Qt::Key_V, Ctrl);
  EXPECT_EQ(next.Text(next.First), QStringLiteral("azlateb"));
  EXPECT_EQ(reads.Waiting(), 0);
}

// A dialog closed by the window manager while its paste waits (no click
// reaches the program): neither the text nor the keys typed behind it land
// anywhere, least of all in the document of the window below.
TEST(TextBoxPaste, KeysTypedInADialogClosedWhileItsPasteWaitsNeverReachTheWindowBelow) {
  WatchTextBoxPastes();
  THeldClipboardReads reads;
  QApplication::clipboard()->setText(QStringLiteral("[late]"));
  QWidget window;
  auto *document = new QPlainTextEdit(QStringLiteral("doc"), &window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto boxes = std::make_unique<TBoxDialog>(QStringLiteral("line"));
  QTest::keyClick(boxes->First, Qt::Key_V, Ctrl);
  QTest::keyClicks(boxes->First, QStringLiteral("find me"));
  boxes->Dialog.close();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  document->setFocus();
  reads.Answer({true, QStringLiteral("[late]"), {}});
  EXPECT_EQ(document->toPlainText(), QStringLiteral("doc"));
  EXPECT_EQ(boxes->Text(boxes->First), QStringLiteral("ab"));
  // The next paste and keys in the document land as typed.
  QTest::keyClicks(document, QStringLiteral("x"));
  EXPECT_EQ(document->toPlainText(), QStringLiteral("xdoc"));
}

// A holder that never sends the text: the paste lets the keys behind it
// through once the read has given up.
TEST(TextBoxPaste, APasteNobodyAnswersLetsTheKeysThrough) {
  WatchTextBoxPastes();
  THeldClipboardReads reads;
  QApplication::clipboard()->setText(QStringLiteral("never sent"));
  TBoxDialog boxes(QStringLiteral("line"));
  QTest::keyClick(boxes.First, Qt::Key_V, Ctrl);
  QTest::keyClicks(boxes.First, QStringLiteral("cd"));
  reads.Answer({false, {}, {}});
  EXPECT_EQ(boxes.Text(boxes.First), QStringLiteral("acdb"));
}

// The menu's Paste answers from the text read so far: a read starts, nothing
// waits for it, and Paste follows what it brings.
TEST(TextBoxPaste, TheMenusPasteAsksWithoutWaiting) {
  WatchTextBoxPastes();
  THeldClipboardReads reads;
  QApplication::clipboard()->setText(QStringLiteral("changed"));
  QLineEdit edit(QStringLiteral("ab"));
  std::unique_ptr<QMenu> menu(TextBoxMenu(&edit));
  ASSERT_NE(PasteItem(menu.get()), nullptr);
  EXPECT_TRUE(PasteItem(menu.get())->isEnabled());
  EXPECT_EQ(reads.Waiting(), 1);
  reads.Answer({true, QString(), {}});
  EXPECT_FALSE(PasteItem(menu.get())->isEnabled());
  std::unique_ptr<QMenu> again(TextBoxMenu(&edit));
  EXPECT_FALSE(PasteItem(again.get())->isEnabled());
  EXPECT_EQ(reads.Asked(), 1);
}

// The menu a right click opens is ours for every kind of box, and its Paste
// pastes; a box that cannot be edited keeps Qt's own, which reads nothing.
TEST(TextBoxPaste, TheContextMenuOfEachBoxPastesWithoutWaiting) {
  WatchTextBoxPastes();
  for (const char *kind : {"line", "combo", "plain"}) {
    SCOPED_TRACE(kind);
    THeldClipboardReads reads;
    QApplication::clipboard()->setText(QStringLiteral("[menu]"));
    TBoxDialog boxes(QString::fromLatin1(kind));
    QWidget *clicked = boxes.First;
    if (auto *combo = qobject_cast<QComboBox *>(clicked))
      clicked = combo->lineEdit();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(clicked))
      clicked = plain->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), clicked->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(clicked, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(PasteItem(menu), nullptr);
    EXPECT_EQ(reads.Waiting(), 1);
    reads.Answer({true, QStringLiteral("[menu]"), {}});
    PasteItem(menu)->trigger();
    menu->close();
    EXPECT_EQ(boxes.Text(boxes.First), QStringLiteral("a[menu]b"));
  }
  QLineEdit fixed(QStringLiteral("read only"));
  fixed.setReadOnly(true);
  std::unique_ptr<QMenu> own(fixed.createStandardContextMenu());
  EXPECT_EQ(PasteItem(own.get()), nullptr);
}

// Where reading does not wait (the clipboard is our own), our menu is Qt's,
// caption for caption, in Qt's Japanese words as the program shows them.
TEST(TextBoxPaste, TheMenuIsQtsOwn) {
  WatchTextBoxPastes();
  QTranslator qtTexts;
  ASSERT_TRUE(qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QApplication::installTranslator(&qtTexts);
  QDialog dialog;
  auto *line = new QLineEdit(&dialog);
  auto *plain = new QPlainTextEdit(&dialog);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  struct {
    const char *Name;
    std::function<void()> Set;
    QWidget *Box;
  } cases[] = {
      {"empty line, empty clipboard", [&] { QApplication::clipboard()->clear(); }, line},
      {"line with a selection", [&] {
         QApplication::clipboard()->setText(QStringLiteral("x"));
         line->setText(QStringLiteral("abc"));
         line->setSelection(1, 1);
       }, line},
      {"line all selected, undo at hand", [&] {
         line->insert(QStringLiteral("d"));
         line->selectAll();
       }, line},
      {"password line", [&] { line->setEchoMode(QLineEdit::Password); }, line},
      {"empty text edit", [] {}, plain},
      {"text edit with a selection and an undo", [&] {
         plain->setPlainText(QStringLiteral("abc"));
         plain->insertPlainText(QStringLiteral("d"));
         plain->selectAll();
       }, plain},
  };
  for (const auto &c : cases) {
    c.Set();
    c.Box->setFocus();
    std::unique_ptr<QMenu> ours(TextBoxMenu(c.Box));
    std::unique_ptr<QMenu> qts(qobject_cast<QLineEdit *>(c.Box)
                                   ? static_cast<QLineEdit *>(c.Box)->createStandardContextMenu()
                                   : static_cast<QPlainTextEdit *>(c.Box)->createStandardContextMenu());
    EXPECT_EQ(Described(ours.get()), Described(qts.get())) << c.Name;
  }
  // A shortcut of the window takes Ctrl+V: Qt's menu leaves the key unnamed.
  auto *shortcut = new QAction(&dialog);
  shortcut->setShortcut(QKeySequence::Paste);
  dialog.addAction(shortcut);
  line->setFocus();
  std::unique_ptr<QMenu> ours(TextBoxMenu(line));
  std::unique_ptr<QMenu> qts(line->createStandardContextMenu());
  EXPECT_EQ(Described(ours.get()), Described(qts.get()));
  QApplication::removeTranslator(&qtTexts);
}

// A page view pastes by itself and waits for the holder on the window's
// thread: its paste key reaches it only once our own read has the text, the
// keys typed behind it after it; a paste nobody answers never reaches it.
TEST(TextBoxPaste, APageViewGetsItsPasteOnceTheHolderHasAnswered) {
  WatchTextBoxPastes();
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "not answered");
    THeldClipboardReads reads;
    QApplication::clipboard()->setText(QStringLiteral("for the page"));
    QWebEngineView view;
    auto *input = new TPageInput(&view);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    input->setFocus();
    QTest::keyClick(input, Qt::Key_V, Ctrl);
    QTest::keyClicks(input, QStringLiteral("xy"));
    EXPECT_EQ(input->Got, QString());
    reads.Answer({answered, answered ? QStringLiteral("for the page") : QString(), {}});
    EXPECT_EQ(input->Got, answered ? QStringLiteral("^Vxy") : QStringLiteral("xy"));
    EXPECT_EQ(reads.Waiting(), 0);
  }
}

#include "TextBoxPasteTest.moc"
