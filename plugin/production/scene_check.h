// The whole-scene consistency check that guards every production command, the Check All command and the
// rail refresh.
#pragma once

#include <cstdint>

class SceneNode;

namespace skelvane {

// The camera class that camera generation creates and the check recognises.
enum class CameraNameKind { Rail, Vista };

// "CamR" ddd "to" ddd or "CamV" ddd "to" ddd, exactly 12 characters; gives the kind and both numbers.
bool ParseCameraName(const char* name, CameraNameKind* kind = nullptr, int32_t* first = nullptr,
                     int32_t* second = nullptr);

// Classifies every scene node and checks names, validity (recomputing Rails and Vista Points when refresh
// is set), the Rails of the production cameras and duplicate names per kind. Stops at the first problem,
// shows it in an error box and returns false. offendingNode is always written: null, or the node the
// problem is about (for a duplicate, the later one in list order). Count outputs may be null; they are
// written once the classification has passed.
bool CheckScene(bool refresh, int32_t* gates, int32_t* passes, int32_t* rails, int32_t* vistaPoints, int32_t* cameras,
                SceneNode** offendingNode);

// The Check All command: runs CheckScene; on success shows the counts with the caller's message-box
// buttons and returns true only for OK, Yes or Retry; on failure selects the offending node (one undo
// step) and returns false.
bool CheckAll(unsigned messageBoxType);

// Makes the host recompute the selected (or all) Rails and Vista Points by writing back one of their
// parameters. True when at least one was refreshed; otherwise reports that none was found.
bool RefreshRails(bool allNodes);

}  // namespace skelvane
