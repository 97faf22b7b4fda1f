#pragma once
// An animation controller: parameters, states (a clip or a blend tree each),
// transitions between them on parameter conditions and exit times, and the
// state hooks placed on states. Loaded from JSON under assets/animation/
// (asset path "Animation/<name>"); docs/animation.md describes the format.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/BlendTree.h"
#include "platform/core/Value.h"

namespace hc {

class AnimationClip;

enum class ParameterType { Float, Bool, Trigger };

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;  // bools: 0 or 1
};

struct Condition {
  enum class Mode { Greater, Less, Equals, NotEquals, IsTrue, IsFalse, Trigger };
  int parameter = -1;  // index into parameters
  Mode mode = Mode::IsTrue;
  float value = 0;
};

struct Transition {
  int to = -1;  // state index
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;   // normalized time of the source state
  float duration = 0;   // seconds of cross-fade
  float offset = 0;     // normalized time the destination starts at
  bool canTransitionToSelf = false;  // any-state transitions only
};

// A hook placed on a state by type name; fields stay loosely typed until the
// animator creates the hook and the hook's registered fields give them kinds.
struct HookSpec {
  std::string type;
  std::vector<std::pair<std::string, Value>> fields;
};

struct StateDef {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // or a blend tree
  std::unique_ptr<BlendTree> blendTree;
  float speed = 1;
  std::vector<Transition> transitions;
  std::vector<HookSpec> hooks;
};

class AnimatorController {
 public:
  static constexpr std::string_view kAssetKind = "AnimatorController";

  std::string name;
  std::vector<ParameterDef> parameters;
  std::vector<StateDef> states;
  std::vector<Transition> anyState;
  int defaultState = 0;

  int FindParameter(std::string_view n) const;
  int FindState(std::string_view n) const;
  // Every clip any state uses, each once.
  std::vector<const AnimationClip*> Clips() const;
};

using ClipResolver =
    std::function<std::shared_ptr<const AnimationClip>(std::string_view assetPath, std::string& error)>;

// Parses a controller; clips are fetched through `clips` (the asset cache in
// the game). nullptr with `error` ("<file>: <field>: <why>") on bad input.
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, std::string_view file,
                                                            const ClipResolver& clips, std::string& error);

}  // namespace hc
