#pragma once
// Scenes: named groups of root objects. One scene is active; a persistent
// scene holds the objects that survive scene loads. Scene content comes from a
// SceneSource (the JSON loader in platform/scene) through load jobs that
// prepare a scene over several frames and then create its objects at once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class SceneObject;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;  // position in the build list, -1 when not in it
  bool persistent = false;

  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // A root by name or a path from a root ("Canvas/HUD/Timer"), inactive too.
  SceneObject* Find(std::string_view path) const;

 private:
  friend class Engine;
  friend class SceneObject;
  std::vector<SceneObject*> roots_;
};

class Engine;

class SceneLoadJob {
 public:
  virtual ~SceneLoadJob() = default;
  // One frame's share of preparation; returns the prepared fraction, 0 to 1.
  // A failure sets `error` and returns 1.
  virtual float Advance(std::string& error) = 0;
  // Creates the prepared objects as roots of `scene`, not yet born; the engine
  // runs their creation hooks after it. Returns false with `error` set.
  virtual bool Instantiate(Engine& engine, Scene& scene, std::string& error) = 0;
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual std::unique_ptr<SceneLoadJob> Begin(std::string_view sceneName, std::string& error) = 0;
};

// The caller's view of a background load.
struct SceneLoad {
  std::string sceneName;
  float progress = 0;   // 0 to 0.9 while preparing, 1 once the scene is active
  bool isDone = false;  // the new scene is active (or the load failed)
  bool allowSceneActivation = true;
  std::string error;    // set when the load failed
};

}  // namespace hc
