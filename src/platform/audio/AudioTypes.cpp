/*
 * Makes sounds loadable by asset path: RegisterAudioTypes hands Assets a loader, and each path it
 * gets becomes either one clip read from one file or a bank whose takes are clips of their own. A
 * failure at any step comes back as nullptr, with the reason passed up through the same error
 * string. Registration has to come before the first load of an audio clip.
 */
#include "platform/audio/AudioTypes.h"

#include <algorithm>
#include <system_error>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/SafeFile.h"

namespace hc {
namespace {

// A bank's takes vary their pitch this much either way: enough that no two
// crashes sound alike, little enough that a plate still sounds like a plate.
constexpr float kBankPitchSpread = 0.04f;

std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string_view name, std::string& error) {
  std::string text, why;
  if (!ReadRegularFile(file, 64u << 20, text, why)) {
    error = "sound '" + std::string(name) + "': " + file.string() + " cannot be read (" + why + ")";
    return nullptr;
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (file.extension() == ".ogg") return AudioClip::FromOgg(std::move(bytes), name, error);
  return AudioClip::FromWav(bytes, name, error);
}

// "Sounds/break": the folder sounds/break/ (a bank of takes), else
// sounds/break.ogg, else sounds/break.wav.
std::shared_ptr<AudioClip> LoadClip(std::string_view path, std::string& error) {
  auto base = Assets::Resolve(path, "", &error);
  if (base.empty()) return nullptr;
  // Only the last segment names the clip: "Sounds/break" gives "break", and a file china_2.ogg in
  // that folder becomes the take "break/china_2".
  auto slash = path.find_last_of('/');
  const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  std::error_code ec;
  if (std::filesystem::is_directory(base, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(base, ec))
      if (e.path().extension() == ".ogg" || e.path().extension() == ".wav") files.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps each take at the same index from
    // run to run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      error = "sound '" + std::string(path) + "': the folder " + base.string() + " holds no .ogg or .wav takes";
      return nullptr;
    }
    auto bank = std::make_shared<AudioClip>();
    bank->name = name;
    bank->pitchSpread = kBankPitchSpread;
    for (const auto& f : files) {
      auto take = LoadFile(f, name + "/" + f.stem().string(), error);
      // One take that fails to load fails the whole bank rather than leaving it short.
      if (!take) return nullptr;
      bank->sampleRate = take->sampleRate;
      bank->channels = take->channels;
      bank->takes.push_back(std::move(take));
    }
    return bank;
  }
  for (const char* ext : {".ogg", ".wav"}) {
    auto file = base;
    // Appends instead of replacing an extension: a base ending in break.v2 becomes break.v2.ogg.
    file += ext;
    if (std::filesystem::exists(file, ec)) return LoadFile(file, name, error);
  }
  error = "sound '" + std::string(path) + "': no file " + base.string() + ".ogg, .wav or folder of takes";
  return nullptr;
}

}  // namespace

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Add<AudioSource>();
  Assets::RegisterLoader(AudioClip::kAssetKind, [](std::string_view path, std::string& error) {
    return std::shared_ptr<const void>(LoadClip(path, error));
  });
}

}  // namespace hc
