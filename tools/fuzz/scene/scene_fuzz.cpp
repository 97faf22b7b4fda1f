// Feeds arbitrary text to the scene-data loader, as a scene and as a template.
// Beyond "no crash, no leak, no undefined behaviour, no stack overflow" it
// checks that a rejection says which file it was about.
//
// Templates the text places are read from the committed assets, so a mutated
// scene reaches real templates and their overrides.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneData.h"

namespace {

void Check(bool ok, const std::string& error, const char* what) {
  if (ok) return;
  if (!error.starts_with("fuzz.json")) {
    std::fprintf(stderr, "%s rejected without naming the file: '%s'\n", what, error.substr(0, 200).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hc::Log::SetEcho(false);
  if (!std::getenv("HOUSECAT_ASSETS")) hc::Assets::SetRoot(HC_ASSET_DIR);
  hc::RegisterAll();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<hc::ObjectSpec> roots;
  std::string error;
  bool ok = hc::ParseSceneText(text, "fuzz.json", roots, error);
  if (ok) ok = hc::CheckReferences(roots, "fuzz.json", error);
  Check(ok, error, "a scene");
  hc::Template t;
  error.clear();
  Check(hc::ParseTemplateText(text, "fuzz.json", t, error), error, "a template");
  hc::Log::Clear();
  return 0;
}
