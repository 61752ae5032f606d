/*
 * Feeds the engine's event loop: input, high-level events and posted calls wait here until a poll
 * takes them. NextEvent does the work. Each round runs the sources, then the posted calls, then
 * tries to take an event, and naps if nothing came. Updates are not queued but read from the state
 * of the windows. Input gets a token when it is posted, by which DetailOf later finds the rest of
 * the click or key taken last. Nap and ServeWindows run neither sources nor calls, so the tracking
 * calls can use them in the middle of the engine's work.
 */
#include "platform/ui/events.h"

#include <algorithm>
#include <deque>
#include <thread>

#include "platform/core/host_clock.h"
#include "platform/files/host_faults.h"
#include "platform/ui/host_events.h"
#include "platform/ui/host_frame.h"
#include "platform/ui/host_input.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_window.h"

namespace host {
namespace {

using namespace std::chrono_literals;
using RealClock = std::chrono::steady_clock;

constexpr auto kNapLength = 30ms;          // input ends it sooner
constexpr auto kBusyFrameInterval = 50ms;  // how often the windows are served while the engine works
constexpr auto kLongestIdleGap = 200us;    // between two polls of an engine that has nothing to do
constexpr auto kPatience = 2ms;            // how long it must have had nothing to do before a poll naps
constexpr size_t kMostQueuedInputs = 1024;

struct QueuedEvent {
  EventRecord record;
  InputDetail detail;
};

std::deque<QueuedEvent> gQueue;
std::deque<std::function<void()>> gCalls;
std::deque<std::function<void()>> gSources;
std::function<void()> gQuitRequestHandler;
// Rises with each input, even one that a full queue turns away, so Nap can tell from it that input
// came.
uint32_t gLastToken = 0;
QueuedEvent gTakenClick;
QueuedEvent gTakenKey;
bool gIsTracking = false;  // no event has been taken since the click
RealClock::time_point gLastServed;

// The engine polls with no sleep both while it waits and while it works. It is taken to be waiting once its
// polls have followed one another closely for a while, with no file call between them.
class IdleWatch {
 public:
  // True when this poll should nap. With polls 100us apart and the last work at 0, the poll at
  // 1.9ms still says no and the one at 2ms says yes. A gap above 2ms counts as work and starts the
  // wait again; one between 200us and 2ms merely spares this poll the nap.
  bool EnterPoll() {
    const auto now = RealClock::now();
    const bool isClose = now - lastPoll_ < kLongestIdleGap;
    if (FileCallCount() != fileCalls_ || now - lastPoll_ > kPatience) lastWork_ = now;
    return isClose && now - lastWork_ >= kPatience;
  }

  void LeavePoll(bool gaveWork) {
    // Taken at the end of the poll, so that neither a nap nor a file call made by a source within
    // the poll passes for work of the engine.
    lastPoll_ = RealClock::now();
    fileCalls_ = FileCallCount();
    if (gaveWork) lastWork_ = lastPoll_;
  }

 private:
  RealClock::time_point lastPoll_;
  RealClock::time_point lastWork_;
  decltype(FileCallCount()) fileCalls_ = 0;
};

IdleWatch gIdleWatch;

bool Matches(const EventRecord& event, EventMask mask) {
  // A kind is the number of its bit: keyDown, 3, gives 0x0008. High-level events are kind 23,
  // beyond a 16-bit mask, and so have a bit of their own.
  return mask & (event.what == kHighLevelEvent ? highLevelEventMask : 1 << event.what);
}

auto FindQueued(EventMask mask) {
  return std::ranges::find_if(gQueue, [&](const QueuedEvent& event) { return Matches(event.record, mask); });
}

EventRecord Stamped(EventRecord event) {
  event.when = TickCount();
  event.where = MousePosition();
  return event;
}

WindowRef WindowToUpdate(Update state, WindowRef only = nullptr) {
  for (const auto& window : Windows()) {
    if (window->visible && window->update == state && (!only || only == window.get())) return window.get();
  }
  return nullptr;
}

// What the engine has yet to draw is not shown blank first.
void ServeWhileBusy(EventMask mask, WindowRef only = nullptr) {
  if (mask & updateMask && WindowToUpdate(Update::kDue, only)) return;
  const bool hasTakenAll = gCalls.empty() && FindQueued(kMouseAndKeyMask) == gQueue.end();
  if (!hasTakenAll || !ShowToViewer(Activity::kWorking)) ServeWindows();
}

// A source or a call may add to its own list.
void RunSources() {
  // By index, since an addition to the deque invalidates iterators but leaves the running function
  // in place. A source added here runs in the same pass.
  for (size_t i = 0; i < gSources.size(); ++i) gSources[i]();
}

bool RunCalls() {
  const bool any = !gCalls.empty();
  while (!gCalls.empty()) {
    // Taken off the list before it runs: a call that polls for events itself must not find itself
    // there again.
    const std::function<void()> call = std::move(gCalls.front());
    gCalls.pop_front();
    call();
  }
  return any;
}

// Updates come before input, so that no click lands on what the user has not seen.
bool Take(EventMask mask, WindowRef only, EventRecord& event) {
  if (WindowRef window = mask & updateMask ? WindowToUpdate(Update::kDue, only) : nullptr) {
    // From now on RepeatUpdate reports this window, until its update is due anew.
    window->update = Update::kAnnounced;
    event = Stamped({.what = updateEvt, .window = window});
    return true;
  }
  const auto found = FindQueued(mask);
  if (found == gQueue.end()) return false;
  event = found->record;
  // Keys go to the window that is in front when they are taken, not when they were typed.
  if (event.IsKey()) event.window = FrontWindow();

  gIsTracking = event.what == mouseDown;
  if (event.what == mouseDown) gTakenClick = *found;
  if (event.IsKey()) gTakenKey = *found;
  gQueue.erase(found);
  return true;
}

// An update that the engine has passed over comes again, but does not keep it awake.
bool RepeatUpdate(EventMask mask, WindowRef only, EventRecord& event) {
  WindowRef window = mask & updateMask ? WindowToUpdate(Update::kAnnounced, only) : nullptr;
  event =
      Stamped({.what = window ? updateEvt : nullEvent, .modifiers = CurrentModifiers(), .window = window});
  return window != nullptr;
}

// With a sleep of 0 this is one round without a nap, or two with a nap between them when the
// engine is idle. A posted call ends the wait even if no event came, so that the engine can look
// at what the call changed.
bool NextEvent(EventMask mask, WindowRef only, Ticks sleep, EventRecord& event) {
  bool mustNap = gIdleWatch.EnterPoll();
  const Ticks start = TickCount();
  ServeWhileBusy(mask, only);
  for (;;) {
    RunSources();
    const bool called = RunCalls();
    const bool found = Take(mask, only, event);
    if (found || called || (!mustNap && TickCount() - start >= sleep)) {
      gIdleWatch.LeavePoll(found || called);
      return found || RepeatUpdate(mask, only, event);
    }
    Nap();
    mustNap = false;
  }
}

}  // namespace

void AddEventSource(std::function<void()> deliver) { gSources.push_back(std::move(deliver)); }
void ForgetEventSources() { gSources.clear(); }

void PostHighLevelEvent(OSType eventClass, OSType eventID, uint32_t token) {
  gQueue.push_back(
      {Stamped({.what = kHighLevelEvent, .message = eventClass, .eventID = eventID, .token = token})});
}

bool TakeHighLevelEvent(OSType eventClass, OSType eventID, EventRecord& event) {
  const auto found = std::ranges::find_if(gQueue, [&](const QueuedEvent& queued) {
    const EventRecord& record = queued.record;
    return record.what == kHighLevelEvent && record.message == eventClass && record.eventID == eventID;
  });
  if (found == gQueue.end()) return false;
  event = found->record;
  gQueue.erase(found);
  return true;
}

void PostCall(std::function<void()> call) { gCalls.push_back(std::move(call)); }

void SetQuitRequestHandler(std::function<void()> handler) { gQuitRequestHandler = std::move(handler); }

void PostQuitRequest() {
  // The list gets a copy, so a request already posted keeps the handler it was made with.
  if (gQuitRequestHandler) PostCall(gQuitRequestHandler);
}

void PostInput(EventRecord event, InputDetail detail) {
  event.token = ++gLastToken;
  if (gQueue.size() < kMostQueuedInputs) gQueue.push_back({Stamped(event), std::move(detail)});
}

void DropClicksIn(WindowRef window) {
  std::erase_if(gQueue, [&](const QueuedEvent& event) { return event.record.window == window; });
}

InputDetail DetailOf(const EventRecord& event) {
  const QueuedEvent& taken = event.IsKey() ? gTakenKey : gTakenClick;
  // An event older than the last one taken of its sort no longer matches, and gets an empty
  // detail.
  return taken.record.token == event.token ? taken.detail : InputDetail();
}

bool WaitModalEvent(DialogRef dialog, EventRecord& event) {
  return NextEvent(kMouseAndKeyMask | updateMask, dialog, 0, event);
}

void ServeWindows() {
  if (IsQtStarted() && RealClock::now() - gLastServed >= kBusyFrameInterval) QDFlushPortBuffer();
}

void Nap() {
  const uint32_t lastInput = gLastToken;
  ShowToViewer(Activity::kWaiting);
  // Showing the windows to the viewer may itself have brought input, which should not wait out the
  // nap.
  if (gLastToken != lastInput) return;
  if (!IsQtStarted()) return std::this_thread::sleep_for(RealDuration(kNapLength));
  Present();
  ProcessQtEvents(std::chrono::ceil<std::chrono::milliseconds>(RealDuration(kNapLength)));
  gLastServed = RealClock::now();
}

}  // namespace host

void QDFlushPortBuffer() {
  host::Present();
  host::ProcessQtEvents();
  host::gLastServed = host::RealClock::now();
}

bool WaitNextEvent(EventMask mask, EventRecord& event, Ticks sleep) {
  host::AnswerForAbsentUser();
  if (!host::NextEvent(mask, nullptr, sleep, event)) return false;
  if (!host::OfferToHandler(event)) return true;
  // A handler took the event, so the engine sees a null event with the present time and mouse
  // position.
  event = host::Stamped({});
  return false;
}

CFString GetKeyText(const EventRecord& key) { return host::DetailOf(key).text.toStdU16String(); }

void FlushEvents(EventMask mask) {
  // Brings in what the host still holds, so that it is flushed too.
  host::ProcessQtEvents();
  // High-level events have senders who wait for an answer.
  std::erase_if(host::gQueue, [&](const host::QueuedEvent& event) {
    return host::Matches(event.record, mask & kAllButHighLevelMask);
  });
}

bool Button() {
  host::ServeWhileBusy(0);
  return host::IsMouseButtonDown() || host::FindQueued(mDownMask) != host::gQueue.end();
}

bool StillDown() {
  // The copy keeps the click alive through the nap, and the answer is read after it, so a release
  // during the nap counts at once.
  const std::shared_ptr<host::Click> click = host::gTakenClick.detail.click;
  if (click && click->isDown) host::Nap();
  return click && click->isDown;
}

Point GetMouse() {
  const std::shared_ptr<host::Click>& click = host::gTakenClick.detail.click;
  const Point global = host::gIsTracking && click ? click->mouse : host::MousePosition();
  for (const auto& window : host::Windows()) {
    // With any port but a window's, the point stays in global coordinates.
    if (&window->port == GetPort()) return GlobalToLocal(window.get(), global);
  }
  return global;
}
