// `skelvane publish DIR OUT`: a production as a static site that any web server serves as files, with no
// program of ours running: the player's page (its files below player/, its index.html at the root too), the listing of
// the movie files the page would get from `skelvane play` (movies.json), and below project/ the path list with the
// movies and camera path files it names.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace host {

// The marker a published site carries, so that publishing again may replace it and nothing else.
constexpr char kSiteMarker[] = ".skelvane-site";

struct PublishResult {
  int movies = 0;       // movie files copied
  int cameraFiles = 0;  // camera path files copied
  uint64_t bytes = 0;   // of everything written
};

// Writes the site of the project folder into out: a new folder, an empty one, or a site published before,
// replaced whole once the new one is complete. False with the reason; out is then as it was.
bool PublishProject(const std::string& projectFolder, const std::string& out, PublishResult* result, std::string* why);

// args from the command's name on. The production is checked first, as check-paths checks it: one with
// faults is published only with --force.
int RunPublishCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kPublishUsage;

}  // namespace host
