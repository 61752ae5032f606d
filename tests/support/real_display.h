// An X server without a monitor, on a display number of its own, and somebody at its mouse and keyboard.
// Places are local to the window's content. Whatever does not happen within a minute throws.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

#include "platform/core/geometry.h"

class RealDisplay {
 public:
  RealDisplay();
  RealDisplay(const RealDisplay&) = delete;
  RealDisplay& operator=(const RealDisplay&) = delete;
  ~RealDisplay();

  const std::string& name() const { return name_; }  // for `RunOptions::display`

  // Until the installer shows one window and no more. What lies above its content is the menu bar.
  void AwaitWindow(int contentHeight);
  void Await(std::string_view what, const std::function<bool()>& condition) const;

  void Click(Point place);
  void Press(const std::string& key);  // "Return", "End", "ctrl+q"
  void Hold(const std::string& keys);  // until they are let go of
  void LetGo(const std::string& keys);

  // Row after row of 0xRRGGBB.
  std::vector<uint32_t> PixelsIn(const Rect& area) const;

 private:
  std::string Xdotool(const std::string& arguments) const;

  std::filesystem::path folder_;  // where the server keeps its pixels
  pid_t server_ = 0;
  std::string name_;
  Point origin_;
};
