#pragma once
// The one size limit of the dock's data: the largest clipboard library it keeps. Every other
// limit on the way of a library (the data file read, the body of a call, an event) derives from
// it, so the dock never writes a library that it would not read back, nor refuses from a page one
// that it would write.

#include <cstddef>

namespace qd {

// The pretty text of clipboard_library.json, at most. Image clips carry their previews as whole
// PNG data URLs of one to three megabytes, so a library of screenshots weighs tens of megabytes;
// this keeps a hundred of them. Earlier versions took libraries of at most 32 MiB from their pages.
inline constexpr std::size_t kMaxLibraryBytes = std::size_t{128} << 20;

// The longest call body that carries a library: its compact JSON is never longer than the pretty
// text, and the arguments around it are a few bytes.
inline constexpr std::size_t kMaxLibraryCallBytes = kMaxLibraryBytes + (std::size_t{64} << 10);

// The longest event: the library's compact JSON with its name.
inline constexpr std::size_t kMaxEventBytes = kMaxLibraryCallBytes;

}  // namespace qd
