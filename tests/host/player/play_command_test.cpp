/*
 * Runs the play command in-process, with string streams in place of the terminal, and checks the
 * status it returns and what it writes to each stream. The cases shown end without a server
 * running: they are command lines refused with status 2, or a request for help. A refusal leaves
 * standard output empty and help leaves standard error empty.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "host/player/play_options.h"
#include "host/player/player_commands.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

TEST(PlayCommand, ACommandLineThatCannotBeRunIsStatusTwoWithItsReason) {
  TempDir temp;
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"play"}, "skelvane: play needs a project folder"},
      {{"play", temp.path().string(), "--port"}, "skelvane: --port needs a number from 0 to 65535"},
      {{"play", temp.path().string(), "--port", "70000"}, "skelvane: --port needs a number from 0 to 65535"},
      {{"play", temp.path().string(), "--port", "8x"}, "skelvane: --port needs a number from 0 to 65535"},
      {{"play", temp.path().string(), "--loud"}, "skelvane: unexpected argument \"--loud\""},
      {{"play", "a", "b"}, "skelvane: unexpected argument \"b\""},
      {{"play", temp.File("nowhere")}, "skelvane: no project folder \"" + temp.File("nowhere") + "\""},
  };
  // A bad argument is reported before the folder is looked for: "play a b" complains of "b", not
  // of a missing folder "a".
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPlayCommand(c.args, out, err), 2) << c.args.back();
    // Only the first line is compared, so text may follow the reason without being checked here.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.firstLine);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(PlayCommand, HelpIsPrintedOnStandardOutput) {
  std::ostringstream out, err;
  EXPECT_EQ(RunPlayCommand({"play", "--help"}, out, err), 0);
  EXPECT_EQ(out.str(), kPlayUsage);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace host
