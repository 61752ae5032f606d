/*
 * Drives a real X server from outside: the constructor forks Xvfb and learns its display number
 * through a pipe, input goes through xdotool, and pixels come straight from the file in which the
 * server keeps its screen. `AwaitWindow` has to succeed before `Click` or `PixelsIn`, since both
 * add the `origin_` it finds to the places they are given. Waiting is done by polling, with a
 * limit on the time.
 */
#include "support/real_display.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "platform/core/byte_stream.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLongestWait = 1min;
constexpr auto kBetweenLooks = 20ms;
// A key that follows a click at once can reach the program before it.
constexpr auto kAfterClick = 50ms;

// The start of the file in which the server keeps its screen.
struct ScreenDumpHeader {
  BeU32 headerSize;
  BeU32 unused1[11];
  BeU32 bytesPerLine;
  BeU32 unused2[6];
  BeU32 colorCount;
};
constexpr size_t kBytesPerColor = 12;

std::string ReadAll(FILE* stream) {
  std::string text;
  for (int c = fgetc(stream); c != EOF; c = fgetc(stream)) text += char(c);
  return text;
}

}  // namespace

RealDisplay::RealDisplay() {
  std::string folder = std::filesystem::temp_directory_path() / "display-XXXXXX";
  int numberPipe[2];
  if (!mkdtemp(folder.data()) || pipe(numberPipe) != 0) throw std::runtime_error("No room for a display.");
  folder_ = folder;

  server_ = fork();
  if (server_ == 0) {
    // The setting outlives `execlp`, so the server is told to end even if the test process dies
    // before the destructor can run.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(numberPipe[1]).c_str(), "-screen", "0", "1024x768x24",
           "-fbdir", folder.c_str(), "-nolisten", "tcp", "-noreset", "-nocursor", nullptr);
    _exit(1);
  }
  // With the parent's copy of the writing end closed, the read below meets the end of the pipe
  // when a server that failed to start has exited. `name_` is then still ":".
  close(numberPipe[1]);
  name_ = ":";
  for (char digit = 0; read(numberPipe[0], &digit, 1) == 1 && digit != '\n';) name_ += digit;
  close(numberPipe[0]);
  if (name_ == ":") throw std::runtime_error("Xvfb did not start.");
}

RealDisplay::~RealDisplay() {
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
  std::filesystem::remove_all(folder_);
}

void RealDisplay::Await(std::string_view what, const std::function<bool()>& condition) const {
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("Never saw " + std::string(what));
    std::this_thread::sleep_for(kBetweenLooks);
  }
  Xdotool("getmouselocation");  // by its answer, the server has finished what it was drawing
}

void RealDisplay::AwaitWindow(int contentHeight) {
  Await("a single window", [&] {
    std::string window = Xdotool("search --onlyvisible --class Installer");
    // xdotool prints one window number to a line, so erasing the line ends both counts the windows
    // and leaves the bare number for the commands below.
    if (std::erase(window, '\n') != 1) return false;
    // With no window manager, nobody else hands out the keyboard.
    const std::string place = Xdotool("windowfocus " + window + " getwindowgeometry --shell " + window);
    int top = 0, height = 0;
    if (sscanf(place.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%*d HEIGHT=%d", &origin_.h, &top, &height) != 3)
      return false;
    // The content is taken to fill the window's lower part: a window at Y 0 that is 420 high, with
    // 400 of content, puts the origin at 20.
    origin_.v = top + height - contentHeight;
    return height >= contentHeight;
  });
}

void RealDisplay::Click(Point place) {
  Xdotool("mousemove " + std::to_string(origin_.h + place.h) + " " + std::to_string(origin_.v + place.v) +
          " click 1");
  std::this_thread::sleep_for(kAfterClick);
}

void RealDisplay::Press(const std::string& key) { Xdotool("key " + key); }

void RealDisplay::Hold(const std::string& keys) { Xdotool("keydown " + keys); }

void RealDisplay::LetGo(const std::string& keys) { Xdotool("keyup " + keys); }

std::vector<uint32_t> RealDisplay::PixelsIn(const Rect& area) const {
  std::ifstream screen(folder_ / "Xvfb_screen0", std::ios::binary);
  ScreenDumpHeader header;
  screen.read(reinterpret_cast<char*>(&header), sizeof header);
  // The colour entries, 12 bytes each, lie between the header and the first row of pixels.
  const size_t start = header.headerSize + header.colorCount * kBytesPerColor;

  std::vector<uint32_t> pixels(area.width() * area.height());
  for (int row = 0; row < area.height(); ++row) {
    screen.seekg(start + (origin_.v + area.top + row) * header.bytesPerLine +
                 (origin_.h + area.left) * sizeof(uint32_t));
    screen.read(reinterpret_cast<char*>(&pixels[row * area.width()]), area.width() * sizeof(uint32_t));
  }
  // The fourth byte is no part of the colour and would spoil comparisons with 0xRRGGBB.
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

std::string RealDisplay::Xdotool(const std::string& arguments) const {
  FILE* output = popen(("DISPLAY=" + name_ + " xdotool " + arguments + " 2>/dev/null").c_str(), "r");
  if (!output) throw std::runtime_error("xdotool did not start.");
  const std::string text = ReadAll(output);
  pclose(output);
  return text;
}
