// Property lists as values. Keys and strings are UTF-8.
#pragma once

#include <optional>
#include <variant>

#include "platform/core/types.h"

class PropertyList {
 public:
  using Array = std::vector<PropertyList>;
  using Dictionary = std::vector<std::pair<std::string, PropertyList>>;  // in stored order
  struct Date {
    int32_t secondsSince2001 = 0;
    bool operator==(const Date&) const = default;
  };
  using Value = std::variant<Dictionary, Array, std::string, Bytes, bool, int64_t, double, Date>;

  PropertyList() = default;  // an empty dictionary
  template <typename T>
  requires(!std::is_same_v<T, PropertyList> && std::is_constructible_v<Value, T>) PropertyList(T value)
      : value_(std::move(value)) {}

  // Null when the value is of another kind: `list.As<PropertyList::Array>()`, `list.As<std::string>()`.
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&value_);
  }
  template <typename T>
  T* As() {
    return std::get_if<T>(&value_);
  }
  const Value& value() const { return value_; }

  // Null, or nothing, when this is not a dictionary or has no such key.
  const PropertyList* Find(std::string_view key) const;
  PropertyList* Find(std::string_view key);
  std::optional<std::string> FindString(std::string_view key) const;

  // A value that is not a dictionary becomes one.
  PropertyList& Set(std::string_view key, PropertyList value);
  bool Remove(std::string_view key);

  bool operator==(const PropertyList& other) const { return value_ == other.value_; }

 private:
  Value value_;
};

// Reads the binary form too.
std::optional<PropertyList> CFPropertyListCreateFromXMLData(ByteSpan data);
Bytes CFPropertyListCreateXMLData(const PropertyList& list);
