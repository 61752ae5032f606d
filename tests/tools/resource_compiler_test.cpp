/*
 * Checks the resource compiler from end to end: a source text goes into a file of a test machine,
 * is compiled into a fresh map, and the stored bytes are compared or a `SourceError` is expected.
 */
#include <gmock/gmock.h>

#include "resource_compiler/compiler.h"
#include "resource_compiler/source_reader.h"
#include "support/test_machine.h"

namespace {

using namespace std::string_view_literals;

ResourceMap Compile(std::string_view source) {
  TestMachine machine({{"source.res", source}});
  ResourceMap map;
  CompileResources(machine.Path("source.res"), map);
  return map;
}

TEST(ResourceCompiler, WritesStringListsAndDataInTheirStoredForm) {
  const ResourceMap map = Compile(R"(
    strings 7  # with a gap
      2 "é" \
        "\r"
    end
    data 'test' 8 "Name"
      type 'TEXT'
      u16 0x102
      string "ab"
    end)");
  // Entry 1 is the gap, so the bytes are count 2, an empty string, then length 2 with é as 0x8E
  // and the return joined on. The sv suffix keeps the zero bytes.
  EXPECT_EQ(AsText(map.Find("STR#"_os, 7)->data), "\0\2\0\2\x8e\r"sv);
  EXPECT_EQ(AsText(map.Find("test"_os, 8)->data), "TEXT\1\2\2ab"sv);
  EXPECT_EQ(map.Find("test"_os, 8)->name, "Name");
}

TEST(ResourceCompiler, RefusesWhatItCannotStore) {
  const std::string sources[] = {"strings 1\n 1 \"open",
                                 "strings 1\n 1 \"no end\"",
                                 "strings 1\n 1 \"日本\"\nend",
                                 "strings 1\n 1 \"" + std::string(256, 'x') + "\"\nend",
                                 "strings 1\nend\nstrings 1\nend",
                                 "file 'GIFF' 1 \"missing.gif\"",
                                 "window 1"};
  for (const std::string& source : sources) EXPECT_THROW(Compile(source), SourceError) << source;
}

}  // namespace
