#pragma once

#include "tags/dialogs/TagDialogPattern.h"
#include "common/TestSupport.h"
#include "tags/commands/TagEnvironment.h"

#include <QString>

namespace TagsTest {

// Restores the environment and the dialog services after a test replaced
// members.
class EnvironmentGuard {
 public:
  EnvironmentGuard() : FEnvironment(TagEnvironment()), FServices(TagDialogServices()) {}
  ~EnvironmentGuard() {
    TagEnvironment() = FEnvironment;
    TagDialogServices() = FServices;
  }

 private:
  TTagEnvironment FEnvironment;
  TTagDialogServices FServices;
};

// The fixture site: index.html (the active document), page.html, style.css,
// a.png (4 x 3), b.png (640 x 480) and tool.exe.
inline QString SiteFolder() {
  return KlTest::SuiteDataDir() + QStringLiteral("/site");
}

// Makes index.html of the fixture site the active document and its folder
// the file selector's current folder.
inline void UseSite() {
  TagEnvironment().ActiveFileName = [] { return SiteFolder() + QStringLiteral("/index.html"); };
  TagEnvironment().CurrentFolder = [] { return SiteFolder(); };
}

}  // namespace TagsTest
