#pragma once
// Strings of large texts kept between their uses. A library of screenshots goes through the dock
// as texts of over a hundred megabytes: a save's body, the event that announces it, a load's
// answer. A string that size is fresh memory from the system every time, and paging it in costs
// more than the bytes written into it; so the holder that is done with one gives it back here,
// and the next large text is written into memory that is already there. Two are kept at most
// (a save's body and its event's text), and nothing under a megabyte.

#include <cstddef>
#include <memory>
#include <string>

namespace qd::records {

inline constexpr std::size_t kKeptLargeTextBytes = std::size_t{1} << 20;

// A kept string (the smallest that holds `capacity` bytes, else the largest), its bytes and size
// as its last holder left them; an empty string when none is kept.
std::string take_large_text(std::size_t capacity);
// Keeps a string of a megabyte or more for the next large text, in place of a smaller one when
// two are kept already.
void give_back_large_text(std::string text);

// A text for several holders to share (a store's library, sent in every answer and event), whose
// string is given back as above once the last of them lets it go.
std::shared_ptr<const std::string> share_large_text(std::string text);

}  // namespace qd::records
