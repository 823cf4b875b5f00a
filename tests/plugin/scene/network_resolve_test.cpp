/*
 * Checks how ResolveRail and ResolveVistaPoint turn the names in link slots into gate numbers and
 * scene nodes. The tests place named nodes in the fixture's host, fill the slots and resolve, then
 * compare the returned validity with the numbers, the node pointers or the slots. The slots are
 * both input and output: a valid pair that names the higher gate first comes back swapped, so
 * links used again carry the rewritten names. The host interface has to be available during the
 * call, or no name resolves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/core/host_interface.h"
#include "plugin/scene/network_model.h"
#include "tests/support/fresh_host.h"
#include "tests/support/placed_nodes.h"

namespace skelvane {

namespace {

using testing_support::GatePassObject;
using testing_support::PlaceNode;

// Fills the slots from the front and leaves the rest as RailLinks creates them. The copy is
// unchecked: pass no more names than there are slots, each short enough to fit with its
// terminator.
RailLinks Links(std::initializer_list<const char*> names) {
  RailLinks links;
  int slot = 0;
  for (const char* name : names) std::strcpy(links.slots[slot++], name);
  return links;
}

VistaPointLinks VistaLinks(const char* start, const char* end) {
  VistaPointLinks links;
  std::strcpy(links.slots[0], start);
  std::strcpy(links.slots[1], end);
  return links;
}

class ResolveTest : public testing_support::FreshHostTest {};

TEST_F(ResolveTest, ARailNamingTheHigherGateFirstIsNormalised) {
  SceneNode* gate5 = PlaceNode(host, "Gate05", GatePassObject(GATE_CLASS_ID));
  SceneNode* gate3 = PlaceNode(host, "Gate03", GatePassObject(GATE_CLASS_ID));
  SceneNode* pass = PlaceNode(host, "Pass1", GatePassObject(PASS_CLASS_ID));
  // Slots 0 and 1 hold the two gates and Passes start at slot 2. As 5 is above 3, names, nodes and
  // numbers of the gates must all change places together, while the Pass stays put.
  RailLinks links = Links({"Gate05", "Gate03", "Pass1"});
  ResolvedRail rail;
  int32_t start = 0, end = 0;
  ASSERT_TRUE(ResolveRail(links, &rail, &start, &end));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  EXPECT_STREQ(links.slots[0], "Gate03");
  EXPECT_STREQ(links.slots[1], "Gate05");
  EXPECT_STREQ(links.slots[2], "Pass1");
  EXPECT_EQ(rail.nodes[0], gate3);
  EXPECT_EQ(rail.nodes[1], gate5);
  EXPECT_EQ(rail.nodes[2], pass);

  // Resolving again changes nothing more.
  ASSERT_TRUE(ResolveRail(links, &rail, &start, &end));
  EXPECT_STREQ(links.slots[0], "Gate03");
  EXPECT_EQ(start, 3);
}

TEST_F(ResolveTest, PassesThatDoNotResolveAreLeftOut) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate02", GatePassObject(GATE_CLASS_ID));
  SceneNode* pass = PlaceNode(host, "PassNorth", GatePassObject(PASS_CLASS_ID));
  PlaceNode(host, "Pass9", new TestObject(RAIL_CLASS_ID));   // a Pass name without a Pass
  PlaceNode(host, "Gate07", GatePassObject(PASS_CLASS_ID));  // a Pass without a Pass name
  SceneNode* wrapped = PlaceNode(host, "PassWrapped", Wrap(GatePassObject(PASS_CLASS_ID)));
  // A Pass that fails to resolve does not make the rail invalid, and later ones do not move up:
  // PassNorth in slot 5 lands in nodes[5], which is expected[3]. Gate01 is a real node but still
  // gives null in a Pass slot.
  RailLinks links = Links({"Gate01", "Gate02", "Missing", "Gate01", "Pass9", "PassNorth", "Gate07", "PassWrapped"});
  ResolvedRail rail;
  ASSERT_TRUE(ResolveRail(links, &rail));
  const SceneNode* expected[] = {nullptr, nullptr, nullptr, pass, nullptr, wrapped};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rail.nodes[2 + i], expected[i]) << "Pass " << i + 1;
  // An empty Pass slot between filled ones is simply none.
  links = Links({"Gate01", "Gate02", "PassNorth", "", "PassNorth"});
  // The same Pass may fill two slots, and the gap at slot 3 does not end the reading.
  ASSERT_TRUE(ResolveRail(links, &rail));
  EXPECT_EQ(rail.nodes[2], pass);
  EXPECT_EQ(rail.nodes[3], nullptr);
  EXPECT_EQ(rail.nodes[4], pass);
}

TEST_F(ResolveTest, InvalidRails) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate02", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate7", GatePassObject(GATE_CLASS_ID));  // holds a Gate but carries no Gate name
  PlaceNode(host, "Pass1", GatePassObject(PASS_CLASS_ID));
  PlaceNode(host, "Gate04", GatePassObject(PASS_CLASS_ID));
  PlaceNode(host, "Gate08", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate08", GatePassObject(GATE_CLASS_ID));  // a second node of the same name
  struct Case {
    const char* start;
    const char* end;
    int32_t startNumber, endNumber;
  };
  // The first two pairs fail although both numbers are found, because a rail needs two different
  // gates; the two nodes called Gate08 do not count as different. In the others one end gives -1:
  // its name is empty, unplaced or no Gate name, or its node holds a Pass.
  const Case cases[] = {
      {"Gate01", "Gate01", 1, 1},  {"Gate08", "Gate08", 8, 8}, {"", "Gate02", -1, 2},      {"Gate01", "", 1, -1},
      {"Gate01", "Gate03", 1, -1}, {"Gate7", "Gate02", -1, 2}, {"Pass1", "Gate02", -1, 2}, {"Gate04", "Gate02", -1, 2},
  };
  for (const Case& c : cases) {
    RailLinks links = Links({c.start, c.end});
    ResolvedRail rail;
    // Starting from 0 shows that the -1 of an unresolved end is written by the call.
    int32_t start = 0, end = 0;
    EXPECT_FALSE(ResolveRail(links, &rail, &start, &end)) << c.start << " " << c.end;
    EXPECT_EQ(start, c.startNumber) << c.start << " " << c.end;
    EXPECT_EQ(end, c.endNumber) << c.start << " " << c.end;
    EXPECT_STREQ(links.slots[0], c.start);
    // Holds even for Gate01 with Gate03, where the start alone does resolve.
    EXPECT_EQ(rail.nodes[0], nullptr);
  }
}

TEST_F(ResolveTest, GatesAreFoundThroughWrappingLayers) {
  PlaceNode(host, "Gate10", Wrap(GatePassObject(GATE_CLASS_ID)));
  PlaceNode(host, "Gate11", GatePassObject(GATE_CLASS_ID));
  RailLinks links = Links({"Gate10", "Gate11"});
  // The node output may be null, and the two number outputs may be left out, when only validity
  // matters.
  EXPECT_TRUE(ResolveRail(links, nullptr));
}

TEST_F(ResolveTest, ASlotWithoutItsEndIsReadNoFurther) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  RailLinks links = Links({"Gate01"});
  // Fills the whole slot, leaving no terminator. A reader that trusted the string to end would run
  // on into slot 2, which is filled the same way.
  std::memset(links.slots[1], 'G', sizeof links.slots[1]);
  std::memset(links.slots[2], 'P', sizeof links.slots[2]);
  EXPECT_FALSE(ResolveRail(links, nullptr));
}

TEST_F(ResolveTest, WithoutTheHostInterfaceNothingResolves) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate02", GatePassObject(GATE_CLASS_ID));
  RailLinks links = Links({"Gate02", "Gate01"});
  // This switch outlives the call, so it is turned back on before the results are checked. The
  // pair is in descending order on purpose: unchanged slots show that nothing was swapped either.
  host::SetInterfaceAvailable(false);
  int32_t start = 0, end = 0;
  bool valid = ResolveRail(links, nullptr, &start, &end);
  host::SetInterfaceAvailable(true);
  EXPECT_FALSE(valid);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  EXPECT_STREQ(links.slots[0], "Gate02");
}

TEST_F(ResolveTest, VistaPointsJoinTwoVistaGates) {
  SceneNode* g900 = PlaceNode(host, "Gate900", GatePassObject(GATE_CLASS_ID));
  SceneNode* g950 = PlaceNode(host, "Gate950", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate05", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate901", GatePassObject(GATE_CLASS_ID));

  VistaPointLinks links = VistaLinks("Gate950", "Gate900");
  ResolvedVistaPoint vp;
  int32_t start = 0, end = 0;
  ASSERT_TRUE(ResolveVistaPoint(links, &vp, &start, &end));
  EXPECT_EQ(start, 900);
  EXPECT_EQ(end, 950);
  EXPECT_STREQ(links.slots[0], "Gate900");
  EXPECT_STREQ(links.slots[1], "Gate950");
  EXPECT_EQ(vp.nodes[0], g900);
  EXPECT_EQ(vp.nodes[1], g950);

  // Gate 5 is no vista gate, though its number is reported.
  links = VistaLinks("Gate05", "Gate901");
  // vp still holds the nodes of the successful call above, so the null checked below shows that a
  // failed call clears them.
  EXPECT_FALSE(ResolveVistaPoint(links, &vp, &start, &end));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 901);
  EXPECT_EQ(vp.nodes[0], nullptr);

  links = VistaLinks("Gate900", "Gate900");
  EXPECT_FALSE(ResolveVistaPoint(links, &vp, &start, &end));
}

}  // namespace

}  // namespace skelvane
