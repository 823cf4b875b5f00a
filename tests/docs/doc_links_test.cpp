// Every link of the repository's documents leads somewhere: a relative link to a file or folder that
// exists, and a link with a "#part" to a heading of that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The anchor a heading gets: lower case, blanks as "-", other punctuation dropped.
std::string Anchor(const std::string& heading) {
  std::string anchor;
  for (unsigned char c : heading) {
    // c is unsigned because std::isalnum must not be given a negative value. Bytes from 0x80 on,
    // the parts of UTF-8 letters, are kept. "The part: one" becomes "the-part-one": the colon
    // goes, the blanks turn into "-".
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
      anchor += static_cast<char>(std::tolower(c));
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

// The anchors of all headings of a file. A path that yields no lines gives an empty set, so a link
// to a part of it counts as dead.
std::set<std::string> Anchors(const fs::path& file) {
  std::set<std::string> anchors;
  std::ifstream in(file);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    // Three backquotes open or close a code block; a "#" line inside one is not a heading.
    if (line.starts_with("```")) fenced = !fenced;
    if (fenced || !line.starts_with("#")) continue;
    const size_t text = line.find_first_not_of('#');
    // The hashes must be followed by a blank: "#include" and a line of hashes alone are passed
    // over.
    if (text == std::string::npos || line[text] != ' ') continue;
    anchors.insert(Anchor(line.substr(text + 1)));
  }
  return anchors;
}

// The targets of the inline links of a line: "[text](target)".
std::vector<std::string> LinkTargets(const std::string& line) {
  std::vector<std::string> targets;
  for (size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
    const size_t end = line.find(')', at + 2);
    // No ")" from here on means none for a later "](" either, so the rest of the line can be
    // dropped.
    if (end == std::string::npos) break;
    targets.push_back(line.substr(at + 2, end - at - 2));
  }
  return targets;
}

// The documents below root: every Markdown file outside the build's and npm's folders.
std::vector<fs::path> Documents(const fs::path& root) {
  std::vector<fs::path> documents;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // The iterator yields what lies below root but not root itself, so a checkout whose own folder
    // is named "build" is still walked. Stopping the recursion skips the folder's whole content,
    // and the walk goes on with its neighbour.
    if (it->is_directory() && (name.starts_with(".") || name.starts_with("build") || name == "node_modules")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".md") documents.push_back(it->path());
  }
  // The order of a directory walk is unspecified; sorting gives reports that can be compared as a
  // whole.
  std::sort(documents.begin(), documents.end());
  return documents;
}

// Every dead link below root, as "file:line: target".
std::vector<std::string> DeadLinks(const fs::path& root) {
  std::vector<std::string> dead;
  for (const fs::path& document : Documents(root)) {
    std::ifstream in(document);
    bool fenced = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      // Counted before any line is skipped, so the number is the line's place in the file.
      ++number;
      if (line.starts_with("```")) fenced = !fenced;
      if (fenced || line.starts_with("    ")) continue;
      for (const std::string& target : LinkTargets(line)) {
        if (target.starts_with("http://") || target.starts_with("https://") || target.starts_with("mailto:")) continue;
        const size_t hash = target.find('#');
        // Without a "#", hash is npos and substr takes the whole target. For "#top" the file part
        // is empty, which means the document itself.
        const std::string file = target.substr(0, hash);
        const fs::path linked = file.empty() ? document : document.parent_path() / file;
        bool alive = !target.empty() && fs::exists(linked);
        if (alive && hash != std::string::npos) alive = Anchors(linked).count(target.substr(hash + 1)) > 0;
        if (!alive)
          dead.push_back(fs::relative(document, root).generic_string() + ":" + std::to_string(number) + ": " + target);
      }
    }
  }
  return dead;
}

// One string holding every entry, so that a failed comparison prints the whole list; no entries
// give "".
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(DocLinks, EveryLinkOfTheRepositorysDocumentsIsAlive) {
  const std::vector<fs::path> documents = Documents(SKELVANE_SOURCE_DIR);
  // A walk that missed the documents would find no dead links and pass, so one known document must
  // be among them.
  EXPECT_TRUE(std::find(documents.begin(), documents.end(), fs::path(SKELVANE_SOURCE_DIR) / "README.md") !=
              documents.end());
  EXPECT_EQ(Joined(DeadLinks(SKELVANE_SOURCE_DIR)), "");
}

TEST(DocLinks, DeadFilesAndHeadingsAreNamedWithTheirLine) {
  TempDir dir;
  fs::create_directories(dir.path() / "docs");
  fs::create_directories(dir.path() / "build" / "x");
  fs::create_directories(dir.path() / "node_modules");
  std::ofstream(dir.path() / "README.md") << "# Top\n\nSee [a](docs/a.md), [b](docs/b.md) and [here](#top).\n"
                                             "[gone](#the-end) [part](docs/a.md#the-part-two) [web](https://x.y/z)\n"
                                             "```\n[code](nowhere.md)\n```\n    [indented](nowhere.md)\n"
                                             "[part](docs/a.md#the-part-one) [folder](docs)\n";
  std::ofstream(dir.path() / "docs" / "a.md") << "# A\n\n## The part: one\n\n[up](../README.md) [no](../missing)\n";
  std::ofstream(dir.path() / "build" / "x" / "c.md") << "[x](nowhere.md)\n";
  std::ofstream(dir.path() / "node_modules" / "d.md") << "[x](nowhere.md)\n";
  EXPECT_EQ(Joined(DeadLinks(dir.path())),
            "README.md:3: docs/b.md\n"
            "README.md:4: #the-end\n"
            "README.md:4: docs/a.md#the-part-two\n"
            "docs/a.md:5: ../missing\n");
}

}  // namespace
