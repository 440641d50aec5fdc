/*
 * Checks device profiles from type text to disk and back. SetType turns a text into a kind and an
 * icon index, and GetTypeText gives the text to write for that kind. DeviceFiles names, writes,
 * reads and lists profiles in a temporary folder, and the last argument of its Read is the
 * resolution used when the file gives none.
 */
#include "preview/DeviceData.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DeviceData, TypeTextsMapToKindsAndIcons) {
  struct Case {
    const char *Text;
    int Kind, Image;
    const char *Written;
  };
  const Case cases[] = {
      {"PC", 0, 72, "PC"},           {"TABLET", 1, 73, "TABLET"},  {"SMARTPHONE", 2, 63, "SMARTPHONE"},
      {"Tablet", 3, -1, "UNKNOWN"},  {"UNKNOWN", 3, -1, "UNKNOWN"}, {"", 3, -1, "UNKNOWN"},
  };
  // Case matters: "Tablet" ends as kind 3 with image -1 and is written as "UNKNOWN", so the text
  // given is not kept.
  for (const Case &c : cases) {
    TDeviceData device;
    TDeviceData::SetType(device, QString::fromLatin1(c.Text));
    EXPECT_EQ(device.Kind, c.Kind) << c.Text;
    EXPECT_EQ(device.ImageIndex, c.Image) << c.Text;
    EXPECT_EQ(TDeviceData::GetTypeText(device), QString::fromLatin1(c.Written));
  }
}

TEST(DeviceData, MissingKeysTakeTheReadersDefaults) {
  QTemporaryDir folder;
  KlTest::WriteFile(folder.filePath("a.device"), "[DEVICE]\nname=Phone\nuseragent=Mobile UA 1.0\n");
  const TDeviceData partial = DeviceFiles::Read(folder.path(), "a.device", 0);
  EXPECT_EQ(partial.Name, "Phone");
  EXPECT_EQ(partial.UserAgent, "Mobile UA 1.0");
  EXPECT_EQ(partial.ResolutionX, 0);
  EXPECT_EQ(partial.ResolutionY, 0);
  EXPECT_EQ(partial.Kind, 3);
  // A file that does not exist still yields a device, with "UNKNOWN" texts and the -1 passed in as
  // its width.
  const TDeviceData missing = DeviceFiles::Read(folder.path(), "none.device", -1);
  EXPECT_EQ(missing.Name, "UNKNOWN");
  EXPECT_EQ(missing.UserAgent, "UNKNOWN");
  EXPECT_EQ(missing.ResolutionX, -1);
}

TEST(DeviceData, WrittenProfilesReadBackAndNewNamesDoNotCollide) {
  QTemporaryDir folder;
  TDeviceData device;
  // The comma here and the semicolon in the user agent must come back as part of their values.
  device.Name = "Tab, 10 inch";
  device.UserAgent = "Mozilla/5.0 (Tablet; rv:1) Gecko/1";
  device.ResolutionX = 375;
  device.ResolutionY = 667;
  device.Kind = 1;
  const QString name = DeviceFiles::UniqueName(folder.path(), "260101120000");
  EXPECT_EQ(name, "260101120000.device");
  ASSERT_TRUE(DeviceFiles::Write(folder.path(), name, device));
  // The stem counts as taken only once its file exists, hence the suffix now.
  EXPECT_EQ(DeviceFiles::UniqueName(folder.path(), "260101120000"), "260101120000-2.device");
  const TDeviceData back = DeviceFiles::Read(folder.path(), name, 0);
  EXPECT_EQ(back.Name, device.Name);
  EXPECT_EQ(back.UserAgent, device.UserAgent);
  EXPECT_EQ(back.ResolutionX, 375);
  EXPECT_EQ(back.ResolutionY, 667);
  EXPECT_EQ(back.Kind, 1);
  EXPECT_EQ(DeviceFiles::List(folder.path()), std::vector<QString>{name});
}
