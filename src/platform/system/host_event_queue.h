// The receiving side of Apple events, for the rest of the layer.
#pragma once

#include "platform/system/host_event_socket.h"

namespace host {

// Events of this class pass between the layers of two processes. The engine never sees them.
constexpr OSType kLayerEventClass = "host"_os;
constexpr OSType kActivateEvent = "actv"_os;

// From now on, and until it closes, what comes on the connection is queued.
void ListenTo(std::shared_ptr<Connection> connection);

void QueueEvent(Packet packet, std::shared_ptr<Connection> from);

}  // namespace host
