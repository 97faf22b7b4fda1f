#include "platform/core/Math.h"
#include "platform/physics/backend/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace hc {
namespace {

// Broadphase groups. Each entry sits in one group and lists the groups it may
// meet; a pair is tested only when each side lists the other.
enum Group : int {
  kStaticSolid = 1,
  kKinematicSolid = 2,
  kDynamicSolid = 4,
  kStaticTrigger = 8,
  kBodyTrigger = 16,
  kAllGroups = 31,
};

// The masks mirror each other, since a pair needs both sides: kKinematicSolid lists kStaticTrigger
// and kStaticTrigger lists kKinematicSolid, so those two meet. Static solids leave out static and
// kinematic solids, which could not push each other anyway. Dynamic solids and body triggers take
// the default and meet whatever lists them.
int MaskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamicSolid | kBodyTrigger;
    case kKinematicSolid: return kDynamicSolid | kStaticTrigger | kBodyTrigger;
    case kStaticTrigger: return kKinematicSolid | kDynamicSolid | kBodyTrigger;
    default: return kAllGroups;
  }
}

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
// Quat takes w first, while the Bullet constructor used above takes it last.
Quat FromBt(const btQuaternion& q) {
  return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
              static_cast<float>(q.z()));
}
btTransform ToBt(const Pose& p) { return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position)); }
Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shapes own nothing but their mesh data; keep both together.
struct OwnedShape {
  std::unique_ptr<btCollisionShape> shape;
  // A triangle mesh shape only points at this data, so it has to live as long as the shape is in
  // use; null for the other kinds.
  std::unique_ptr<btTriangleMesh> mesh;
};

// Expects a description that has passed CheckShape: nothing is checked here, and mesh indices are
// used as they come.
OwnedShape MakeShape(const ShapeDesc& d) {
  OwnedShape out;
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
      // The margin lies inside a box; thin boxes need a thinner one.
      float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
      // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards it stays at 0.04.
      box->setMargin(std::min(0.04f, smallest * 0.2f));
      out.shape = std::move(box);
      break;
    }
    case ShapeDesc::Kind::Sphere: out.shape = std::make_unique<btSphereShape>(d.radius); break;
    case ShapeDesc::Kind::Capsule: {
      // Bullet wants the length between the cap centres, not the full height. Height 2 with radius
      // 0.5 leaves 1; a height of twice the radius or less leaves 0, which is a ball.
      float cylinder = std::max(0.0f, d.height - 2 * d.radius);
      if (d.axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(d.radius, cylinder);
      else if (d.axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(d.radius, cylinder);
      else out.shape = std::make_unique<btCapsuleShape>(d.radius, cylinder);
      break;
    }
    case ShapeDesc::Kind::Mesh: {
      out.mesh = std::make_unique<btTriangleMesh>();
      for (size_t i = 0; i + 2 < d.indices.size(); i += 3)
        out.mesh->addTriangle(ToBt(d.vertices[d.indices[i]]), ToBt(d.vertices[d.indices[i + 1]]),
                              ToBt(d.vertices[d.indices[i + 2]]));
      // The shape builds its search tree in this constructor, so every triangle must be in the
      // mesh before it.
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
      break;
    }
  }
  return out;
}

// Whether a world point lies inside a convex shape at `t`; rays that start
// inside a shape pass through it, so a body can cast from within itself.
bool Contains(const btCollisionShape& shape, const btTransform& t, const btVector3& worldPoint) {
  // From here on the point is in the shape's own space, so the tests below need no rotation.
  btVector3 p = t.invXform(worldPoint);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::abs(p.x()) <= h.x() && std::abs(p.y()) <= h.y() && std::abs(p.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: return p.length() <= static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& c = static_cast<const btCapsuleShape&>(shape);
      int axis = c.getUpAxis();
      btVector3 q = p;
      // Clamping along the capsule's axis gives the nearest point on the line between the cap
      // centres. With half height 0.5 and radius 0.5, a point 0.9 up the axis clamps to 0.5 and
      // lies 0.4 away, so it is inside.
      q[axis] = std::max(-c.getHalfHeight(), std::min(c.getHalfHeight(), p[axis]));
      return (p - q).length() <= c.getRadius();
    }
    // Triangle meshes end up here: they have no inside, so a ray's start never rules them out.
    default: return false;
  }
}

}  // namespace

// Returns an empty string for a usable shape, otherwise the reason it is refused. The functions
// that add objects or run shape queries call it before MakeShape, which relies on it for positive
// sizes and valid mesh indices.
std::string CheckShape(const ShapeDesc& d) {
  switch (d.kind) {
    case ShapeDesc::Kind::Box:
      if (!Finite(d.halfExtents) || d.halfExtents.x <= 0 || d.halfExtents.y <= 0 || d.halfExtents.z <= 0)
        return "a box needs a size above 0 on every axis";
      return {};
    case ShapeDesc::Kind::Sphere:
      if (!std::isfinite(d.radius) || d.radius <= 0) return "a sphere needs a radius above 0";
      return {};
    case ShapeDesc::Kind::Capsule:
      if (!std::isfinite(d.radius) || d.radius <= 0) return "a capsule needs a radius above 0";
      // A height below twice the radius is allowed, because MakeShape clamps the cylinder part at
      // 0.
      if (!std::isfinite(d.height) || d.height < 0) return "a capsule needs a height of 0 or more";
      if (d.axis < 0 || d.axis > 2) return "a capsule's direction is 0 (x), 1 (y) or 2 (z)";
      return {};
    case ShapeDesc::Kind::Mesh:
      // An empty index list fails here as well, so a mesh has at least one triangle.
      if (d.indices.size() < 3 || d.indices.size() % 3 != 0) return "a mesh needs whole triangles (three indices each)";
      for (int i : d.indices)
        if (i < 0 || static_cast<size_t>(i) >= d.vertices.size()) return "a mesh index points past its vertices";
      for (const Vec3& v : d.vertices)
        if (!Finite(v)) return "a mesh vertex is not a finite number";
      return {};
  }
  // Reached only when kind holds a value outside the enum.
  return "unknown shape";
}

// What btDbvtBroadphase::setAabb does with bounds the proxy's leaf already
// contains (scenery handed its own bounds again): the tree is left as it
// is and no pair is looked for; the call is counted and the proxy goes to the
// head of the current stage's list, which keeps it among the moving ones.
// Doing just that here, bit for bit, spares the call's volume and velocity
// work for the hundreds of pieces of scenery each step. False, touching
// nothing, when the full call is needed.
bool RestageUnmoved(btDbvtBroadphase& bp, btDbvtProxy* p) {
  // At STAGECOUNT the proxy sits in the broadphase's tree of resting objects, and only the full
  // call moves it back to the moving ones.
  if (p->stage == btDbvtBroadphase::STAGECOUNT || !p->leaf) return false;
  // The leaf's volume may be larger than the proxy's own bounds; while it still contains them, the
  // tree needs no update.
  if (!p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) return false;
  ++bp.m_updates_call;
  // Takes the proxy out of its stage's doubly linked list, where links[0] is the previous entry
  // and links[1] the next. Without a previous entry it was the head, so the root moves on to the
  // next one.
  btDbvtProxy*& from = bp.m_stageRoots[p->stage];
  if (p->links[0]) p->links[0]->links[1] = p->links[1];
  else from = p->links[1];
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
  p->stage = bp.m_stageCurrent;
  // The root is read only after the unlinking, so this also works when the proxy's old stage is
  // the current one and both names mean the same list.
  btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
  p->links[0] = nullptr;
  p->links[1] = to;
  if (to) to->links[0] = p;
  to = p;
  return true;
}

// The step's bounds refresh, cheaper for scenery. A static object only moves
// when we move it, and SetProxyPose refreshes its bounds right then, so once a
// step has given it its padded bounds the broadphase already holds what
// recomputing them from the shape would give. It is still handed them every
// step, as before, so the broadphase's own bookkeeping (which objects count as
// moving, the tree's rebalancing) runs exactly as it always did.
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // In a static object's third user index: its bounds have had a step's refresh.
  static constexpr int kBoundsPadded = 1;

  // Stands in for Bullet's own loop over the objects. Bodies and body triggers are recomputed from
  // their shapes while active; a static object is recomputed on its first pass and afterwards
  // handed the bounds its proxy already stores.
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); i++) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
      btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      // Rigid bodies have another internal type, and body triggers carry the kinematic flag
      // instead of the static one, so neither counts as scenery.
      const bool scenery = o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject();
      if (scenery && proxy && o->getUserIndex3() == kBoundsPadded) {
        // Both casts rely on State building this world with a btDbvtBroadphase; another broadphase
        // would make them invalid.
        if (RestageUnmoved(static_cast<btDbvtBroadphase&>(*m_broadphasePairCache), static_cast<btDbvtProxy*>(proxy)))
          continue;
        // The full call still gets the stored bounds, which saves recomputing them from the shape
        // while Bullet does its tree work.
        const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
        m_broadphasePairCache->setAabb(proxy, lo, hi, m_dispatcher1);
        continue;
      }
      updateSingleAabb(o);
      // Set only after a full refresh: adding an object enters its bare bounds, and
      // updateSingleAabb is what pads them by the contact threshold. Marking it earlier would
      // leave the padding out for good.
      if (scenery) o->setUserIndex3(kBoundsPadded);
    }
  }
};

// Contact manifolds and pair algorithms come from pools made up front; past
// them Bullet allocates one by one. Its default of 4096 each is 7 MB, most of a
// headless run's heap, where the busiest level keeps about twenty at a time.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

struct PhysicsWorld::State {
  struct Entry {
    bool used = false;
    bool isBody = false;
    int group = 0;
    uint64_t user = 0;
    std::vector<OwnedShape> shapes;             // children, or the one shape
    std::unique_ptr<btCompoundShape> compound;  // bodies with several or offset children
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    std::vector<btTransform> childLocal;        // per child, for inside tests
    BodyParams params;
  };

  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<Entry> entries;  // index 0 stays empty
  std::vector<PhysicsId> free;
  size_t live = 0;  // entries in use

  State() {
    // Takes up index 0, so that 0 can stand for a failed or missing id.
    entries.emplace_back();
    world.setGravity(btVector3(0, -9.81, 0));
    // Sleeping bodies and scenery keep their bounds; we refresh moved
    // statics ourselves, which keeps a house full of resting things cheap.
    world.setForceUpdateAllAabbs(false);
  }

  PhysicsId Take() {
    PhysicsId id;
    if (!free.empty()) {
      id = free.back();
      free.pop_back();
    } else {
      id = static_cast<PhysicsId>(entries.size());
      entries.emplace_back();
    }
    entries[id] = Entry{};
    entries[id].used = true;
    ++live;
    return id;
  }
  Entry* Get(PhysicsId id) {
    if (id == 0 || id >= entries.size() || !entries[id].used) return nullptr;
    return &entries[id];
  }
  const Entry* Get(PhysicsId id) const { return const_cast<State*>(this)->Get(id); }
  btRigidBody* Body(PhysicsId id) {
    Entry* e = Get(id);
    return e && e->isBody ? static_cast<btRigidBody*>(e->object.get()) : nullptr;
  }
  const btRigidBody* Body(PhysicsId id) const { return const_cast<State*>(this)->Body(id); }

  void Release(PhysicsId id) {
    Entry& e = entries[id];
    if (e.isBody) world.removeRigidBody(static_cast<btRigidBody*>(e.object.get()));
    else world.removeCollisionObject(e.object.get());
    e = Entry{};
    free.push_back(id);
    --live;
  }

  // Pushes all of an entry's params into its Bullet body, whether or not the body is in the world.
  // It does not touch the collision group, so a change of the kinematic setting also needs the
  // body removed and added again, as SetBodyParams does.
  void ApplyParams(Entry& e) {
    auto* body = static_cast<btRigidBody*>(e.object.get());
    const BodyParams& p = e.params;
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    // Bullet reads a mass of 0 as immovable, so that is kept for kinematic bodies and a dynamic
    // one gets at least 0.0001.
    double mass = p.kinematic ? 0.0 : std::max(1e-4f, p.mass);
    if (!p.kinematic) {
      body->getCollisionShape()->calculateLocalInertia(mass, inertia);
      // Written as a negation so that NaN is caught along with 0. A zero component would stop the
      // body from turning about that axis, so a tenth of the mass is used instead: mass 20 gives 2
      // on each axis.
      if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) inertia = btVector3(1, 1, 1) * mass * 0.1;
    } else {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    // Goes before setMassProps, which sets or clears Bullet's static flag according to the mass.
    // The flags read above can still hold that bit from a kinematic spell; written afterwards,
    // they would bring it back and freeze the body.
    body->setCollisionFlags(flags);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    body->setDamping(p.linearDamping, p.angularDamping);
    // The default goes in as the double the body was built with: widening
    // the float 0.6f would move every pile and contact by a hair.
    body->setFriction(p.friction == 0.6f ? 0.6 : static_cast<double>(std::max(0.0f, p.friction)));
    body->setAngularFactor(ToBt(p.angularFactor));
    // Removes spin the body already has about an axis that the new factor locks; the factor alone
    // acts only on later changes.
    btVector3 w = body->getAngularVelocity();
    body->setAngularVelocity(w * ToBt(p.angularFactor));
    int bodyFlags = body->getFlags();
    if (p.useGravity) {
      body->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(world.getGravity());
    } else {
      // The flag keeps the world from handing its own gravity to this body, both when it is added
      // and when world gravity changes.
      body->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    if (p.kinematic) body->setActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
  }

  void AddBodyToWorld(Entry& e, bool hasChildren) {
    auto* body = static_cast<btRigidBody*>(e.object.get());
    e.group = e.params.kinematic ? kKinematicSolid : kDynamicSolid;
    // Without children, group and mask are both 0 and no pair passes the filter. SetBodyParams
    // later reads a zero mask back as the sign of a body without children.
    int mask = hasChildren ? MaskOf(e.group) : 0;
    world.addRigidBody(body, hasChildren ? e.group : 0, mask);
    // Adding resets gravity from the world; a body without gravity keeps none.
    if (!e.params.useGravity) body->setGravity(btVector3(0, 0, 0));
  }
};

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() { Shutdown(); }

void PhysicsWorld::Init() {
  if (!state_) state_ = std::make_unique<State>();
  ++version_;
}

void PhysicsWorld::Shutdown() {
  if (!state_) return;
  ++version_;
  for (PhysicsId id = 1; id < state_->entries.size(); ++id)
    if (state_->entries[id].used) state_->Release(id);
  state_.reset();
}

bool PhysicsWorld::IsRunning() const { return state_ != nullptr; }

void PhysicsWorld::SetGravity(Vec3 g) {
  if (!state_) return;
  state_->world.setGravity(ToBt(g));
  // Bullet passes a new gravity only to active bodies, so sleeping ones get it here. This does not
  // wake them.
  for (auto& e : state_->entries)
    if (e.used && e.isBody && e.params.useGravity) static_cast<btRigidBody*>(e.object.get())->setGravity(ToBt(g));
}

Vec3 PhysicsWorld::Gravity() const { return state_ ? FromBt(state_->world.getGravity()) : Vec3(0); }

PhysicsId PhysicsWorld::AddStatic(const ShapeDesc& shape, const Pose& pose, bool trigger, uint64_t user) {
  if (!state_ || !CheckShape(shape).empty()) return 0;
  ++version_;
  PhysicsId id = state_->Take();
  auto& e = state_->entries[id];
  e.user = user;
  e.shapes.push_back(MakeShape(shape));
  e.childLocal.push_back(btTransform::getIdentity());
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shapes[0].shape.get());
  e.object->setWorldTransform(ToBt(pose));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.object->setCollisionFlags(flags);
  e.object->setUserIndex(static_cast<int>(id));
  e.group = trigger ? kStaticTrigger : kStaticSolid;
  state_->world.addCollisionObject(e.object.get(), e.group, MaskOf(e.group));
  return id;
}

PhysicsId PhysicsWorld::AddBodyTrigger(const ShapeDesc& shape, const Pose& pose, uint64_t user) {
  if (!state_ || !CheckShape(shape).empty()) return 0;
  ++version_;
  PhysicsId id = state_->Take();
  auto& e = state_->entries[id];
  e.user = user;
  e.shapes.push_back(MakeShape(shape));
  e.childLocal.push_back(btTransform::getIdentity());
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shapes[0].shape.get());
  e.object->setWorldTransform(ToBt(pose));
  e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  e.object->setActivationState(DISABLE_DEACTIVATION);
  e.object->setUserIndex(static_cast<int>(id));
  e.group = kBodyTrigger;
  state_->world.addCollisionObject(e.object.get(), e.group, MaskOf(e.group));
  return id;
}

void PhysicsWorld::SetProxyPose(PhysicsId id, const Pose& pose) {
  if (!state_) return;
  auto* e = state_->Get(id);
  if (!e || e->isBody) return;
  ++version_;
  e->object->setWorldTransform(ToBt(pose));
  state_->world.updateSingleAabb(e->object.get());
}

void PhysicsWorld::RemoveProxy(PhysicsId id) {
  if (!state_) return;
  auto* e = state_->Get(id);
  if (e && !e->isBody) state_->Release(id);
  ++version_;
  RenewWhenEmpty();
}

// The broadphase's tree and pair cache, the solver's order and the ids all
// keep the shape of what was in the world before. Once it is empty (a scene
// unloaded) a new world starts, so a scene plays the same whether it is the
// first of the process or comes after others: a recorded run plays back.
void PhysicsWorld::RenewWhenEmpty() {
  if (!state_ || state_->live != 0 || state_->entries.size() == 1) return;
  const btVector3 gravity = state_->world.getGravity();
  state_ = std::make_unique<State>();
  state_->world.setGravity(gravity);
}

PhysicsId PhysicsWorld::AddBody(const std::vector<ChildShape>& children, const BodyParams& params, const Pose& pose,
                                uint64_t user) {
  if (!state_) return 0;
  for (auto& c : children)
    if (!CheckShape(c.shape).empty()) return 0;
  ++version_;
  PhysicsId id = state_->Take();
  auto& e = state_->entries[id];
  e.isBody = true;
  e.user = user;
  e.params = params;
  btCollisionShape* shape = nullptr;
  for (auto& c : children) {
    e.shapes.push_back(MakeShape(c.shape));
    e.childLocal.push_back(ToBt(c.local));
  }
  bool plain = children.size() == 1 && glm::length(children[0].local.position) < 1e-6f &&
               std::abs(std::abs(glm::normalize(children[0].local.rotation).w) - 1) < 1e-6f;
  if (children.empty()) {
    // Moves under forces and gravity but meets nothing (its group mask is 0).
    e.shapes.push_back(MakeShape(ShapeDesc{ShapeDesc::Kind::Sphere, Vec3(0), 0.05f}));
    shape = e.shapes.back().shape.get();
  } else if (plain) {
    shape = e.shapes[0].shape.get();
  } else {
    e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i) e.compound->addChildShape(e.childLocal[i], e.shapes[i].shape.get());
    shape = e.compound.get();
  }
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
  info.m_startWorldTransform = ToBt(pose);
  info.m_friction = 0.6;
  info.m_restitution = 0;
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserIndex(static_cast<int>(id));
  // Small, fast things (a knocked-off cup) must not tunnel through shelves.
  btVector3 mn, mx;
  shape->getAabb(btTransform::getIdentity(), mn, mx);
  btVector3 ext = mx - mn;
  double smallest = std::max(0.01, std::min({ext.x(), ext.y(), ext.z()}));
  body->setCcdMotionThreshold(smallest * 0.5);
  body->setCcdSweptSphereRadius(smallest * 0.4);
  e.object = std::move(body);
  state_->ApplyParams(e);
  state_->AddBodyToWorld(e, !children.empty());
  return id;
}

void PhysicsWorld::RemoveBody(PhysicsId id) {
  if (state_ && state_->Body(id)) state_->Release(id);
  ++version_;
  RenewWhenEmpty();
}

void PhysicsWorld::SetBodyParams(PhysicsId id, const BodyParams& params) {
  if (!state_) return;
  auto* body = state_->Body(id);
  if (!body) return;
  auto& e = state_->entries[id];
  ++version_;
  bool regroup = params.kinematic != e.params.kinematic;
  e.params = params;
  bool hasChildren = body->getBroadphaseHandle() && body->getBroadphaseHandle()->m_collisionFilterMask != 0;
  if (regroup) state_->world.removeRigidBody(body);
  state_->ApplyParams(e);
  if (regroup) state_->AddBodyToWorld(e, hasChildren);
  body->activate(true);
}

void PhysicsWorld::SetBodyPose(PhysicsId id, const Pose& pose) {
  if (!state_) return;
  auto* body = state_->Body(id);
  if (!body) return;
  ++version_;
  btTransform t = ToBt(pose);
  body->setWorldTransform(t);
  // A kinematic body keeps its previous pose as the interpolation start, so
  // the step derives its velocity from the move and it pushes what it meets.
  if (!body->isKinematicObject()) body->setInterpolationWorldTransform(t);
  body->activate(true);
  state_->world.updateSingleAabb(body);
}

Pose PhysicsWorld::BodyPose(PhysicsId id) const {
  auto* body = state_ ? state_->Body(id) : nullptr;
  return body ? FromBt(body->getWorldTransform()) : Pose{};
}

// Kinematic bodies are skipped, since Bullet works out their velocity from their poses.
void PhysicsWorld::SetBodyVelocity(PhysicsId id, Vec3 linear, Vec3 angular) {
  auto* body = state_ ? state_->Body(id) : nullptr;
  if (!body || body->isKinematicObject()) return;
  body->setLinearVelocity(ToBt(linear));
  // Keeps locked axes still: with a factor of (0, 1, 0), an angular velocity of (1, 2, 3) becomes
  // (0, 2, 0).
  body->setAngularVelocity(ToBt(angular) * body->getAngularFactor());
  body->activate(true);
}

Vec3 PhysicsWorld::BodyLinearVelocity(PhysicsId id) const {
  auto* body = state_ ? state_->Body(id) : nullptr;
  return body ? FromBt(body->getLinearVelocity()) : Vec3(0);
}

Vec3 PhysicsWorld::BodyAngularVelocity(PhysicsId id) const {
  auto* body = state_ ? state_->Body(id) : nullptr;
  return body ? FromBt(body->getAngularVelocity()) : Vec3(0);
}

// Forces add up until the next Step uses them, after which Bullet clears them; a lasting push has
// to be applied again before each step. Kinematic bodies ignore it.
void PhysicsWorld::ApplyForce(PhysicsId id, Vec3 force, Vec3 torque) {
  auto* body = state_ ? state_->Body(id) : nullptr;
  if (!body || body->isKinematicObject()) return;
  body->applyCentralForce(ToBt(force));
  body->applyTorque(ToBt(torque));
  body->activate(true);
}

// Changes the velocity at once instead of waiting for the step: an impulse of 2 on a mass of 4
// adds 0.5 to the speed.
void PhysicsWorld::ApplyImpulse(PhysicsId id, Vec3 impulse, Vec3 angularImpulse) {
  auto* body = state_ ? state_->Body(id) : nullptr;
  if (!body || body->isKinematicObject()) return;
  body->applyCentralImpulse(ToBt(impulse));
  body->applyTorqueImpulse(ToBt(angularImpulse));
  body->activate(true);
}

bool PhysicsWorld::IsSleeping(PhysicsId id) const {
  auto* body = state_ ? state_->Body(id) : nullptr;
  // A kinematic body never reports sleep, because ApplyParams switches deactivation off for it.
  return body && body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(PhysicsId id) {
  if (auto* body = state_ ? state_->Body(id) : nullptr) body->activate(true);
}

void PhysicsWorld::Step(float dt) {
  if (!state_ || !(dt > 0)) return;
  // One internal step of exactly dt: the caller owns the fixed-step clock.
  state_->world.stepSimulation(dt, 0, dt);
  // Kinematic bodies move only when posed; an awake dynamic one may have
  // moved in the step. Sleeping ones stand where they were.
  const auto& bodies = state_->world.getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    if (!bodies[i]->isKinematicObject() && bodies[i]->isActive()) {
      ++version_;
      break;
    }
  }
}

// Calls fn once for each Bullet manifold that has a point within maxDistance, using the contacts
// left by the last step. fn must not add or remove objects, because the manifold count is read
// once before the loop.
void PhysicsWorld::ForEachContact(float maxDistance, const std::function<void(const WorldContact&)>& fn) const {
  if (!state_) return;
  auto& dispatcher = const_cast<btCollisionDispatcher&>(state_->dispatcher);
  int n = dispatcher.getNumManifolds();
  // Reused for every manifold, so fn has to copy whatever it wants to keep.
  WorldContact c;
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    c.points.clear();
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& mp = m->getContactPoint(p);
      // Distance is negative where the shapes overlap and positive across a gap. With maxDistance
      // 0.01, points at -0.002 and 0.005 stay and one at 0.02 is dropped.
      if (mp.getDistance() > maxDistance) continue;
      c.points.push_back({FromBt(mp.getPositionWorldOnA()), FromBt(mp.getPositionWorldOnB()),
                          FromBt(mp.m_normalWorldOnB), static_cast<float>(mp.getDistance()), mp.m_index0,
                          mp.m_index1});
    }
    if (c.points.empty()) continue;
    const auto* ea = state_->Get(static_cast<PhysicsId>(m->getBody0()->getUserIndex()));
    const auto* eb = state_->Get(static_cast<PhysicsId>(m->getBody1()->getUserIndex()));
    if (!ea || !eb) continue;
    // Static colliders and triggers get -1 whatever Bullet's raw index says; for a compound the
    // raw index is already the child's number.
    for (auto& p : c.points) {
      // A body of one plain child reports no child index; name it 0.
      p.childA = ea->isBody ? (ea->compound ? p.childA : 0) : -1;
      p.childB = eb->isBody ? (eb->compound ? p.childB : 0) : -1;
    }
    c.userA = ea->user;
    c.userB = eb->user;
    fn(c);
  }
}


namespace {

// Whether any part of `object` can pass the query's filter. Asked before the
// narrow phase, so what the filter turns away (triggers, other layers) costs
// no exact shape test; the filter still picks per child among the hits, so
// the answers are the same as when every candidate was tested.
template <class WorldState>
bool MayPass(const WorldState& state, const HitFilter& filter, const btCollisionObject* object) {
  const auto* e = state.Get(static_cast<PhysicsId>(object->getUserIndex()));
  if (!e) return false;
  // An empty filter lets everything through; the hit callbacks treat it the same way.
  if (!filter) return true;
  if (!e->isBody) return filter(e->user, -1);
  if (!e->compound) return filter(e->user, 0);
  for (size_t c = 0; c < e->shapes.size(); ++c)
    if (filter(e->user, static_cast<int>(c))) return true;
  return false;
}

// Whether the segment from `a` to `b`, grown by `grow` on every side, meets
// the box from `lo` to `hi` no later than `until` of its way (0 to 1).
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, btVector3 lo, btVector3 hi, btScalar grow,
                     btScalar until) {
  const btVector3 g(grow, grow, grow);
  lo -= g;
  hi += g;
  btScalar enter = 0, leave = until;
  const btVector3 d = b - a;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-12) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    btScalar t0 = (lo[k] - a[k]) / d[k], t1 = (hi[k] - a[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& r) { return r.m_collisionObject; }
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& r) { return r.m_hitCollisionObject; }

// The closest hit that passes the query's filter, for rays and sweeps alike,
// with the child shape it hit. The one rule in which the two differ is
// `kPassFromInside`: a ray that starts inside a shape passes out through it
// (a ground ray cast from within a step finds the floor under it, not the
// step's inner face), while a sweep that starts inside meets it at once.
//
// The broadphase hands over everything whose world bounds the way crosses:
// for a turned piece of furniture, or a pile of tipped boxes, far more than
// the way comes near. Before the exact test (the costly part of every ray
// and sweep) the way, grown by the moving shape's bounding ball, is checked
// against the object's own box in its own frame, and only up to the closest
// hit found so far: what it cannot reach in time could not be the answer.
// The exact tests meet a shape a little outside its box (up to about one
// and a half times its margin, measured on tipped boxes), so the way is
// grown by twice the margin (never less than the largest a box or a
// compound's child gets) and 2 cm more: every answer is the one the exact
// test alone gives.
template <class WorldState, class Base, class Result, bool kPassFromInside>
struct ClosestFiltered : Base {
  const WorldState* state = nullptr;
  const HitFilter* filter = nullptr;
  uint64_t user = 0;
  int child = -1;
  btVector3 wayFrom, wayTo;  // the way of the ray, or of the moving shape's centre
  btScalar grow = 0;         // metres: the moving shape's bounding ball, 0 for a ray
  ClosestFiltered(const btVector3& from, const btVector3& to) : Base(from, to), wayFrom(from), wayTo(to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!Base::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!MayPass(*state, *filter, object)) return false;
    constexpr btScalar kSpare = 0.02;          // metres
    constexpr btScalar kLargestMargin = 0.04;  // metres, a box's (MakeShape)
    const btCollisionShape& shape = *object->getCollisionShape();
    const btTransform& t = object->getWorldTransform();
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btScalar reach = grow + 2 * std::max(shape.getMargin(), kLargestMargin) + kSpare;
    return SegmentMeetsBox(t.invXform(wayFrom), t.invXform(wayTo), lo, hi, reach, this->m_closestHitFraction);
  }
  btScalar addSingleResult(Result& r, bool normalInWorldSpace) override {
    const btCollisionObject* object = HitObject(r);
    const auto* e = state->Get(static_cast<PhysicsId>(object->getUserIndex()));
    if (!e) return this->m_closestHitFraction;
    int c = -1;
    if (e->isBody) c = e->compound && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    if (c >= static_cast<int>(e->shapes.size())) return this->m_closestHitFraction;
    if constexpr (kPassFromInside) {
      if (c >= 0 || !e->isBody) {
        size_t k = c >= 0 ? static_cast<size_t>(c) : 0;
        btTransform t = object->getWorldTransform() * e->childLocal[k];
        if (Contains(*e->shapes[k].shape, t, this->m_rayFromWorld)) return this->m_closestHitFraction;
      }
    }
    if (*filter && !(*filter)(e->user, c)) return this->m_closestHitFraction;
    user = e->user;
    child = c;
    return Base::addSingleResult(r, normalInWorldSpace);
  }
};
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, const HitFilter& filter,
                           WorldHit& hit) const {
  if (!state_ || !(maxDistance > 0) || !Finite(origin) || !Finite(direction) || glm::length(direction) < 1e-9f)
    return false;
  Vec3 dir = glm::normalize(direction);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);

  ClosestFiltered<State, btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult, true> cb(from, to);
  cb.state = state_.get();
  cb.filter = &filter;
  // Queries see every group; the filter picks.
  cb.m_collisionFilterGroup = kAllGroups;
  cb.m_collisionFilterMask = kAllGroups;
  state_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.user = cb.user;
  hit.child = cb.child;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
  return true;
}

bool PhysicsWorld::Sweep(const ShapeDesc& shape, const Pose& from, Vec3 direction, float maxDistance,
                         const HitFilter& filter, WorldHit& hit) const {
  if (!state_ || !(maxDistance > 0) || !Finite(direction) || glm::length(direction) < 1e-9f) return false;
  if (shape.kind != ShapeDesc::Kind::Sphere && shape.kind != ShapeDesc::Kind::Box) return false;
  if (!CheckShape(shape).empty()) return false;
  OwnedShape owned = MakeShape(shape);
  auto* convex = static_cast<btConvexShape*>(owned.shape.get());
  Vec3 dir = glm::normalize(direction);
  btTransform a = ToBt(from);
  btTransform b = a;
  b.setOrigin(ToBt(from.position + dir * maxDistance));

  ClosestFiltered<State, btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult, false> cb(
      a.getOrigin(), b.getOrigin());
  cb.state = state_.get();
  cb.filter = &filter;
  // Queries see every group; the filter picks.
  cb.m_collisionFilterGroup = kAllGroups;
  cb.m_collisionFilterMask = kAllGroups;
  btVector3 lo, hi;
  convex->getAabb(btTransform::getIdentity(), lo, hi);
  cb.grow = std::max(lo.length(), hi.length());
  state_->world.convexSweepTest(convex, a, b, cb, 0);
  if (!cb.hasHit()) return false;
  hit.user = cb.user;
  hit.child = cb.child;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
  return true;
}

// Finds some match, not the deepest or nearest. Like Sweep it takes only spheres and boxes.
bool PhysicsWorld::Overlap(const ShapeDesc& shape, const Pose& pose, const HitFilter& filter, WorldHit& hit) const {
  if (!state_ || !Finite(pose.position)) return false;
  if (shape.kind != ShapeDesc::Kind::Sphere && shape.kind != ShapeDesc::Kind::Box) return false;
  if (!CheckShape(shape).empty()) return false;
  OwnedShape owned = MakeShape(shape);
  // The probe is never added to the world, so it needs no id and no cleanup there.
  btCollisionObject probe;
  probe.setCollisionShape(owned.shape.get());
  probe.setWorldTransform(ToBt(pose));

  struct Callback : btCollisionWorld::ContactResultCallback {
    const State* state;
    const HitFilter* filter;
    const btCollisionObject* self;
    bool found = false;
    uint64_t user = 0;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ContactResultCallback::needsCollision(proxy) &&
             MayPass(*state, *filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
      // Points within the contact margin but apart are not an overlap.
      if (found || cp.getDistance() >= 0) return 0;
      // Bullet may pass the probe as either side, so the other object and its child index have to
      // be taken from the opposite one.
      bool otherIsB = a->getCollisionObject() == self;
      const btCollisionObject* other = otherIsB ? b->getCollisionObject() : a->getCollisionObject();
      const auto* e = state->Get(static_cast<PhysicsId>(other->getUserIndex()));
      if (!e) return 0;
      int c = -1;
      if (e->isBody) c = e->compound ? (otherIsB ? indexB : indexA) : 0;
      if (c >= static_cast<int>(e->shapes.size())) return 0;
      if (*filter && !(*filter)(e->user, c)) return 0;
      // The first match wins; later points return early at the top, and their return value carries
      // no meaning here.
      found = true;
      user = e->user;
      child = c;
      return 0;
    }
  } cb;
  cb.state = state_.get();
  cb.filter = &filter;
  cb.self = &probe;
  cb.m_collisionFilterGroup = kAllGroups;
  cb.m_collisionFilterMask = kAllGroups;
  state_->world.contactTest(&probe, cb);
  if (!cb.found) return false;
  // Clears point, normal and distance, so nothing from the caller's earlier query stays in them.
  hit = WorldHit{};
  hit.user = cb.user;
  hit.child = cb.child;
  return true;
}

size_t PhysicsWorld::BodyCount() const {
  if (!state_) return 0;
  // Released slots stay in the vector for reuse, so its size would count too many.
  return static_cast<size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                           [](const State::Entry& e) { return e.used && e.isBody; }));
}

size_t PhysicsWorld::ProxyCount() const {
  if (!state_) return 0;
  // Counts static colliders and triggers of both kinds; the unused entry at index 0 fails the used
  // test.
  return static_cast<size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                           [](const State::Entry& e) { return e.used && !e.isBody; }));
}

}  // namespace hc
