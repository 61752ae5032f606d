// pdf_bench [FILE.pdf]: how long the licence screen takes to open a PDF document, by default one of 50 pages
// of close text, and to show each step of scrolling through it. A document of one page gives the ratio.

#include <chrono>
#include <cstdio>

#include "platform/core/byte_stream.h"
#include "screens/text_documents.h"
#include "screens/text_screens.h"
#include "support/bundle_writer.h"
#include "support/pdf_writer.h"
#include "support/user_driver.h"

namespace {

// Builds a bundle with two licence documents, one of a single page and one long, and lets the user
// driver run the program up to a settled state. Measure then works inside that program: it opens
// the short document as the yardstick, opens the long one, and scrolls the long one to its last
// line. Every timing includes capturing the window, so drawing is counted too.
constexpr int kPages = 50;
constexpr int kLinesOnAPage = 56;
constexpr int kScrollStep = 48;
constexpr ResID kShortID = 600;
constexpr ResID kLongID = 602;

std::string PageOfText() {
  std::string page = "BT /F1 11 Tf 12 TL 60 740 Td ";
  for (int line = 0; line < kLinesOnAPage; ++line) {
    // The ' operator moves down one line and then shows its text. From 740 with a leading of 12,
    // the first line lands at 728 and the 56th at 740 - 56 * 12 = 68, still on the page.
    page +=
        "(The licensee shall keep the software dry, shall not feed it after dark, and shall return it in "
        "spring.) ' ";
  }
  return page + "ET";
}

// Up to the painted window.
double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  CaptureWindow(gLicenseDialog);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Measure() {
  TextScreenRec screen = {.dialog = gLicenseDialog, .textID = kShortID};
  const double one = Milliseconds([&] { GetDisplayData(screen); });
  screen.textID = kLongID;
  const double all = Milliseconds([&] { GetDisplayData(screen); });
  printf("opening: %.1f ms, %.1f times a single page\n", all, all / one);

  std::vector<double> steps;
  // The loop also ends at once if opening left no text object. Each step starts where the one
  // before stopped, so the steps cover the document in order.
  while (screen.textObject && !screen.textObject->ShowsLastLine()) {
    steps.push_back(Milliseconds([&] { screen.textObject->Scroll(kScrollStep); }));
  }
  // A document that fits the window gives no steps, and the median and back() below need at least
  // one.
  if (steps.empty()) return;
  std::ranges::sort(steps);
  printf("%zu steps: median %.1f ms, slowest %.1f ms\n", steps.size(), steps[steps.size() / 2], steps.back());
}

}  // namespace

int main(int argc, char** argv) {
  // The std::string owns its copy of the text, so it outlasts the temporary bytes of the file that
  // was read.
  const std::string document =
      argc > 1 ? std::string(AsText(ReadHostFile(argv[1]))) : PdfWithPages(std::vector(kPages, PageOfText()));
  Bundle bundle = Bundle().Wizard();
  // Each resource holds the name of the folder under Resources where its License.pdf lies, which
  // links the two IDs to the two documents.
  bundle.Resource("TEXT"_os, kShortID, ByteWriter().String("Short").bytes());
  bundle.Resource("TEXT"_os, kLongID, ByteWriter().String("Long").bytes());
  bundle.File("Resources/Short/License.pdf", PdfWithPages({PageOfText()}))
      .File("Resources/Long/License.pdf", document);

  TestMachine machine;
  machine.Write(bundle);
  UserDriver user(machine);
  user.Settle();
  user.Do(Measure);
}
