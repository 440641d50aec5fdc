#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Hands the memory the allocator holds freed back to the system. After a
// text of tens of megabytes went through several whole buffers, the
// allocator keeps much of what they freed for later, where the process
// counts it as its own for as long as it runs. The hand-back walks the whole
// heap, which takes long when it is fragmented: it runs on a worker thread,
// so the caller (a key in the window) never waits for it, and requests made
// before it starts are served by one walk.
void ReturnFreeMemory();

// Lets go of `held` on a worker thread. What a large text was loaded into
// (tens of thousands of small blocks, untouched since) is cold: freeing it
// costs a page fault a block, which the window's thread does not wait for.
void LetGoBehind(std::shared_ptr<const void> held);

// Room for a writer that fills fresh blocks one after another (a replace run
// writes each stretch it replaces into a new one). Memory the process has
// not touched yet costs a page fault every few kilobytes where it is first
// written: a worker takes those while the writer is at work on the block
// before. Hands `into` (emptied) room of at least `bytes` when the worker
// has it ready, never waiting for it, and asks for the next room the size
// of this one; false when there was none.
bool TakeRoomAhead(std::string &into, size_t bytes);
