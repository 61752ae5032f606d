// The POST request that carries a registration, directly or through a proxy.
#pragma once

#include "registration/http_client.h"

struct ProxySettings {
  bool enabled = false;
  HostAndPort server;  // with port 0 the proxy listens where the web server would
  std::string userName;
  std::string password;
};

// Posts an URL-encoded body to `path` on `server`, which is "host" or "host:port". 0 only when the answer has
// a status from 200 to 209; http_client.h has the other results.
OSErr HTTPPostHandle(std::string_view server, std::string_view path, std::string_view body,
                     const ProxySettings& proxy, std::function<bool()> cancelRequested,
                     ProgressCallback progress = {});

std::string CStrToBase64(std::string_view bytes);
