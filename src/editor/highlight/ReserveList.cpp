/*
 * Tests whether a word is in a keyword list, either by scanning a string list or by probing a hash
 * table over a fixed word array. Where case is ignored, both sides are lower-cased before
 * comparing: the table lowers its words once when built, and the hashed list lowers each query
 * before passing it on. The table only views the caller's words and the hashed list only refers to
 * its table, so both must outlive their users.
 */
#include "editor/highlight/ReserveList.h"

#include "platform/CaseMapping.h"

#include <array>
#include <cassert>

namespace {

// Character values of the hash over "$" .. "z": digits 1-10, letters 11-36 with
// upper and lower case alike ("J" and "K" share 21), "_" 37, "$" 38, all else 0.
constexpr std::array<uint8_t, 128> MakeHashValues() {
  std::array<uint8_t, 128> v{};
  for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<uint8_t>(c - '0' + 1);
  for (int i = 0; i < 26; ++i) {
    uint8_t value = 0;
    if (i < 9)
      value = static_cast<uint8_t>(11 + i);  // A-I
    else if (i < 11)
      value = 21;  // J, K
    else
      value = static_cast<uint8_t>(22 + i - 11);  // L-Z
    v['A' + i] = value;
    v['a' + i] = value;
  }
  v['_'] = 37;
  v['$'] = 38;
  return v;
}
constexpr std::array<uint8_t, 128> HashValues = MakeHashValues();

}  // namespace

TReserveList::TReserveList(const QStringList &Items, bool CaseSensitive)
    : FCaseSensitive(CaseSensitive), FList(Items) {}

bool TReserveList::Find(QStringView s) const {
  if (FCaseSensitive) {
    for (const QString &item : FList)
      if (item == s)
        return true;
    return false;
  }
  const QString lowered = CaseMapping::LowerCase(s);
  for (const QString &item : FList)
    if (CaseMapping::LowerCase(item) == lowered)
      return true;
  return false;
}

// Find is virtual and follows the list's case rule, so a case-insensitive list holding "foo" drops
// "FOO".
void TReserveList::Add(const QString &s) {
  if (!Find(s))
    FList.append(s);
}

THashTable::THashTable(std::span<const std::u16string_view> Words, int32_t Size, bool CaseSensitive)
    : FWords(Words), FCaseSensitive(CaseSensitive), FSize(Size) {
  // At least one slot stays empty, which ends every probe loop, and word numbers from 1 fit in 16
  // bits.
  assert(static_cast<size_t>(Size) > Words.size() && Words.size() < 65535);
  if (!FCaseSensitive) {
    FLowerWords.reserve(Words.size());
    for (std::u16string_view w : Words)
      FLowerWords.push_back(CaseMapping::LowerCase(QStringView(w.data(), static_cast<qsizetype>(w.size()))));
  }
  // Must come after the lowering above, because hashing reads the lowered words through Word.
  BuildTable();
}

QStringView THashTable::Word(int32_t Index) const {
  if (!FCaseSensitive)
    return FLowerWords[Index];
  const std::u16string_view w = FWords[Index];
  return QStringView(w.data(), static_cast<qsizetype>(w.size()));
}

// With size 101, "if" gives (19 << 6) + (16 << 12) = 66752, hence slot 92.
int32_t THashTable::HashOf(QStringView Value) const {
  uint64_t sum = 0;
  int shift = 0;
  for (QChar c : Value) {
    shift = shift == 48 ? 0 : shift + 6;  // 6 × (position mod 9), positions from 1
    const char16_t u = c.unicode();
    const uint64_t v = u < HashValues.size() ? HashValues[u] : 0;
    sum += v << shift;
  }
  return static_cast<int32_t>(sum % static_cast<uint64_t>(FSize));
}

void THashTable::BuildTable() {
  FMaxLen = 1;
  for (size_t j = 0; j < FWords.size(); ++j)
    FMaxLen = std::max<int32_t>(FMaxLen, static_cast<int32_t>(FWords[j].size()));
  FTable.assign(FSize, 0);
  for (size_t j = 0; j < FWords.size(); ++j) {
    // A taken slot sends the word to the next free one, wrapping at the end; look-ups walk the
    // same path.
    int32_t slot = HashOf(Word(static_cast<int32_t>(j)));
    while (FTable[slot] != 0) slot = slot + 1 == FSize ? 0 : slot + 1;
    FTable[slot] = static_cast<uint16_t>(j + 1);
  }
}

bool THashTable::isReserbed(QStringView Value) const {
  if (Value.size() > FMaxLen)
    return false;
  int32_t slot = HashOf(Value);
  for (;;) {
    const uint16_t entry = FTable[slot];
    // Words are never removed, so a gap proves that no later slot holds the value.
    if (entry == 0)
      return false;
    if (Word(entry - 1) == Value)
      return true;
    slot = slot + 1 == FSize ? 0 : slot + 1;
  }
}

THashedReserveList::THashedReserveList(const THashTable &Table)
    : TReserveList({}, Table.CaseSensitive()), FTable(Table) {}

bool THashedReserveList::Find(QStringView s) const {
  if (FCaseSensitive)
    return FTable.isReserbed(s);
  if (s.size() > FTable.MaxLen())
    return false;
  std::array<QChar, 64> buffer;
  // Longer words take a heap string, which lives until the call returns.
  if (s.size() > static_cast<qsizetype>(buffer.size()))
    return FTable.isReserbed(CaseMapping::LowerCase(s));
  for (qsizetype i = 0; i < s.size(); ++i) buffer[i] = s[i].toLower();
  return FTable.isReserbed(QStringView(buffer.data(), s.size()));
}
