// The system's own icons, drawn on a grid of 64 by 64.
#include <QPainter>
#include <map>

#include "platform/ui/host_look.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/icons.h"

namespace {

constexpr int kGrid = 64;
constexpr int kPixelsPerUnit = 2;

constexpr QColor kWhite(0xFF, 0xFF, 0xFF);
constexpr QColor kInk(0x33, 0x3A, 0x45);
constexpr QColor kSteel(0xC9, 0xCF, 0xD8);
constexpr QColor kFolderBlue(0x6F, 0xB1, 0xF0);
constexpr QColor kAmber(0xF5, 0xB8, 0x2E);
constexpr QColor kRed(0xD9, 0x3B, 0x35);
constexpr QColor kGreen(0x3C, 0xB3, 0x5C);

// What follows is filled with the colour, lit from above, and outlined in a darker shade.
void UseMaterial(QPainter& painter, const QColor& color) {
  // Runs over the whole grid, not over the shape, so the parts of an icon share one light: of two
  // parts in the same colour, the higher one is lighter.
  QLinearGradient light(0, 0, 0, kGrid);
  light.setColorAt(0, color.lighter(112));
  light.setColorAt(1, color.darker(106));
  painter.setBrush(light);
  painter.setPen(QPen(color.darker(135), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void Stroke(QPainter& painter, const QColor& color, qreal width, const QList<QPointF>& points) {
  // The brush is left as it was, since a polyline is not filled.
  painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF(points));
}

void Dot(QPainter& painter, const QColor& color, QPointF center, qreal radius) {
  // An outline would add to the radius.
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(center, radius, radius);
}

void Shape(QPainter& painter, const QColor& color, const QList<QPointF>& corners) {
  UseMaterial(painter, color);
  painter.drawPolygon(QPolygonF(corners));
}

void Slab(QPainter& painter, const QColor& color, const QRectF& rect, qreal radius) {
  UseMaterial(painter, color);
  painter.drawRoundedRect(rect, radius, radius);
}

void DrawApplication(QPainter& painter) {
  Slab(painter, host::kAccentColor, {6, 6, 52, 52}, 11);
  // An arrow pointing down to a line.
  Stroke(painter, kWhite, 4.5, {{32, 16}, {32, 36}});
  Stroke(painter, kWhite, 4.5, {{23, 28}, {32, 37}, {41, 28}});
  Stroke(painter, kWhite, 4.5, {{19, 47}, {45, 47}});
}

void DrawDocument(QPainter& painter) {
  // The sheet lacks its upper right corner. The triangle after it shares the slanted edge from 39,
  // 5 to 52, 18 and makes the fold.
  Shape(painter, kWhite, {{13, 5}, {39, 5}, {52, 18}, {52, 59}, {13, 59}});
  Shape(painter, kSteel.lighter(110), {{39, 5}, {39, 18}, {52, 18}});
  for (const qreal y : {29, 37, 45}) Stroke(painter, kSteel.darker(115), 2, {{21, y}, {44, y}});
}

void DrawFloppy(QPainter& painter) {
  Slab(painter, kInk.lighter(150), {8, 8, 48, 48}, 4);
  Slab(painter, kSteel, {19, 8, 26, 17}, 1);
  Slab(painter, kWhite, {15, 33, 34, 23}, 2);
  // The slot lies on the metal slide, so it is drawn after it.
  Stroke(painter, kInk, 4, {{38, 13}, {38, 20}});
}

void DrawFolderBack(QPainter& painter) {
  // The tab is the raised part at the left, 6 units above the rest.
  Shape(painter, kFolderBlue.darker(118), {{5, 11}, {24, 11}, {29, 17}, {57, 17}, {57, 52}, {5, 52}});
}

void DrawFolder(QPainter& painter) {
  DrawFolderBack(painter);
  // Starts at 22, below the back's edge at 17, so that the tab and a strip of the back stay in
  // sight.
  Slab(painter, kFolderBlue, {4, 22, 55, 32}, 2.5);
}

void DrawOpenFolder(QPainter& painter) {
  DrawFolderBack(painter);
  // The front leans to the right, its top edge from 13 to 63 and its bottom from 5 to 56, which
  // makes the folder look open.
  Shape(painter, kFolderBlue, {{13, 27}, {63, 27}, {56, 54}, {5, 54}});
}

void DrawHardDisk(QPainter& painter) {
  Shape(painter, kSteel.lighter(108), {{14, 12}, {50, 12}, {59, 39}, {5, 39}});
  // Starts at 37 and so covers the lower edge of the top, which is at 39.
  Slab(painter, kSteel.darker(108), {4.5, 37, 55, 16}, 3.5);
  Stroke(painter, kSteel.darker(165), 2, {{12, 45}, {32, 45}});
  Dot(painter, kGreen, {51, 45}, 2.4);
}

void DrawStop(QPainter& painter) {
  Shape(painter, kRed, {{21, 4}, {43, 4}, {60, 21}, {60, 43}, {43, 60}, {21, 60}, {4, 43}, {4, 21}});
  Stroke(painter, kWhite, 6, {{32, 17}, {32, 35}});
  Dot(painter, kWhite, {32, 46}, 3.8);
}

void DrawNote(QPainter& painter) {
  // A radius of half the side makes a circle.
  Slab(painter, host::kAccentColor, {4, 4, 56, 56}, 28);
  Dot(painter, kWhite, {32, 19}, 3.8);
  Stroke(painter, kWhite, 6, {{32, 30}, {32, 46}});
}

void DrawCaution(QPainter& painter) {
  Shape(painter, kAmber, {{32, 5}, {61, 57}, {3, 57}});
  Stroke(painter, kInk, 5, {{32, 24}, {32, 39}});
  Dot(painter, kInk, {32, 48.5}, 3.2);
}

IconRef Draw(OSType type) {
  static const std::map<OSType, void (*)(QPainter&)> kPainters = {{kGenericApplicationIcon, DrawApplication},
                                                                  {kGenericDocumentIcon, DrawDocument},
                                                                  {kGenericFloppyIcon, DrawFloppy},
                                                                  {kGenericFolderIcon, DrawFolder},
                                                                  {kOpenFolderIcon, DrawOpenFolder},
                                                                  {kGenericHardDiskIcon, DrawHardDisk},
                                                                  {kAlertStopIcon, DrawStop},
                                                                  {kAlertNoteIcon, DrawNote},
                                                                  {kAlertCautionIcon, DrawCaution}};
  const auto found = kPainters.find(type);
  // A type without a painter gives an empty icon.
  if (found == kPainters.end()) return {};

  QImage image(kGrid * kPixelsPerUnit, kGrid * kPixelsPerUnit, QImage::Format_ARGB32_Premultiplied);
  // The image is 128 pixels wide, and with a ratio of 2 the painter works in 64 units, the grid
  // that the functions above draw on.
  image.setDevicePixelRatio(kPixelsPerUnit);
  // A new `QImage` has undefined pixels, and the drawings do not cover all of it.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  found->second(painter);
  // The painter must let go of the image before the image is moved from.
  painter.end();
  return host::ToImage(std::move(image));
}

}  // namespace

IconRef GetIconRef(OSType type) {
  static std::map<OSType, IconRef> drawn;
  // A type is drawn at its first request and then kept. An unknown one leaves an empty entry, so
  // `Draw` is tried again at the next request, with the same result.
  IconRef& icon = drawn[type];
  if (!icon) icon = Draw(type);
  return icon;
}
