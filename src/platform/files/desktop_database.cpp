// A volume's database is a property list in its root. Its reference number is the volume's.
#include "platform/files/desktop_database.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/core/property_list.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/files/aliases.h"
#include "platform/files/host_item.h"

namespace {

constexpr std::string_view kFileName = ".Desktop DB";
constexpr char kCommentAttribute[] = "user.xdg.comment";
constexpr size_t kLongestComment = 4096;

// A database is open when its volume has an entry here. Changes stay in memory until PBDTFlush.
std::map<RefNum, PropertyList> gDatabases;

FSSpec FileOf(RefNum database) { return {database, fsRtDirID, kFileName}; }

// A code that XML could not hold is written as a number.
std::string KeyText(OSType code) {
  const std::string text = OSTypeToString(code);
  for (const uint8_t byte : text) {
    // A code of 1 has control characters for bytes and becomes "1", while 'TEXT' stays "TEXT".
    if (byte < ' ') return NumToString(code);
  }
  return MacRomanToUTF8(text);
}

std::string ApplicationKey(OSType creator) { return "application " + KeyText(creator); }

// For creator 'ttxt', file type 'TEXT' and icon type 1 the key is "icon ttxt TEXT 1".
std::string IconKey(OSType creator, OSType fileType, int8_t iconType) {
  return "icon " + KeyText(creator) + " " + KeyText(fileType) + " " + NumToString(iconType);
}

OSErr Store(RefNum database, const std::string& key, ByteSpan data) {
  const auto open = gDatabases.find(database);
  // PBDTGetPath must have opened the database first.
  if (open == gDatabases.end()) return rfNumErr;
  open->second.Set(key, ToBytes(data));
  return noErr;
}

}  // namespace

Result<RefNum> PBDTGetPath(VRefNum volume) {
  const Result<host::Item> file = host::BeginCallOn(FileOf(volume), host::Access::kChange);
  if (!file) return file.failure();
  // Tests the root folder for writing with the effective user's rights, so that a volume where a
  // flush could not work is refused on opening.
  if (faccessat(file->folder(), ".", W_OK, AT_EACCESS) != 0) return Failure(host::LastError());
  const Result<Bytes> stored = ReadWholeFork(FileOf(volume));
  if (!stored && stored.error() != fnfErr) return stored.failure();
  // A missing file, or one that is not a property list, gives an empty database. Opening a
  // database again reads it anew and drops what was not flushed.
  gDatabases[volume] = CFPropertyListCreateFromXMLData(stored.value_or({})).value_or(PropertyList());
  return volume;
}

OSErr PBDTAddAPPL(RefNum database, OSType creator, const FSSpec& application) {
  // The application is kept as an alias. If none can be made, the database is left as it was.
  const Result<Bytes> alias = NewAlias(application);
  return alias ? Store(database, ApplicationKey(creator), *alias) : alias.error();
}

OSErr PBDTAddIcon(RefNum database, OSType creator, OSType fileType, int8_t iconType, ByteSpan icon) {
  return Store(database, IconKey(creator, fileType, iconType), icon);
}

OSErr PBDTFlush(RefNum database) {
  const auto open = gDatabases.find(database);
  if (open == gDatabases.end()) return rfNumErr;
  // Writes the whole list each time. The database stays open, and a failed write leaves the
  // entries in memory for another try.
  return ReplaceDataFork(FileOf(database), CFPropertyListCreateXMLData(open->second));
}

// The host's file managers keep a comment with its item.
OSErr DTCopyComment(const FSSpec& source, const FSSpec& destination) {
  const Result<host::Item> from = host::BeginCallOn(source);
  if (!from) return from.error();
  char comment[kLongestComment];
  const ssize_t length = lgetxattr(from->CallPath().c_str(), kCommentAttribute, comment, sizeof(comment));
  // No comment, or one that cannot be read, is not an error: the destination keeps what it had.
  if (length <= 0) return noErr;
  // Locate is used and not BeginCallOn, so that the copy counts as a single file call. The
  // attribute calls act on a link itself, not on its target.
  const Result<host::Item> to = host::Locate(destination, host::Access::kChange);
  return to ? host::ErrorOf(lsetxattr(to->CallPath().c_str(), kCommentAttribute, comment, length, 0))
            : to.error();
}
