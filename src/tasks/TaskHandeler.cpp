/*
 * Routes the cat's contact and trigger callbacks by tag to one method per kind of action.
 * Catching, drinking and bathing all end in DisplayAllSequence, which restores the panel after a
 * delay, counts the item and checks for completion. The key takes another way: it sets
 * isKeyCollect, and entering the gate then completes the level directly. Drinking and bathing are
 * called again for as long as the touch lasts, so isOne lets them act once, and OnContactEnd
 * clears it.
 */
#include "tasks/TaskHandeler.h"

#include "cat/AnimalController.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/markers/OffscreenMarker.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/WaypointPath.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/tween/TweenAnimation.h"
#include "progress/PrefsKeys.h"
#include "tasks/AudioScript.h"
#include "tasks/PoppingTextController.h"

namespace hc {
namespace {

GameManager* Game() { return GameManager::instance.Get(); }
AudioScript* Sounds() { return AudioScript::instance.Get(); }

LevelInfo* RunningLevel() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels ? levels->RunningLevel() : nullptr;
}

std::string Keyword() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels ? levels->KeywordAssign() : std::string();
}

// Without a level manager the keyword is empty; the guard makes that match nothing, whatever the
// object's tag.
bool IsTarget(const SceneObject& o, const std::string& keyword) { return !keyword.empty() && o.CompareTag(keyword); }

void HideFirstChild(SceneObject& o) {
  if (SceneObject* marker = o.Child(0)) marker->SetActive(false);
}

void HideMarker(SceneObject& o) {
  if (auto* marker = o.GetComponent<OffscreenMarker>()) marker->SetEnabled(false);
}

// The gate's pointers, on while the key rides on the cat and off once it is
// through: the arrow over the gate (its first child) and its screen-edge
// marker. The gate belongs to the running level's content.
void ShowWayToGate(bool show) {
  LevelManager* levels = LevelManager::instance.Get();
  SceneObject* content = levels ? levels->LevelContent() : nullptr;
  if (!content) return;
  // The lambda receives itself as a parameter because it has no name to recurse with. It goes
  // through the whole content tree, so nested gates and several gates are handled alike.
  const auto visit = [show](auto& self, SceneObject& o) -> void {
    if (o.CompareTag("gate") && !o.IsRemoving()) {
      if (SceneObject* arrow = o.Child(0)) arrow->SetActive(show);
      if (auto* marker = o.GetComponent<OffscreenMarker>()) marker->SetEnabled(show);
    }
    for (SceneObject* child : o.Children()) self(self, *child);
  };
  visit(visit, *content);
}

}  // namespace

void TaskHandeler::OnStart() {
  isKeyCollect = false;
  rb = GetComponent<PhysicsBody>();
  collectedItem = 0;
  coin = 0;
  tofind = Keyword();
  // The HUD root is held in a static that outlives the scene, so it has to be looked up again
  // before this cat's first coin raises a text.
  PoppingTextController::Initialize();
}

void TaskHandeler::CheckLevelComplete(int collectedItems) {
  // At least, not exactly: with a stored count of 3, totals of 3 and 4 both complete the level,
  // while 2 returns here.
  if (collectedItems < PrefsKeys::task.Get()) return;
  if (GameManager* game = Game()) game->LevelCompleted();
}

void TaskHandeler::HideMsg() {
  if (GameManager* game = Game()) game->CancelInvokeFun();
}

void TaskHandeler::DisplayAll() { StartSequence(DisplayAllSequence()); }
void TaskHandeler::InstantiateMoue() { StartSequence(InstantiateMoueSequence()); }

// --- solid contacts -----------------------------------------------------------

void TaskHandeler::OnContactBegin(const Contact& contact) {
  // Refreshed before the play check, so the stored keyword follows a level change. The stay and
  // trigger handlers don't look it up themselves but compare against this copy.
  tofind = Keyword();
  if (!LevelManager::InPlay()) return;
  SceneObject* other = contact.other;
  // Something already on its way out has been dealt with: it counts once.
  if (!other || other->IsRemoving()) return;
  if (other->CompareTag("mouse") && IsTarget(*other, tofind)) {
    CatchMouse(*other);
    return;
  }
  if (IsTarget(*other, tofind)) HideFirstChild(*other);
}

void TaskHandeler::CatchMouse(SceneObject& caught) {
  GameManager* game = Game();
  if (game) {
    game->LoadScene();
    game->GamePanelhide();
  }
  if (auto* cat = GetComponent<AnimalController>()) cat->DrinkingAnimation();
  DisplayAll();
  if (AudioScript* a = Sounds()) a->PlayMouseSound();
  // From here on the mouse reports IsRemoving, which keeps OnContactBegin from catching it twice
  // and OnContactEnd from stopping the action early.
  Engine::Current().Remove(&caught);
  LevelInfo* level = RunningLevel();
  // A level with a broken template gets no replacement mouse. Otherwise the new one comes 4 s
  // after the catch, 2 s after DisplayAll has counted the old one.
  if (!level || !level->broken) InstantiateMoue();
}

void TaskHandeler::OnContactStay(const Contact& contact) {
  SceneObject* other = contact.other;
  if (!LevelManager::InPlay()) return;
  if (!other || other->IsRemoving() || !other->CompareTag("milk") || !IsTarget(*other, tofind)) return;
  Drink(*other);
}

void TaskHandeler::Drink(SceneObject& milk) {
  GameManager* game = Game();
  if (!game) return;
  game->StartDoing();
  // Runs on every stay callback: the early ones only keep StartDoing going and leave here until
  // isDoing turns true. Once the drink has begun, isOne turns the later ones away.
  if (!game->isDoing || isOne > 0) return;
  game->GamePanelhide();
  if (auto* cat = GetComponent<AnimalController>()) cat->DrinkingAnimation();
  DisplayAll();
  Owner().SetRotation(LookRotation(milk.Position() - Owner().Position(), Owner().Rotation()));
  // The bowl's position and rotation are still read below for the spawned remains, so this relies
  // on removal being deferred rather than immediate.
  Engine::Current().Remove(&milk);
  ++isOne;
  if (LevelInfo* level = RunningLevel(); level && level->broken)
    Spawn(*level->broken, milk.Position(), milk.Rotation());
  else
    Log::Error("TaskHandeler: the level sets no broken template; the drunk bowl leaves nothing behind");
}

void TaskHandeler::OnContactEnd(const Contact& contact) {
  // A caught mouse or a drunk bowl leaves the scene, and with it its contact;
  // that is the action going on, not the cat breaking off. The progress ring
  // and the indicator stay until the action ends (DisplayAll).
  if (contact.other && contact.other->IsRemoving()) return;
  if (GameManager* game = Game()) game->StopDoing();
  // Reached only when the other object stays in the scene or is null. After a drink isOne
  // therefore remains 1 until some other contact ends.
  isOne = 0;
}

// --- trigger volumes ----------------------------------------------------------

void TaskHandeler::OnTriggerEnter(SceneObject& other) {
  if (other.IsRemoving() || !LevelManager::InPlay()) return;
  if (other.CompareTag("coin")) {
    PickUpCoin(other);
  } else if (other.CompareTag("key")) {
    PickUpKey(other);
  } else if (isKeyCollect && other.CompareTag("gate")) {
    // The carrying case must be tested before the plain gate case, or the key would never open it.
    // The gate completes the level without comparing collectedItem with the stored task count.
    isKeyCollect = false;
    ShowWayToGate(false);
    if (AudioScript* a = Sounds()) a->PlayAt("gate", other.Position());
    if (GameManager* game = Game()) game->LevelCompleted();
  } else if (other.CompareTag("gate")) {
    if (GameManager* game = Game()) game->DisplayMessage("Find Key First");
    Invoke("HideMsg", kMessageTime);
  } else if (IsTarget(other, tofind)) {
    HideFirstChild(other);
  }
}

void TaskHandeler::PickUpCoin(SceneObject& c) {
  if (AudioScript* a = Sounds()) a->PlayCoinSound();
  coin += 5;
  if (GameManager* game = Game()) game->displayCoins(coin);
  std::string text = "+";  // appended, not `"+" + std::string&&`: GCC 12 warns falsely on that (-Wrestrict)
  text += std::to_string(coin);
  PoppingTextController::Createfloatingtext(text, c);
  Engine::Current().Remove(&c);
  // Back to 0 so that each pickup is credited alone: two coins in a row both show "+5", not "+5"
  // and "+10".
  coin = 0;
}

void TaskHandeler::PickUpKey(SceneObject& key) {
  ++collectedItem;
  GameManager* game = Game();
  if (game) game->DisplayCurrentCollectedItems(collectedItem);
  if (auto* spin = key.GetComponent<TweenAnimation>()) spin->Kill();
  SceneObject& cat = Owner();
  key.SetParent(&cat);
  const Vec3 p = cat.Position();
  // Placed after the reparenting, in the same coordinates as the cat's position: a cat at height 1
  // carries the key at 1.45. As its child, the key then follows along.
  key.SetPosition({p.x, p.y + kKeyRide, p.z});
  isKeyCollect = true;
  if (SceneObject* sparkle = key.Child(0)) {
    sparkle->SetActive(true);
    if (auto* particles = sparkle->GetComponent<ParticleEmitter>()) particles->Play();
  }
  // A "Find Key First" shown just before would otherwise take this message
  // away with it when its 2 s are up.
  CancelInvoke("HideMsg");
  if (game) game->DisplayMessage("Now open the gate");
  HideMarker(key);
  ShowWayToGate(true);
}

void TaskHandeler::OnTriggerStay(SceneObject& other) {
  // Unlike milk, a bath isn't compared with the task keyword, so it can be taken and counted in
  // any level that has one.
  if (other.IsRemoving() || !other.CompareTag("bath") || !LevelManager::InPlay()) return;
  TakeBath(other);
}

void TaskHandeler::TakeBath(SceneObject& bath) {
  GameManager* game = Game();
  if (!game) return;
  game->StartDoing();
  // The bath stays in the scene afterwards, so isOne alone stops the next stay callback from
  // starting it over.
  if (!game->isDoing || isOne > 0) return;
  HideMarker(bath);
  if (auto* tween = bath.GetComponent<TweenAnimation>()) tween->Restart();
  game->GamePanelhide();
  DisplayAll();
  ++isOne;
}

// --- delayed sequences --------------------------------------------------------

Sequence TaskHandeler::DisplayAllSequence() {
  co_await Wait(kActionTime);
  // Fetched after the wait, not before it, since a pointer taken 2 s earlier might no longer be
  // valid.
  GameManager* game = Game();
  if (game) game->GamePanelshow();
  if (auto* cat = GetComponent<AnimalController>()) cat->DrinkingStop();
  if (game) game->StopDoing();
  // An action the clock ran out on (or one still going when another ended
  // the level) finishes on screen but counts for nothing.
  if (!LevelManager::InPlay()) co_return;
  ++collectedItem;
  if (game) game->DisplayCurrentCollectedItems(collectedItem);
  CheckLevelComplete(collectedItem);
}

Sequence TaskHandeler::InstantiateMoueSequence() {
  co_await Wait(kReplaceMouseAfter);
  // The level is also looked up after the wait, so the mouse appears at the start point of the
  // level running now. A missing start point leaves mousePos empty.
  LevelInfo* level = RunningLevel();
  SceneObject* start = level ? level->startingPos.Get() : nullptr;
  mousePos = start;
  if (!start || !mouse) {
    Log::Error("TaskHandeler: no replacement mouse without the mouse template and the level's start point");
    co_return;
  }
  SceneObject* spawned = Spawn(*mouse, start->Position(), start->Rotation());
  if (!spawned) co_return;
  // The copy is put on the path current at this moment; a mouse template without a follower simply
  // stays at the start point.
  if (auto* follower = spawned->GetComponent<PathFollower>()) follower->SetPath(WaypointPath::Current());
}

void TaskHandeler::Describe(TypeBuilder<TaskHandeler>& b) {
  b.Field("rb", &TaskHandeler::rb)
      .Field("tofind", &TaskHandeler::tofind)
      .Field("collectedItem", &TaskHandeler::collectedItem)
      .Field("coin", &TaskHandeler::coin)
      .Field("mouse", &TaskHandeler::mouse)
      .Field("mousePos", &TaskHandeler::mousePos)
      .Field("isKeyCollect", &TaskHandeler::isKeyCollect)
      .Field("isOne", &TaskHandeler::isOne)
      .Operation("CheckLevelComplete", &TaskHandeler::CheckLevelComplete)
      .Operation("HideMsg", &TaskHandeler::HideMsg)
      .Operation("DisplayAll", &TaskHandeler::DisplayAll)
      .Operation("InstantiateMoue", &TaskHandeler::InstantiateMoue);
}

}  // namespace hc
