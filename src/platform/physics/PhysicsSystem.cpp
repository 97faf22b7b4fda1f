#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/backend/PhysicsWorld.h"

namespace hc {
namespace {

// Contact points farther apart than this do not count as touching; the world
// keeps points a little beyond the surface to keep resting contacts steady.
constexpr float kTouchSlop = 0.01f;

// Puts the generation above the index, so a handle that reuses an index under a new generation
// gets a different key.
uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.generation) << 32) | h.index; }

bool Near(Vec3 a, Vec3 b, float eps = 1e-5f) { return glm::length(a - b) <= eps; }
// q and -q are the same rotation, hence the absolute value of the dot product.
bool Near(Quat a, Quat b, float eps = 1e-5f) { return std::abs(std::abs(glm::dot(a, b)) - 1) <= eps; }

// Undoes a pose, so that Compose(Inverse(a), b) gives b as seen from a. The conjugate is the
// inverse only for a unit rotation, which PoseOf and ColliderPose provide by normalising.
Pose Inverse(const Pose& p) {
  Quat inv = glm::conjugate(p.rotation);
  return {inv * -p.position, inv};
}
Pose Compose(const Pose& a, const Pose& b) { return {a.position + a.rotation * b.position, a.rotation * b.rotation}; }

Vec3 AbsScale(const SceneObject& o) { return glm::abs(o.LossyScale()); }

float Volume(const ShapeDesc& s) {
  switch (s.kind) {
    case ShapeDesc::Kind::Box: return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeDesc::Kind::Sphere: return 4.18879f * s.radius * s.radius * s.radius;
    case ShapeDesc::Kind::Capsule:
      // A ball made of the two caps plus the cylinder between them, as height includes the caps:
      // radius 0.5 and height 2 give about 0.524 + 0.785 = 1.309.
      return 4.18879f * s.radius * s.radius * s.radius + 3.14159f * s.radius * s.radius * (s.height - 2 * s.radius);
    // Without a volume, a mesh has no weight in the center of mass.
    case ShapeDesc::Kind::Mesh: return 0;
  }
  return 0;
}

// Bullet's damping is the fraction of velocity lost per second; ours is the
// familiar per-second drag where v' = v / (1 + drag * dt) each step.
float DampingFromDrag(float drag, float dt) {
  if (!(drag > 0)) return 0;
  float perStep = 1 / (1 + drag * dt);
  // Raises the factor of one step to the number of steps in a second. With drag 1 and dt 0.02 a
  // step keeps 1 / 1.02, fifty steps keep about 0.37, and the damping is about 0.63.
  return std::clamp(1 - std::pow(perStep, 1 / dt), 0.0f, 1.0f);
}

}  // namespace

struct PhysicsSystem::State {
  struct BodyRec;

  struct ColliderRec {
    Collider* collider = nullptr;
    Handle handle;
    uint64_t token = 0;
    BodyRec* body = nullptr;
    PhysicsId proxy = 0;    // static or body trigger proxy
    int child = -1;         // index among the body's children
    bool built = false;     // the shape below is current
    bool valid = false;     // the shape could be made
    uint64_t shapeKey = 0;
    Vec3 scale{1};
    ShapeDesc shape;
    Pose local;             // relative to the body's object (when attached)
    uint64_t stamp = ~0ull; // owner's transform stamp when last placed
    Vec3 placedAt{0};       // where a ball proxy's centre was last placed
    // The owner's and the body object's stamps `local` was worked out at.
    uint64_t localStamp = ~0ull, localBodyStamp = ~0ull;
    bool localValid = false;
    // The owner's world scale as of transform stamp scaleStamp: scenery keeps
    // its stamp, and the scale need not be taken out of its matrix each step.
    Vec3 seenScale{1};
    uint64_t scaleStamp = ~0ull;
    std::string error;      // last reported problem, to say it once
    // FindBody's last answer, good while neither the hierarchy nor the set
    // of enlisted bodies has changed.
    BodyRec* found = nullptr;
    uint64_t foundStructure = 0, foundBodies = 0;
  };

  struct BodyRec {
    PhysicsBody* body = nullptr;
    Handle handle;
    uint64_t token = 0;
    PhysicsId id = 0;
    bool dirty = true;  // children or center of mass need rebuilding
    std::vector<ColliderRec*> children;
    Vec3 com{0};        // center of mass in the object's rotated, unscaled frame
    BodyParams applied;
    bool appliedValid = false;
    uint64_t stamp = ~0ull;
    Vec3 lastVelocity{0}, lastAngular{0};  // as written back after the last step
    // Contacts change the velocity during the step, so the value from just before it is kept for
    // the events' relative velocity.
    Vec3 preStepVelocity{0};
    bool massReported = false;
  };

  struct Party {
    SceneObject* object = nullptr;
    Handle handle;
  };
  // (trigger?, lower party serial, higher party serial)
  using PairKey = std::tuple<bool, uint64_t, uint64_t>;
  struct Pair {
    Party a, b;
    std::vector<ContactPoint> points;  // as seen from a
    Vec3 relativeVelocity{0};          // a minus b
    uint64_t seenStep = 0;             // the last step that found it touching
    uint64_t bornStep = 0;             // the step that found it first
  };
  enum class EventKind { Begin, Stay, End };
  struct Event {
    EventKind kind;
    bool trigger;
    Pair pair;
  };

  PhysicsWorld world;
  uint64_t nextToken = 1;
  uint64_t nextSerial = 1;
  std::unordered_map<const Collider*, std::unique_ptr<ColliderRec>> colliders;
  std::unordered_map<const PhysicsBody*, std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<uint64_t, ColliderRec*> colliderByToken;
  std::unordered_map<uint64_t, BodyRec*> bodyByToken;
  std::unordered_map<uint64_t, uint64_t> serialByObject;  // object handle -> first-seen order
  std::map<PairKey, Pair> pairs;                          // touching after the last step
  uint64_t step = 0;                                      // steps gathered so far
  uint64_t bodiesVersion = 1;                             // moves on as bodies come and go
  uint64_t enlisted = 0;  // moves on as colliders and bodies come and go (the queries' filter reads them)
  bool dispatching = false;
  float lastDt = 0.02f;

  // Records in enlistment order, so every walk over them is reproducible.
  std::vector<ColliderRec*> colliderOrder;
  std::vector<BodyRec*> bodyOrder;

  uint64_t SerialOf(const SceneObject& o) {
    auto [it, fresh] = serialByObject.try_emplace(Key(o.GetHandle()), nextSerial);
    if (fresh) {
      ++nextSerial;
      if (serialByObject.size() >= sweepSerialsAt) SweepSerials();
    }
    return it->second;
  }

  // Every level load brings objects that touch once and are gone with the
  // scene; their serials would pile up for the life of the process. A gone
  // object never touches again, so forgetting it changes no order (serials
  // only ever count up). Swept when the table doubles, so it costs nothing
  // per step.
  size_t sweepSerialsAt = 1024;
  void SweepSerials() {
    for (auto it = serialByObject.begin(); it != serialByObject.end();) {
      const Handle h{static_cast<uint32_t>(it->first & 0xFFFFFFFFu), static_cast<uint32_t>(it->first >> 32)};
      it = HandleTable::Resolve(h) ? std::next(it) : serialByObject.erase(it);
    }
    sweepSerialsAt = std::max<size_t>(1024, 2 * serialByObject.size());
  }

  // Compares addresses without reading through c, so it may be asked about a component that has
  // been destroyed.
  static bool Alive(const Component* c, Handle h) { return HandleTable::Resolve(h) == static_cast<const void*>(c); }

  void Report(ColliderRec& r, const std::string& why) {
    // A lasting problem is logged once. An empty reason clears the memory, so the same problem is
    // logged again if it returns later.
    if (r.error == why) return;
    r.error = why;
    if (!why.empty())
      Log::Error(std::string(r.collider->TypeName()) + " on \"" + r.collider->Owner().Path() + "\": " + why);
  }

  // The nearest enabled body on the collider's object or an ancestor.
  BodyRec* FindBody(const Collider& c) {
    for (const SceneObject* o = &c.Owner(); o; o = o->Parent())
      for (auto& comp : o->Components())
        if (auto* b = dynamic_cast<PhysicsBody*>(comp.get())) {
          auto it = bodies.find(b);
          // Only enlisted bodies are in the map, so a disabled one is passed over and the search
          // goes on upwards.
          if (it != bodies.end()) return it->second.get();
        }
    return nullptr;
  }

  void DropProxy(ColliderRec& r) {
    if (r.proxy) world.RemoveProxy(r.proxy);
    r.proxy = 0;
  }

  // Unlinks the collider from its body and marks the body for a rebuild, since its compound shape
  // still contains this child.
  void Detach(ColliderRec& r) {
    if (!r.body) return;
    auto& kids = r.body->children;
    kids.erase(std::remove(kids.begin(), kids.end(), &r), kids.end());
    r.body->dirty = true;
    r.body = nullptr;
    r.child = -1;
  }

  Pose PoseOf(const SceneObject& o) { return {o.Position(), glm::normalize(o.Rotation())}; }

  // The collider's world pose: its center and its object's rotation.
  Pose ColliderPose(const Collider& c) { return {c.Owner().TransformPoint(c.center), glm::normalize(c.Owner().Rotation())}; }

  BodyParams ParamsOf(const PhysicsBody& b, float dt) {
    BodyParams p;
    p.mass = b.mass > 0 ? b.mass : 1;
    p.kinematic = b.isKinematic;
    p.useGravity = b.useGravity;
    p.linearDamping = DampingFromDrag(b.drag, dt);
    p.angularDamping = DampingFromDrag(b.angularDrag, dt);
    p.friction = b.friction;
    p.angularFactor = {b.freezeRotationX ? 0.0f : 1.0f, b.freezeRotationY ? 0.0f : 1.0f,
                       b.freezeRotationZ ? 0.0f : 1.0f};
    return p;
  }
  static bool Same(const BodyParams& a, const BodyParams& b) {
    return a.mass == b.mass && a.kinematic == b.kinematic && a.useGravity == b.useGravity &&
           a.linearDamping == b.linearDamping && a.angularDamping == b.angularDamping &&
           a.angularFactor == b.angularFactor && a.friction == b.friction;
  }

  // --- step phase 1: game side in ------------------------------------------

  void RefreshCollider(ColliderRec& r, float dt) {
    Collider& c = *r.collider;
    if (r.foundStructure != SceneObject::StructureVersion() || r.foundBodies != bodiesVersion) {
      r.found = FindBody(c);
      r.foundStructure = SceneObject::StructureVersion();
      r.foundBodies = bodiesVersion;
    }
    BodyRec* body = r.found;
    if (body != r.body) {
      Detach(r);
      DropProxy(r);
      r.body = body;
      if (body) {
        body->children.push_back(&r);
        body->dirty = true;
      }
      r.built = false;
    }
    if (c.Owner().TransformStamp() != r.scaleStamp) {
      r.seenScale = AbsScale(c.Owner());
      r.scaleStamp = c.Owner().TransformStamp();
    }
    const Vec3 scale = r.seenScale;
    uint64_t key = c.ShapeKey();
    if (!r.built || key != r.shapeKey || !Near(scale, r.scale)) {
      r.shapeKey = key;
      r.scale = scale;
      r.built = true;
      std::string why = c.BuildShape(scale, r.shape);
      if (why.empty() && r.body && !c.isTrigger && r.shape.kind == ShapeDesc::Kind::Mesh &&
          !r.body->body->isKinematic)
        why = "a triangle mesh cannot move with a non-kinematic body; left out";
      Report(r, why);
      r.valid = why.empty();
      DropProxy(r);
      if (r.body) r.body->dirty = true;
      r.stamp = ~0ull;
      r.localValid = false;
    }
    (void)dt;
    if (!r.valid) return;
    if (r.body && !c.isTrigger) {
      // A solid child of a body: only its place relative to the body matters,
      // and that is as it was while neither it nor the body's object moved.
      const uint64_t bodyStamp = r.body->body->Owner().TransformStamp();
      if (r.localValid && c.Owner().TransformStamp() == r.localStamp && bodyStamp == r.localBodyStamp) return;
      r.localStamp = c.Owner().TransformStamp();
      r.localBodyStamp = bodyStamp;
      r.localValid = true;
      Pose local = RelativeToBody(r);
      if (!Near(local.position, r.local.position) || !Near(local.rotation, r.local.rotation)) {
        r.local = local;
        r.body->dirty = true;
      }
      return;
    }
    uint64_t stamp = c.Owner().TransformStamp();
    if (!r.proxy) {
      r.proxy = r.body ? world.AddBodyTrigger(r.shape, ColliderPose(c), r.token)
                       : world.AddStatic(r.shape, ColliderPose(c), c.isTrigger, r.token);
      r.stamp = stamp;
      r.placedAt = c.Owner().TransformPoint(c.center);
    } else if (stamp != r.stamp) {
      r.stamp = stamp;
      if (r.shape.kind == ShapeDesc::Kind::Sphere) {
        // A ball turning about its centre (a spinning coin) is where it was.
        const Vec3 at = c.Owner().TransformPoint(c.center);
        if (Near(at, r.placedAt, 1e-6f)) return;
        r.placedAt = at;
      }
      world.SetProxyPose(r.proxy, ColliderPose(c));
    }
  }

  Pose RelativeToBody(const ColliderRec& r) {
    const Collider& c = *r.collider;
    const SceneObject& bodyObject = r.body->body->Owner();
    // On the body's own object the rotation relative to it is none, and no trip through world
    // space is needed. Absolute scale times sign gives the signed scale back: a center at x = 1
    // under scale -2 lies at -2.
    if (&c.Owner() == &bodyObject) return {c.center * AbsScale(bodyObject) * glm::sign(bodyObject.LossyScale()), Quat(1, 0, 0, 0)};
    return Compose(Inverse(PoseOf(bodyObject)), ColliderPose(c));
  }

  void RebuildBody(BodyRec& b, float dt) {
    // A first build takes its velocities from the component's fields; a later one carries over
    // those of the world's body, which must be read before that body is removed.
    Vec3 linear = b.id ? world.BodyLinearVelocity(b.id) : b.body->velocity;
    Vec3 angular = b.id ? world.BodyAngularVelocity(b.id) : b.body->angularVelocity;
    if (b.id) world.RemoveBody(b.id);
    b.id = 0;
    // Children in enlistment order keep the child indices reproducible.
    std::vector<ColliderRec*> solids;
    for (ColliderRec* r : colliderOrder)
      if (r->body == &b && r->valid && !r->collider->isTrigger) solids.push_back(r);
    b.children = {};
    for (ColliderRec* r : colliderOrder)
      if (r->body == &b) b.children.push_back(r);
    float total = 0;
    Vec3 weighted{0};
    for (ColliderRec* r : solids) {
      float v = Volume(r->shape);
      total += v;
      weighted += r->local.position * v;
    }
    // Each solid weighs by its volume, as if of one density: volume 1 at x = 0 and volume 3 at x =
    // 4 give 12 / 4 = 3. With no volume at all, as with meshes alone, the center stays at the
    // object's origin.
    b.com = total > 0 ? weighted / total : Vec3(0);
    std::vector<ChildShape> shapes;
    for (size_t i = 0; i < solids.size(); ++i) {
      // Must equal the shape's place in the list handed to AddBody, because Resolve finds the
      // collider of a hit by this index.
      solids[i]->child = static_cast<int>(i);
      // The world places a body by its center of mass, so the children are shifted to be relative
      // to it.
      shapes.push_back({solids[i]->shape, {solids[i]->local.position - b.com, solids[i]->local.rotation}});
    }
    b.applied = ParamsOf(*b.body, dt);
    b.appliedValid = true;
    b.id = world.AddBody(shapes, b.applied, BodyPoseFromObject(b), b.token);
    world.SetBodyVelocity(b.id, linear, angular);
    b.lastVelocity = b.body->velocity = world.BodyLinearVelocity(b.id);
    b.lastAngular = b.body->angularVelocity = world.BodyAngularVelocity(b.id);
    // The body was just created at the object's present pose; noting the stamp keeps PushBody from
    // setting that pose again.
    b.stamp = b.body->Owner().TransformStamp();
    b.dirty = false;
  }

  // Leads from the object's origin to the center of mass; PullBody goes the other way. Scale plays
  // no part, since com is already in scaled metres.
  Pose BodyPoseFromObject(const BodyRec& b) {
    Pose o = PoseOf(b.body->Owner());
    return {o.position + o.rotation * b.com, o.rotation};
  }

  void PushBody(BodyRec& b, float dt) {
    PhysicsBody& pb = *b.body;
    if (!(pb.mass > 0) && !pb.isKinematic && !b.massReported) {
      Log::Error("PhysicsBody on \"" + pb.Owner().Path() + "\": mass must be above 0; using 1");
      b.massReported = true;
    }
    // Comes first, since a new body has no world id until it has been built, and the calls below
    // need one.
    if (b.dirty) RebuildBody(b, dt);
    BodyParams p = ParamsOf(pb, dt);
    if (!b.appliedValid || !Same(p, b.applied)) {
      world.SetBodyParams(b.id, p);
      b.applied = p;
      b.appliedValid = true;
    }
    uint64_t stamp = pb.Owner().TransformStamp();
    // PullBody notes the stamp of its own write, so a different stamp here means that something
    // else has moved the object since.
    if (stamp != b.stamp) {
      world.SetBodyPose(b.id, BodyPoseFromObject(b));
      b.stamp = stamp;
    }
    // The fields are compared exactly with what was last written back, so a difference means they
    // were set from outside.
    if (pb.velocity != b.lastVelocity || pb.angularVelocity != b.lastAngular)
      world.SetBodyVelocity(b.id, pb.velocity, pb.angularVelocity);
    auto& f = pb.PendingPush();
    if (f.any) {
      Vec3 c = PoseOf(pb.Owner()).position + PoseOf(pb.Owner()).rotation * b.com;
      // The moments were summed about the world origin. Taking off cross(c, total force) moves
      // them to the center of mass c, because cross(p, F) - cross(c, F) equals cross(p - c, F).
      world.ApplyForce(b.id, f.force + f.forceAtPoints, f.torque + f.momentOfForces - glm::cross(c, f.forceAtPoints));
      world.ApplyImpulse(b.id, f.impulse + f.impulseAtPoints,
                         f.angularImpulse + f.momentOfImpulses - glm::cross(c, f.impulseAtPoints));
      // f refers to the component's own sums, so this empties them and no push is applied twice.
      f = {};
    }
    // Read after the velocity and impulses above have been applied, so these count in the relative
    // velocity of a contact.
    b.preStepVelocity = world.BodyLinearVelocity(b.id);
  }

  // --- step phase 3: simulation out ----------------------------------------

  void PullBody(BodyRec& b) {
    PhysicsBody& pb = *b.body;
    // A kinematic body is led by its transform, and a sleeping one has not moved; leaving the
    // transform alone also keeps its stamp, which saves work at the next step.
    if (!pb.isKinematic && !world.IsSleeping(b.id)) {
      Pose p = world.BodyPose(b.id);
      // Turns the center of mass back into the object's origin: a body at height 6 with com 1
      // above the origin puts an unrotated object at 5.
      Vec3 origin = p.position - p.rotation * b.com;
      pb.Owner().SetPositionAndRotation(origin, p.rotation);
      // Without this the system's own write would look like a move by game code and be pushed back
      // in at the next step.
      b.stamp = pb.Owner().TransformStamp();
    }
    b.lastVelocity = pb.velocity = world.BodyLinearVelocity(b.id);
    b.lastAngular = pb.angularVelocity = world.BodyAngularVelocity(b.id);
  }

  // --- step phase 4: events --------------------------------------------------

  struct Side {
    SceneObject* object = nullptr;
    bool trigger = false;
    BodyRec* body = nullptr;
  };

  // Finds the object a contact is reported for: a body's own object for its solid children, or the
  // collider's object for statics and triggers. False means the token is unknown or its component
  // is gone.
  bool SideOf(uint64_t token, int child, Side& s) {
    if (auto it = bodyByToken.find(token); it != bodyByToken.end()) {
      BodyRec* b = it->second;
      if (!Alive(b->body, b->handle)) return false;
      s = {&b->body->Owner(), false, b};
      (void)child;
      return true;
    }
    if (auto it = colliderByToken.find(token); it != colliderByToken.end()) {
      ColliderRec* r = it->second;
      if (!Alive(r->collider, r->handle)) return false;
      s = {&r->collider->Owner(), r->collider->isTrigger, r->body};
      return true;
    }
    return false;
  }

  // The touching pairs are kept from step to step and updated in place: a
  // pair found again gets this step's parties, velocity and points, one not
  // found ends, one found for the first time begins. The events and their
  // order are those of comparing a fresh set with the last one: ends, then
  // begins, then stays, each in key order.
  void GatherAndCompare() {
    const uint64_t now = ++step;
    world.ForEachContact(kTouchSlop, [&](const WorldContact& wc) {
      Side sa, sb;
      if (!SideOf(wc.userA, wc.points[0].childA, sa) || !SideOf(wc.userB, wc.points[0].childB, sb)) return;
      if (sa.object == sb.object || (sa.body && sa.body == sb.body)) return;
      bool trigger = sa.trigger || sb.trigger;
      // Volumes count only real overlap, not the near-miss points kept for solids.
      bool overlapping = false;
      for (auto& p : wc.points) overlapping |= p.distance < 0;
      if (trigger && !overlapping) return;
      uint64_t ka = SerialOf(*sa.object), kb = SerialOf(*sb.object);
      bool swap = kb < ka;
      PairKey key{trigger, std::min(ka, kb), std::max(ka, kb)};
      auto [it, inserted] = pairs.try_emplace(key);
      Pair& pair = it->second;
      if (inserted) pair.bornStep = now;
      if (pair.seenStep != now) {
        pair.seenStep = now;
        const Side& lo = swap ? sb : sa;
        const Side& hi = swap ? sa : sb;
        pair.a = {lo.object, lo.object->GetHandle()};
        pair.b = {hi.object, hi.object->GetHandle()};
        Vec3 va = lo.body ? lo.body->preStepVelocity : Vec3(0);
        Vec3 vb = hi.body ? hi.body->preStepVelocity : Vec3(0);
        pair.relativeVelocity = va - vb;
        pair.points.clear();
      }
      if (trigger) return;
      for (auto& p : wc.points) {
        // normalOnB points from B towards A; the pair's view is a's.
        Vec3 n = swap ? -p.normalOnB : p.normalOnB;
        pair.points.push_back({(p.pointOnA + p.pointOnB) * 0.5f, n, p.distance});
      }
    });
    // Three walks in key order, straight into the queue: ends, begins, stays.
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.seenStep != now) {
        queue.Add(EventKind::End, std::get<0>(it->first), it->second);
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [key, pair] : pairs)
      if (pair.bornStep == now) queue.Add(EventKind::Begin, std::get<0>(key), pair);
    for (auto& [key, pair] : pairs)
      if (pair.bornStep != now) queue.Add(EventKind::Stay, std::get<0>(key), pair);
    Flush();
  }

  // Events waiting for delivery. The elements, and the storage of their
  // points, are kept from step to step: a step's events cost no allocation.
  struct EventQueue {
    std::vector<Event> items;
    size_t size = 0;
    void Add(EventKind kind, bool trigger, const Pair& pair, bool keepPoints = true) {
      if (size == items.size()) items.emplace_back();
      Copy(items[size++], kind, trigger, pair, keepPoints);
    }
    static void Copy(Event& e, EventKind kind, bool trigger, const Pair& pair, bool keepPoints = true) {
      e.kind = kind;
      e.trigger = trigger;
      e.pair.a = pair.a;
      e.pair.b = pair.b;
      e.pair.relativeVelocity = keepPoints ? pair.relativeVelocity : Vec3(0);
      e.pair.seenStep = pair.seenStep;
      e.pair.bornStep = pair.bornStep;
      if (keepPoints) e.pair.points.assign(pair.points.begin(), pair.points.end());
      else e.pair.points.clear();
    }
  };
  EventQueue queue;
  Event current;                  // the one being delivered
  Contact contact;                // what its handlers are shown
  std::vector<Component*> targets;  // whom it goes to

  void Deliver(const Event& e, const Party& self, const Party& other, bool selfIsA) {
    if (HandleTable::Resolve(self.handle) != self.object || HandleTable::Resolve(other.handle) != other.object) return;
    contact.other = nullptr;
    contact.points.clear();
    contact.relativeVelocity = Vec3(0);
    if (!e.trigger) {
      contact.other = other.object;
      contact.relativeVelocity = selfIsA ? e.pair.relativeVelocity : -e.pair.relativeVelocity;
      contact.points.assign(e.pair.points.begin(), e.pair.points.end());
      if (!selfIsA)
        for (auto& p : contact.points) p.normal = -p.normal;
    }
    // A snapshot: handlers may add components or disable others meanwhile.
    targets.clear();
    for (auto& c : self.object->Components()) targets.push_back(c.get());
    for (Component* c : targets) {
      if (c->IsRemoving() || !c->IsActiveAndEnabled()) continue;
      if (e.trigger) {
        switch (e.kind) {
          case EventKind::Begin: c->OnTriggerEnter(*other.object); break;
          case EventKind::Stay: c->OnTriggerStay(*other.object); break;
          case EventKind::End: c->OnTriggerExit(*other.object); break;
        }
      } else {
        switch (e.kind) {
          case EventKind::Begin: c->OnContactBegin(contact); break;
          case EventKind::Stay: c->OnContactStay(contact); break;
          case EventKind::End: c->OnContactEnd(contact); break;
        }
      }
    }
  }

  void Flush() {
    if (dispatching) return;  // the running flush picks new events up
    dispatching = true;
    for (size_t i = 0; i < queue.size; ++i) {
      // A copy: delivery may grow the queue.
      const Event& next = queue.items[i];
      EventQueue::Copy(current, next.kind, next.trigger, next.pair);
      Deliver(current, current.pair.a, current.pair.b, true);
      Deliver(current, current.pair.b, current.pair.a, false);
    }
    queue.size = 0;
    dispatching = false;
  }

  // Ends at once every pair of `object`, when nothing of it is left to touch.
  void EndPairsOf(const SceneObject* object, const void* leaving) {
    for (ColliderRec* r : colliderOrder) {
      if (r == leaving) continue;
      const SceneObject* party = r->body && !r->collider->isTrigger ? &r->body->body->Owner() : &r->collider->Owner();
      if (party == object) return;
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.a.object == object || it->second.b.object == object) {
        queue.Add(EventKind::End, std::get<0>(it->first), it->second, false);
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
    Flush();
  }
  // Which collider a world entry and child index stand for.
  ColliderRec* Resolve(uint64_t user, int child) const {
    if (auto it = colliderByToken.find(user); it != colliderByToken.end()) return it->second;
    if (auto it = bodyByToken.find(user); it != bodyByToken.end())
      for (auto* r : it->second->children)
        if (r->child == child && !r->collider->isTrigger) return r;
    return nullptr;
  }

  // A ray when `shape` is null, else a sweep of the shape.
  bool Query(const ShapeDesc* shape, const Pose& from, Vec3 direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask, bool hitTriggers, bool overlap = false) const {
    // Replaces infinity by a million metres, so the world computes with a finite length.
    if (std::isinf(maxDistance)) maxDistance = 1e6f;
    auto filter = [&](uint64_t user, int child) {
      ColliderRec* r = Resolve(user, child);
      if (!r || !Alive(r->collider, r->handle)) return false;
      if (r->collider->isTrigger && !hitTriggers) return false;
      int layer = r->collider->Owner().layer;
      // The range is tested before the shift, as shifting a 32-bit value by a negative count or by
      // 32 or more is undefined.
      return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
    };
    WorldHit w;
    bool got = !shape    ? world.Raycast(from.position, direction, maxDistance, filter, w)
               : overlap ? world.Overlap(*shape, from, filter, w)
                         : world.Sweep(*shape, from, direction, maxDistance, filter, w);
    // On a miss the caller's hit keeps its old contents.
    if (!got) return false;
    ColliderRec* r = Resolve(w.user, w.child);
    hit.point = w.point;
    hit.normal = w.normal;
    hit.distance = w.distance;
    hit.collider = r ? r->collider : nullptr;
    hit.body = r && r->body ? r->body->body : nullptr;
    hit.object = r ? &r->collider->Owner() : nullptr;
    return true;
  }
};

PhysicsSystem::PhysicsSystem() : state_(std::make_unique<State>()) { state_->world.Init(); }

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive us find no system and let go quietly.
  state_->world.Shutdown();
}

PhysicsSystem* PhysicsSystem::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::OnPhysicsStep(float dt) {
  auto& s = *state_;
  if (!(dt > 0)) return;
  s.lastDt = dt;
  // Components destroyed without their disable hook (should not happen) are dropped.
  for (size_t i = 0; i < s.colliderOrder.size();) {
    auto* r = s.colliderOrder[i];
    if (!State::Alive(r->collider, r->handle)) Withdraw(*r->collider);
    else ++i;
  }
  for (size_t i = 0; i < s.bodyOrder.size();) {
    auto* b = s.bodyOrder[i];
    if (!State::Alive(b->body, b->handle)) Withdraw(*b->body);
    else ++i;
  }
  for (auto* r : s.colliderOrder) s.RefreshCollider(*r, dt);
  for (auto* b : s.bodyOrder) s.PushBody(*b, dt);
  // Triggers riding on a body follow its object, placed by the last step.
  for (auto* r : s.colliderOrder)
    if (r->proxy && r->body && r->collider->Owner().TransformStamp() != r->stamp) {
      s.world.SetProxyPose(r->proxy, s.ColliderPose(*r->collider));
      r->stamp = r->collider->Owner().TransformStamp();
    }
  s.world.Step(dt);
  for (auto* b : s.bodyOrder) s.PullBody(*b);
  s.GatherAndCompare();
}

Vec3 PhysicsSystem::Gravity() const { return state_->world.Gravity(); }
void PhysicsSystem::SetGravity(Vec3 g) { state_->world.SetGravity(g); }
PhysicsWorld& PhysicsSystem::World() { return state_->world; }

void PhysicsSystem::Enlist(Collider& c) {
  auto& s = *state_;
  ++s.enlisted;
  if (s.colliders.count(&c)) return;
  auto rec = std::make_unique<State::ColliderRec>();
  rec->collider = &c;
  rec->handle = c.GetHandle();
  rec->token = s.nextToken++;
  s.colliderByToken[rec->token] = rec.get();
  s.colliderOrder.push_back(rec.get());
  s.colliders[&c] = std::move(rec);
}

void PhysicsSystem::Withdraw(Collider& c) {
  auto& s = *state_;
  ++s.enlisted;
  auto it = s.colliders.find(&c);
  if (it == s.colliders.end()) return;
  State::ColliderRec* r = it->second.get();
  const SceneObject* party = nullptr;
  if (State::Alive(&c, r->handle))
    party = r->body && !c.isTrigger ? &r->body->body->Owner() : &c.Owner();
  s.Detach(*r);
  s.DropProxy(*r);
  if (party) s.EndPairsOf(party, r);
  s.colliderOrder.erase(std::find(s.colliderOrder.begin(), s.colliderOrder.end(), r));
  s.colliderByToken.erase(r->token);
  s.colliders.erase(it);
}

void PhysicsSystem::Enlist(PhysicsBody& b) {
  auto& s = *state_;
  ++s.enlisted;
  if (s.bodies.count(&b)) return;
  auto rec = std::make_unique<State::BodyRec>();
  rec->body = &b;
  rec->handle = b.GetHandle();
  rec->token = s.nextToken++;
  rec->lastVelocity = b.velocity;
  rec->lastAngular = b.angularVelocity;
  s.bodyByToken[rec->token] = rec.get();
  s.bodyOrder.push_back(rec.get());
  s.bodies[&b] = std::move(rec);
  ++s.bodiesVersion;
}

void PhysicsSystem::Withdraw(PhysicsBody& b) {
  auto& s = *state_;
  ++s.enlisted;
  auto it = s.bodies.find(&b);
  if (it == s.bodies.end()) return;
  State::BodyRec* rec = it->second.get();
  for (auto* r : std::vector<State::ColliderRec*>(rec->children)) {
    s.Detach(*r);
    s.DropProxy(*r);
    r->built = false;
  }
  if (rec->id) s.world.RemoveBody(rec->id);
  s.bodyOrder.erase(std::find(s.bodyOrder.begin(), s.bodyOrder.end(), rec));
  s.bodyByToken.erase(rec->token);
  bool alive = State::Alive(&b, rec->handle);
  s.bodies.erase(it);
  ++s.bodiesVersion;
  // Its colliders turn static at the next step; what touched the body ends now.
  if (alive) {
    const SceneObject* object = &b.Owner();
    for (auto pit = s.pairs.begin(); pit != s.pairs.end();) {
      if (pit->second.a.object == object || pit->second.b.object == object) {
        // Its points go; its velocity is told as it was.
        State::Pair p = pit->second;
        p.points.clear();
        s.queue.Add(State::EventKind::End, std::get<0>(pit->first), p);
        pit = s.pairs.erase(pit);
      } else {
        ++pit;
      }
    }
    s.Flush();
  }
}

PhysicsBody* PhysicsSystem::BodyOf(const Collider& c) const {
  auto it = state_->colliders.find(&c);
  if (it != state_->colliders.end() && it->second->body) return it->second->body->body;
  // Before its first step a collider's record has no body yet, and a disabled collider has no
  // record, so the hierarchy is searched instead.
  auto* b = state_->FindBody(c);
  return b ? b->body : nullptr;
}

bool PhysicsSystem::IsSleeping(const PhysicsBody& b) const {
  auto it = state_->bodies.find(&b);
  // The id is 0 until the first step has built the body; until then it counts as awake.
  return it != state_->bodies.end() && it->second->id && state_->world.IsSleeping(it->second->id);
}

void PhysicsSystem::WakeUp(PhysicsBody& b) {
  auto it = state_->bodies.find(&b);
  if (it != state_->bodies.end() && it->second->id) state_->world.WakeUp(it->second->id);
}

Vec3 PhysicsSystem::WorldCenterOfMass(const PhysicsBody& b) const {
  auto it = state_->bodies.find(&b);
  if (it == state_->bodies.end()) return b.Owner().Position();
  // Uses the object's present pose, so a move since the last step is already included.
  return state_->BodyPoseFromObject(*it->second).position;
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                            bool hitTriggers) const {
  return state_->Query(nullptr, {origin}, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool PhysicsSystem::Sweep(const ShapeDesc& shape, const Pose& from, Vec3 direction, float maxDistance,
                          RaycastHit& hit, uint32_t layerMask, bool hitTriggers) const {
  return state_->Query(&shape, from, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool PhysicsSystem::Overlap(const ShapeDesc& shape, const Pose& pose, RaycastHit& hit, uint32_t layerMask,
                            bool hitTriggers) const {
  // The direction and distance are fillers: the overlap branch of Query does not use them.
  return state_->Query(&shape, pose, Vec3(0, 0, 1), 0, hit, layerMask, hitTriggers, true);
}

// Fingerprints positions, rotations and linear velocities bit by bit in enlistment order, for
// comparing runs. The smallest rounding difference changes the result, and so does enlisting the
// same bodies in another order.
uint64_t PhysicsSystem::StateHash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (auto* b : state_->bodyOrder) {
    // Bodies still waiting for their first step have no pose in the world.
    if (!b->id) continue;
    Pose p = state_->world.BodyPose(b->id);
    Vec3 v = state_->world.BodyLinearVelocity(b->id);
    for (int k = 0; k < 3; ++k) mix(p.position[k]);
    for (int k = 0; k < 4; ++k) mix(p.rotation[k]);
    for (int k = 0; k < 3; ++k) mix(v[k]);
  }
  return h;
}

uint64_t PhysicsSystem::QueryVersion() const { return state_->world.Version() + state_->enlisted; }

size_t PhysicsSystem::BodyCount() const { return state_->bodies.size(); }
size_t PhysicsSystem::ColliderCount() const { return state_->colliders.size(); }

}  // namespace hc
