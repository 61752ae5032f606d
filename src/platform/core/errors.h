// The result codes of the platform's calls, and a result that is either a value or one of them.
#pragma once

#include <optional>
#include <utility>

#include "platform/core/types.h"

constexpr OSErr noErr = 0;
constexpr OSErr dirFulErr = -33;
constexpr OSErr dskFulErr = -34;
constexpr OSErr nsvErr = -35;  // no such volume
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;
constexpr OSErr eofErr = -39;
constexpr OSErr tmfoErr = -42;   // too many files open
constexpr OSErr fnfErr = -43;    // file not found
constexpr OSErr wPrErr = -44;    // the disk is write-protected
constexpr OSErr fLckdErr = -45;  // the file is locked
constexpr OSErr vLckdErr = -46;  // the volume is locked
constexpr OSErr fBsyErr = -47;   // the file is open, or the folder is not empty
constexpr OSErr dupFNErr = -48;  // the name is taken
constexpr OSErr opWrErr = -49;   // already open for writing
constexpr OSErr paramErr = -50;
constexpr OSErr rfNumErr = -51;  // not the number of an open fork
constexpr OSErr permErr = -54;
constexpr OSErr wrPermErr = -61;  // not opened for writing
constexpr OSErr memFullErr = -108;
constexpr OSErr dirNFErr = -120;   // directory not found
constexpr OSErr badMovErr = -122;  // a folder cannot go into itself
constexpr OSErr userCanceledErr = -128;
constexpr OSErr resNotFound = -192;
constexpr OSErr addResFailed = -194;
constexpr OSErr mapReadErr = -199;
constexpr OSErr procNotFound = -600;
constexpr OSErr diffVolErr = -1303;
constexpr OSErr afpAccessDenied = -5000;

// A value, or the code that says why there is none. Return either the value or `Failure(code)`.
//
//     Result<FSSpec> folder = FindIt();
//     if (!folder) return folder.error();
struct Failure {
  explicit constexpr Failure(OSErr code) : error(code) {}
  OSErr error;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(failure.error) {}

  explicit operator bool() const { return value_.has_value(); }
  OSErr error() const { return error_; }
  Failure failure() const { return Failure(error_); }

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T value_or(T fallback) const { return value_.value_or(std::move(fallback)); }

 private:
  std::optional<T> value_;
  OSErr error_ = noErr;
};
