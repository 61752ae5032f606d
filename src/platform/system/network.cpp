#include "platform/system/network.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

struct Endpoint::Address {
  const addrinfo& info;
};

namespace {

constexpr std::chrono::milliseconds kMoment{15};

using AddressList = std::shared_ptr<addrinfo>;

OSErr ConnectError(int code) {
  switch (code) {
    case 0: return noErr;
    case ECONNREFUSED: return kECONNREFUSEDErr;
    case ETIMEDOUT: return kETIMEDOUTErr;
    default: return kEHOSTUNREACHErr;
  }
}

bool WouldBlock() { return errno == EAGAIN || errno == EINTR; }

bool IsReady(int socket, short event) {
  pollfd request{.fd = socket, .events = event};
  return poll(&request, 1, kMoment.count()) > 0;
}

// The resolver cannot be interrupted, so it gets a thread of its own, which a cancelled caller leaves behind.
std::future<AddressList> LookUp(const std::string& host, uint16_t port) {
  std::packaged_task<AddressList()> lookUp([host, service = std::to_string(port)] {
    const addrinfo hints{.ai_flags = AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return AddressList();
    return AddressList(found, freeaddrinfo);
  });
  std::future<AddressList> answer = lookUp.get_future();
  std::thread(std::move(lookUp)).detach();
  return answer;
}

}  // namespace

OSErr Endpoint::OTConnect(const std::string& host, uint16_t port) {
  std::future<AddressList> answer = LookUp(host, port);
  while (answer.wait_for(kMoment) != std::future_status::ready) {
    if (notifier_()) return kOTCanceledErr;
  }
  const AddressList addresses = answer.get();
  OSErr err = kOTBadNameErr;
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    err = ConnectTo({*address});
    if (err == noErr || err == kOTCanceledErr) break;
  }
  return err;
}

OSErr Endpoint::ConnectTo(const Address& address) {
  Close();
  socket_ = socket(address.info.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return ConnectError(errno);
  if (connect(socket_, address.info.ai_addr, address.info.ai_addrlen) == 0) return noErr;
  if (errno != EINPROGRESS) return ConnectError(errno);
  if (OSErr err = WaitUntilWritable()) return err;

  int outcome = 0;
  socklen_t size = sizeof outcome;
  return ConnectError(getsockopt(socket_, SOL_SOCKET, SO_ERROR, &outcome, &size) == 0 ? outcome : errno);
}

OSErr Endpoint::WaitUntilWritable() {
  while (!IsReady(socket_, POLLOUT)) {
    if (notifier_()) return kOTCanceledErr;
  }
  return noErr;
}

OSErr Endpoint::OTSnd(ByteSpan data) {
  while (!data.empty()) {
    if (OSErr err = WaitUntilWritable()) return err;
    const ssize_t sent = send(socket_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      data = data.subspan(sent);
    } else if (!WouldBlock()) {
      return kOTLookErr;
    }
  }
  return noErr;
}

Result<size_t> Endpoint::OTRcv(MutableByteSpan buffer) {
  if (!IsReady(socket_, POLLIN)) return Failure(kOTNoDataErr);
  const ssize_t received = recv(socket_, buffer.data(), buffer.size(), 0);
  if (received > 0) return received;
  return Failure(received < 0 && WouldBlock() ? kOTNoDataErr : kOTLookErr);
}

void Endpoint::Close() {
  if (socket_ >= 0) close(std::exchange(socket_, -1));
}
