// What the drawing calls draw into.
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>

#include "platform/ui/drawing.h"

class QPainter;

namespace host {

using Painting = std::function<void(QPainter&)>;

struct PlacedText {
  Rect rect;
  CFString text;
  ControlRef control = nullptr;  // none for a text that was drawn
};

// A window's port only notes what is drawn, and forgets what is covered before anybody has seen it. So a text
// that is replaced a thousand times between two frames is laid out and painted once.
class Port {
 public:
  enum class Cover { kPartly, kWholly };

  Port();
  explicit Port(QPainter& printer);
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;
  ~Port();

  void Resize(int width, int height);

  // Within `bounds` and the clip.
  void Draw(const Rect& bounds, Cover cover, Painting paint);
  void NoteText(const Rect& bounds, const CFString& text);

  // Paints what has been noted, and gives the result.
  const QImage& Render();
  // What `Render` has changed since this was last asked.
  QRegion TakeChanges() { return std::exchange(changes_, {}); }
  // Those that have not been covered.
  const std::vector<PlacedText>& texts() const { return texts_; }

  DrawingState state;
  std::function<void(const Rect&)> eraseProc;
  bool isErasing = false;

 private:
  struct Stroke {
    QRect area;
    Painting paint;
  };

  QRect Clipped(const Rect& bounds) const;
  void ForgetBeneath(const QRect& area);

  QPainter* printer_ = nullptr;
  QSize size_;
  QImage canvas_;
  QRegion changes_;
  std::vector<Stroke> pending_;
  std::vector<PlacedText> texts_;
};

// Stretches the picture to the rectangle.
void PaintImage(QPainter& painter, const Image& image, const QRect& destination);

}  // namespace host
