#pragma once

// Hands the memory the allocator holds freed back to the system. After a
// text of tens of megabytes went through several whole buffers, the
// allocator keeps much of what they freed for later, where the process
// counts it as its own for as long as it runs.
void ReturnFreeMemory();
