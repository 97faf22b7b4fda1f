/*
 * Copies the input to the animator every frame; without an animator the two axis fields are still
 * kept up to date.
 */
#include "cat/kittenMovement.h"

#include "platform/input/Input.h"

namespace hc {

void kittenMovement::Describe(TypeBuilder<kittenMovement>& t) {
  t.Field("vertical", &kittenMovement::vertical).Field("horizontal", &kittenMovement::horizontal);
}

void kittenMovement::OnStart() { animator = GetComponent<Animator>(); }

void kittenMovement::OnFrame() {
  Animator* a = animator.Get();
  vertical = Input::GetAxis("Vertical");
  if (a) a->SetFloat("Speed", vertical);
  horizontal = Input::GetAxis("Horizontal");
  if (a) a->SetFloat("Direction", horizontal);
  // Reacts to the press itself, so holding Space does not set the trigger again.
  if (a && Input::GetKeyDown(Key::Space)) a->SetTrigger(jumpHash);
}

}  // namespace hc
