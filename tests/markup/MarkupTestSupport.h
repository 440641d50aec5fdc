#pragma once

#include "../common/TestSupport.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  QFile file(KlTest::DataFile(KlTest::SuiteDataDir(), QString::fromLatin1(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

// Open documents as a test arranges them: an active tab, other tabs with
// snapshots, the file selector's folder, and the notices written.
class TFakeDocuments : public TDiskDocuments {
 public:
  struct TTab {
    QString Path;
    bool Modified = false;
    QString Snapshot;
  };
  struct TNotice {
    int Kind = 0;
    QString Output, Target, Result, Hint;
  };

  QString Folder;
  QString ActivePath;
  QString ActiveEditorText;
  std::vector<TTab> OtherTabs;
  std::vector<TNotice> Notices;

  QString CurrentFolder() const override { return Folder; }
  QString ActiveFileName() const override { return ActivePath; }
  QString ActiveText() const override { return ActiveEditorText; }
  bool FindOtherTab(const QString &path, bool &modified, QString &snapshot) const override {
    for (const TTab &tab : OtherTabs)
      if (tab.Path == path) {
        modified = tab.Modified;
        snapshot = tab.Snapshot;
        return true;
      }
    return false;
  }
  void AddNotice(int kind, const QString &output, const QString &target, const QString &result,
                 const QString &hint) override {
    Notices.push_back({kind, output, target, result, hint});
  }
};

// Writes a UTF-8 file, making its folders.
inline QString WriteFile(const QString &path, const QString &text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text.toUtf8());
  return path;
}

// Every test starts from an empty settings file of its own.
class MarkupTest : public ::testing::Test {
 protected:
  KlTest::TempDataFolder DataFolder;
};

}  // namespace KlMarkupTest
