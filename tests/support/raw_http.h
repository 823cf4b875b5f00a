// Requests to a local server with the target exactly as given (no client tidies it up), for tests of
// what a server answers to hostile requests.
#pragma once

#include <string>

namespace testing_support {

// Sends one request (headers: one "Name: value\r\n" after another, beside Content-Length, Connection and
// a Host of 127.0.0.1 with the port unless they hold one) and returns the whole answer, or "" when no connection could
// be made.
std::string AskRaw(const char* address, int port, const std::string& method, const std::string& target,
                   const std::string& headers = "", const std::string& body = "");
// The same, trying again for a while until the server listens.
std::string AskOnceListening(int port, const std::string& target);

// A connection to 127.0.0.1:port whose reads wait at most timeoutMs for a byte; -1 when none was made.
int OpenConnection(int port, int timeoutMs = 5000);
// Sends every byte (false when the other end went away first); never raises SIGPIPE.
bool SendAll(int fd, const std::string& bytes);
// What comes until the other end closes or the read timeout passes without a byte.
std::string ReadToEnd(int fd);

// "HTTP/1.1 200 OK", and the body, of an answer.
std::string StatusOf(const std::string& answer);
std::string BodyOf(const std::string& answer);

}  // namespace testing_support
