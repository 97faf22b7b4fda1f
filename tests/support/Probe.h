#pragma once
// A component that writes every lifecycle hook it receives into a shared
// journal, so tests can check the order in which the engine calls them.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc::test {

std::vector<std::string>& Journal();

class Probe : public Behaviour {
  HC_COMPONENT(Probe)
 public:
  std::string label = "probe";
  int counter = 0;
  Ref<SceneObject> buddy;
  Ref<Probe> partner;
  std::vector<Ref<SceneObject>> friends;
  Binding onPoke;

  static void Describe(TypeBuilder<Probe>& t);
  void Poke() { ++counter; }
  void Add(int n) { counter += n; }

  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override { Note("frame"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnRemove() override { Note("remove"); }

 private:
  void Note(const char* hook) { Journal().push_back(label + ":" + hook); }
};

// Registers Probe once; every test that loads scene data calls it.
void RegisterTestTypes();

}  // namespace hc::test
