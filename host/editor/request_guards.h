// What keeps anyone but the person who started `skelvane edit` out of it: a token made at start that is
// part of the printed address (then kept in a cookie of the page), a Host header that names the loopback
// address with the editor's port (against DNS rebinding), and for every request that changes state a POST
// from the editor's own Origin (against cross-site requests).
#pragma once

#include <string>
#include <string_view>

namespace host::editor {

// 32 hexadecimal digits from the system's random source.
std::string MakeToken();
// The cookie that carries the token, named after the port: browsers share cookies between the ports of
// one host.
std::string TokenCookieName(int port);

struct GuardedRequest {
  std::string_view method;  // "GET", "POST", ...
  std::string_view host;    // the Host header
  std::string_view origin;  // the Origin header, "" when absent
  std::string_view cookie;  // the Cookie header
  std::string_view token;   // the "token" query parameter, "" when absent
};

struct GuardVerdict {
  int status = 0;  // 0: let through; else 403 or 405
  std::string reason;
};

bool HostAllowed(std::string_view host, int port);
bool OriginAllowed(std::string_view origin, int port);
// The token from the query or the cookie, compared in constant time.
bool TokenPresented(const GuardedRequest& request, std::string_view token, int port);
GuardVerdict GuardRequest(const GuardedRequest& request, std::string_view token, int port);

}  // namespace host::editor
