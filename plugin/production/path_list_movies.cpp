/*
 * Builds the table of movies that the scene's Rails and Vista Points call for, and measures each
 * from its camera's animation. BuildMovieTable counts the records first, allocates them, then lets
 * a TableFiller fill them and checks that the two numbers agree. MeasureMovies must come after it:
 * it refuses unusable records, takes the view directions and sorts the table.
 */
#include "plugin/production/path_list_movies.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/sdk/interface.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/trajectory/frame.h"

namespace skelvane {

namespace {

// Gives 0, that is no camera, when the node has no Rail or the Rail has no parameter block.
int RailCameraFlag(SceneNode* node, int index) {
  int value = 0;
  Object* rail = FindObjectOfClass(node, RAIL_CLASS_ID);
  IParamBlock* block = rail ? rail->GetParamBlock() : nullptr;
  if (block) block->GetValue(index, 0, value);
  return value;
}

// The number of records the scene asks for.
int CountMovies(const SceneNodeList& list) {
  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    if (!node) continue;
    if (HoldsObject(node, RAIL_CLASS_ID)) {
      // A Rail with both flags set adds 2, one with a single flag adds 1. AddRailMovies tests the
      // same flags and must stay in step with this.
      count += (RailCameraFlag(node, kRailForwardCamera) != 0) + (RailCameraFlag(node, kRailBackwardCamera) != 0);
    } else if (HoldsObject(node, VISTA_POINT_CLASS_ID)) {
      // Must equal the two directions times four exit pairs that AddVistaMovies goes through, or
      // the table will not come out complete.
      count += 8;
    }
  }
  return count;
}

// Fills the record that comes next, unless the table is full.
class TableFiller {
 public:
  explicit TableFiller(MovieTable& table) : table_(table) {}
  MovieRecord* Next(SceneNode* source, int32_t frames, int32_t kind, const char* nameFormat, int32_t a, int32_t b) {
    // Keeps the filling inside the allocated array. The overflow is remembered, because the filled
    // number alone would look right.
    if (filled_ >= table_.count) {
      overflowed_ = true;
      return nullptr;
    }
    MovieRecord& movie = table_.movies[filled_++];
    movie.sourceNode = source;
    movie.frames = frames;
    movie.kind = kind;
    std::snprintf(movie.cameraName, sizeof movie.cameraName, nameFormat, a, b);
    // May find no camera; the record is kept all the same and MeasureMovies refuses it by name.
    movie.cameraNode = GetCOREInterface()->GetNodeByName(movie.cameraName);
    return &movie;
  }
  bool Complete() const { return !overflowed_ && filled_ == table_.count; }

 private:
  MovieTable& table_;
  int filled_ = 0;
  bool overflowed_ = false;
};

void AddRailMovies(TableFiller& filler, SceneNode* node) {
  int32_t from = 0, to = 0;
  ParseRailName(node->GetName(), &from, &to);
  auto* rail = dynamic_cast<RailObject*>(FindObjectOfClass(node, RAIL_CLASS_ID));
  // A missing Rail object gives 0 frames, which MeasureMovies refuses.
  const int32_t frames = rail ? rail->state.frames : 0;
  if (RailCameraFlag(node, kRailForwardCamera) != 0) {
    // The kind depends on the number where the ride ends, so forward tests to and backward tests
    // from. A Rail from 5 to 900 gives an approach movie "CamR005to900" forward and a plain rail
    // movie "CamR900to005" backward.
    if (MovieRecord* movie =
            filler.Next(node, frames, to >= 900 ? kApproachMovie : kRailMovie, "CamR%03dto%03d", from, to)) {
      movie->startNumber = from;
      movie->endNumber = to;
    }
  }
  if (RailCameraFlag(node, kRailBackwardCamera) != 0) {
    if (MovieRecord* movie =
            filler.Next(node, frames, from >= 900 ? kApproachMovie : kRailMovie, "CamR%03dto%03d", to, from)) {
      movie->startNumber = to;
      movie->endNumber = from;
    }
  }
}

// Eight turns between the four exits: each pair of neighbouring exits in both directions, each pair with
// the Vista Point's two numbers as start and end in both orders.
void AddVistaMovies(TableFiller& filler, SceneNode* node) {
  int32_t a = 0, b = 0;
  ParseVistaPointName(node->GetName(), &a, &b);
  auto* vista = dynamic_cast<VistaPointObject*>(FindObjectOfClass(node, VISTA_POINT_CLASS_ID));
  const int32_t frames = vista ? vista->state.frames : 0;
  // Used when the node holds no such object. The frame count is then 0 too, so these records do
  // not pass the measuring.
  const int32_t none[4] = {-1, -1, -1, -1};
  const int32_t* exits = vista ? vista->state.exits : none;
  for (int reversed = 0; reversed < 2; ++reversed) {
    for (int j = 0; j < 4; ++j) {
      // The remainder closes the ring: at j = 3 the last exit is paired with the first. With exits
      // 1, 2, 3, 4 that gives 4 to 1, and 1 to 4 when reversed.
      const int32_t from = reversed ? exits[(j + 1) % 4] : exits[j];
      const int32_t to = reversed ? exits[j] : exits[(j + 1) % 4];
      MovieRecord* movie = filler.Next(node, frames, kVistaMovie, "CamV%03dto%03d", from, to);
      if (!movie) return;
      movie->exitA = from;
      movie->exitB = to;
      // Neighbouring pairs alternate and reversing swaps the ends: forward, j = 0 runs from b to a
      // and j = 1 from a to b; reversed, j = 0 runs from a to b.
      const bool startAtA = (j % 2 == 1) != (reversed == 1);
      movie->startNumber = startAtA ? a : b;
      movie->endNumber = startAtA ? b : a;
    }
  }
}

// The camera's view direction (its -Z axis) and right vector (its X axis), scale removed.
void CameraAxes(SceneNode* camera, TimeValue t, float view[3], float right[3]) {
  const Frame frame = CameraToFrame(MatrixToFrame(camera->GetNodeTM(t), true));
  const Point3 forward = GetFrameColumn(frame, kFrameForward);
  const Point3 side = GetFrameColumn(frame, kFrameSide);
  view[0] = forward.x, view[1] = forward.y, view[2] = forward.z;
  // The frame's side column points opposite to the right vector, hence the signs.
  right[0] = -side.x, right[1] = -side.y, right[2] = -side.z;
}

}  // namespace

// For vectors of length 1 this is the cosine of the angle between them: 1 for the same direction,
// 0 at a right angle, -1 for opposite ones.
float DotDirections(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool BuildMovieTable(MovieTable& table) {
  table = MovieTable();
  SceneNodeList list(GetCOREInterface());
  if (list.Count() == 0) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextNoRailNodes));
    return false;
  }
  const int count = CountMovies(list);
  // The nothrow form gives null on failure, which is tested below, and the closing ()
  // value-initialises the records. A scene that asks for no movies still allocates one record, but
  // the count stays 0.
  table.movies.reset(new (std::nothrow) MovieRecord[count > 0 ? count : 1]());
  if (!table.movies) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextCantAllocateNodeList));
    return false;
  }
  table.count = count;
  TableFiller filler(table);
  // All Rails are entered before the first Vista Point, which needs a second pass over the list.
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    if (node && HoldsObject(node, RAIL_CLASS_ID)) AddRailMovies(filler, node);
  }
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    if (node && HoldsObject(node, VISTA_POINT_CLASS_ID)) AddVistaMovies(filler, node);
  }
  if (!filler.Complete()) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextCameraCountMismatch));
    return false;
  }
  return true;
}

bool MeasureMovies(MovieTable& table) {
  const int64_t ticks = GetTicksPerFrame();
  for (MovieRecord& movie : table) {
    const int64_t endTime = movie.frames * ticks;
    // At least one frame is needed because the turn is measured at frame 1. The end time is
    // computed in 64 bits and must fit the host's time type before it is cast.
    if (!movie.cameraNode || movie.kind == 0 || !movie.sourceNode || movie.frames < 1 || endTime > TIME_PosInfinity) {
      ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCameraIsInvalid), movie.cameraName);
      return false;
    }
    float right[3], secondView[3], unused[3];
    CameraAxes(movie.cameraNode, 0, movie.startDirection, right);
    CameraAxes(movie.cameraNode, static_cast<TimeValue>(endTime), movie.endDirection, unused);
    CameraAxes(movie.cameraNode, static_cast<TimeValue>(ticks), secondView, unused);
    // The right vector at frame 0 against the view at frame 1: above 0 the camera turns right,
    // below 0 left. With right (1, 0, 0) and a second view of (0.1, 0.995, 0) the turn is 0.1.
    movie.turn = DotDirections(right, secondView);
  }
  // The numbers in the names are padded to three digits, so byte order is also number order up to
  // 999, and "CamR" names come before "CamV" ones. Records with equal names keep the order in
  // which they were built.
  std::stable_sort(table.begin(), table.end(), [](const MovieRecord& a, const MovieRecord& b) {
    return std::strcmp(a.cameraName, b.cameraName) < 0;
  });
  return true;
}

}  // namespace skelvane
