#include "platform/audio/AudioTypes.h"

#include <fstream>
#include <iterator>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/SafeFile.h"

namespace hc {

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Add<AudioSource>();
  Assets::RegisterLoader(AudioClip::kAssetKind, [](std::string_view path, std::string& error) {
    std::shared_ptr<const void> none;
    auto file = Assets::Resolve(path, ".wav", &error);
    if (file.empty()) return none;
    std::string text, why;
    if (!ReadRegularFile(file, 64u << 20, text, why)) {
      error = "sound '" + std::string(path) + "': " + file.string() + " cannot be read (" + why + ")";
      return none;
    }
    std::vector<uint8_t> bytes(text.begin(), text.end());
    auto slash = path.find_last_of('/');
    auto clip = AudioClip::FromWav(bytes, slash == std::string_view::npos ? path : path.substr(slash + 1), error);
    return std::shared_ptr<const void>(std::move(clip));
  });
}

}  // namespace hc
