/*
 * Allocates and grows the two row buffers in step, keeping their lengths equal.
 */
#include "editor/highlight/TokenBuffers.h"

#include <cstddef>

std::vector<uint16_t> TokenBuffer;
std::vector<int32_t> WidthBuffer;

void InitTokenBuffers() {
  TokenBuffer.assign(4050, 0);
  WidthBuffer.assign(4050, 0);
}

void EnsureTokenBuffers(int32_t n) {
  // Doubling zero would never end, so empty buffers start from 4050.
  size_t size = TokenBuffer.empty() ? 4050 : TokenBuffer.size();
  while (size < static_cast<size_t>(n)) size *= 2;
  if (size != TokenBuffer.size()) {
    TokenBuffer.resize(size);
    WidthBuffer.resize(size);
  }
}
