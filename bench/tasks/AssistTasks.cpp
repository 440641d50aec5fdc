/*
 * Measures what the typing helpers add to a keystroke and what narrowing the tag list costs, on
 * large and small pages. A bench object owns a shown window with the editor and the three helpers;
 * its handlers can be attached or detached, so the same editor and caret serve both sides of a
 * comparison. Every measured edit is taken back, which keeps the text the same from one pass to
 * the next. The tasks build the pages, run the bench and return the figures as text.
 */
#include "../BenchTask.h"

#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "assist/SmartEdit.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/AppFolders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace {

// A page of about `bytes` characters of ordinary markup.
QString MakePage(qint64 bytes) {
  const QString block = QStringLiteral(
      "<div class=\"item\" id=\"x\">\n  <p style=\"color:red\">Some text <a href=\"a.html\">"
      "link</a></p>\n  <img src=\"a.png\" alt=\"\">\n</div>\n");
  QString page;
  // The loop can overshoot the wanted size by less than one block, so one block more is reserved.
  page.reserve(bytes + block.size());
  while (page.size() < bytes) page += block;
  return page;
}

QString PageOfLines(int lines) {
  const QString line = QStringLiteral("<p>line of text</p>\n");
  return line.repeated(lines);
}

// The order of the members matters. Each helper is initialized from members above it, and on
// destruction the helpers go first, while the window and the editor it owns still exist.
struct TAssistBench {
  QWidget Form;
  TNotePad *Editor = new TNotePad(&Form);
  THtmlMethod Html;
  TAssistHost Host;
  TSmartEdit SmartEdit{&Form, Editor, Html, Host,
                       AppFolders::ResourcesFolder() + QStringLiteral("/smartedit")};
  TKeyAssist KeyAssist{&Form, Editor, QString()};
  TQuickInfo QuickInfo{&Form, Editor, SmartEdit};

  explicit TAssistBench(const QString &text) {
    Form.resize(1000, 700);
    Editor->setGeometry(0, 0, 1000, 700);
    Form.show();
    Editor->LoadFromString(text);
    // Handles the events of showing and loading now, so they do not fall into the first
    // measurement.
    QApplication::processEvents();
  }

  // The editor's key events in the main window's order.
  void Attach() {
    // Smart edit sees the key first, and both get it by reference, so key assist receives whatever
    // smart edit left in it. While the smart edit list is open, key assist gets nothing.
    Editor->OnKeyDown = [this](TNotePad *, int &key, Qt::KeyboardModifiers shift) {
      SmartEdit.KeyDown(key, shift);
      if (!SmartEdit.PopupVisible())
        KeyAssist.KeyDown(key, shift);
    };
    Editor->OnKeyPress = [this](TNotePad *, QChar &key) {
      SmartEdit.KeyPress(key);
      if (!SmartEdit.PopupVisible())
        KeyAssist.KeyPress(key);
    };
  }
  // Only the key-down and character handlers are cleared; key-up is not a handler here, so
  // Keystrokes calls it itself when asked for the assisted run.
  void Detach() {
    Editor->OnKeyDown = nullptr;
    Editor->OnKeyPress = nullptr;
  }

  // One letter typed and taken back, as down, character and up each.
  double Keystrokes(int count, bool assisted) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
      Editor->InputKey('A', Qt::NoModifier);
      Editor->InputKeyChar(u'a');
      if (assisted) {
        // Follows the same precedence as the handlers: key assist acts only without a smart edit
        // list, and quick info only when neither popup is open.
        SmartEdit.KeyUp('A', Qt::NoModifier);
        if (!SmartEdit.PopupVisible()) {
          KeyAssist.KeyUp('A', Qt::NoModifier);
          if (!KeyAssist.PopupVisible())
            QuickInfo.UpdateAtCaret();
        }
      }
      Editor->InputKey(Qt::Key_Backspace, Qt::NoModifier);
      Editor->InputKeyChar(QChar(8));
    }
    // The result is the time of one letter together with its Backspace, so a count of 200 means
    // 400 key presses.
    return clock.nsecsElapsed() / 1e6 / count;
  }

  // The tag list after "<d", narrowed once per call.
  double Refreshes(int count) {
    double total = 0;
    // At a line start, before a tag: "<d" then opens the tag-name list.
    const QString text = Editor->Text();
    // The first line start after the middle. If no line break follows, indexOf gives -1 and the
    // caret goes to 0, which is a line start too.
    const int caret = static_cast<int>(text.indexOf(u'\n', text.size() / 2)) + 1;
    for (int i = 0; i < count; ++i) {
      Editor->SetSelectionStart(caret);
      Editor->SetSelectedText(QStringLiteral("\n<d"));
      Editor->ScrollToCaret();
      // Pending events run before the clock starts; the time covers RefreshCandidates alone, not
      // opening the list.
      QApplication::processEvents();
      SmartEdit.ShowHtmlCandidates(true);
      QElapsedTimer clock;
      clock.start();
      SmartEdit.RefreshCandidates();
      total += clock.nsecsElapsed() / 1e6;
      SmartEdit.SetPopupVisible(false);
      Editor->SetSelectionStart(caret);
      // Three is the length of the inserted "\n<d". Removing exactly that restores the page, so
      // every pass meets the same text and caret.
      Editor->SetSelectionLength(3);
      Editor->SetSelectedText(QString());
    }
    return total / count;
  }
};

// The middle of a text line inside the page, between a tag and its text.
void PutCaretInMiddle(TNotePad &editor) {
  const QString text = editor.Text();
  const int middle = static_cast<int>(text.indexOf(QStringLiteral("Some "), text.size() / 2));
  // Five characters is the length of "Some ", so the letter is typed into plain text in front of a
  // word.
  editor.SetSelectionStart(middle + 5);
}

}  // namespace

KL_BENCH_TASK(AssistKeystrokeTask, "assist-keystroke",
              "a keystroke in the middle of a 50 MB page and of a 100 KB one (or of each given "
              "page) with smart edit, key assist and quick info on, against the same keystroke "
              "with them off") {
  std::vector<QString> pages;
  for (const QString &path : files)
    pages.push_back(ReadUtf8File(path).value_or(QString()));
  if (pages.empty()) {
    pages.push_back(MakePage(50LL * 1000 * 1000));
    pages.push_back(MakePage(100LL * 1000));  // the same markup, 500 times shorter
  }
  QString summary;
  for (const QString &text : pages) {
    TAssistBench bench(text);
    PutCaretInMiddle(*bench.Editor);
    bench.Detach();
    bench.Keystrokes(20, false);  // warm the rows around the caret
    // The plain run comes before Attach and uses the same editor, caret and count as the assisted
    // run, so the difference is the helpers' work.
    const double off = bench.Keystrokes(200, false);
    bench.Attach();
    const double on = bench.Keystrokes(200, true);
    // The size shown is in millions of UTF-16 units, not bytes on disk.
    summary += QStringLiteral("%1 MB: %2 ms a keystroke assisted, %3 ms without (x%4); ")
                   .arg(text.size() / 1e6, 0, 'f', 1)
                   .arg(on, 0, 'f', 3)
                   .arg(off, 0, 'f', 3)
                   .arg(on / off, 0, 'f', 2);
  }
  return summary;
}

KL_BENCH_TASK(AssistRefreshTask, "assist-refresh",
              "narrowing the tag list after \"<d\" in the middle of a 6 MB page against the same in "
              "a 1,000-line page") {
  const QString large = files.isEmpty() ? MakePage(6LL * 1000 * 1000)
                                        : ReadUtf8File(files.first()).value_or(QString());
  TAssistBench big(large);
  const double bigMs = big.Refreshes(50);
  // A line has 20 characters, so this page has 20,000, about 300 times fewer than the default
  // large one. A ratio near 1 means the refresh does not depend on the page's length.
  TAssistBench small(PageOfLines(1000));
  const double smallMs = small.Refreshes(50);
  return QStringLiteral("%1 MB page: %2 ms a refresh; 1,000 lines: %3 ms (x%4)")
      .arg(large.size() / 1e6, 0, 'f', 1)
      .arg(bigMs, 0, 'f', 3)
      .arg(smallMs, 0, 'f', 3)
      .arg(bigMs / smallMs, 0, 'f', 2);
}
