// The pages of a PDF document, as pictures.
#pragma once

#include <memory>

#include "platform/files/fsspec.h"
#include "platform/ui/image.h"

struct PageSize {
  double width = 0;  // in points
  double height = 0;
};

// Held in memory, so its disk may be ejected. Copies share it. Pages count from 0.
class PdfDocument {
 public:
  // fnfErr also for a document that is damaged, needs a password, or has no pages.
  static Result<PdfDocument> Open(const FSSpec& file);

  int pageCount() const;
  PageSize MediaBox(int page) const;

  // On white, stretched to that many pixels.
  Image DrawPage(int page, int width, int height) const;

 private:
  struct Loaded;
  explicit PdfDocument(std::shared_ptr<Loaded> loaded) : loaded_(std::move(loaded)) {}

  std::shared_ptr<Loaded> loaded_;
};
