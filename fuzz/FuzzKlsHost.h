#pragma once

#include "script/KlsHost.h"

#include <QString>

class QWidget;
class THtmlMethod;

namespace KlFuzz {

// The script engine's host for fuzzing: its folders are the fuzz folder, and
// nothing leaves the process (no programs, no sounds).
class TKlsHost : public TKlsDefaultHost {
 public:
  TKlsHost(QWidget *window, THtmlMethod &html, QString folder)
      : TKlsDefaultHost(window, html), FFolder(std::move(folder)) {}
  QString KlsFolder() const override { return FFolder; }
  QString ScriptsFolder() const override { return FFolder; }
  void ShellOpen(const QString &, const QString &) override {}
  void PlaySystemSound(const QString &) override {}

 private:
  QString FFolder;
};

}  // namespace KlFuzz
