// One dock per data folder: the file "dock.lock" in it, locked for the process's life (the
// system lets the lock go with the process, however it ends). A later start that finds it locked
// writes one byte into "dock.activate", a pipe that the running dock keeps reading: a pipe takes
// a byte only while it has a reader, so a written byte is the running dock's confirmation. Both are
// open to their owner alone, like the folder. Without a data folder there is nothing to share: the
// simulated desktop, its keyboard and its clipboard are the process's own.

#include "platform/single_instance.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/instance_activation.h"

namespace qd::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a later start waits for a dock that holds the lock but is still starting to read.
constexpr auto kReaderWait = 5s;

std::string system_error(const char* what, const fs::path& path, int error) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(error));
}

// The pipe, made afresh when something else has its name. Read and write ends are held by the
// reader, so it never sees an end of file between two later starts.
Expected<int> open_activation_pipe(const fs::path& pipe) {
  struct stat info {};
  if (::lstat(pipe.c_str(), &info) == 0 && !S_ISFIFO(info.st_mode)) ::unlink(pipe.c_str());
  if (::mkfifo(pipe.c_str(), 0600) != 0 && errno != EEXIST) {
    return unexpected(system_error("cannot make", pipe, errno));
  }
  const int fd = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return unexpected(system_error("cannot open", pipe, errno));
  return fd;
}

void read_activations(int fd) {
  char bytes[64];
  for (;;) {
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) detail::InstanceActivation::instance().deliver();
  }
}

Status ask_running_dock(const fs::path& pipe) {
  const auto give_up = std::chrono::steady_clock::now() + kReaderWait;
  for (;;) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      const char request = 1;
      const bool written = ::write(fd, &request, 1) == 1;
      const int error = errno;
      ::close(fd);
      if (written) return {};
      return unexpected(system_error("cannot write", pipe, error));
    }
    // No pipe or no reader yet: the running dock is still starting.
    if ((errno != ENOENT && errno != ENXIO) || std::chrono::steady_clock::now() > give_up) {
      return unexpected(system_error("cannot open", pipe, errno));
    }
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace

Expected<InstanceClaim> claim_single_instance(const std::optional<fs::path>& data_folder) {
  if (!data_folder) return InstanceClaim{InstanceRole::kFirst};
  const fs::path lock = *data_folder / "dock.lock";
  const fs::path pipe = *data_folder / "dock.activate";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return unexpected(system_error("cannot open", lock, errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) return unexpected(system_error("cannot lock", lock, error));
    Status asked = ask_running_dock(pipe);
    if (!asked) return unexpected(asked.error());
    return InstanceClaim{InstanceRole::kHandedOver};
  }
  // The lock's descriptor stays open, and the lock held, until the process ends.
  auto reader = open_activation_pipe(pipe);
  if (!reader) return unexpected(reader.error());
  std::thread(read_activations, *reader).detach();
  return InstanceClaim{InstanceRole::kFirst};
}

}  // namespace qd::platform
