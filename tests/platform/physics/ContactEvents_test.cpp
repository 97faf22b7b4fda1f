// The game's rules hang on contact and trigger events (a vase breaks on its
// first touch of the floor, milk counts while the cat stays in it), so how
// the physics keeps its books may change but what it reports may not: this
// pins every event of a small, busy house corner, in order, step by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"

namespace hc {
namespace {

struct Transcript {
  std::vector<std::string> lines;  // "step self event other"
  int step = 0;
};

class Listener : public Component {
  HC_COMPONENT(Listener)
 public:
  Transcript* out = nullptr;
  void Note(const char* what, const SceneObject& other) {
    out->lines.push_back(std::to_string(out->step) + " " + Owner().name + " " + what + " " + other.name);
  }
  void OnContactBegin(const Contact& c) override { Note("begin", *c.other); }
  void OnContactStay(const Contact& c) override { Note("stay", *c.other); }
  void OnContactEnd(const Contact& c) override { Note("end", *c.other); }
  void OnTriggerEnter(SceneObject& o) override { Note("enter", o); }
  void OnTriggerStay(SceneObject& o) override { Note("in", o); }
  void OnTriggerExit(SceneObject& o) override { Note("exit", o); }
};

uint64_t Fnv1a(const std::vector<std::string>& lines) {
  uint64_t h = 1469598103934665603ull;
  for (auto& l : lines)
    for (char c : l + "\n") h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

// Begins, ends, enters and exits in order, with the stays only counted: the
// readable half of what the hash pins.
std::vector<std::string> Changes(const std::vector<std::string>& lines, int& stays) {
  std::vector<std::string> out;
  stays = 0;
  for (auto& l : lines) {
    if (l.find(" stay ") != std::string::npos || l.find(" in ") != std::string::npos) ++stays;
    else out.push_back(l);
  }
  return out;
}

Transcript RunCorner() {
  Engine engine;
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  Transcript t;
  auto listen = [&](SceneObject* o) { o->AddComponent<Listener>()->out = &t; };
  auto* floor = engine.CreateObject("floor");
  floor->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {12, 1, 12};
  listen(floor);
  auto* wall = engine.CreateObject("wall");
  wall->SetPosition({3, 1, 0});
  wall->AddComponent<BoxCollider>()->size = {0.2f, 2, 6};
  listen(wall);
  auto* pool = engine.CreateObject("pool");  // a volume on the floor, like the milk
  pool->SetPosition({-2, 0.25f, 0});
  auto* poolShape = pool->AddComponent<BoxCollider>();
  poolShape->size = {1.5f, 0.5f, 1.5f};
  poolShape->isTrigger = true;
  listen(pool);
  // A stack that settles and goes to sleep, a box dropped into the volume, a
  // ball rolled into the wall.
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 3; ++i) {
    auto* b = engine.CreateObject("stack" + std::to_string(i));
    b->SetPosition({0, 0.5f + 1.05f * static_cast<float>(i), 0});
    b->AddComponent<PhysicsBody>();
    b->AddComponent<BoxCollider>();
    listen(b);
    boxes.push_back(b);
  }
  auto* dropped = engine.CreateObject("dropped");
  dropped->SetPosition({-2, 2, 0});
  dropped->AddComponent<PhysicsBody>();
  dropped->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  listen(dropped);
  auto* ball = engine.CreateObject("ball");
  ball->SetPosition({1, 0.3f, 0});
  ball->AddComponent<PhysicsBody>()->velocity = {4, 0, 0};
  ball->AddComponent<SphereCollider>()->radius = 0.3f;
  listen(ball);

  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i, ++t.step) engine.Frame(Time::kFixedDeltaTime);
  };
  steps(240);  // long enough for the stack to fall asleep
  // Wake the sleepers: knock the stack's top off, lift the dropped box out.
  boxes[2]->GetComponent<PhysicsBody>()->velocity = {3, 0, 0};
  dropped->SetPosition({-2, 3, 2.5f});
  steps(120);
  engine.Remove(boxes[0]);
  steps(60);
  return t;
}

TEST(ContactEvents, StayExactlyAsTheyWere) {
  Transcript t = RunCorner();
  int stays = 0;
  std::vector<std::string> changes = Changes(t.lines, stays);
  std::string joined;
  for (auto& c : changes) joined += c + "\n";
  SCOPED_TRACE(joined);
  const std::vector<std::string> expected = {
      "0 floor begin stack0",
      "0 stack0 begin floor",
      "0 floor begin ball",
      "0 ball begin floor",
      "5 stack0 begin stack1",
      "5 stack1 begin stack0",
      "7 stack1 begin stack2",
      "7 stack2 begin stack1",
      "25 ball begin wall",
      "25 wall begin ball",
      "25 pool enter dropped",
      "25 dropped enter pool",
      "26 floor end ball",
      "26 ball end floor",
      "30 floor begin dropped",
      "30 dropped begin floor",
      "32 ball end wall",
      "32 wall end ball",
      "33 floor begin ball",
      "33 ball begin floor",
      "240 floor end dropped",
      "240 dropped end floor",
      "240 pool exit dropped",
      "240 dropped exit pool",
      "257 stack1 end stack2",
      "257 stack2 end stack1",
      "258 stack1 begin stack2",
      "258 stack2 begin stack1",
      "260 stack1 end stack2",
      "260 stack2 end stack1",
      "261 stack1 begin stack2",
      "261 stack2 begin stack1",
      "262 stack1 end stack2",
      "262 stack2 end stack1",
      "264 stack1 begin stack2",
      "264 stack2 begin stack1",
      "265 stack1 end stack2",
      "265 stack2 end stack1",
      "277 floor begin dropped",
      "277 dropped begin floor",
      "283 ball begin stack2",
      "283 stack2 begin ball",
      "290 ball begin wall",
      "290 wall begin ball",
      "295 floor begin stack2",
      "295 stack2 begin floor",
      "297 ball end stack2",
      "297 stack2 end ball",
      "360 floor end stack0",
      "360 stack1 end stack0",
  };
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(stays, 4424);
  // Every line, stays included, in delivery order.
  EXPECT_EQ(Fnv1a(t.lines), 8573579974182757665ull);
}

}  // namespace
}  // namespace hc
