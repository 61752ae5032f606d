#include "common/messages.h"

#include "platform/files/resources.h"

Str255 GetMessage(Message message) { return GetIndString(message.list, message.index); }
