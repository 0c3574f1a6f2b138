#pragma once
// A value behind a mutex that remembers when a holder failed while holding it.
//
// A task that throws while it holds the lock may have left the value half changed. Its guard
// notices that it is released during stack unwinding and marks the value poisoned; from then on
// every lock() is refused, so nobody reads a value in an unknown state.

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/expected.h"

namespace qd {

// The refusal of a poisoned lock, in the wording the pages receive.
inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

template <class T>
class Poisonable {
 public:
  // Access to the value while the lock is held. Released during stack unwinding, it poisons.
  class Guard {
   public:
    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_at_lock_(other.exceptions_at_lock_) {}
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_at_lock_) {
        owner_->poisoned_.store(true);
      }
    }

   private:
    friend class Poisonable;
    explicit Guard(Poisonable& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}
    Guard(Poisonable& owner, std::unique_lock<std::mutex> held)
        : owner_(&owner), lock_(std::move(held)), exceptions_at_lock_(std::uncaught_exceptions()) {}

    Poisonable* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
  };

  Poisonable() = default;
  explicit Poisonable(T value) : value_(std::move(value)) {}
  Poisonable(const Poisonable&) = delete;
  Poisonable& operator=(const Poisonable&) = delete;

  // Waits for the lock. When an earlier holder failed inside, the lock is released again at once
  // and the error is kPoisonedLockText.
  Expected<Guard> lock() {
    Guard guard(*this);
    if (poisoned_.load()) return unexpected(std::string(kPoisonedLockText));
    return guard;
  }

  // Takes the lock only when it is free and the value is sound; never waits. None when another
  // holder has it or an earlier holder failed inside (the lock is then released at once).
  std::optional<Guard> try_lock() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || poisoned_.load()) return std::nullopt;
    return Guard(*this, std::move(lock));
  }

  bool is_poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace qd
