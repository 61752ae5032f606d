#include "platform/media/pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "platform/files/names.h"
#include "platform/media/pict_reader.h"
#include "platform/ui/host_qt.h"

namespace {

constexpr qint64 kPictFileHeaderSize = 512;
constexpr qint64 kPictPreambleSize = 14;  // the size, the frame and the version

// A 'PICT' file is the resource's data behind a header that means nothing.
Result<Image> ReadPictFile(QIODevice& source) {
  if (source.size() < kPictFileHeaderSize || !source.seek(kPictFileHeaderSize)) {
    return Failure(cantFindHandler);
  }
  if (!source.peek(kPictPreambleSize).endsWith(QByteArrayView("\x00\x11\x02\xFF", 4))) {
    return Failure(cantFindHandler);
  }
  const QByteArray picture = source.readAll();
  return DecodePicture(AsBytes({picture.constData(), size_t(picture.size())}));
}

// Reads no more than the start of what is no picture, which may be a long movie.
Result<Image> Import(QIODevice& source) {
  if (Result<Image> picture = ReadPictFile(source)) return picture;
  source.seek(0);
  QImageReader reader(&source);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return Failure(cantFindHandler);
  return host::ToImage(std::move(image));
}

}  // namespace

Result<Image> GetGraphicsImporterForFile(const FSSpec& file) {
  const Result<std::string> path = FSRefMakePath(file);
  if (!path) return path.failure();
  QFile source(QFile::decodeName(path->c_str()));
  if (!source.open(QIODevice::ReadOnly)) return Failure(source.exists() ? permErr : fnfErr);
  return Import(source);
}

Result<Image> GetGraphicsImporterForData(ByteSpan data) {
  QByteArray bytes = QByteArray::fromRawData(AsText(data).data(), data.size());
  QBuffer source(&bytes);
  source.open(QIODevice::ReadOnly);
  return Import(source);
}

Result<Image> DecodePicture(ByteSpan picture) {
  const std::optional<host::PictCanvas> canvas = host::ReadPict(picture);
  if (!canvas) return Failure(cantFindHandler);
  return Image::FromPixels(canvas->width, canvas->height, canvas->argb);
}
