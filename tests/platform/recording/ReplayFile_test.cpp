/*
 * Checks that a recording survives encoding and decoding, that broken or foreign bytes are refused
 * with the right message, and that a minute of play stays small. EveryKind builds a list of
 * awkward inputs, Sample puts that list into a whole recording, and the tests pass recordings
 * through EncodeReplay and DecodeReplay. ExpectSame compares one decoded event with the one that
 * went in. The size tests build 3600 frames instead, a minute at about 60 a second, and count the
 * encoded bytes.
 */
#include "platform/recording/ReplayFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

namespace hc {
namespace {

using K = InputEvent::Kind;

// Fields the caller does not set keep their defaults, and ExpectSame compares those too, so a
// decoder that left a stray button or name in a key event would fail.
InputEvent Ev(K kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// One of every kind of input, with the values that take each encoding: the
// same place as the last, a step of sixteenths of a pixel, a place that is
// neither; 0, 1, -1, a stick's whole step, any float; a cleared axis.
std::vector<InputEvent> EveryKind() {
  std::vector<InputEvent> v;
  // Starts each event afresh, so nothing set for one entry leaks into the next. The order of the
  // entries still matters: Sample picks 0, 6 and 10 by index, and several positions are chosen
  // against the one before them.
  auto add = [&](K k, auto&& set) {
    InputEvent e = Ev(k);
    set(e);
    v.push_back(e);
  };
  add(K::KeyDown, [](InputEvent& e) { e.key = Key::W; });
  add(K::KeyUp, [](InputEvent& e) { e.key = Key::LeftShift; });
  add(K::PointerDown, [](InputEvent& e) { e.button = 2, e.position = Vec2(640, 360); });
  add(K::PointerMove, [](InputEvent& e) { e.position = Vec2(640, 360); });
  // From (640, 360) this moves by 1.0625 and -4.5 pixels, which is 17 and -72 sixteenths.
  add(K::PointerMove, [](InputEvent& e) { e.position = Vec2(641.0625f, 355.5f); });
  // Off the grid of sixteenths: 0.1 * 16 is 1.6. Such a place must still come back exactly.
  add(K::PointerUp, [](InputEvent& e) { e.button = 2, e.position = Vec2(0.1f, 1e-7f); });
  add(K::TouchDown, [](InputEvent& e) { e.touchId = -1, e.position = Vec2(10, 20); });
  // This id does not fit in 32 bits and the one before it is negative, so ids have to be kept as
  // signed 64-bit numbers.
  add(K::TouchMove, [](InputEvent& e) { e.touchId = 123456789012ll, e.position = Vec2(12, 18); });
  add(K::TouchUp, [](InputEvent& e) { e.touchId = 7, e.position = Vec2(12, 18); });
  add(K::TouchDown, [](InputEvent& e) { e.touchId = 2, e.position = Vec2(300.5f, 400.25f); });
  // From where touch 2 went down this is 9.5625 and -10.25 pixels, or 153 and -164 sixteenths. The
  // next move leaves that grid in x while y stays put.
  add(K::TouchMove, [](InputEvent& e) { e.touchId = 2, e.position = Vec2(310.0625f, 390); });
  add(K::TouchMove, [](InputEvent& e) { e.touchId = 2, e.position = Vec2(0.3f, 390); });
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::RightY, e.value = -1; });
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::LeftX, e.value = 12345 / 32767.0f; });
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::LeftY, e.value = 0.3f; });
  // Sticks on the input system's grid, several at once: both kinds of their
  // changes' changes (a nibble, and one too big for it).
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::LeftX, e.value = 3 / 256.0f; });
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::RightX, e.value = -1 / 256.0f; });
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::RightY, e.value = 200 / 256.0f; });
  // LeftY goes to one end and then to the other. In steps of 1/256 that is -256 to 256, a change
  // of 512, far more than a nibble holds.
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::LeftY, e.value = -1; });
  add(K::PadAxisMoved, [](InputEvent& e) { e.padAxis = PadAxis::LeftY, e.value = 1; });
  add(K::PadButtonDown, [](InputEvent& e) { e.padButton = PadButton::DpadRight; });
  add(K::PadButtonUp, [](InputEvent& e) { e.padButton = PadButton::South; });
  add(K::NamedButtonDown, [](InputEvent& e) { e.name = "Jump"; });
  add(K::NamedButtonUp, [](InputEvent& e) { e.name = "Jump"; });
  add(K::FocusChanged, [](InputEvent& e) { e.value = 0; });
  add(K::MinimizedChanged, [](InputEvent& e) { e.value = 1; });
  add(K::AxisSet, [](InputEvent& e) { e.name = "Horizontal", e.value = 0.70710677f; });
  add(K::AxisSet, [](InputEvent& e) { e.name = "Vertical", e.value = -181 / 256.0f; });
  // A named axis is not held to the -1 to 1 of a stick, so 3 has to come back as 3, not clamped.
  add(K::AxisSet, [](InputEvent& e) { e.name = "Vertical", e.value = 3; });
  add(K::AxisSet, [](InputEvent& e) { e.name = "Horizontal", e.value = std::numeric_limits<float>::quiet_NaN(); });
  return v;
}

void ExpectSame(const InputEvent& a, const InputEvent& b, size_t i) {
  SCOPED_TRACE("event " + std::to_string(i));
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.button, b.button);
  EXPECT_EQ(a.touchId, b.touchId);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.padAxis, b.padAxis);
  EXPECT_EQ(a.padButton, b.padButton);
  // A plain == would fail for the NaN in EveryKind, which never equals itself, and would let 0
  // pass for -0. Comparing the bytes settles both.
  EXPECT_EQ(std::memcmp(&a.value, &b.value, sizeof a.value), 0) << a.value << " vs " << b.value;
  EXPECT_EQ(a.name, b.name);
}

ReplayFile Sample() {
  ReplayFile r;
  r.build = "1.2.3 (commit abc)";
  r.SetInfo("level", "7");
  r.SetInfo("outcome", "completed");
  // The top bit is set, so a seed squeezed through a narrower number would show.
  r.seed = 0xfeedfacecafebeefull;
  r.fixedAccumulator = 0.0166666666;
  r.timeScale = 1;
  r.screen = Vec2(1280, 720);
  r.controls.cameraSensitivity = 2.5f;
  r.controls.invertCameraY = true;
  r.controls.toggleRun = true;
  r.controls.touchControls = TouchControlsMode::Never;
  r.controls.keys[0] = Key::UpArrow;
  r.controls.stickDeadZone = 0.25f;
  // The order is kind, name, whole, number, text. Only the value that belongs to the kind is
  // filled in; the other two stay 0 or empty.
  r.settings = {{ReplaySetting::Kind::Int, "coin", -5, 0, ""},
                {ReplaySetting::Kind::Float, "cameraSensitivity", 0, 1.75f, ""},
                {ReplaySetting::Kind::Text, "keys", 0, 0, "W S A D"}};
  r.held = {EveryKind()[0], EveryKind()[6], EveryKind()[10]};
  // Steps of every kind: a fixed one, runs of it, whole microseconds with
  // small and large changes, and one that is neither.
  const float steps[] = {1 / 60.0f, 1 / 60.0f, 1 / 60.0f, 0.016667f, 0.016701f, 0.016650f, 0.05f, 0.0123456789f};
  const auto every = EveryKind();
  for (size_t i = 0; i < 200; ++i) {
    ReplayFrame f;
    f.dt = steps[i % std::size(steps)];
    // Frames 3, 10, 17 and so on up to 199 get the whole list, 29 frames in all. Seven and the
    // eight steps share no factor, so the list meets each step in turn. Repeating it also makes
    // its first events follow its last, a jump that one list alone does not contain.
    if (i % 7 == 3) f.events = every;
    // Frame 10 carries events as well as presses, since 10 % 7 is 3. Frame 11 then names a path
    // that was already used.
    if (i == 10) f.presses = {"Canvas/MainPanel/Card/PlayButton", "Canvas/PausePanel/Card/ResumeButton"};
    if (i == 11) f.presses = {"Canvas/MainPanel/Card/PlayButton"};
    if (i == 50) f.screen = Vec2(1920, 1080);
    r.frames.push_back(std::move(f));
  }
  // The frames are numbered 0 to 199, so the checkpoint at 200 stands after the last one. The
  // second hash uses all 64 bits.
  r.checkpoints = {{0, 1}, {30, 0xffffffffffffffffull}, {60, 42}, {200, 7}};
  r.track = {glm::vec4(1.5f, 0.25f, -3.125f, 3.14f), glm::vec4(-2, 0, 4, -1.5f)};
  return r;
}

TEST(ReplayFile, EveryInputStepAndCheckpointComesBackAsWritten) {
  const ReplayFile r = Sample();
  ReplayFile back;
  std::string error;
  // Nothing below means much if decoding failed, so this stops the test and shows the decoder's
  // own reason.
  ASSERT_TRUE(DecodeReplay(EncodeReplay(r), back, error)) << error;
  EXPECT_EQ(back.build, r.build);
  EXPECT_EQ(back.info, r.info);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.fixedAccumulator, r.fixedAccumulator);
  EXPECT_EQ(back.screen, r.screen);
  EXPECT_EQ(back.controls.cameraSensitivity, 2.5f);
  EXPECT_TRUE(back.controls.invertCameraY && back.controls.toggleRun && !back.controls.invertCameraX);
  EXPECT_EQ(back.controls.touchControls, TouchControlsMode::Never);
  EXPECT_EQ(back.controls.keys, r.controls.keys);
  EXPECT_EQ(back.controls.stickDeadZone, 0.25f);
  ASSERT_EQ(back.settings.size(), 3u);
  EXPECT_EQ(back.settings[0].whole, -5);
  EXPECT_EQ(back.settings[1].number, 1.75f);
  EXPECT_EQ(back.settings[2].text, "W S A D");
  ASSERT_EQ(back.held.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSame(back.held[i], r.held[i], i);
  // The count is asserted before the loop, because indexing a shorter result would read past its
  // end. The other lists here are treated the same way.
  ASSERT_EQ(back.frames.size(), r.frames.size());
  for (size_t i = 0; i < r.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const ReplayFrame &a = r.frames[i], &b = back.frames[i];
    // The step is compared by its bytes, since a replay that runs with a slightly different dt may
    // drift away from the recording.
    EXPECT_EQ(std::memcmp(&a.dt, &b.dt, sizeof a.dt), 0) << a.dt << " vs " << b.dt;
    EXPECT_EQ(a.presses, b.presses);
    EXPECT_EQ(a.screen, b.screen);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t k = 0; k < a.events.size(); ++k) ExpectSame(b.events[k], a.events[k], k);
  }
  ASSERT_EQ(back.checkpoints.size(), r.checkpoints.size());
  for (size_t i = 0; i < r.checkpoints.size(); ++i) {
    EXPECT_EQ(back.checkpoints[i].frame, r.checkpoints[i].frame);
    EXPECT_EQ(back.checkpoints[i].hash, r.checkpoints[i].hash);
  }
  ASSERT_EQ(back.track.size(), 2u);
  // The track is allowed to be off by a thousandth, unlike the inputs and steps above.
  EXPECT_NEAR(back.track[0].z, -3.125f, 1e-3f);
  EXPECT_NEAR(back.track[1].w, -1.5f, 1e-3f);
}

TEST(ReplayFile, AFileCutShortAnywhereSaysSo) {
  const std::vector<uint8_t> bytes = EncodeReplay(Sample());
  // Runs from no bytes at all to one byte short of the whole. Even a cut inside the first few
  // bytes must read as a short file, not a foreign one, and a missing end must not be reported as
  // a bad checksum.
  for (size_t n = 0; n < bytes.size(); ++n) {
    ReplayFile r;
    std::string error;
    ASSERT_FALSE(DecodeReplay(std::span(bytes.data(), n), r, error)) << n;
    EXPECT_EQ(error, "is cut short") << "cut at " << n;
  }
}

TEST(ReplayFile, ForeignDamagedAndOtherFormatFilesAreRefusedByName) {
  const std::vector<uint8_t> good = EncodeReplay(Sample());
  // Gives a copy of the good file with one byte replaced, so the cases do not disturb each other.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const std::string png = "\x89PNG\r\n\x1a\n and so on";
  // Each case must give its own message, not just a failure. Flipping one bit with ^ 0x10, or all
  // of them with ~, is sure to change the byte whatever it was. The format cases change byte 8 and
  // leave the checksum at the end as it was, yet the answer must be about the format.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"another kind of file", std::vector<uint8_t>(png.begin(), png.end()), "is not a replay"},
      {"a byte changed inside", with(good.size() / 2, static_cast<uint8_t>(good[good.size() / 2] ^ 0x10)),
       "is damaged (its checksum does not match)"},
      {"its checksum changed", with(good.size() - 1, static_cast<uint8_t>(~good.back())),
       "is damaged (its checksum does not match)"},
      {"a later format", with(8, 3), "has format 3, this build reads format 2"},
      {"the first format's", with(8, 1), "has format 1, this build reads format 2"},
      {"bytes after its end", longer, "has bytes past its end"},
  };
  for (const auto& c : cases) {
    ReplayFile r;
    std::string error;
    EXPECT_FALSE(DecodeReplay(c.bytes, r, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// What a minute costs: a window's frames, each a few microseconds longer or
// shorter than the last, cost a byte; quiet frames at a fixed step nothing.
TEST(ReplayFile, AMinuteOfQuietFramesCostsAtMostAByteAFrame) {
  ReplayFile windowed, fixed;
  for (int i = 0; i < 3600; ++i) {
    ReplayFrame f;
    // (i * 37) % 61 goes up by 37 or down by 24 from frame to frame, so the first steps are 16637,
    // 16674 and 16650 microseconds, and all lie between 16637 and 16697.
    f.dt = static_cast<float>(16667 + (i * 37) % 61 - 30) / 1e6f;  // within 60 us of the last
    windowed.frames.push_back(f);
    fixed.frames.push_back(ReplayFrame{});
  }
  // The size of an empty recording is taken off, so the limits below count the frames alone.
  const size_t header = EncodeReplay(ReplayFile{}).size();
  EXPECT_LE(EncodeReplay(windowed).size() - header, 3600u + 8);
  // 16 bytes for 3600 frames is one for every 225, which only works if equal frames are stored as
  // runs.
  EXPECT_LE(EncodeReplay(fixed).size() - header, 16u);
}

// A minute of a player's busiest hands, in a window, each kind of input
// changing every frame as the input system lets it through (SettleEvents):
// the mouse dragging the camera with a shaky hand, two fingers moving on a
// touch screen, both sticks swept while the mouse drags, a script steering
// both axes with fresh floats. Each stays under 30 KB a minute.
TEST(ReplayFile, AMinuteOfEveryBusyHandStaysUnder30KB) {
  auto move = [](K kind, int64_t touch, Vec2 at) {
    InputEvent e = Ev(kind);
    e.touchId = touch;
    e.position = at;
    return e;
  };
  auto stick = [](PadAxis axis, float v) {
    InputEvent e = Ev(K::PadAxisMoved);
    e.padAxis = axis;
    // Rounds to a whole step out of 32767: 0.5 becomes 16384 / 32767, not exactly a half.
    e.value = std::round(32767 * v) / 32767.0f;  // as a device reports it
    return e;
  };
  auto drag = [&](std::vector<InputEvent>& into, int i) {
    // x swings 200 pixels around 640 with a shake of -3 to 3 on top, and y swings 150 around 360.
    // Frame 0 lands on (637, 510). The place goes in twice, as a pointer move and as a touch move
    // under kPointerTouchId.
    const Vec2 at(640 + 200 * std::sin(i * 0.05f) + static_cast<float>(i % 7) - 3, 360 + 150 * std::cos(i * 0.04f));
    into.push_back(move(K::PointerMove, 0, at));
    into.push_back(move(K::TouchMove, kPointerTouchId, at));
  };
  const struct {
    const char* what;
    std::function<void(std::vector<InputEvent>&, int)> frame;
  } cases[] = {
      {"the camera dragged with the mouse", drag},
      {"two fingers moving", [&](std::vector<InputEvent>& f, int i) {
         // Where the window turns a finger's place (a fraction) into pixels.
         const Vec2 screen(1280, 720);
         const float t = static_cast<float>(i);
         // At t = 0 this finger is at (0.25, 0.9) of the window, which is (320, 648) in pixels,
         // and the second is at (1216, 288). Their moves alternate in the list, so each has to be
         // followed by its id.
         f.push_back(move(K::TouchMove, 1, Vec2(0.25f + 0.2f * std::sin(t * 0.08f), 0.7f + 0.2f * std::cos(t * 0.11f)) * screen));
         f.push_back(move(K::TouchMove, 2, Vec2(0.75f + 0.2f * std::cos(t * 0.06f), 0.4f + 0.3f * std::sin(t * 0.09f)) * screen));
       }},
      {"both sticks swept while the mouse drags", [&](std::vector<InputEvent>& f, int i) {
         const float t = static_cast<float>(i);
         // A thumb sweeping each stick across its range every second or so.
         f.push_back(stick(PadAxis::LeftX, std::sin(t * 0.1f)));
         // The four axes run at different speeds, so they do not move in step. With the drag
         // added, six events go in per frame before settling.
         f.push_back(stick(PadAxis::LeftY, std::cos(t * 0.07f)));
         f.push_back(stick(PadAxis::RightX, std::sin(t * 0.13f + 1)));
         f.push_back(stick(PadAxis::RightY, std::cos(t * 0.09f + 2)));
         drag(f, i);
       }},
      {"a script steering both axes", [&](std::vector<InputEvent>& f, int i) {
         const float t = static_cast<float>(i);
         InputEvent h = Ev(K::AxisSet), v = Ev(K::AxisSet);
         h.name = "Horizontal";
         v.name = "Vertical";
         // Stays between about -0.89 and 0.91, and the odd offset keeps the values off the stick
         // grids.
         h.value = std::sin(t * 0.05f) * 0.9f + 0.0123f;
         v.value = std::cos(t * 0.03f);
         f.push_back(h);
         f.push_back(v);
       }},
  };
  for (const auto& c : cases) {
    ReplayFile r;
    for (int i = 0; i < 3600; ++i) {
      ReplayFrame f;
      f.dt = static_cast<float>(16667 + (i * 37) % 61 - 30) / 1e6f;
      c.frame(f.events, i);
      // Settled before it is stored, so the list that is encoded is also the one the decoded
      // events are compared with.
      SettleEvents(f.events);
      r.frames.push_back(std::move(f));
    }
    const std::vector<uint8_t> bytes = EncodeReplay(r);
    std::printf("a minute with %s: %zu bytes\n", c.what, bytes.size());
    // 30 * 1024 bytes over 3600 frames leaves about 8.5 bytes a frame, for the steps and the
    // events together.
    EXPECT_LE(bytes.size(), 30u * 1024) << c.what;
    // And it comes back as it was let through, to the bit.
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(bytes, back, error)) << c.what << ": " << error;
    for (size_t i = 0; i < r.frames.size(); ++i)
      for (size_t k = 0; k < r.frames[i].events.size(); ++k) ExpectSame(back.frames[i].events[k], r.frames[i].events[k], k);
  }
}

}  // namespace
}  // namespace hc
