/*
 * Turns the statements of a resource source into resources in their stored big-endian form. The
 * first word of a statement picks a handler, which pulls its values from the reader in source
 * order, builds the bytes and hands them to one function that refuses duplicates. A handler has to
 * use up its whole statement, since the reader fails on anything left over; block statements go on
 * reading lines up to their "end".
 */
#include "compiler.h"

#include <map>

#include "pictures.h"
#include "platform/core/byte_stream.h"
#include "platform/core/geometry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "source_reader.h"

namespace {

template <typename T>
using Keywords = std::map<std::string_view, T>;

enum class Argument { kNone, kText, kResourceID };

struct ItemKind {
  DialogItemKind kind;
  Argument argument;
  bool isDisabled = false;  // without being told so: an item that only shows something

  uint8_t code() const { return uint8_t(kind) | (isDisabled ? kItemDisabled : 0); }
};

const Keywords<ItemKind> kItemKinds = {
    {"user", {DialogItemKind::kUser, Argument::kNone}},
    {"button", {DialogItemKind::kButton, Argument::kText}},
    {"checkbox", {DialogItemKind::kCheckBox, Argument::kText}},
    {"radio", {DialogItemKind::kRadioButton, Argument::kText}},
    {"control", {DialogItemKind::kControl, Argument::kResourceID}},
    {"text", {DialogItemKind::kStaticText, Argument::kText, true}},
    {"edit", {DialogItemKind::kEditText, Argument::kText}},
    {"icon", {DialogItemKind::kIcon, Argument::kResourceID, true}},
    {"picture", {DialogItemKind::kPicture, Argument::kResourceID, true}},
};

const Keywords<int16_t> kWindowKinds = {{"modal", kModalBox},
                                        {"plain", kPlainBox},
                                        {"document", kDocumentWindow},
                                        {"movable", kMovableBox},
                                        {"sheet", kSheetWindow}};

struct DialogItem {
  Rect bounds;
  uint8_t kind = kItemDisabled;
  std::string data;
};

class Compiler {
 public:
  Compiler(const std::filesystem::path& source, ResourceMap& map) : in_(source), map_(map) {}

  void Run() {
    const Keywords<void (Compiler::*)()> statements = {
        {"strings", &Compiler::Strings}, {"dialog", &Compiler::Dialog},       {"control", &Compiler::Control},
        {"menu", &Compiler::Menu},       {"file", &Compiler::File},           {"picture", &Compiler::Picture},
        {"data", &Compiler::Data},       {"smallicon", &Compiler::SmallIcon},
    };
    while (in_.NextStatement()) (this->*Keyword(statements))();
  }

 private:
  // Returns a copy, as some callers pass a table that lives only for the call.
  template <typename T>
  T Keyword(const Keywords<T>& keywords) {
    const std::string word = in_.Word();
    const auto found = keywords.find(word);
    if (found == keywords.end()) in_.Fail("\"" + word + "\" means nothing here");
    return found->second;
  }

  // One map can take several sources in turn, so a clash between two files is caught as well.
  void Add(OSType type, ResID id, Bytes data, std::string_view name = {}) {
    if (map_.Find(type, id)) in_.Fail("resource " + std::to_string(id) + " of this type is defined twice");
    map_.Add({.type = type, .id = id, .data = std::move(data), .name = std::string(name)});
  }

  // Reads the number that a line of a block begins with, and gives its place in `list`. Numbers must rise.
  template <typename T>
  T& NumberedEntry(std::vector<T>& list) {
    // The lower limit is one past the last number, so repeats and steps back fail. Going from 1 to
    // 4 makes the size 4 and leaves entries 2 and 3 at their defaults. The reference lasts until
    // the next resize.
    list.resize(in_.Number(list.size() + 1, INT16_MAX));
    return list.back();
  }

  // The source gives width, then height, whereas a `Rect` is top, left, bottom, right: 80 20 at
  // left 10, top 5 gives {5, 10, 25, 90}.
  Rect SizeAt(int left, int top) {
    const int width = in_.Int16();
    const int height = in_.Int16();
    return {top, left, top + height, left + width};
  }

  void Strings() {
    const ResID id = in_.Int16();
    std::vector<std::string> strings;
    while (in_.NextInBlock()) {
      std::string& string = NumberedEntry(strings);
      string = in_.ShortText();
    }
    ByteWriter out;
    out.U16(strings.size());
    for (const std::string& string : strings) out.String(string);
    Add("STR#"_os, id, out.bytes());
  }

  void ReadItem(DialogItem& item) {
    const ItemKind kind = Keyword(kItemKinds);
    const int left = in_.Int16();
    const int top = in_.Int16();
    item.bounds = SizeAt(left, top);
    if (kind.argument == Argument::kText) item.data = in_.ShortText();
    // A resource ID travels as two big-endian bytes in the data: 256 becomes 01 00, with a length
    // byte of 2 in the list.
    if (kind.argument == Argument::kResourceID) item.data = AsText(BytesOf(BeI16(in_.Int16())));
    item.kind = kind.code() | (in_.Accept("disabled") ? kItemDisabled : 0);
  }

  void Dialog() {
    const ResID id = in_.Int16();
    ByteWriter window;
    // A chain of calls runs from left to right since C++17, so the size is read before the window
    // kind.
    window.Write(BeRect(SizeAt(0, 0))).U16(Keyword(kWindowKinds));
    window.U16(false).U16(false).U32(0);  // not visible, no close box, no reference constant
    // The dialog and its item list share one ID, which is also written here as the link between
    // them.
    Add("DLOG"_os, id, window.U16(id).String(in_.ShortText()).bytes());

    std::vector<DialogItem> items;
    while (in_.NextInBlock()) ReadItem(NumberedEntry(items));
    ByteWriter list;
    // The list stores its count less one, so three items give 2 and an empty block gives 0xFFFF.
    list.U16(items.size() - 1);
    for (const DialogItem& item : items) {
      // Padding keeps each item at an even offset: with the text "Yes" an item takes 4 + 8 + 1 + 4
      // = 17 bytes, and one more is added.
      list.U32(0).Write(BeRect(item.bounds)).U8(item.kind).String(item.data).AlignToWord();
    }
    Add("DITL"_os, id, list.bytes());
  }

  void Control() {
    constexpr uint16_t kVisible = 0x0100;
    const ResID id = in_.Int16();
    const BeRect bounds = SizeAt(0, 0);
    const int16_t definition = in_.Int16(), value = in_.Int16(), minimum = in_.Int16(), maximum = in_.Int16();
    ByteWriter out;
    out.Write(bounds).U16(value).U16(kVisible).U16(maximum).U16(minimum).U16(definition).U32(0);
    Add("CNTL"_os, id, out.String(in_.ShortText()).bytes());
  }

  // Gives whether the item is enabled.
  bool WriteMenuItem(ByteWriter& out) {
    const bool isItem = Keyword<bool>({{"item", true}, {"separator", false}});
    const std::string title = isItem ? in_.ShortText() : "-";
    // A zero length byte ends the item list in `Menu`, so an empty title would cut the menu short.
    if (title.empty()) in_.Fail("a menu item needs a title");
    const std::string key = in_.Accept("key") ? in_.Quoted() : "";
    out.String(title).U8(0).U8(key[0]).U8(0).U8(0);  // icon, key, mark, style
    return isItem && !in_.Accept("disabled");
  }

  void Menu() {
    const ResID id = in_.Int16();
    const std::string title = in_.ShortText();
    ByteWriter items;
    uint32_t enabled = ~0u;  // bit 0 for the menu, and bit n, from the low end, for item n
    for (int number = 1; in_.NextInBlock(); ++number) {
      // `WriteMenuItem` stands first so that it runs for each line. Later items have no bit, and a
      // shift by 32 or more would be undefined. With only item 2 disabled the result is
      // 0xFFFFFFFB.
      if (!WriteMenuItem(items) && number <= kItemsWithEnableBit) enabled &= ~(1u << number);
    }
    ByteWriter out;
    out.U16(id).Zeros(8).U32(enabled).String(title).Append(items.bytes()).U8(0);
    Add("MENU"_os, id, out.bytes());
  }

  void File() {
    const OSType type = in_.TypeCode();
    const ResID id = in_.Int16();
    // A copy of the reader looks ahead while the real one stays put: if a second text follows the
    // first, the first is the name, otherwise it is the path.
    SourceReader afterFirstText = in_;
    afterFirstText.Quoted();
    const std::string name = afterFirstText.AtText() ? in_.Quoted() : "";
    Add(type, id, ReadWholeFile(in_.Path()), name);
  }

  void Converted(OSType type, std::optional<Bytes> (*encode)(const std::filesystem::path&)) {
    const ResID id = in_.Int16();
    std::optional<Bytes> data = encode(in_.Path());
    if (!data) in_.Fail("the file is not a picture of a suitable size");
    Add(type, id, std::move(*data));
  }
  void Picture() { Converted("PICT"_os, EncodePicture); }
  void SmallIcon() { Converted("SICN"_os, EncodeSmallIcons); }

  // A keyword and its values. A line may hold several.
  void WriteFields(ByteWriter& out) {
    using Writer = void (*)(SourceReader&, ByteWriter&);
    // The ranges take signed and unsigned spellings alike: `u8 -1` and `u8 255` both write 0xFF.
    const Writer write = Keyword<Writer>({
        {"type", [](SourceReader& in, ByteWriter& to) { to.U32(in.TypeCode()); }},
        {"u8", [](SourceReader& in, ByteWriter& to) { to.U8(in.Number(INT8_MIN, UINT8_MAX)); }},
        {"u16", [](SourceReader& in, ByteWriter& to) { to.U16(in.Number(INT16_MIN, UINT16_MAX)); }},
        {"u32", [](SourceReader& in, ByteWriter& to) { to.U32(in.Number(INT32_MIN, UINT32_MAX)); }},
        {"string", [](SourceReader& in, ByteWriter& to) { to.String(in.ShortText()); }},
        {"text", [](SourceReader& in, ByteWriter& to) { to.Append(AsBytes(in.Text())); }},
        {"zeros", [](SourceReader& in, ByteWriter& to) { to.Zeros(in.Number(0, UINT16_MAX)); }},
    });
    // One keyword serves several values, so `u8 1 2 string "a"` leaves this loop at `string`. The
    // first value is required.
    do {
      write(in_, out);
    } while (!in_.AtEndOfStatement() && !in_.AtWord());
  }

  void Data() {
    const OSType type = in_.TypeCode();
    const ResID id = in_.Int16();
    const std::string name = in_.AtText() ? in_.ShortText() : "";
    ByteWriter out;
    while (in_.NextInBlock()) {
      while (!in_.AtEndOfStatement()) WriteFields(out);
    }
    Add(type, id, out.bytes(), name);
  }

  SourceReader in_;
  ResourceMap& map_;
};

}  // namespace

// Resources added before an error stay in `map`.
void CompileResources(const std::filesystem::path& source, ResourceMap& map) { Compiler(source, map).Run(); }
