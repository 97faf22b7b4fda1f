/*
 * Copies the player's x and z to its object, first for the position, then for the drawn pose.
 */
#include "cameras/MiniMap.h"

namespace hc {

void MiniMap::Describe(TypeBuilder<MiniMap>& t) { t.Field("player", &MiniMap::player); }

void MiniMap::OnCreate() { instance = this; }

void MiniMap::OnLateFrame() {
  SceneObject* p = player.Get();
  if (!p) return;
  Vec3 at = p->Position();
  Owner().SetPosition(Vec3(at.x, Owner().Position().y, at.z));
  Vec3 drawn = p->DrawnPosition();
  // Height and rotation are the object's own here too.
  Owner().SetDrawnPose(Vec3(drawn.x, Owner().Position().y, drawn.z), Owner().Rotation());
}

}  // namespace hc
