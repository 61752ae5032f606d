#include "platform/ui/host_port.h"

#include <QGuiApplication>
#include <QPainter>
#include <set>

#include "platform/ui/host_qt.h"

namespace host {
namespace {

constexpr size_t kMostPendingStrokes = 512;

Port* gCurrentPort = nullptr;

std::set<const Port*>& LivePorts() {
  static auto& ports = *new std::set<const Port*>;
  return ports;
}

int64_t AreaOf(const QRect& rect) { return int64_t{rect.width()} * rect.height(); }

void PaintWithin(QPainter& painter, const QRect& area, const Painting& paint) {
  painter.save();
  painter.setClipRect(area, Qt::IntersectClip);
  paint(painter);
  painter.restore();
}

}  // namespace

Port::Port() { LivePorts().insert(this); }
Port::Port(QPainter& printer) : Port() { printer_ = &printer; }

Port::~Port() {
  LivePorts().erase(this);
  if (gCurrentPort == this) gCurrentPort = nullptr;
}

void Port::Resize(int width, int height) { size_ = {width, height}; }

QRect Port::Clipped(const Rect& bounds) const {
  if (bounds.empty() || (state.clip && state.clip->empty())) return {};
  QRect area = ToQRect(bounds);
  if (state.clip) area &= ToQRect(*state.clip);
  return printer_ ? area : area & QRect({}, size_);
}

void Port::ForgetBeneath(const QRect& area) {
  std::erase_if(pending_, [&](const Stroke& stroke) { return area.contains(stroke.area); });
  std::erase_if(texts_, [&](const PlacedText& text) {
    return 2 * AreaOf(area & ToQRect(text.rect)) > AreaOf(ToQRect(text.rect));
  });
}

void Port::Draw(const Rect& bounds, Cover cover, Painting paint) {
  const QRect area = Clipped(bounds);
  if (area.isEmpty()) return;
  if (printer_) return PaintWithin(*printer_, area, paint);
  if (cover == Cover::kWholly) ForgetBeneath(area);
  if (!HasViewer()) return;
  pending_.push_back({area, std::move(paint)});
  if (pending_.size() > kMostPendingStrokes) Render();
}

void Port::NoteText(const Rect& bounds, const CFString& text) {
  const Rect area = ToRect(Clipped(bounds));
  if (area.empty() || text.empty()) return;
  std::erase_if(texts_, [&](const PlacedText& earlier) { return earlier.rect == area; });
  texts_.push_back({area, text});
}

const QImage& Port::Render() {
  StartQt();
  const qreal ratio = qGuiApp->devicePixelRatio();
  if (canvas_.size() != size_ * ratio && !size_.isEmpty()) {
    const QImage before = std::exchange(canvas_, QImage(size_ * ratio, QImage::Format_RGB32));
    canvas_.setDevicePixelRatio(ratio);
    canvas_.fill(ToQColor(kThemeDialogBackgroundColor));
    QPainter(&canvas_).drawImage(0, 0, before);
  }
  if (!pending_.empty() && !canvas_.isNull()) {
    QPainter painter(&canvas_);
    for (const Stroke& stroke : pending_) {
      PaintWithin(painter, stroke.area, stroke.paint);
      changes_ += stroke.area;
    }
  }
  pending_.clear();
  return canvas_;
}

void PaintImage(QPainter& painter, const Image& image, const QRect& destination) {
  const Pixels& pixels = *image.pixels();
  const QSize size = painter.deviceTransform().mapRect(destination).size();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The painter looks at four pixels for each that it draws, which is too few to reduce a picture by much.
  if (3 * size.width() > 2 * pixels.image.width()) return painter.drawImage(destination, pixels.image);
  if (pixels.reduced.size() != size) {
    pixels.reduced = pixels.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  painter.drawImage(destination, pixels.reduced);
}

void DrawInPort(const Rect& bounds, std::function<void(QPainter&)> paint) {
  if (gCurrentPort) gCurrentPort->Draw(bounds, Port::Cover::kPartly, std::move(paint));
}

PainterPort::PainterPort(QPainter& painter) : port_(std::make_unique<Port>(painter)) { SetPort(port_.get()); }
PainterPort::~PainterPort() = default;

}  // namespace host

GrafPtr GetPort() { return host::gCurrentPort; }
void SetPort(GrafPtr port) { host::gCurrentPort = host::LivePorts().contains(port) ? port : nullptr; }
