#include "registration/form_encoding.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "registration/product.h"

namespace {

TEST(FormEncoding, KeepsTheBytesThatTheRelayExpects) {
  const Product product;
  const RegDestRec destination = {.mailTo = "to@maker.example", .mailFrom = "me", .mailSubject = "Two words"};
  const FormLine lines[] = {{"Firm", "A & B"}, {"Odd", "\x8E\xD5\t\r\x7F\xB6\xD0\xD1\xD4\xFF"}, {"None", ""}};
  EXPECT_EQ(BuildRegistrationBody(destination, lines),
            "from=me&to=to@maker.example&subject=Two+words&message=%0D%0AFirm:+A+%26+B"
            "%0D%0AOdd:+\xE9%D5%09%0D%7F\xF0\xAD\xAF\x92%FF%0D%0ANone:+");
}

TEST(FormEncoding, AFormDecoderReadsBackEveryValueAndNoFurtherField) {
  Product product;
  std::string ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += c;
  const std::string accented = "ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü†°¢£§•¶ß®©™´¨ÆØ±¥µæø¿¡¬ƒ«»…ÀÃÕŒœ“”÷";
  const FormLine lines[] = {{"R&D+%41", ascii + "%26&to=x"}, {"Name", UTF8ToMacRoman(accented)}};
  RegDestRec destination = {.mailTo = "a+b@x&cc=y", .mailFrom = "100%41", .mailSubject = "C++ & %20"};

  EXPECT_EQ(DecodeForm(product, BuildRegistrationBody(destination, lines)),
            "from=100%41|to=a+b@x&cc=y|subject=C++ & %20|message=\r\nR&D+%41: " + ascii +
                "%26&to=x\r\nName: " + accented);
  EXPECT_EQ(DecodeForm(product, BuildRegistrationBody({}, {})),
            "from=|to=|subject=" + GetMessage(msg::kRegistrationSubject).str() + "|message=");
}

}  // namespace
