#include "tasks/BrokenThings.h"

#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/markers/OffscreenMarker.h"
#include "platform/scene/Template.h"
#include "tasks/AudioScript.h"
#include "tasks/PoppingTextController.h"
#include "tasks/TaskHandeler.h"

namespace hc {
namespace {

std::string Keyword() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels ? levels->KeywordAssign() : std::string();
}

// A key's task ends at the gate: carried across the bins' mat on the cat's
// back, it would count here and win the level on the way.
bool CountsInGarbageArea(const SceneObject& area, const SceneObject& other, const std::string& tofind) {
  return !tofind.empty() && tofind != "key" && area.CompareTag("garbgeArea") && other.CompareTag(tofind);
}

std::shared_ptr<const Template> BrokenTemplate() {
  LevelManager* levels = LevelManager::instance.Get();
  LevelInfo* level = levels ? levels->RunningLevel() : nullptr;
  return level ? level->broken : nullptr;
}

// The noise of `thing` breaking or landing, where it is, by its material; a
// landing as loud as the speed it came down with.
void Noise(const SceneObject& thing, bool broke, float speed = 4) {
  if (AudioScript* a = AudioScript::instance.Get()) a->PlayNoiseSound(thing, broke, speed / 4);
}

void HideMarker(SceneObject& o) {
  if (auto* marker = o.GetComponent<OffscreenMarker>()) marker->SetEnabled(false);
}

// The level run whose start last set the shared count to 0. Every breakable
// resets the count at its start step, which is sound only while they all
// start together with the level: one that starts later (a broken piece that
// itself breaks, a breakable spawned mid-level) would wipe the count. So the
// count is reset by the first start step of each level run only.
Handle& CountRun() {
  static Handle run;
  return run;
}

}  // namespace

void BrokenThings::OnStart() {
  PoppingTextController::Initialize();
  rb = GetComponent<PhysicsBody>();
  // Its own noise (a break without a broken piece) is heard where it is.
  if (auto* source = GetComponent<AudioSource>()) source->spatial = true;
  LevelManager* levels = LevelManager::instance.Get();
  const Handle run = levels ? levels->GetHandle() : Handle{};
  if (!levels || run != CountRun()) {
    collectedItem = 0;
    CountRun() = run;
  }
  isOnce = false;
}

void BrokenThings::ScoreText() {
  score = Random::Range(5, 10);
  PoppingTextController::Createfloatingtext(std::to_string(score), Owner());
}

void BrokenThings::OnContactBegin(const Contact& contact) {
  tofind = Keyword();
  SceneObject* other = contact.other;
  if (!other) return;
  SceneObject& self = Owner();
  const bool onGround = other->CompareTag("Ground");
  const float speed = glm::length(contact.relativeVelocity);
  if (self.CompareTag("TV") && onGround && character) {
    character->StandAndWalk();
    Noise(self, false, speed);
    if (AudioScript* a = AudioScript::instance.Get()) a->PlayAt("grumble", character->Owner().Position());
    ScoreText();
    return;
  }
  if (!tofind.empty() && self.CompareTag(tofind) && onGround && !isOnce) {
    // A target only breaks, and counts, in play; the knock and the push
    // below are the house's physics, which runs behind the panels too.
    if (LevelManager::InPlay()) Break();
    return;
  }
  if (onGround) {
    if (PhysicsBody* body = rb.Get()) body->AddForce(self.Forward() * kPush, ForceMode::Force);
    Log::Info(self.name);
    ScoreText();
    Log::Info("broken");
    Noise(self, false, speed);
  }
}

void BrokenThings::Break() {
  SceneObject& self = Owner();
  SceneObject* mark = Engine::Current().CreateObject("BreakPosition");
  mark->SetPositionAndRotation(self.Position(), self.Rotation());
  pos = mark;
  if (auto broken = BrokenTemplate()) {
    Engine::Current().Remove(&self);
    Spawn(*broken, mark->Position(), mark->Rotation());
    Noise(self, true);
  } else {
    // No broken version: the object stays where it fell, no longer a target.
    self.tag = "Untagged";
    if (auto* source = GetComponent<AudioSource>()) source->Play();
    SetEnabled(false);
    HideMarker(self);
  }
  ++collectedItem;
  Log::Info(std::to_string(collectedItem));
  Report();
  if (TaskHandeler* cat = TaskHandeler::instance.Get()) cat->CheckLevelComplete(collectedItem);
  Engine::Current().Remove(mark);
  ScoreText();
  isOnce = true;
}

void BrokenThings::Report() {
  if (GameManager* game = GameManager::instance.Get()) game->DisplayCurrentCollectedItems(collectedItem);
}

void BrokenThings::OnTriggerEnter(SceneObject& other) {
  tofind = Keyword();
  if (!LevelManager::InPlay() || !CountsInGarbageArea(Owner(), other, tofind)) return;
  ++collectedItem;
  Report();
  if (TaskHandeler* cat = TaskHandeler::instance.Get()) cat->CheckLevelComplete(collectedItem);
  HideMarker(other);
}

void BrokenThings::OnTriggerExit(SceneObject& other) {
  tofind = Keyword();
  if (!LevelManager::InPlay() || !CountsInGarbageArea(Owner(), other, tofind)) return;
  --collectedItem;
  Report();
}

void BrokenThings::Describe(TypeBuilder<BrokenThings>& b) {
  b.Field("score", &BrokenThings::score)
      .Field("character", &BrokenThings::character)
      .Field("rb", &BrokenThings::rb)
      .Field("tofind", &BrokenThings::tofind)
      .Static("collectedItem", &BrokenThings::collectedItem)
      .Field("pos", &BrokenThings::pos)
      .Field("isOnce", &BrokenThings::isOnce)
      .Field("material", &BrokenThings::material);
}

}  // namespace hc
