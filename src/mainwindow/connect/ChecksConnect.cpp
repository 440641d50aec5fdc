// Document checks and search: find and replace in the active document, the
// repeat commands, the quick search box and go to line.
#include "mainwindow/frame/TKestline.h"

#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "editor/view/NotePadView.h"

#include <QAction>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Runs while the engines are made, after the markup library.
void TKestline::ConnectChecks() {
  Search = std::make_unique<TSearch>(this, Memo);
  Search->WordAtCaret = [this] { return GetWordAtCaret(Memo); };
  MenuHooks.LastSearchText = [this] { return Search ? Search->Options().SearchText : QString(); };
}

// Once the main menu exists.
void TKestline::ConnectCheckCommands() {
  const struct {
    const char *Item;
    void (TKestline::*Handler)();
  } commands[] = {
      {"FindWords", &TKestline::FindWordsClick},
      {"BaseSearch", &TKestline::FindWordsClick},
      {"FindNext", &TKestline::FindNextClick},
      {"FindToTop", &TKestline::FindToTopClick},
      {"FindToBottom", &TKestline::FindToBottomClick},
      {"ReplaceWords", &TKestline::ReplaceWordsClick},
      {"LineJump", &TKestline::LineJumpClick},
  };
  for (const auto &command : commands) {
    const auto handler = command.Handler;
    ConnectMenuItem(QString::fromLatin1(command.Item), [this, handler] { (this->*handler)(); });
  }
}

void TKestline::ReleaseChecks() {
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
