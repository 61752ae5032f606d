/*
 * Gathers incoming Apple events and runs the handlers that are installed for them. Poll,
 * registered as an event source, reads the connections, and QueueEvent posts an announcement with
 * a fresh token and keeps the packet in gWaiting under it. When the announcement reaches
 * AEProcessAppleEvent, its token leads back to the packet, and Dispatch runs the handler and
 * answers the sender if it wants a reply.
 */
#include "platform/system/host_event_queue.h"

#include "platform/system/host_launches.h"
#include "platform/system/host_process_folder.h"
#include "platform/ui/host_events.h"

namespace host {
namespace {

// Beyond these, the connection that has been open longest is dropped, and further events stay with their
// senders.
constexpr size_t kMaxAccepted = 64;
constexpr size_t kMaxWaiting = 256;

struct WaitingEvent {
  Packet packet;
  std::shared_ptr<Connection> replyTo;  // null when no reply is wanted
};

using Connections = std::vector<std::shared_ptr<Connection>>;

std::unique_ptr<Registration> gRegistration;
Connections gOwnConnections;
Connections gAccepted;
std::map<uint32_t, WaitingEvent> gWaiting;  // by the token of the high-level event that announces it
uint32_t gLastToken = 0;
std::map<std::pair<OSType, OSType>, AEEventHandler> gHandlers;

// At the limit this stops with packets still unread. They stay in the socket, and a later round
// takes them up once events have been handled.
void ReadFrom(const std::shared_ptr<Connection>& connection) {
  while (gWaiting.size() < kMaxWaiting) {
    std::optional<Packet> packet = connection->Receive();
    if (!packet) return;
    QueueEvent(std::move(*packet), connection);
  }
}

void ReadFrom(Connections& connections) {
  for (const auto& connection : connections) ReadFrom(connection);
  std::erase_if(connections, [](const auto& connection) { return !connection->IsOpen(); });
}

void AcceptConnections() {
  for (size_t count = 0; gRegistration && count < kMaxAccepted && gWaiting.size() < kMaxWaiting; ++count) {
    Descriptor socket = gRegistration->Accept();
    if (!socket) return;
    const auto connection = Connection::WithTrustedPeer(std::move(socket));
    if (!connection) continue;
    // Reading comes before storing, so the first events are queued even if the connection is soon
    // pushed out. With 64 open, the next one displaces the first in the list; a displaced one that
    // is owed a reply lives on through its WaitingEvent.
    ReadFrom(connection);
    if (gAccepted.size() == kMaxAccepted) gAccepted.erase(gAccepted.begin());
    gAccepted.push_back(connection);
  }
}

void Poll() {
  ReleaseLaunches();
  ReadFrom(gOwnConnections);
  ReadFrom(gAccepted);
  AcceptConnections();
}

// The handler is copied, because it may run the event loop and be replaced meanwhile.
OSErr Dispatch(const WaitingEvent& waiting) {
  const AppleEvent& event = waiting.packet.event;

  AppleEvent reply = {kCoreEventClass, kAEAnswer};
  const auto found = gHandlers.find({event.eventClass, event.eventID});
  const OSErr result =
      found == gHandlers.end() ? errAEEventNotHandled : AEEventHandler(found->second)(event, reply);
  // An event without a handler is answered too, with errAEEventNotHandled here. A reply without
  // this parameter means success.
  if (result != noErr) reply.PutShort(keyErrorNumber, result);
  if (waiting.replyTo) waiting.replyTo->Send({reply});
  return result;
}

}  // namespace

void ListenTo(std::shared_ptr<Connection> connection) { gOwnConnections.push_back(std::move(connection)); }

void QueueEvent(Packet packet, std::shared_ptr<Connection> from) {
  // The layer's own events end here and take up neither a token nor a place in gWaiting.
  if (packet.event.eventClass == kLayerEventClass) {
    if (packet.event.eventID == kActivateEvent) SetFrontProcess(GetCurrentProcess());
    return;
  }
  // The connection is kept only where an answer is owed, so a null replyTo is all that Dispatch
  // needs to look at.
  if (!packet.wantsReply) from.reset();
  PostHighLevelEvent(packet.event.eventClass, packet.event.eventID, ++gLastToken);
  gWaiting[gLastToken] = {std::move(packet), std::move(from)};
}

}  // namespace host

void AEInstallEventHandler(OSType eventClass, OSType eventID, AEEventHandler handler) {
  host::gHandlers[{eventClass, eventID}] = std::move(handler);
}

void AERemoveEventHandler(OSType eventClass, OSType eventID) { host::gHandlers.erase({eventClass, eventID}); }

void AEStartReceiving() {
  // This comes before the registration, so events that the launcher sent are queued ahead of those
  // from processes that find this one in the folder.
  host::MeetLauncher();
  host::gRegistration = host::Registration::Create();
  host::AddEventSource(host::Poll);
  host::SetQuitRequestHandler([] {
    host::QueueEvent({{kCoreEventClass, kAEQuitApplication, {}, GetCurrentProcess()}}, nullptr);
  });
}

// Without gRegistration, a Poll that still runs accepts nothing more. The launches get their
// release here at the latest, or they would wait for it until their time ran out.
void AEStopReceiving() {
  host::gRegistration.reset();
  host::gAccepted.clear();
  host::gWaiting.clear();
  host::ReleaseLaunches();
}

OSErr AEProcessAppleEvent(const EventRecord& event) {
  // The packet is taken out before its handler runs, so a handler that runs the event loop cannot
  // meet it a second time. A token that is no longer there gives errAEEventNotHandled.
  const auto waiting = host::gWaiting.extract(event.token);
  return waiting ? host::Dispatch(waiting.mapped()) : errAEEventNotHandled;
}

// True says that an event was taken from the queue, whatever its handler returned.
bool AEProcessWaitingEvent(OSType eventClass, OSType eventID) {
  host::Poll();
  EventRecord event;
  if (!host::TakeHighLevelEvent(eventClass, eventID, event)) return false;
  AEProcessAppleEvent(event);
  return true;
}

std::optional<AEEventKind> AEFirstWaitingEvent() {
  host::Poll();
  if (host::gWaiting.empty()) return std::nullopt;
  const AppleEvent& event = host::gWaiting.begin()->second.packet.event;  // tokens grow with each event
  return AEEventKind{event.eventClass, event.eventID};
}

// Announcement and packet both leave the queue before the event is sent on. The result is the
// event's first sender, or kNoProcess when nothing waited or the sending failed.
ProcessSerialNumber AEForwardWaitingEvent(OSType eventClass, OSType eventID, ProcessSerialNumber target) {
  EventRecord announcement;
  if (!host::TakeHighLevelEvent(eventClass, eventID, announcement)) return kNoProcess;
  const auto waiting = host::gWaiting.extract(announcement.token);
  if (!waiting) return kNoProcess;
  const AppleEvent& event = waiting.mapped().packet.event;
  return AESend(event, target) == noErr ? event.sender : kNoProcess;
}
