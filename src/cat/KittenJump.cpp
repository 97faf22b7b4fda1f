/*
 * Moves the object directly from the held keys each frame, and lets a hop through only while the
 * grounded flag is set. A hop clears the flag, and the next contact sets it again.
 */
#include "cat/KittenJump.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace hc {

void KittenJump::Describe(TypeBuilder<KittenJump>& t) {
  t.Field("walkspeed", &KittenJump::walkspeed)
      .Field("jumpheight", &KittenJump::jumpheight)
      .Field("grounded", &KittenJump::grounded)
      .Operation("Hop", &KittenJump::Hop);
}

void KittenJump::OnStart() { rb = GetComponent<PhysicsBody>(); }

void KittenJump::OnFrame() {
  float step = Time::DeltaTime() * walkspeed;
  SceneObject& o = Owner();
  if (Input::GetKey(Key::W)) o.Translate(Vec3(0, 0, 1) * step);
  if (Input::GetKey(Key::S)) o.Translate(Vec3(0, 0, -1) * step);
  if (Input::GetKey(Key::A)) o.Translate(Vec3(-1, 0, 0) * step);
  if (Input::GetKey(Key::D)) o.Translate(Vec3(1, 0, 0) * step);
  if (Input::GetButton("Jump")) Hop();
}

void KittenJump::Hop() {
  if (!grounded) return;
  if (PhysicsBody* body = rb.Get()) body->AddForce(Vec3(0, 1, 0) * jumpheight);
  // Cleared even when there was no body to push, so another hop still waits for a new contact.
  grounded = false;
}

void KittenJump::OnContactBegin(const Contact&) { grounded = true; }

}  // namespace hc
