// Clean-up that has no type of its own.
#pragma once

#include <utility>

// Runs `action` when the scope is left, by whatever way, unless it was dismissed. The action must not throw,
// so it must not run the event loop or external code: a fatal exit from either is an exception.
template <typename Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) action_();
  }

  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

// Gives a variable another value until the scope is left.
template <typename T>
class [[nodiscard]] ScopedValue {
 public:
  template <typename U>
  ScopedValue(T& variable, U&& value)
      : variable_(variable), saved_(std::exchange(variable, std::forward<U>(value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable_ = std::move(saved_); }

 private:
  T& variable_;
  T saved_;
};
