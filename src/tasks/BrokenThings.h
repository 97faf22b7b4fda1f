#pragma once
// On the loose things of the house the cat can knock down (the TV among
// them) and on the garbage area. A task object of the running level breaks
// the first time it lands on the floor and counts; any other landing gets a
// push, a noise and a score text; the TV landing wakes the resident. On the
// garbage area, task objects count while they are inside it.
//
// The count is one for the whole level, shared by every BrokenThings, and is
// reported to TaskHandeler::CheckLevelComplete.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "tasks/CharacterAnimation.h"

namespace hc {

class BrokenThings : public Behaviour {
  HC_COMPONENT(BrokenThings)
 public:
  int score = 0;                      // the last score text's points, 5 to 9
  Ref<CharacterAnimation> character;  // the resident the TV wakes; empty elsewhere
  Ref<PhysicsBody> rb;                // this object's body, found at the start step
  std::string tofind;                 // the task keyword, refreshed at every event
  static inline int collectedItem = 0;  // the level's shared count
  static int Counted() { return collectedItem; }  // for those who only read it (the autopilot)
  Ref<SceneObject> pos;               // the break position, alive only during the break
  bool isOnce = false;                // this task object has broken already
  std::string material;               // what its noise sounds like; empty: told by its tag (AudioScript::MaterialOf)

  static constexpr float kPush = 50;  // newtons along the object's forward, for one step

  void OnStart() override;
  void OnContactBegin(const Contact& contact) override;
  void OnTriggerEnter(SceneObject& other) override;
  void OnTriggerExit(SceneObject& other) override;

  static void Describe(TypeBuilder<BrokenThings>& b);

 private:
  void ScoreText();
  void Break();
  void Report();
};

}  // namespace hc
