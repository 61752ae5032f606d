#include "registration/form_printing.h"

#include <algorithm>

#include "common/alerts.h"
#include "common/strings.h"
#include "platform/media/printing.h"
#include "registration/reply_card.h"

namespace {

// In points.
constexpr int kCardBottomMargin = 60;
constexpr int kLineIndent = 10;
constexpr int kLineSpacing = 30;

bool PrintRegistration(const std::function<void(const Rect& page)>& draw) {
  PrintSession session(GetMessage(msg::kRegistrationSubject));
  if (!session.IsOpen()) {
    GenericTellUser(msg::kCannotPrint);
    return false;
  }
  if (!session.PageSetupDialog() || !session.PrintDialog()) return false;
  const Rect page = session.pageRect();
  // A page that did not come out is not told: the form stays up for another try.
  return session.PrintDocument(1, [&](int) { draw(page); }) == noErr;
}

// The form keeps to the top third, which the card leaves free.
void PrintProductRegInfo(const Image& form, const Rect& page) {
  DrawImage(form,
            Rect{0, 0, std::min(form.height(), page.height() / 3), std::min(form.width(), page.width())});
}

void PrintTheFormData(std::span<const FormLine> lines, const Rect& page) {
  int baseline = page.top;
  for (const FormLine& line : lines) {
    baseline += kLineSpacing;
    if (baseline > page.bottom) break;
    Str255 text = line.label;
    pstrcat(text, GetMessage(msg::kFieldSeparator));
    pstrcat(text, Str255(line.value));
    MoveTo(page.left + kLineIndent, baseline);
    DrawString(text);
  }
}

}  // namespace

bool PrintRegistrationWithCard(const RegDestRec& destination, const FormContextRec& form) {
  const Image picture = CaptureWindow(form.dialog());
  return PrintRegistration([&](Rect page) {
    page.bottom -= kCardBottomMargin;
    PrintProductRegInfo(picture, page);
    PrintProductRegGraphic(destination, page);
  });
}

bool PrintRegistrationAsText(const FormContextRec& form) {
  return PrintRegistration([&](const Rect& page) { PrintTheFormData(GetFormLines(form), page); });
}
