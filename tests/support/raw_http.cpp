/*
 * Speaks HTTP/1.1 over blocking IPv4 sockets, sending request text just as composed. AskRaw
 * connects, asks and closes in one call, and AskOnceListening repeats it; OpenConnection instead
 * hands out a descriptor for SendAll and ReadToEnd, which the caller must close. Answers are raw
 * text, headers included, for StatusOf and BodyOf to cut.
 */
#include "tests/support/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testing_support {

std::string AskRaw(const char* address, int port, const std::string& method, const std::string& target,
                   const std::string& headers, const std::string& body) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address, &to.sin_addr);
  std::string answer;
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    const bool ownHost = headers.starts_with("Host:") || headers.find("\nHost:") != std::string::npos;
    // "Connection: close" has the server end the stream, which is what ends the recv loop below;
    // no read timeout is set here.
    const std::string request =
        method + " " + target + " HTTP/1.1\r\n" + (ownHost ? "" : "Host: 127.0.0.1:" + std::to_string(port) + "\r\n") +
        headers + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    if (send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      ssize_t got;
      while ((got = recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, got);
    }
  }
  close(s);
  return answer;
}

std::string AskOnceListening(int port, const std::string& target) {
  std::string answer;
  // At most 100 tries with 20 ms pauses, so about two seconds of sleeping; an empty answer counts
  // as not listening yet.
  for (int i = 0; i < 100 && answer.empty(); ++i) {
    answer = AskRaw("127.0.0.1", port, "GET", target);
    if (answer.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return answer;
}

int OpenConnection(int port, int timeoutMs) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  // Splits milliseconds into seconds and microseconds: 1500 gives 1 and 500000. Zero would mean no
  // timeout at all.
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(s);
    return -1;
  }
  return s;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, so the next round continues after those already sent.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Close, timeout and error all end the loop alike, keeping what arrived before.
std::string ReadToEnd(int fd) {
  std::string answer;
  char buffer[1 << 16];
  ssize_t got;
  while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, got);
  return answer;
}

std::string StatusOf(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

std::string BodyOf(const std::string& answer) {
  const size_t at = answer.find("\r\n\r\n");
  // Skips the four bytes of the blank line; a chunked body keeps its chunk sizes.
  return at == std::string::npos ? "" : answer.substr(at + 4);
}

}  // namespace testing_support
