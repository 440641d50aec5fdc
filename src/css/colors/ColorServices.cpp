/*
 * Gives the colour tools one shared set of services, made on the first call, and wraps some of its
 * members so that callers need not test whether those are set.
 */
#include "css/colors/ColorServices.h"

#include "documents/TGlobalOutput.h"

TColorServices &ColorServices() {
  static TColorServices services;
  return services;
}

namespace ColorEnv {

// The cast cuts the fraction off: 10 at a factor of 1.25 gives 12.
int ScaleX(double value) {
  return int(value * ColorServices().ScaleXFactor);
}

int ScaleY(double value) {
  return int(value * ColorServices().ScaleYFactor);
}

void PlaceDialog(QWidget *dialog, QWidget *reference) {
  if (ColorServices().PlaceDialog)
    ColorServices().PlaceDialog(dialog, reference);
}

void Log(int kind, const QString &output, const QString &target, const QString &result,
         const QString &hint) {
  if (TGlobalOutput *log = ColorServices().GlobalOutput)
    log->Add(kind, output, target, result, hint);
}

QIcon StandardIcon(int index) {
  return ColorServices().StandardIcon ? ColorServices().StandardIcon(index) : QIcon();
}

QIcon SmallIcon(int index) {
  return ColorServices().SmallIcon ? ColorServices().SmallIcon(index) : QIcon();
}

}  // namespace ColorEnv
