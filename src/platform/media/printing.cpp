/*
 * Runs a print job from its dialogs to its last page on top of a Qt printer. The constructor
 * creates the printer only where there is a viewer, and the other methods fall back to a fixed
 * answer without one. The dialogs change the settings held in that printer, and `pageRect` and
 * `PrintDocument` read them from there, so the dialogs belong before both.
 */
#include "platform/media/printing.h"

#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/core/host_environment.h"
#include "platform/ui/host_qt.h"

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kDefaultMargin = 36;  // in points

std::vector<int> PagesToPrint(const QPrinter& printer, int pageCount) {
  const QPageRanges ranges =
      printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
  std::vector<int> pages;
  for (int page = 0; page < pageCount; ++page) {
    // Qt counts pages from 1. Of 5 pages, the range 2-3 gives 1 and 2 here, or 2 and 1 when the
    // last page goes first.
    if (ranges.isEmpty() || ranges.contains(page + 1)) pages.push_back(page);
  }
  if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
  return pages;
}

}  // namespace

struct PrintSession::Printer {
  QPrinter device{QPrinter::HighResolution};
};

PrintSession::PrintSession(const DisplayText& jobName) {
  if (!host::HasViewer()) return;
  // Qt must be running before a `QPrinter` is made.
  host::StartQt();
  printer_ = std::make_unique<Printer>();
  printer_->device.setDocName(host::ToQString(jobName.unicode()));
  printer_->device.setPageMargins({kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin},
                                  QPageLayout::Point);
}

// Defined here because `unique_ptr` needs the complete `Printer` to delete it.
PrintSession::~PrintSession() = default;

bool PrintSession::PageSetupDialog() {
  if (!printer_) return false;
  QPageSetupDialog dialog(&printer_->device);
  return host::RunQtDialog(dialog);
}

bool PrintSession::PrintDialog() {
  if (!printer_) return false;
  QPrinter& device = printer_->device;
  // With no printer a file is proposed, which Qt would look for in the home folder of the process.
  if (device.outputFormat() == QPrinter::PdfFormat) {
    const QString home = QFile::decodeName(host::HomeFolder().c_str());
    // A slash in the name would be taken for a folder, so "a/b" becomes "a:b.pdf".
    device.setOutputFileName(home + '/' + device.docName().replace('/', ':') + ".pdf");
  }
  QPrintDialog dialog(&device);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  return host::RunQtDialog(dialog);
}

Rect PrintSession::pageRect() const {
  if (!printer_) return {};
  const QRect area = printer_->device.pageLayout().paintRectPoints();
  return {0, 0, area.height(), area.width()};
}

OSErr PrintSession::PrintDocument(int pageCount, const std::function<void(int page)>& drawPage) {
  if (!printer_) return userCanceledErr;
  QPrinter& device = printer_->device;
  const std::vector<int> pages = PagesToPrint(device, pageCount);
  // A range beyond the document's end leaves no pages, which counts as success and starts no job.
  if (pages.empty()) return noErr;

  QPainter painter;
  if (!painter.begin(&device)) return ioErr;
  // Lets pages be drawn in points: at 600 dots per inch, one point is 600 / 72, or about 8.3,
  // device units.
  painter.scale(device.logicalDpiX() / kPointsPerInch, device.logicalDpiY() / kPointsPerInch);
  for (const int page : pages) {
    // `begin` has already opened the first page, so a new one is needed only before the others.
    if (page != pages.front() && !device.newPage()) return ioErr;
    const host::PainterPort port(painter);
    drawPage(page);
  }
  // The job is finished first, so that an error raised while ending it shows in the state.
  return painter.end() && device.printerState() != QPrinter::Error ? noErr : ioErr;
}
