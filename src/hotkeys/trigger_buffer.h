#pragma once
// What the user has typed so far of a snippet trigger: empty, or ";" followed by at most 27
// characters, each a lower-case ASCII letter, an ASCII digit, "_" or "-". It is kept in a fixed
// array, so following the typing never touches the heap, and whatever it held is wiped when it
// is emptied: typed keys are kept nowhere else and for no longer than a trigger needs.

#include <array>
#include <cstddef>
#include <string_view>

namespace qd::hotkeys {

class TriggerBuffer {
 public:
  // The character that starts a trigger, and the size that ends one unfinished: the 28th
  // character after ";" would make 29 bytes and empties the buffer instead.
  static constexpr char kStart = ';';
  static constexpr std::size_t kOverflowBytes = 29;

  TriggerBuffer() = default;
  TriggerBuffer(const TriggerBuffer&) = default;
  TriggerBuffer& operator=(const TriggerBuffer&) = default;
  ~TriggerBuffer() { clear(); }

  std::string_view text() const { return {bytes_.data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Starts a trigger afresh: the buffer becomes ";" whatever it held.
  void start();
  // Appends a character of a started trigger; reaching kOverflowBytes empties the buffer.
  void append(char c);
  // Removes the last character, if any (removing the ";" leaves no trigger).
  void remove_last();
  void clear();

 private:
  std::array<char, kOverflowBytes> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace qd::hotkeys
