// The resources that translate a catalog into one language. Entries and packages go by their unique IDs.
#pragma once

#include <map>

#include "archive/action_fields.h"
#include "platform/core/byte_stream.h"
#include "platform/files/resource_map.h"

// What an action's kind has no room for is left out.
struct ActionTranslation {
  std::string name, secondName, text;
  std::string text1, text2;  // a message's two titles, or an edit's two texts
};

class Translation {
 public:
  explicit Translation(int language) : language_(language) {}  // 1 French, 2 German, ...

  Translation& FileName(uint16_t id, std::string_view name);
  Translation& LongName(uint16_t id, std::string_view name);
  Translation& Package(uint16_t id, std::string_view name, std::string_view description = {},
                       std::string_view infoText = {});
  Translation& Disk(std::string_view name);  // the next one
  Translation& Action(ActionKind kind, uint16_t id, const ActionTranslation& texts);

  Translation& DefaultLocationName(std::string_view name);
  Translation& LogName(std::string_view name);
  Translation& InstallFolderName(std::string_view name);
  Translation& EasyText(std::string_view text);
  Translation& UninstallText(std::string_view text);
  Translation& LocalizedFileIn(std::string_view folder);  // of the bundle's Resources

  std::vector<Resource> Resources() const;

 private:
  ByteWriter& NewRecord(OSType type);

  int language_;
  std::map<OSType, ByteWriter> data_;
  std::map<OSType, int> counts_;
};
