#include "platform/rig/OrbitRig.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace hc {
namespace {

// Frame-rate independent approach of `target`: after `timeConstant` seconds
// about 63 % of the gap is closed, whatever the frame rate.
float Damp(float current, float target, float timeConstant, float dt) {
  if (!(timeConstant > 0)) return target;
  return target + (current - target) * std::exp(-dt / timeConstant);
}
Vec3 Damp(Vec3 current, Vec3 target, float timeConstant, float dt) {
  if (!(timeConstant > 0)) return target;
  return target + (current - target) * std::exp(-dt / timeConstant);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float ReadAxis(const std::string& name) {
  if (!OrbitRig::axisHook || name.empty()) return 0;
  float v = OrbitRig::axisHook(name);
  return std::isfinite(v) ? v : 0;
}

// The places on the orbit the rig tries when the player's is blocked:
// degrees of heading and ring value added to the player's.
struct AvoidTry {
  float turn, rise;
};
constexpr AvoidTry kAvoidTries[] = {{0, 0.25f},   {0, 0.5f},    {40, 0.25f},   {-40, 0.25f}, {80, 0.25f},
                                    {-80, 0.25f}, {130, 0.25f}, {-130, 0.25f}, {180, 0.25f}, {40, 0},
                                    {-40, 0},     {0, -0.5f},   {60, -0.5f},   {-60, -0.5f}};

bool Within(const SceneObject* o, const SceneObject* root) {
  return o && root && (o == root || o->IsChildOf(*root));
}

constexpr float kMaxPitch = 72;  // degrees above the look point's horizontal

// Metres a 60 Hz frame may hop over what the camera is caught on: well
// under what reads as a jump, and about a wall with the ball on either side.
constexpr float kMostHop = 0.45f;

float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  return (d < 0 ? d + 360.0f : d) - 180.0f;
}

// An offset from the look point as heading (degrees about world up, as
// atan2(x, z)), pitch (degrees above the horizontal) and length.
struct Polar {
  float yaw, pitch, length;
};
Polar ToPolar(Vec3 o) {
  float flat = std::hypot(o.x, o.z);
  return {glm::degrees(std::atan2(o.x, o.z)), glm::degrees(std::atan2(o.y, flat)), glm::length(o)};
}
Vec3 FromPolar(Polar p) {
  float y = glm::radians(p.yaw), e = glm::radians(p.pitch);
  return p.length * Vec3(std::cos(e) * std::sin(y), std::sin(e), std::cos(e) * std::cos(y));
}

}  // namespace

OrbitRig::AxisHook OrbitRig::axisHook = &OrbitRig::DefaultAxis;

float OrbitRig::DefaultAxis(const std::string& axisName) { return TouchInput::GetAxis(axisName); }

void OrbitRig::Describe(TypeBuilder<OrbitRig>& t) {
  t.Field("follow", &OrbitRig::follow)
      .Field("lookAt", &OrbitRig::lookAt)
      .Field("camera", &OrbitRig::camera)
      .Field("xAxisName", &OrbitRig::xAxisName)
      .Field("yAxisName", &OrbitRig::yAxisName)
      .Field("xSpeed", &OrbitRig::xSpeed)
      .Field("ySpeed", &OrbitRig::ySpeed)
      .Field("invertX", &OrbitRig::invertX)
      .Field("invertY", &OrbitRig::invertY)
      .Field("topHeight", &OrbitRig::topHeight)
      .Field("topRadius", &OrbitRig::topRadius)
      .Field("middleHeight", &OrbitRig::middleHeight)
      .Field("middleRadius", &OrbitRig::middleRadius)
      .Field("bottomHeight", &OrbitRig::bottomHeight)
      .Field("bottomRadius", &OrbitRig::bottomRadius)
      .Field("heading", &OrbitRig::heading)
      .Field("verticalValue", &OrbitRig::verticalValue)
      .Field("lookAtOffset", &OrbitRig::lookAtOffset)
      .Field("damping", &OrbitRig::damping)
      .Field("avoidObstacles", &OrbitRig::avoidObstacles)
      .Field("collisionRadius", &OrbitRig::collisionRadius)
      .Field("collisionLayers", &OrbitRig::collisionLayers)
      .Field("minDistance", &OrbitRig::minDistance)
      .Field("recoverTime", &OrbitRig::recoverTime)
      .Field("avoidTime", &OrbitRig::avoidTime)
      .Field("xDragAxisName", &OrbitRig::xDragAxisName)
      .Field("yDragAxisName", &OrbitRig::yDragAxisName)
      .Field("xDragSpeed", &OrbitRig::xDragSpeed)
      .Field("yDragSpeed", &OrbitRig::yDragSpeed)
      .Field("moveXAxisName", &OrbitRig::moveXAxisName)
      .Field("moveYAxisName", &OrbitRig::moveYAxisName)
      .Field("glideTime", &OrbitRig::glideTime)
      .Field("maxSpeed", &OrbitRig::maxSpeed)
      .Field("maxTurnSpeed", &OrbitRig::maxTurnSpeed)
      .Field("maxViewTurnSpeed", &OrbitRig::maxViewTurnSpeed)
      .Field("cutDistance", &OrbitRig::cutDistance)
      .Field("fadeClutter", &OrbitRig::fadeClutter)
      .Field("fadeOpacity", &OrbitRig::fadeOpacity)
      .Field("fadeTime", &OrbitRig::fadeTime)
      .Field("fadeRadius", &OrbitRig::fadeRadius)
      .Field("swingBehind", &OrbitRig::swingBehind)
      .Field("swingDelay", &OrbitRig::swingDelay)
      .Field("swingSpeed", &OrbitRig::swingSpeed)
      .Field("swingMinSpeed", &OrbitRig::swingMinSpeed)
      .Operation("SetFollow", &OrbitRig::SetFollow)
      .Operation("SetLookAt", &OrbitRig::SetLookAt)
      .Operation("Cut", &OrbitRig::Cut);
}

void OrbitRig::CutFor(const SceneObject& target) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  for (OrbitRig* rig : e->FindComponents<OrbitRig>())
    if (rig->follow.Get() == &target) rig->Cut();
}

void OrbitRig::SetFollow(SceneObject* target) { follow = target; }
void OrbitRig::SetLookAt(SceneObject* target) { lookAt = target; }

SceneObject* OrbitRig::CameraObject() const {
  if (SceneObject* c = camera.Get()) return c;
  if (Owner().CompareTag("MainCamera")) return &Owner();
  if (SceneObject* child = Owner().Child(0)) return child;
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindWithTag("MainCamera") : nullptr;
}

Vec2 OrbitRig::RingAt(float v) const {
  v = std::clamp(std::isfinite(v) ? v : 0.5f, 0.0f, 1.0f);
  Vec2 bottom(bottomHeight, bottomRadius), middle(middleHeight, middleRadius), top(topHeight, topRadius);
  return v < 0.5f ? glm::mix(bottom, middle, v * 2) : glm::mix(middle, top, (v - 0.5f) * 2);
}

float OrbitRig::SweepRadius(const SceneObject& cam) const {
  if (collisionRadius > 0) return collisionRadius;
  if (const Camera* c = cam.GetComponent<Camera>()) {
    // Half the near plane's diagonal: the ball holds the whole plane. The
    // plane is taken at the reference screen's 16:9 whatever the window's
    // shape, so where the camera goes, and with it where the stick steers
    // the cat, is the same in any window, headless and in a replay; a
    // narrower window's plane is held with room to spare.
    float n = c->nearClipPlane > 0 ? c->nearClipPlane : 0.1f;
    float halfH = c->orthographic ? c->orthographicSize : n * std::tan(glm::radians(c->fieldOfView) * 0.5f);
    float halfW = halfH * (16.0f / 9.0f);
    float r = std::sqrt(halfW * halfW + halfH * halfH + (c->orthographic ? n * n : 0.0f));
    if (std::isfinite(r) && r > 0) return std::clamp(r, 0.02f, 0.5f);
  }
  return 0.12f;
}

// The farthest any of the target's solid colliders reaches from the look
// point, from the bounding ball of each shape.
float OrbitRig::TargetReach(const SceneObject& target, Vec3 look) const {
  // The colliders are looked up again only when the hierarchy changed.
  if (reachOf_ != target.GetHandle() || reachVersion_ != SceneObject::StructureVersion()) {
    reachColliders_ = target.GetComponentsInChildren<Collider>();
    reachOf_ = target.GetHandle();
    reachVersion_ = SceneObject::StructureVersion();
  }
  float reach = 0;
  for (const Collider* c : reachColliders_) {
    if (!c->IsEnabled() || c->isTrigger) continue;
    const SceneObject& o = c->Owner();
    Vec3 scale = glm::abs(o.LossyScale());
    ShapeDesc shape;
    if (!c->BuildShape(scale, shape).empty()) continue;
    float r = 0;
    switch (shape.kind) {
      case ShapeDesc::Kind::Box: r = glm::length(shape.halfExtents); break;
      case ShapeDesc::Kind::Sphere: r = shape.radius; break;
      case ShapeDesc::Kind::Capsule: r = std::max(shape.height * 0.5f, shape.radius); break;
      case ShapeDesc::Kind::Mesh:
        for (Vec3 v : shape.vertices) r = std::max(r, glm::length(v));
        break;
    }
    float d = glm::length(o.TransformPoint(c->center) - look) + r;
    if (std::isfinite(d)) reach = std::max(reach, d);
  }
  return reach;
}

float OrbitRig::FreeDistance(Vec3 from, Vec3 dir, float distance, float radius) const {
  // Whatever the sweep depends on beyond its numbers: the world it meets,
  // the targets it steps over and the ball its inside checks use.
  const PhysicsSystem* physics = PhysicsSystem::Current();
  const SceneObject* a = follow.Get();
  const SceneObject* b = lookAt.Get();
  SweptWorld world{physics ? physics->QueryVersion() : 0, SceneObject::StructureVersion(),
                   a ? a->GetHandle() : Handle{}, b ? b->GetHandle() : Handle{}, collisionLayers,
                   a ? a->layer : 0, ball_};
  if (!physics || !(world == sweptWorld_)) {
    sweptCount_ = sweptNext_ = 0;
    sweptWorld_ = world;
  }
  // Asked again with the very same numbers: the same answer (bit for bit, so
  // NaN never matches and is swept again).
  for (std::size_t i = 0; i < sweptCount_; ++i) {
    const Swept& s = swept_[i];
    if (s.from == from && s.dir == dir && s.distance == distance && s.radius == radius) return s.free;
  }
  float free = SweptDistance(from, dir, distance, radius);
  // Full, the oldest answer makes room: the way asked again is most often
  // one asked lately.
  if (sweptCount_ < std::size(swept_)) swept_[sweptCount_++] = {from, dir, distance, radius, free};
  else swept_[sweptNext_++ % std::size(swept_)] = {from, dir, distance, radius, free};
  return free;
}

float OrbitRig::SweptDistance(Vec3 from, Vec3 dir, float distance, float radius) const {
  const SceneObject* a = follow.Get();
  const SceneObject* b = lookAt.Get();
  // The targets' own colliders sit right at the start of the sweep; they are
  // stepped over, a few times at most (a cat made of several shapes). The
  // closest distance keeps the camera out of them.
  float travelled = 0;
  for (int i = 0; i < 8 && travelled < distance; ++i) {
    RaycastHit hit;
    if (!Physics::SphereCast(from + dir * travelled, radius, dir, distance - travelled, hit,
                             static_cast<uint32_t>(collisionLayers)))
      return distance;
    if (!Within(hit.object, a) && !Within(hit.object, b)) return travelled + hit.distance;
    const float before = travelled + hit.distance;
    travelled = before + 0.01f;
    // A sweep does not see what its ball starts in: past the target's body,
    // pressed against a wall, the ball may already be in the wall.
    uint32_t others = static_cast<uint32_t>(collisionLayers);
    if (a) others &= ~(1u << (a->layer & 31));
    if (Inside(from + dir * travelled, others)) return before;
  }
  // Still in the targets' shapes after every step: free only as far as seen.
  return std::min(travelled, distance);
}

Vec3 OrbitRig::OrbitPoint(Vec3 center, float h, float v) const {
  Vec2 ring = RingAt(v);
  float r = glm::radians(h);
  return center + Vec3(-std::sin(r) * ring.y, ring.x, -std::cos(r) * ring.y);
}

// Where the player's orbit is blocked closer than the comfortable share of
// its length, a few other places on the orbit are tried: higher, then round
// either side, then lower; each is scored by how much of its way out is free
// against how far it strays from where the player put the camera. Rising is
// cheap (the top ring looks down past most furniture), swinging round costs
// more, going lower most. The winner is eased to, not jumped to.
void OrbitRig::Avoid(const Placement& p, float dt, bool lockTurn) {
  constexpr float kComfort = 0.8f;  // share of the orbit that must be free to leave it be
  // The same place comes up more than once a call (the way it is already
  // going is also one of the tries, and the last check asks again); the
  // world does not move in between, so its sweep is run only once.
  struct Asked {
    float turn, rise, share;
  };
  Asked asked[std::size(kAvoidTries) + 3];
  std::size_t askedCount = 0;
  auto sweptShare = [&](float turn, float rise) {
    float v = std::clamp(verticalValue + rise, 0.0f, 1.0f);
    Vec3 out = OrbitPoint(p.center, heading + turn, v) - p.origin;
    float full = glm::length(out);
    if (!(full > 1e-4f) || !std::isfinite(full)) return 1.0f;
    float free = FreeDistance(p.origin, out / full, full, ball_);
    if (free < closest_) return -1.0f;  // the camera would have to come too close
    return std::min(free / full, 1.0f);
  };
  auto freeShare = [&](float turn, float rise) {
    for (std::size_t i = 0; i < askedCount; ++i)
      if (asked[i].turn == turn && asked[i].rise == rise) return asked[i].share;
    float share = sweptShare(turn, rise);
    if (askedCount < std::size(asked)) asked[askedCount++] = {turn, rise, share};
    return share;
  };
  float own = freeShare(0, 0);
  if (own >= kComfort) {
    wantTurn_ = wantRise_ = 0;
  } else {
    float best = own >= 0 ? own : -10.0f;
    float bestTurn = 0, bestRise = 0;
    auto scoreOf = [&](float share, float turn, float rise) {
      float v = std::clamp(verticalValue + rise, 0.0f, 1.0f);
      float dv = v - verticalValue;
      float score = share - 0.25f * std::abs(turn) / 180.0f - (dv >= 0 ? 0.1f * dv : 0.4f * -dv);
      // Staying with the way it is already going keeps it from flickering.
      if (std::abs(turn - wantTurn_) < 1 && std::abs(rise - wantRise_) < 0.01f) score += 0.05f;
      return score;
    };
    auto consider = [&](float turn, float rise) {
      // A place that could not win even with its whole way free is not
      // swept: the score only grows with the free share, which is at most 1.
      if (!(scoreOf(1.0f, turn, rise) > best)) return;
      float share = freeShare(turn, rise);
      if (share < 0) return;
      float score = scoreOf(share, turn, rise);
      if (score > best) {
        best = score;
        bestTurn = turn;
        bestRise = rise;
      }
    };
    if (lockTurn) {
      // The player steers or turns the orbit: the turn the rig has added
      // stays as it is, only the height may change.
      bestTurn = avoidTurn_;
      for (float rise : {0.25f, 0.5f, 1.0f, -0.5f}) consider(avoidTurn_, rise);
    } else {
      if (wantTurn_ != 0 || wantRise_ != 0) consider(wantTurn_, wantRise_);
      for (const AvoidTry& t : kAvoidTries) consider(t.turn, t.rise);
    }
    wantTurn_ = bestTurn;
    wantRise_ = bestRise;
  }
  if (lockTurn) wantTurn_ = avoidTurn_;
  // Eased even where the camera is boxed in on this side: the glide below
  // takes it round, and what is in the way meanwhile is faded.
  float k = avoidTime > 0 ? 1 - std::exp(-dt / avoidTime) : 1;
  avoidTurn_ += (wantTurn_ - avoidTurn_) * k;
  avoidRise_ += (wantRise_ - avoidRise_) * k;
}

void OrbitRig::Place(Placement& p, bool snap, float dt, bool realPass) {
  if (snap) p.pullIn = 0;
  const Vec3 look = p.origin;
  const float v = std::clamp(verticalValue + avoidRise_, 0.0f, 1.0f);
  Vec3 wanted = OrbitPoint(p.center, heading + avoidTurn_, v);
  Vec3 out = wanted - look;
  float full = glm::length(out);
  if (!(full > 1e-4f) || !Finite(out)) {
    p.goal = p.position = p.last = wanted;
    p.rotation = LookRotation(p.look - wanted);
    return;
  }
  Vec3 dir = out / full;
  // The orbit itself may pass closer than the closest distance (a low ring
  // right behind a tall target): then the camera stands off along its line.
  const float reach = std::max(full, closest_);
  float free = reach;
  if (avoidObstacles) free = FreeDistance(look, dir, reach, ball_);
  float needed = reach - free;  // how far in the camera must come this frame
  p.pullIn = needed >= p.pullIn ? needed : Damp(p.pullIn, needed, recoverTime, dt);
  // The camera stops at the target's size; only when even that is blocked
  // (boxed in on every side) does it come closer, against the obstacle
  // rather than inside it, while the avoidance takes it elsewhere.
  p.pullIn = std::clamp(p.pullIn, 0.0f, std::max(reach - closest_, needed));
  p.pullIn = std::min(p.pullIn, reach);
  p.goal = look + dir * (reach - p.pullIn);
  // Too close to the target, or inside something after all (the sweep
  // cannot see what its ball starts in): the best open place is where it
  // heads for now, and what the avoidance eases to from here on.
  if (avoidObstacles && (reach - p.pullIn < closest_ - 1e-3f || Inside(p.goal))) {
    float turn = 0, rise = 0;
    Vec3 open;
    if (OpenPlace(p, open, turn, rise)) {
      p.goal = open;
      if (realPass) {
        wantTurn_ = turn;
        wantRise_ = rise;
      }
    } else if (!snap && !Inside(p.last) && glm::length(p.last - p.look) >= closest_) {
      // Nowhere open at all (the look point itself wedged under furniture):
      // the camera holds where it was, which was clear, until a way opens.
      p.goal = p.last;
    }
  }
}

Vec3 OrbitRig::MoveBall(Vec3 from, Vec3 to) const {
  const uint32_t layers = static_cast<uint32_t>(collisionLayers) | (1u << kIgnoreRaycastLayer);
  Vec3 at = from;
  for (int i = 0; i < 6; ++i) {
    Vec3 way = to - at;
    float length = glm::length(way);
    if (!(length > 1e-5f)) return at;
    Vec3 dir = way / length;
    RaycastHit hit;
    if (!Physics::SphereCast(at, ball_ * 0.95f, dir, length, hit, layers)) return to;
    if (hit.distance < 1e-3f && glm::dot(hit.normal, dir) >= -1e-3f) {
      // Resting on a face it leaves or slides along: off it by a hair, and
      // the way is asked again.
      at += hit.normal * 0.002f;
      continue;
    }
    at += dir * std::max(hit.distance - 0.002f, 0.0f);
    // Slide: what is left of the way, along the face.
    Vec3 rest = to - at;
    to = at + rest - hit.normal * glm::dot(rest, hit.normal);
  }
  return at;
}

bool OrbitRig::HopIntoSight(const Placement& p, Vec3 at, float dt, Vec3& out) const {
  const Vec3 way = at - p.origin;
  const float length = glm::length(way);
  if (!(length > 1e-4f) || !std::isfinite(length)) return false;
  const Vec3 dir = way / length;
  const float seen = FreeDistance(p.origin, dir, length, ball_);
  // In sight already; or the near side is about at the cat, where the
  // avoidance rather takes it up or round.
  if (seen >= length - 0.02f || seen < closest_ + ball_) return false;
  const Vec3 near = p.origin + dir * seen;
  if (glm::length(near - p.position) > kMostHop * std::max(1.0f, dt * 60.0f) || Inside(near)) return false;
  out = near;
  return true;
}

bool OrbitRig::HopThrough(const Placement& p, Vec3 at, float dt, Vec3& out) const {
  const float most = kMostHop * std::max(1.0f, dt * 60.0f);
  const float step = std::max(ball_ * 0.25f, 0.01f);
  // Towards where it wants to be, else towards the look point: both lie on
  // the target's side of whatever it is caught on. A wall met at a slant is
  // thicker that way than straight across, so the level ways that lead
  // nearer the wanted place are tried too, and up (a wall top).
  const Vec3 toGoal = p.goal - at;
  Vec3 ways[5] = {toGoal, p.origin - at, Vec3(0, 1, 0)};
  int count = 3;
  for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 0, 1)}) ways[count++] = glm::dot(toGoal, axis) >= 0 ? axis : -axis;
  for (int w = 0; w < count; ++w) {
    float length = glm::length(ways[w]);
    if (!(length > 1e-4f) || !std::isfinite(length)) continue;
    Vec3 dir = ways[w] / length;
    if (w >= 2) length = most;
    bool passed = false;  // into the obstacle yet
    for (float s = step; s <= std::min(length, most); s += step) {
      Vec3 q = at + dir * s;
      if (glm::length(q - p.position) > most) break;
      // Not onto the cat: the avoidance keeps it farther out than that.
      if (glm::length(q - p.look) < closest_ + ball_) break;
      if (Inside(q)) {
        passed = true;
      } else if (passed) {
        out = q;
        return true;
      }
    }
  }
  return false;
}

void OrbitRig::Glide(Placement& p, bool snap, float dt, float playerTurn) const {
  if (snap || !Finite(p.position) || !(dt > 0)) {
    p.position = p.goal;
    p.blocked = 0;
  } else {
    // Round the look point: where it stood, carried along with the orbit
    // center (which trails the target smoothly) and turned by the player's
    // own turn of this frame, which it takes at once.
    const Vec3 pivot = p.look;
    Polar now = ToPolar(p.position + (p.center - p.lastCenter) - pivot);
    now.yaw += playerTurn;
    Polar want = ToPolar(p.goal - pivot);
    if (now.length < 1e-4f) now = want;
    const float k = glideTime > 0 ? 1 - std::exp(-dt / glideTime) : 1;
    auto toward = [&](float gap, float most) { return std::clamp(gap * k, -most, most); };
    // Straight above or below the look point, the heading means nothing:
    // the wanted one is taken.
    if (std::abs(now.pitch) > 89.5f) now.yaw = want.yaw;
    Polar next = now;
    next.yaw += toward(WrapDegrees(want.yaw - now.yaw), maxTurnSpeed * dt);
    next.pitch += toward(want.pitch - now.pitch, maxTurnSpeed * dt);
    next.length += toward(want.length - now.length, maxSpeed * dt);
    // Never right above the look point, where the least step turns the
    // picture round.
    next.pitch = std::min(next.pitch, kMaxPitch);
    Vec3 free = pivot + FromPolar(next);
    // Straight at where it wants to be, through whatever is in the way, at
    // the glide's pace: the wanted place is always on the target's side.
    auto straight = [&] {
      Vec3 way = p.goal - p.position;
      float length = glm::length(way), most = maxSpeed * dt;
      return length > most ? p.position + way * (most / length) : p.goal;
    };
    if (!avoidObstacles) {
      p.position = free;
      p.blocked = 0;
    } else if (Inside(p.position)) {
      // Something moved into the camera where it stood: over it to the cat's
      // side if that is a short way, else out towards the wanted place with
      // no sweep (a sweep cannot leave what it starts in).
      Vec3 over;
      p.position = HopIntoSight(p, p.position, dt, over) || HopThrough(p, p.position, dt, over) ? over : straight();
      p.blocked = 0;
    } else {
      Vec3 moved = MoveBall(p.position, free);
      // The short way round the look point may lead into a wall behind the
      // camera (pressed into a corner, the wanted place gone over to the
      // cat's far side): the long way round is taken when that one is open,
      // rather than staying pinned there while the cat walks into it.
      const float gap = WrapDegrees(want.yaw - now.yaw);
      if (glm::length(moved - free) > 0.05f && std::abs(gap) > 60) {
        Polar other = next;
        const float longWay = gap > 0 ? gap - 360 : gap + 360;
        other.yaw = now.yaw + toward(longWay, maxTurnSpeed * dt);
        const Vec3 round = pivot + FromPolar(other);
        const Vec3 there = MoveBall(p.position, round);
        if (glm::length(there - round) <= 0.05f && !Inside(there)) {
          free = round;
          moved = there;
        }
      }
      // A sweep grazing a thin edge (a pole's corner) may let the ball end
      // a hair inside it, and a camera inside goes on through: it rather
      // stays where it stood, which was clear.
      if (Inside(moved)) moved = p.position;
      // Held fast where it stands (in the crease of a wall and a pole the
      // way round the look point leads into): it heads straight for where
      // it wants to be instead, sliding along what it meets, when that
      // gets it nearer; held there, it would at last glide on through.
      if (glm::length(moved - p.position) < 0.01f && glm::length(free - p.position) > 0.02f) {
        const Vec3 ahead = MoveBall(p.position, straight());
        if (!Inside(ahead) && glm::length(ahead - p.goal) < glm::length(p.position - p.goal) - 0.005f) moved = ahead;
      }
      // Held up is not stuck: a wall it slides along on its way is fine. It
      // is stuck when what holds it stands between it and where it wants to
      // be (behind a corner, the target gone on round it).
      const bool heldUp = glm::length(moved - free) > 0.05f;
      bool stuck = heldUp && glm::length(MoveBall(moved, p.goal) - p.goal) > 0.05f;
      p.blocked = stuck ? p.blocked + dt : 0;
      Vec3 over;
      if (heldUp && HopIntoSight(p, moved, dt, over)) {
        // Caught on something that hides the look point (a pole it came to
        // rest on, a wall top it rose over): a camera left there would trail
        // behind it until it glided through, so it steps over to the near
        // side along its line to the look point.
        p.position = over;
        p.blocked = 0;
      } else if (stuck && HopThrough(p, moved, dt, over)) {
        // Held up short of the wanted place by a wall or a pole it is
        // pressed against (outside the house, the cat gone in by a door):
        // over it, rather than along its far side the long way round.
        p.position = over;
        p.blocked = 0;
      } else {
        p.position = moved;
      }
      if (p.blocked > 0.6f) {
        // Nothing on the trail it can reach either: it glides on through
        // rather than lose the target; what it passes is faded meanwhile.
        p.position = straight();
      } else if (p.blocked > 0.2f) {
        // Stuck: it goes the way the target went, to the latest place on
        // the trail it can reach straight, gliding all the same.
        for (int i = 0; i < p.trailCount; ++i) {
          Vec3 at = p.trail[(p.trailHead - 1 - i + 2 * std::size(p.trail)) % std::size(p.trail)];
          // Where the target stood a moment ago may be right beside it now:
          // not a place for the camera.
          if (glm::length(at - p.look) < closest_ + ball_) continue;
          if (glm::length(MoveBall(moved, at) - at) > 0.02f) continue;
          Vec3 way = at - moved;
          float length = glm::length(way);
          float step = std::min(length, maxSpeed * dt);
          if (length > 1e-4f) p.position = MoveBall(moved, moved + way * (step / length));
          if (glm::length(p.position - moved) > 0.2f * step) p.blocked = std::min(p.blocked, 0.4f);
          break;
        }
      }
    }
  }
  if (!Finite(p.position)) p.position = p.goal;
  p.lastCenter = p.center;
  p.trailClock += dt;
  if (snap) p.trailCount = 0;
  if (snap || p.trailClock >= 0.1f) {
    p.trailClock = 0;
    p.trail[p.trailHead] = p.look;
    p.trailHead = (p.trailHead + 1) % static_cast<int>(std::size(p.trail));
    p.trailCount = std::min(p.trailCount + 1, static_cast<int>(std::size(p.trail)));
  }
  // The picture faces the look point, turning at most so fast beyond the
  // player's own turn.
  Quat face = LookRotation(p.look - p.position);
  if (snap || !(dt > 0)) {
    p.rotation = face;
  } else {
    Quat from = glm::angleAxis(glm::radians(playerTurn), Vec3(0, 1, 0)) * p.rotation;
    float angle = glm::degrees(2 * std::acos(std::clamp(std::abs(glm::dot(from, face)), 0.0f, 1.0f)));
    float most = maxViewTurnSpeed * dt;
    p.rotation = angle > most && angle > 0 ? glm::slerp(from, face, most / angle) : face;
  }
  p.last = p.position;
}

bool OrbitRig::Inside(Vec3 at, uint32_t layers) const {
  // A touch is not inside: the ball rests against faces by design.
  return Physics::CheckSphere(at, ball_ * 0.95f, layers);
}

bool OrbitRig::Inside(Vec3 at) const {
  // The cat's own layer counts here whatever the sweep skips.
  return Inside(at, static_cast<uint32_t>(collisionLayers) | (1u << kIgnoreRaycastLayer));
}

// Every place the avoidance knows, as far out as its way is free, scored as
// there; straight above the look point is the last resort.
bool OrbitRig::OpenPlace(const Placement& p, Vec3& out, float& turnOut, float& riseOut) const {
  float best = -1e9f;
  bool found = false;
  auto consider = [&](float turn, float rise, float penalty) {
    float v = std::clamp(verticalValue + rise, 0.0f, 1.0f);
    Vec3 way = OrbitPoint(p.center, heading + turn, v) - p.origin;
    float full = glm::length(way);
    if (!(full > 1e-4f) || !std::isfinite(full)) return;
    Vec3 dir = way / full;
    float reach = std::max(full, closest_);
    float free = FreeDistance(p.origin, dir, reach, ball_);
    if (free < closest_) return;
    Vec3 at = p.origin + dir * free;
    if (Inside(at)) return;
    float score = free / reach - 0.25f * std::abs(turn) / 180.0f - penalty;
    if (score > best) {
      best = score;
      found = true;
      out = at;
      turnOut = turn;
      riseOut = rise;
    }
  };
  consider(avoidTurn_, avoidRise_, 0);
  for (const AvoidTry& t : kAvoidTries) consider(t.turn, t.rise, t.rise < 0 ? 0.2f : 0.0f);
  if (found) return true;
  float up = FreeDistance(p.origin, Vec3(0, 1, 0), std::max(closest_, 1.2f), ball_);
  if (up >= closest_ && !Inside(p.origin + Vec3(0, up, 0))) {
    out = p.origin + Vec3(0, up, 0);
    turnOut = 0;
    riseOut = 1;
    return true;
  }
  // Wedged so that no way out of the look point is clear: a clear place
  // towards the orbit or above the target all the same, out of view behind
  // the furniture for a moment rather than inside it or the cat. Towards the
  // orbit it is a place on the cat's side of everything: out from the look
  // point, past what the look point itself is in, but never past a solid
  // met after that (a wall, the garden fence), where the camera could only
  // press against the near side while the cat walks into it.
  const SceneObject* target = follow.Get();
  uint32_t others = static_cast<uint32_t>(collisionLayers);
  if (target) others &= ~(1u << (target->layer & 31));
  const float step = std::max(ball_ * 0.5f, 0.02f);
  for (const AvoidTry& t : kAvoidTries) {
    float v = std::clamp(verticalValue + t.rise, 0.0f, 1.0f);
    Vec3 way = OrbitPoint(p.center, heading + t.turn, v) - p.look;
    float full = glm::length(way);
    if (!(full > 1e-4f) || !std::isfinite(full)) continue;
    bool cleared = false;  // out of what the look point is in
    for (float s = 0; s <= std::max(full, closest_) + 1e-4f; s += step) {
      Vec3 at = p.look + way * (s / full);
      if (Inside(at, others)) {
        if (cleared) break;
        continue;
      }
      cleared = true;
      if (s < closest_ || Inside(at)) continue;
      out = at;
      turnOut = t.turn;
      riseOut = t.rise;
      return true;
    }
  }
  for (float h : {0.8f, 1.2f, 1.8f, 2.5f}) {
    Vec3 at = p.center + Vec3(0, h, 0);
    if (glm::length(at - p.look) >= closest_ && !Inside(at)) {
      out = at;
      turnOut = 0;
      riseOut = 1;
      return true;
    }
  }
  return false;
}

void OrbitRig::Swing(const SceneObject& target, float dt, bool stickAllows) {
  Vec3 v(0);
  if (const PhysicsBody* body = target.GetComponent<PhysicsBody>()) v = body->velocity;
  else if (dt > 0) v = (target.Position() - lastTarget_) / dt;
  v.y = 0;
  if (!Finite(v)) v = Vec3(0);
  // Smoothed over a fifth of a second: a single stumble does not turn the view.
  float k = dt > 0 ? 1 - std::exp(-dt / 0.2f) : 0;
  targetVelocity_ += (v - targetVelocity_) * k;
  if (!swingBehind || !playerSwingBehind || idle_ < swingDelay || !stickAllows) return;
  float speed = glm::length(targetVelocity_);
  if (!(speed > swingMinSpeed)) return;
  float behind = glm::degrees(std::atan2(targetVelocity_.x, targetVelocity_.z));
  float delta = std::fmod(behind - heading + 540.0f, 360.0f) - 180.0f;
  // Gentle: faster the faster it runs, slowing as it comes round.
  float pace = std::clamp((speed - swingMinSpeed) / 1.5f, 0.0f, 1.0f);
  float rate = swingSpeed * pace * std::clamp(std::abs(delta) / 30.0f, 0.0f, 1.0f);
  float turn = std::clamp(delta, -rate * dt, rate * dt);
  heading = std::fmod(heading + turn + 360.0f, 360.0f);
}

void OrbitRig::Fade(const SceneObject& target, const SceneObject& cam, float dt) {
  if (!fadeWhenHeadless) {
    Engine* e = Engine::CurrentOrNull();
    const RenderSystem* drawing = e ? e->GetSystem<RenderSystem>() : nullptr;
    if (!drawing || drawing->IsHeadless()) return;
  }
  if (fadeClutter)
    blockers_.Find(cam.DrawnPosition(), drawn_.look, fadeRadius, kFadeShortBy, &target, between_);
  else
    between_.clear();
  for (MeshRenderer* m : between_) {
    auto it = std::find_if(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer == m->GetHandle(); });
    if (it == faded_.end()) faded_.push_back({m->GetHandle(), std::clamp(m->fade, 0.0f, 1.0f)});
  }
  const float k = fadeTime > 0 && dt > 0 ? 1 - std::exp(-dt / fadeTime) : 1;
  const float low = std::clamp(fadeOpacity, 0.0f, 1.0f);
  for (Faded& f : faded_) {
    auto* m = Ref<MeshRenderer>::FromHandle(f.renderer).Get();
    if (!m) {
      f.fade = 1;
      continue;
    }
    bool inWay = std::find(between_.begin(), between_.end(), m) != between_.end();
    float want = inWay ? low : 1.0f;
    f.fade += (want - f.fade) * k;
    if (!inWay && f.fade > 0.99f) f.fade = 1;
    m->fade = f.fade;
  }
  std::erase_if(faded_, [](const Faded& f) { return f.fade >= 1; });
}

void OrbitRig::OnLateFrame() {
  SceneObject* target = follow.Get();
  SceneObject* cam = CameraObject();
  if (!target || !cam) return;
  const float dt = Time::DeltaTime();

  // The orbit axes carry a stick's rate or a drag's distance, whichever is
  // larger; the drag axes say which it was.
  auto orbitInput = [&](const std::string& axis, const std::string& dragAxis, float rate, float perDrag) {
    float v = ReadAxis(axis), drag = ReadAxis(dragAxis);
    if (drag != 0 && std::abs(drag) >= std::abs(v) - 1e-6f) return drag * perDrag;
    return v * rate * dt;
  };
  const float sx = invertX ? -1.0f : 1.0f, sy = invertY ? -1.0f : 1.0f;
  const float turn = sx * orbitInput(xAxisName, xDragAxisName, xSpeed, xDragSpeed);
  const float rise = sy * orbitInput(yAxisName, yDragAxisName, ySpeed, yDragSpeed);
  const bool orbiting = turn != 0 || rise != 0;
  const float moveX = ReadAxis(moveXAxisName), moveY = ReadAxis(moveYAxisName);
  const bool steering = std::abs(moveX) > 0.1f || std::abs(moveY) > 0.1f;
  idle_ = orbiting ? 0 : idle_ + dt;
  if (orbiting && avoidTurn_ != 0) {
    // The player takes the orbit from where the camera is now: the turn the
    // rig had added becomes the player's heading, so the picture does not
    // move and the player's turn is all of the turn.
    heading += avoidTurn_;
    wantTurn_ -= avoidTurn_;
    avoidTurn_ = 0;
  }
  heading = std::fmod(heading + turn, 360.0f);
  if (!std::isfinite(heading)) heading = 0;
  if (heading < 0) heading += 360.0f;
  verticalValue = std::clamp(std::isfinite(verticalValue) ? verticalValue : 0.5f, 0.0f, 1.0f);
  verticalValue = std::clamp(verticalValue + rise, 0.0f, 1.0f);

  SceneObject* aimAt = lookAt.Get() ? lookAt.Get() : target;
  const Vec3 targetPos = target->Position(), drawnTargetPos = target->DrawnPosition();
  // Put somewhere else in one frame (a respawn, a script's teleport): a cut.
  const bool moved = placed_ && followed_ == target->GetHandle() && glm::length(targetPos - lastTarget_) > cutDistance;
  const bool snap = !placed_ || followed_ != target->GetHandle() || cutRequested_ || moved || !Finite(real_.center) ||
                    !Finite(drawn_.center);
  cutRequested_ = false;
  cut_ = snap;
  if (snap) {
    // A new target is taken at once, not flown to.
    placed_ = true;
    followed_ = target->GetHandle();
    avoidTurn_ = avoidRise_ = wantTurn_ = wantRise_ = 0;
    targetVelocity_ = Vec3(0);
    lastTarget_ = targetPos;
    real_.center = targetPos;
    drawn_.center = drawnTargetPos;
  } else {
    real_.center = Damp(real_.center, targetPos, damping, dt);
    drawn_.center = Damp(drawn_.center, drawnTargetPos, damping, dt);
  }
  // Sideways or back on the stick: swinging behind would turn what it means.
  Swing(*target, snap ? 0 : dt, !(std::abs(moveX) > 0.1f) && !(moveY < -0.1f));
  lastTarget_ = targetPos;
  real_.look = aimAt->Position() + lookAtOffset;
  drawn_.look = aimAt->DrawnPosition() + lookAtOffset;
  ball_ = SweepRadius(*cam);
  // The sweeps start at the look point, unless a ball there is already in
  // something (the cat wedged under a chair seat): then low in the target,
  // where the cat's own body keeps the furniture off.
  const uint32_t notTheTarget = static_cast<uint32_t>(collisionLayers) & ~(1u << (target->layer & 31));
  auto origin = [&](Vec3 look, Vec3 at) {
    if (!avoidObstacles || !Inside(look, notTheTarget)) return look;
    Vec3 low = at + Vec3(0, std::clamp(ball_ + 0.02f, 0.0f, std::max(look.y - at.y, 0.0f)), 0);
    return Inside(low, notTheTarget) ? look : low;
  };
  real_.origin = origin(real_.look, targetPos);
  drawn_.origin = origin(drawn_.look, drawnTargetPos);
  closest_ = std::max(minDistance, TargetReach(*target, real_.look) + ball_);
  if (!std::isfinite(closest_)) closest_ = std::max(minDistance, 0.0f);
  if (avoidObstacles) Avoid(real_, snap ? 1e6f : dt, steering || orbiting);
  else avoidTurn_ = avoidRise_ = wantTurn_ = wantRise_ = 0;

  Place(real_, snap, dt, true);
  Glide(real_, snap, dt, turn);
  cam->SetPosition(real_.position);
  cam->SetRotation(real_.rotation);
  // The picture: the same orbit about the drawn poses.
  Place(drawn_, snap, dt, false);
  Glide(drawn_, snap, dt, turn);
  cam->SetDrawnPose(drawn_.position, drawn_.rotation);
  Fade(*target, *cam, dt);
}

}  // namespace hc
