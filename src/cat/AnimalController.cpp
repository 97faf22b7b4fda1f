#include "cat/AnimalController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/rig/OrbitRig.h"

namespace hc {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr float kStanding = 0.05f;  // metres of air under the feet that still count as standing

float Repeat(float t, float length) { return t - std::floor(t / length) * length; }

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float n2 = glm::dot(normal, normal);
  if (n2 < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / n2);
}

// The ground under feet at `feet`, by a ray from kRayStartHeight above
// them reaching `length`; `hit.distance` counts from that height.
bool GroundBelow(Vec3 feet, float length, RaycastHit& hit) {
  constexpr float kRayStartHeight = AnimalController::kRayStartHeight;
  constexpr float kFeetSlack = 0.02f;  // metres
  bool found = Physics::Raycast(feet + kUp * kRayStartHeight, -kUp, length, hit);
  if (found && hit.distance - kRayStartHeight < -kFeetSlack) {
    // Under a table top or a seat the ray starts above it and meets it: the
    // ground is what is under the feet, looked for from just above them.
    constexpr float kLow = 2 * kFeetSlack;
    float low = length - (kRayStartHeight - kLow);
    found = low > 0 && Physics::Raycast(feet + kUp * kLow, -kUp, low, hit);
    if (found) hit.distance += kRayStartHeight - kLow;
  }
  return found;
}

}  // namespace

void AnimalController::Describe(TypeBuilder<AnimalController>& t) {
  t.Field("jumpPower", &AnimalController::jumpPower)
      .Field("groundCheckDistance", &AnimalController::groundCheckDistance)
      .Field("groundCheckOffset", &AnimalController::groundCheckOffset)
      .Field("movingTurnSpeed", &AnimalController::movingTurnSpeed)
      .Field("stationaryTurnSpeed", &AnimalController::stationaryTurnSpeed)
      .Field("originalGroundCheckDistance", &AnimalController::originalGroundCheckDistance)
      .Field("moveSpeedMultiplier", &AnimalController::moveSpeedMultiplier)
      .Field("animSpeedMultiplier", &AnimalController::animSpeedMultiplier)
      .Field("resetTime", &AnimalController::resetTime)
      .Field("gravityMultiplier", &AnimalController::gravityMultiplier)
      .Field("turnAmount", &AnimalController::turnAmount)
      .Field("forwardAmount", &AnimalController::forwardAmount)
      .Field("horizontal", &AnimalController::horizontal)
      .Field("vertical", &AnimalController::vertical)
      .Field("isGrounded", &AnimalController::isGrounded)
      .Field("jump", &AnimalController::jump)
      .Field("camForward", &AnimalController::camForward)
      .Field("moveDirection", &AnimalController::moveDirection)
      .Field("groundNormal", &AnimalController::groundNormal)
      .Field("attackHappense", &AnimalController::attackHappense)
      .Field("putBacks", &AnimalController::putBacks)
      .Operation("DrinkingAnimation", &AnimalController::DrinkingAnimation)
      .Operation("DrinkingStop", &AnimalController::DrinkingStop);
}

void AnimalController::DrinkingAnimation() {
  if (Animator* a = animator.Get()) a->SetBool("Drink", true);
}

void AnimalController::DrinkingStop() {
  if (Animator* a = animator.Get()) a->SetBool("Drink", false);
}

float AnimalController::GetAxisCustom(const std::string& axisName) { return TouchInput::GetAxis(axisName); }

void AnimalController::OnCreate() { instance = this; }

SceneObject* AnimalController::FindMainCamera() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->FindWithTag("MainCamera") : nullptr;
}

void AnimalController::InstallRigAxisSource() {
  // The rig's orbit axes then come from the same touch controls that steer
  // the cat, so a drag outside the stick turns the view on every device.
  OrbitRig::axisHook = &AnimalController::GetAxisCustom;
}

void AnimalController::OnStart() {
  attackHappense = false;
  animator = GetComponent<Animator>();
  rigidBody = GetComponent<PhysicsBody>();
  if (SceneObject* cam = FindMainCamera()) {
    mainCamera = cam;
  } else {
    Log::Warning("Warning: no main camera found.  needs a Camera tagged \"MainCamera\", for camera-relative controls.");
    mainCamera = nullptr;
  }
  InstallRigAxisSource();
  if (PhysicsBody* body = rigidBody.Get()) {
    body->FreezeRotation(true);
    groundFriction_ = body->friction;
  }
  originalGroundCheckDistance = groundCheckDistance;
}

void AnimalController::OnFrame() {
  // The steps of this frame have moved the body since their ground check: a
  // step can lift it onto a bowl's rim or carry it past an edge. What the
  // frame shows and what the rest of the game reads is the cat where it is.
  if (isGrounded) {
    RaycastHit hit;
    if (!GroundBelow(Owner().Position(), kRayStartHeight + kStanding, hit)) isGrounded = false;
  }
  // A press is kept for a moment: pressed just before landing it is taken on
  // the landing, rather than dropped by the step that still sees the air.
  if (TouchInput::GetButtonDown("Jump")) jumpKeptFor_ = kJumpKeep;
  if (!jump) jump = jumpKeptFor_ > 0;
  attackPressed_ = attackPressed_ || TouchInput::GetMouseButtonDown(0);
  meowPressed_ = meowPressed_ || TouchInput::GetKeyDown(Key::F);
}

void AnimalController::StickBasis(const SceneObject* cam, Vec3& ahead, Vec3& right) {
  if (!cam) {
    ahead = Vec3(0, 0, 1);
    right = Vec3(1, 0, 0);
    return;
  }
  // The camera's heading at the length a level camera gives: looking down
  // from the top ring or over furniture its flattened forward is shorter,
  // and the same full stick asked the cat for a slow walk or nothing.
  // Straight down, the camera's up is its heading.
  Vec3 f = cam->Forward();
  float flat = std::hypot(f.x, f.z);
  if (flat < 1e-3f) {
    f = cam->Up();
    flat = std::hypot(f.x, f.z);
  }
  ahead = flat > 1e-3f ? Vec3(f.x, 0, f.z) * (kAheadScale / flat) : Vec3(0);
  right = cam->Right();
}

void AnimalController::OnPhysicsStep() {
  horizontal = TouchInput::GetAxis("Horizontal");
  vertical = TouchInput::GetAxis("Vertical");
  if (SceneObject* cam = mainCamera.Get()) {
    // The flattened forward keeps its 1/sqrt(2) scale on purpose: straight
    // ahead walks while sideways trots, which is how the cat is tuned.
    Vec3 f = cam->Forward();
    camForward = Vec3(f.x * kAheadScale, 0, f.z * kAheadScale);
  }
  Vec3 ahead, right;
  StickBasis(mainCamera.Get(), ahead, right);
  moveDirection = vertical * ahead + horizontal * right;
  // The run key no longer multiplies the wish: raised five-fold, any
  // deflection over a fifth was a full-speed run and there was no walking
  // with it held. It plays the gait faster instead (UpdateAnimator).
  running_ = TouchInput::GetKey(Key::LeftShift);
  jump = jump || jumpKeptFor_ > 0;
  tookOff_ = false;
  Move(moveDirection);
  jumpKeptFor_ = tookOff_ ? 0 : std::max(jumpKeptFor_ - Time::DeltaTime(), 0.0f);
  jump = false;
  KeepOnTheFloors();

  Animator* a = animator.Get();
  bool attack = std::exchange(attackPressed_, false);
  bool meow = std::exchange(meowPressed_, false);
  if (a && attack && !a->IsName("kitt_Attack") && isGrounded) {
    a->SetTrigger("Attack");
    attackHappense = true;
    StartSequence(WaitForAttackFinish());
  }
  if (a && meow && !a->IsName("kitt_Meow") && isGrounded) a->SetTrigger("Meow");
  ResetCat();
}

Sequence AnimalController::WaitForAttackFinish() {
  co_await Wait(5);
  attackHappense = false;
}

void AnimalController::Move(Vec3 move) {
  if (glm::length(move) > 1) move = glm::normalize(move);
  worldWish_ = move;
  // Standing still with the stick let go, the cat is left to the physics
  // world: re-steered or re-aligned every step, it would be woken every step,
  // and with it everything it touches (the world puts a whole heap of
  // touching bodies to sleep or none of it), so a pile on its back would
  // never rest. Any input, a jump, a push or a fall takes it back at once.
  {
    const PhysicsBody* body = rigidBody.Get();
    standingStill_ = isGrounded && !jump && jumpKeptFor_ <= 0 && stepFor_ <= 0 && body &&
                     glm::length(move) < 1e-4f && glm::length(body->velocity) < kStillSpeed;
  }
  move = Owner().InverseTransformDirection(move);
  CheckGroundStatus();
  // Grip on the ground, to push things and to stay at a bowl; none in the
  // air, so a cat brushing a ledge or a wall in flight slides off it with
  // the speed it had instead of hanging there.
  if (PhysicsBody* body = rigidBody.Get()) body->friction = isGrounded ? groundFriction_ : 0;
  move = ProjectOnPlane(move, groundNormal);
  turnAmount = std::atan2(move.x, move.z);
  forwardAmount = move.z;
  SteerOutOfWedge();
  ApplyExtraTurnRotation();
  if (isGrounded) HandleGroundMovement();
  else HandleAirMovement();
  UpdateAnimator(move);
}

void AnimalController::CheckGroundStatus() {
  SceneObject& o = Owner();
  RaycastHit hit;
  bool found = GroundBelow(o.Position(), groundCheckDistance, hit);
  // The ray reaches a little below the feet, so a cat about to land sees the
  // floor a step early, and one whose long body rests on an edge (a bowl, a
  // low bed) sees the floor beyond it. Neither stands: the first lands in
  // the next step, the second slides off with the stick as a cat in the air.
  float below = found ? hit.distance - kRayStartHeight : 0;
  PhysicsBody* body = rigidBody.Get();
  float dt = Time::DeltaTime();
  // A glass, a vase or a piece of trash is pushed about, not stood on: a
  // cat that came down on one would stand there balanced on it for good.
  bool loose = found && hit.body && !hit.body->isKinematic;
  bool standing = found && below <= kStanding && !loose;
  // The body moves after this check: a cat walking off an edge or onto a
  // bowl's rim would stand for one more step over the air it is moving
  // into. Where the step's speed takes the feet must be ground too.
  if (standing && body && dt > 0) {
    Vec3 step(body->velocity.x * dt, std::max(body->velocity.y, 0.0f) * dt, body->velocity.z * dt);
    if (glm::dot(step, step) > 1e-8f) {
      RaycastHit ahead;
      if (!GroundBelow(o.Position() + step, kRayStartHeight + kStanding, ahead)) standing = false;
    }
  }
  // Stepping up a ledge, the front stands on it while the middle is still
  // over the floor below: the cat stands there, held at the ledge's height
  // (nothing under its middle holds it), until the middle is over it.
  bool onFront = false;
  if (!standing && stepFor_ > 0 && body && dt > 0 && stepReach_ > 0) {
    Vec3 f(o.Forward().x, 0, o.Forward().z);
    RaycastHit front;
    if (glm::length(f) > 1e-3f &&
        GroundBelow(o.Position() + glm::normalize(f) * stepReach_, kRayStartHeight + kStanding, front) &&
        std::fabs(front.point.y - stepTop_) < 0.03f) {
      standing = onFront = true;
      hit = front;
      float g = std::fabs(Physics::Gravity().y);
      body->velocity.y = (stepTop_ - o.Position().y) / dt + g * dt;
    }
  }
  stepFor_ = onFront ? stepFor_ - dt : 0;
  if (standing) {
    groundNormal = hit.normal;
    isGrounded = true;
    takeOffY_ = std::numeric_limits<float>::quiet_NaN();
    sinceStood_ = 0;
    stoodY_ = o.Position().y;
    Animator* a = animator.Get();
    couldJump_ = a && a->IsName("Grounded");
    stoodOnFloor_ = hit.object && hit.object->CompareTag("Ground");
    if (!standingStill_) o.SetRotation(LookRotation(glm::cross(o.Right(), hit.normal), o.Rotation()));
  } else {
    isGrounded = false;
    groundNormal = kUp;
    sinceStood_ += dt;
    stoodOnFloor_ = false;
  }
  // A cat coming down from the counter meets the floor at several metres a
  // second: the contact alone would let its feet sink into the floor for a
  // few frames. Falling no faster than reaches the ground this step lands it
  // on the surface the ray found.
  if (found && body && dt > 0 && !onFront && !standingStill_) {
    float gap = std::max(below, 0.0f);
    if (body->velocity.y < -gap / dt) body->velocity.y = -gap / dt;
  }
  landedThisStep_ = isGrounded && !wasGrounded_;
  wasGrounded_ = isGrounded;
}

void AnimalController::ApplyExtraTurnRotation() {
  if (standingStill_ && turnAmount == 0) return;
  float rate = glm::mix(stationaryTurnSpeed, movingTurnSpeed, glm::clamp(forwardAmount, 0.0f, 1.0f));
  Owner().Rotate(Vec3(0, turnAmount * rate * Time::DeltaTime(), 0));
}

void AnimalController::HandleGroundMovement() {
  Animator* a = animator.Get();
  PhysicsBody* body = rigidBody.Get();
  if (!jump || !a || !body || !a->IsName("Grounded")) return;
  body->velocity = Vec3(body->velocity.x, jumpPower, body->velocity.z);
  takeOffY_ = Owner().Position().y;
  isGrounded = false;
  groundCheckDistance = 0.1f;
  tookOff_ = true;
}

void AnimalController::HandleAirMovement() {
  PhysicsBody* body = rigidBody.Get();
  if (!body) return;
  // Just off an edge a player still means to jump from it: the thumb is a
  // frame or two late, not the cat. Only a cat that walked off (not one in
  // a jump) and stood free to jump there.
  if (jump && std::isnan(takeOffY_) && couldJump_ && sinceStood_ <= kEdgeGrace) {
    body->velocity = Vec3(body->velocity.x, jumpPower, body->velocity.z);
    takeOffY_ = stoodY_;
    groundCheckDistance = 0.1f;
    tookOff_ = true;
    couldJump_ = false;
    return;
  }
  Vec3 g = Physics::Gravity();
  body->AddForce(g * gravityMultiplier - g);
  Vec3 flight(body->velocity.x, 0, body->velocity.z);
  Vec3 wish(worldWish_.x, 0, worldWish_.z);
  float amount = glm::length(wish);
  if (amount > 0.05f) {
    Vec3 dir = wish / amount;
    float speed = std::max(glm::length(flight), kAirSteerSpeed * std::min(amount, 1.0f));
    float rate = kAirSteerRate;
    if (float aimed = 0; AimLanding(dir, speed, aimed)) {
      speed = aimed;
      rate = kAimRate;
    }
    Vec3 change = dir * speed - flight;
    float most = rate * Time::DeltaTime();
    if (float len = glm::length(change); len > most) change *= most / len;
    body->velocity += change;
  }
  // A body at rest counts as falling: with the short rising ray, a cat that
  // starts out airborne while touching the floor would never land. Nor would
  // one lodged in the bath: the contacts there leave it rising at a few
  // millionths of a metre a second, and it could not jump out again.
  groundCheckDistance = body->velocity.y <= kRestingRise ? originalGroundCheckDistance : 0.01f;
}

// A jump from a fixed push flies about two metres at a run, longer than a
// coffee table and far longer than a shelf board is deep: most take-offs
// would sail over the top the player aimed at or fall short of a counter.
// Along the stick, the tops below the arc are found by rays dropped from
// above its highest point (a wall across the way ends the search; a cup or
// a vase the cat can knock over stands on a top, it is not one), and the
// flight's speed is set so the feet come down on the first top long enough
// to stand on, a little in from its near edge and short of its far one,
// provided the cat still clears the near edge on the way.
bool AnimalController::AimLanding(Vec3 dir, float speed, float& aimed) const {
  const PhysicsBody* body = rigidBody.Get();
  if (!body || std::isnan(takeOffY_)) return false;
  constexpr float kHigher = 0.15f;  // metres above the take-off that make a top
  constexpr float kStep = 0.05f;    // metres between the rays
  constexpr float kIn = 0.12f;      // metres the feet land beyond the near edge
  constexpr float kShort = 0.3f;    // metres they stay short of the far one
  constexpr float kFront = 0.34f;   // metres from the feet to the cat's front
  constexpr float kLongest = 0.3f;  // metres of top along the way a cat can stand on
  float g = std::fabs(Physics::Gravity().y) * gravityMultiplier;
  if (!(g > 0)) return false;
  Vec3 p = Owner().Position();
  float vy = body->velocity.y;
  float apex = p.y + (vy > 0 ? vy * vy / (2 * g) : 0);
  float reach = kAimFastest * (vy + std::sqrt(std::max(vy * vy - 2 * g * (takeOffY_ + kHigher - p.y), 0.0f))) / g;
  if (!(reach > 0)) return false;
  RaycastHit hit;
  float rayTop = apex + 0.3f;
  if (Physics::Raycast(Vec3(p.x, rayTop, p.z), dir, reach, hit)) reach = hit.distance;
  float edge = -1, far = -1, h = 0;
  for (float s = kStep; s <= reach + kStep; s += kStep) {
    Vec3 at = p + dir * s;
    bool hits = s <= reach && Physics::Raycast(Vec3(at.x, rayTop, at.z), -kUp, rayTop - takeOffY_ - 0.05f, hit);
    // A cup or a vase stands on the top without ending it.
    if (hits && hit.body && !hit.body->isKinematic) continue;
    bool top = hits && hit.normal.y > 0.7f && hit.point.y > takeOffY_ + kHigher;
    if (edge >= 0 && top && std::fabs(hit.point.y - h) < 0.05f) {
      far = s;
      continue;
    }
    // Too short along the way to stand on (a cistern, a rail): not a
    // landing, and the search goes on past it.
    if (edge >= 0 && far - edge >= kLongest) break;
    edge = far = -1;
    if (top) {
      edge = far = s;
      h = hit.point.y;
    }
  }
  if (edge < 0 || far - edge < kLongest) return false;
  float disc = vy * vy - 2 * g * (h - p.y);
  if (disc < 0) return false;  // the arc never gets that high
  float down = (vy + std::sqrt(disc)) / g;  // seconds to come down to the top
  if (!(down > 1e-3f)) return false;
  float lo = edge + kIn, hi = std::max(lo, far - kShort);
  float target = std::clamp(speed * down, lo, hi);
  aimed = std::clamp(target / down, kAimSlowest, kAimFastest);
  // The front must be over the edge before the feet sink below the top.
  float t = std::max(edge - kFront, 0.0f) / aimed;
  return p.y + vy * t - 0.5f * g * t * t >= h - 0.02f;
}

void AnimalController::UpdateAnimator(Vec3 move) {
  Animator* a = animator.Get();
  if (!a) return;
  float dt = Time::DeltaTime();
  a->SetFloat("Forward", forwardAmount, 0.01f, dt);
  a->SetFloat("Turn", turnAmount, 0.1f, dt);
  a->SetBool("OnGround", isGrounded);
  if (!isGrounded)
    if (PhysicsBody* body = rigidBody.Get()) a->SetFloat("Jump", body->velocity.y);
  float runCycle = Repeat(a->NormalizedTime() + 0.2f, 1);
  float jumpLeg = (runCycle < 0.5f ? 1.0f : -1.0f) * forwardAmount;
  if (isGrounded) a->SetFloat("JumpRun", jumpLeg);
  // The root motion follows the playback speed, so running faster plays
  // the same gait faster and the ground speed grows with it.
  float run = running_ ? kRunSpeedUp : 1.0f;
  a->speed = (isGrounded && glm::length(move) > 0) ? animSpeedMultiplier * run : 1.0f;
}

void AnimalController::OnRootMotion(Animator& a) {
  float dt = Time::DeltaTime();
  PhysicsBody* body = rigidBody.Get();
  if (!isGrounded || !(dt > 0) || !body) return;
  // The flight's speed carries through the step that lands; the ground
  // blend takes over from the next one.
  if (landedThisStep_) return;
  Vec3 v = SlideAlongSolids(a.deltaPosition() * moveSpeedMultiplier / dt);
  // An idle clip's drift is not a step: a still cat stays where the world
  // keeps it (a clip that lunges, an attack, still moves it).
  if (standingStill_ && std::hypot(v.x, v.z) < kStillSpeed) return;
  body->velocity = Vec3(v.x, body->velocity.y, v.z);
}

void AnimalController::ResetCat() {
  if (isGrounded) return;
  resetTime += Time::DeltaTime();
  if (resetTime > kNudgeAfter) {
    Owner().SetPosition(Owner().Position() + Owner().Forward() * FreeAhead(kNudgeDistance));
    resetTime = 0;
  }
}

// The cat's body as the box the slide and the wedge escape sweep: a little
// inside its capsule, so a touching wall is ahead, not inside (the box's
// edges stand out of the round capsule: with a thinner skin they caught on
// door jambs and table legs that the cat's body clears), and its bottom
// lifted off the floor, so the floor and low sills are not walls.
bool AnimalController::BodyBox(Vec3& center, Vec3& half, float& radius) {
  auto* capsule = GetComponent<CapsuleCollider>();
  if (!capsule) return false;
  SceneObject& o = Owner();
  constexpr float kSkin = 0.03f;  // metres inside the capsule
  constexpr float kLift = 0.04f;  // metres the box's bottom is raised above the capsule's
  Vec3 scale = glm::abs(o.LossyScale());
  float s = std::max({scale.x, scale.y, scale.z});
  radius = capsule->radius * s;
  if (radius <= kLift + kSkin) return false;
  half = Vec3(radius - kSkin);
  int axis = std::clamp(capsule->direction, 0, 2);
  half[axis] = std::max(capsule->height * 0.5f * s, radius) - kSkin;
  if (axis != 1) half.y = radius - kLift;
  center = o.TransformPoint(capsule->center) + kUp * kLift;
  return true;
}

// Set straight into a wall every step, the cat's speed would only press it
// there, and the contact's grip would eat the part along the wall. The cat's
// body is swept ahead as a box a little inside its capsule and lifted off
// the floor (so the floor and low sills are not walls), and the part of the
// speed that goes into what it meets is taken out; a corner takes a second
// sweep. Bodies that move under physics are left alone: the cat pushes vases
// off shelves and trash across the floor; so are tagged things.
Vec3 AnimalController::SlideAlongSolids(Vec3 v) {
  SceneObject& o = Owner();
  constexpr float kReach = 0.04f;  // metres looked ahead beyond this step's travel
  Vec3 center, half;
  float radius = 0;
  if (!BodyBox(center, half, radius)) return v;
  float dt = Time::DeltaTime();
  for (int pass = 0; pass < 2; ++pass) {
    Vec3 flat(v.x, 0, v.z);
    float speed = glm::length(flat);
    if (speed < 1e-3f) break;
    RaycastHit hit;
    if (!Physics::BoxCast(center, half, o.Rotation(), flat / speed, speed * dt + kReach, hit)) break;
    if (hit.body && !hit.body->isKinematic) break;
    // Tagged things are what the tasks are about (a bowl to drink at, the
    // resident to bump into): the cat keeps pressing into them.
    if (hit.object && !hit.object->CompareTag("Untagged") && !hit.object->CompareTag("Ground")) break;
    Vec3 n(hit.normal.x, 0, hit.normal.z);
    if (glm::length(n) < 0.3f) break;  // a slope or a step's top, not a wall
    n = glm::normalize(n);
    float into = glm::dot(flat, n);
    if (into >= 0) break;
    if (pass == 0 && StepUp(flat / speed, speed * dt + kReach, hit)) break;
    v -= n * into;
    // Met head on, a thin leg would hold the cat for good: when the way is
    // free a body's width to one side, it veers round, first away from
    // where it met the leg. A wall has no free side and stops it.
    if (pass == 0 && glm::length(Vec3(v.x, 0, v.z)) < 0.3f * speed) {
      Vec3 dir = flat / speed;
      Vec3 right = glm::normalize(glm::cross(kUp, dir));
      float first = glm::dot(hit.point - center, right) > 0 ? -1.0f : 1.0f;
      for (float side : {first, -first}) {
        RaycastHit probe;
        Vec3 from = center + right * (side * 2 * radius);
        if (Physics::BoxCast(from, half, o.Rotation(), dir, speed * dt + kReach + radius, probe)) continue;
        Vec3 round = glm::normalize(dir + right * side) * (0.7f * speed);
        return Vec3(round.x, v.y, round.z);
      }
    }
  }
  return v;
}

// Nose first against a door jamb, a plant pot or the end of the bath, the
// long body cannot go the way it faces, and the slide along what it meets
// has nothing to slide along: the cat would stand there for as long as the
// stick is held. Once it has hardly moved for a moment, it looks for the
// free heading nearest the stick's (its body swept a short way along it)
// and turns to that one for a while.
//
// It does not turn out and back in again, over and over: in a corner (what
// blocks the way and what the slide would run into are two faces at an
// angle), or wedged again soon after an escape with the same stick, it
// keeps the heading it escapes on for as long as the stick stays, running
// out along one wall. (Settling facing the corner instead stopped the
// pushes that get trash out of the bins' corner.)
void AnimalController::SteerOutOfWedge() {
  float dt = Time::DeltaTime();
  SceneObject& o = Owner();
  Vec3 at = o.Position();
  Vec3 wish(worldWish_.x, 0, worldWish_.z);
  float amount = glm::length(wish);
  constexpr float kAfter = 0.15f;  // seconds under kSlow before it looks for a way out
  constexpr float kHold = 0.7f;    // seconds it keeps to the heading it found
  constexpr float kAgain = 2.0f;   // seconds from an escape within which a new wedge holds the heading
  constexpr float kLook = 0.5f;    // metres of free way that make a heading free
  constexpr float kSlow = 0.2f;    // metres a second that count as standing wedged
  constexpr float kSameWish = 0.87f;  // cosine: the stick or the wish within 30 degrees of where it was
  constexpr float kCornerLook = 0.3f;  // metres the slide's way is swept for a second face
  Vec3 moved = at - lastAt_;
  lastAt_ = at;
  if (dt > 0) sinceEscape_ += dt;
  if (!isGrounded || amount < 0.3f || !(dt > 0)) {
    stuckFor_ = escapeFor_ = 0;
    return;
  }
  // A new intent is a new stick direction that also wants a new way in the
  // world: the player steers again. The camera swinging round turns the
  // wish of a stick held still, and the stick of a way held still (a thumb
  // that keeps the cat's way on screen, the autopilot): either one kept is
  // the same intent.
  Vec2 stick(horizontal, vertical);
  Vec2 stickDir = glm::length(stick) > 1e-3f ? glm::normalize(stick) : Vec2(0);
  Vec3 wishDir = wish / amount;
  bool sameIntent = glm::dot(stickDir, escapeStick_) > kSameWish || glm::dot(wishDir, escapeWish_) > kSameWish;
  if (!sameIntent) {
    escapeFor_ = 0;
    sinceEscape_ = 1e9f;
  }
  float speed = std::hypot(moved.x, moved.z) / dt;
  bool slow = speed < kSlow;
  if (escapeFor_ > 0) {
    // A heading held for good may run into a corner further on: there the
    // cat looks again.
    bool held = std::isinf(escapeFor_);
    if (held) stuckFor_ = slow ? stuckFor_ + dt : 0;
    if (!held || stuckFor_ < kAfter) {
      escapeFor_ -= dt;
      Vec3 s = o.InverseTransformDirection(escape_);
      turnAmount = std::atan2(s.x, s.z);
      forwardAmount = std::max(forwardAmount, 0.5f * std::min(amount, 1.0f));
      return;
    }
    escapeFor_ = 0;
  } else {
    stuckFor_ = slow ? stuckFor_ + dt : 0;
  }
  if (stuckFor_ < kAfter) return;
  stuckFor_ = 0;
  bool again = sameIntent && sinceEscape_ < kHold + kAgain;
  Vec3 center, half;
  float radius = 0;
  if (!BodyBox(center, half, radius)) return;
  Vec3 dir = wishDir;
  Vec3 right = glm::normalize(glm::cross(kUp, dir));
  // First the side the stick leans to along what blocks the way, else the
  // side the cat already faces.
  float first = glm::dot(o.Forward(), right) > 0 ? 1.0f : -1.0f;
  for (float degrees : {0.0f, 30.0f, 60.0f, 90.0f, 120.0f}) {
    for (float side : {first, -first}) {
      float r = glm::radians(degrees);
      Vec3 h = dir * std::cos(r) + right * (side * std::sin(r));
      RaycastHit hit;
      if (!Physics::BoxCast(center, half, LookRotation(h), h, kLook, hit)) {
        escape_ = h;
        escapeStick_ = stickDir;
        escapeWish_ = dir;
        escapeFor_ = again ? std::numeric_limits<float>::infinity() : kHold;
        sinceEscape_ = 0;
        return;
      }
      if (degrees > 0) continue;
      // Something the cat can push (a bin it is asked to move, a vase), a
      // bowl to drink at or the resident to bump into: pressing there is what
      // the player means, not a wedge.
      if (hit.body && !hit.body->isKinematic) return;
      if (hit.object && !hit.object->CompareTag("Untagged") && !hit.object->CompareTag("Ground")) return;
      Vec3 n1 = glm::normalize(Vec3(hit.normal.x, 0, hit.normal.z) + Vec3(1e-6f, 0, 0));
      // The way the slide would take along that face; a second face across
      // it, at an angle to the first, makes a corner.
      Vec3 along = dir - n1 * glm::dot(dir, n1);
      if (glm::length(along) > 0.2f) {
        along = glm::normalize(along);
        RaycastHit second;
        if (Physics::BoxCast(center, half, o.Rotation(), along, kCornerLook, second) &&
            !(second.body && !second.body->isKinematic)) {
          Vec3 n2(second.normal.x, 0, second.normal.z);
          if (glm::length(n2) > 0.3f && glm::dot(glm::normalize(n2), n1) < 0.7f) again = true;
        }
      }
      if (float lean = glm::dot(hit.normal, right); std::fabs(lean) > 0.02f) first = lean > 0 ? 1.0f : -1.0f;
      break;
    }
  }
}

// A ledge a little higher than the body's sweep is lifted off the floor
// stops a walking cat dead: a flower bed's edge, the cat bed's frame. Where
// the face met has a flat top within kStepUp of the feet just beyond it,
// and the body raised to that top is free to go on, the cat is lifted onto
// it and keeps its speed.
bool AnimalController::StepUp(Vec3 dir, float travel, const RaycastHit& hit) {
  SceneObject& o = Owner();
  Vec3 feet = o.Position();
  constexpr float kBeyond = 0.06f;  // metres past the face where the top is looked for
  constexpr float kLowest = 0.02f;  // metres: lower than this the capsule rides over by itself
  Vec3 probe = hit.point + dir * kBeyond;
  float from = feet.y + kStepUp + 0.05f;
  RaycastHit top;
  if (!Physics::Raycast(Vec3(probe.x, from, probe.z), -kUp, kStepUp + 0.05f, top)) {
      return false;
  }
  if (top.normal.y < 0.7f || (top.body && !top.body->isKinematic)) return false;
  float rise = top.point.y - feet.y;
  if (rise < kLowest || rise > kStepUp) return false;
  Vec3 center, half;
  float radius = 0;
  if (!BodyBox(center, half, radius)) return false;
  RaycastHit blocked;
  Vec3 lifted = center + kUp * (rise + 0.01f);
  if (Physics::BoxCast(lifted, half, o.Rotation(), dir, travel, blocked)) {
      return false;
  }
  o.SetPosition(feet + kUp * (rise + 0.005f));
  if (PhysicsBody* body = rigidBody.Get()) body->velocity.y = std::max(body->velocity.y, 0.0f);
  // Until its middle is over the ledge the cat stands on its front.
  constexpr float kStepFor = 0.8f;  // seconds at most
  stepFor_ = kStepFor;
  stepTop_ = top.point.y;
  Vec3 f(o.Forward().x, 0, o.Forward().z);
  stepReach_ = glm::length(f) > 1e-3f ? glm::dot(probe - feet, glm::normalize(f)) : 0;
  return true;
}

// The floors are what the cat may be on: the world boxes of the objects
// tagged "Ground". Looked up at the start, and again (at most once a
// second) when the cat seems to be off all of them, in case a floor came
// after the cat.
void AnimalController::FindFloors() {
  floorsFoundAt_ = Time::Now();
  floors_.clear();
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  for (SceneObject* f : engine->FindAllWithTag("Ground")) {
    for (BoxCollider* box : f->GetComponents<BoxCollider>()) {
      if (box->isTrigger) continue;
      FloorBox b{Vec3(1e9f), Vec3(-1e9f)};
      for (int i = 0; i < 8; ++i) {
        Vec3 corner = box->center + box->size * Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        Vec3 w = f->TransformPoint(corner);
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
      }
      floors_.push_back(b);
    }
  }
}

bool AnimalController::OnTheFloors(Vec3 at) {
  auto over = [&] {
    for (const FloorBox& f : floors_)
      if (at.x > f.lo.x - kOffFloor && at.x < f.hi.x + kOffFloor && at.z > f.lo.z - kOffFloor &&
          at.z < f.hi.z + kOffFloor && at.y > f.hi.y - kSunk)
        return true;
    return floors_.empty();
  };
  if (over()) return true;
  if (Time::Now() - floorsFoundAt_ < 1) return false;
  FindFloors();
  return over();
}

// However the cat got there (squeezed through a floor, thrown over a wall),
// under the floor or outside the house and garden there is no way back for
// the player: after a moment it is put back where it last stood on a floor,
// or, lost again so soon after, where it first did (the level's start).
// The clock runs on.
void AnimalController::KeepOnTheFloors() {
  SceneObject& o = Owner();
  Vec3 at = o.Position();
  if (floors_.empty() && floorsFoundAt_ < -1e8) FindFloors();
  if (isGrounded && stoodOnFloor_ && OnTheFloors(at)) {
    lastOnFloor_ = at;
    if (!everOnFloor_) firstOnFloor_ = at;
    everOnFloor_ = true;
  }
  float dt = Time::DeltaTime();
  if (OnTheFloors(at)) {
    lostFor_ = 0;
    return;
  }
  lostFor_ += dt;
  if (lostFor_ < kLostFor || !everOnFloor_) return;
  constexpr double kSoonAfter = 3;  // seconds
  Vec3 back = Time::Now() - putBackAt_ < kSoonAfter ? firstOnFloor_ : lastOnFloor_;
  putBackAt_ = Time::Now();
  lostFor_ = 0;
  o.SetPosition(back + kUp * 0.02f);
  if (PhysicsBody* body = rigidBody.Get()) body->velocity = Vec3(0);
  isGrounded = false;
  takeOffY_ = std::numeric_limits<float>::quiet_NaN();
  stuckFor_ = escapeFor_ = 0;
  lastAt_ = back;
  ++putBacks;
  char line[160];
  std::snprintf(line, sizeof line, "The cat was lost at (%.2f, %.2f, %.2f) and is put back at (%.2f, %.2f, %.2f).",
                static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z),
                static_cast<double>(back.x), static_cast<double>(back.y), static_cast<double>(back.z));
  Log::Info(line);
  // The camera cuts to it there instead of gliding across the house.
  OrbitRig::CutFor(o);
}

// The nudge is a jump of the position, not a push: unchecked, a cat in the air
// next to a wall would land on its far side. A ball the size of the cat's
// front end is swept ahead, and the nudge stops just short of what it meets.
float AnimalController::FreeAhead(float distance) {
  SceneObject& o = Owner();
  constexpr float kSkin = 0.02f;  // metres kept between the cat and what stops it
  float radius = 0.15f;
  Vec3 from = o.Position() + kUp * radius;
  if (auto* capsule = GetComponent<CapsuleCollider>()) {
    Vec3 scale = glm::abs(o.LossyScale());
    radius = capsule->radius * std::max({scale.x, scale.y, scale.z});
    Vec3 local = capsule->center;
    if (capsule->direction == 2) local.z += std::max(capsule->height * 0.5f - capsule->radius, 0.0f);
    from = o.TransformPoint(local);
  }
  RaycastHit hit;
  if (Physics::SphereCast(from, radius, o.Forward(), distance, hit)) return std::max(hit.distance - kSkin, 0.0f);
  return distance;
}

}  // namespace hc
