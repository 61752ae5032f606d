// Apple events: requests that one process sends to another. They arrive as high-level events.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "platform/core/big_endian.h"
#include "platform/system/processes.h"
#include "platform/ui/events.h"

constexpr OSErr errAECoercionFail = -1700;  // the parameter has another type
constexpr OSErr errAEDescNotFound = -1701;
constexpr OSErr errAEEventNotHandled = -1708;
constexpr OSErr errAETimeout = -1712;
constexpr OSErr errAEPrivilegeError = -10004;

constexpr OSType kCoreEventClass = "aevt"_os;
constexpr OSType kAEOpenApplication = "oapp"_os;
constexpr OSType kAEOpenDocuments = "odoc"_os;
constexpr OSType kAEQuitApplication = "quit"_os;
constexpr OSType kAEAnswer = "ansr"_os;  // a reply that was queued
constexpr OSType kAERestart = "rest"_os;

constexpr OSType keyDirectObject = "----"_os;
constexpr OSType keyErrorNumber = "errn"_os;

constexpr OSType typeChar = "TEXT"_os;
constexpr OSType typeShortInteger = "shor"_os;
constexpr OSType typeFSS = "fss "_os;
constexpr OSType typeAlias = "alis"_os;

struct AEDesc {
  OSType descriptorType = 0;
  Bytes data;
};

struct AppleEvent {
  AppleEvent& PutText(OSType key, std::string_view text);
  AppleEvent& PutShort(OSType key, int16_t value);
  AppleEvent& PutFSSpec(OSType key, const FSSpec& spec);
  AppleEvent& PutAlias(OSType key, ByteSpan alias);

  Result<std::string> GetText(OSType key) const;
  Result<int16_t> GetShort(OSType key) const;
  Result<FSSpec> GetFSSpec(OSType key) const;
  Result<Bytes> GetAlias(OSType key) const;

  OSType eventClass = 0;
  OSType eventID = 0;
  std::map<OSType, AEDesc> parameters;
  ProcessSerialNumber sender = kNoProcess;  // of an event that was received, as the host vouches for it
};

enum AESendMode { kAENoReply, kAEQueueReply };

// Does not wait for the receiver. A queued reply comes back as a `kAEAnswer` event.
OSErr AESend(const AppleEvent& event, ProcessSerialNumber target, AESendMode mode = kAENoReply);
// To the first process with that signature.
OSErr AESendToSignature(const AppleEvent& event, OSType signature);
// Waits, without serving any event, until the receiver has replied or ended.
Result<AppleEvent> AESendAndWait(const AppleEvent& event, ProcessSerialNumber target);

// A result other than 0 becomes the reply's `keyErrorNumber`.
using AEEventHandler = std::function<OSErr(const AppleEvent& event, AppleEvent& reply)>;

void AEInstallEventHandler(OSType eventClass, OSType eventID, AEEventHandler handler);
void AERemoveEventHandler(OSType eventClass, OSType eventID);

// Enters this process in the process list and starts to receive events. Call it before anything else: a
// privileged copy gets its surroundings, QUENNELBRY_ROOT among them, from its launcher here. Closing the
// window arrives as a quit event.
void AEStartReceiving();
void AEStopReceiving();

// Calls the handler for a high-level event, and replies. Whoever takes one from the queue must pass it here.
OSErr AEProcessAppleEvent(const EventRecord& event);

// Handles the oldest waiting event of that kind, ahead of any other. False when none is waiting.
bool AEProcessWaitingEvent(OSType eventClass, OSType eventID);

struct AEEventKind {
  OSType eventClass = 0;
  OSType eventID = 0;
};
// Of the oldest waiting event, which stays in the queue; nothing when none is waiting.
std::optional<AEEventKind> AEFirstWaitingEvent();

// Sends such an event on instead, and gives the process that it came from; kNoProcess when none was passed
// on. This is no look at the events, so it is still in time for a process that has just been launched.
ProcessSerialNumber AEForwardWaitingEvent(OSType eventClass, OSType eventID, ProcessSerialNumber target);
