#pragma once

#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "../common/TestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace KlMarkupTest {

// An editor over `marked`, with "|" marking the caret (removed from the text).
inline TTextEditor EditorAt(const QString &marked) {
  QString text = marked;
  const qsizetype caret = text.indexOf(u'|');
  if (caret >= 0)
    text.remove(caret, 1);
  TTextEditor editor(text);
  editor.SetSelectionStart(caret < 0 ? 0 : static_cast<int>(caret));
  return editor;
}

inline void WriteSetting(const char *section, const char *key, int value) {
  Settings().WriteIniInteger(QStringLiteral("Kestline.ini"), QString::fromLatin1(section),
                             QString::fromLatin1(key), value);
}

// Every test starts from an empty settings file of its own.
class MarkupTest : public ::testing::Test {
protected:
  KlTest::TempDataFolder DataFolder;
};

}  // namespace KlMarkupTest
