#pragma once
// On the player's cat: turns the cat's own contacts with the world into task
// progress. Mice are caught by touching them, milk is drunk and a bath taken
// by staying in touch until the doing indicator has run its course, the key
// is carried to the gate, and coins are credited the moment they are touched.
// Breakables and the garbage area count through BrokenThings, which reports
// to CheckLevelComplete here.
//
// Published in `instance` when created; the latest cat wins.
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Template.h"

namespace hc {

class TaskHandeler : public Behaviour {
  HC_COMPONENT(TaskHandeler)
 public:
  Ref<PhysicsBody> rb;                    // the cat's own body, found at the start step
  std::string tofind;                     // the running level's task keyword
  int collectedItem = 0;                  // mice, drinks, baths and the key finished this run
  int coin = 0;                           // the pickup being credited; 0 between pickups
  std::shared_ptr<const Template> mouse;  // spawned when a caught mouse is replaced
  Ref<SceneObject> mousePos;              // where the last replacement mouse appeared
  bool isKeyCollect = false;              // the cat carries the key
  static inline Ref<TaskHandeler> instance;
  int isOne = 0;  // milk or bath actions begun during the current contact

  // Completes the level once `collectedItems` reaches the stored task count.
  void CheckLevelComplete(int collectedItems);
  void HideMsg();
  // Start the delayed sequences of the same names.
  void DisplayAll();
  void InstantiateMoue();

  void OnCreate() override { instance = this; }
  void OnStart() override;
  void OnContactBegin(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;
  void OnContactEnd(const Contact& contact) override;
  void OnTriggerEnter(SceneObject& other) override;
  void OnTriggerStay(SceneObject& other) override;

  static void Describe(TypeBuilder<TaskHandeler>& b);

  static constexpr float kActionTime = 2;      // seconds of game time an eat, drink or bath takes
  static constexpr float kReplaceMouseAfter = 4;
  static constexpr float kMessageTime = 2;     // "Find Key First" stays this long
  static constexpr float kKeyRide = 0.45f;     // metres above the cat's feet

 private:
  Sequence DisplayAllSequence();
  Sequence InstantiateMoueSequence();
  void CatchMouse(SceneObject& mouse);
  void Drink(SceneObject& milk);
  void TakeBath(SceneObject& bath);
  void PickUpKey(SceneObject& key);
  void PickUpCoin(SceneObject& coin);
};

}  // namespace hc
