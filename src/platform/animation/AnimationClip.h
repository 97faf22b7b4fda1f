#pragma once
// An animation clip: keyframe tracks on named descendants of the animated
// object, a root-motion curve and timed events. Loaded from JSON under
// assets/clips/ (asset path "Clips/<name>").
//
// Track values are relative to each target's rest pose (its transform in the
// scene when the animator first binds it): position offsets in metres, Euler
// offsets in degrees applied after the rest rotation, scale factors. So one
// walk cycle fits every cat built from the same part names, whatever its size.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Value.h"

namespace hc {

struct Key3 {
  float time;  // seconds
  Vec3 value;
};
struct Key1 {
  float time;  // seconds
  float value;
};

struct ClipTrack {
  std::string target;  // path of names below the animated object ("Body/Head")
  std::vector<Key3> position;
  std::vector<Key3> rotation;  // Euler degrees
  std::vector<Key3> scale;
};

// Calls a registered operation on a component of the animated object when the
// clip passes `time` (normalized, 0..1), once per loop.
struct ClipEvent {
  float time = 0;
  Binding call;
};

class AnimationClip {
 public:
  static constexpr std::string_view kAssetKind = "AnimationClip";

  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = true;
  std::vector<ClipTrack> tracks;
  std::vector<Key1> forward;  // root motion: forward speed, m/s
  std::vector<Key1> turn;     // root motion: turn rate about up, degrees/s
  std::vector<ClipEvent> events;

  // Clip seconds for `u` seconds of unwrapped play (wraps when looping,
  // otherwise holds the last frame).
  float LocalTime(float u) const;
  // Root motion over unwrapped play from u0 to u1 seconds: metres along the
  // object's forward axis (+Z, already turned by half the yaw), and degrees.
  void RootMotion(float u0, float u1, Vec3& displacement, float& yawDegrees) const;
};

float Sample(const std::vector<Key1>& keys, float t);
Vec3 SampleVec(const std::vector<Key3>& keys, float t, Vec3 fallback);
// The integral of a piecewise-linear curve over clip seconds [a, b] (a <= b);
// the curve holds its first and last value outside its keys.
float Integrate(const std::vector<Key1>& keys, float a, float b);

// Parses a clip from JSON text; `file` names it in errors ("<file>: <field>:
// <why>"). nullptr with `error` set on bad input.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, std::string_view file, std::string& error);

}  // namespace hc
