#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

constexpr std::size_t HugePageSize = 2 * 1024 * 1024;

// How far `data` lies before the next border of a huge page (0 on one).
std::size_t BytesToHugePageBorder(const void *data);

// Asks the kernel to back the whole 2 MiB pages within [data, data + size)
// with huge pages where it can: a buffer of tens of megabytes filled at once
// (a file's bytes read whole) then takes a few dozen page faults instead of
// tens of thousands. Not for a buffer that is later grown: the allocator can
// no longer extend such a block where it lies, and copies it. Smaller
// buffers, and systems without huge pages, are left as they are.
void AdviseHugePages(void *data, std::size_t size);

// The same for a whole block of the allocator's own (`malloc`'s pointer), when
// it is a mapping of its own pages: a large block the allocator maps apart.
// The advice then covers the whole mapping, so that growing the block later
// still moves its pages instead of copying them. Any other block is left as
// it is.
void AdviseHugePagesForBlock(void *block);

// Makes the pages of [data, data + size) present and writable in one call,
// as writing to each of them would, for fresh memory about to be filled:
// one page fault after another costs more than filling the pages, many
// times more on a virtual machine. Where the system cannot, the pages are
// left to fault as they are written.
void PrefaultForWriting(void *data, std::size_t size);

// A text of `length` code units left unfilled, a large one advised as above:
// for a text decoded into at once, which may be grown later.
QString UnfilledText(qsizetype length);
// The same for bytes.
QByteArray UnfilledBytes(qsizetype length);
