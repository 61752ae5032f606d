// One HTTP/1.0 exchange over TCP. There is no time-out: a wait lasts until the answer or the user ends it.
#pragma once

#include "platform/system/network.h"

// An exchange ends with 0, with a network error, with the number of a status other than 200 to 209, or with:
constexpr OSErr kExchangeCancelled = -1;
constexpr OSErr kRedirected = 302;  // not followed
constexpr OSErr kRedirectedNowhere = -302;
constexpr OSErr kUnreadableStatus = fnfErr;
constexpr OSErr kClosedWithoutAnswer = -23012;

struct HostAndPort {
  std::string host;
  uint16_t port = 0;  // 0: none was given
};

// Splits "host" or "host:port".
HostAndPort SplitHostAndPort(std::string_view address);

// Told after each block of the answer: its size, the bytes of the body so far, and the body's length, -1
// while the header has not given one.
using ProgressCallback = std::function<void(int32_t block, int32_t body, int32_t contentLength)>;

struct InternetSessionRec {
  // `cancelRequested` is asked whenever the session waits.
  InternetSessionRec(HostAndPort address, std::function<bool()> cancelRequested);

  HostAndPort server;  // a redirection replaces its host
  std::function<bool()> cancelled;
  ProgressCallback progress;  // may be empty
  Endpoint endpoint;
  std::string answer;  // header and body; of a long answer only the beginning
};

OSErr InternetOpenConnection(InternetSessionRec& session);
OSErr InternetSendData(InternetSessionRec& session, std::string_view data);
// Reads until the answer is complete, the peer closes, or the status turns out to be a failure.
OSErr InternetRecvData(InternetSessionRec& session);
