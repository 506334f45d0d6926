#pragma once

namespace nuvrel {

// Hands memory that was freed back to the system. The allocator keeps freed
// blocks for reuse, and threads that have ended leave theirs in their own
// pools, where later work on other threads cannot reuse them; a long scan
// calls this between phases so that its peak is one phase's, not their sum.
void returnFreedMemory();

} // namespace nuvrel
