#pragma once

#include "../common/TestSupport.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) {
  *out << '"' << text.toStdString() << '"';
}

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

// The text of a fixture file of tests/markup/data.
inline QString LoadFixture(const char *name) {
  QFile file(KlTest::DataFile(QStringLiteral(KL_TEST_DATA_DIR), QString::fromLatin1(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

// Every test starts from an empty settings file of its own.
class MarkupTest : public ::testing::Test {
 protected:
  KlTest::TempDataFolder DataFolder;
};

}  // namespace KlMarkupTest
