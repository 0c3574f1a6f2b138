#pragma once
// The connections a loopback server of this process has accepted, found from outside the server.

#include <cstdint>

namespace qd::shell {

// Shuts down, in both directions, every TCP connection of this process whose local end is
// 127.0.0.1:<port>. What was already written to such a connection still goes out ahead of its
// end; a thread waiting to read from or write to it returns at once.
void shut_down_connections_accepted_on(std::uint16_t port);

}  // namespace qd::shell
