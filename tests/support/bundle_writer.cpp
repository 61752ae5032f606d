/*
 * Collects the parts of an installer application in memory and writes them out as one folder tree.
 * The chained calls only store settings, resources, files and paths; nothing is written until
 * `WriteTo`, which changes no member, so one bundle can be written more than once. `WriteTo` has
 * `ResourceFile` merge the stock resources with the collected ones, and takes the segments from
 * the archive. Failures surface as exceptions.
 */
#include "support/bundle_writer.h"

#include <fstream>

#include "platform/core/property_list.h"
#include "support/folders.h"

namespace fs = std::filesystem;

Bytes ReadHostFile(const fs::path& file) {
  // `file_size` throws for a missing file, so the check below is left with files that cannot be
  // opened or read in full. An empty file gives empty contents.
  Bytes contents(fs::file_size(file));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(contents.data()), contents.size())) {
    throw std::runtime_error("cannot read " + file.string());
  }
  return contents;
}

void WriteHostFile(const fs::path& file, ByteSpan contents) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // The flush brings out errors of buffered bytes while they can still be checked; the stream's
  // destructor would swallow them.
  if (!(out << AsText(contents)).flush()) throw std::runtime_error("cannot write " + file.string());
}

ResourceMap StockResources() {
  const Result<ResourceMap> map = ResourceMap::Parse(ReadHostFile(BuildFolder() / "Installer.rsrc"));
  if (!map) throw std::runtime_error("the stock resources are damaged");
  return *map;
}

Bundle::Bundle(Archive archive)
    : archive_(std::move(archive)),
      settings_{.defaultInstallChoice = kEasyChoice,
                .systemFolderTarget = SystemFolderTarget::kStartupVolume,
                .installKind = InstallKind::kInstall,
                .destinationMode = DestinationMode::kNoScreen,
                .logFileName = "Install Log"} {
  Set(OptionBit::kUnattended);
}

Bundle& Bundle::Wizard(DestinationMode destination) {
  settings_.destinationMode = destination;
  return Set(OptionBit::kUnattended, false);
}

Bundle& Bundle::Set(OptionBit bit, bool on) {
  settings_.optionBits.Set(bit, on);
  return *this;
}

Bundle& Bundle::Set(FlowFlag flag) {
  settings_.flowFlags.Set(flag);
  return *this;
}

Bundle& Bundle::Set(VolumeFlag flag) {
  settings_.volumeFlags.Set(flag);
  return *this;
}

Bundle& Bundle::Set(ScreenFlag flag) {
  settings_.screenFlags.Set(flag);
  return *this;
}

Bundle& Bundle::Set(PrivilegeFlag flag) {
  settings_.privilegeFlags.Set(flag);
  return *this;
}

Bundle& Bundle::Set(PrefBit bit) {
  prefBits_.Set(bit);
  return *this;
}

Bundle& Bundle::Log(LogLocation location, LogExistsMode mode) {
  settings_.logLocation = location;
  settings_.logExistsMode = mode;
  return Set(FlowFlag::kWriteLog);
}

Bundle& Bundle::With(const std::function<void(InstallType&)>& edit) {
  edit(settings_);
  return *this;
}

Bundle& Bundle::Variable(std::string_view name, std::string_view value) {
  variables_.emplace_back(name, value);
  return *this;
}

Bundle& Bundle::Requirement(OSType selector, GestaltTest test, int32_t value, GestaltPolicy policy) {
  requirements_.push_back({selector, test, policy, value});
  return *this;
}

Bundle& Bundle::Location(int number, OSType code, InstallLocKind kind) {
  InstallLocIndivResRec location = {code, kind};
  location.locFlags.Set(InstallLocFlag::kCreate);
  // Number 1 lands on `kFirstInstallLocID`, number 3 two steps above it. A second call with the
  // same number replaces the first.
  return Resource("INLC"_os, kFirstInstallLocID + (number - 1) * kInstallLocIDStep, BytesOf(location));
}

Bundle& Bundle::Translate(const Translation& translation) {
  for (const ::Resource& resource : translation.Resources())
    Resource(resource.type, resource.id, resource.data);
  return *this;
}

// The last call for a type and ID wins, also over an earlier `WithoutResource`. Within the class
// the plain name means this method, hence `::Resource` for the type.
Bundle& Bundle::Resource(OSType type, ResID id, ByteSpan data) {
  resources_[{type, id}] = ::Resource{type, id, ToBytes(data)};
  return *this;
}

Bundle& Bundle::Strings(ResID id, const std::vector<std::string>& strings) {
  ByteWriter list;
  list.U16(strings.size());
  for (const std::string& text : strings) list.String(text);
  return Resource("STR#"_os, id, list.bytes());
}

Bundle& Bundle::Resources(const ResourceMap& resources) {
  for (const ::Resource& resource : resources.resources())
    resources_[{resource.type, resource.id}] = resource;
  return *this;
}

Bundle& Bundle::WithoutResource(OSType type, ResID id) {
  // The empty value stays in the map as an order to remove. Erasing the key would merely drop an
  // override and let the stock or generated resource through.
  resources_[{type, id}] = std::nullopt;
  return *this;
}

Bundle& Bundle::File(std::string_view path, std::string_view contents) {
  files_[std::string(path)] = contents;
  return *this;
}

Bundle& Bundle::Copy(std::string_view path, const fs::path& file_or_folder) {
  copies_[std::string(path)] = file_or_folder;
  return *this;
}

Bundle& Bundle::Info(std::string_view key, std::string_view value) {
  info_[std::string(key)] = value;
  return *this;
}

Bundle& Bundle::SegmentAt(int number, const fs::path& path) {
  segmentPaths_[number] = path;
  return *this;
}

Bytes Bundle::ResourceFile() const {
  ResourceMap map = StockResources();
  map.Add({"CALL"_os, 1000, ToBytes(BytesOf(settings_))});
  map.Add({"pBts"_os, 1000, ToBytes(BytesOf(prefBits_))});
  if (!variables_.empty()) {
    ByteWriter list;
    list.U16(variables_.size());
    // The value follows its own 32-bit length: "Tool" is written as 4 and then its four bytes.
    // Repeated names stay, in the order of the calls.
    for (const auto& [name, value] : variables_) list.String(name).U32(value.size()).Append(AsBytes(value));
    map.Add({"Vars"_os, 5000, list.bytes()});
  }
  if (!requirements_.empty()) {
    ByteWriter list;
    list.U16(requirements_.size());
    for (const GestaltType& requirement : requirements_) list.Write(requirement);
    map.Add({"GLST"_os, 1000, list.bytes()});
  }
  for (const auto& [key, resource] : resources_) {
    // Runs once the generated resources are in, so an override beats both those and the stock
    // ones. An empty slot stops at the removal.
    map.Remove(key.first, key.second);
    if (resource) map.Add(*resource);
  }
  const Result<Bytes> file = map.Serialize();
  if (!file) throw std::runtime_error("the resources do not fit one file");
  return *file;
}

fs::path Bundle::WriteTo(const fs::path& bundle) const {
  const fs::path contents = bundle / "Contents";
  // Clears what an earlier run left, so files that are no longer described do not linger.
  fs::remove_all(bundle);

  PropertyList info;
  info.Set("CFBundleExecutable", std::string("Installer"));
  info.Set("CFBundleName", bundle.stem().string());
  for (const auto& [key, value] : info_) info.Set(key, value);
  WriteHostFile(contents / "Info.plist", CFPropertyListCreateXMLData(info));
  WriteHostFile(contents / "Resources/Installer.rsrc", ResourceFile());

  const std::vector<Bytes> segments = archive_.Segments();
  WriteHostFile(contents / "InstallerData/Installer.data", segments.front());
  for (size_t number = 2; number <= segments.size(); ++number) {
    const auto place = segmentPaths_.find(number);
    const fs::path path =
        place != segmentPaths_.end() ? place->second : fs::path("Segment " + std::to_string(number));
    // `lexically_normal` folds a path such as "Disk/../Segment 2" into "Segment 2" before the
    // parent folders are made, so no "Disk" folder appears on the way.
    WriteHostFile((bundle.parent_path() / path).lexically_normal(), segments[number - 1]);
  }

  // Comes after the property list, the resources and the first segment, so a file given under one
  // of their paths overwrites it.
  for (const auto& [path, text] : files_) WriteHostFile(contents / path, AsBytes(text));
  auto copies = copies_;
  // `emplace` keeps an existing key, so a caller's own `Copy` to this path takes the place of the
  // built program.
  copies.emplace("MacOS/Installer", BuildFolder() / "Installer");
  for (const auto& [path, source] : copies) {
    fs::create_directories((contents / path).parent_path());
    // Without an overwrite option this throws when a file already stands at the target, for
    // example one written through `File`.
    fs::copy(source, contents / path, fs::copy_options::recursive);
  }
  return contents / "MacOS/Installer";
}
