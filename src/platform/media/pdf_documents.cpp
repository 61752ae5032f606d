/*
 * Loads a PDF document whole into memory and draws its pages through Qt. `Open` lets through only
 * a document that is ready and has a page, so the other methods need not check for that. They all
 * work on the one `Loaded` that copies share.
 */
#include "platform/media/pdf_documents.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include "platform/files/forks.h"
#include "platform/ui/host_qt.h"

struct PdfDocument::Loaded {
  // Declared before the document, which reads from it, so that it is destroyed after it.
  QBuffer data;
  QPdfDocument document{nullptr};
};

Result<PdfDocument> PdfDocument::Open(const FSSpec& file) {
  if (!host::HasViewer()) return Failure(fnfErr);
  const Result<Bytes> bytes = ReadWholeFork(file);
  if (!bytes) return bytes.failure();

  host::StartQt();
  auto loaded = std::make_shared<Loaded>();
  loaded->data.setData(AsText(*bytes).data(), bytes->size());
  loaded->data.open(QIODevice::ReadOnly);
  loaded->document.load(&loaded->data);
  if (loaded->document.status() != QPdfDocument::Status::Ready || loaded->document.pageCount() == 0) {
    return Failure(fnfErr);
  }
  return PdfDocument(std::move(loaded));
}

int PdfDocument::pageCount() const { return loaded_->document.pageCount(); }

PageSize PdfDocument::MediaBox(int page) const {
  const QSizeF size = loaded_->document.pagePointSize(page);
  return {size.width(), size.height()};
}

Image PdfDocument::DrawPage(int page, int width, int height) const {
  QImage paper(width, height, QImage::Format_RGB32);
  if (paper.isNull()) return {};
  paper.fill(Qt::white);
  // Pages are rendered on a transparent ground, hence the white below. The painter is a temporary,
  // gone before `paper` is moved away.
  QPainter(&paper).drawImage(0, 0, loaded_->document.render(page, paper.size()));
  return host::ToImage(std::move(paper));
}
