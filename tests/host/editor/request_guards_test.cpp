/*
 * Runs GuardRequest over a table of requests and compares the status it returns, where 0 lets the
 * request pass and 403 or 405 refuses it. The token and the port stay fixed for the whole table,
 * so a row's own method, Host, Origin, cookie or token decides its result. A second test looks at
 * the form of two generated tokens.
 */
#include "host/editor/request_guards.h"

#include <gtest/gtest.h>

namespace {

using host::editor::GuardRequest;

constexpr int kPort = 47001;
const std::string kToken = "0123456789abcdef0123456789abcdef";

TEST(RequestGuards, OnlyTheEditorsOwnPageWithItsTokenGetsThrough) {
  // Another cookie stands before the editor's own, so the guard has to find the name inside the
  // list and not just at its start.
  const std::string cookie = "other=1; skelvane_edit_47001=" + kToken;
  const std::string other_port_cookie = "skelvane_edit_47002=" + kToken;  // the request holds views only
  struct Case {
    const char* what;
    host::editor::GuardedRequest request;
    int status;
  };
  const Case cases[] = {
      {"the printed address", {"GET", "127.0.0.1:47001", "", "", kToken}, 0},
      {"the page's later requests carry the cookie", {"GET", "localhost:47001", "", cookie, ""}, 0},
      {"a POST from the page", {"POST", "127.0.0.1:47001", "http://127.0.0.1:47001", cookie, ""}, 0},
      {"no token", {"GET", "127.0.0.1:47001", "", "", ""}, 403},
      {"a wrong token", {"GET", "127.0.0.1:47001", "", "", "0123456789abcdef0123456789abcdee"}, 403},
      {"a prefix of the token", {"GET", "127.0.0.1:47001", "", "", "0123456789abcdef"}, 403},
      {"the cookie of another port", {"GET", "127.0.0.1:47001", "", other_port_cookie, ""}, 403},
      {"a rebound name", {"GET", "evil.example:47001", "", "", kToken}, 403},
      {"another port in Host", {"GET", "127.0.0.1:80", "", "", kToken}, 403},
      {"no Host", {"GET", "", "", "", kToken}, 403},
      {"a POST without Origin", {"POST", "127.0.0.1:47001", "", cookie, ""}, 403},
      {"a POST from another site", {"POST", "127.0.0.1:47001", "http://evil.example", cookie, ""}, 403},
      {"a POST from another port", {"POST", "127.0.0.1:47001", "http://127.0.0.1:47002", cookie, ""}, 403},
      {"a POST from https", {"POST", "127.0.0.1:47001", "https://127.0.0.1:47001", cookie, ""}, 403},
      {"another method", {"PUT", "127.0.0.1:47001", "http://127.0.0.1:47001", cookie, ""}, 405},
  };
  // The row's description is printed on a mismatch, since the line number is the same for the
  // whole table.
  for (const Case& c : cases) EXPECT_EQ(GuardRequest(c.request, kToken, kPort).status, c.status) << c.what;
}

TEST(RequestGuards, TokensAreLongAndNeverTheSame) {
  const std::string a = host::editor::MakeToken(), b = host::editor::MakeToken();
  // 32 hexadecimal digits have room for 128 bits.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
