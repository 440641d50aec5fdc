#include "preview/PreviewEngine.h"

#include "platform/LocalUser.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace PreviewEngine {

namespace {

TTestAllowance Allowance = TTestAllowance::None;

const QString RefusalName = QStringLiteral("PreviewRefusal");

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
  const QStringList flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts);
  QStringList kept;
  for (const QString &flag : flags)
    if (flag != QLatin1String("--no-sandbox") && flag != QLatin1String("--disable-setuid-sandbox"))
      kept << flag;
  if (kept.size() != flags.size())
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.join(u' ').toLocal8Bit());
}

void SetTestAllowance(TTestAllowance allowance) { Allowance = allowance; }

}  // namespace PreviewEngine
