/*
 * Stores one homepage value after another in the ini settings and checks what WebAddressSetting
 * reads back: the trimmed address for http or https with a host, an empty string for the other
 * cases.
 */
#include "platform/WebAddress.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
  const struct {
    const char *Stored;
    const char *Read;
  } cases[] = {
      {"https://www.example.org/", "https://www.example.org/"},
      {"  http://www.example.org/contact/  ", "http://www.example.org/contact/"},
      {"", ""},
      {"https://", ""},
      {"www.example.org", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"ftp://files.example.org/", ""},
  };
  for (const auto &c : cases) {
    KlTest::TempDataFolder data;
    Settings().WriteIniString(u"Kestline.ini"_s, u"Network"_s, u"Homepage"_s,
                              QString::fromLatin1(c.Stored));
    EXPECT_EQ(WebAddressSetting(u"Homepage"_s), QString::fromLatin1(c.Read)) << c.Stored;
  }
  // Nothing is written here, so this covers a key that is absent, not one stored empty.
  KlTest::TempDataFolder empty;
  EXPECT_EQ(WebAddressSetting(u"ContactForm"_s), QString());
}
