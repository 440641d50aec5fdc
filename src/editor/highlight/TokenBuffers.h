#pragma once

#include <cstdint>
#include <vector>

// Process-wide buffers of the row being painted: one token kind per character
// (filled by the highlighting parser) and one advance width per character.
// Main thread only; one parser or painter uses them at a time.
extern std::vector<uint16_t> TokenBuffer;
extern std::vector<int32_t> WidthBuffer;

// Sizes both buffers for ordinary rows (4000 characters plus a margin).
void InitTokenBuffers();
// Doubles both buffers until they hold at least n entries.
void EnsureTokenBuffers(int32_t n);
