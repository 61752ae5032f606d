#include "registration/http_client.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr uint16_t kHttpPort = 80;
constexpr size_t kReceiveBufferSize = 32768;
constexpr size_t kLongestKeptAnswer = 2 * kReceiveBufferSize;
constexpr size_t kLongestURL = 255;
constexpr size_t kNotFound = std::string_view::npos;

// A star stands for any character. The status code is the three characters after the first nine.
constexpr std::string_view kGoodStatusPattern = "HTTP/*.* 20";
constexpr std::string_view kRedirectionPattern = "HTTP/*.* 302";
constexpr size_t kStatusCodeStart = 9;
constexpr size_t kStatusDigits = 3;
constexpr size_t kStatusLength = kStatusCodeStart + kStatusDigits;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
// Without their first letters, which servers write in either case.
constexpr std::string_view kContentLengthMarker = "ength: ";
constexpr std::string_view kLocationMarker = "ocation: ";

std::optional<uint64_t> LeadingNumber(std::string_view text) {
  uint64_t number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) return std::nullopt;
  return number;
}

// What follows the first `marker`; nothing when there is none.
std::string_view After(std::string_view text, std::string_view marker) {
  const size_t at = text.find(marker);
  return at == kNotFound ? std::string_view() : text.substr(at + marker.size());
}

bool StartsLike(std::string_view answer, std::string_view pattern) {
  return answer.size() >= pattern.size() &&
         std::ranges::equal(pattern, answer.substr(0, pattern.size()),
                            [](char wanted, char c) { return wanted == '*' || wanted == c; });
}

// Codes 200 to 209 are good, whatever the line goes on with.
OSErr JudgeStatus(std::string_view answer) {
  if (StartsLike(answer, kGoodStatusPattern)) return noErr;
  if (StartsLike(answer, kRedirectionPattern)) return kRedirected;
  const uint64_t status = LeadingNumber(answer.substr(kStatusCodeStart, kStatusDigits)).value_or(0);
  return status == 0 ? kUnreadableStatus : OSErr(status);
}

struct AnswerSize {
  size_t headerLength = 0;  // 0 until the header's end has arrived
  std::optional<uint64_t> contentLength;
};

AnswerSize GetFileSizeFromBuffer(std::string_view answer) {
  const size_t headerEnd = answer.find(kHeaderEnd);
  if (headerEnd == kNotFound) return {};
  return {headerEnd + kHeaderEnd.size(),
          LeadingNumber(After(answer.substr(0, headerEnd), kContentLengthMarker))};
}

int32_t Clamped(uint64_t size) { return int32_t(std::min<uint64_t>(size, INT32_MAX)); }

void ReportProgress(const InternetSessionRec& session, size_t block, uint64_t received) {
  const auto [headerLength, contentLength] = GetFileSizeFromBuffer(session.answer);
  session.progress(Clamped(block), Clamped(received - std::min<uint64_t>(headerLength, received)),
                   contentLength ? Clamped(*contentLength) : -1);
}

size_t EndOfHeader(std::string_view answer) {
  const size_t end = answer.find(kHeaderEnd);
  return end != kNotFound ? end : answer.find("\n\n");
}

OSErr GetNewServerName(InternetSessionRec& session) {
  const std::string_view header = std::string_view(session.answer).substr(0, EndOfHeader(session.answer));
  std::string_view url = After(After(header, kLocationMarker), "http://");
  url = url.substr(0, url.find_first_of("\r\n"));
  if (url.empty() || url.size() > kLongestURL) return kRedirectedNowhere;
  session.server.host = url.substr(0, url.find('/'));
  return kRedirected;
}

bool IsComplete(std::string_view answer, uint64_t received) {
  if (answer.size() < kStatusLength) return false;
  switch (JudgeStatus(answer)) {
    case noErr: {
      const auto [headerLength, contentLength] = GetFileSizeFromBuffer(answer);
      return contentLength && received >= headerLength + *contentLength;
    }
    case kRedirected: return EndOfHeader(answer) != kNotFound || answer.size() >= kLongestKeptAnswer;
    default: return true;
  }
}

OSErr AsSessionError(OSErr err) { return err == kOTCanceledErr ? kExchangeCancelled : err; }

}  // namespace

HostAndPort SplitHostAndPort(std::string_view address) {
  return {std::string(address.substr(0, address.find(':'))),
          uint16_t(LeadingNumber(After(address, ":")).value_or(0))};
}

InternetSessionRec::InternetSessionRec(HostAndPort address, std::function<bool()> cancelRequested)
    : server(std::move(address)), cancelled(std::move(cancelRequested)), endpoint(cancelled) {}

OSErr InternetOpenConnection(InternetSessionRec& session) {
  const auto& [host, port] = session.server;
  return AsSessionError(session.endpoint.OTConnect(host, port != 0 ? port : kHttpPort));
}

OSErr InternetSendData(InternetSessionRec& session, std::string_view data) {
  return AsSessionError(session.endpoint.OTSnd(AsBytes(data)));
}

OSErr InternetRecvData(InternetSessionRec& session) {
  Bytes buffer(kReceiveBufferSize);
  for (uint64_t received = 0; !IsComplete(session.answer, received);) {
    if (session.cancelled()) return kExchangeCancelled;
    const Result<size_t> count = session.endpoint.OTRcv(buffer);
    if (count.error() == kOTLookErr) break;
    if (!count) continue;
    received += *count;
    if (session.answer.size() < kLongestKeptAnswer) session.answer += AsText(buffer).substr(0, *count);
    if (session.progress) ReportProgress(session, *count, received);
  }
  // A server that hangs up before it has said how it went may not have the form. Its first 11 characters
  // already say that it went well.
  if (session.answer.size() < kStatusLength && !StartsLike(session.answer, kGoodStatusPattern)) {
    return kClosedWithoutAnswer;
  }
  const OSErr status = JudgeStatus(session.answer);
  return status == kRedirected ? GetNewServerName(session) : status;
}
