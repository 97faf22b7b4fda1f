#pragma once
// The cat's own sounds, read from its controller's state (never changing
// it): paws on the floor at the cat's gait, by the surface under them (wood,
// tile, rug, grass); a thud on landing as loud as the fall was fast; a purr
// that swells in after the cat has rested a while and fades when it moves.
//
// Footfalls come by distance: one every half stride, and the stride grows
// from a walk to a run, so their rate follows the gait as the legs do.
// The surface is the floor the ground ray finds, told by its name (a
// kitchen or a bathroom is tiled, the garden grass, a bed or sofa soft), or
// a rug or mat the cat stands on: those lie on the floor without colliders,
// so their footprints are gathered once at the start.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class AnimalController;

class CatSounds : public Behaviour {
  HC_COMPONENT(CatSounds)
 public:
  float walkStride = 0.3f;   // metres between two heard footfalls at a walk
  float runStride = 0.8f;    // ... and at a full run
  float stepVolume = 0.2f;   // a footfall at a walk; a run is louder, to twice this
  float thudFrom = 2.5f;     // metres a second of fall below which a landing makes no thud
  float thudFull = 9;        // metres a second of fall for a full thud
  float thudVolume = 0.6f;   // a full thud
  float purrAfter = 4;       // seconds at rest before the purr begins
  float purrVolume = 0.5f;
  float purrFade = 1.5f;     // seconds to swell in or fade out

  // What the cat stands on now: "wood", "tile", "rug" or "grass".
  std::string Surface() const;
  float PurrLevel() const { return purrLevel_; }  // 0..purrVolume

  void OnStart() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<CatSounds>& b);

  // The surface a floor, a piece of furniture or a path of them sounds like.
  static std::string SurfaceOfName(const std::string& name);

 private:
  struct Patch {  // a rug's footprint on the floor, world metres
    float minX, maxX, minZ, maxZ, top;
    std::string surface;
  };
  void Step(float volume);
  AnimalController* Cat() const;
  std::vector<Patch> patches_;
  Ref<AudioSource> paws_;  // the cat's own source (its meow's)
  Ref<AudioSource> purr_;  // a second source on the cat, looping the purr
  float travelled_ = 0;
  float restFor_ = 0;
  float fallSpeed_ = 0;
  float purrLevel_ = 0;
  bool wasGrounded_ = true;
};

}  // namespace hc
