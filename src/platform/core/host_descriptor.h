// A file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

namespace host {

// Owns at most one descriptor, with -1 for none; it can be moved but not copied, so no number is
// closed twice.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  // Taken by value: after the swap `other` holds the old number and closes it on return.
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor() {
    if (number_ >= 0) close(number_);
  }

  int get() const { return number_; }
  // From here on the caller must close the number.
  int release() { return std::exchange(number_, -1); }
  explicit operator bool() const { return number_ >= 0; }

 private:
  int number_ = -1;
};

}  // namespace host
