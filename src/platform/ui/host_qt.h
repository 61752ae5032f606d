// What the rest of the layer needs to show its own things in our windows.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/ui/drawing.h"
#include "platform/ui/events.h"

class QDialog;
class QPainter;
class QWidget;

namespace host {

// Whether anybody, a person or a test, sees the windows. When not, Qt need never start: skip what only shows.
bool HasViewer();
// Makes the application object, once; offscreen when there is no display. Fonts, widgets and printers need
// it.
void StartQt();
bool IsQtStarted();

// Seats a test in front of offscreen windows. `look` is called, with the windows up to date, whenever the
// engine has taken all input and looks for more.
enum class Activity { kWorking, kWaiting, kInQtDialog };
void SetViewer(std::function<void(Activity)> look);
// Calls it; false when there is none.
bool ShowToViewer(Activity activity);

struct Pixels {
  QImage image;
  mutable QImage reduced;  // to the size at which it was last drawn
};
// The device pixel ratio of the picture is honoured. A null one gives no picture, and the reverse.
Image ToImage(QImage image);
QImage ToQImage(const Image& image);

inline QRect ToQRect(const Rect& r) { return {r.left, r.top, r.width(), r.height()}; }
inline Rect ToRect(const QRect& r) { return {r.y(), r.x(), r.y() + r.height(), r.x() + r.width()}; }
inline Point ToPoint(QPoint p) { return {p.y(), p.x()}; }
inline QPoint ToQPoint(Point p) { return {p.h, p.v}; }
inline QColor ToQColor(RGBColor c) { return QColor::fromRgba64(c.red, c.green, c.blue); }
inline QString ToQString(CFStringView text) { return QString::fromUtf16(text.data(), text.size()); }

// The widget of the window's content, in its local coordinates; it starts Qt. A child widget lies over what
// was drawn, is deleted with the window, and gets no input but what is replayed to it.
QWidget* WindowWidget(WindowRef window);
// Sends the click of a mouse-down event, up to its release, to the widget under it. `onStep` is called
// again and again meanwhile.
void ReplayClick(const EventRecord& event, const std::function<void()>& onStep = {});

// Draws into the current port, within `bounds` and the clip. For a window `paint` is called later or never,
// so it must own what it uses.
void DrawInPort(const Rect& bounds, std::function<void(QPainter&)> paint);

// While it lives, the current port draws straight to a painter, such as a printer's.
class PainterPort {
 public:
  explicit PainterPort(QPainter& painter);
  ~PainterPort();

  GrafPtr port() const { return port_.get(); }

 private:
  PortKeeper previous_;
  std::unique_ptr<Port> port_;
};

// Runs one of Qt's own dialogs, modally, and tells whether it was accepted; never, when nobody sees it.
bool RunQtDialog(QDialog& dialog);

}  // namespace host
