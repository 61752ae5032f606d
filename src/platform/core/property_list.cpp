/*
 * Converts between `PropertyList` values and the node trees of libplist, and implements the
 * dictionary operations of `PropertyList`. Reading first bounds the number of containers, then
 * lets the library parse, then copies the tree through `FromNode`; one element that cannot be
 * converted makes the whole result nothing. Writing builds a tree with `NodeMaker` and prints it
 * as XML. The trees belong to owners inside the two entry functions, and the values returned hold
 * copies.
 */
#include "platform/core/property_list.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/byte_stream.h"

namespace {

// Limits the recursion of `FromNode`. The root is at depth 0, so an element at depth 256 is still
// read and one at 257 fails the list.
constexpr int kDeepestNesting = 256;
// The library recurses as deep as a list is nested, so it is not shown one that could use up the stack.
constexpr uint64_t kMostContainers = 20'000;

using OwnedNode = std::unique_ptr<void, decltype(&plist_free)>;
// For memory that the library hands over and that must go back through `free`.
template <typename T>
using Allocated = std::unique_ptr<T, decltype(&free)>;

// Adapts getters that answer through a pointer. The value starts at zero, which is what remains if
// the getter writes nothing.
template <typename T>
T Get(void (*getter)(plist_t, T*), plist_t node) {
  T value{};
  getter(node, &value);
  return value;
}

// Declared ahead because it and the two container functions call each other.
std::optional<PropertyList> FromNode(plist_t node, int depth);

std::optional<PropertyList> FromArray(plist_t node, int depth) {
  PropertyList::Array array;
  for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
    // The element still belongs to the array's node, so it is not freed here.
    std::optional<PropertyList> element = FromNode(plist_array_get_item(node, i), depth + 1);
    if (!element) return std::nullopt;
    array.push_back(std::move(*element));
  }
  return PropertyList(std::move(array));
}

std::optional<PropertyList> FromDictionary(plist_t node, int depth) {
  PropertyList::Dictionary dictionary;
  const Allocated<void> iterator(Get(plist_dict_new_iter, node), free);
  // Counts the entries instead of stopping at a null key, so a null key means failure and not the
  // end.
  for (uint32_t left = plist_dict_get_size(node); left > 0; --left) {
    char* key = nullptr;
    plist_t child = nullptr;
    plist_dict_next_item(node, iterator.get(), &key, &child);
    // The key is the caller's to free, while `child` stays with the tree.
    const Allocated<char> ownedKey(key, free);
    std::optional<PropertyList> value = key ? FromNode(child, depth + 1) : std::nullopt;
    if (!value) return std::nullopt;
    // Appended directly, which keeps the stored order and avoids the search through earlier
    // entries that `Set` makes.
    dictionary.emplace_back(key, std::move(*value));
  }
  return PropertyList(std::move(dictionary));
}

// Drops the fraction of a second, for which `Date` has no room.
PropertyList FromDate(plist_t node) {
  int32_t seconds = 0;
  int32_t microseconds = 0;
  plist_get_date_val(node, &seconds, &microseconds);
  return PropertyList::Date{seconds};
}

// The view lies inside the node, so callers copy it before the tree is freed. The explicit length
// lets data contain zero bytes.
std::string_view Contents(const char* (*getter)(plist_t, uint64_t*), plist_t node) {
  uint64_t length = 0;
  const char* bytes = getter(node, &length);
  return {bytes, length};
}

std::optional<PropertyList> FromNode(plist_t node, int depth) {
  if (depth > kDeepestNesting) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: return FromDictionary(node, depth);
    case PLIST_ARRAY: return FromArray(node, depth);
    case PLIST_STRING: return PropertyList(std::string(Contents(plist_get_string_ptr, node)));
    case PLIST_DATA: return PropertyList(ToBytes(Contents(plist_get_data_ptr, node)));
    case PLIST_BOOLEAN: return PropertyList(Get(plist_get_bool_val, node) != 0);
    // The cast keeps all 64 bits, so 2^64 - 1 becomes -1.
    case PLIST_UINT: return PropertyList(static_cast<int64_t>(Get(plist_get_uint_val, node)));
    case PLIST_REAL: return PropertyList(Get(plist_get_real_val, node));
    case PLIST_DATE: return FromDate(node);
    // The XML form spells an archiver's reference this way.
    case PLIST_UID: return PropertyList().Set("CF$UID", static_cast<int64_t>(Get(plist_get_uid_val, node)));
    // A null node has no type and ends here too, which is how a failed parse gives nothing.
    default: return std::nullopt;
  }
}

// No fewer than the list has arrays and dictionaries.
uint64_t ContainerBound(std::string_view list) {
  // The trailer of a binary list has its object count 24 bytes from the end, as eight big-endian
  // bytes. Strings and numbers are objects too, so a flat list of 20,001 different strings exceeds
  // the limit as well.
  constexpr size_t kObjectCountFromEnd = 24;
  if (list.starts_with("bplist") && list.size() >= kObjectCountFromEnd) {
    return RecordFrom<BigEndian<uint64_t>>(AsBytes(list).last(kObjectCountFromEnd));
  }
  uint64_t count = 0;
  // Left without ">" so that empty tags and tags with attributes count; closing tags do not match.
  // `<array><dict/></array>` gives 2.
  for (const std::string_view tag : {"<array", "<dict"}) {
    for (size_t at = list.find(tag); at != std::string_view::npos; at = list.find(tag, at + 1)) ++count;
  }
  return count;
}

// Makes the node for whichever kind a value holds, calling itself for children. A container's node
// takes ownership of the nodes put into it, so freeing the root frees them all.
struct NodeMaker {
  plist_t operator()(const PropertyList::Dictionary& dictionary) const {
    plist_t node = plist_new_dict();
    for (const auto& [key, child] : dictionary) {
      plist_dict_set_item(node, key.c_str(), std::visit(*this, child.value()));
    }
    return node;
  }
  plist_t operator()(const PropertyList::Array& array) const {
    plist_t node = plist_new_array();
    for (const PropertyList& child : array) plist_array_append_item(node, std::visit(*this, child.value()));
    return node;
  }
  plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
  plist_t operator()(const Bytes& data) const { return plist_new_data(AsText(data).data(), data.size()); }
  plist_t operator()(bool flag) const { return plist_new_bool(flag); }
  plist_t operator()(int64_t number) const { return plist_new_uint(number); }
  plist_t operator()(double number) const { return plist_new_real(number); }
  plist_t operator()(PropertyList::Date date) const { return plist_new_date(date.secondsSince2001, 0); }
};

}  // namespace

// A linear search; if a key occurs twice, the first entry wins.
const PropertyList* PropertyList::Find(std::string_view key) const {
  if (const Dictionary* dictionary = As<Dictionary>()) {
    for (const auto& [name, child] : *dictionary) {
      if (name == key) return &child;
    }
  }
  return nullptr;
}

PropertyList* PropertyList::Find(std::string_view key) {
  // Casting away const is sound because this overload is called on a list that is not const.
  return const_cast<PropertyList*>(static_cast<const PropertyList*>(this)->Find(key));
}

std::optional<std::string> PropertyList::FindString(std::string_view key) const {
  const PropertyList* child = Find(key);
  const std::string* text = child ? child->As<std::string>() : nullptr;
  return text ? std::optional(*text) : std::nullopt;
}

PropertyList& PropertyList::Set(std::string_view key, PropertyList value) {
  // Discards the former value. `value` is a separate object, so it may be a copy of something
  // inside this list.
  if (!As<Dictionary>()) value_.emplace<Dictionary>();
  // A known key keeps its place in the order; a new one goes to the end.
  if (PropertyList* existing = Find(key)) {
    *existing = std::move(value);
  } else {
    As<Dictionary>()->emplace_back(key, std::move(value));
  }
  return *this;
}

bool PropertyList::Remove(std::string_view key) {
  Dictionary* dictionary = As<Dictionary>();
  return dictionary && std::erase_if(*dictionary, [&](const auto& entry) { return entry.first == key; }) > 0;
}

std::optional<PropertyList> CFPropertyListCreateFromXMLData(ByteSpan data) {
  // These checks must come before the library sees the data: its length parameter has 32 bits, and
  // its own recursion happens during the parse.
  if (data.empty() || data.size() > UINT32_MAX || ContainerBound(AsText(data)) > kMostContainers) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(AsText(data).data(), data.size(), &root);
  // Must outlive `FromNode`, which reads from the tree.
  const OwnedNode owned(root, plist_free);
  return FromNode(root, 0);
}

Bytes CFPropertyListCreateXMLData(const PropertyList& list) {
  const OwnedNode root(std::visit(NodeMaker(), list.value()), plist_free);
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  // Frees the text after the return value has been copied from it.
  const Allocated<char> owned(xml, free);
  return ToBytes(std::string_view(xml, length));
}
