#include "platform/system/plug_ins.h"

#include <dlfcn.h>

#include <bit>
#include <charconv>

#include "platform/core/handles.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "quennelbry_plugin.h"

namespace {

void* ResolveReference(uint32_t reference, size_t* size) {
  const MutableByteSpan bytes = Handle(reference).bytes();
  if (size) *size = bytes.size();
  return bytes.data();
}

char* CopyPath(const QnFileSpec* item) {
  const Result<std::string> path =
      FSRefMakePath({QnGet16(item->vRefNum), DirID(QnGet32(item->parID)), std::bit_cast<Str63>(item->name)});
  return path ? strdup(path->c_str()) : nullptr;
}

void* LoadExecutable(const CFBundle& bundle) {
  const Result<FSSpec> executable = bundle.Executable();
  if (!executable) return nullptr;
  const Result<std::string> path = FSRefMakePath(*executable);
  void* library = path ? dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!library) return nullptr;
  if (auto* resolver = static_cast<QnResolver*>(dlsym(library, "qnResolver"))) *resolver = ResolveReference;
  if (auto* maker = static_cast<QnPathMaker*>(dlsym(library, "qnPathMaker"))) *maker = CopyPath;
  return library;
}

QnUUID ParseUUID(std::string_view text) {
  constexpr int kHexadecimal = 16;
  std::string digits(text);
  std::erase(digits, '-');
  QnUUID uuid = {};
  digits.resize(2 * sizeof uuid.bytes);
  for (size_t i = 0; i < sizeof uuid.bytes; ++i) {
    std::from_chars(digits.data() + 2 * i, digits.data() + 2 * i + 2, uuid.bytes[i], kHexadecimal);
  }
  return uuid;
}

// What the dictionary `table` of the Info.plist has for a UUID.
template <typename T>
const T* LookUp(const CFBundle& bundle, std::string_view table, std::string_view uuid) {
  const PropertyList* found = bundle.infoDictionary().Find(table);
  const auto* entries = found ? found->As<PropertyList::Dictionary>() : nullptr;
  if (!entries) return nullptr;
  for (const auto& [key, value] : *entries) {
    if (EqualString(key, uuid, TextMatch::kIgnoreCase)) return value.template As<T>();
  }
  return nullptr;
}

// A plug-in whose objects lack the functions that are called has no interface: calling them would end this
// process.
bool CanBeAsked(const QnPlugIn* object) {
  return object && object->functions && object->functions->queryInterface;
}
bool CanRun(const QnPlugIn* object) { return object && object->functions && object->functions->run; }

QnFactory FindFactory(const CFBundle& bundle, const PropertyList& factoryID) {
  const auto* uuid = factoryID.As<std::string>();
  const auto* name = uuid ? LookUp<std::string>(bundle, "CFPlugInFactories", *uuid) : nullptr;
  return name ? reinterpret_cast<QnFactory>(CFBundleGetFunctionPointerForName(bundle, *name)) : nullptr;
}

}  // namespace

void* CFBundleGetFunctionPointerForName(const CFBundle& bundle, const std::string& name) {
  void* library = LoadExecutable(bundle);
  return library ? dlsym(library, name.c_str()) : nullptr;
}

void* CFPlugInCreateInterface(const CFBundle& bundle, std::string_view typeID, std::string_view interfaceID) {
  const auto* factories = LookUp<PropertyList::Array>(bundle, "CFPlugInTypes", typeID);
  if (!factories) return nullptr;
  const QnUUID type = ParseUUID(typeID);
  for (const PropertyList& factoryID : *factories) {
    const QnFactory factory = FindFactory(bundle, factoryID);
    auto* instance = factory ? static_cast<QnPlugIn*>(factory(nullptr, &type)) : nullptr;
    if (!CanBeAsked(instance)) continue;
    void* found = nullptr;
    instance->functions->queryInterface(instance, ParseUUID(interfaceID), &found);
    if (instance->functions->release) instance->functions->release(instance);
    if (CanRun(static_cast<QnPlugIn*>(found))) return found;
  }
  return nullptr;
}
