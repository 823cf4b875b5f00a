// Rails made from the selection, and chosen parameters set on all selected Rails at once through the
// dialog "Rail parameters", in which a tag box says whether each parameter is applied.
#pragma once

#include <cstdint>

namespace skelvane {

// The values of dialog 113, each with its tag; reloaded from the first selected Rail every time.
struct RailBatchEdit {
  float radius = 0;
  int32_t sides = 0;
  int32_t segmentationType = 0;  // SegmentationType
  float segmentationValue = 0;
  int32_t gravitationExcluded = 0;
  int32_t forwardCamera = 0;
  int32_t backwardCamera = 0;

  bool radiusTag = false;
  bool sidesTag = false;
  bool segmentationTypeTag = false;
  bool segmentationValueTag = false;
  bool gravitationExcludedTag = false;
  bool forwardCameraTag = false;
  bool backwardCameraTag = false;
};

extern RailBatchEdit theRailBatchEdit;

// A new Rail: the first selected node its start gate, the last of at most eight its end gate, the ones
// between its Passes. True when the Rail node was created.
bool CreateRail();

// Dialog 113 over the selected Rails; true when at least one tagged parameter was written.
bool EditSelectedRails();

}  // namespace skelvane
