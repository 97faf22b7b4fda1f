#pragma once
// Object trees as data. Scene files and templates (packaged prefabs such as
// "Prefabs/MainEnviornment") are parsed into ObjectSpecs once; spawning a copy
// creates live objects from that description. A deep copy of a live object goes the
// same way: it is first taken back into an ObjectSpec, so templates and copies share
// one mechanism, and references inside the tree point into the new copy.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Value.h"

namespace hc {

class SceneObject;
class Scene;
class Engine;

struct ComponentSpec {
  std::string type;
  bool enabled = true;
  std::vector<std::pair<std::string, Value>> fields;  // in file order
};

struct ObjectSpec {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;
};

// A packaged object tree, loaded through Assets as kind "Template".
struct Template {
  static constexpr const char* kAssetKind = "Template";
  std::string source;  // file, for messages
  ObjectSpec root;
};

// Creates the objects of `specs` (not yet born) under `parent` or as roots of
// `scene`, appending every new object to `created` and each tree's root to
// `roots`. References are resolved within the new tree first, then among all
// objects. On a field that does not fit, nothing stays and `error` says why.
bool BuildObjects(Engine& engine, const std::vector<const ObjectSpec*>& specs, Scene* scene, SceneObject* parent,
                  std::vector<SceneObject*>& created, std::vector<SceneObject*>& roots, std::string& error);

// Spawns a copy of a template at its own placement, or at a given one.
SceneObject* Spawn(const Template& t, SceneObject* parent = nullptr);
SceneObject* Spawn(const Template& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
// A deep copy of a live object with its components and field values.
SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject* Clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
// Takes a live object back into data.
ObjectSpec Snapshot(const SceneObject& object);

}  // namespace hc
