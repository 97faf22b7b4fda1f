// Scene data with numbers no real scene holds loads as a valid file and then
// draws nothing, blinds the player or spins out of reach: every such field is
// held to its sensible span, with the usual one message naming file, object
// path and field. The game's own scenes all stay within them (every scenario
// loads them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/scene/SceneData.h"
#include "platform/storage/TempDir.h"
#include "support/HeadlessEngine.h"

namespace hc::test {
namespace {

class SceneChecks : public HeadlessEngine {};

TEST_F(SceneChecks, NumbersOutsideTheirSensibleSpanAreRefused) {
  TempDir root;
  std::filesystem::create_directories(root.path() / "scenes");
  const auto before = Assets::Root();
  Assets::SetRoot(root.path());
  RegisterSceneLoaders();
  engine.SetSceneSource(MakeJsonSceneSource());
  struct Case {
    const char* component;  // one component of object A
    const char* message;    // after "scenes/Bad.json: A: "
  };
  const Case cases[] = {
      {R"({"type": "Camera", "fieldOfView": 180})", "Camera.fieldOfView: expected from 1 to 179, got 180"},
      {R"({"type": "Camera", "fieldOfView": -50})", "Camera.fieldOfView: expected from 1 to 179, got -50"},
      {R"({"type": "Light", "intensity": -1e30})", "Light.intensity: expected from 0 to 100, got -1e+30"},
      {R"({"type": "Spinner", "degreesPerSecond": 3e38})",
       "Spinner.degreesPerSecond: expected from -36000 to 36000, got 3e+38"},
      {R"({"type": "AudioSource", "volume": 2})", "AudioSource.volume: expected from 0 to 1, got 2"},
      {R"({"type": "BoxCollider", "size": [1, -1, 1]})", "BoxCollider.size: expected each number from 0 to 10000, got -1"},
      {R"({"type": "PhysicsBody", "mass": -3})", "PhysicsBody.mass: expected from 0 to 1e+06, got -3"},
  };
  for (const Case& c : cases) {
    std::ofstream(root.path() / "scenes" / "Bad.json", std::ios::trunc)
        << R"({"objects": [{"name": "A", "components": [)" << c.component << "]}]}";
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("Bad", &error)) << c.component;
    EXPECT_EQ(error, std::string("scenes/Bad.json: A: ") + c.message);
  }
  Assets::SetRoot(before);
}

}  // namespace
}  // namespace hc::test
