#pragma once
// A key pair made for the test (never the product's), the update trust built on it, and what the
// maker's release tool would write with it: SHA-256 texts, signatures and the signed message.
// It cannot be copied, since its trust refers to its key.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/update_trust.h"

namespace qd::updater::testing {

class TestUpdateKey {
 public:
  TestUpdateKey();
  TestUpdateKey(const TestUpdateKey&) = delete;
  TestUpdateKey& operator=(const TestUpdateKey&) = delete;

  // The product's update folder with the test key.
  const UpdateTrust& trust() const { return trust_; }

  static std::string sha256_hex(std::string_view bytes);
  std::string sign(std::string_view message) const;
  // The signed update message, written out here independently of the updater.
  static std::string message_for(std::string_view version, std::string_view name,
                                 std::string_view sha256, std::uint64_t size);

 private:
  std::array<unsigned char, 32> public_key_{};
  std::array<unsigned char, 64> secret_key_{};
  std::string public_key_text_;
  UpdateTrust trust_;
};

}  // namespace qd::updater::testing
