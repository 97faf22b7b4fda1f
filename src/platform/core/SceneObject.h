#pragma once
// A scene object: name, tag, active flag, a place in the hierarchy, a local
// transform and its components. Objects are created and removed through the
// Engine; the engine owns them, the hierarchy only points.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/MathTypes.h"

namespace hc {

class Component;
class Scene;

class SceneObject {
 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  explicit SceneObject(std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Handle GetHandle() const { return handle_; }
  // The scene the object's root belongs to (never null for a live object).
  Scene* GetScene() const;
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsRemoving() const { return removing_; }

  // --- hierarchy -----------------------------------------------------------
  SceneObject* Parent() const { return parent_; }
  SceneObject* Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`, or nullptr when out of range.
  SceneObject* Child(int index) const;
  const std::vector<SceneObject*>& Children() const { return children_; }
  // A descendant by relative path of names ("Panel/Title"), inactive ones too.
  SceneObject* FindChild(std::string_view path) const;
  // Names from the scene root, joined by "/".
  std::string Path() const;
  // Re-parents; with keepWorld the world placement stays, otherwise the local
  // one does. nullptr makes the object a root of its scene.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const SceneObject& ancestor) const;

  // --- active state --------------------------------------------------------
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides; enable/disable hooks run for the whole subtree at once.
  void SetActive(bool active);

  // --- transform (metres, degrees for Euler angles) ------------------------
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAngles() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 Forward() const;  // +Z of the object in world space
  Vec3 Right() const;    // +X
  Vec3 Up() const;       // +Y
  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 InverseTransformDirection(Vec3 world) const;
  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));
  // Bumped whenever this object's world placement may have changed (its own
  // transform or an ancestor's): lets physics notice a teleport.
  uint64_t TransformStamp() const { return transformStamp_; }

  // --- drawn placement -----------------------------------------------------
  // Where the object is drawn this frame, when that is not quite where it is.
  // Physics steps at 50 Hz while frames come at any rate, so a body is drawn
  // part way between its poses after the last two steps (the engine sets
  // that), and the camera rig draws its camera from those drawn poses. The
  // drawn pose is the renderer's alone: logic, physics and the state hash
  // only ever see the real transform. It holds while the object stays where
  // it was when the pose was set; moving the object (a teleport) drops it.
  void SetDrawnPose(Vec3 position, Quat rotation);
  void ClearDrawnPose();
  // True while a drawn pose set on this object itself still holds.
  bool HasDrawnPose() const { return hasDrawnPose_ && drawnStamp_ == transformStamp_; }
  // World placement to draw: this object's drawn pose, or its real placement
  // carried along by the nearest ancestor's drawn pose, or the real one.
  Mat4 DrawnLocalToWorld() const;
  // True when, as of the last drawn placement asked of this object, no drawn
  // pose held on it or above it and nothing has moved or changed holder
  // since: its drawn placement is then still LocalToWorld() as of
  // TransformStamp(). False only means "ask DrawnLocalToWorld()".
  bool DrawnAsPlaced() const {
    return !holder_ && holderAtTransform_ == transformStamp_ && holderAtStamp_ == holderStamp_;
  }
  Vec3 DrawnPosition() const;
  Quat DrawnRotation() const;

  // --- components ----------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component by registered type name; nullptr for an unknown name.
  Component* AddComponent(std::string_view typeName);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // By registered type name, including registered base types.
  Component* GetComponent(std::string_view typeName) const;

  // Moves on whenever any object gains or loses a component or a parent, or
  // is destroyed: a system may keep what it found by walking components and
  // parents for as long as this stays the same.
  static uint64_t StructureVersion() { return structureVersion_; }
  static void StructureChanged() { ++structureVersion_; }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : children_) child->CollectInChildren(out, includeInactive);
  }
  void Touch();
  void RefreshActive(bool parentActive);

  Handle handle_;
  Scene* scene_ = nullptr;  // meaningful on roots; children ask their root
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  uint64_t transformStamp_ = 0;
  static inline uint64_t structureVersion_ = 1;
  // LocalToWorld as of stamp worldStamp_: every frame asks it of hundreds of
  // objects (drawing, physics, cameras), mostly unchanged since the last one.
  mutable Mat4 world_{1};
  mutable uint64_t worldStamp_ = ~uint64_t{0};
  Vec3 drawnPosition_{0};
  Quat drawnRotation_{1, 0, 0, 0};
  uint64_t drawnStamp_ = 0;
  bool hasDrawnPose_ = false;
  // Moves on with every SetDrawnPose; with transformStamp_ it says whether
  // correction_ (real placement to drawn, as a holder) is current. A holder
  // carries a whole cat's parts, and each part asks for it every frame.
  uint64_t drawnVersion_ = 0;
  mutable Mat4 correction_{1};
  mutable uint64_t correctionAtTransform_ = ~uint64_t{0};
  mutable uint64_t correctionAtDrawn_ = ~uint64_t{0};
  const Mat4& DrawnCorrection() const;
  // Bumped on this object and everything below it whenever a drawn pose on
  // it starts or stops holding; a move bumps transformStamp_ instead. The
  // two together say whether the remembered holder is still the one.
  uint64_t holderStamp_ = 0;
  mutable const SceneObject* holder_ = nullptr;
  mutable uint64_t holderAtTransform_ = ~uint64_t{0};
  mutable uint64_t holderAtStamp_ = ~uint64_t{0};
  void HolderChanged();
  // The nearest object, this one or an ancestor, whose drawn pose holds.
  // Every renderer asks it every frame, and few drawn poses come or go.
  const SceneObject* DrawnPoseHolder() const;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once born and active
  bool born_ = false;               // creation hooks may run
  bool removing_ = false;
};

}  // namespace hc
