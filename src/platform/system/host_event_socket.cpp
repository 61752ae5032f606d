/*
 * Turns Apple events into packets and back, and carries them over Unix sockets. Send encodes an
 * event and passes it on in one piece; Receive waits for one packet, decodes it and marks it with
 * the process at the other end. The peer's end or a packet that does not decode closes the
 * connection for good, which its holders see from IsOpen.
 */
#include "platform/system/host_event_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/byte_stream.h"
#include "platform/system/host_users.h"

namespace host {
namespace {

// Each parameter follows as its key, its type, its length and its bytes.
struct PacketHeader {
  BeOSType magic;
  BeOSType eventClass;
  BeOSType eventID;
  BeU16 wantsReply;
  BeU16 parameterCount;
};
static_assert(sizeof(PacketHeader) == 16);

constexpr OSType kPacketMagic = "QnAE"_os;
// Packets keep their bounds and their order, so one recv yields one whole event and no length has
// to go ahead of it.
constexpr int kSocketType = SOCK_SEQPACKET;

Descriptor WithSendTimeout(int descriptor) {
  const timeval timeout = {.tv_sec = 1};
  setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  return Descriptor(descriptor);
}

template <typename T>
std::optional<T> SocketOption(int descriptor, int name) {
  T value = {};
  socklen_t size = sizeof value;
  if (getsockopt(descriptor, SOL_SOCKET, name, &value, &size) != 0) return std::nullopt;
  return value;
}

}  // namespace

// An event with one parameter of 5 bytes takes 16 + 12 + 5 = 33 bytes. The 16-bit count is wide
// enough for whatever Send lets through, since 65536 parameters would need at least 786432 bytes.
Bytes EncodePacket(const Packet& packet) {
  const AppleEvent& event = packet.event;
  ByteWriter writer;
  writer.Write(PacketHeader{kPacketMagic, event.eventClass, event.eventID, packet.wantsReply,
                            static_cast<uint16_t>(event.parameters.size())});
  for (const auto& [key, value] : event.parameters) {
    writer.U32(key).U32(value.descriptorType).U32(value.data.size()).Append(value.data);
  }
  return writer.bytes();
}

std::optional<Packet> DecodePacket(ByteSpan bytes) {
  ByteReader reader(bytes);
  const auto header = reader.Read<PacketHeader>();
  Packet packet = {{header.eventClass, header.eventID}, header.wantsReply != 0};
  for (int i = 0; i < header.parameterCount && reader.ok(); ++i) {
    const OSType key = reader.U32();
    const OSType type = reader.U32();
    packet.event.parameters[key] = {type, ToBytes(reader.Take(reader.U32()))};
  }
  // The parameters must use up the packet exactly: a byte too many or too few refuses it, just as
  // a wrong magic does.
  if (header.magic != kPacketMagic || !reader.ok() || !reader.AtEnd()) return std::nullopt;
  return packet;
}

Descriptor NewEventSocket() { return WithSendTimeout(socket(AF_UNIX, kSocketType | SOCK_CLOEXEC, 0)); }

std::pair<Descriptor, Descriptor> NewEventSocketPair() {
  int ends[2] = {-1, -1};
  socketpair(AF_UNIX, kSocketType | SOCK_CLOEXEC, 0, ends);
  return {WithSendTimeout(ends[0]), WithSendTimeout(ends[1])};
}

bool IsEventSocket(int descriptor) {
  // A descriptor that is no socket yields an empty option, which equals neither constant, so a
  // terminal or a plain file gives false.
  return SocketOption<int>(descriptor, SO_DOMAIN) == AF_UNIX &&
         SocketOption<int>(descriptor, SO_TYPE) == kSocketType;
}

std::shared_ptr<Connection> Connection::WithTrustedPeer(Descriptor socket) {
  // The kernel noted these when the connection was made. For a socket pair they are those of the
  // process that created it, so a launched program finds its launcher here.
  const std::optional<ucred> peer = SocketOption<ucred>(socket.get(), SO_PEERCRED);
  if (!peer || !IsTrustedUser(peer->uid)) return nullptr;
  return std::make_shared<Connection>(std::move(socket), ProcessSerialNumber(peer->pid));
}

OSErr Connection::Send(const Packet& packet) const {
  const Bytes bytes = EncodePacket(packet);
  if (bytes.size() > kMaxPacketSize) return paramErr;
  // MSG_NOSIGNAL makes a vanished peer an error instead of a SIGPIPE that would end this process.
  // EAGAIN means that the peer left its queue full.
  if (TEMP_FAILURE_RETRY(send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL)) >= 0) return noErr;
  return errno == EAGAIN ? errAETimeout : procNotFound;
}

std::optional<Packet> Connection::Receive(int timeoutMilliseconds) {
  pollfd readable = {.fd = socket_.get(), .events = POLLIN};
  if (!IsOpen() || TEMP_FAILURE_RETRY(poll(&readable, 1, timeoutMilliseconds)) <= 0) return std::nullopt;

  Bytes bytes(kMaxPacketSize);
  // MSG_TRUNC gives the packet's real length: one of 70000 bytes reports 70000, more than the
  // buffer holds, and is refused rather than decoded in part.
  const auto read = [&] { return recv(socket_.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_TRUNC); };
  ssize_t size = read();
  // A peer that ends with something unread causes one reset, ahead of what it sent before.
  if (size < 0 && errno == ECONNRESET) size = read();

  std::optional<Packet> packet;
  if (size > 0 && static_cast<size_t>(size) <= bytes.size()) {
    packet = DecodePacket(ByteSpan(bytes).first(size));
  }
  if (!packet) {
    Close();
    return std::nullopt;
  }
  // The sender comes from the connection and not from the packet, so a peer cannot pass its event
  // off as another process's.
  packet->event.sender = peer_;
  return packet;
}

}  // namespace host
