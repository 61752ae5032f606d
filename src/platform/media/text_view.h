// A read-only document of styled text and pictures, in a scrolling frame of a window.
#pragma once

#include <functional>
#include <memory>

#include "platform/files/fsspec.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"

class PrintSession;

constexpr OSErr badFileFormat = -208;

// It lies over what is drawn in the window, on white, and redraws itself. It takes no input but what it is
// given.
class TXNObject {
 public:
  // Both fail where nobody sees the windows.
  static Result<TXNObject> Create(WindowRef window, const Rect& frame);
  // The contents tell rich text from plain. Plain text is UTF-16 after a byte order mark, else a
  // `DisplayText`.
  static Result<TXNObject> CreateFromData(WindowRef window, const Rect& frame, ByteSpan data);

  TXNObject(TXNObject&&) noexcept;
  TXNObject& operator=(TXNObject&&) noexcept;
  ~TXNObject();

  // A paragraph ends in a carriage return, and a picture is the one character U+FFFC.
  CFString text() const;
  bool HasSeveralLines() const;
  void AppendText(CFStringView text);

  // A picture that is wider than the text is scaled down to fit.
  void ReplaceWithPicture(size_t offset, size_t length, const Image& picture);
  // In a paragraph of its own. `draw` is called only when the picture comes into view or is printed, with the
  // pixels that it is to fill.
  using PictureSource = std::function<Image(int width, int height)>;
  void AppendPicture(int width, int height, PictureSource draw);

  void SetFrame(const Rect& frame);

  void Scroll(int pixelsDown);
  // Home, End, Page Up and Page Down scroll.
  void KeyDown(const EventRecord& event);
  // Tracks a click in the scroll bar.
  void Click(const EventRecord& event);
  bool ShowsLastLine() const;

  // On the paper that the session has been set up for.
  OSErr Print(PrintSession& session) const;

 private:
  struct Contents;
  explicit TXNObject(std::unique_ptr<Contents> contents);

  std::unique_ptr<Contents> contents_;
};
