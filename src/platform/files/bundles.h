// Bundles: folders laid out as NAME/Contents/{Info.plist, MacOS, Resources, PlugIns}. Texts are UTF-8.
#pragma once

#include "platform/core/property_list.h"
#include "platform/files/fsspec.h"

struct BundlePackageInfo {
  OSType type = 0;
  OSType creator = 0;
};

class CFBundle {
 public:
  // Any folder makes a bundle; one without a readable Info.plist has an empty dictionary.
  static Result<CFBundle> Create(const FSSpec& folder);

  const FSSpec& spec() const { return spec_; }
  FolderID folder() const { return folder_; }
  const PropertyList& infoDictionary() const { return info_; }

  std::optional<std::string> InfoString(std::string_view key) const { return info_.FindString(key); }
  // From the InfoPlist.strings of the user's language, else from the dictionary.
  std::optional<std::string> LocalizedInfoString(std::string_view key) const;

  // "CFBundleVersion" in the form of the first four bytes of a 'vers' resource; 0 when it is not a version.
  uint32_t VersionNumber() const;

  // From the dictionary, else from Contents/PkgInfo; else 'APPL' for a name in ".app", or 'BNDL', and '????'.
  BundlePackageInfo PackageInfo() const;

  // These find only what exists.
  Result<FSSpec> Executable() const;  // "CFBundleExecutable", else the bundle's name without its extension
  Result<FolderID> ResourcesFolder() const;
  Result<FolderID> PlugInsFolder() const;
  // `path`, such as "English.lproj/Notes.txt", in Resources, else in its folder for the user's language.
  Result<FSSpec> FindResource(std::string_view path) const;

 private:
  CFBundle() = default;

  FSSpec spec_;
  FolderID folder_;
  PropertyList info_;
};

// The bundle in whose Contents/MacOS the running executable lies; fnfErr when it lies in none.
Result<CFBundle> CFBundleGetMainBundle();

Result<FSSpec> GetBundleExecutableFSSpec();

// Opens the running program's resource file and makes it current: Installer.rsrc in the bundle's Resources,
// or, without a bundle, the executable's resource fork or the Installer.rsrc beside it.
Result<RefNum> OpenApplicationResources();
