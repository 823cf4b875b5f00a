#include "plugin/trajectory/vista_exits.h"

namespace skelvane {

void AddRadialRail(VistaExits& exits, int32_t gateA, int32_t gateB, int32_t from, int32_t to, bool toForward) {
  if (to == gateA) {
    (toForward ? exits.exitAFront : exits.exitABack) = from;
  } else if (to == gateB) {
    (toForward ? exits.exitBFront : exits.exitBBack) = from;
  }
}

bool VistaExitsComplete(const VistaExits& exits) {
  return exits.exitAFront >= 0 && exits.exitBFront >= 0 && exits.exitABack >= 0 && exits.exitBBack >= 0;
}

void VistaExitsToArray(const VistaExits& exits, int32_t out[4]) {
  out[0] = exits.exitAFront;
  out[1] = exits.exitBFront;
  out[2] = exits.exitABack;
  out[3] = exits.exitBBack;
}

}  // namespace skelvane
