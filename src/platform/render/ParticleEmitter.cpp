/*
 * Keeps a list of particles that Simulate ages, moves and removes, then tops up through Emit, the
 * one place where particles are born. AppendPoints turns the live ones into points to draw without
 * changing them. Bursts and the steady stream share one random sequence.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace hc {

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
  t.Field("playing", &ParticleEmitter::playing)
      .Field("rate", &ParticleEmitter::rate)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("radius", &ParticleEmitter::radius)
      .Field("speed", &ParticleEmitter::speed)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("size", &ParticleEmitter::size)
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("endColor", &ParticleEmitter::endColor)
      .Field("maxParticles", &ParticleEmitter::maxParticles)
      .Field("seed", &ParticleEmitter::seed)
      .Operation("Play", &ParticleEmitter::Play)
      .Operation("Stop", &ParticleEmitter::Stop)
      .Operation("Emit", &ParticleEmitter::Emit)
      .Operation("Clear", &ParticleEmitter::Clear);
}

void ParticleEmitter::Emit(int count) {
  // Seeding waits for the first call so that a seed set after construction still counts; changing
  // it later has no effect.
  if (!seeded_) {
    rng_.seed(uint32_t(seed) ^ 0x9e3779b9u);
    seeded_ = true;
  }
  auto unit = [this] { return Random::Between(rng_, -1, 1); };
  Vec3 origin = Owner().Position();
  // Negative when maxParticles was lowered below the live count; the loop then adds nothing.
  int room = std::clamp(maxParticles, 0, 4096) - int(particles_.size());
  for (int i = 0; i < std::min(count, room); ++i) {
    // Drawn one at a time, in order: the order in which a call's arguments
    // are worked out is the compiler's to choose, and a seed's sparks must
    // not depend on it.
    const float x = unit(), y = unit(), z = unit();
    Vec3 offset(x, y, z);
    if (glm::length(offset) > 1) offset = glm::normalize(offset);
    const float dx = unit(), dz = unit();
    Vec3 drift = Vec3(dx * 0.4f, 1, dz * 0.4f);
    // Half to all of the lifetime: 1.2 gives 0.6 to 1.2 seconds. The 0.01 floor keeps life above
    // zero for the division in AppendPoints.
    float life = std::max(lifetime, 0.01f) * (0.75f + 0.25f * unit());
    particles_.push_back({origin + offset * radius, drift * speed, 0, life});
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!playing || rate <= 0) return;
  // At rate 10 and 60 steps a second, each step owes 1/6 of a particle, so one appears about every
  // sixth step. Particles Emit has no room for are dropped, not owed.
  pending_ += rate * dt;
  int whole = int(pending_);
  pending_ -= float(whole);
  Emit(whole);
}

void ParticleEmitter::AppendPoints(std::vector<ParticlePoint>& out) const {
  for (const auto& p : particles_) {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    // Swell in quickly, then shrink while fading: a twinkle, not a blob.
    float scale = std::min(t * 6, 1.0f) * (1 - 0.5f * t);
    Color c{startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
    out.push_back({p.position, size * scale, c});
  }
}

}  // namespace hc
