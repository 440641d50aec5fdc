// Shared main of every test executable: a headless QApplication, and HOME and
// the XDG folders moved to a temporary folder so no test touches the user's.
#include "platform/FontSubstitution.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid())
    return 2;
  const QByteArray root = home.path().toUtf8();
  qputenv("HOME", root);
  qputenv("XDG_CONFIG_HOME", root + "/.config");
  qputenv("XDG_DATA_HOME", root + "/.local/share");
  qputenv("XDG_CACHE_HOME", root + "/.cache");
  qputenv("XDG_RUNTIME_DIR", root + "/run");
  qputenv("XDG_DOCUMENTS_DIR", root + "/Documents");
  QDir().mkpath(home.path() + "/run");
  // As a session's runtime folder is: the user's alone.
  QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QApplication app(argc, argv);
  FontSubstitution::Install();
  Settings().SetDataFolder(home.path() + "/Documents/Kestline");
  // A message box that no test answers must not block the run.
  SetMessageBoxAnswerer([](const TMessageBoxRequest &request) {
    ADD_FAILURE() << "unanswered message box: " << request.Text.toStdString();
    return int(IDCANCEL);
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
