#pragma once
// Counts the heap allocations (operator new) that the calling thread makes inside a scope. The
// test executable replaces the global operator new for this (allocation_counter.cpp).

namespace qd::clipboard::testing {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  int count() const;
};

}  // namespace qd::clipboard::testing
