/*
 * Decides from a request's method, headers and token whether the editor answers it. GuardRequest
 * asks in turn for the right Host, the token from query or cookie, and a method it knows; GET and
 * HEAD pass at that point, while POST must also bear the editor's own Origin. A GuardVerdict left
 * at its defaults means let through.
 */
#include "host/editor/request_guards.h"

#include <random>

namespace host::editor {
namespace {

bool SameInConstantTime(std::string_view a, std::string_view b) {
  // An empty value matches nothing, so an absent token is not equal to an empty one.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char differ = 0;
  // The differences are gathered over the whole length, so the time taken does not tell how many
  // leading characters were right.
  for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// The value of the cookie of that name in a Cookie header ("a=1; b=2"), "" when absent.
std::string_view CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t end = header.find(';');
    std::string_view pair = header.substr(0, end);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // The "=" must follow the name directly: a search for skelvane_edit_80 passes over
    // skelvane_edit_8080=x.
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
      return pair.substr(name.size() + 1);
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

std::string MakeToken() {
  std::random_device random;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 8; ++i) {
    const unsigned word = random();
    // Takes the low four bits of each of the word's four bytes; eight words of four digits make
    // the 32 characters.
    for (int shift = 0; shift < 32; shift += 8) token += kDigits[(word >> shift) & 0xf];
  }
  return token;
}

std::string TokenCookieName(int port) { return "skelvane_edit_" + std::to_string(port); }

bool HostAllowed(std::string_view host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

bool OriginAllowed(std::string_view origin, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
}

bool TokenPresented(const GuardedRequest& request, std::string_view token, int port) {
  if (SameInConstantTime(request.token, token)) return true;
  return SameInConstantTime(CookieValue(request.cookie, TokenCookieName(port)), token);
}

GuardVerdict GuardRequest(const GuardedRequest& request, std::string_view token, int port) {
  if (!HostAllowed(request.host, port))
    return {403, "the Host header must name 127.0.0.1 or localhost with the editor's port"};
  if (!TokenPresented(request, token, port)) return {403, "the editor's address with its token is needed"};
  if (request.method == "GET" || request.method == "HEAD") return {};
  if (request.method != "POST") return {405, "only GET and POST are answered"};
  if (!OriginAllowed(request.origin, port)) return {403, "a change must come from the editor's own page"};
  return {};
}

}  // namespace host::editor
