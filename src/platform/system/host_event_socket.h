// Apple events on the wire. Each is one packet on a Unix socket that keeps packets apart.
#pragma once

#include <memory>

#include "platform/core/host_descriptor.h"
#include "platform/system/apple_events.h"

namespace host {

constexpr size_t kMaxPacketSize = 65536;

struct Packet {
  AppleEvent event;
  bool wantsReply = false;
};

Bytes EncodePacket(const Packet& packet);
std::optional<Packet> DecodePacket(ByteSpan bytes);

// Sending and connecting give up after a second, so that a peer that never reads cannot stall this process.
Descriptor NewEventSocket();
std::pair<Descriptor, Descriptor> NewEventSocketPair();
bool IsEventSocket(int descriptor);

// One end of a connection, which may carry events both ways.
class Connection {
 public:
  Connection(Descriptor socket, ProcessSerialNumber peer) : socket_(std::move(socket)), peer_(peer) {}

  // Null when the user at the other end is not one to be trusted.
  static std::shared_ptr<Connection> WithTrustedPeer(Descriptor socket);

  ProcessSerialNumber peer() const { return peer_; }
  bool IsOpen() const { return static_cast<bool>(socket_); }
  void Close() { socket_ = {}; }

  OSErr Send(const Packet& packet) const;

  // Nothing when no packet comes in time. The peer's end, or a packet that is not an event, closes it.
  std::optional<Packet> Receive(int timeoutMilliseconds = 0);
  static constexpr int kForever = -1;

 private:
  Descriptor socket_;
  ProcessSerialNumber peer_;
};

}  // namespace host
