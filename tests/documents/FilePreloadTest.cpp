/*
 * Checks that reading files ahead never changes what the editor gets to see. The tests write files
 * into a temporary folder, build a TFilePreload from their paths and a code, and then either take
 * a text from it directly or let a TFileControl do so in Load. A text is handed out once, for the
 * path and code it was read with. When a file has changed or gone since, the load must give what
 * is on the disk now.
 */
#include "documents/FilePreload.h"

#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "documents/TFileControl.h"
#include "documents/TGlobalOutput.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace KlDocumentsTest;

namespace {

class FilePreloadTest : public ::testing::Test {
protected:
  QString WriteFile(const QString &name, const QByteArray &bytes) { return WriteBytes(FDir.filePath(name), bytes); }

  // Gathers everything a load reports, so that a load with the preload and one without can be
  // compared field by field.
  struct TLoaded {
    bool Ok = false;
    QString Text;
    TFileLoadResult Result;
    QString Notice;
  };
  // What a reader (with or without the preload) makes of the file, notices included.
  static TLoaded Load(const QString &path, TFilePreload *preload) {
    // Each load has a log of its own, so the notices gathered below are from this load alone. The
    // hint callback is replaced by one that does nothing.
    TGlobalOutput log(nullptr, nullptr);
    log.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
    TFileControl fileControl(&log, nullptr);
    fileControl.SetPreload(preload);
    TLoaded loaded;
    loaded.Ok = fileControl.Load(path, loaded.Text, loaded.Result, false, 0);
    // The separator after each notice makes their number and order part of the comparison, not
    // just their joined text.
    for (int i = 0; i < log.Count(); ++i) loaded.Notice += log.Items(i).Result + u'|';
    return loaded;
  }

  KlTest::TempDataFolder FData;
  QTemporaryDir FDir;
};

}  // namespace

TEST_F(FilePreloadTest, LoadTakesWhatWasReadAheadAsItWouldReadTheFile) {
  // The NUL row gives its length of 5, since the literal would otherwise end at the NUL. The large
  // row is 16 bytes repeated 80000 times, 1280000 bytes in all.
  const struct {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
      {"Shift-JIS", QByteArray("\x82\xa0\x88\x9f\r\n").repeated(1000)},
      {"UTF-8", QByteArray("<p>\xe3\x81\x82</p>\n").repeated(1000)},
      {"NUL in Shift-JIS", QByteArray("\x82\xa0\0\x82\xa0", 5)},
      {"7-bit text takes the fallback", QByteArray("plain")},
      {"large 7-bit text with CR LF", QByteArray("a line of text\r\n").repeated(80000)},
      {"UTF-8 with a mark and a bad byte", QByteArray("\xef\xbb\xbf" "a\xff" "b\n")},
      {"empty", QByteArray()},
  };
  QStringList paths;
  for (const auto &c : cases) paths << WriteFile(QString::fromLatin1(c.Name) + u".txt"_qs, c.Bytes);
  TFilePreload preload(paths, fcNONE);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const char *name = cases[i].Name;
    const TLoaded ahead = Load(paths[i], &preload);
    // Without this check the test could pass with both loads reading the disk. A text is handed
    // out only once, so an empty answer here shows that the load before it used the preload.
    EXPECT_FALSE(preload.Take(paths[i], fcNONE).has_value()) << name << ": the load took it";
    const TLoaded read = Load(paths[i], nullptr);
    EXPECT_EQ(ahead.Ok, read.Ok) << name;
    // Compared inside EXPECT_TRUE so that a mismatch does not print both texts, which can run to
    // over a million characters.
    EXPECT_TRUE(ahead.Text == read.Text) << name;
    EXPECT_EQ(ahead.Result.Code, read.Result.Code) << name;
    EXPECT_EQ(ahead.Result.Status, read.Result.Status) << name;
    EXPECT_EQ(ahead.Result.LineBreak, read.Result.LineBreak) << name;
    EXPECT_EQ(ahead.Result.Undecodable.Count, read.Result.Undecodable.Count) << name;
    EXPECT_EQ(ahead.Result.Undecodable.FirstOffset, read.Result.Undecodable.FirstOffset) << name;
    EXPECT_EQ(ahead.Notice, read.Notice) << name;
  }
}

// A name in bytes that are no UTF-8 is read ahead like any other.
TEST_F(FilePreloadTest, AFileNamedInAnyBytesIsReadAhead) {
  QStringList paths;
  // Neither name is UTF-8: 0x83 is a continuation byte with no lead before it, and 0xFF occurs in
  // no UTF-8 sequence.
  for (const QByteArray &name : {QByteArray("\x83\x79\x81\x5B\x83\x57.html"), QByteArray("raw\xFF.html")})
    paths << WriteBytes(FDir.path() + u'/' + NativePath::FromNative(name), "<p>" + name + "</p>");
  TFilePreload preload(paths, fcNONE);
  for (const QString &path : paths) {
    const std::optional<TPreloadedFile> ahead = preload.Take(path, fcNONE);
    ASSERT_TRUE(ahead.has_value()) << NativePath::ToNative(path).toPercentEncoding().toStdString();
  }
  // Removed through NativePath, which can find these names again; the temporary folder's own
  // removal reads names as UTF-8.
  for (const QString &path : paths)
    NativePath::RemoveAll(path);
}

// Whatever happened to a file after it was read ahead, the editor shows what
// the file holds when it is opened.
TEST_F(FilePreloadTest, AFileChangedAfterItWasReadIsReadAgain) {
  // Text that settles its code: a 7-bit one is read again with the fallback code anyway.
  const QByteArray before("<p>\xe5\x89\x8d</p>\n");
  // An empty After stands for removing the file. In the second row both texts have 11 bytes, so
  // the size gives no hint and only the modification time tells them apart.
  const struct {
    const char *Name;
    QByteArray After;
    bool NewTime;
  } cases[] = {
      {"longer", QByteArray("<p>\xe5\xbe\x8c, longer</p>\n"), false},
      {"same size, newer time", QByteArray("<p>\xe5\xbe\x8c</p>\n"), true},
      {"removed", QByteArray(), false},
  };
  for (const auto &c : cases) {
    const QString changed = WriteFile(u"changed.html"_qs, before);
    const QString other = WriteFile(u"other.html"_qs, QByteArray("x"));
    TFilePreload preload({changed, other}, fcNONE);
    // Files are read in order: once the second is taken, the first was read.
    ASSERT_TRUE(preload.Take(other, fcNONE).has_value()) << c.Name;
    if (c.After.isEmpty()) {
      QFile::remove(changed);
    } else {
      WriteFile(u"changed.html"_qs, c.After);
      if (c.NewTime) {
        QFile file(changed);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Two writes in quick succession may get the same time from a coarse clock. Five seconds
        // ahead makes the difference certain.
        file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
      }
    }
    const TLoaded loaded = Load(changed, &preload);
    EXPECT_EQ(loaded.Ok, !c.After.isEmpty()) << c.Name;
    // For the removed file After is empty, so this also requires that a failed load hands over no
    // text from the preload.
    EXPECT_EQ(loaded.Text, QString::fromUtf8(c.After)) << c.Name;
  }
}

TEST_F(FilePreloadTest, ATextIsHandedOutOnceAndOnlyForTheCodeItWasReadWith) {
  const QString page = WriteFile(u"page.html"_qs, QByteArray("<p>x</p>\n"));
  const QString missing = FDir.filePath(u"missing.html"_qs);
  // The page is named twice on purpose: a duplicate path must still yield one text only, which the
  // last Take confirms.
  TFilePreload preload({page, page, missing}, fcNONE);
  // A request with the wrong code must not use the text up, as the Take with the right code
  // further down still expects it.
  EXPECT_FALSE(preload.Take(page, fcUTF8U).has_value());
  EXPECT_FALSE(preload.Take(FDir.filePath(u"never-asked.html"_qs), fcNONE).has_value());
  EXPECT_FALSE(preload.Take(missing, fcNONE).has_value());
  const std::optional<TPreloadedFile> first = preload.Take(page, fcNONE);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Text.Wide, u"<p>x</p>\n"_qs);
  EXPECT_FALSE(preload.Take(page, fcNONE).has_value());
}
