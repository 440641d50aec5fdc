#include "platform/HugePages.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The mapping of this process's memory that holds an address, and the flags
// the kernel gives it.
struct TMapping {
  quintptr Begin = 0;
  quintptr End = 0;
  QByteArray Flags;
};

TMapping MappingOf(const void *address) {
  const auto at = reinterpret_cast<quintptr>(address);
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly))
    return {};
  bool holds = false;
  TMapping mapping;
  for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
    if (line.startsWith("VmFlags:") && holds) {
      mapping.Flags = line.mid(8).trimmed();
      return mapping;
    }
    const qsizetype dash = line.indexOf('-');
    const qsizetype space = line.indexOf(' ');
    if (dash <= 0 || space < dash)
      continue;
    bool ok = false, okEnd = false;
    const quintptr begin = line.left(dash).toULongLong(&ok, 16);
    const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&okEnd, 16);
    if (ok && okEnd) {
      holds = begin <= at && at < end;
      mapping = {begin, end, {}};
    }
  }
  return {};
}

constexpr bool AddressSanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

}  // namespace

// A large text decoded at once and grown afterwards: the advice covers its
// whole mapping, from the allocator's words before its header to its last
// unit, as one piece. Advice on part of it would cut the mapping in three,
// which the allocator cannot move when the text grows: it copies it. The
// units stay as written through shrinking and growing.
TEST(HugePages, ALargeTextIsAdvisedAsOneWholeMappingThatKeepsItsUnitsWhenResized) {
  if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
    GTEST_SKIP() << "no huge pages here";
  for (const qsizetype length : {qsizetype(48 * 1024 * 1024 + 5), qsizetype(40'000'000),
                                 qsizetype(20 * 1024 * 1024 - 12)}) {
    QString text = UnfilledText(length);
    char16_t *units = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < length; ++i) units[i] = char16_t(i * 7 + 1);
    // The address sanitizer's allocator places blocks in mappings of its
    // own: only the units are checked there.
    if (!AddressSanitized()) {
      const TMapping mapping = MappingOf(text.data_ptr().d_ptr());
      EXPECT_TRUE(mapping.Flags.split(' ').contains("hg")) << length << " " << mapping.Flags.data();
      EXPECT_GE(mapping.End, reinterpret_cast<quintptr>(units + length)) << length;
    }
    text.truncate(length / 2);
    text.squeeze();
    text.resize(length * 2);
    const char16_t *kept = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype wrong = 0;
    for (qsizetype i = 0; i < length / 2; ++i) wrong += kept[i] != char16_t(i * 7 + 1) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << length;
  }
}

// A small text is the allocator's to place among others: it gets no advice.
TEST(HugePages, ASmallTextIsLeftAsItIs) {
  QString text = UnfilledText(1000);
  text.fill(u'x');
  EXPECT_EQ(text, QString(1000, u'x'));
  EXPECT_FALSE(MappingOf(text.constData()).Flags.split(' ').contains("hg"));
}

// Fresh memory made present in one call is resident before anything is
// written to it, from the page holding the range's first byte to the page
// holding its last, and no further; bytes already written there stay as they
// were, and the rest reads as the zeros fresh memory holds.
TEST(HugePages, PrefaultingMakesThePagesOfARangePresentAndKeepsTheirBytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
#if defined(MADV_POPULATE_WRITE)
  void *probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(probe, MAP_FAILED);
  const bool supported = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
  munmap(probe, page);
#else
  const bool supported = false;
#endif
  if (!supported)
    GTEST_SKIP() << "the system makes no pages present ahead";
  constexpr size_t Pages = 64;
  void *mapped = mmap(nullptr, Pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char *bytes = static_cast<char *>(mapped);
  std::memset(bytes + page, 'w', 10);
  // From the middle of the second page to the middle of the second last.
  PrefaultForWriting(bytes + page + page / 2, (Pages - 3) * page);
  std::vector<unsigned char> resident(Pages);
  ASSERT_EQ(mincore(mapped, Pages * page, resident.data()), 0);
  for (size_t i = 0; i < Pages; ++i)
    EXPECT_EQ(resident[i] & 1, i >= 1 && i <= Pages - 2 ? 1 : 0) << "page " << i;
  EXPECT_EQ(QByteArray(bytes + page, 12), QByteArray("wwwwwwwwww\0\0", 12));
  EXPECT_EQ(QByteArray(bytes + 2 * page, qsizetype((Pages - 2) * page)),
            QByteArray(qsizetype((Pages - 2) * page), '\0'));
  munmap(mapped, Pages * page);
}
