/*
 * Parses number boxes with a fallback, and runs a group of settings writes so that a failure
 * becomes a warning and a false result.
 */
#include "settings/OptionIni.h"

#include "platform/MessageBox.h"

namespace OptionIni {

int IntegerOr(const QString &text, int fallback) {
  bool ok = false;
  // " 12 " gives 12; empty text, "1x" or a number too large for an int gives the fallback.
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

bool StoreOrReport(QWidget *owner, const std::function<void()> &writes) {
  try {
    // Only TIniError is handled; other exceptions reach the caller.
    writes();
    return true;
  } catch (const TIniError &error) {
    MessageBox(owner,
               QStringLiteral("設定を保存できませんでした。\r\n") + QString::fromStdString(error.what()),
               QStringLiteral("KEST LINE"), MB_OK | MB_ICONWARNING);
    return false;
  }
}

}  // namespace OptionIni
