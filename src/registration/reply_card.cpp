/*
 * Picks a card picture for the destination, centres it across the page and prints the postal texts
 * over it. A destination without a postal address gets the picture alone. The permit number
 * decides both which picture is used and whether the permit line and bar code are printed, so the
 * two tests of it must stay in step.
 */
#include "registration/reply_card.h"

#include "platform/core/text_utils.h"
#include "platform/files/resources.h"
#include "platform/media/pictures.h"
#include "platform/ui/drawing.h"

namespace {

constexpr ResID kPermitCardID = 2500;
constexpr ResID kStampCardID = 2600;

// In points from the card's top left corner.
constexpr Point kPermitLine = {104, 200};
constexpr Rect kAddressBox = {151, 219, 241, 464};
constexpr Point kBarCode = {255, 322};

constexpr int kPermitTextSize = 6;
constexpr int kAddressTextSize = 12;
constexpr int kTextSizeAfterCard = 9;
constexpr std::string_view kPermitWords = "FIRST-CLASS MAIL   PERMIT NO.";

// POSTNET: two of a digit's five bars are full, and their weights 7, 4, 2, 1 and 0 add up to it, or to 11 for
// a zero.
constexpr std::string_view kDigitBars[] = {"||...", "...||", "..|.|", "..||.", ".|..|",
                                           ".|.|.", ".||..", "|...|", "|..|.", "|.|.."};
constexpr char kFullBar = '|';
constexpr int kBarPitch = 3;
constexpr int kFullBarHeight = 8;
constexpr int kHalfBarHeight = 2;

// The digits, and one that brings their sum to a multiple of ten, between two frame bars.
std::string ZipBars(std::string_view zipCode) {
  std::string bars;
  int sum = 0;
  for (const char c : zipCode) {
    // A hyphen or space in the code adds neither bars nor anything to the sum.
    if (c < '0' || c > '9') continue;
    bars += kDigitBars[c - '0'];
    sum += c - '0';
  }
  // 12345 sums to 15 and gets a 5. 90001 sums to 10, where the outer remainder turns 10 into 0 and
  // keeps the index inside the table.
  bars += kDigitBars[(10 - sum % 10) % 10];
  return kFullBar + bars + kFullBar;
}

void PrintZipBarCode(int h, int baseline, std::string_view zipCode) {
  for (const char bar : ZipBars(zipCode)) {
    MoveTo(h, baseline);
    // Vertical coordinates grow downwards, so subtracting the height makes the bar stand on the
    // baseline.
    LineTo(h, baseline - (bar == kFullBar ? kFullBarHeight : kHalfBarHeight));
    h += kBarPitch;
  }
}

std::string PostalCapitals(std::string_view text) { return UpperString(StripDiacritics(text)); }

void PrintCardTexts(const RegDestRec& destination, const Rect& card) {
  TextFont(kFontIDHelvetica);
  Rect addressBox = kAddressBox.Offset(card.left, card.top);
  if (destination.permitNumber.empty()) {
    // With no permit line or bar code to print, the address may run to the card's right edge.
    addressBox.right = card.right;
  } else {
    TextSize(kPermitTextSize);
    MoveTo(card.left + kPermitLine.h, card.top + kPermitLine.v);
    DrawString(std::string(kPermitWords) + PostalCapitals(destination.permitNumber));
    PrintZipBarCode(card.left + kBarCode.h, card.top + kBarCode.v, destination.zipCode);
  }
  TextSize(kAddressTextSize);
  TETextBox(PostalCapitals(destination.postalAddress), addressBox);
  TextFont(applFont);
  TextSize(kTextSizeAfterCard);
}

ResID CardPictureID(const RegDestRec& destination) {
  // Without an address, the zip code field is read as the number of the picture resource.
  if (destination.postalAddress.empty()) return ResID(StringToNum(destination.zipCode));
  return destination.permitNumber.empty() ? kStampCardID : kPermitCardID;
}

}  // namespace

void PrintProductRegGraphic(const RegDestRec& destination, const Rect& page) {
  const std::optional<Bytes> resource = GetResource("PICT"_os, CardPictureID(destination));
  if (!resource) return;
  const Result<Image> picture = DecodePicture(*resource);
  if (!picture) return;
  const Rect card = picture->bounds().Offset((page.width() - picture->width()) / 2, page.height() / 3);
  DrawImage(*picture, card);
  if (!destination.postalAddress.empty()) PrintCardTexts(destination, card);
}
