// Feeds arbitrary text to the scenario parser with every command registered.
// Beyond "no crash, no leak, no undefined behaviour" it checks two promises: a
// rejection names the file and line, and every command read prints back as a
// line that reads as the same words (failure reports quote commands that way).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Scenario.h"
#include "platform/core/Log.h"

namespace {
[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "promise broken: %s: '%s'\n", what, detail.substr(0, 200).c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hc::Log::SetEcho(false);
  hc::RegisterAll();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<hc::ScenarioCommand> commands;
  std::string error;
  if (!hc::ParseScenario(text, "fuzz.scenario", commands, error)) {
    if (!error.starts_with("fuzz.scenario:")) Broken("rejected without file and line", error);
    return 0;
  }
  for (const auto& c : commands) {
    std::vector<std::string> words;
    std::string why;
    if (!hc::SplitScenarioLine(c.Text(), words, why) || words != c.words) Broken("a command does not print back", c.Text());
  }
  return 0;
}
