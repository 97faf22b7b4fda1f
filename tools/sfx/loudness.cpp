// Measures and masters the game's sound files, so their levels are set, not
// guessed:
//
//   hc_loudness table DIR...              the table of every .ogg/.wav under DIR
//   hc_loudness peak FILE                 one file's peak in dBFS
//   hc_loudness check DOC DIR...          fails unless every file meets the rules
//                                         and DOC holds the current table
//   hc_loudness master IN.wav OUT.wav (--lufs L | --peak P) [--loop SECONDS]
//                                         sets a rendered file's level: music to
//                                         an integrated loudness, effects to a
//                                         peak; a loop is cut from the middle of
//                                         three passes, anything else is trimmed
//                                         of silence at both ends
//
// Loudness is integrated programme loudness after ITU-R BS.1770 (K-weighting,
// 400 ms blocks overlapping by 75 %, the absolute gate at -70 LUFS and the
// relative one 10 LU down); peaks are sample peaks in dBFS.
//
// The rules: files under a "music" folder at -16 +-1 LUFS, every file peaking
// at -1 dBFS or lower (so nothing clips), and none starting with more than
// 5 ms of silence.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/WaveFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

constexpr double kMusicLufs = -16;
constexpr double kMusicTolerance = 1;
constexpr double kMaxPeakDb = -1;
constexpr double kMaxLeadMs = 5;
constexpr double kSilence = 1.0 / 1000;  // -60 dBFS: below it a sample counts as silence

struct Sound {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1..1
  size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "hc_loudness: %s\n", why.c_str());
  std::exit(1);
}

bool ReadFile(const fs::path& file, std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// 16-bit PCM WAVE or OGG Vorbis; false with `why` set otherwise.
bool Load(const fs::path& file, Sound& s, std::string& why) {
  std::vector<uint8_t> b;
  if (!ReadFile(file, b)) return why = "cannot read " + file.string(), false;
  if (file.extension() == ".ogg") {
    int ch = 0, rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &ch, &rate, &out);
    if (frames <= 0 || !out) return why = file.string() + ": not an OGG Vorbis file", false;
    s.rate = rate;
    s.channels = ch;
    s.samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(ch));
    for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = out[i] / 32768.0f;
    std::free(out);
    return true;
  }
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
    return why = file.string() + ": not a WAVE file", false;
  int bits = 0;
  for (size_t pos = 12; pos + 8 <= b.size();) {
    const uint8_t* c = b.data() + pos;
    const size_t size = U32(c + 4);
    if (size > b.size() - pos - 8) return why = file.string() + ": a chunk runs past the end", false;
    if (!std::memcmp(c, "fmt ", 4) && size >= 16) {
      s.channels = U16(c + 10);
      s.rate = static_cast<int>(U32(c + 12));
      bits = U16(c + 22);
    } else if (!std::memcmp(c, "data", 4)) {
      if (bits != 16 || s.channels < 1) return why = file.string() + ": only 16-bit PCM", false;
      s.samples.resize(size / 2);
      for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = static_cast<int16_t>(U16(c + 8 + 2 * i)) / 32768.0f;
    }
    pos += 8 + size + (size & 1);
  }
  if (s.samples.empty()) return why = file.string() + ": no samples", false;
  return true;
}

void WriteWav(const fs::path& file, const Sound& s) {
  std::vector<int16_t> pcm(s.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s.samples[i], -1.0f, 1.0f) * 32767));
  if (!hc::WriteWave(file.string(), s.rate, s.channels, pcm)) Fail("cannot write " + file.string());
}

// One biquad section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The K-weighting filters for any sample rate (the high shelf of the head and
// the high-pass of the revised low-frequency B curve), from their analogue
// prototypes.
void KWeighting(int rate, Biquad& shelf, Biquad& highpass) {
  const double pi = std::numbers::pi;
  {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(pi * f0 / rate), vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / rate), a0 = 1 + k / q + k * k;
    highpass = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  }
}

// Integrated loudness in LUFS; -inf for a sound shorter than one block or
// quieter than the absolute gate.
double IntegratedLoudness(const Sound& s) {
  const size_t frames = s.Frames(), block = static_cast<size_t>(s.rate) * 4 / 10, hop = block / 4;
  if (frames < block || hop == 0) return -INFINITY;
  std::vector<double> power(frames, 0.0);  // K-weighted, summed over the channels
  for (int c = 0; c < s.channels; ++c) {
    Biquad shelf{}, hp{};
    KWeighting(s.rate, shelf, hp);
    for (size_t i = 0; i < frames; ++i) {
      const double y = hp.Run(shelf.Run(s.samples[i * static_cast<size_t>(s.channels) + static_cast<size_t>(c)]));
      power[i] += y * y;
    }
  }
  std::vector<double> blocks;
  for (size_t start = 0; start + block <= frames; start += hop) {
    double sum = 0;
    for (size_t i = start; i < start + block; ++i) sum += power[i];
    blocks.push_back(sum / static_cast<double>(block));
  }
  auto lufs = [](double z) { return -0.691 + 10 * std::log10(z); };
  auto gatedMean = [&](double threshold) {
    double sum = 0;
    size_t n = 0;
    for (double z : blocks)
      if (z > 0 && lufs(z) > threshold) sum += z, ++n;
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double ungated = gatedMean(-70);
  if (ungated <= 0) return -INFINITY;
  const double gated = gatedMean(lufs(ungated) - 10);
  return gated > 0 ? lufs(gated) : -INFINITY;
}

double Peak(const Sound& s) {
  double p = 0;
  for (float x : s.samples) p = std::max(p, static_cast<double>(std::fabs(x)));
  return p;
}

double Db(double x) { return x > 0 ? 20 * std::log10(x) : -INFINITY; }

size_t LeadFrames(const Sound& s) {
  for (size_t i = 0; i < s.samples.size(); ++i)
    if (std::fabs(s.samples[i]) > kSilence) return i / static_cast<size_t>(s.channels);
  return s.Frames();
}

struct Row {
  std::string file;  // relative to the folder given
  std::string line;  // the table row
  std::string broken;  // empty when the file meets the rules
};

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "–";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

Row Measure(const fs::path& root, const fs::path& file) {
  Row r;
  r.file = (root.filename() / fs::relative(file, root)).generic_string();
  Sound s;
  std::string why;
  if (!Load(file, s, why)) {
    r.broken = why;
    r.line = "| " + r.file + " | unreadable | | | | |";
    return r;
  }
  const bool music = r.file.find("music/") != std::string::npos;
  const double lufs = IntegratedLoudness(s), peak = Db(Peak(s));
  const double lead = 1000.0 * static_cast<double>(LeadFrames(s)) / s.rate;
  const double seconds = static_cast<double>(s.Frames()) / s.rate;
  std::ostringstream line;
  line << "| " << r.file << " | " << (music ? "music" : "effect") << " | " << Fixed(seconds, 2) << " | "
       << Fixed(lufs, 1) << " | " << Fixed(peak, 1) << " | " << Fixed(lead, 1) << " |";
  r.line = line.str();
  std::string broken;
  if (music && !(std::fabs(lufs - kMusicLufs) <= kMusicTolerance))
    broken += " loudness " + Fixed(lufs, 1) + " LUFS, not -16 +-1;";
  if (!(peak <= kMaxPeakDb)) broken += " peak " + Fixed(peak, 2) + " dBFS above -1;";
  if (lead > kMaxLeadMs) broken += " starts with " + Fixed(lead, 1) + " ms of silence;";
  if (!broken.empty()) r.broken = r.file + ":" + broken.substr(0, broken.size() - 1);
  return r;
}

std::vector<Row> MeasureAll(int argc, char** argv, int first) {
  std::vector<Row> rows;
  for (int a = first; a < argc; ++a) {
    const fs::path root = fs::path(argv[a]).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) Fail(root.string() + " is no folder");
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
      if (e.is_regular_file() && (e.path().extension() == ".ogg" || e.path().extension() == ".wav"))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) rows.push_back(Measure(root, f));
  }
  return rows;
}

std::string Table(const std::vector<Row>& rows) {
  std::string t = "| file | kind | seconds | integrated LUFS | peak dBFS | leading silence ms |\n"
                  "| --- | --- | ---: | ---: | ---: | ---: |\n";
  for (const auto& r : rows) t += r.line + "\n";
  return t;
}

// --- mastering ---

// Lowers the gain around every sample that would pass `ceiling`, smoothly:
// each sample's gain is the least any peak within 5 ms asks for, eased in
// and out over that window. `circular` treats the sound as a loop, so the
// gain at its end meets the gain at its start.
void Limit(Sound& s, double ceiling, bool circular) {
  const size_t frames = s.Frames(), ch = static_cast<size_t>(s.channels);
  const size_t window = static_cast<size_t>(s.rate) / 200;
  std::vector<double> want(frames, 1.0);
  for (size_t i = 0; i < frames; ++i) {
    double p = 0;
    for (size_t c = 0; c < ch; ++c) p = std::max(p, static_cast<double>(std::fabs(s.samples[i * ch + c])));
    if (p > ceiling) want[i] = ceiling / p;
  }
  std::vector<double> gain(frames, 1.0);
  for (size_t i = 0; i < frames; ++i) {
    if (want[i] >= 1) continue;
    for (size_t d = 0; d <= window; ++d) {
      const double shape = 0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(d) / (window + 1));
      const double g = 1 - (1 - want[i]) * shape;
      for (long sign : {-1L, 1L}) {
        long j = static_cast<long>(i) + sign * static_cast<long>(d);
        if (circular) j = (j % static_cast<long>(frames) + static_cast<long>(frames)) % static_cast<long>(frames);
        if (j < 0 || j >= static_cast<long>(frames)) continue;
        gain[static_cast<size_t>(j)] = std::min(gain[static_cast<size_t>(j)], g);
      }
    }
  }
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < ch; ++c) s.samples[i * ch + c] = static_cast<float>(s.samples[i * ch + c] * gain[i]);
}

void Scale(Sound& s, double factor) {
  for (auto& x : s.samples) x = static_cast<float>(x * factor);
}

void Trim(Sound& s) {
  const size_t ch = static_cast<size_t>(s.channels), frames = s.Frames();
  size_t first = LeadFrames(s), last = frames;
  while (last > first) {
    bool quiet = true;
    for (size_t c = 0; c < ch; ++c) quiet &= std::fabs(s.samples[(last - 1) * ch + c]) <= kSilence / 4;
    if (!quiet) break;
    --last;
  }
  s.samples = std::vector<float>(s.samples.begin() + static_cast<long>(first * ch),
                                 s.samples.begin() + static_cast<long>(last * ch));
  // A short fade, so the cut tail does not click.
  const size_t fade = std::min(s.Frames(), static_cast<size_t>(s.rate) / 50);
  for (size_t i = 0; i < fade; ++i)
    for (size_t c = 0; c < ch; ++c) s.samples[(s.Frames() - 1 - i) * ch + c] *= static_cast<float>(i) / fade;
}

int Master(int argc, char** argv) {
  if (argc < 6) Fail("master IN.wav OUT.wav (--lufs L | --peak P) [--loop SECONDS]");
  Sound s;
  std::string why;
  if (!Load(argv[2], s, why)) Fail(why);
  double lufs = NAN, peak = NAN, loop = 0;
  for (int a = 4; a < argc; a += 2) {
    if (a + 1 >= argc) Fail(std::string("no value after ") + argv[a]);
    const std::string opt = argv[a];
    const double v = std::atof(argv[a + 1]);
    if (opt == "--lufs") lufs = v;
    else if (opt == "--peak") peak = v;
    else if (opt == "--loop") loop = v;
    else Fail("unknown option " + opt);
  }
  const size_t ch = static_cast<size_t>(s.channels);
  if (loop > 0) {
    const size_t length = static_cast<size_t>(std::llround(loop * s.rate));
    if (s.Frames() < 2 * length) Fail("the render is shorter than two passes of the loop");
    s.samples = std::vector<float>(s.samples.begin() + static_cast<long>(length * ch),
                                   s.samples.begin() + static_cast<long>(2 * length * ch));
  } else {
    Trim(s);
  }
  // Encoding moves peaks by a fraction of a decibel: master half a decibel
  // under the rule.
  const double ceiling = std::pow(10.0, (std::isnan(peak) ? kMaxPeakDb - 0.7 : peak) / 20);
  if (!std::isnan(lufs)) {
    for (int pass = 0; pass < 4; ++pass) {
      const double now = IntegratedLoudness(s);
      if (!std::isfinite(now)) Fail("the sound is too short or too quiet to measure");
      Scale(s, std::pow(10.0, (lufs - now) / 20));
      if (Peak(s) <= ceiling) break;
      Limit(s, ceiling * 0.98, loop > 0);
    }
  } else if (!std::isnan(peak)) {
    Scale(s, ceiling / std::max(Peak(s), 1e-9));
  } else {
    Fail("--lufs or --peak");
  }
  WriteWav(argv[3], s);
  std::printf("%s: %.2f s, %.1f LUFS, peak %.2f dBFS\n", argv[3], static_cast<double>(s.Frames()) / s.rate,
              IntegratedLoudness(s), Db(Peak(s)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "master") return Master(argc, argv);
  if (cmd == "peak" && argc == 3) {
    Sound s;
    std::string why;
    if (!Load(argv[2], s, why)) Fail(why);
    std::printf("%.2f\n", Db(Peak(s)));
    return 0;
  }
  if (cmd == "table" && argc > 2) {
    std::fputs(Table(MeasureAll(argc, argv, 2)).c_str(), stdout);
    return 0;
  }
  if (cmd == "check" && argc > 3) {
    const auto rows = MeasureAll(argc, argv, 3);
    int bad = 0;
    for (const auto& r : rows)
      if (!r.broken.empty()) std::fprintf(stderr, "hc_loudness: %s\n", r.broken.c_str()), ++bad;
    std::vector<uint8_t> doc;
    if (!ReadFile(argv[2], doc)) Fail(std::string("cannot read ") + argv[2]);
    const std::string table = Table(rows);
    if (std::string(doc.begin(), doc.end()).find(table) == std::string::npos) {
      std::fprintf(stderr, "hc_loudness: %s does not hold the current table; it is:\n%s", argv[2], table.c_str());
      ++bad;
    }
    if (rows.empty()) Fail("no sound files found");
    if (!bad) std::printf("hc_loudness: %zu files meet the rules and match %s\n", rows.size(), argv[2]);
    return bad ? 1 : 0;
  }
  std::fprintf(stderr,
               "usage: hc_loudness table DIR... | peak FILE | check DOC DIR... | "
               "master IN.wav OUT.wav (--lufs L | --peak P) [--loop SECONDS]\n");
  return 2;
}
