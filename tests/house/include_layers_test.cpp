// The layers of the house: every include of plugin/ and host/ goes downwards, and the plug-in reaches the
// host only through its sdk and the standard library. The build's include views refuse most of these
// already; this check names the file and line, and also catches what a view cannot (a system header, a
// folder that is no layer).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A side's rooms from the bottom up, and the rooms each may use (itself and, in turn, what the rooms it uses
// directly may use), from the build's lists: "room:used,used ...".
struct Rooms {
  // Bottom layer first: a room's position here is its rank, which Rank looks up and Fault
  // compares.
  std::vector<std::string> order;
  // For each room, every room its files may include, itself among them. Indirect uses are already
  // merged in, so one lookup answers the question.
  std::map<std::string, std::set<std::string>> reach;
};

// Builds the closure in a single pass, so the list must name a room after all the rooms it uses.
// With "a b:a c:b", b gets {a, b} and c then copies b's finished set and gets {a, b, c}. A used
// room that has not been parsed yet would contribute nothing, because its set is still empty at
// that moment.
Rooms ParseRooms(const std::string& graph) {
  Rooms rooms;
  std::istringstream entries(graph);
  std::string entry;
  while (entries >> entry) {
    const size_t colon = entry.find(':');
    // Without a colon the position is npos, and substr then takes the whole entry, so a room that
    // uses nothing can be written as its bare name.
    const std::string room = entry.substr(0, colon);
    // The reference stays valid although the loop below may add entries to the same map, since
    // inserting into a std::map does not move its elements.
    std::set<std::string>& reach = rooms.reach[room];
    reach.insert(room);
    if (colon != std::string::npos) {
      std::istringstream uses(entry.substr(colon + 1));
      for (std::string used; std::getline(uses, used, ',');)
        reach.insert(rooms.reach[used].begin(), rooms.reach[used].end());
    }
    rooms.order.push_back(room);
  }
  return rooms;
}

// The two sides are parsed apart, so a layer name found on both sides has its own rank and its own
// reach on each. The lists come from macros set by the build; a changed list changes what both
// tests below accept.
const Rooms kPluginRooms = ParseRooms(SKELVANE_PLUGIN_ROOMS);
const Rooms kHostRooms = ParseRooms(SKELVANE_HOST_ROOMS);

// Compared with the exact text between the angle brackets. The C headers appear only in their
// <cstring> form, so <string.h> is refused just like a system header such as <dlfcn.h>. A standard
// header missing from this list is refused too and has to be added before restricted code can use
// it.
const std::set<std::string> kStandardHeaders = {"algorithm",
                                                "any",
                                                "array",
                                                "atomic",
                                                "barrier",
                                                "bit",
                                                "bitset",
                                                "cassert",
                                                "cctype",
                                                "cerrno",
                                                "cfenv",
                                                "cfloat",
                                                "charconv",
                                                "chrono",
                                                "cinttypes",
                                                "climits",
                                                "clocale",
                                                "cmath",
                                                "compare",
                                                "complex",
                                                "concepts",
                                                "condition_variable",
                                                "coroutine",
                                                "csetjmp",
                                                "csignal",
                                                "cstdarg",
                                                "cstddef",
                                                "cstdint",
                                                "cstdio",
                                                "cstdlib",
                                                "cstring",
                                                "ctime",
                                                "cuchar",
                                                "cwchar",
                                                "cwctype",
                                                "deque",
                                                "exception",
                                                "execution",
                                                "expected",
                                                "filesystem",
                                                "format",
                                                "forward_list",
                                                "fstream",
                                                "functional",
                                                "future",
                                                "initializer_list",
                                                "iomanip",
                                                "ios",
                                                "iosfwd",
                                                "iostream",
                                                "istream",
                                                "iterator",
                                                "latch",
                                                "limits",
                                                "list",
                                                "locale",
                                                "map",
                                                "memory",
                                                "memory_resource",
                                                "mutex",
                                                "new",
                                                "numbers",
                                                "numeric",
                                                "optional",
                                                "ostream",
                                                "queue",
                                                "random",
                                                "ranges",
                                                "ratio",
                                                "regex",
                                                "scoped_allocator",
                                                "semaphore",
                                                "set",
                                                "shared_mutex",
                                                "source_location",
                                                "span",
                                                "sstream",
                                                "stack",
                                                "stdexcept",
                                                "stop_token",
                                                "streambuf",
                                                "string",
                                                "string_view",
                                                "syncstream",
                                                "system_error",
                                                "thread",
                                                "tuple",
                                                "type_traits",
                                                "typeindex",
                                                "typeinfo",
                                                "unordered_map",
                                                "unordered_set",
                                                "utility",
                                                "valarray",
                                                "variant",
                                                "vector",
                                                "version"};

// Position of the room counted from the bottom, 0 being the lowest, or -1 when the side has no
// such room. Callers use it both to test that a layer exists and to compare heights.
int Rank(const Rooms& rooms, const std::string& room) {
  auto it = std::find(rooms.order.begin(), rooms.order.end(), room);
  return it == rooms.order.end() ? -1 : static_cast<int>(it - rooms.order.begin());
}

// "side/layer/..." split into side and layer; empty when the path is not below a side's layer folder.
bool SplitLayer(const std::string& path, std::string* side, std::string* layer) {
  // For "plugin/scene/names.cpp" the slashes are at 6 and 12, which gives side "plugin" and layer
  // "scene". Both slashes are needed, so a file lying directly in plugin/ or host/ has no layer.
  size_t first = path.find('/');
  if (first == std::string::npos) return false;
  size_t second = path.find('/', first + 1);
  if (second == std::string::npos) return false;
  *side = path.substr(0, first);
  *layer = path.substr(first + 1, second - first - 1);
  // By now both outputs are written, even for a foreign path: "tests/support/temp_dir.h" leaves
  // "tests" and "support" behind and returns false. Callers must go by the result, not by whether
  // the strings are filled.
  return *side == "plugin" || *side == "host";
}

// What is wrong with one include of a file of that side and layer; empty when it is allowed.
std::string Fault(const std::string& side, const std::string& layer, bool angled, const std::string& target) {
  // These are the rooms of the including file's side. They can also judge the target further down,
  // because by then any include that crosses sides has returned.
  const Rooms& rooms = side == "plugin" ? kPluginRooms : kHostRooms;
  if (angled) {
    // host/sdk is held to the same rule as the plug-in, since the plug-in includes its headers and
    // would pull in whatever they include. The other host layers may name any header in angle
    // brackets, for example <assimp/scene.h> in host/render.
    bool standardOnly = side == "plugin" || layer == "sdk";
    if (standardOnly && !kStandardHeaders.count(target)) return "<" + target + "> is not of the standard library";
    return "";
  }
  if (target.find('/') == std::string::npos) return "";  // beside the file, in its own folder
  std::string toSide, toLayer;
  // This also catches relative paths: "../core/scene.h" splits into side ".." and is reported as
  // outside.
  if (!SplitLayer(target, &toSide, &toLayer)) return "\"" + target + "\" is outside plugin/ and host/";
  if (side == "plugin" && toSide == "host") {
    return toLayer == "sdk" ? "" : "\"" + target + "\": the plug-in reaches the host only through host/sdk";
  }
  // Holds for every layer of the host, the topmost included, so no entry in the room lists can
  // allow it.
  if (side == "host" && toSide == "plugin") return "\"" + target + "\": the host does not include the plug-in";
  const int to = Rank(rooms, toLayer);
  // Has to come before the tests below: an unknown layer has rank -1 and would otherwise be
  // reported as one that is merely not used.
  if (to < 0) return "\"" + target + "\": " + toSide + "/" + toLayer + " is not a layer";
  // The call to at() throws for a layer that is no room, so the caller must have checked the
  // including file's layer first, as IncludeFaults does with Rank. A layer's own name is in its
  // reach, so a full path to a file of the same layer passes.
  if (rooms.reach.at(layer).count(toLayer)) return "";
  // Only the wording differs from here on, as the include is refused either way. A higher target
  // "climbs up"; a lower one that the build's list does not grant, such as host/jobs from
  // host/script, is one the layer "does not use".
  if (to > Rank(rooms, layer)) return "\"" + target + "\" climbs up from " + side + "/" + layer;
  return "\"" + target + "\": " + side + "/" + layer + " does not use " + toSide + "/" + toLayer;
}

// The target of an include line and whether it is in angle brackets; false for any other line.
bool ParseInclude(const std::string& line, bool* angled, std::string* target) {
  // Looks at one line by itself and allows blanks before and after the '#'. A line that begins
  // with "//" is skipped because its first character is not '#'.
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
  i = line.find_first_not_of(" \t", i + 7);
  // An include that names a macro has neither bracket nor quote here and is passed over. So is
  // #include_next, whose underscore stands where the opening mark is expected.
  if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
  *angled = line[i] == '<';
  // The closing mark must match the opening one, and what follows it is ignored. In "#include
  // <map>  // x" the marks are at 9 and 13, so the target is the 3 characters from 10 on, "map".
  size_t end = line.find(*angled ? '>' : '"', i + 1);
  // An unclosed or empty name is not taken as an include. The angled flag is already set at this
  // point, while the target is written only on success.
  if (end == std::string::npos || end == i + 1) return false;
  *target = line.substr(i + 1, end - i - 1);
  return true;
}

// Every fault of the tree under root, as "path:line: what".
std::vector<std::string> IncludeFaults(const fs::path& root) {
  std::vector<std::string> faults;
  for (const char* sideName : {"plugin", "host"}) {
    // A side that is absent is skipped, because the directory iterator would throw on a missing
    // folder. The planted tree or a partial one can therefore be checked too.
    if (!fs::is_directory(root / sideName)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / sideName)) {
      if (!entry.is_regular_file()) continue;
      std::string ext = entry.path().extension().string();
      // The comparison is exact, so files with any other ending, such as .hpp, are not read.
      if (ext != ".h" && ext != ".cpp") continue;
      // The generic form has forward slashes on every platform, which SplitLayer needs and the
      // reported paths rely on.
      std::string rel = fs::relative(entry.path(), root).generic_string();
      std::string side, layer;
      bool inLayer = SplitLayer(rel, &side, &layer);
      const Rooms& rooms = side == "plugin" ? kPluginRooms : kHostRooms;
      if (!inLayer || Rank(rooms, layer) < 0) {
        faults.push_back(rel + ":1: " + side + "/" + layer + " is not a layer");
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      // Every line counts, blank ones too, so the number is the one an editor shows.
      for (int number = 1; std::getline(in, line); ++number) {
        bool angled = false;
        std::string target;
        if (!ParseInclude(line, &angled, &target)) continue;
        std::string fault = Fault(side, layer, angled, target);
        if (!fault.empty()) faults.push_back(rel + ":" + std::to_string(number) + ": " + fault);
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

// Ends each fault with a newline, so an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Runs the check on the real sources; a failure prints the whole list of faults, not just the
// first.
TEST(IncludeLayers, TheSourcesKeepTheirLayers) {
  std::vector<std::string> faults = IncludeFaults(SKELVANE_SOURCE_DIR);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// Writes a small tree with known faults among allowed includes and compares the complete report,
// so a missed fault and a false one both fail. The planted paths are judged by the build's real
// room lists, and a change there can change the expected text.
TEST(IncludeLayers, PlantedFaultsAreNamedWithFileAndLine) {
  TempDir dir;
  auto plant = [&](const std::string& rel, const std::string& text) {
    fs::create_directories((dir.path() / rel).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the tree is read.
    std::ofstream(dir.path() / rel) << text;
  };
  plant("plugin/scene/names.cpp",
        "#include <vector>\n#include \"plugin/common/message.h\"\n#include \"plugin/objects/rail_object.h\"\n");
  plant("plugin/common/files.cpp",
        "#include \"host/sdk/window.h\"\n#include \"host/core/scene.h\"\n#include <dlfcn.h>\n");
  plant("plugin/extras/more.cpp", "#include <string>\n");
  plant("host/sdk/node.h", "#include \"object.h\"\n#include <gtest/gtest.h>\n");
  plant("host/core/scene.cpp", "#include \"host/sdk/node.h\"\n\n#include \"host/ui/cursor.h\"\n");
  plant("host/render/model.cpp", "#include <assimp/scene.h>\n#include \"plugin/scene/network_model.h\"\n");
  plant("host/jobs/produce.cpp", "#include \"plugin/scene/network_model.h\"\n#include \"host/player/server.h\"\n");
  plant("host/web/web_server.cpp", "#include \"host/web/page_files.h\"\n#include \"host/ui/cursor.h\"\n");
  // Both includes are allowed, so this file must not appear in the report.
  plant("host/player/project_server.cpp", "#include \"host/web/web_server.h\"\n#include \"host/jobs/path_list.h\"\n");
  plant("host/jobs/main.cpp", "#include \"host/player/server.h\"\n");
  plant("host/script/words.cpp", "#include \"host/hosting/panel_press.h\"\n#include \"host/jobs/path_list.h\"\n");
  plant("host/program/main.cpp", "#include \"host/player/server.h\"\n#include \"plugin/scene/network_model.h\"\n");
  EXPECT_EQ(Joined(IncludeFaults(dir.path())),
            "host/core/scene.cpp:3: \"host/ui/cursor.h\" climbs up from host/core\n"
            "host/jobs/main.cpp:1: \"host/player/server.h\" climbs up from host/jobs\n"
            "host/jobs/produce.cpp:1: \"plugin/scene/network_model.h\": the host does not include the plug-in\n"
            "host/jobs/produce.cpp:2: \"host/player/server.h\" climbs up from host/jobs\n"
            "host/program/main.cpp:2: \"plugin/scene/network_model.h\": the host does not include the plug-in\n"
            "host/render/model.cpp:2: \"plugin/scene/network_model.h\": the host does not include the plug-in\n"
            "host/script/words.cpp:2: \"host/jobs/path_list.h\": host/script does not use host/jobs\n"
            "host/sdk/node.h:2: <gtest/gtest.h> is not of the standard library\n"
            "host/web/web_server.cpp:2: \"host/ui/cursor.h\": host/web does not use host/ui\n"
            "plugin/common/files.cpp:2: \"host/core/scene.h\": the plug-in reaches the host only through host/sdk\n"
            "plugin/common/files.cpp:3: <dlfcn.h> is not of the standard library\n"
            "plugin/extras/more.cpp:1: plugin/extras is not a layer\n"
            "plugin/scene/names.cpp:3: \"plugin/objects/rail_object.h\" climbs up from plugin/scene\n");
}

}  // namespace
