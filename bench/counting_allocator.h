#pragma once
// Counts the heap allocations of the whole program: a benchmark that links
// counting_allocator.cpp has its global operator new replaced by a counting one.

namespace qd::bench {

// Allocations through operator new since the program started, on every thread.
long heap_allocations();

}  // namespace qd::bench
