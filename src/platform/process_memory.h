#pragma once
// How the process's heap gives memory back to the system. The dock runs for days, and now and
// then one call carries a large text (a 10 MB clip goes through the argument parser, the
// clipboard and a child's environment); the memory of such a call must go back once it is done,
// not stay with the process for the rest of its life.

namespace qd::platform {

// Called once, first thing at start, before other threads exist.
void keep_heap_compact();

}  // namespace qd::platform
