#pragma once
// Hands the heap's free pages back to the system. glibc keeps freed blocks of a few hundred
// kilobytes (an event payload) for later use, so a closed stream's memory would otherwise stay
// with the process; elsewhere this does nothing.

namespace qd::shell {

void give_back_free_memory();

}  // namespace qd::shell
