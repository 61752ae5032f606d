// Help, in the form of pictures.
#pragma once

#include "platform/core/handles.h"

// Shows that 'PICT' or, without one, pages through those from 5000 on. Returns when the user is done.
void InstallerHelp(Handle picture = {});
