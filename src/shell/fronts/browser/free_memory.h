#pragma once
// Hands the heap's free pages back to the system. glibc keeps freed blocks of a few hundred
// kilobytes (an event payload) and the many small ones of a large request's parsed body for later
// use, so a closed stream's or a large call's memory would otherwise stay with the process;
// elsewhere this does nothing.

namespace qd::shell {

void give_back_free_memory();

}  // namespace qd::shell
