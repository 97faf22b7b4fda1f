/*
 * Hands a behaviour's sequences and timed calls to the current engine, naming the component as
 * owner when starting them, so nothing is stored here. Unlike the audio code, these methods have
 * no branch for a missing engine, so call them only while one is current.
 */
#include "platform/core/Behaviour.h"

#include <utility>

#include "platform/core/Engine.h"

namespace hc {

SequenceId Behaviour::StartSequence(Sequence s) { return Engine::Current().StartSequence(*this, std::move(s)); }
// Passes the id alone, without saying which component asks.
void Behaviour::StopSequence(SequenceId id) { Engine::Current().StopSequence(id); }
void Behaviour::StopAllSequences() { Engine::Current().StopSequences(*this); }
void Behaviour::Invoke(std::string operation, float delay) {
  Engine::Current().ScheduleCall(*this, std::move(operation), delay);
}
void Behaviour::InvokeRepeating(std::string operation, float delay, float repeat) {
  Engine::Current().ScheduleCall(*this, std::move(operation), delay, repeat);
}
void Behaviour::CancelInvoke(std::string_view operation) { Engine::Current().CancelCalls(*this, operation); }
bool Behaviour::IsInvoking(std::string_view operation) const {
  return Engine::Current().IsCallScheduled(*this, operation);
}

}  // namespace hc
