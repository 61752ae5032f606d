// The proxy for one delivery. Nothing is written back to the user's preferences.
#pragma once

#include "registration/http_post.h"

// What the host says.
ProxySettings InitProxy();

// Lets the user correct the settings. False, with the settings unchanged, when the user cancels.
bool PreHTTPDialog(ProxySettings& proxy, bool modal);
