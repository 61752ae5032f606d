// send-event PID CLASS ID [--text TEXT]
//
// Sends one Apple event to a running installer and waits for the reply. The exit status is 0 when the event
// was handled without an error, 1 when it was not, and 2 when the command line is wrong.
#include <unistd.h>

#include <charconv>

#include "platform/core/clock.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/system/apple_events.h"
#include "platform/system/standard_error.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr Ticks kStartupWait = 5 * kTicksPerSecond;

struct Request {
  pid_t pid = 0;
  AppleEvent event;
};

// The installer's names are Mac Roman where they can be. Bytes that are not such text in UTF-8 go as they
// are.
std::string EventText(std::string_view argument) {
  const std::optional<CFString> text = CFStringCreateWithBytes(argument, kCFStringEncodingUTF8);
  return (text ? CFStringGetBytes(*text, kCFStringEncodingMacRoman) : std::nullopt)
      .value_or(std::string(argument));
}

std::optional<Request> Parse(const std::vector<std::string_view>& arguments) {
  const bool hasText = arguments.size() == 5 && arguments[3] == "--text";
  if (arguments.size() != 3 && !hasText) return std::nullopt;
  if (arguments[1].size() != sizeof(OSType) || arguments[2].size() != sizeof(OSType)) return std::nullopt;

  Request request = {.event = {StringToOSType(arguments[1]), StringToOSType(arguments[2])}};
  const char* end = std::from_chars(arguments[0].begin(), arguments[0].end(), request.pid).ptr;
  if (end != arguments[0].end() || request.pid <= 0) return std::nullopt;
  if (hasText) request.event.PutText(keyDirectObject, EventText(arguments[4]));
  return request;
}

// An installer that has only just been started needs a moment before it can be reached.
OSErr Send(const Request& request) {
  const Ticks deadline = TickCount() + kStartupWait;
  for (;; Delay(1)) {
    const Result<AppleEvent> reply = AESendAndWait(request.event, ProcessSerialNumber(request.pid));
    if (reply) return reply->GetShort(keyErrorNumber).value_or(noErr);
    if (reply.error() != procNotFound || getpgid(request.pid) < 0 || TickCount() > deadline) {
      return reply.error();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Request> request = Parse({argv + 1, argv + argc});
  if (!request) {
    WriteStandardError("usage: send-event PID CLASS ID [--text TEXT]");
    return kUsageStatus;
  }
  const OSErr result = Send(*request);
  if (result == noErr) return EXIT_SUCCESS;
  WriteStandardError("send-event: error " + NumToString(result));
  return EXIT_FAILURE;
}
