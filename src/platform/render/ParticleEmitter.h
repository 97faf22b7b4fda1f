#pragma once
// A small sparkle: soft points of light that rise from around the object,
// fade and vanish (the key's glint). Particles live in world space, so a
// carried key leaves a short trail. The simulation runs on scaled game time
// (it stands still while paused) with its own random numbers, so sparkles
// never disturb the game's random sequence.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderFrame.h"

namespace hc {

class ParticleEmitter : public Component {
  HC_COMPONENT(ParticleEmitter)
 public:
  bool playing = true;
  float rate = 10;               // particles per second while playing
  float lifetime = 1.2f;         // seconds each particle lives
  float radius = 0.3f;           // metres around the object where particles appear
  float speed = 0.35f;           // metres per second, mostly upwards
  float gravity = 0;             // metres per second squared, downwards
  float size = 0.14f;            // metres across
  Color startColor{1, 0.95f, 0.6f, 1};
  Color endColor{1, 0.75f, 0.3f, 0};
  int maxParticles = 64;
  int seed = 1;

  static void Describe(TypeBuilder<ParticleEmitter>& t);
  void Play() { playing = true; }
  void Stop() { playing = false; }
  // Emits `count` particles at once (a burst), playing or not.
  void Emit(int count);
  void Clear() { particles_.clear(); }

  // Advances by `dt` seconds of scaled game time (the render system calls it).
  void Simulate(float dt);
  int ParticleCount() const { return int(particles_.size()); }
  void AppendPoints(std::vector<ParticlePoint>& out) const;

 private:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float life;
  };
  std::vector<Particle> particles_;
  float pending_ = 0;  // fractional particles owed by the rate
  std::mt19937_64 rng_;
  bool seeded_ = false;
};

}  // namespace hc
