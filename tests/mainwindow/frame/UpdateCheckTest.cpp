#include "mainwindow/frame/UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(UpdateCheck, VersionComparison) {
  const struct {
    int OwnMinor;
    int Major;
    int Minor;
    bool Newer;
  } cases[] = {
      {0, 523, 0, true},  {0, 523, 7, true},  {0, 522, 3, false}, {0, 522, 0, false},
      {2, 522, 3, true},  {2, 522, 0, true},  {2, 522, 1, false}, {2, 522, 2, false},
      {0, 521, 9, false}, {0, 500, 1000, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(UpdateCheck::IsNewerVersion(522, c.OwnMinor, c.Major, c.Minor), c.Newer)
        << c.OwnMinor << " vs " << c.Major << "#" << c.Minor;
}

TEST(UpdateCheck, IgnoredVersionIsLoggedWithoutTheBalloon) {
  TVersionNotice notice;
  notice.Major = 523;
  notice.Minor = 1;
  EXPECT_EQ(UpdateCheck::ResultOf(notice, "523 #1"), 2);
  EXPECT_EQ(UpdateCheck::ResultOf(notice, "499#0"), 1);
  notice.Minor = 2;
  EXPECT_EQ(UpdateCheck::ResultOf(notice, "523 #1"), 1);
  EXPECT_EQ(UpdateCheck::ResultOf(TVersionNotice(), "499#0"), -1);
}

TEST(UpdateCheck, NoticeFieldsAreBoundedPlainText) {
  QTemporaryDir dir;
  const QString path = dir.filePath("isvc.dat");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[STATE]\nmajorVersion=523\nminorVersion=x\nName=" + QByteArray(300, 'N') +
             "\x01\n");
  file.close();
  const TVersionNotice notice = UpdateCheck::ReadNotice(path);
  EXPECT_EQ(notice.Major, 523);
  EXPECT_EQ(notice.Minor, 1000);
  EXPECT_EQ(notice.Name.size(), UpdateCheck::MaxNameLength);
  // Control and format characters inside the kept part become blanks.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[STATE]\nName=A\x01" "B\x7f" "C\xe2\x80\xae" "D\n");
  file.close();
  EXPECT_EQ(UpdateCheck::ReadNotice(path).Name, QStringLiteral("A B C D"));
  // An absent file reads the defaults, which are never newer.
  const TVersionNotice missing = UpdateCheck::ReadNotice(dir.filePath("none.dat"));
  EXPECT_EQ(missing.Major, 500);
  EXPECT_EQ(missing.Name, "N/A");
}

TEST(UpdateCheck, AddressNeedsAHostAndUsesHttps) {
  EXPECT_EQ(UpdateCheck::VersionUrl(""), "");
  EXPECT_EQ(UpdateCheck::VersionUrl("  "), "");
  EXPECT_EQ(UpdateCheck::VersionUrl("updates.example.org"),
            "https://updates.example.org/istore/version.dat");
}
