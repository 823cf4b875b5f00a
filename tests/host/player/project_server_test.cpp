/*
 * Starts a project server on a free port, asks it for pages over raw HTTP and compares the
 * answers. Bind comes first and settles the port, Serve then blocks on a thread of its own while
 * the test asks, and Stop lets that thread be joined. The folder changes between requests, so the
 * movie list has to follow what is on disk.
 */
#include "host/player/project_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/raw_http.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

using testing_support::AskOnceListening;
using testing_support::AskRaw;
using testing_support::BodyOf;
using testing_support::StatusOf;

TEST(ProjectServer, ServesThePlayersPageAndTheProjectFolder) {
  TempDir temp;
  WriteWholeFile(temp.File("PathList.TXT"), "1\n");
  ProjectServer server;
  std::string error;
  // Port 0 lets the system choose a free port. This must be asserted before the thread starts, as
  // returning past a joinable thread would end the process.
  ASSERT_TRUE(server.Bind(temp.path().string(), 0, &error)) << error;
  std::thread serving([&] { server.Serve(); });
  const int port = server.port();
  EXPECT_NE(BodyOf(AskOnceListening(port, "/")).find("<html"), std::string::npos);
  EXPECT_EQ(StatusOf(AskRaw("127.0.0.1", port, "GET", "/player/player.js")), "HTTP/1.1 200 OK");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/project/PathList.TXT")), "1\n");
  EXPECT_EQ(StatusOf(AskRaw("127.0.0.1", port, "GET", "/project/../PathList.TXT")), "HTTP/1.1 404 Not Found");
  // The movies by the names they have now, in any case of their type.
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/movies.json")), "{\"movies\":[]}");
  // A folder with a movie's ending must not be listed, nor notes.txt; the quote in a"b.fli must
  // come back escaped.
  std::filesystem::create_directories(temp.path() / "Img" / "folder.flc");
  for (const char* name : {"001r002.FLC", "002r001.flc", "002v003.Avi", "notes.txt", "a\"b.fli"})
    WriteWholeFile(temp.File((std::string("Img/") + name).c_str()), "m");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/movies.json")),
            "{\"movies\":[\"Img/001r002.FLC\",\"Img/002r001.flc\",\"Img/002v003.Avi\",\"Img/a\\\"b.fli\"]}");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/project/Img/001r002.FLC")), "m");
  server.Stop();
  serving.join();

  ProjectServer none;
  EXPECT_FALSE(none.Bind(temp.File("nowhere"), 0, &error));
  EXPECT_EQ(error, "no project folder \"" + temp.File("nowhere") + "\"");
}

}  // namespace
}  // namespace host
