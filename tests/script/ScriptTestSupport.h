#pragma once

#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "platform/SoundPlayer.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/KlsTextFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <utility>

inline void PrintTo(const QString &text, std::ostream *os) {
  *os << '"' << text.toStdString() << '"';
}

// Takes the sounds scripts start in the desktop's place: "SYS:" with the
// theme names tried, or "FILE:" with the path. With Playing false it stands
// for a desktop where no sound service runs.
class TRecordingSoundPlayer : public TSoundPlayer {
 public:
  bool PlayThemeSound(const QStringList &names) override {
    Played.append(QStringLiteral("SYS:") + names.join(u'|'));
    return Playing;
  }
  bool PlayFile(const QString &path) override {
    Played.append(QStringLiteral("FILE:") + path);
    return Playing;
  }
  QStringList Played;
  bool Playing = true;
};

// A host that records what scripts ask of the shell and the clipboard
// history, with its folders in the test's data folder.
class TTestKlsHost : public TKlsHost {
 public:
  TTestKlsHost(QWidget *window, QString dataFolder)
      : FWindow(window), FData(std::move(dataFolder)) {}

  QWidget *MainForm() const override { return FWindow; }
  THtmlMethod &HtmlMethod() override { return Html; }
  QString ProgramFolder() const override { return FData + QStringLiteral("/program"); }
  QString KlsFolder() const override { return FData + QStringLiteral("/kls"); }
  QString ScriptsFolder() const override { return FData + QStringLiteral("/scripts"); }
  QString DataFolder() const override { return FData; }
  QString CurrentFolder() const override { return Current; }
  QString ActiveFileName() const override { return Active; }
  void AddClipLog(const QString &text) override { ClipLog.append(text); }
  void ShellOpen(const QString &path, const QString &program) override {
    Opened.append(path + u'|' + program);
  }
  QString GetSpecialFolder(int index) const override {
    return index == 1 ? FData + QStringLiteral("/documents") : QString();
  }
  QSize PictureSize(const QString &path) const override {
    return TKlsDefaultHost(nullptr, const_cast<THtmlMethod &>(Html)).PictureSize(path);
  }
  void SetAssistWindowChecked(bool checked) override { AssistChecked = checked; }
  std::vector<std::pair<int, QIcon>> MenuIcons() const override { return Icons; }
  bool CallDialogBuiltin(const QString &name, const QStringList &arguments,
                         QString &result) override {
    DialogCalls.append(name + u'(' + arguments.join(u',') + u')');
    if (!DialogAnswers.contains(name))
      return false;
    result = DialogAnswers.value(name);
    return true;
  }

  void PopupMenu(QMenu *, const QPoint &) override {
    if (Popups)
      ++*Popups;
  }
  std::vector<TKlsFavoriteColor> FavoriteColors() override { return Colors; }
  TKlsFileList *FileSelector() override { return Files; }
  // No colour dialog in tests: cancelled unless DialogAnswers answers it.
  bool PickColor(const QString &, QString &) override { return false; }
  void OpenFile(const QString &path) override { Opened.append(QStringLiteral("OPEN:") + path); }

  int *Popups = nullptr;
  std::vector<TKlsFavoriteColor> Colors;
  TKlsFileList *Files = nullptr;
  THtmlMethod Html;
  QString Current;
  QString Active;
  QStringList ClipLog;
  QStringList Opened;
  QStringList DialogCalls;
  QHash<QString, QString> DialogAnswers;
  bool AssistChecked = false;
  std::vector<std::pair<int, QIcon>> Icons;

 private:
  QWidget *FWindow;
  QString FData;
};

// A main window named as the program's, with its editor "Memo", an
// interpreter over a test host, and helpers to write definition files and run
// statement lines.
class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() {
    Window->setObjectName(QStringLiteral("Kestline"));
    Memo = new TNotePad(Window.get());
    Memo->setObjectName(QStringLiteral("Memo"));
    QDir().mkpath(Host.KlsFolder());
    QDir().mkpath(Host.ScriptsFolder());
    Script = std::make_unique<TKlsScript>(Host);
    // The run bound is read off the clock, which a loaded machine stretches:
    // no test's script may be stopped by it unless the test sets it.
    Script->MaxRunMilliseconds = std::numeric_limits<int>::max();
    SoundPlayer::Replace(&Sounds);
  }
  ~ScriptTest() override { SoundPlayer::Replace(nullptr); }

  // Writes a file below the data folder (UTF-8) and returns its full path.
  QString WriteFile(const QString &name, const QString &text) {
    const QString path = Data.FilePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
  }

  // Runs statement lines as the body of a block of the current file.
  void Run(const QStringList &lines) { Script->ExecuteLines(lines); }
  QString Var(const QString &name) const {
    return Script->VariableValue(name, QStringLiteral("<unset>"));
  }

  QStringList LogLines() const {
    QStringList lines;
    KlsTextFile::ReadLines(Script->LogFilePath(), lines);
    return lines;
  }
  // The kind names of the reported errors, oldest first.
  QStringList ErrorKinds() const {
    QStringList kinds;
    for (const QString &line : LogLines())
      if (line.startsWith(QStringLiteral("        種類：")))
        kinds.prepend(line.mid(line.indexOf(QStringLiteral("：")) + 1));
    return kinds;
  }

  KlTest::TempDataFolder Data;
  TRecordingSoundPlayer Sounds;
  std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
  TNotePad *Memo = nullptr;
  TTestKlsHost Host{Window.get(), Data.Path()};
  std::unique_ptr<TKlsScript> Script;
};
