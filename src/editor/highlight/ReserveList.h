#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A list of words searched one entry after the other: the extension lists of
// the highlighting modes and their empty keyword lists.
class TReserveList {
 public:
  explicit TReserveList(const QStringList &Items = {}, bool CaseSensitive = true);
  virtual ~TReserveList() = default;
  TReserveList(const TReserveList &) = delete;
  TReserveList &operator=(const TReserveList &) = delete;

  virtual bool Find(QStringView s) const;
  // Appends s unless Find already knows it.
  void Add(const QString &s);

  int Count() const { return static_cast<int>(FList.size()); }
  const QString &Items(int Index) const { return FList[Index]; }
  bool CaseSensitive() const { return FCaseSensitive; }

 protected:
  bool FCaseSensitive;
  QStringList FList;
};

// A fixed open-addressing table (linear probing) over a word array compiled
// into the program, so that a keyword look-up costs one hash and, as a rule,
// one comparison. Built once and read-only afterwards.
class THashTable {
 public:
  THashTable(std::span<const std::u16string_view> Words, int32_t Size, bool CaseSensitive);
  THashTable(const THashTable &) = delete;
  THashTable &operator=(const THashTable &) = delete;

  // A case-insensitive table expects Value already lower-cased.
  bool isReserbed(QStringView Value) const;
  int32_t HashOf(QStringView Value) const;

  int32_t Size() const { return FSize; }
  int32_t MaxLen() const { return FMaxLen; }
  bool CaseSensitive() const { return FCaseSensitive; }

 private:
  void BuildTable();
  QStringView Word(int32_t Index) const;

  std::span<const std::u16string_view> FWords;
  std::vector<QString> FLowerWords;  // the words lower-cased, for case-insensitive tables
  bool FCaseSensitive;
  int32_t FSize;
  std::vector<uint16_t> FTable;  // 0 empty, n the n-th word (from 1)
  int32_t FMaxLen = 1;
};

// A keyword list whose Find consults a hash table; its own entry list stays empty.
class THashedReserveList : public TReserveList {
 public:
  explicit THashedReserveList(const THashTable &Table);
  bool Find(QStringView s) const override;

 private:
  const THashTable &FTable;
};

// The table of one word array compiled into the program, built on first use.
template <const auto &Words, int32_t Size, bool CaseSensitive>
const THashTable &WordTable() {
  static const THashTable table(Words, Size, CaseSensitive);
  return table;
}

// A keyword list bound to one table.
template <const THashTable &(*Table)()>
class THashedList final : public THashedReserveList {
 public:
  THashedList() : THashedReserveList(Table()) {}
};
