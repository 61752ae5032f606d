// window_bench NAME.app: how long a wizard takes to put its first screen on a display, against an empty Qt
// window of the same size, and how much of a core it then uses while it waits. Set QUENNELBRY_ROOT first.

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <thread>

#include "support/real_display.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Times start-up from just before the fork until one probe pixel of the display stops being blank.
// The program serves as its own yardstick: started without arguments it only shows an empty
// window, and with an argument it measures. Each round runs the empty window and then the wizard,
// and ShownProgram ends its process before the next one starts. A last wizard is left running to
// read its processor time while idle.
constexpr int kRounds = 15;
constexpr auto kWaitingTime = 5s;
constexpr QRect kWizardPlace(182, 150, 660, 470);
constexpr Rect kProbe = {600, 190, 601,
                         191};  // in the wizard, and outside the small windows that come before it

int ShowEmptyWindow(int argc, char** argv) {
  const QApplication application(argc, argv);
  QWidget window;
  window.setGeometry(kWizardPlace);
  window.show();
  return QApplication::exec();
}

// The probe covers a single pixel, and 0 is the colour of the bare screen, so anything drawn there
// in another colour counts as a window.
bool IsBlank(const RealDisplay& display) { return display.PixelsIn(kProbe).front() == 0; }

class ShownProgram {
 public:
  ShownProgram(const RealDisplay& display, const std::string& executable) {
    // The window of the program before may still be on the screen. Without this wait its pixel
    // would end the timing loop at once.
    display.Await("an empty screen", [&] { return IsBlank(display); });
    const auto start = Clock::now();
    pid_ = fork();
    // execl returns only when it fails. _exit then ends the child without running the exit
    // handlers it inherited from the parent.
    if (pid_ == 0) _exit(execl(executable.c_str(), executable.c_str(), nullptr));
    while (IsBlank(display)) {
      // With WNOHANG the result is 0 while the child runs. Anything else means that it ended
      // before drawing, and the loop would otherwise never finish.
      if (waitpid(pid_, nullptr, WNOHANG) != 0) throw std::runtime_error(executable + " showed no window.");
      std::this_thread::sleep_for(1ms);
    }
    startUp_ = Clock::now() - start;
  }
  ~ShownProgram() {
    kill(pid_, SIGTERM);
    // Waiting for the end reaps the child and keeps two programs from running side by side.
    waitpid(pid_, nullptr, 0);
  }

  double startUp() const { return startUp_.count(); }

  Seconds ProcessorTime() const {
    // This clock counts the processor time of all threads in the child, so two readings give what
    // it used in between.
    clockid_t clock = 0;
    timespec time = {};
    clock_getcpuclockid(pid_, &clock);
    clock_gettime(clock, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  }

 private:
  pid_t pid_;
  Seconds startUp_;
};

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return ShowEmptyWindow(argc, argv);
  const RealDisplay display;
  // Set before any fork, so that the children inherit it.
  setenv("DISPLAY", display.name().c_str(), 1);
  const std::string installer = std::string(argv[1]) + "/Contents/MacOS/Installer";

  std::vector<double> empty, wizard, ratios;
  for (int round = 0; round < kRounds; ++round) {
    // The temporary is destroyed at the end of the statement, which ends the program before the
    // next is started.
    empty.push_back(ShownProgram(display, "/proc/self/exe").startUp());
    wizard.push_back(ShownProgram(display, installer).startUp());
    // Each ratio pairs two neighbouring starts, so a slow spell affects both. Its median need not
    // equal the quotient of the two medians printed beside it.
    ratios.push_back(wizard.back() / empty.back());
  }
  printf("empty window %.0f ms, first screen %.0f ms: %.2f times\n", 1000 * Median(empty),
         1000 * Median(wizard), Median(ratios));

  const ShownProgram waiting(display, installer);
  // Leaves the rest of the start-up work out of the idle figure. After that, 0.05 s of processor
  // time in 5 s would print as 1%.
  std::this_thread::sleep_for(1s);
  const Seconds before = waiting.ProcessorTime();
  std::this_thread::sleep_for(kWaitingTime);
  printf("waiting: %.2f%% of a core\n", 100 * (waiting.ProcessorTime() - before) / kWaitingTime);
}
