#include "preview/PreviewEngine.h"

#include "platform/LocalUser.h"

#include <QByteArray>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace PreviewEngine {

namespace {

TTestAllowance Allowance = TTestAllowance::None;

const QString RefusalName = QStringLiteral("PreviewRefusal");

// The switch's name as the engine reads it: the engine removes quotes and
// takes one dash as well as two, so "--no-sandbox" (quoted) and -no-sandbox
// are the same switch as --no-sandbox.
QString SwitchName(QString flag) {
  flag.remove(u'"').remove(u'\'');
  if (flag.startsWith(u'-'))
    flag.remove(0, flag.startsWith(QLatin1String("--")) ? 2 : 1);
  return flag.section(u'=', 0, 0).toLower();
}

// Switches that would take the engine out of its sandbox, put the pages into
// the program's own process, or let another program drive the engine.
bool IsUnsafeSwitch(const QString &flag) {
  static const QStringList names = {"no-sandbox", "disable-setuid-sandbox", "single-process", "no-zygote"};
  const QString name = SwitchName(flag);
  return names.contains(name) || name.startsWith(QLatin1String("remote-debugging"));
}

}  // namespace

bool MayStart() {
  if (Allowance == TTestAllowance::Refused)
    return false;
  return LocalUser::UserId() != 0 || Allowance == TTestAllowance::WithoutSandbox;
}

QString RefusalText() {
  return QStringLiteral("プレビューは管理者（root）では動作しません（サンドボックスのため）。");
}

QLabel *ShowRefusal(QWidget *pane, const QString &text) {
  if (auto *line = pane->findChild<QLabel *>(RefusalName, Qt::FindDirectChildrenOnly))
    return line;
  auto *line = new QLabel(text, pane);
  line->setObjectName(RefusalName);
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  line->setMargin(8);
  if (!pane->layout()) {
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  pane->layout()->addWidget(line);
  line->show();
  return line;
}

void KeepSandbox() {
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QStringList flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(spaces, Qt::SkipEmptyParts);
  QStringList kept;
  for (const QString &flag : flags)
    if (!IsUnsafeSwitch(flag))
      kept << flag;
  if (kept.size() != flags.size())
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.join(u' ').toLocal8Bit());
}

int DropEngineArguments(int argc, char **argv) {
  int kept = 0;
  while (kept < argc && (kept == 0 || qstricmp(argv[kept], "--webEngineArgs") != 0))
    ++kept;
  if (kept < argc)
    argv[kept] = nullptr;
  return kept;
}

void SetTestAllowance(TTestAllowance allowance) { Allowance = allowance; }

}  // namespace PreviewEngine
