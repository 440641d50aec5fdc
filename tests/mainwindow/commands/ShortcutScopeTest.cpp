// Keys typed in the main window's tool windows stay there: the main
// window's shortcuts (Ctrl+A, Ctrl+X …) must not act on the main document
// while a tool window is active. Real key events go to the focused control
// of a shown window, through the application's shortcut matching.
#include "common/TestSupport.h"
#include "checks/ClipDetailForm.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/HtmlValidationSensor.h"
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

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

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
         for (int i = 0; i < 50 && !window.ScriptEngine->KlsScript; ++i)
           QTest::qWait(10);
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

// The main window keeps its own shortcuts: in its editor Ctrl+A still
// selects the whole page.
TEST_F(ShortcutScopeTest, MainWindowShortcutsStillAct) {
  Window.Memo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Window.Memo);
  QTest::keyClick(Window.Memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Window.Memo->SelectionLength(), Window.Memo->TextLength());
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
