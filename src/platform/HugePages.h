#pragma once

#include <cstddef>

// Asks the kernel to back the whole 2 MiB pages within [data, data + size)
// with huge pages where it can: a buffer of tens of megabytes filled at once
// (a file's bytes read whole) then takes a few dozen page faults instead of
// tens of thousands. Not for a buffer that is later grown: the allocator can
// no longer extend such a block where it lies, and copies it. Smaller
// buffers, and systems without huge pages, are left as they are.
void AdviseHugePages(void *data, std::size_t size);
