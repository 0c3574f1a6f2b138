#pragma once
// A thread with an explicit stack size, run to its end: the caller waits for its result.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/expected.h"

namespace qd::shell {

// Starts `body` on a new thread named `name` with a stack of `stack_bytes`, waits for it and
// answers whether it ran to its end. The error names the thread and the system's reason, or the
// failure that ended the body.
Status run_on_sized_thread(const std::string& name, std::size_t stack_bytes,
                           std::function<void()> body);

template <class T>
Expected<T> run_on_sized_thread(const std::string& name, std::size_t stack_bytes,
                                std::function<T()> body) {
  std::optional<T> result;
  Status ran = run_on_sized_thread(name, stack_bytes, [&] { result.emplace(body()); });
  if (!ran) return unexpected(std::move(ran).error());
  return std::move(*result);
}

}  // namespace qd::shell
