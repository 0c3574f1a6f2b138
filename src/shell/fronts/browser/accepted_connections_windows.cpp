// Windows gives a process no list of its own sockets to search, so nothing is shut down here: a
// stopped server ends each idle keep-alive connection at its keep-alive timeout (5 s) instead.

#include "shell/fronts/browser/accepted_connections.h"

namespace qd::shell {

void shut_down_connections_accepted_on(std::uint16_t) {}

}  // namespace qd::shell
