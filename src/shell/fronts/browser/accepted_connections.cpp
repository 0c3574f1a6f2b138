#include "shell/fronts/browser/accepted_connections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace qd::shell {
namespace {

bool is_connection_accepted_on(int descriptor, std::uint16_t port) {
  sockaddr_in local{};
  socklen_t local_size = sizeof local;
  const bool named =
      ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &local_size) == 0;
  if (!named || local_size != sizeof local || local.sin_family != AF_INET) return false;
  const bool ours =
      local.sin_addr.s_addr == htonl(INADDR_LOOPBACK) && ntohs(local.sin_port) == port;
  if (!ours) return false;
  // A listening socket has no peer; an accepted connection has one.
  sockaddr_storage peer{};
  socklen_t peer_size = sizeof peer;
  return ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0;
}

}  // namespace

void shut_down_connections_accepted_on(std::uint16_t port) {
  DIR* descriptors = ::opendir("/proc/self/fd");
  if (descriptors == nullptr) return;
  while (const dirent* entry = ::readdir(descriptors)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int descriptor = std::atoi(entry->d_name);
    if (descriptor == ::dirfd(descriptors)) continue;
    // Other threads may close a descriptor and open another under the same number at any
    // moment; a duplicate pins the socket it names, so the checks and the shutdown act on one
    // and the same socket.
    const int pinned = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (pinned < 0) continue;
    if (is_connection_accepted_on(pinned, port)) ::shutdown(pinned, SHUT_RDWR);
    ::close(pinned);
  }
  ::closedir(descriptors);
}

}  // namespace qd::shell
