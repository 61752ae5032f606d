/*
 * Exercises the small value types and services of the platform core, from byte reading to property
 * lists, mostly at their limits: input that is too short, too long, stale or out of range. The
 * tests do not build on each other, but the clock tests act on the time zone and clock of the
 * whole process.
 */
#include <gmock/gmock.h>

#include "platform/core/byte_stream.h"
#include "platform/core/gestalt.h"
#include "platform/core/handles.h"
#include "platform/core/host_clock.h"
#include "platform/core/pascal_string.h"
#include "platform/core/property_list.h"

using namespace std::literals;

TEST(ByteReader, StaysFailedAfterAReadThatDoesNotFit) {
  const Bytes data = {0xFF, 0xFE, 5, 'a', 'b'};
  ByteReader reader(data);
  // The high byte comes first: 0xFF 0xFE is 0xFFFE, or -2 when signed.
  EXPECT_EQ(reader.I16(), -2);
  // The length byte says 5 but two bytes are left. The failure outlasts the Seek, so U8 gives 0
  // and not the 0xFF that stands at the start.
  EXPECT_EQ(reader.String(), "");
  reader.Seek(0);
  EXPECT_EQ(reader.U8(), 0);
  EXPECT_FALSE(reader.ok());
}

TEST(BitField, CountsFromTheHighestBitAndIgnoresBitsOutside) {
  BitField<2> field;
  // Bit 0 is the 0x80 of the first byte and bit 15 the 0x01 of the second; 16 and -1 fall outside
  // the two bytes and change nothing.
  for (const int bit : {0, 15, 16, -1}) field.Set(bit);
  EXPECT_THAT(field.bytes, testing::ElementsAre(0x80, 0x01));
  EXPECT_FALSE(field.Has(16) || field.Has(-1));
}

TEST(PascalString, NeverReachesBeyondItsField) {
  EXPECT_EQ(Str31(std::string(40, 'x')).size(), 31);
  // The length byte claims 255 characters, but a 32-byte record has room for 31.
  EXPECT_EQ(RecordFrom<Str31>(Bytes(32, 0xFF)).size(), 31);
}

TEST(Handles, AStaleOrInventedReferenceHasNoBytes) {
  const Handle first = NewHandle(AsBytes("first"));
  // The new contents are part of the old ones, so they must be copied before the old bytes are
  // released.
  SetHandleContents(first, first.bytes().subspan(2));
  EXPECT_EQ(first.text(), "rst");
  DisposeHandle(first);
  // A new handle is made after the disposal, so a reference that merely found its place taken
  // again would read "second".
  NewHandle(AsBytes("second"));
  EXPECT_EQ(first.text(), "");
  EXPECT_EQ(Handle(0xDEAD).text(), "");
}

TEST(Clock, DatesAreLocalSecondsSince1904) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  // The last two moments are an hour apart but read 1:30 and 3:30, as summer time begins between
  // them. The second falls on June 30 in UTC and on July 1 in local time.
  const std::pair<time_t, DateTimeRec> moments[] = {{1073311620, {2004, 1, 5, 15, 7}},
                                                    {1088633100, {2004, 7, 1, 0, 5}},
                                                    {1080433800, {2004, 3, 28, 1, 30}},
                                                    {1080437400, {2004, 3, 28, 3, 30}}};
  for (const auto& [time, local] : moments) {
    EXPECT_EQ(host::ToMacDate(time), DateToSeconds(local));
    EXPECT_EQ(host::FromMacDate(DateToSeconds(local)), time);
  }
  // This is the first moment above: 1073311620, plus 2082844800 seconds from 1904 to 1970, plus
  // 3600 for the zone.
  EXPECT_EQ(DateString(3156160020) + ", " + TimeString(3156160020), "Monday, January 5, 2004, 3:07 PM");
  EXPECT_EQ(TimeString(0), "12:00 AM");
  // Years outside the range of 32-bit seconds are held at its ends and do not wrap round.
  EXPECT_EQ(DateToSeconds({.year = 1800}), 0);
  EXPECT_EQ(DateToSeconds({.year = 2100}), UINT32_MAX);
}

TEST(Clock, ATestCanDriveItButNotBack) {
  const Ticks start = TickCount();
  host::AdvanceClock(3600);
  host::SetClockRate(1'000'000);
  // At the ordinary rate this wait would take a minute. Setting the rate back must keep the ticks
  // gained, so both steps of 3600 count.
  Delay(3600);
  host::SetClockRate(1);
  EXPECT_GE(TickCount() - start, 7200);
}

TEST(Gestalt, TellsAnUnknownSelectorFromAnAnswer) {
  EXPECT_EQ(Gestalt(gestaltAppleScriptAttr).error(), gestaltUndefSelectorErr);
  EXPECT_GT(Gestalt(gestaltPhysicalRAMSize).value_or(0), 0);
  EXPECT_GT(FreeMem(), 0);
}

TEST(PropertyList, EveryKindOfValueSurvivesXML) {
  PropertyList list;
  list.Set("z <&> é", "text <&> ü"s).Set("empty", ""s).Set("data", Bytes{0, 255}).Set("no data", Bytes());
  list.Set("negative", int64_t{-5}).Set("real", 1.5).Set("date", PropertyList::Date{86400});
  list.Set("array", PropertyList::Array{true, PropertyList().Set("inner", false)});
  EXPECT_EQ(CFPropertyListCreateFromXMLData(CFPropertyListCreateXMLData(list)), list);
}

TEST(PropertyList, ReadsTheBinaryForm) {
  // The literal holds zero bytes, so its s suffix is needed to keep what follows the first of
  // them.
  const auto binary =
      "bplist00\xD1\x01\x02QkQv\x08\x0B\x0D"
      "\0\0\0\0\0\0\1\1"
      "\0\0\0\0\0\0\0\3"
      "\0\0\0\0\0\0\0\0"
      "\0\0\0\0\0\0\0\x0F"s;
  EXPECT_EQ(CFPropertyListCreateFromXMLData(AsBytes(binary)), PropertyList().Set("k", "v"s));
  // The loop stops one byte short of the whole, so every cut form is refused, the empty one
  // included.
  for (size_t length = 0; length < binary.size(); ++length) {
    EXPECT_FALSE(CFPropertyListCreateFromXMLData(ToBytes(binary.substr(0, length)))) << length;
  }
}

TEST(PropertyList, RefusesDamageAndEndlessNesting) {
  // The tags balance, so the third text is refused for its depth alone; a reader that called
  // itself for each level without a limit would run out of stack.
  std::string opening, closing;
  for (int i = 0; i < 200'000; ++i) {
    opening += "<array>";
    closing += "</array>";
  }
  for (const std::string& text :
       {"plain text"s, "<plist><dict><key>a</key><string>b"s, "<plist>" + opening + closing + "</plist>"}) {
    EXPECT_FALSE(CFPropertyListCreateFromXMLData(AsBytes(text))) << text.substr(0, 40);
  }
}
