#pragma once
// A recorded run: the input every frame applied, in order, with the frame's
// real time step, and the state hash at checkpoints. The frame loop is
// deterministic for a given seed and input, so this is all it takes to play
// a run again, frame for frame, or to tell where a build stopped doing so.
//
// On disk (little-endian): "HCREPLAY", the format number (u32), the body's
// length (u32), the body and its CRC-32. The body holds the header fields,
// then a stream of operations: input of the next frame (events, presses, a
// new window size), frames (one with a new step, or a run of frames with
// the last step and no input) and checkpoints. A quiet frame costs nothing
// but its share of a run, so a minute of play stays a few kilobytes; the
// pointer's place is kept as a difference from the last one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/input/InputState.h"

namespace hc {

struct ReplayFrame {
  float dt = 1.0f / 60.0f;            // real seconds the frame took (0 < dt <= 1)
  std::vector<std::string> presses;   // on-screen controls pressed by script, by object path, first
  std::vector<InputEvent> events;     // then the devices' events, in order
  std::optional<Vec2> screen;         // the window's size from this frame on, when it changed
};

// One stored setting as the run found it.
struct ReplaySetting {
  enum class Kind : uint8_t { Int, Float, Text } kind = Kind::Int;
  std::string key;
  int32_t whole = 0;
  float number = 0;
  std::string text;
};

struct ReplayCheckpoint {
  uint32_t frame = 0;  // the hash was taken after this many frames
  uint64_t hash = 0;
};

struct ReplayFile {
  static constexpr uint32_t kFormat = 2;
  // Past these a file is refused as not one this game wrote (an hour at
  // 240 frames a second, a generous number of events a frame).
  static constexpr size_t kMaxFrames = 240u * 3600u;
  static constexpr size_t kMaxEvents = 64u * kMaxFrames;
  static constexpr size_t kMaxBytes = 64u << 20;

  std::string build;  // the version that recorded it
  // What the game says of the run, in its own words ("level" "3", ...).
  std::vector<std::pair<std::string, std::string>> info;
  uint64_t seed = 0;  // the random numbers' seed at the run's first frame
  // The frame loop as the run found it: the scaled time not yet stepped
  // (where physics steps fall among frames) and the time scale.
  double fixedAccumulator = 0;
  float timeScale = 1;
  Vec2 screen{1920, 1080};
  PlayerControls controls;
  // The stored settings at the run's start (sound, the cat, bindings, ...):
  // a run plays back with them, whatever the player has now.
  std::vector<ReplaySetting> settings;
  std::vector<InputEvent> held;  // held as the run began; applied on its first frame
  std::vector<ReplayFrame> frames;
  std::vector<ReplayCheckpoint> checkpoints;  // in frame order
  // Where the player's cat ran, for a ghost to run it again beside a new
  // run without playing the old one: x, y, z (metres) and heading (radians)
  // every kTrackEvery frames, kept to the millimetre and milliradian.
  static constexpr uint32_t kTrackEvery = 6;
  std::vector<glm::vec4> track;

  // The value of `key` in `info`, empty when absent.
  std::string Info(std::string_view key) const;
  void SetInfo(std::string_view key, std::string value);
  // Real seconds the run took.
  double Seconds() const;
};

std::vector<uint8_t> EncodeReplay(const ReplayFile& replay);
// A body as a whole file: the head before it and its checksum after (the
// fuzz target reaches the body's reader through it).
std::vector<uint8_t> SealReplayBody(std::span<const uint8_t> body);
// False with `error` one plain line ("is cut short", "is damaged (its
// checksum does not match)", "is not a replay", ...); `out` is then unspecified.
bool DecodeReplay(std::span<const uint8_t> bytes, ReplayFile& out, std::string& error);

}  // namespace hc
