#include "platform/HugePages.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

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
