/*
 * Checks a configured address by parsing it strictly, but returns the trimmed text itself; QUrl
 * lower-cases the scheme, so one written as HTTPS passes too.
 */
#include "platform/WebAddress.h"

#include "platform/IniSettings.h"

#include <QUrl>

QString WebAddressSetting(const QString &key) {
  const QString address =
      Settings()
          .ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("Network"), key, QString())
          .trimmed();
  const QUrl url(address, QUrl::StrictMode);
  const bool web =
      url.isValid() && !url.host().isEmpty() &&
      (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
  return web ? address : QString();
}
