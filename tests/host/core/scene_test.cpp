/*
 * Holds the scene's node tree to its rules on order, names, deletion and ownership. Nodes hang
 * below a root that is neither counted nor listed, and a name is looked up as if by walking the
 * node list, newest sibling first, so among duplicates the first in that walk is found. Deleting
 * takes a node out of the tree and the lookup but leaves it readable, which is why tests go on
 * using such pointers. The nodes have no object except in the test of object lifetime.
 */
#include "host/core/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/core/recording_object.h"

namespace {

using host::Node;
using host::Scene;

std::vector<std::string> Names(const std::vector<Node*>& nodes) {
  std::vector<std::string> names;
  for (Node* n : nodes) names.push_back(n->GetName());
  return names;
}

Node* Named(Scene& scene, const char* name, Node* parent = nullptr) {
  Node* node = scene.CreateNode(nullptr, parent);
  node->SetName(name);
  return node;
}

TEST(Scene, NodeListWalksChildrenFromLastToFirstEachBeforeItsSubtree) {
  Scene scene;
  Node* a = Named(scene, "A");
  Node* b = Named(scene, "B");
  Named(scene, "D", b);
  Named(scene, "E", b);
  Named(scene, "F", a);
  // The root holds A, then B. The node list takes B first, then E and D under it, then A and F;
  // the tree order takes siblings from the oldest on.
  EXPECT_EQ(Names(scene.NodeList()), (std::vector<std::string>{"B", "E", "D", "A", "F"}));
  EXPECT_EQ(Names(scene.TreeOrder()), (std::vector<std::string>{"A", "F", "B", "D", "E"}));
  EXPECT_EQ(scene.Root()->NumberOfChildren(), 2);
  EXPECT_EQ(scene.Root()->GetChildNode(1), b);
  EXPECT_EQ(scene.Root()->GetChildNode(2), nullptr);
  EXPECT_EQ(scene.NodeCount(), 5);
}

TEST(Scene, FindByNameIsExactAndGivesTheDuplicateTheNodeListMeetsFirst) {
  Scene scene;
  Node* a = Named(scene, "Gate01");
  Node* b = Named(scene, "B");
  Node* d = Named(scene, "Gate01", b);  // listed before a: b is the later root child
  Node* c = Named(scene, "Gate01");     // newest root child: listed first of all
  EXPECT_EQ(scene.FindByName("Gate01"), c);
  scene.DeleteNode(c);
  EXPECT_EQ(scene.FindByName("Gate01"), d);
  scene.DeleteNode(d);
  EXPECT_EQ(scene.FindByName("Gate01"), a);
  // A parent comes before its own children.
  Node* e = Named(scene, "Gate01", a);
  EXPECT_EQ(scene.FindByName("Gate01"), a);
  // Deleting a moves e up to the root instead of taking it along, so the name is still found.
  scene.DeleteNode(a);
  EXPECT_EQ(scene.FindByName("Gate01"), e);

  for (const char* miss : {"gate01", "Gate0", "Gate01 ", ""}) EXPECT_EQ(scene.FindByName(miss), nullptr) << miss;
}

TEST(Scene, RenameKeepsTheIndexTrueAndNeverMakesNamesUnique) {
  Scene scene;
  Node* a = Named(scene, "Rail01");
  Node* b = Named(scene, "Other");
  a->SetName("Rail001to002");
  EXPECT_EQ(scene.FindByName("Rail01"), nullptr);
  EXPECT_EQ(scene.FindByName("Rail001to002"), a);
  b->SetName("Rail001to002");
  EXPECT_STREQ(b->GetName(), "Rail001to002");
  EXPECT_EQ(scene.FindByName("Rail001to002"), b);
  EXPECT_EQ(scene.FindByName("Other"), nullptr);
  // A null name is stored as an empty one, and the lookup falls back to the other node of the old
  // name.
  b->SetName(nullptr);
  EXPECT_STREQ(b->GetName(), "");
  EXPECT_EQ(scene.FindByName("Rail001to002"), a);
  // A deleted node's rename reaches no index.
  scene.DeleteNode(a);
  a->SetName("Ghost");
  EXPECT_EQ(scene.FindByName("Ghost"), nullptr);
}

TEST(Scene, NewNodesAreAppendedUnselectedAtIdentityWithRepeatableColours) {
  // Two scenes side by side show that each has its own colour cycle; with a shared one the pairs
  // would differ.
  Scene first, second;
  std::vector<WireColor> colours;
  for (int i = 0; i < 10; ++i) {
    Node* n = first.CreateNode(nullptr);
    Node* m = second.CreateNode(nullptr);
    EXPECT_EQ(n->GetWireColor(), m->GetWireColor());
    EXPECT_EQ(first.Root()->GetChildNode(i), n);
    EXPECT_FALSE(n->Selected());
    EXPECT_EQ(n->GetNodeTM(0), Matrix3());
    EXPECT_EQ(n->NumKeys(), 0);
    colours.push_back(n->GetWireColor());
  }
  EXPECT_NE(colours[0], colours[1]);
  first.Clear();
  EXPECT_EQ(first.CreateNode(nullptr)->GetWireColor(), colours[0]);
}

TEST(Scene, DeleteMovesChildrenToTheRootAndKeepsHandlesAlive) {
  Scene scene;
  Node* a = Named(scene, "A");
  Node* b = Named(scene, "B");
  Node* c = Named(scene, "C", b);
  Node* d = Named(scene, "D", c);
  scene.GetSelection().Add(b);
  scene.GetSelection().Add(a);
  std::vector<Node*> walked = scene.NodeList();

  EXPECT_TRUE(scene.DeleteNode(b));
  EXPECT_FALSE(b->IsInScene());
  EXPECT_EQ(scene.FindByName("B"), nullptr);
  EXPECT_FALSE(b->Selected());
  EXPECT_EQ(scene.GetSelection().Nodes(), std::vector<Node*>{a});
  EXPECT_EQ(c->Parent(), scene.Root());
  EXPECT_EQ(d->Parent(), c);
  // C goes to the end of the root's children, behind A, so the list, newest first, begins with it;
  // D stays below C.
  EXPECT_EQ(Names(scene.NodeList()), (std::vector<std::string>{"C", "D", "A"}));
  // Every handle of the earlier walk is still readable, the deleted one too.
  for (Node* n : walked) EXPECT_NE(n->GetName(), nullptr);
  EXPECT_STREQ(b->GetName(), "B");

  // None of these is a node that this scene can delete: one already deleted, the root, null, and a
  // node of another scene.
  EXPECT_FALSE(scene.DeleteNode(b));
  EXPECT_FALSE(scene.DeleteNode(scene.Root()));
  EXPECT_FALSE(scene.DeleteNode(nullptr));
  Scene other;
  EXPECT_FALSE(other.DeleteNode(a));
  EXPECT_EQ(scene.NodeCount(), 3);
}

TEST(Scene, AttachRefusesCyclesTheRootAndDeletedNodes) {
  Scene scene;
  Node* a = Named(scene, "A");
  Node* b = Named(scene, "B", a);
  EXPECT_FALSE(scene.Attach(a, b));
  EXPECT_FALSE(scene.Attach(a, a));
  EXPECT_FALSE(scene.Attach(scene.Root(), a));
  EXPECT_TRUE(scene.Attach(b, nullptr));
  EXPECT_EQ(b->Parent(), scene.Root());
  // Refused while b was below a; now that b hangs from the root it makes no cycle.
  EXPECT_TRUE(scene.Attach(a, b));
  scene.DeleteNode(b);
  EXPECT_FALSE(scene.Attach(b, a));
  EXPECT_EQ(a->Parent(), scene.Root());
}

TEST(Scene, MakeNameUniqueAppendsTheFirstFreeNumberFrom01) {
  Scene scene;
  EXPECT_EQ(scene.MakeNameUnique("Rail"), "Rail01");
  Named(scene, "Rail01");
  // Differs in case, so it does not take number 02 from Rail.
  Named(scene, "rail02");
  EXPECT_EQ(scene.MakeNameUnique("Rail"), "Rail02");
  // Fills 02 to 99 in two digits; the next number, 100, has three and no zero in front.
  for (int i = 2; i <= 99; ++i) Named(scene, ("Rail" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str());
  EXPECT_EQ(scene.MakeNameUnique("Rail"), "Rail100");
  EXPECT_EQ(scene.MakeNameUnique("Vista Point"), "Vista Point01");
}

TEST(Scene, MakeNameUniqueStaysTheFirstFreeNumberAsNamesComeAndGo) {
  // The plain search from 01, to hold the quick one to.
  auto firstFree = [](const Scene& scene, const std::string& base) {
    for (long n = 1;; ++n) {
      std::string candidate = base + (n < 10 ? "0" : "") + std::to_string(n);
      if (!scene.FindByName(candidate)) return candidate;
    }
  };
  const std::vector<std::string> bases = {"Box", "Box1", "Box0", ""};
  // Names that free or take numbers of several bases at once ("Box123" is Box 123 and Box1 23).
  const std::vector<std::string> others = {"Box05", "Box123", "Box100", "Box1", "Box007", "05", "Box10", "Box01"};
  Scene scene;
  std::vector<Node*> nodes;
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    // A fixed seed gives the same steps on each run. Overflow wraps, being unsigned, and the upper
    // bits are used because the low ones repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    const unsigned what = next(10);
    // An empty scene always gets a new node, as next(0) would divide by zero. Otherwise about 5 in
    // 10 steps add, 3 rename and 2 delete.
    if (what < 5 || nodes.empty()) {
      nodes.push_back(scene.CreateNode(nullptr));
      nodes.back()->SetName(scene.MakeNameUnique(bases[next(bases.size())]).c_str());
    } else if (what < 8) {
      nodes[next(nodes.size())]->SetName(others[next(others.size())].c_str());
    } else {
      const size_t i = next(nodes.size());
      scene.DeleteNode(nodes[i]);
      nodes.erase(nodes.begin() + i);
    }
    for (const std::string& base : bases) ASSERT_EQ(scene.MakeNameUnique(base), firstFree(scene, base)) << step;
  }
  scene.Clear();
  EXPECT_EQ(scene.MakeNameUnique("Box"), "Box01");
}

TEST(Scene, ClearFreesEveryObjectAndRestoresTheTimeLine) {
  struct Counted : core_test::RecordingObject {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    int* alive_;
  };
  int alive = 0;
  {
    Scene scene;
    Node* kept = scene.CreateNode(new Counted(&alive));
    scene.DeleteNode(scene.CreateNode(new Counted(&alive)));
    kept->SetObjectRef(new Counted(&alive));  // the first one is kept until the clear
    // The kept node's first object, the deleted node's and the replacement: neither deleting nor
    // replacing frees one.
    EXPECT_EQ(alive, 3);
    scene.Time().animateMode = true;
    scene.Time().currentTime = 320;
    scene.Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene.NodeCount(), 0);
    EXPECT_EQ(scene.Root()->NumberOfChildren(), 0);
    EXPECT_FALSE(scene.Time().animateMode);
    EXPECT_EQ(scene.Time().currentTime, 0);
    // Left for the destructor: the scope ends here, and the last count shows that it frees this
    // object too.
    scene.CreateNode(new Counted(&alive));
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
