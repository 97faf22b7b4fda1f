/*
 * Plays the resident's sound when the cat touches it in the middle of an attack.
 */
#include "tasks/CatManager.h"

#include "platform/core/Log.h"
#include "tasks/CharacterAnimation.h"

namespace hc {

void CatManager::OnCreate() { anim = GetComponent<Animator>(); }

void CatManager::OnContactBegin(const Contact& contact) {
  SceneObject* other = contact.other;
  Animator* a = anim.Get();
  // The state is looked at only as contact begins, so an attack started while already touching
  // stays silent.
  if (!other || !a || !other->CompareTag("Humen") || !a->IsName("kitt_Attack")) return;
  Log::Info("done");
  if (auto* resident = other->GetComponent<CharacterAnimation>())
    if (AudioSource* s = resident->sound.Get()) s->Play();
}

void CatManager::Describe(TypeBuilder<CatManager>& b) { b.Field("anim", &CatManager::anim); }

}  // namespace hc
