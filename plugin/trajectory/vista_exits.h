// The four exits of a Vista Point: the far gates of the Rails that end at its two gates.
#pragma once

#include <cstdint>

namespace skelvane {

class SceneNodeList;

struct VistaExits {
  int32_t exitAFront = -1;  // the Rail ending at gate A with toForward on
  int32_t exitBFront = -1;
  int32_t exitABack = -1;  // the Rail ending at gate A with toForward off
  int32_t exitBBack = -1;
};

// Counts a Rail from gate `from` to gate `to` (its name's two numbers): a Rail ending at A or B is
// radial and its first gate becomes the exit on that side. A later Rail overwrites an earlier one.
void AddRadialRail(VistaExits& exits, int32_t gateA, int32_t gateB, int32_t from, int32_t to, bool toForward);

bool VistaExitsComplete(const VistaExits& exits);

// In the order of exitAFront, exitBFront, exitABack, exitBBack.
void VistaExitsToArray(const VistaExits& exits, int32_t out[4]);

// Walks the list in its order over every node holding a Rail object with a Rail name; false when an
// exit is still missing afterwards.
bool FindVistaExits(int32_t gateA, int32_t gateB, const SceneNodeList& nodes, VistaExits* exits);

}  // namespace skelvane
