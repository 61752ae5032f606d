// Writes installer bundles for the tests and the sample: the built program, its stock resources, and one
// product.
//
//     Bundle(Archive().File("App/%NAME%")).Variable("NAME", "Tool").Wizard().WriteTo(folder / "Setup.app")
#pragma once

#include <filesystem>

#include "archive/install_locations.h"
#include "archive/requirements.h"
#include "shell/settings.h"
#include "support/archive_writer.h"
#include "support/translation_writer.h"

class Bundle {
 public:
  // An unattended Easy install into the root of the start-up volume, without a log.
  Bundle(Archive archive = {});

  // With its screens; by default there is no destination screen.
  Bundle& Wizard(DestinationMode destination = DestinationMode::kNoScreen);
  Bundle& Set(OptionBit bit, bool on = true);
  Bundle& Set(FlowFlag flag);
  Bundle& Set(VolumeFlag flag);
  Bundle& Set(ScreenFlag flag);
  Bundle& Set(PrivilegeFlag flag);
  Bundle& Set(PrefBit bit);
  Bundle& Log(LogLocation location = LogLocation::kVolumeRoot, LogExistsMode mode = LogExistsMode::kReplace);
  Bundle& With(const std::function<void(InstallType&)>& edit);

  Bundle& Variable(std::string_view name, std::string_view value = {});
  // Requirements are numbered from 0.
  Bundle& Requirement(OSType selector, GestaltTest test, int32_t value,
                      GestaltPolicy policy = GestaltPolicy::kMustExist);
  // The folder is created when it is missing. 1, 3, 6, 7 and 8 are no use to a file: see `LocationKind`.
  Bundle& Location(int number, OSType code, InstallLocKind kind = InstallLocKind::kStandardFolder);
  Bundle& Translate(const Translation& translation);

  // These take the place of a stock resource, and of what the calls above would write.
  Bundle& Resource(OSType type, ResID id, ByteSpan data);
  Bundle& Resource(OSType type, ResID id, std::string_view text) { return Resource(type, id, AsBytes(text)); }
  Bundle& Strings(ResID id, const std::vector<std::string>& strings);
  Bundle& Resources(const ResourceMap& resources);
  Bundle& WithoutResource(OSType type, ResID id);

  // `path` begins in Contents: "Resources/ReadMe.txt", "PlugIns/PostInit.bundle/Contents/MacOS/PostInit".
  Bundle& File(std::string_view path, std::string_view contents);
  Bundle& Copy(std::string_view path, const std::filesystem::path& file_or_folder);
  Bundle& Info(std::string_view key, std::string_view value);

  // `path` is relative to the folder that holds the bundle. Without it segment n lies there as "Segment n".
  Bundle& SegmentAt(int number, const std::filesystem::path& path);

  // `bundle` is the path of a NAME.app. Gives the path of its executable.
  std::filesystem::path WriteTo(const std::filesystem::path& bundle) const;

 private:
  Bytes ResourceFile() const;

  Archive archive_;
  InstallType settings_;
  PrefBits prefBits_;
  std::vector<std::pair<std::string, std::string>> variables_;
  std::vector<GestaltType> requirements_;
  std::map<std::pair<OSType, ResID>, std::optional<::Resource>> resources_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::filesystem::path> copies_;
  std::map<std::string, std::string> info_;
  std::map<int, std::filesystem::path> segmentPaths_;
};

// As the build has compiled them.
ResourceMap StockResources();

// Both throw when they fail. Writing makes the folders on the way.
Bytes ReadHostFile(const std::filesystem::path& file);
void WriteHostFile(const std::filesystem::path& file, ByteSpan contents);
