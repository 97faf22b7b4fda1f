/*
 * Holds a tree of objects by plain parent and child pointers and works out world placement from
 * local transforms up the parent chain. Setters that take world values convert them through the
 * parent, store local ones and end in Touch, which moves transformStamp_ on across the subtree.
 * The cached world matrix, drawn pose holder and holder correction are not cleared; each remembers
 * the stamps it was built from and is rebuilt on the next read that finds them different. Drawn
 * poses sit on top of this without altering the local transform, and activation changes are handed
 * to the current engine.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

SceneObject::SceneObject(std::string n) : name(std::move(n)), handle_(HandleTable::Acquire(this)) {}

SceneObject::~SceneObject() { HandleTable::Release(handle_); }

Scene* SceneObject::GetScene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  // Only a root's scene_ counts, since SetParent clears it on an object that gains a parent.
  return o->scene_;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  // An empty path gives this object itself. For "Panel/Title" the first pass matches "Panel" and
  // leaves "Title". The first child with a matching name is taken with no backtracking, so a
  // second "Panel" is not searched when the first lacks "Title".
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name == part && !c->removing_) { next = c; break; }
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
  std::string p = name;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // The object is already out of the list, so size() is a valid index meaning last. With four
  // siblings and index 9, three remain, the index becomes 3 and the object goes to the end.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  // Going under itself or its own descendant would close a loop, and the walks along parent_ would
  // not end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  StructureChanged();
  // World placement and scene are read through the old parent chain, so they must be taken before
  // parent_ changes.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  Scene* scene = GetScene();
  // Leave the old place.
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (scene_) {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    scene_ = nullptr;
  } else {
    scene_ = scene;
    if (scene_) scene_->roots_.push_back(this);
  }
  if (keepWorld) {
    // These convert through parent_, so they have to run after it points at the new parent.
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale is
    // 0 the world value is kept, avoiding a division by zero.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // Needed even after the setters above: localScale_ was written directly, and without keepWorld
  // nothing else has marked the subtree as moved.
  Touch();
  if (born_) {
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    if (parentActive && activeSelf_) {
      if (!activeInHierarchy_) RefreshActive(true);
    } else if (activeInHierarchy_) {
      RefreshActive(false);
    }
  }
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Before birth only the flag is recorded, and no activation change is reported.
  if (!born_) return;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  RefreshActive(parentActive);
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !removing_;
  if (now == activeInHierarchy_) return;
  Engine* e = Engine::CurrentOrNull();
  // activeInHierarchy_ is not written here; the engine is told the new state for the subtree's top
  // object.
  if (e) e->ActivationChanged(this, now);
}

// --- transform --------------------------------------------------------------

void SceneObject::Touch() {
  ++transformStamp_;
  for (auto* c : children_) c->Touch();
}

void SceneObject::SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
void SceneObject::SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); Touch(); }
void SceneObject::SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }
Vec3 SceneObject::LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
void SceneObject::SetLocalEulerAngles(Vec3 d) { SetLocalRotation(EulerDegrees(d)); }

Mat4 SceneObject::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 SceneObject::LocalToWorld() const {
  // The stamp moves whenever this object or an ancestor moves, so a matching
  // stamp means the cached matrix is still the world placement.
  if (worldStamp_ != transformStamp_) {
    // The parent call refreshes stale ancestors on the way. worldStamp_ starts at the largest
    // value and transformStamp_ at 0, so the first read computes.
    world_ = parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
    worldStamp_ = transformStamp_;
  }
  return world_;
}

void SceneObject::HolderChanged() {
  ++holderStamp_;
  for (auto* c : children_) c->HolderChanged();
}

void SceneObject::SetDrawnPose(Vec3 position, Quat rotation) {
  // Must be asked before drawnStamp_ is overwritten. If a pose already held, descendants'
  // remembered holders stay right, and drawnVersion_ alone makes the correction stale.
  const bool held = HasDrawnPose();
  drawnPosition_ = position;
  drawnRotation_ = glm::normalize(rotation);
  drawnStamp_ = transformStamp_;
  hasDrawnPose_ = true;
  ++drawnVersion_;
  if (!held) HolderChanged();
}

void SceneObject::ClearDrawnPose() {
  if (HasDrawnPose()) HolderChanged();
  hasDrawnPose_ = false;
}

const SceneObject* SceneObject::DrawnPoseHolder() const {
  // A null holder_ is a remembered answer too, so the stamps decide and not the pointer.
  if (holderAtTransform_ == transformStamp_ && holderAtStamp_ == holderStamp_) return holder_;
  const SceneObject* found = nullptr;
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->HasDrawnPose()) {
      found = o;
      break;
    }
  holder_ = found;
  holderAtTransform_ = transformStamp_;
  holderAtStamp_ = holderStamp_;
  return found;
}

Mat4 SceneObject::DrawnLocalToWorld() const {
  const SceneObject* holder = DrawnPoseHolder();
  if (!holder) return LocalToWorld();
  return holder->DrawnCorrection() * LocalToWorld();
}

const Mat4& SceneObject::DrawnCorrection() const {
  if (correctionAtTransform_ != transformStamp_ || correctionAtDrawn_ != drawnVersion_) {
    // The holder's real pose is swapped for its drawn one; everything below it
    // keeps its place relative to it (and the holder keeps its scale).
    Vec3 p = Position();
    // The world turn from real to drawn rotation. With no turn, a real position (1,0,0) and a
    // drawn one (3,0,0), a part at (1,2,0) moves to (0,2,0) and then to (3,2,0).
    Quat turn = drawnRotation_ * glm::conjugate(Rotation());
    correction_ = glm::translate(Mat4(1), drawnPosition_) * glm::mat4_cast(turn) * glm::translate(Mat4(1), -p);
    correctionAtTransform_ = transformStamp_;
    correctionAtDrawn_ = drawnVersion_;
  }
  return correction_;
}

Vec3 SceneObject::DrawnPosition() const {
  const SceneObject* holder = DrawnPoseHolder();
  if (!holder) return Position();
  if (holder == this) return drawnPosition_;
  return Vec3(DrawnLocalToWorld()[3]);
}

Quat SceneObject::DrawnRotation() const {
  const SceneObject* holder = DrawnPoseHolder();
  if (!holder) return Rotation();
  if (holder == this) return drawnRotation_;
  return glm::normalize(holder->drawnRotation_ * glm::conjugate(holder->Rotation()) * Rotation());
}

Mat4 SceneObject::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 SceneObject::Position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->LocalToWorld() * Vec4(localPosition_, 1));
}

Quat SceneObject::Rotation() const {
  Quat q = localRotation_;
  // Ancestors multiply on the left, so the outermost rotation applies last.
  for (const SceneObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
  return q;
}

Vec3 SceneObject::EulerAngles() const { return ToEulerDegrees(Rotation()); }

Vec3 SceneObject::LossyScale() const {
  Vec3 s = localScale_;
  // Scales multiply per axis and ignore rotation: (2,1,1) above (1,1,3) gives (2,1,3) however the
  // child is turned.
  for (const SceneObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
  return s;
}

void SceneObject::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? Vec3(parent_->WorldToLocal() * Vec4(p, 1)) : p;
  Touch();
}

void SceneObject::SetRotation(Quat q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  Touch();
}

void SceneObject::SetEulerAngles(Vec3 d) { SetRotation(EulerDegrees(d)); }

void SceneObject::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 SceneObject::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 SceneObject::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 SceneObject::Up() const { return Rotation() * Vec3(0, 1, 0); }

Vec3 SceneObject::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 SceneObject::TransformDirection(Vec3 d) const { return Rotation() * d; }
Vec3 SceneObject::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
Vec3 SceneObject::InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }

void SceneObject::Translate(Vec3 delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so (0,0,1) moves one metre along Forward() at any
  // scale.
  SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void SceneObject::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  Quat r = EulerDegrees(eulerDegrees);
  // Multiplying on the left turns about world axes, on the right about the object's own.
  if (worldSpace) SetRotation(r * Rotation());
  else SetLocalRotation(localRotation_ * r);
}

void SceneObject::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - Position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Within about 0.8 degrees of `up` the two directions no longer fix a sideways axis, so +Z
  // stands in.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // quatLookAtLH points +Z along dir, matching Forward().
  SetRotation(glm::quatLookAtLH(dir, up));
}

// --- components -------------------------------------------------------------

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  StructureChanged();
  components_.push_back(std::move(c));
  if (Engine* e = Engine::CurrentOrNull()) e->OnAttached(raw);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
  auto c = TypeRegistry::Global().Create(typeName);
  if (!c) return nullptr;
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
  auto& reg = TypeRegistry::Global();
  // The first attached match wins, and components being removed are passed over.
  for (auto& c : components_)
    if (!c->removing_ && reg.IsA(c->TypeName(), typeName)) return c.get();
  return nullptr;
}

}  // namespace hc
