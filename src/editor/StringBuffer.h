#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// The whole text of an editor as one growable run of UTF-16 code units. The
// code unit after the used area is always U+0000, so the used area can be
// read as a zero-terminated string. Capacity only grows (by doubling), and
// no index is checked: callers stay inside 0 … StringLength.
class TStringBuffer {
 public:
  explicit TStringBuffer(int32_t size);
  TStringBuffer(const TStringBuffer &) = delete;
  TStringBuffer &operator=(const TStringBuffer &) = delete;

  int32_t Capacity() const { return FCapacity; }
  int32_t StringLength() const { return FLength; }

  void Append(const QString &s);
  void Append(const char16_t *p, int32_t ALen);
  void Insert(int32_t index, const char16_t *s, int32_t ALen);
  // Inserts the first ALen code units of s.
  void Insert(int32_t index, const QString &s, int32_t ALen) {
    Insert(index, reinterpret_cast<const char16_t *>(s.constData()), ALen);
  }
  void Remove(int32_t index, int32_t len);
  void Clear();

  QString GetString(int32_t start, int32_t len) const;
  QString GetString() const { return GetString(0, FLength); }
  QStringView View(int32_t start, int32_t len) const {
    return QStringView(FChars.get() + start, len);
  }

  // Valid until the next growth.
  char16_t *ToPointer(int32_t index) { return FChars.get() + index; }
  const char16_t *ToPointer(int32_t index) const { return FChars.get() + index; }

  char16_t Get(int32_t Index) const { return FChars[Index]; }
  void Put(int32_t Index, char16_t C) { FChars[Index] = C; }
  char16_t Chars(int32_t Index) const { return FChars[Index]; }

 private:
  void Grow(int32_t added);

  std::unique_ptr<char16_t[]> FChars;
  int32_t FCapacity = 0;
  int32_t FLength = 0;
};
