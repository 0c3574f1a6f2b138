#include "shell/sized_thread.h"

#include <fmt/format.h>
#include <pthread.h>

#include <cstring>
#include <exception>

namespace qd::shell {
namespace {

struct ThreadStart {
  std::function<void()> body;
  std::string name;
  std::optional<std::string> failure;
};

void* thread_entry(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
  // Thread names are at most 15 bytes on Linux.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  try {
    start->body();
  } catch (const std::exception& error) {
    start->failure = error.what();
  } catch (...) {
    start->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

Status run_on_sized_thread(const std::string& name, std::size_t stack_bytes,
                           std::function<void()> body) {
  ThreadStart start{std::move(body), name, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, thread_entry, &start);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    return unexpected(fmt::format("failed to spawn the thread `{}` with a stack of {} bytes: {}",
                                  name, stack_bytes, std::strerror(error)));
  }
  pthread_join(thread, nullptr);
  if (start.failure) {
    return unexpected(fmt::format("the thread `{}` failed: {}", name, *start.failure));
  }
  return {};
}

}  // namespace qd::shell
