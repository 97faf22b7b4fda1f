/*
 * Turns clip JSON into an AnimationClip and answers timing questions about it: keyframe values at
 * a moment, the area under a curve, and the root motion between two play times. ParseAnimationClip
 * rejects bad input with an exception thrown in the Read helpers and turned into an error string
 * at its end. The sampling code checks nothing again: it relies on the parser's guarantees that
 * length is above 0 and that key times never decrease. RootMotion cuts play time into single loops
 * and hands each piece to Integrate, which in turn uses Sample.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/JsonRead.h"
#include "platform/core/Math.h"

namespace hc {

Vec3 SampleVec(const std::vector<Key3>& keys, float t, Vec3 fallback) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key3& k) { return x < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (t - lo->time) / span : 0;
  return glm::mix(lo->value, hi->value, f);
}

float Sample(const std::vector<Key1>& keys, float t) {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key1& k) { return x < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (t - lo->time) / span : 0;
  return lo->value + (hi->value - lo->value) * f;
}

// For keys (0, 0) and (1, 2) over [0.5, 1.5], the first piece is (2 + 1) * 0.5 * 0.5 = 0.75 and
// the held tail adds 2 * 0.5 = 1, giving 1.75. Two keys at one time inside the span form a piece
// of zero width, so a step in the curve adds no area of its own.
float Integrate(const std::vector<Key1>& keys, float a, float b) {
  if (keys.empty() || b <= a) return 0;
  // Trapezoids between the breakpoints inside [a, b]; exact for linear pieces.
  float sum = 0;
  float prevT = a;
  float prevV = Sample(keys, a);
  for (const Key1& k : keys) {
    if (k.time <= a) continue;
    if (k.time >= b) break;
    sum += (k.value + prevV) * 0.5f * (k.time - prevT);
    prevT = k.time;
    prevV = k.value;
  }
  // Closes the span from the last key passed to b; when no key lies inside, this is the whole
  // integral.
  sum += (Sample(keys, b) + prevV) * 0.5f * (b - prevT);
  return sum;
}

float AnimationClip::LocalTime(float u) const {
  if (!loop) return std::clamp(u, 0.0f, length);
  float t = std::fmod(u, length);
  // fmod keeps the sign of u, so negative play time needs a shift: with length 1, u = -0.25
  // becomes 0.75.
  return t < 0 ? t + length : t;
}

void AnimationClip::RootMotion(float u0, float u1, Vec3& displacement, float& yawDegrees) const {
  displacement = Vec3(0);
  yawDegrees = 0;
  if (u1 <= u0 || (forward.empty() && turn.empty())) return;
  float distance = 0;
  // Clamping both ends makes a clip that has finished yield an empty span, so its root motion
  // stops.
  if (!loop) {
    float a = std::clamp(u0, 0.0f, length), b = std::clamp(u1, 0.0f, length);
    distance = Integrate(forward, a, b);
    yawDegrees = Integrate(turn, a, b);
  } else {
    // Split the unwrapped span at loop boundaries.
    double start = u0;
    // With length 1, a span from 0.8 to 1.3 becomes [0.8, 1.0] and [0, 0.3]. Each piece is
    // integrated in clip seconds, because the curves are defined for a single loop only.
    while (start < u1) {
      double loopStart = std::floor(start / length) * length;
      double end = std::min<double>(u1, loopStart + length);
      float a = float(start - loopStart), b = float(end - loopStart);
      distance += Integrate(forward, a, b);
      yawDegrees += Integrate(turn, a, b);
      // If rounding leaves the piece without any width, start would stop advancing and the loop
      // would never end.
      if (end <= start) break;
      start = end;
    }
  }
  // Heading changes during the span; half the turn is a good chord for the
  // short spans of one frame.
  float halfYaw = glm::radians(yawDegrees * 0.5f);
  // The result is in the object's own frame, not the world's. A turn of 90 degrees over 1 m uses a
  // heading of 45 degrees and gives about (0.71, 0, 0.71).
  displacement = Vec3(std::sin(halfYaw), 0, std::cos(halfYaw)) * distance;
}

using jsonread::Json;
using jsonread::BadField;
using jsonread::FieldError;
using jsonread::Join;
using jsonread::Index;
using jsonread::Number;
using jsonread::NumberOr;
using jsonread::BoolOr;
using jsonread::String;
using jsonread::StringOr;
using jsonread::Array;
using jsonread::Object;
using jsonread::ToValue;

namespace {

std::vector<Key3> ReadKeys3(const Json& j, const std::string& field, float length) {
  std::vector<Key3> keys;
  Array(j, field);
  for (size_t i = 0; i < j.size(); ++i) {
    std::string f = Index(field, i);
    const Json& k = j[i];
    if (!k.is_array() || k.size() != 4) throw BadField{f, "expected [time, x, y, z]"};
    Key3 key{Number(k[0], f), Vec3(Number(k[1], f), Number(k[2], f), Number(k[3], f))};
    // The small tolerance admits a last key that rounding has pushed just past the length.
    if (key.time < 0 || key.time > length + 1e-4f) throw BadField{f, "time lies outside the clip (0 to length)"};
    // Equal times are allowed and make a step; decreasing ones would break the binary search in
    // SampleVec.
    if (!keys.empty() && key.time < keys.back().time) throw BadField{f, "times must not decrease"};
    keys.push_back(key);
  }
  return keys;
}

std::vector<Key1> ReadKeys1(const Json& j, const std::string& field, float length) {
  std::vector<Key1> keys;
  Array(j, field);
  for (size_t i = 0; i < j.size(); ++i) {
    std::string f = Index(field, i);
    const Json& k = j[i];
    if (!k.is_array() || k.size() != 2) throw BadField{f, "expected [time, value]"};
    Key1 key{Number(k[0], f), Number(k[1], f)};
    if (key.time < 0 || key.time > length + 1e-4f) throw BadField{f, "time lies outside the clip (0 to length)"};
    if (!keys.empty() && key.time < keys.back().time) throw BadField{f, "times must not decrease"};
    keys.push_back(key);
  }
  return keys;
}

// Leaves the call's target unset, since a clip is shared data and the Animator fills in its own
// object when the event fires. The name splits at the first dot.
ClipEvent ReadEvent(const Json& j, const std::string& field) {
  Object(j, field);
  ClipEvent e;
  e.time = NumberOr(j, "time", field, 0);
  if (e.time < 0 || e.time > 1) throw BadField{Join(field, "time"), "expected a normalized time from 0 to 1"};
  auto it = j.find("call");
  if (it == j.end()) throw BadField{Join(field, "call"), "missing (\"Type.Operation\")"};
  std::string call = String(*it, Join(field, "call"));
  auto dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
    throw BadField{Join(field, "call"), "expected \"Type.Operation\""};
  e.call.type = call.substr(0, dot);
  e.call.operation = call.substr(dot + 1);
  if (auto a = j.find("argument"); a != j.end())
    e.call.argument = std::make_shared<Value>(ToValue(*a, Join(field, "argument")));
  return e;
}

}  // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, std::string_view file, std::string& error) {
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = std::string(file) + ": not valid JSON";
    return nullptr;
  }
  try {
    Object(root, "(top level)");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = StringOr(root, "name", "", std::string(file));
    // Read before tracks and root motion, whose key times are checked against it.
    clip->length = NumberOr(root, "length", "", 1);
    // Written as a negation so that NaN would be refused too.
    if (!(clip->length > 0)) throw BadField{"length", "expected seconds above 0"};
    clip->loop = BoolOr(root, "loop", "", true);
    if (auto it = root.find("tracks"); it != root.end()) {
      Array(*it, "tracks");
      for (size_t i = 0; i < it->size(); ++i) {
        std::string f = Index("tracks", i);
        const Json& t = Object((*it)[i], f);
        ClipTrack track;
        auto target = t.find("target");
        if (target == t.end()) throw BadField{Join(f, "target"), "missing (a child object's name)"};
        track.target = String(*target, Join(f, "target"));
        // Two dots in a row are refused anywhere in the path, even inside a name.
        if (track.target.empty() || track.target.find("..") != std::string::npos)
          throw BadField{Join(f, "target"), "expected a child path like \"Body/Head\""};
        if (auto k = t.find("position"); k != t.end()) track.position = ReadKeys3(*k, Join(f, "position"), clip->length);
        if (auto k = t.find("rotation"); k != t.end()) track.rotation = ReadKeys3(*k, Join(f, "rotation"), clip->length);
        if (auto k = t.find("scale"); k != t.end()) track.scale = ReadKeys3(*k, Join(f, "scale"), clip->length);
        clip->tracks.push_back(std::move(track));
      }
    }
    if (auto it = root.find("rootMotion"); it != root.end()) {
      Object(*it, "rootMotion");
      if (auto k = it->find("forward"); k != it->end()) clip->forward = ReadKeys1(*k, "rootMotion.forward", clip->length);
      if (auto k = it->find("turn"); k != it->end()) clip->turn = ReadKeys1(*k, "rootMotion.turn", clip->length);
    }
    if (auto it = root.find("events"); it != root.end()) {
      Array(*it, "events");
      for (size_t i = 0; i < it->size(); ++i) clip->events.push_back(ReadEvent((*it)[i], Index("events", i)));
    }
    return clip;
  } catch (const BadField& bad) {
    // Both handlers fall through to the nullptr return, and the partly filled clip is released.
    error = FieldError(file, bad);
  } catch (const Json::exception& e) {
    error = std::string(file) + ": " + e.what();
  }
  return nullptr;
}

}  // namespace hc
