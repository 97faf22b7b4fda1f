#include "platform/rig/OrbitRig.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"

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

// Turns +Z along `forward` with world up, as SceneObject::LookAt does.
Quat LookRotation(Vec3 forward) {
  if (!(glm::length(forward) > 1e-6f)) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forward);
  Vec3 up = std::abs(f.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  return glm::quatLookAtLH(f, up);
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
      .Field("swingBehind", &OrbitRig::swingBehind)
      .Field("swingDelay", &OrbitRig::swingDelay)
      .Field("swingSpeed", &OrbitRig::swingSpeed)
      .Field("swingMinSpeed", &OrbitRig::swingMinSpeed)
      .Operation("SetFollow", &OrbitRig::SetFollow)
      .Operation("SetLookAt", &OrbitRig::SetLookAt);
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
    // Half the near plane's diagonal: the ball holds the whole plane.
    float n = c->nearClipPlane > 0 ? c->nearClipPlane : 0.1f;
    float halfH = c->orthographic ? c->orthographicSize : n * std::tan(glm::radians(c->fieldOfView) * 0.5f);
    Vec2 px = c->PixelSize();
    float halfW = halfH * (px.y > 0 ? px.x / px.y : 16.0f / 9.0f);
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
  // Asked again with the very same numbers: the same answer (bit for bit, so
  // NaN never matches and is swept again).
  for (std::size_t i = 0; i < sweptCount_; ++i) {
    const Swept& s = swept_[i];
    if (s.from == from && s.dir == dir && s.distance == distance && s.radius == radius) return s.free;
  }
  float free = SweptDistance(from, dir, distance, radius);
  if (sweptCount_ < std::size(swept_)) swept_[sweptCount_++] = {from, dir, distance, radius, free};
  return free;
}

float OrbitRig::SweptDistance(Vec3 from, Vec3 dir, float distance, float radius) const {
  const SceneObject* a = follow.Get();
  const SceneObject* b = lookAt.Get();
  // The targets' own colliders sit right at the start of the sweep; they are
  // stepped over, a few times at most (a cat made of several shapes). The
  // closest distance keeps the camera out of them.
  float travelled = 0;
  for (int i = 0; i < 4 && travelled < distance; ++i) {
    RaycastHit hit;
    if (!Physics::SphereCast(from + dir * travelled, radius, dir, distance - travelled, hit,
                             static_cast<uint32_t>(collisionLayers)))
      return distance;
    if (!Within(hit.object, a) && !Within(hit.object, b)) return travelled + hit.distance;
    travelled += hit.distance + 0.01f;
  }
  return distance;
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
void OrbitRig::Avoid(const Placement& p, float dt) {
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
    if (wantTurn_ != 0 || wantRise_ != 0) consider(wantTurn_, wantRise_);
    for (const AvoidTry& t : kAvoidTries) consider(t.turn, t.rise);
    wantTurn_ = bestTurn;
    wantRise_ = bestRise;
  }
  float k = avoidTime > 0 ? 1 - std::exp(-dt / avoidTime) : 1;
  // Where the camera is now cannot even keep the target's size (boxed in on
  // this side): a cut to the open side beats a glide through the cat's head.
  if (own < 0 && (wantTurn_ != avoidTurn_ || wantRise_ != avoidRise_) && freeShare(avoidTurn_, avoidRise_) < 0) k = 1;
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
    p.position = p.last = wanted;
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
  p.position = look + dir * (reach - p.pullIn);
  // Too close to the target, or inside something after all (the sweep
  // cannot see what its ball starts in): take the best open place now.
  if (avoidObstacles && (reach - p.pullIn < closest_ - 1e-3f || Inside(p.position))) {
    float turn = 0, rise = 0;
    Vec3 open;
    if (OpenPlace(p, open, turn, rise)) {
      p.position = open;
      p.pullIn = 0;
      if (realPass) {
        avoidTurn_ = wantTurn_ = turn;
        avoidRise_ = wantRise_ = rise;
      }
    } else if (!snap && !Inside(p.last) && glm::length(p.last - p.look) >= closest_) {
      // Nowhere open at all (the look point itself wedged under furniture):
      // the camera holds where it was, which was clear, until a way opens.
      p.position = p.last;
    }
  }
  p.rotation = LookRotation(p.look - p.position);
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
  // Wedged so that no way out of the look point is clear: a clear place on
  // the orbit or above the target all the same, out of view behind the
  // furniture for a moment rather than inside it or the cat.
  for (const AvoidTry& t : kAvoidTries) {
    float v = std::clamp(verticalValue + t.rise, 0.0f, 1.0f);
    Vec3 at = OrbitPoint(p.center, heading + t.turn, v);
    if (glm::length(at - p.look) >= closest_ && !Inside(at)) {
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

void OrbitRig::Swing(const SceneObject& target, float dt) {
  Vec3 v(0);
  if (const PhysicsBody* body = target.GetComponent<PhysicsBody>()) v = body->velocity;
  else if (dt > 0) v = (target.Position() - lastTarget_) / dt;
  v.y = 0;
  if (!Finite(v)) v = Vec3(0);
  // Smoothed over a fifth of a second: a single stumble does not turn the view.
  float k = dt > 0 ? 1 - std::exp(-dt / 0.2f) : 0;
  targetVelocity_ += (v - targetVelocity_) * k;
  if (!swingBehind || !playerSwingBehind || idle_ < swingDelay) return;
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

void OrbitRig::OnLateFrame() {
  sweptCount_ = 0;
  SceneObject* target = follow.Get();
  SceneObject* cam = CameraObject();
  if (!target || !cam) return;
  const float dt = Time::DeltaTime();

  float x = ReadAxis(xAxisName) * (invertX ? -1.0f : 1.0f);
  float y = ReadAxis(yAxisName) * (invertY ? -1.0f : 1.0f);
  idle_ = (x != 0 || y != 0) ? 0 : idle_ + dt;
  heading = std::fmod(heading + x * xSpeed * dt, 360.0f);
  if (!std::isfinite(heading)) heading = 0;
  if (heading < 0) heading += 360.0f;
  verticalValue = std::clamp(std::isfinite(verticalValue) ? verticalValue : 0.5f, 0.0f, 1.0f);
  verticalValue = std::clamp(verticalValue + y * ySpeed * dt, 0.0f, 1.0f);

  SceneObject* aimAt = lookAt.Get() ? lookAt.Get() : target;
  const Vec3 targetPos = target->Position(), drawnTargetPos = target->DrawnPosition();
  const bool snap = !placed_ || followed_ != target->GetHandle() || !Finite(real_.center) || !Finite(drawn_.center);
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
  Swing(*target, snap ? 0 : dt);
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
  if (avoidObstacles) Avoid(real_, snap ? 1e6f : dt);
  else avoidTurn_ = avoidRise_ = wantTurn_ = wantRise_ = 0;

  Place(real_, snap, dt, true);
  cam->SetPosition(real_.position);
  cam->LookAt(real_.look);
  // The picture: the same orbit about the drawn poses.
  Place(drawn_, snap, dt, false);
  cam->SetDrawnPose(drawn_.position, drawn_.rotation);
}

}  // namespace hc
