// The command line of `skelvane produce`: what to produce, from which network, into which project.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/render/render_look.h"

namespace host::app {

enum class ProduceStage { Cameras, PathList, Movies };

struct SettingAssignment {
  std::string field;  // as `dump settings` names it
  std::string value;
};

struct ProduceOptions {
  std::string network;  // the scene text file
  std::string project;  // the project folder
  std::vector<std::string> worlds;
  int rangeEnd = 100000;
  // The most frames the path list and the movies may hold, all movies together: a network whose Rails
  // share a Pass many times over makes far more than its size suggests.
  int64_t maxFrames = 10'000'000;
  std::vector<SettingAssignment> settings;
  std::string movieType = "flc";
  int movieQuality = -1;  // --crf; below 0 the codec's default
  bool skipExisting = false;
  bool hideRails = false;
  RenderLook look;
  ProduceStage until = ProduceStage::Movies;
  std::string pluginFolder;  // empty: the program's folder
  bool quiet = false;
};

extern const char* const kProduceUsage;

// args without the program's name, starting with "produce". Nothing, after a "skelvane: ..." line on
// err, for a command line that cannot be run.
std::optional<ProduceOptions> ParseProduceOptions(const std::vector<std::string>& args, std::ostream& err);

}  // namespace host::app
