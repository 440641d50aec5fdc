/*
 * Builds the lookup from UTF-16 to JIS out of its pair list on the first call; unpaired units stay
 * 0.
 */
#include "documents/CodeconvSub.h"

#include <array>

namespace Codeconvsub {

const uint16_t *UTF16ToJIS() {
  static const std::array<uint16_t, 65536> table = [] {
    std::array<uint16_t, 65536> reverse{};
    for (int i = 0; i < UTF16ToJISPairCount; ++i)
      reverse[UTF16ToJISPairs[2 * i]] = UTF16ToJISPairs[2 * i + 1];
    return reverse;
  }();
  return table.data();
}

}  // namespace Codeconvsub
