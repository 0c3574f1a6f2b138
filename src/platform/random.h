#pragma once
// Bytes from the system's cryptographic random source.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/expected.h"

namespace qd::platform {

Status fill_random_bytes(std::span<std::uint8_t> bytes);

}  // namespace qd::platform
