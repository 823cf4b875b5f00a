// Vista Points made from the selection, and the selection grown along the links: from Rails and Vista
// Points to the Gates and Passes they name, and from nodes to the Rails and Vista Points that name them.
#pragma once

namespace skelvane {

// A new Vista Point joining the first and the second selected vista gate; true when its node was
// created.
bool CreateVistaPoint();

// Adds to the selection every Gate and Pass that a selected Rail or Vista Point names. False only
// when the scene has no node at all.
bool SelectLinkedGatesPasses();

// Adds to the selection every Rail and Vista Point that names a selected node. False only when the
// scene has no node at all.
bool SelectLinkedRails();

}  // namespace skelvane
