#pragma once
// A part of a large text that several holders send without copying it: a store keeps its
// library's compact JSON once, and every load's answer and every window's event go out from it,
// each followed by a short text of its own (the part that differs, such as a closing member).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qd::shell {

class SharedText {
 public:
  SharedText() = default;
  // The whole text, or its first `length` bytes.
  explicit SharedText(std::shared_ptr<const std::string> text)
      : text_(std::move(text)), view_(text_ ? std::string_view(*text_) : std::string_view()) {}
  SharedText(std::shared_ptr<const std::string> text, std::size_t length)
      : text_(std::move(text)),
        view_(text_ ? std::string_view(*text_).substr(0, length) : std::string_view()) {}

  std::string_view view() const { return view_; }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  // What keeps the bytes alive: hold it as long as view() is used.
  const std::shared_ptr<const std::string>& owner() const { return text_; }

 private:
  std::shared_ptr<const std::string> text_;
  std::string_view view_;
};

}  // namespace qd::shell
