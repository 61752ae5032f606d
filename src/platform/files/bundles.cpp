#include "platform/files/bundles.h"

#include <algorithm>
#include <charconv>

#include "platform/core/host_environment.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/system/preferences.h"

namespace {

constexpr std::string_view kResourceFileName = "Installer.rsrc";

// Older bundles name these languages' folders in English.
constexpr std::pair<std::string_view, std::string_view> kLanguageNames[] = {
    {"de", "German"},  {"en", "English"},  {"es", "Spanish"}, {"fr", "French"},
    {"it", "Italian"}, {"ja", "Japanese"}, {"nl", "Dutch"}};

// The most wanted first.
std::vector<std::string> LanguageFolders() {
  std::vector<std::string> languages = CopyAppleLanguages();
  languages.emplace_back("en");
  std::vector<std::string> folders;
  for (const std::string& language : languages) {
    const std::string code = language.substr(0, language.find_first_of("_-"));
    if (code != language) folders.push_back(language + ".lproj");
    folders.push_back(code + ".lproj");
    for (const auto& [known, name] : kLanguageNames) {
      if (known == code) folders.push_back(std::string(name) + ".lproj");
    }
  }
  return folders;
}

// A bundle's parts may be links, as in one that a package manager has laid out.
Result<FSSpec> FindPart(FolderID bundle, std::string_view path) {
  const Result<FSSpec> part = FindRelativeItem(bundle, "Contents/" + std::string(path));
  if (!part || (FSGetPermissions(*part).value_or({}).mode & kModeTypeBits) != kModeSymbolicLink) return part;
  const Result<std::string> link = FSRefMakePath(*part);
  return link ? FSPathMakeSpec(*link, LastLink::kFollow) : link.failure();
}

Result<FolderID> FindPartFolder(FolderID bundle, std::string_view path) {
  const Result<FSSpec> part = FindPart(bundle, path);
  return part ? FSpGetDirectoryID(*part) : part.failure();
}

Bytes ContentsOf(const Result<FSSpec>& file) { return file ? ReadWholeFork(*file).value_or({}) : Bytes(); }

// UTF-16 of either order where it has a byte-order mark, else UTF-8.
std::string StringsFileText(ByteSpan bytes) {
  const bool isBigEndian = AsText(bytes).starts_with("\xFE\xFF");
  if (!isBigEndian && !AsText(bytes).starts_with("\xFF\xFE")) return std::string(AsText(bytes));
  CFString text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(isBigEndian ? bytes[i] << 8 | bytes[i + 1] : bytes[i + 1] << 8 | bytes[i]);
  }
  return ToUTF8(text);
}

void SkipPast(std::string_view& text, std::string_view end) {
  const size_t place = text.find(end);
  text.remove_prefix(place == std::string_view::npos ? text.size() : place + end.size());
}

std::string TakeQuoted(std::string_view& text) {
  std::string word;
  size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[++i] == 'n') {
      word += '\n';
    } else {
      word += text[i];
    }
  }
  text.remove_prefix(std::min(i + 1, text.size()));
  return word;
}

// The keys and values, in turn, of lines such as: CFBundleName = "Name"; /* comment */
std::vector<std::string> WordsOfStringsFile(std::string_view text) {
  const auto isBare = [](uint8_t byte) {
    return byte < 0x80 && (isalnum(byte) || byte == '_' || byte == '.');
  };
  std::vector<std::string> words;
  while (!text.empty()) {
    if (text.starts_with("/*") || text.starts_with("//")) {
      SkipPast(text, text[1] == '*' ? "*/" : "\n");
    } else if (text.front() == '"') {
      words.push_back(TakeQuoted(text));
    } else {
      const size_t length = std::find_if_not(text.begin(), text.end(), isBare) - text.begin();
      if (length > 0) words.emplace_back(text.substr(0, length));
      text.remove_prefix(std::max<size_t>(length, 1));
    }
  }
  return words;
}

// 0 when there are no digits.
unsigned TakeNumber(std::string_view& text) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  text.remove_prefix(end - text.begin());
  return error == std::errc::result_out_of_range ? UINT32_MAX : number;
}

// "12.3.4b5": the major number in BCD, a digit each for the next two, the stage and the build.
uint32_t ParseVersion(std::string_view text) {
  constexpr std::string_view kStageLetters = "dabf";
  constexpr unsigned kStageStep = 0x20;
  if (text.empty()) return 0;
  unsigned numbers[3] = {TakeNumber(text)};
  for (size_t i = 1; i < std::size(numbers) && text.starts_with('.'); ++i) {
    numbers[i] = TakeNumber(text = text.substr(1));
  }
  const size_t stage = text.empty() ? kStageLetters.size() - 1 : kStageLetters.find(text.front());
  const unsigned build = text.empty() ? 0 : TakeNumber(text = text.substr(1));
  const auto [major, minor, fix] = numbers;
  if (stage == std::string_view::npos || !text.empty() || major > 99 || minor > 9 || fix > 9 ||
      build > UINT8_MAX) {
    return 0;
  }
  return major / 10 << 28 | major % 10 << 24 | minor << 20 | fix << 16 | (stage + 1) * kStageStep << 8 |
         build;
}

}  // namespace

Result<CFBundle> CFBundle::Create(const FSSpec& folder) {
  const Result<CatInfo> info = PBGetCatInfoSync(folder);
  if (!info) return info.failure();
  if (!info->isFolder) return Failure(dirNFErr);
  CFBundle bundle;
  bundle.spec_ = info->spec;
  bundle.folder_ = info->folder();
  const auto list = CFPropertyListCreateFromXMLData(ContentsOf(FindPart(bundle.folder_, "Info.plist")));
  if (list && list->As<PropertyList::Dictionary>()) bundle.info_ = *list;
  return bundle;
}

std::optional<std::string> CFBundle::LocalizedInfoString(std::string_view key) const {
  const std::vector<std::string> words =
      WordsOfStringsFile(StringsFileText(ContentsOf(FindResource("InfoPlist.strings"))));
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    if (words[i] == key) return words[i + 1];
  }
  return InfoString(key);
}

uint32_t CFBundle::VersionNumber() const { return ParseVersion(InfoString("CFBundleVersion").value_or("")); }

BundlePackageInfo CFBundle::PackageInfo() const {
  BundlePackageInfo package{spec_.name.view().ends_with(".app") ? "APPL"_os : "BNDL"_os, "????"_os};
  if (const Bytes file = ContentsOf(FindPart(folder_, "PkgInfo")); file.size() >= sizeof(package)) {
    package = {StringToOSType(AsText(file)), StringToOSType(AsText(file).substr(sizeof(OSType)))};
  }
  if (const auto type = InfoString("CFBundlePackageType")) {
    package.type = StringToOSType(UTF8ToMacRoman(*type));
  }
  if (const auto creator = InfoString("CFBundleSignature")) {
    package.creator = StringToOSType(UTF8ToMacRoman(*creator));
  }
  return package;
}

Result<FSSpec> CFBundle::Executable() const {
  const std::string name = ToUTF8(FSGetUnicodeName(spec_).value_or({}));
  const std::string executable = InfoString("CFBundleExecutable").value_or(name.substr(0, name.rfind('.')));
  return executable.empty() ? Failure(fnfErr) : FindPart(folder_, "MacOS/" + executable);
}

Result<FolderID> CFBundle::ResourcesFolder() const { return FindPartFolder(folder_, "Resources"); }

Result<FolderID> CFBundle::PlugInsFolder() const { return FindPartFolder(folder_, "PlugIns"); }

Result<FSSpec> CFBundle::FindResource(std::string_view path) const {
  const auto isMissing = [](OSErr err) { return err == fnfErr || err == dirNFErr; };
  Result<FSSpec> found = FindPart(folder_, "Resources/" + std::string(path));
  for (const std::string& language : LanguageFolders()) {
    if (isMissing(found.error())) {
      found = FindPart(folder_, "Resources/" + language + "/" + std::string(path));
    }
  }
  return found;
}

Result<CFBundle> CFBundleGetMainBundle() {
  constexpr std::string_view kExecutableFolder = "/Contents/MacOS";
  std::string_view path = host::ExecutablePath();
  path = path.substr(0, path.rfind('/'));
  if (!path.ends_with(kExecutableFolder)) return Failure(fnfErr);
  path.remove_suffix(kExecutableFolder.size() - 1);
  const Result<FSSpec> folder = FSPathMakeSpec(path);
  return folder ? CFBundle::Create(*folder) : folder.failure();
}

Result<FSSpec> GetBundleExecutableFSSpec() { return FSPathMakeSpec(host::ExecutablePath()); }

Result<RefNum> OpenApplicationResources() {
  if (const Result<CFBundle> bundle = CFBundleGetMainBundle()) {
    const Result<FSSpec> file = bundle->FindResource(kResourceFileName);
    return file ? FSOpenResourceFile(*file) : file.failure();
  }
  const Result<FSSpec> executable = GetBundleExecutableFSSpec();
  if (!executable) return executable.failure();
  const Result<RefNum> ownFork = FSpOpenResFile(*executable);
  return ownFork.error() != eofErr ? ownFork
                                   : FSOpenResourceFile(ItemIn(executable->parent(), kResourceFileName));
}
