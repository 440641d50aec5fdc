// Feeds arbitrary device profiles (*.device) to their reader and writes each
// back: nothing may crash, and what is written reads back the same.
#include "FuzzSupport.h"
#include "preview/DeviceData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString path = KlFuzz::WriteInput(QStringLiteral("fuzz.device"), data, size);
  const QString folder = KlFuzz::DataFolder().Folder.path();
  const TDeviceData device = DeviceFiles::Read(folder, QStringLiteral("fuzz.device"), 800);
  if (device.Name.size() > DataFiles::DeviceBounds.MaxLineLength ||
      device.UserAgent.size() > DataFiles::DeviceBounds.MaxLineLength)
    __builtin_trap();
  if (DeviceFiles::Write(folder, QStringLiteral("copy.device"), device)) {
    const TDeviceData again = DeviceFiles::Read(folder, QStringLiteral("copy.device"), 800);
    if (again.Name != device.Name || again.UserAgent != device.UserAgent ||
        again.ResolutionX != device.ResolutionX || again.ResolutionY != device.ResolutionY)
      __builtin_trap();
  }
  KlFuzz::Forget(path);
  KlFuzz::Forget(KlFuzz::DataFolder().Path(QStringLiteral("copy.device")));
  return 0;
}
