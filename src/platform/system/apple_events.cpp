// An event's parameters, and sending it. Receiving is in host_event_queue.cpp.
#include "platform/system/apple_events.h"

#include <csignal>

#include "platform/core/byte_stream.h"
#include "platform/system/host_desktop_processes.h"
#include "platform/system/host_event_queue.h"
#include "platform/system/host_launches.h"
#include "platform/system/host_process_folder.h"

namespace {

// A file's place as it lies in an event's data: 2 bytes, 4 bytes and a 64-byte name, 70 in all.
// Padding between the fields would shift what the other process reads, and the assertion below
// rules it out.
struct StoredFSSpec {
  BeI16 vRefNum;
  BeI32 parID;
  Str63 name;
};
static_assert(sizeof(StoredFSSpec) == 70);

AppleEvent& Put(AppleEvent& event, OSType key, OSType type, ByteSpan data) {
  // A key holds one value, so putting it again replaces the first.
  event.parameters[key] = {type, ToBytes(data)};
  return event;
}

// Nothing is converted: a value of another type fails just as one shorter than `leastSize` does.
// Longer data passes.
Result<Bytes> Get(const AppleEvent& event, OSType key, OSType type, size_t leastSize = 0) {
  const auto found = event.parameters.find(key);
  if (found == event.parameters.end()) return Failure(errAEDescNotFound);
  const AEDesc& value = found->second;
  if (value.descriptorType != type || value.data.size() < leastSize) return Failure(errAECoercionFail);
  return value.data;
}

// The lasting connection between a launcher and the program that it launched, which keeps their events in
// order.
std::shared_ptr<host::Connection> ChannelTo(ProcessSerialNumber target) {
  // Programs that this one launched come first, then the one that launched it. A null result sends
  // AESend on to open a connection of its own.
  if (const host::Launch* launch = host::FindLaunch(target)) return launch->channel;
  const std::shared_ptr<host::Connection>& launcher = host::LauncherChannel();
  return launcher && launcher->peer() == target ? launcher : nullptr;
}

// A program that this one launched may know nothing of our events, but it knows the host's way to say "quit".
OSErr SendToPlainProgram(const AppleEvent& event, ProcessSerialNumber target) {
  // Only a program launched from here gets the signal; for any other process number the answer is
  // procNotFound. A quit event becomes SIGTERM, while one to open documents is refused with
  // errAEEventNotHandled.
  const host::Launch* launch = host::FindLaunch(target);
  if (!launch) return procNotFound;
  if (event.eventClass != kCoreEventClass || event.eventID != kAEQuitApplication) return errAEEventNotHandled;
  return kill(launch->pid, SIGTERM) == 0 ? noErr : errAEPrivilegeError;
}

}  // namespace

AppleEvent& AppleEvent::PutText(OSType key, std::string_view text) {
  return Put(*this, key, typeChar, AsBytes(text));
}

AppleEvent& AppleEvent::PutShort(OSType key, int16_t value) {
  return Put(*this, key, typeShortInteger, BytesOf(BeI16(value)));
}

AppleEvent& AppleEvent::PutFSSpec(OSType key, const FSSpec& spec) {
  return Put(*this, key, typeFSS, BytesOf(StoredFSSpec{spec.vRefNum, spec.parID, spec.name}));
}

AppleEvent& AppleEvent::PutAlias(OSType key, ByteSpan alias) { return Put(*this, key, typeAlias, alias); }

Result<std::string> AppleEvent::GetText(OSType key) const {
  const Result<Bytes> data = Get(*this, key, typeChar);
  if (!data) return data.failure();
  return std::string(AsText(*data));
}

Result<int16_t> AppleEvent::GetShort(OSType key) const {
  const Result<Bytes> data = Get(*this, key, typeShortInteger, sizeof(BeI16));
  if (!data) return data.failure();
  return RecordFrom<BeI16>(*data).value();
}

Result<FSSpec> AppleEvent::GetFSSpec(OSType key) const {
  // Only the 6 bytes before the name are required, so a value shorter than the full 70 can pass.
  const Result<Bytes> data = Get(*this, key, typeFSS, offsetof(StoredFSSpec, name));
  if (!data) return data.failure();
  const auto stored = RecordFrom<StoredFSSpec>(*data);
  return FSSpec{stored.vRefNum, stored.parID, stored.name};
}

Result<Bytes> AppleEvent::GetAlias(OSType key) const { return Get(*this, key, typeAlias); }

// Tries the routes in order: a desktop process, the lasting channel, a new connection, and last a
// signal. Putting the new connection ahead of the channel would lose the order of events that the
// channel keeps.
OSErr AESend(const AppleEvent& event, ProcessSerialNumber target, AESendMode mode) {
  if (target == kNoProcess) return procNotFound;
  if (host::IsDesktopProcess(target)) return host::SendToDesktopProcess(event, target);

  const host::Packet packet = {event, mode == kAEQueueReply};
  if (const auto channel = ChannelTo(target)) return channel->Send(packet);
  const auto connection = host::ConnectTo(static_cast<pid_t>(target));
  if (!connection) return SendToPlainProgram(event, target);
  // This connection is new, so it has to be listened to before a reply can be queued from it.
  if (packet.wantsReply) host::ListenTo(connection);
  return connection->Send(packet);
}

OSErr AESendToSignature(const AppleEvent& event, OSType signature) {
  for (const ProcessInfoRec& process : GetProcessList()) {
    // The first match decides: if sending to it fails, no later process with that signature is
    // tried.
    if (process.processSignature == signature) return AESend(event, process.processNumber);
  }
  return procNotFound;
}

Result<AppleEvent> AESendAndWait(const AppleEvent& event, ProcessSerialNumber target) {
  // Has its own connection even where ChannelTo would find one, so the next packet to arrive on it
  // is taken as the reply.
  const auto connection = host::ConnectTo(static_cast<pid_t>(target));
  if (!connection) return Failure(procNotFound);
  if (OSErr err = connection->Send({.event = event, .wantsReply = true})) return Failure(err);
  // There is no time limit; without a reply packet the caller gets errAEEventNotHandled.
  const std::optional<host::Packet> reply = connection->Receive(host::Connection::kForever);
  if (!reply) return Failure(errAEEventNotHandled);
  return reply->event;
}
