#pragma once

#include "common/TestSupport.h"
#include "markup/MarkupTestSupport.h"

#include <QDir>

#include <algorithm>

namespace KlCommandsTest {

using KlMarkupTest::WriteSetting;
using CommandsTest = KlMarkupTest::MarkupTest;

// An editor over `marked`: "|" marks the caret, "[" and "]" a selection
// (the markers are removed from the text).
inline TTextEditor EditorAt(const QString &marked) {
  const qsizetype open = marked.indexOf(u'[');
  if (open < 0)
    return KlMarkupTest::EditorAt(marked);
  QString text = marked;
  text.remove(open, 1);
  const qsizetype close = text.indexOf(u']');
  text.remove(close, 1);
  TTextEditor editor(text);
  editor.SetSelectionStart(static_cast<int>(open));
  editor.SetSelectionLength(static_cast<int>(close - open));
  return editor;
}

// The editor's text with its selection marked as EditorAt reads it.
inline QString Marked(const TTextEditor &editor) {
  QString text = editor.Text();
  const int anchor = editor.SelectionStart();
  const int caret = editor.Caret();
  if (anchor == caret)
    return text.insert(caret, u'|');
  text.insert(std::max(anchor, caret), u']');
  return text.insert(std::min(anchor, caret), u'[');
}

inline void WriteBytes(const QString &path, const QByteArray &bytes) { KlTest::WriteFile(path, bytes); }

inline QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Japanese sample page of the markup tests.
inline QString JapaneseFixture() {
  QFile file(QDir::cleanPath(KlTest::SuiteDataDir() + QStringLiteral("/../../markup/data/sample.html")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

}  // namespace KlCommandsTest
