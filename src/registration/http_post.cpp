#include "registration/http_post.h"

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kBodyPieceSize = 4096;

// A blank or a control character would end the name early in the request's head, and begin something else.
bool IsValidHost(std::string_view host) {
  return !host.empty() && std::ranges::all_of(host, [](uint8_t c) { return c > ' ' && c <= '~'; });
}

bool CheckForProxyServer(const ProxySettings& proxy) { return proxy.enabled && !proxy.server.host.empty(); }

std::string RequestHead(const std::string& server, const std::string& path, size_t bodyLength,
                        const ProxySettings& proxy) {
  // The referrer names the page as it was given; the request line needs a path from the root.
  const std::string url = "http://" + server + path;
  const std::string rooted = path.starts_with('/') ? path : '/' + path;
  const bool proxied = CheckForProxyServer(proxy);
  std::string head = "POST " + (proxied ? "http://" + server : "") + rooted + " HTTP/1.0\r\n";
  head += "Host: " + server + "\r\n";
  if (proxied && !proxy.userName.empty() && !proxy.password.empty()) {
    head += "Proxy-Authorization: Basic " + CStrToBase64(proxy.userName + ":" + proxy.password) + "\r\n";
  }
  head += "Cookie: ;\r\n";
  head += "User-Agent: Mozilla/4.0 (compatible; Macintosh)\r\n";
  head += "Content-type: application/x-www-form-urlencoded\r\n";
  head += "Referer: " + url + "\r\n";
  return head + "Content-Length: " + std::to_string(bodyLength) + "\r\n\r\n";
}

HostAndPort FirstHop(std::string_view server, const ProxySettings& proxy) {
  HostAndPort hop = SplitHostAndPort(server);
  if (!CheckForProxyServer(proxy)) return hop;
  return {proxy.server.host, proxy.server.port != 0 ? proxy.server.port : hop.port};
}

OSErr SendBody(InternetSessionRec& session, std::string_view body) {
  for (size_t at = 0; at < body.size(); at += kBodyPieceSize) {
    if (OSErr err = InternetSendData(session, body.substr(at, kBodyPieceSize))) return err;
  }
  return noErr;
}

}  // namespace

OSErr HTTPPostHandle(std::string_view server, std::string_view path, std::string_view body,
                     const ProxySettings& proxy, std::function<bool()> cancelRequested,
                     ProgressCallback progress) {
  InternetSessionRec session(FirstHop(server, proxy), std::move(cancelRequested));
  session.progress = std::move(progress);
  if (!IsValidHost(server) || !IsValidHost(session.server.host)) return kOTBadNameErr;

  if (OSErr err = InternetOpenConnection(session)) return err;
  const std::string head = RequestHead(std::string(server), std::string(path), body.size(), proxy);
  if (OSErr err = InternetSendData(session, head)) return err;
  // A server may answer and close before it has read the body. Its answer then says what happened.
  if (OSErr err = SendBody(session, body); err != noErr && err != kOTLookErr) return err;
  return InternetRecvData(session);
}

std::string CStrToBase64(std::string_view bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Each group of three bytes becomes four digits of six bits; a short last group is padded.
  constexpr size_t kGroupBytes = 3;
  constexpr size_t kGroupDigits = 4;
  constexpr size_t kDigitBits = 6;
  constexpr uint32_t kDigitMask = (1 << kDigitBits) - 1;
  constexpr char kPadding = '=';
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += kGroupBytes) {
    const std::string_view group = bytes.substr(at, kGroupBytes);
    uint32_t bits = 0;
    for (size_t i = 0; i < group.size(); ++i) bits |= uint8_t(group[i]) << (CHAR_BIT * (kGroupBytes - 1 - i));
    for (size_t i = 0; i < kGroupDigits; ++i) {
      text += i <= group.size() ? kAlphabet[bits >> (kDigitBits * (kGroupDigits - 1 - i)) & kDigitMask]
                                : kPadding;
    }
  }
  return text;
}
