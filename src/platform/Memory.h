#pragma once

#include <QtGlobal>

namespace Memory {

// Asks the system to back a large buffer that is about to be written whole
// with large pages: with small ones, the first write to each page costs a
// fault of its own, which for a file of tens of megabytes takes longer than
// reading or converting it. Smaller buffers are left as they are; where the
// system has no large pages this does nothing.
void AdviseLargePages(void *data, qsizetype bytes);

}  // namespace Memory
