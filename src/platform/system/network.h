// TCP connections whose waits can be cancelled.
#pragma once

#include <functional>

#include "platform/core/errors.h"

constexpr OSErr kOTLookErr = -3158;    // the peer has closed or dropped the connection
constexpr OSErr kOTNoDataErr = -3162;  // nothing has arrived yet
constexpr OSErr kOTBadNameErr = -3170;
constexpr OSErr kOTCanceledErr = -3180;
constexpr OSErr kETIMEDOUTErr = -3259;
constexpr OSErr kECONNREFUSEDErr = -3260;
constexpr OSErr kEHOSTUNREACHErr = -3264;

class Endpoint {
 public:
  // `notifier` is called many times a second while a call waits. When it returns true the call ends with
  // kOTCanceledErr.
  explicit Endpoint(std::function<bool()> notifier) : notifier_(std::move(notifier)) {}
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;
  ~Endpoint() { Close(); }

  // Looks the host up, and tries each of its addresses in turn.
  OSErr OTConnect(const std::string& host, uint16_t port);
  // Returns when all of the data has been sent.
  OSErr OTSnd(ByteSpan data);
  // Waits only for a moment, and gives the number of bytes that arrived.
  Result<size_t> OTRcv(MutableByteSpan buffer);

 private:
  struct Address;

  OSErr ConnectTo(const Address& address);
  OSErr WaitUntilWritable();
  void Close();

  std::function<bool()> notifier_;
  int socket_ = -1;
};
