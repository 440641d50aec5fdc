/*
 * Loads a library and looks up one symbol in it, sending both failures through one helper that
 * fills the optional error text.
 */
#include "platform/NativeLibrary.h"

#include "platform/NativePath.h"

#include <dlfcn.h>

namespace NativeLibrary {

void *Resolve(const QString &path, const char *symbol, QString *error) {
  const auto fail = [&](const QString &why) -> void * {
    if (error)
      *error = NativePath::ShownInLine(path) + QStringLiteral(": ") + why;
    return nullptr;
  };
  void *library = dlopen(NativePath::ToNative(path).constData(), RTLD_NOW | RTLD_LOCAL);
  // The reason is read before another dl call can replace it.
  if (!library)
    return fail(QString::fromLocal8Bit(dlerror()));
  void *address = dlsym(library, symbol);
  if (!address)
    return fail(QString::fromLocal8Bit(dlerror()));
  return address;
}

}  // namespace NativeLibrary
