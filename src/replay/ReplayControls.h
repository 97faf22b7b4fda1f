#pragma once
// The replay's side of the gameplay scene: the outcome panels' WATCH REPLAY
// button, and while a replay plays, its controls (pause, 0.5x / 1x / 2x,
// a free orbit camera, leave) drawn along the bottom of the screen.
//
// The controls answer the devices while the run's own input comes from the
// recording (ReplayDirector::Viewer), and they are read every turn of the
// frame loop, also while the replay stands paused and no frame runs.
// Keys: Space pauses and plays on, 1 / 2 / 3 pick 0.5x / 1x / 2x, C frees
// the camera and gives it back, Escape leaves; a drag turns the free camera,
// Z and X bring it nearer and farther.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class ReplayDirector;

class ReplayControls : public Behaviour {
  HC_COMPONENT(ReplayControls)
 public:
  // Bound to WATCH REPLAY on the level-complete and level-failed panels:
  // plays the run that just ended again; at its end the panel shows as it did.
  void WatchReplayButton();

  void OnGui() override;
  void OnLateFrame() override;
  void OnDisable() override;

  // The controls along the bottom of a `screen` of window pixels.
  struct Control {
    enum Id { Pause, Half, Normal, Double, Camera, Leave } id;
    Rect2D rect;
    std::string label;
  };
  static std::vector<Control> Layout(Vec2 screen, const ReplayDirector& director);
  // What the viewer pressed this turn of the loop.
  static void Answer(const InputState& viewer, ReplayDirector& director);
  // Puts the free camera where the director says round the cat (or away
  // when it is not wanted): every frame, and while paused after each answer.
  void PlaceFreeCamera();

  static void Describe(TypeBuilder<ReplayControls>& b);

 private:
  Ref<SceneObject> camera_;  // the free camera's object, kept in the persistent scene
};

}  // namespace hc
