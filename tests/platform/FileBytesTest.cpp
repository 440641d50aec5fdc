#include "platform/FileBytes.h"

#include "common/TestSupport.h"

#include <QFile>

#include <iterator>

#include <gtest/gtest.h>

namespace {

QByteArray Filled(qsizetype size, char first) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = char(first + i % 23);
  return bytes;
}

}  // namespace

// One storage read through files of every size in turn, as a search reads
// a folder: each read holds that file's bytes and nothing of the one before,
// whether the storage grew, shrank or was held elsewhere meanwhile, and a
// copy taken of an earlier read keeps the bytes it had.
TEST(FileBytes, OneStorageReadThroughFilesOfEverySizeHoldsEachFileAlone) {
  KlTest::TempDataFolder data;
  const qsizetype sizes[] = {10, 5 << 20, 300, 0, 7 << 20, 1, 3 << 20};
  QByteArray storage;
  QByteArray kept;
  QByteArray keptWas;
  for (size_t n = 0; n < std::size(sizes); ++n) {
    SCOPED_TRACE(n);
    const QByteArray bytes = Filled(sizes[n], char('a' + n));
    const QString path = data.FilePath(QStringLiteral("f%1").arg(n));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    qsizetype sliced = 0;
    ASSERT_TRUE(ReadFileBytes(path, storage, [&](QByteArrayView slice) {
      sliced += slice.size();
      return true;
    }));
    EXPECT_EQ(sliced, bytes.size());
    EXPECT_TRUE(storage == bytes);
    EXPECT_TRUE(kept == keptWas);
    if (n == 2) {
      kept = storage;
      keptWas = bytes;
    }
  }
}
