#include "common/TestSupport.h"
#include "panels/FilePropertiesForm.h"
#include "platform/FileProperties.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's file manager while it lives.
class TFileManager {
 public:
  explicit TFileManager(bool answers) {
    // The lambda holds this, so the object must outlive the time its call is installed. The setter
    // returns the call that was in place before, which the destructor puts back.
    FPrevious = FileProperties::SetFileManagerCall([this, answers](const QStringList &addresses) {
      Asked << addresses;
      return answers;
    });
  }
  ~TFileManager() { FileProperties::SetFileManagerCall(FPrevious); }
  QStringList Asked;

 private:
  FileProperties::TFileManagerCall FPrevious;
};

// The values the program's own window shows for a path, when it shows.
QStringList ShownValues(const QString &path, bool &shown) {
  QStringList values;
  // The result tells whether a window came up at all, which is how the tests know that the file
  // manager took over.
  shown = KlTest::ActOnModal(
      [&] { ShowFileProperties(nullptr, path); },
      [&](QWidget *window) {
        auto *form = qobject_cast<TFilePropertiesForm *>(window);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("ファイルのプロパティ"));
        for (QLabel *value : {form->NameValue, form->FolderValue, form->SizeValue, form->OwnerValue,
                              form->PermissionsValue})
          values << value->text();
        // The time differs from run to run, so just its presence is kept: "dated" or an empty
        // text.
        values << (form->ModifiedValue->text().isEmpty() ? "" : "dated");
        form->accept();
      });
  return values;
}

}  // namespace

TEST(FileProperties, TheFileManagerShowsThemWhenItAnswers) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath(QStringLiteral("a b#1 日本.html"));
  KlTest::WriteFile(path, "<p>");
  TFileManager manager(true);
  // Starts as true, so the false expected below must come from ShownValues itself.
  bool shown = true;
  ShownValues(path, shown);
  EXPECT_FALSE(shown);  // no window of the program's own
  ASSERT_EQ(manager.Asked.size(), 1);
  // A blank, "#" and non-ASCII signs are percent-encoded as UTF-8 bytes. A bare "#" would start a
  // fragment and cut the path at "a b".
  EXPECT_EQ(manager.Asked[0], "file://" +
                                  QString::fromLatin1(QUrl::toPercentEncoding(data.Path(), "/")) +
                                  "/a%20b%231%20%E6%97%A5%E6%9C%AC.html");
}

TEST(FileProperties, OwnWindowWhereNoFileManagerAnswers) {
  KlTest::TempDataFolder data;
  const QString file = data.FilePath(QStringLiteral("page.html"));
  KlTest::WriteFile(file, QByteArray(1234, 'x'));
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  const QString folder = data.FilePath(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QFileInfo info(file);
  const QString owner = info.owner() + u':' + info.group();
  TFileManager manager(false);
  // Values stand in ShownValues' order: name, folder, size, owner, permissions, date. The trailing
  // slash of the folder must not cost it its name, and a missing file still has its name and
  // folder.
  struct {
    QString Path;
    QStringList Values;
  } cases[] = {
      {file, {"page.html", data.Path(), "1,234 バイト", owner, "rw-r----- (640)", "dated"}},
      {folder + u'/', {"site", data.Path(), "フォルダ", owner, "", "dated"}},
      {data.FilePath(QStringLiteral("gone.html")),
       {"gone.html", data.Path(), "見つかりません", "", "", ""}},
  };
  for (const auto &c : cases) {
    bool shown = false;
    QStringList values = ShownValues(c.Path, shown);
    EXPECT_TRUE(shown) << c.Path.toStdString();
    // A folder's permissions depend on the umask: only their form is checked.
    if (c.Path.endsWith(u'/') && values.size() > 4) {
      EXPECT_TRUE(
          values[4].contains(QRegularExpression(QStringLiteral("^r[-w]x.{6} \\(\\d{3}\\)$"))))
          << values[4].toStdString();
      // Emptied once its form is checked, so that the whole list can be compared with the table's.
      values[4].clear();
    }
    EXPECT_EQ(values, c.Values) << c.Path.toStdString();
  }
  // The file manager was asked once for each case, the missing file included.
  EXPECT_EQ(manager.Asked.size(), 3);
}

// A name in raw bytes or with a line break is shown on one line by its signs,
// and so is its folder's.
TEST(FileProperties, OddNamesAreShownInOneLine) {
  KlTest::TempDataFolder data;
  const QString folder = data.FilePath(NativePath::FromNative("f\xFE\tg"));
  ASSERT_TRUE(NativePath::MakeFolders(folder));
  const QString file = folder + u'/' + NativePath::FromNative("a\nb\xFF.html");
  {
    QFile out;
    ASSERT_TRUE(NativePath::Open(out, file, QIODevice::WriteOnly));
  }
  TFileManager manager(false);
  bool shown = false;
  const QStringList values = ShownValues(file, shown);
  ASSERT_TRUE(shown);
  // A line feed shows as one sign, while the byte FF shows as U+FFFD followed by its two hex
  // digits.
  EXPECT_EQ(values[0], u"a\u23CEb\uFFFDFF.html"_qs);
  EXPECT_EQ(values[1], data.FilePath(u"f\uFFFDFE\u21E5g"_qs));
}

// Without a session bus nobody answers, at once: the program shows its own.
TEST(FileProperties, NoSessionBusMeansNoFileManager) {
  KlTest::TempDataFolder data;
  const QString file = data.FilePath(QStringLiteral("page.html"));
  KlTest::WriteFile(file, "x");
  const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + data.FilePath("no-bus").toUtf8());
  EXPECT_FALSE(FileProperties::ShowInFileManager(file));
  qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
}
