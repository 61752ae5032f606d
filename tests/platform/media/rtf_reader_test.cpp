#include "platform/media/rtf_reader.h"

#include <gmock/gmock.h>

#include "platform/core/text_encoding.h"
#include "support/bundle_writer.h"
#include "support/folders.h"

namespace {

using host::RtfDocument;
using host::RtfParagraph;

std::string TextOf(const RtfParagraph& paragraph) {
  CFString text;
  for (const host::RtfRun& run : paragraph.runs) text += run.text;
  return ToUTF8(text);
}

std::vector<std::string> Paragraphs(const RtfDocument& document) {
  std::vector<std::string> texts;
  for (const RtfParagraph& paragraph : document.paragraphs) texts.push_back(TextOf(paragraph));
  return texts;
}

host::RtfCharacterStyle StyleOf(const RtfDocument& document, CFStringView text) {
  for (const RtfParagraph& paragraph : document.paragraphs) {
    for (const host::RtfRun& run : paragraph.runs) {
      if (run.text == text) return run.style;
    }
  }
  ADD_FAILURE() << ToUTF8(text) << " has no style of its own";
  return {};
}

TEST(RichText, ReadsWhatAWordProcessorWrote) {
  const auto letter =
      host::ReadRtf(ReadHostFile(SourceFolder() / "tests/platform/media/fixtures/word_processor.rtf"));
  ASSERT_TRUE(letter);
  EXPECT_THAT(Paragraphs(*letter),
              testing::ElementsAre(
                  "Terms of Sale", "Plain, bold, italic, underlined, struck, red and fixed; m2.",
                  "“Crème brûlée” — 5 € · Привет · Ελλάδα {a\\b}", testing::StartsWith("•\tFirst point"),
                  "•\tSecond point", " 1.\tOne", " 2.\tTwo", "Seed\tDepth", "Bean\t5 cm", "See our pages."));

  EXPECT_EQ(letter->paragraphs.front().style.alignment, host::Alignment::kCenter);
  EXPECT_EQ(letter->paragraphs.back().style.alignment, host::Alignment::kRight);
  EXPECT_LT(letter->paragraphs.at(3).style.firstLineIndent, 0);
  EXPECT_EQ(StyleOf(*letter, u"Terms of Sale").size, 24);
  EXPECT_FALSE(StyleOf(*letter, u"Plain, ").bold);
  EXPECT_TRUE(StyleOf(*letter, u"bold").bold);
  EXPECT_TRUE(StyleOf(*letter, u"italic").italic);
  EXPECT_TRUE(StyleOf(*letter, u"underlined").underline);
  EXPECT_TRUE(StyleOf(*letter, u"struck").struckOut);
  EXPECT_EQ(StyleOf(*letter, u"red").color, 0xC00000);
  EXPECT_EQ(StyleOf(*letter, u"2").baseline, host::Baseline::kRaised);
  EXPECT_EQ(letter->fonts.at(StyleOf(*letter, u"fixed").font).name, u"Liberation Mono");
}

TEST(RichText, DecodesEscapesAndLeavesOutWhatIsNoText) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(\mac caf\'8e)", "café"},
      {R"(\ansi\ansicpg1251 \'c4\'e0)", "Да"},
      {R"({\fonttbl\f3\fcharset128 Gothic;}\f3 \'93\'fa\'96\'7b)", "日本"},
      {R"(\uc2\u8364\'80?x{\uc0\u-10179\u-8704}\u233??y)", "€x😀éy"},
      {R"(a{\*\unknown b{c}}{\v d}{\pict\bin2 }{}e)", "ae"},
      {R"(\f99\cf99\fs99999999999 a)", "a"},
  };
  for (const auto& [body, text] : cases) {
    const auto document = host::ReadRtf(AsBytes("{\\rtf1" + body + "}"));
    ASSERT_TRUE(document) << body;
    EXPECT_THAT(Paragraphs(*document), testing::ElementsAre(text)) << body;
  }
}

TEST(RichText, RefusesWhatIsCutShortOrNestedWithoutEnd) {
  const std::string nested = "{\\rtf1" + std::string(100000, '{') + std::string(100001, '}');
  for (const std::string& text : {std::string("{\\rtf1 half"), std::string("{\\rtf1\\bin99 }"), nested}) {
    EXPECT_FALSE(host::ReadRtf(AsBytes(text))) << text.substr(0, 20);
  }
}

}  // namespace
