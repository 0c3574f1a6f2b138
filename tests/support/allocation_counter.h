#pragma once
// Counts the heap allocations (operator new) that the calling thread makes inside a scope, for
// the tests and benchmarks that hold a path to allocating nothing. A program that uses the counter
// has its global operator new replaced by a counting one (allocation_counter.cpp).

namespace qd::test_support {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since the counter was made.
  long count() const;
};

}  // namespace qd::test_support
