// The Printing Manager: the two dialogs, and pages that are drawn with the ordinary drawing calls.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/errors.h"
#include "platform/ui/drawing.h"

class PrintSession {
 public:
  // With the default printer, paper and settings. A host without a printer can still print to a PDF file.
  explicit PrintSession(const DisplayText& jobName = {});
  ~PrintSession();

  // False where no printing is possible at all, as without a display.
  bool IsOpen() const { return printer_ != nullptr; }

  // Both wait for the user. False when the dialog was cancelled, as it always is where nobody sees it.
  bool PageSetupDialog();
  bool PrintDialog();

  // The part of the paper that can be printed on, at the origin, in points.
  Rect pageRect() const;

  // Prints those of the document's pages that the user asked for. `drawPage` is called for each, counting
  // from 0, with the page as the current port.
  OSErr PrintDocument(int pageCount, const std::function<void(int page)>& drawPage);

 private:
  struct Printer;
  std::unique_ptr<Printer> printer_;
};
