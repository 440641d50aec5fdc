#pragma once

#include <QString>

class QLabel;
class QWidget;

// Whether this process may start the preview's web engine. The engine's
// sandbox refuses the administrator, and the preview never runs without its
// sandbox: as root the editor and every other tool work, and the preview's
// panes show RefusalText() in place of a page.
namespace PreviewEngine {

bool MayStart();
QString RefusalText();
// Puts the refusal line (or another line why the pane shows no page) into a
// preview pane, once, and returns it.
QLabel *ShowRefusal(QWidget *pane, const QString &text = RefusalText());

// Called by main() before the application starts: requests in the
// environment to run the engine without its sandbox, in one process or open
// to a debugger are dropped.
void KeepSandbox();
// Called by main() before the application takes the arguments: the engine
// reads its switches from the program's arguments after "--webEngineArgs",
// so that mark and everything after it are dropped. Returns the new count;
// argv keeps the arguments that stay, in their order.
int DropEngineArguments(int argc, char **argv);

// Tests run as root in CI and start the engine without its sandbox there;
// a test may also see the refusal without being root. Never used by the
// program itself.
enum class TTestAllowance { None, WithoutSandbox, Refused };
void SetTestAllowance(TTestAllowance allowance);

class TScopedTestAllowance {
 public:
  explicit TScopedTestAllowance(TTestAllowance allowance) { SetTestAllowance(allowance); }
  ~TScopedTestAllowance() { SetTestAllowance(TTestAllowance::None); }
  TScopedTestAllowance(const TScopedTestAllowance &) = delete;
  TScopedTestAllowance &operator=(const TScopedTestAllowance &) = delete;
};

}  // namespace PreviewEngine
