// The preview library's entry: what the program looks up after loading it.
#include "preview/PreviewScheme.h"
#include "preview/TLocalBrowser.h"

#include <QOpenGLContext>
#include <QtGlobal>

// The engine's own set-up of the GL context that its contexts and the widgets
// share. Linked into a program, the engine runs it before the application
// object exists; loaded later, as here, it must be called before the engine's
// first use, or the engine fails on the missing context.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

// The web engine learns the preview's scheme as the library loads: before its
// first profile, after which no scheme can be added.
void RegisterScheme() { PreviewScheme::Register(); }
Q_CONSTRUCTOR_FUNCTION(RegisterScheme)

}  // namespace

extern "C" Q_DECL_EXPORT TPreviewControl *KlCreatePreviewControl(QWidget *owner, QWidget *pane,
                                                                 const QString &resourcesFolder,
                                                                 const QString &userDevicesFolder) {
  if (!QOpenGLContext::globalShareContext())
    QtWebEngineCore::initialize();
  return new TLocalBrowser(owner, pane, resourcesFolder, userDevicesFolder);
}
