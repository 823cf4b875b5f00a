#include "host/render/rasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/core/transform_math.h"
#include "host/render/vector_clones.h"
#include "host/render/view_clipping.h"

namespace host {
namespace {

constexpr float kAmbient = 0.3f;
// Points farther out than this cannot be computed with.
constexpr float kPointLimit = 1e18f;
// The planes a triangle is clipped against before it is drawn; the image's own sides are left to the
// rasterizer.
constexpr unsigned kClipBeforeDrawing = kClipNear | kClipFar | kClipGuardPlanes;

Point3 Normalized(const Point3& p) {
  const float len = Length(p);
  return len > 0 ? p * (1.0f / len) : p;
}

// Rounds half away from zero, as lround does, for values that fit a float's integer range.
int32_t RoundToInt(float value) {
  const int32_t whole = static_cast<int32_t>(value);
  const float rest = value - static_cast<float>(whole);
  return whole + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
}

// The camera-space planes of the view volume as (normal, offset), >= 0 inside.
struct Plane {
  Point3 normal;
  float offset;
};

void ViewPlanes(const ViewSetup& view, Plane planes[6]) {
  const float halfW = 0.5f * static_cast<float>(view.width), halfH = 0.5f * static_cast<float>(view.height);
  planes[0] = {Point3(0, 0, -1), -view.nearClip};
  planes[1] = {Point3(0, 0, 1), view.farClip};
  planes[2] = {Point3(view.focalX, 0, -halfW), 0};
  planes[3] = {Point3(-view.focalX, 0, -halfW), 0};
  planes[4] = {Point3(0, -view.focalY, -halfH), 0};
  planes[5] = {Point3(0, view.focalY, -halfH), 0};
}

// The planes of the rows [top, bottom) of the image: screen y >= top and y <= bottom.
void BandPlanes(const ViewSetup& view, int top, int bottom, Plane planes[2]) {
  const float halfH = 0.5f * static_cast<float>(view.height);
  planes[0] = {Point3(0, -view.focalY, static_cast<float>(top) - halfH), 0};
  planes[1] = {Point3(0, view.focalY, halfH - static_cast<float>(bottom)), 0};
}

// The plane carried into the space whose points toCamera takes into camera space.
Plane PlaneInMeshSpace(const Plane& plane, const Matrix3& toCamera) {
  return {Point3(DotProd(toCamera.GetRow(0), plane.normal), DotProd(toCamera.GetRow(1), plane.normal),
                 DotProd(toCamera.GetRow(2), plane.normal)),
          DotProd(toCamera.GetRow(3), plane.normal) + plane.offset};
}

bool KeepsAngles(const Matrix3& m) {
  const Point3 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2);
  const float s = DotProd(r0, r0);
  const float tolerance = 1e-5f * s;
  return s > 0 && std::fabs(DotProd(r1, r1) - s) <= tolerance && std::fabs(DotProd(r2, r2) - s) <= tolerance &&
         std::fabs(DotProd(r0, r1)) <= tolerance && std::fabs(DotProd(r0, r2)) <= tolerance &&
         std::fabs(DotProd(r1, r2)) <= tolerance;
}

bool IsIdentityLinear(const Matrix3& m) {
  return m.GetRow(0) == Point3(1, 0, 0) && m.GetRow(1) == Point3(0, 1, 0) && m.GetRow(2) == Point3(0, 0, 1);
}

// What the vertex stage needs of the view: the mesh-to-camera transform (rows of three) and the
// projection onto the subpixel grid, clamped to the guard band.
struct VertexStage {
  float m[12];
  float halfW, halfH, focalX, focalY;
  float highX, highY;  // the low bounds are the guard band's negative
};

// Camera-space and screen positions of a cluster's vertices. Written so that the compiler runs it on
// vectors: no branches, no calls.
SKELVANE_VECTOR_CLONES
void TransformVertices(const VertexStage& stage, size_t n, const float* __restrict px, const float* __restrict py,
                       const float* __restrict pz, float* __restrict cx, float* __restrict cy, float* __restrict cz,
                       int32_t* __restrict sx, int32_t* __restrict sy, float* __restrict iw) {
  const float m0 = stage.m[0], m1 = stage.m[1], m2 = stage.m[2], m3 = stage.m[3], m4 = stage.m[4], m5 = stage.m[5],
              m6 = stage.m[6], m7 = stage.m[7], m8 = stage.m[8], m9 = stage.m[9], m10 = stage.m[10], m11 = stage.m[11];
  const float halfW = stage.halfW, halfH = stage.halfH, focalX = stage.focalX, focalY = stage.focalY;
  const float low = -kGuardBand * kSubpixelScale, highX = stage.highX, highY = stage.highY;
  for (size_t i = 0; i < n; ++i) {
    const float x = px[i] * m0 + py[i] * m3 + pz[i] * m6 + m9;
    const float y = px[i] * m1 + py[i] * m4 + pz[i] * m7 + m10;
    const float z = px[i] * m2 + py[i] * m5 + pz[i] * m8 + m11;
    cx[i] = x;
    cy[i] = y;
    cz[i] = z;
    const float inverse = -1.0f / z;
    float X = (halfW + focalX * x * inverse) * kSubpixelScale;
    float Y = (halfH - focalY * y * inverse) * kSubpixelScale;
    // Points behind the eye give anything here, even NaN; they are clipped before they are used.
    X = X > low ? X : low;
    X = X < highX ? X : highX;
    Y = Y > low ? Y : low;
    Y = Y < highY ? Y : highY;
    sx[i] = RoundToInt(X);
    sy[i] = RoundToInt(Y);
    iw[i] = inverse;
  }
}

// The planes of the view volume and of the guard band each camera-space point lies outside of, as
// ClipCode gives them.
SKELVANE_VECTOR_CLONES
void ClipCodes(const VertexStage& stage, float nearClip, float farClip, size_t n, const float* __restrict cx,
               const float* __restrict cy, const float* __restrict cz, uint32_t* __restrict codes) {
  const float halfW = stage.halfW, halfH = stage.halfH, focalX = stage.focalX, focalY = stage.focalY;
  const float guardW = halfW + kGuardBand, guardH = halfH + kGuardBand;
  for (size_t i = 0; i < n; ++i) {
    const float x = cx[i], y = cy[i], depth = -cz[i];
    const unsigned valid = static_cast<unsigned>(std::fabs(x) < kPointLimit) &
                           static_cast<unsigned>(std::fabs(y) < kPointLimit) &
                           static_cast<unsigned>(std::fabs(depth) < kPointLimit);
    codes[i] = (valid ? 0u : kClipInvalid) | (depth - nearClip < 0 ? kClipNear : 0u) |
               (farClip - depth < 0 ? kClipFar : 0u) | (focalX * x + halfW * depth < 0 ? kClipLeft : 0u) |
               (halfW * depth - focalX * x < 0 ? kClipRight : 0u) | (halfH * depth - focalY * y < 0 ? kClipTop : 0u) |
               (focalY * y + halfH * depth < 0 ? kClipBottom : 0u) |
               (focalX * x + guardW * depth < 0 ? kClipGuardLeft : 0u) |
               (guardW * depth - focalX * x < 0 ? kClipGuardRight : 0u) |
               (guardH * depth - focalY * y < 0 ? kClipGuardTop : 0u) |
               (focalY * y + guardH * depth < 0 ? kClipGuardBottom : 0u);
  }
}

// A vertex's place among the pixel centres, packed so that a face's test loads one word per corner:
// per axis g + 1, g the last centre at or before the vertex, clamped to [0, size + 1] (14 bits), and
// whether the first centre at or after it is g + 1 (the vertex is not on a centre); above them whether
// the face must be clipped or is broken there. Clamping changes no bounds' test against the image.
constexpr int kKeyAxisBits = 15;
constexpr int32_t kKeyLimit = (1 << (kKeyAxisBits - 1)) - 3;  // the largest size keys hold
constexpr uint32_t kKeyPlace = (1u << (kKeyAxisBits - 1)) - 1;
constexpr uint32_t kKeyClipped = 1u << (2 * kKeyAxisBits);
constexpr int32_t kCentre = 1 << (kSubpixelBits - 1);

SKELVANE_VECTOR_CLONES
void CentreKeys(size_t n, int32_t width, int32_t height, const int32_t* __restrict sx, const int32_t* __restrict sy,
                const uint32_t* __restrict codes, uint32_t* __restrict keys) {
  for (size_t i = 0; i < n; ++i) {
    const int32_t gx = ((sx[i] - kCentre) >> kSubpixelBits) + 1, gy = ((sy[i] - kCentre) >> kSubpixelBits) + 1;
    const uint32_t offX = ((sx[i] - kCentre) & ((1 << kSubpixelBits) - 1)) != 0 ? 1u : 0u;
    const uint32_t offY = ((sy[i] - kCentre) & ((1 << kSubpixelBits) - 1)) != 0 ? 1u : 0u;
    const uint32_t placeX = static_cast<uint32_t>(std::min(std::max(gx, 0), width + 1));
    const uint32_t placeY = static_cast<uint32_t>(std::min(std::max(gy, 0), height + 1));
    const uint32_t clipped = codes && (codes[i] & (kClipBeforeDrawing | kClipInvalid)) != 0 ? kKeyClipped : 0u;
    keys[i] = placeX | offX << (kKeyAxisBits - 1) | placeY << kKeyAxisBits | offY << (2 * kKeyAxisBits - 1) | clipped;
  }
}

// The pixel centres the rows drawn offer a face, as DrawTriangles bounds them, in the keys' terms.
struct CentreRange {
  int32_t lowX, highX, lowY, highY;
};

// Sets bit f % 64 of marks[f / 64] for each face f of the cluster that is to be clipped first or whose
// bounds hold a pixel centre of the rows drawn: the others draw nothing. Eight faces at a time, so that
// the many faces of a dense mesh that lie outside the view or between pixel centres cost a few vector
// steps and never reach the setup.
SKELVANE_VECTOR_CLONES void MarkDrawableFaces(const CentreRange& r, size_t faceCount, const uint16_t* corners,
                                              const uint32_t* keys, uint64_t* marks) {
  std::fill(marks, marks + (faceCount + 63) / 64, 0);
  const IntLanes bit = {1, 2, 4, 8, 16, 32, 64, 128};
  const int32_t* signedKeys = reinterpret_cast<const int32_t*>(keys);
  constexpr int32_t kPlace = static_cast<int32_t>(kKeyPlace);
  // Per axis the first centre (the last plus the offset bit) and the last.
  auto axis = [](const IntLanes& k, int shift, IntLanes* first, IntLanes* last) {
    *last = (k >> shift) & kPlace;
    *first = *last + ((k >> (shift + kKeyAxisBits - 1)) & 1);
  };
  size_t f = 0;
  for (; f + 8 <= faceCount; f += 8) {
    const uint16_t* at = corners + 3 * f;
    const IntLanes k0 = {signedKeys[at[0]],  signedKeys[at[3]],  signedKeys[at[6]],  signedKeys[at[9]],
                         signedKeys[at[12]], signedKeys[at[15]], signedKeys[at[18]], signedKeys[at[21]]};
    const IntLanes k1 = {signedKeys[at[1]],  signedKeys[at[4]],  signedKeys[at[7]],  signedKeys[at[10]],
                         signedKeys[at[13]], signedKeys[at[16]], signedKeys[at[19]], signedKeys[at[22]]};
    const IntLanes k2 = {signedKeys[at[2]],  signedKeys[at[5]],  signedKeys[at[8]],  signedKeys[at[11]],
                         signedKeys[at[14]], signedKeys[at[17]], signedKeys[at[20]], signedKeys[at[23]]};
    IntLanes firstX, lastX, firstY, lastY, fx, lx, fy, ly;
    axis(k0, 0, &firstX, &lastX);
    axis(k0, kKeyAxisBits, &firstY, &lastY);
    axis(k1, 0, &fx, &lx);
    axis(k1, kKeyAxisBits, &fy, &ly);
    firstX = fx < firstX ? fx : firstX;
    lastX = lx > lastX ? lx : lastX;
    firstY = fy < firstY ? fy : firstY;
    lastY = ly > lastY ? ly : lastY;
    axis(k2, 0, &fx, &lx);
    axis(k2, kKeyAxisBits, &fy, &ly);
    firstX = fx < firstX ? fx : firstX;
    lastX = lx > lastX ? lx : lastX;
    firstY = fy < firstY ? fy : firstY;
    lastY = ly > lastY ? ly : lastY;
    firstX = firstX < r.lowX ? IntLanes{} + r.lowX : firstX;
    lastX = lastX > r.highX ? IntLanes{} + r.highX : lastX;
    firstY = firstY < r.lowY ? IntLanes{} + r.lowY : firstY;
    lastY = lastY > r.highY ? IntLanes{} + r.highY : lastY;
    const IntLanes clipped = ((k0 | k1 | k2) & static_cast<int32_t>(kKeyClipped)) != 0;
    IntLanes bits = (clipped | ((firstX <= lastX) & (firstY <= lastY))) & bit;
    bits |= __builtin_shufflevector(bits, bits, 4, 5, 6, 7, 0, 1, 2, 3);
    bits |= __builtin_shufflevector(bits, bits, 2, 3, 0, 1, 6, 7, 4, 5);
    bits |= __builtin_shufflevector(bits, bits, 1, 0, 3, 2, 5, 4, 7, 6);
    marks[f / 64] |= static_cast<uint64_t>(static_cast<uint32_t>(bits[0])) << (f % 64);
  }
  for (; f < faceCount; ++f) {
    const uint32_t k[3] = {keys[corners[3 * f]], keys[corners[3 * f + 1]], keys[corners[3 * f + 2]]};
    int32_t firstX = r.highX + 1, lastX = r.lowX - 1, firstY = r.highY + 1, lastY = r.lowY - 1;
    for (uint32_t key : k) {
      const int32_t x = static_cast<int32_t>(key & kKeyPlace),
                    y = static_cast<int32_t>((key >> kKeyAxisBits) & kKeyPlace);
      firstX = std::min(firstX, x + static_cast<int32_t>((key >> (kKeyAxisBits - 1)) & 1));
      lastX = std::max(lastX, x);
      firstY = std::min(firstY, y + static_cast<int32_t>((key >> (2 * kKeyAxisBits - 1)) & 1));
      lastY = std::max(lastY, y);
    }
    const bool clipped = ((k[0] | k[1] | k[2]) & kKeyClipped) != 0;
    if (clipped ||
        (std::max(firstX, r.lowX) <= std::min(lastX, r.highX) && std::max(firstY, r.lowY) <= std::min(lastY, r.highY)))
      marks[f / 64] |= uint64_t{1} << (f % 64);
  }
}

// A colour's channels, ready for shading.
struct ShadeChannels {
  float red, green, blue;
  explicit ShadeChannels(WireColor colour)
      : red(static_cast<float>(colour & 0xff)),
        green(static_cast<float>((colour >> 8) & 0xff)),
        blue(static_cast<float>((colour >> 16) & 0xff)) {}
};

inline PixelColor Shade(const ShadeChannels& colour, float cosine) {
  const float intensity = kAmbient + (1.0f - kAmbient) * std::min(1.0f, std::fabs(cosine));
  auto channel = [intensity](float value) { return RoundShade(std::min(255.0f, value * intensity)); };
  return channel(colour.red) | (channel(colour.green) << 8) | (channel(colour.blue) << 16);
}

// The shades of faces whose normals are turned into the world without changing angles: the light is
// then in the mesh's space. Eight faces at a time, each as Shade gives it.
SKELVANE_VECTOR_CLONES
void ShadeFaces(size_t n, const Point3* normals, Point3 light, ShadeChannels colour, PixelColor* shades) {
  static_assert(sizeof(Point3) == 3 * sizeof(float));
  const float* xyz = &normals[0].x;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    FloatLanes v0, v1, v2;
    std::memcpy(&v0, xyz + 3 * i, sizeof v0);
    std::memcpy(&v1, xyz + 3 * i + 8, sizeof v1);
    std::memcpy(&v2, xyz + 3 * i + 16, sizeof v2);
    const FloatLanes x = __builtin_shufflevector(__builtin_shufflevector(v0, v1, 0, 3, 6, 9, 12, 15, 0, 0), v2, 0, 1, 2,
                                                 3, 4, 5, 10, 13);
    const FloatLanes y = __builtin_shufflevector(__builtin_shufflevector(v0, v1, 1, 4, 7, 10, 13, 0, 0, 0), v2, 0, 1, 2,
                                                 3, 4, 8, 11, 14);
    const FloatLanes z = __builtin_shufflevector(__builtin_shufflevector(v0, v1, 2, 5, 8, 11, 14, 0, 0, 0), v2, 0, 1, 2,
                                                 3, 4, 9, 12, 15);
    const FloatLanes cosine = x * light.x + y * light.y + z * light.z;
    const FloatLanes along = reinterpret_cast<FloatLanes>(reinterpret_cast<IntLanes>(cosine) & 0x7fffffff);
    const FloatLanes intensity = kAmbient + (1.0f - kAmbient) * (along < 1.0f ? along : 1.0f);
    const float channels[3] = {colour.red, colour.green, colour.blue};
    IntLanes shade = {};
    for (int k = 0; k < 3; ++k) {
      const FloatLanes shaded = channels[k] * intensity;
      const FloatLanes limited = shaded < 255.0f ? shaded : 255.0f;
      const IntLanes whole = __builtin_convertvector(limited, IntLanes);
      shade |= (whole - (limited - __builtin_convertvector(whole, FloatLanes) >= 0.5f)) << (8 * k);  // true is -1
    }
    std::memcpy(shades + i, &shade, sizeof shade);
  }
  for (; i < n; ++i) shades[i] = Shade(colour, DotProd(normals[i], light));
}

}  // namespace

const Point3 kWorldLightDirection = Normalized(Point3(0.35f, 0.45f, 0.82f));

PixelColor ShadeFlat(WireColor colour, float cosine) { return Shade(ShadeChannels(colour), cosine); }

namespace {

// The light in the space of a mesh placed by m, for normals turned into the world without changing angles.
Point3 LightInMeshSpace(const Matrix3& m) {
  if (IsIdentityLinear(m)) return kWorldLightDirection;
  // A normal n of the mesh points along n * M^-T in the world; with angles kept, along n * M.
  const Point3 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2);
  return Normalized(
      Point3(DotProd(kWorldLightDirection, r0), DotProd(kWorldLightDirection, r1), DotProd(kWorldLightDirection, r2)));
}

}  // namespace

bool ShadeMeshFaces(const ClusteredMesh& mesh, const Matrix3& objectTM, WireColor colour,
                    std::vector<PixelColor>* shades) {
  shades->clear();
  if (!KeepsAngles(objectTM)) return false;
  shades->resize(mesh.FaceCount());
  ShadeFaces(mesh.FaceCount(), mesh.normals.data(), LightInMeshSpace(objectTM), ShadeChannels(colour), shades->data());
  return true;
}

void Rasterizer::Begin(FrameImage* target, const ViewSetup& view, PixelColor background) {
  assert(target);
  Begin(target, view, background, 0, target->height);
}

void Rasterizer::Begin(FrameImage* target, const ViewSetup& view, PixelColor background, int top, int bottom) {
  assert(target && target->width == view.width && target->height == view.height);
  image_ = target;
  view_ = view;
  target_.Begin(target, top, bottom, background);
}

void Rasterizer::DrawMesh(const Mesh& mesh, const Matrix3& objectTM, WireColor colour) {
  const ClusteredMesh clustered = ClusterMesh(mesh);
  const MeshDraw draw{&clustered, objectTM, colour};
  DrawMeshes(&draw, 1);
}

void Rasterizer::DrawMeshes(const MeshDraw* draws, size_t count) {
  assert(image_);
  Plane planes[8];
  ViewPlanes(view_, planes);
  // A band of the frame's rows rejects the clusters outside it too; whether a cluster needs clip codes is
  // still decided by the whole view, so that a band draws its rows as the whole frame does.
  int planeCount = 6;
  if (target_.Top() > 0 || target_.Bottom() < view_.height) {
    BandPlanes(view_, target_.Top(), target_.Bottom(), planes + 6);
    planeCount = 8;
  }
  placed_.resize(count);
  visible_.clear();
  Plane local[8];
  for (uint32_t d = 0; d < count; ++d) {
    const MeshDraw& draw = draws[d];
    Placed& placed = placed_[d];
    const Matrix3& m = draw.objectTM;
    // Meshes placed alike one after the other (an imported model's all stand at the identity) are placed
    // once: the same numbers from the same transform.
    if (d > 0 && std::memcmp(&m, &draws[d - 1].objectTM, sizeof m) == 0) {
      placed = placed_[d - 1];
    } else {
      placed.toCamera = Multiply(m, view_.worldToCamera);
      placed.keepsAngles = KeepsAngles(m);
      placed.light = LightInMeshSpace(m);
      if (!IsIdentityLinear(m)) {
        const Point3 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2);
        placed.cofactor[0] = CrossProd(r1, r2);
        placed.cofactor[1] = CrossProd(r2, r0);
        placed.cofactor[2] = CrossProd(r0, r1);
      }
      for (int k = 0; k < planeCount; ++k) local[k] = PlaneInMeshSpace(planes[k], placed.toCamera);
    }
    const ClusteredMesh& mesh = *draw.mesh;
    for (uint32_t c = 0; c < mesh.clusters.size(); ++c) {
      const MeshCluster& cluster = mesh.clusters[c];
      bool outside = false, inside = true;
      float nearest = 0;
      for (int k = 0; k < planeCount && !outside; ++k) {
        const Point3& n = local[k].normal;
        const float centre = DotProd(n, cluster.centre) + local[k].offset;
        const float radius = std::fabs(n.x) * cluster.halfSize.x + std::fabs(n.y) * cluster.halfSize.y +
                             std::fabs(n.z) * cluster.halfSize.z;
        // Rounding must never cut off a cluster a point of which the per-vertex test keeps.
        const float tolerance = 1e-5f * (std::fabs(centre) + radius + std::fabs(local[k].offset));
        if (!std::isfinite(centre) || !std::isfinite(radius)) {
          inside = false;
          continue;
        }
        if (centre + radius < -tolerance) outside = true;
        if (centre - radius <= tolerance && k < 6) inside = false;
        if (k == 0) nearest = centre - radius + view_.nearClip;
      }
      if (outside) continue;
      // Far out of the view volume's depth range a point may be too large to compute with.
      if (inside && !(view_.farClip < kPointLimit * 1e-3f)) inside = false;
      visible_.push_back({nearest, d, c, !inside});
    }
  }
  // Ties keep the order of the draws, so that every band of a frame draws its clusters in the same order.
  std::sort(visible_.begin(), visible_.end(), [](const VisibleCluster& a, const VisibleCluster& b) {
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return a.draw != b.draw ? a.draw < b.draw : a.cluster < b.cluster;
  });
  for (const VisibleCluster& visible : visible_) {
    const MeshDraw& draw = draws[visible.draw];
    const Placed& placed = placed_[visible.draw];
    if (!ClusterHidden(placed, draw.mesh->clusters[visible.cluster])) DrawCluster(draw, placed, visible);
  }
}

bool ClusterOnScreen(const Matrix3& m, const MeshCluster& cluster, const ViewSetup& view, ClusterScreenBox* box) {
  const Point3 centre = m.PointTransform(cluster.centre);
  const Point3 h = cluster.halfSize;
  Point3 reach;
  for (int axis = 0; axis < 3; ++axis) {
    const float along =
        std::fabs(m.GetRow(0)[axis]) * h.x + std::fabs(m.GetRow(1)[axis]) * h.y + std::fabs(m.GetRow(2)[axis]) * h.z;
    reach[axis] = along;
  }
  const float nearDepth = -(centre.z + reach.z), farDepth = -(centre.z - reach.z);
  if (!(nearDepth > view.nearClip) || !std::isfinite(farDepth)) return false;
  const float x0 = centre.x - reach.x, x1 = centre.x + reach.x;
  const float y0 = centre.y - reach.y, y1 = centre.y + reach.y;
  const float halfW = 0.5f * static_cast<float>(view.width), halfH = 0.5f * static_cast<float>(view.height);
  box->left = halfW + view.focalX * (x0 < 0 ? x0 / nearDepth : x0 / farDepth);
  box->right = halfW + view.focalX * (x1 > 0 ? x1 / nearDepth : x1 / farDepth);
  box->top = halfH - view.focalY * (y1 > 0 ? y1 / nearDepth : y1 / farDepth);
  box->bottom = halfH - view.focalY * (y0 < 0 ? y0 / nearDepth : y0 / farDepth);
  box->nearest = (1.0f / nearDepth) * 1.0001f;
  return true;
}

// Whether every pixel the cluster's box could cover already shows something nearer than all of it.
bool Rasterizer::ClusterHidden(const Placed& placed, const MeshCluster& cluster) const {
  ClusterScreenBox b;
  if (!ClusterOnScreen(placed.toCamera, cluster, view_, &b)) return false;
  const float limit = 2 * kGuardBand;
  if (!(b.left > -limit && b.right < limit + view_.width && b.top > -limit && b.bottom < limit + view_.height))
    return false;
  return target_.Hidden(static_cast<int>(std::floor(b.left)) - 1, static_cast<int>(std::floor(b.top)) - 1,
                        static_cast<int>(std::floor(b.right)) + 1, static_cast<int>(std::floor(b.bottom)) + 1,
                        b.nearest);
}

float Rasterizer::Cosine(const Placed& placed, const Point3& n) const {
  if (placed.keepsAngles) return DotProd(n, placed.light);
  const Point3 world = placed.cofactor[0] * n.x + placed.cofactor[1] * n.y + placed.cofactor[2] * n.z;
  const float length = Length(world);
  if (!(length > 0) || !std::isfinite(length)) return 2.0f;  // no direction: not drawn
  return DotProd(world, kWorldLightDirection) / length;
}

RasterVertex Rasterizer::Project(const Point3& p) const {
  const float inverseDepth = -1.0f / p.z;
  const float lowX = -kGuardBand * kSubpixelScale, highX = (view_.width + kGuardBand) * kSubpixelScale;
  const float lowY = -kGuardBand * kSubpixelScale, highY = (view_.height + kGuardBand) * kSubpixelScale;
  float x = (0.5f * static_cast<float>(view_.width) + view_.focalX * p.x * inverseDepth) * kSubpixelScale;
  float y = (0.5f * static_cast<float>(view_.height) - view_.focalY * p.y * inverseDepth) * kSubpixelScale;
  x = std::clamp(x, lowX, highX);
  y = std::clamp(y, lowY, highY);
  return {RoundToInt(x), RoundToInt(y), inverseDepth};
}

void Rasterizer::DrawCluster(const MeshDraw& draw, const Placed& placed, const VisibleCluster& visible) {
  const ClusteredMesh& mesh = *draw.mesh;
  const MeshCluster& cluster = mesh.clusters[visible.cluster];
  const size_t n = cluster.vertexCount;
  if (cameraX_.size() < n) {
    cameraX_.resize(n);
    cameraY_.resize(n);
    cameraZ_.resize(n);
    screenX_.resize(n);
    screenY_.resize(n);
    inverseDepth_.resize(n);
    codes_.resize(n);
  }

  const Matrix3& m = placed.toCamera;
  VertexStage stage;
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis) stage.m[3 * row + axis] = m.GetRow(row)[axis];
  stage.halfW = 0.5f * static_cast<float>(view_.width);
  stage.halfH = 0.5f * static_cast<float>(view_.height);
  stage.focalX = view_.focalX;
  stage.focalY = view_.focalY;
  stage.highX = (view_.width + kGuardBand) * kSubpixelScale;
  stage.highY = (view_.height + kGuardBand) * kSubpixelScale;
  float* cx = cameraX_.data();
  float* cy = cameraY_.data();
  float* cz = cameraZ_.data();
  const int32_t* sx = screenX_.data();
  const int32_t* sy = screenY_.data();
  const float* iw = inverseDepth_.data();
  TransformVertices(stage, n, mesh.x.data() + cluster.firstVertex, mesh.y.data() + cluster.firstVertex,
                    mesh.z.data() + cluster.firstVertex, cx, cy, cz, screenX_.data(), screenY_.data(),
                    inverseDepth_.data());
  const uint32_t* codes = codes_.data();
  if (visible.needsCodes) ClipCodes(stage, view_.nearClip, view_.farClip, n, cx, cy, cz, codes_.data());

  const ShadeChannels colour(draw.colour);
  const uint16_t* corners = mesh.corners.data() + static_cast<size_t>(cluster.firstFace) * 3;
  const Point3* normals = mesh.normals.data() + cluster.firstFace;
  const PixelColor* shades = draw.shades ? draw.shades + cluster.firstFace : nullptr;
  if (placed.keepsAngles && !shades) {
    if (shades_.size() < cluster.faceCount) shades_.resize(cluster.faceCount);
    ShadeFaces(cluster.faceCount, normals, placed.light, colour, shades_.data());
    shades = shades_.data();
  }
  Point3 polygon[kMaxClippedVertices];
  Point3 scratch[kMaxClippedVertices];
  // Views too large for the keys reach every face.
  const size_t words = (cluster.faceCount + 63) / 64;
  if (marks_.size() < words) marks_.resize(words);
  if (view_.width <= kKeyLimit && view_.height <= kKeyLimit) {
    if (keys_.size() < n) keys_.resize(n);
    CentreKeys(n, view_.width, view_.height, sx, sy, visible.needsCodes ? codes : nullptr, keys_.data());
    const CentreRange range{1, view_.width, target_.Top() + 1, target_.Bottom()};
    MarkDrawableFaces(range, cluster.faceCount, corners, keys_.data(), marks_.data());
  } else {
    std::fill(marks_.begin(), marks_.begin() + static_cast<ptrdiff_t>(words), ~uint64_t{0});
    if (cluster.faceCount % 64 != 0) marks_[words - 1] = (uint64_t{1} << (cluster.faceCount % 64)) - 1;
  }
  TriangleBatch batch;
  for (size_t word = 0; word < words; ++word)
    for (uint64_t bits = marks_[word]; bits != 0; bits &= bits - 1) {
      const uint32_t f = static_cast<uint32_t>(word * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
      const uint32_t i0 = corners[3 * f], i1 = corners[3 * f + 1], i2 = corners[3 * f + 2];
      unsigned any = 0;
      if (visible.needsCodes) {
        const unsigned c0 = codes[i0], c1 = codes[i1], c2 = codes[i2];
        if ((c0 & c1 & c2) != 0) continue;
        any = c0 | c1 | c2;
        if (any & kClipInvalid) continue;
      }
      PixelColor shade;
      if (placed.keepsAngles) {
        shade = shades[f];
      } else {
        const float cosine = Cosine(placed, normals[f]);
        if (cosine > 1.5f) continue;
        shade = Shade(colour, cosine);
      }
      if (!(any & kClipBeforeDrawing)) {
        batch.Add({sx[i0], sy[i0], iw[i0]}, {sx[i1], sy[i1], iw[i1]}, {sx[i2], sy[i2], iw[i2]}, shade);
        if (batch.Full()) target_.DrawTriangles(&batch);
        continue;
      }
      // Faces are drawn in their order, which decides between equal depths.
      target_.DrawTriangles(&batch);
      polygon[0] = Point3(cx[i0], cy[i0], cz[i0]);
      polygon[1] = Point3(cx[i1], cy[i1], cz[i1]);
      polygon[2] = Point3(cx[i2], cy[i2], cz[i2]);
      const int count = ClipPolygon(view_, any & kClipBeforeDrawing, polygon, 3, scratch);
      if (count < 3) continue;
      RasterVertex projected[kMaxClippedVertices];
      for (int k = 0; k < count; ++k) projected[k] = Project(polygon[k]);
      for (int k = 1; k + 1 < count; ++k) target_.DrawTriangle(projected[0], projected[k], projected[k + 1], shade);
    }
  target_.DrawTriangles(&batch);
}

}  // namespace host
