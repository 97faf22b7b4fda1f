/*
 * Holds the journal that all probes share and describes Probe's fields and operations to the type
 * registry by name; entries stay until a test clears them.
 */
#include "support/Probe.h"

namespace hc::test {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Probe::Describe(TypeBuilder<Probe>& t) {
  t.Field("label", &Probe::label)
      .Field("counter", &Probe::counter)
      .Field("buddy", &Probe::buddy)
      .Field("partner", &Probe::partner)
      .Field("friends", &Probe::friends)
      .Field("onPoke", &Probe::onPoke)
      .Operation("Poke", &Probe::Poke)
      .Operation("Add", &Probe::Add);
}

void RegisterTestTypes() { TypeRegistry::Global().Add<Probe>(); }

}  // namespace hc::test
