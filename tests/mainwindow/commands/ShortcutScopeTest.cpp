// Keys typed in the main window's tool windows stay there: the main
// window's shortcuts (Ctrl+A, Ctrl+X …) must not act on the main document
// while a tool window is active. Real key events go to the focused control
// of a shown window, through the application's shortcut matching.
#include "common/TestSupport.h"
#include "checks/ClipDetailForm.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/Search.h"
#include "css/ClassFinder.h"
#include "css/colors/SpoitColorFocusForm.h"
#include "css/colors/SwatchForm.h"
#include "css/style/SelectorEditorForm.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/commands/ShortcutScope.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/connect/ScriptConnect.h"
#include "mainwindow/frame/TKestline.h"
#include "script/KlsScript.h"
#include "script/TScriptAssistForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A control of a tool window and how to read and fill its text; a control
// without text (a list, a tree) only has to keep the keys away from the
// main window.
struct TField {
  QWidget *Widget = nullptr;
  std::function<QString()> Text;
  std::function<void(const QString &)> SetText;
  bool Editable = false;
};

TField NotePadField(TNotePad *editor) {
  return {editor, [editor] { return editor->Text(); },
          [editor](const QString &text) {
            editor->SetText(text);
            editor->SetSelectionStart(static_cast<int>(text.size()));
          },
          true};
}

TField LineField(QLineEdit *edit) {
  return {edit, [edit] { return edit->text(); }, [edit](const QString &text) { edit->setText(text); },
          true};
}

TField PlainField(QPlainTextEdit *edit) {
  return {edit, [edit] { return edit->toPlainText(); },
          [edit](const QString &text) { edit->setPlainText(text); }, !edit->isReadOnly()};
}

TField WidgetOnly(QWidget *widget) {
  return {widget, nullptr, nullptr, false};
}

struct TDocumentState {
  QString Text;
  int SelStart;
  int SelLength;
  bool Modified;
};

TDocumentState StateOf(TKestline &window) {
  return {window.Memo->Text(), window.Memo->SelectionStart(), window.Memo->SelectionLength(),
          window.Memo->Modified()};
}

class ShortcutScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Page = Data.FilePath(u"page.css"_s);
    QFile file(Page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p { color: red; }\nh1 { margin: 0; }\n");
    file.close();
    Window.show();
    QApplication::setActiveWindow(&Window);
    Window.OpenFile(Page, 2);
    ASSERT_EQ(Window.AppInfo->GetActiveFileName(), Page);
    Window.Memo->SetSelectionStart(4);
    Window.Memo->SetSelectionLength(5);
    Before = StateOf(Window);
  }

  void TearDown() override { Window.FormDestroy(); }

  // Activates the field's window, gives the field the focus and presses the
  // keys there; after each key the main document must be as it was.
  void Press(const TField &field, const char *row) {
    QWidget *tool = field.Widget->window();
    ASSERT_NE(tool, &Window) << row;
    tool->show();
    QApplication::setActiveWindow(tool);
    field.Widget->setFocus();
    ASSERT_EQ(QApplication::activeWindow(), tool) << row;
    ASSERT_EQ(QApplication::focusWidget(), field.Widget) << row;
    if (field.SetText)
      field.SetText(u"abc"_s);
    QApplication::clipboard()->clear();

    const auto key = [&](Qt::Key code, Qt::KeyboardModifiers modifiers, const char *name) {
      QTest::keyClick(QApplication::focusWidget(), code, modifiers);
      const TDocumentState now = StateOf(Window);
      EXPECT_EQ(now.Text, Before.Text) << row << " " << name;
      EXPECT_EQ(now.SelStart, Before.SelStart) << row << " " << name;
      EXPECT_EQ(now.SelLength, Before.SelLength) << row << " " << name;
      EXPECT_EQ(now.Modified, Before.Modified) << row << " " << name;
      EXPECT_FALSE(Window.AppInfo->GetActiveTab()->Modified) << row << " " << name;
    };
    key(Qt::Key_A, Qt::ControlModifier, "Ctrl+A");
    key(Qt::Key_X, Qt::ControlModifier, "Ctrl+X");
    if (field.Editable) {
      EXPECT_EQ(field.Text(), u""_s) << row;
      EXPECT_EQ(QApplication::clipboard()->text(), u"abc"_s) << row;
    }
    key(Qt::Key_V, Qt::ControlModifier, "Ctrl+V");
    if (field.Editable) {
      EXPECT_EQ(field.Text(), u"abc"_s) << row;
    }
    key(Qt::Key_D, Qt::NoModifier, "typing");
    if (field.Editable) {
      EXPECT_EQ(field.Text(), u"abcd"_s) << row;
    }
    key(Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z");
    if (field.Editable) {
      EXPECT_NE(field.Text(), u"abcd"_s) << row << " undo did nothing";
    }
    key(Qt::Key_A, Qt::ControlModifier, "Ctrl+A");
    key(Qt::Key_Delete, Qt::NoModifier, "Delete");
    if (field.Editable) {
      EXPECT_EQ(field.Text(), u""_s) << row;
    }
    if (field.Text && !field.Editable) {
      EXPECT_FALSE(field.Text().isEmpty()) << row << " a read-only field lost its text";
    }
    key(Qt::Key_Escape, Qt::NoModifier, "Escape");
  }

  KlTest::TempDataFolder Data;
  TKestline Window;
  QString Page;
  TDocumentState Before{};
};

TEST_F(ShortcutScopeTest, ToolWindowsKeepTheirKeys) {
  struct TRow {
    const char *Name;
    std::function<TField(TKestline &)> Open;
  };
  const auto selectorEditor = [](TKestline &window) {
    const QString sheet = window.Memo->Text();
    window.CssTools->OpenSelectorEditor(u"ClassFinder"_s, sheet, TSelectorNodeInfo(), 1, 17);
    return window.findChild<TSelectorEditorForm *>();
  };
  const TRow rows[] = {
      {"selector editor, rule",
       [&](TKestline &window) { return NotePadField(selectorEditor(window)->Memo); }},
      {"clip detail, search",
       [](TKestline &window) {
         window.ClipDetailClick();
         return LineField(window.ClipDetailForm->Search);
       }},
      {"clip detail, text",
       [](TKestline &window) {
         window.ClipDetailClick();
         TField field = PlainField(window.ClipDetailForm->Memo);
         field.SetText(u"clip"_s);
         field.SetText = nullptr;
         return field;
       }},
      {"script assist",
       [](TKestline &window) {
         (void)QTest::qWaitFor([&] { return window.ScriptEngine->KlsScript != nullptr; },
                               KlTest::EventCeilingMs);
         window.ScriptEngine->KlsScript->ShowAssistWindow();
         auto *form = window.findChild<TScriptAssistForm *>();
         TField field = PlainField(form->Memo);
         form->Memo->setPlainText(u"message"_s);
         return field;
       }},
      {"swatch",
       [](TKestline &window) {
         window.ShowSwatchClick();
         return WidgetOnly(window.findChild<TSwatchForm *>()->FavoriteColorList);
       }},
      {"validation detail",
       [](TKestline &window) {
         THtmlValidationDetailForm *form = &window.HtmlValidationSensor->Detail();
         return WidgetOnly(form->MasterTreeView);
       }},
      {"eyedropper",
       [](TKestline &window) {
         auto *magnifier = new TSpoitColorFocusForm(&window);
         magnifier->setFocusPolicy(Qt::StrongFocus);
         return WidgetOnly(magnifier);
       }},
  };
  for (const TRow &row : rows) {
    TField field = row.Open(Window);
    ASSERT_NE(field.Widget, nullptr) << row.Name;
    Press(field, row.Name);
    if (auto *editor = Window.findChild<TSelectorEditorForm *>())
      editor->CloseButtonClick();
    // The closed rule editor goes now, so that the next row finds its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setActiveWindow(&Window);
    QCoreApplication::processEvents();
  }
}

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The controls of a panel page that take the keyboard focus from a click:
// its search boxes, lists, trees and text fields.
QList<QWidget *> FocusableControls(QWidget *page) {
  QList<QWidget *> controls;
  for (QWidget *widget : page->findChildren<QWidget *>()) {
    const bool control = qobject_cast<QLineEdit *>(widget) ||
                         qobject_cast<QAbstractItemView *>(widget) ||
                         qobject_cast<QComboBox *>(widget) ||
                         qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget);
    if (control && widget->isVisible() && widget->isEnabled() &&
        (widget->focusPolicy() & Qt::ClickFocus) && !widget->rect().isEmpty() &&
        !qobject_cast<QComboBox *>(widget->parentWidget()))
      controls << widget;
  }
  return controls;
}

// Clicks the control where a user would: a list or tree below its rows,
// anything else in its middle.
void ClickInto(QWidget *control) {
  if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
    QWidget *viewport = view->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      QPoint(viewport->width() - 3, viewport->height() - 3));
    return;
  }
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

void ShowPage(QTabWidget *pages, QWidget *page, QWidget *window) {
  for (QWidget *w = pages; w && w != window; w = w->parentWidget())
    w->show();
  pages->setCurrentWidget(page);
  QCoreApplication::processEvents();
}

// Every page of the side panels, and every control on it, clicked into with
// the page's text modified in the editor: the keys that edit text or run a
// tag or edit command act in the control or nowhere, never on the page, and
// Ctrl+S pressed there saves the page's own text.
TEST_F(ShortcutScopeTest, PanelsKeepTheirKeys) {
  struct TKey {
    Qt::Key Code;
    Qt::KeyboardModifiers Modifiers;
    const char *Name;
  };
  // Tab last: it may move the focus on, out of the control.
  const TKey keys[] = {
      {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},      {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
      {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},      {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
      {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},      {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
      {Qt::Key_B, Qt::ControlModifier, "Ctrl+B"},      {Qt::Key_P, Qt::ControlModifier, "Ctrl+P"},
      {Qt::Key_Backspace, Qt::NoModifier, "Backspace"}, {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"},
      {Qt::Key_Return, Qt::NoModifier, "Enter"},       {Qt::Key_Delete, Qt::NoModifier, "Delete"},
      {Qt::Key_Escape, Qt::NoModifier, "Escape"},      {Qt::Key_Tab, Qt::NoModifier, "Tab"},
  };
  // The file selector's own keys act on files: Enter opens the file at its
  // cursor and Delete deletes it.
  const auto fileKey = [&](QWidget *control, const TKey &key) {
    return Window.FileSelectorPage->isAncestorOf(control) &&
           (key.Code == Qt::Key_Return || key.Code == Qt::Key_Delete);
  };
  // Before each control the page is modified in the editor, so that a save
  // shows what it wrote.
  const auto modifyPage = [&] {
    QApplication::setActiveWindow(&Window);
    Window.Memo->setFocus();
    QTest::keyClick(Window.Memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Window.Memo, u"k"_s);
    return Window.Memo->Text();
  };
  int checked = 0;
  for (QTabWidget *pages : {Window.LeftPanel, Window.ToolPageControl}) {
    for (int index = 0; index < pages->count(); ++index) {
      QWidget *sheet = pages->widget(index);
      ShowPage(pages, sheet, &Window);
      for (QWidget *control : FocusableControls(sheet)) {
        const std::string row = (sheet->objectName() + u" / "_s + control->objectName() + u" "_s +
                                 QString::fromLatin1(control->metaObject()->className()))
                                    .toStdString();
        const QString page = modifyPage();
        ShowPage(pages, sheet, &Window);
        if (!control->isVisible())
          continue;
        ClickInto(control);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == control || control->isAncestorOf(focus)))
            << row << " did not take the focus";
        ++checked;
        for (const TKey &key : keys) {
          if (fileKey(control, key) || !QApplication::focusWidget() ||
              QApplication::focusWidget() == Window.Memo)
            continue;
          QTest::keyClick(QApplication::focusWidget(), key.Code, key.Modifiers);
          EXPECT_EQ(Window.Memo->Text(), page) << row << " " << key.Name;
          EXPECT_EQ(Window.AppInfo->GetActiveFileName(), Page) << row << " " << key.Name;
        }
        ClickInto(control);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(ReadBytes(Page), page.toUtf8()) << row << " Ctrl+S";
      }
    }
  }
  EXPECT_GE(checked, 12) << "too few controls were found on the panels";
}

// F3 pressed in a panel after a run ended with "replace all" repeats the
// replace as from the editor: it asks first, and answered with end the page
// stays as it was, on screen and on disk.
TEST_F(ShortcutScopeTest, FindNextFromAPanelAfterReplaceAllAsksFirst) {
  TSearch &search = *Window.Search;
  int asked = 0;
  search.ConfirmReplace = [&](bool) { return ++asked == 1 ? int(caReplaceAll) : int(caEnd); };
  TSearchOptions &options = search.Options();
  options = TSearchOptions();
  options.SearchText = u"o"_s;
  options.ReplaceText = u"oo"_s;
  options.ReplaceMode = true;
  Window.Memo->Select(0, 0);
  search.FindNext();
  ASSERT_EQ(asked, 1);
  Window.FindMenuItem(u"AddSave"_s)->trigger();
  const QByteArray saved = ReadBytes(Page);
  const QString page = Window.Memo->Text();
  Window.Memo->Select(0, 0);

  ShowPage(Window.LeftPanel, Window.LeftPanel->currentWidget(), &Window);
  const QList<QWidget *> controls = FocusableControls(Window.LeftPanel->currentWidget());
  ASSERT_FALSE(controls.isEmpty());
  ClickInto(controls.front());
  ASSERT_NE(QApplication::focusWidget(), Window.Memo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Window.Memo->Text(), page);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadBytes(Page), saved);
}

// The main window keeps its own shortcuts: in its editor Ctrl+A still
// selects the whole page.
TEST_F(ShortcutScopeTest, MainWindowShortcutsStillAct) {
  Window.Memo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Window.Memo);
  QTest::keyClick(Window.Memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Window.Memo->SelectionLength(), Window.Memo->TextLength());
  // A tag command's key, which the editor itself does not know.
  QTest::keyClick(Window.Memo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(Window.Memo, Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(Window.Memo->Text().endsWith(u"<b></b>"_s)) << Window.Memo->Text().toStdString();
}

TEST(ShortcutScope, OnlyToolWindowsOfTheMainWindowKeepTheirKeys) {
  QWidget main;
  QWidget tool(&main, Qt::Tool);
  QWidget dialog(&main, Qt::Dialog);
  EXPECT_TRUE(TShortcutScope::IsOwnKeyWindow(&tool, &main));
  EXPECT_FALSE(TShortcutScope::IsOwnKeyWindow(&main, &main));
  // Qt gives a dialog none of its parent's shortcuts anyway.
  EXPECT_FALSE(TShortcutScope::IsOwnKeyWindow(&dialog, &main));
  EXPECT_FALSE(TShortcutScope::IsOwnKeyWindow(nullptr, &main));
}

}  // namespace
