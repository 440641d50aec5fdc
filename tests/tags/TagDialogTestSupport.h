#pragma once

#include "../common/TestSupport.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagEnvironment.h"

#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) {
  *out << '"' << text.toStdString() << '"';
}

namespace KlTagsTest {

// Restores the dialog services and the environment after a test replaced
// members, and gives the test its own settings file.
class TagTest : public ::testing::Test {
 protected:
  TagTest() : FSaved(TagDialogServices()), FEnvironment(TagEnvironment()) {
    TagDialogServices().ChooseFile = [](QWidget *, const QString &, const QString &,
                                        const QString &) { return QString(); };
    TagDialogServices().ChooseComboColor = [](QComboBox *) {};
  }
  ~TagTest() override {
    TagDialogServices() = FSaved;
    TagEnvironment() = FEnvironment;
  }

  static void WriteSetting(const char *section, const char *key, int value) {
    Settings().WriteIniInteger(QStringLiteral("Kestline.ini"), QString::fromLatin1(section),
                               QString::fromLatin1(key), value);
  }

  KlTest::TempDataFolder DataFolder;

 private:
  TTagDialogServices FSaved;
  TTagEnvironment FEnvironment;
};

// An editor over `marked`: "[" and "]" mark the selection, "|" the caret.
inline TTextEditor MarkedEditor(const QString &marked) {
  QString text = marked;
  int start = int(text.indexOf(u'['));
  int length = 0;
  if (start >= 0) {
    text.remove(start, 1);
    const int end = int(text.indexOf(u']'));
    text.remove(end, 1);
    length = end - start;
  } else {
    start = std::max(0, int(text.indexOf(u'|')));
    text.remove(u'|');
  }
  TTextEditor editor(text);
  editor.SetSelectionStart(start);
  editor.SetSelectionLength(length);
  return editor;
}

// The editor's text with its selection marked as MarkedEditor reads it.
inline QString Marked(const TTextEditor &editor) {
  QString text = editor.Text();
  const int start = editor.SelectionStart();
  const int length = editor.SelectionLength();
  if (length == 0)
    return text.insert(start, u'|');
  text.insert(start + length, u']');
  return text.insert(start, u'[');
}

// Shows a dialog without a modal loop (so its show handler runs), lets `fill`
// set its controls, then presses OK the way the dialog's own button does.
template <class Form>
std::function<void(QDialog &)> Confirm(std::function<void(Form &)> fill) {
  return [fill](QDialog &dialog) {
    auto *form = dynamic_cast<Form *>(&dialog);
    ASSERT_NE(form, nullptr);
    form->show();
    fill(*form);
    form->Button1Click();
  };
}

// Shows a dialog and cancels it.
inline void CancelDialog(QDialog &dialog) {
  dialog.show();
  dialog.reject();
}

}  // namespace KlTagsTest
