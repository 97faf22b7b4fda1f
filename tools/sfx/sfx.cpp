// The game's sound effects, synthesised from scratch: struck objects as sets
// of decaying resonances excited by a burst of noise, shattering as a crash
// plus a scatter of small shard impacts, footsteps, voices from pulse trains
// through vowel-like resonances. Every kind has several takes, each from its
// own seed, so the game can pick a different one each time. Written as mono
// 16-bit 44.1 kHz WAVE files into the folder given; tools/sfx/make-sounds
// sets their level, trims them and compresses them into assets/sounds/.
//
// The output is deterministic: regenerating changes nothing unless this file
// does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/WaveFile.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * std::numbers::pi;

struct Rng {  // a fixed generator: the same sound every run
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Unit() {  // 0..1
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<double>((state * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
  }
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  double Noise() { return 2 * Unit() - 1; }
};

using Samples = std::vector<double>;

size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

// One-pole filters, cutoff in Hz.
struct LowPass {
  double a, y = 0;
  explicit LowPass(double hz) : a(1 - std::exp(-kTau * hz / kRate)) {}
  double Run(double x) { return y += a * (x - y); }
};
struct HighPass {
  LowPass lp;
  explicit HighPass(double hz) : lp(hz) {}
  double Run(double x) { return x - lp.Run(x); }
};
// A resonant band-pass (two-pole), for formants and body resonances.
struct Resonator {
  double b0, a1, a2, y1 = 0, y2 = 0;
  Resonator(double hz, double bandwidth) {
    const double r = std::exp(-std::numbers::pi * bandwidth / kRate);
    a1 = -2 * r * std::cos(kTau * hz / kRate);
    a2 = r * r;
    b0 = 1 - r;
  }
  double Run(double x) {
    const double y = b0 * x - a1 * y1 - a2 * y2;
    y2 = y1, y1 = y;
    return y;
  }
};

void Mix(Samples& into, const Samples& s, double at, double gain) {
  const size_t start = Frames(at);
  if (into.size() < start + s.size()) into.resize(start + s.size(), 0.0);
  for (size_t i = 0; i < s.size(); ++i) into[start + i] += s[i] * gain;
}

// How a material rings when struck: its resonances (ratios to a base
// frequency), how long they ring, and how bright the strike is.
struct Material {
  double base;           // Hz
  std::vector<double> ratios;
  double decay;          // seconds of the lowest resonance
  double spread;         // how far each take detunes the resonances (fraction)
  double burstHz;        // low-pass of the strike's noise
  double burstSeconds;   // length of the strike's noise
  double burstLevel;     // noise against resonance
};

const Material kGlass{1850, {1, 2.32, 3.86, 5.1, 6.9}, 0.35, 0.08, 9000, 0.004, 0.5};
const Material kChina{1150, {1, 1.63, 2.71, 3.9, 5.4}, 0.16, 0.07, 7000, 0.005, 0.6};
const Material kWood{240, {1, 2.55, 4.1, 6.3}, 0.05, 0.12, 2600, 0.008, 0.9};
const Material kPaper{140, {1, 1.9, 3.1}, 0.035, 0.15, 1500, 0.03, 1.6};
const Material kMetal{520, {1, 2.76, 5.4, 8.93, 13.3}, 0.7, 0.05, 8000, 0.003, 0.35};
const Material kPlastic{430, {1, 1.78, 3.3, 4.6}, 0.06, 0.1, 4200, 0.006, 0.8};

// One strike of `m`, `seconds` long; `size` scales the pitch (a smaller
// piece rings higher), `hard` the brightness.
Samples Strike(Rng& r, const Material& m, double seconds, double size, double hard) {
  Samples s(Frames(seconds), 0.0);
  struct Mode {
    double hz, decay, amp, phase;
  };
  std::vector<Mode> modes;
  for (size_t k = 0; k < m.ratios.size(); ++k) {
    const double hz = m.base / size * m.ratios[k] * (1 + r.Range(-m.spread, m.spread));
    if (hz > kRate * 0.45) continue;
    modes.push_back({hz, m.decay * r.Range(0.7, 1.2) / (1 + 0.6 * static_cast<double>(k)),
                     r.Range(0.4, 1.0) / (1 + 0.4 * static_cast<double>(k)), r.Range(0, kTau)});
  }
  LowPass burst(m.burstHz * hard);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const auto& md : modes) v += md.amp * std::sin(kTau * md.hz * t + md.phase) * std::exp(-t / md.decay);
    const double attack = std::min(1.0, t / 0.0007);
    const double noise = t < m.burstSeconds * 3 ? burst.Run(r.Noise()) * std::exp(-t / m.burstSeconds) : 0.0;
    s[i] = attack * v * 0.5 + noise * m.burstLevel;
  }
  return s;
}

// Noise shaped by a band and an exponential decay.
Samples Burst(Rng& r, double seconds, double lowHz, double highHz, double decay, double attack = 0.001) {
  Samples s(Frames(seconds));
  HighPass hp(lowHz);
  LowPass lp(highHz), lp2(highHz);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = lp2.Run(lp.Run(hp.Run(r.Noise()))) * std::min(1.0, t / attack) * std::exp(-t / decay);
  }
  return s;
}

// A shattering: the first strike, a crash of noise, then shards falling and
// bouncing, fewer and quieter as time goes on.
Samples Shatter(Rng& r, const Material& m, int shards, double crashHz) {
  Samples s = Strike(r, m, 0.6, r.Range(0.9, 1.1), 1.0);
  Mix(s, Burst(r, 0.5, crashHz * 0.25, crashHz, r.Range(0.05, 0.09)), 0, 0.9);
  for (int k = 0; k < shards; ++k) {
    const double at = 0.015 + 0.45 * std::pow(r.Unit(), 1.8);
    const double size = r.Range(0.25, 0.7);
    Mix(s, Strike(r, m, 0.25, size, 1.2), at, r.Range(0.15, 0.45) * (1 - at));
  }
  return s;
}

// The landing of an unbroken thing: a strike and a smaller bounce.
Samples Landing(Rng& r, const Material& m) {
  Samples s = Strike(r, m, 0.5, r.Range(0.85, 1.15), 0.8);
  Mix(s, Strike(r, m, 0.3, r.Range(0.9, 1.2), 0.6), r.Range(0.07, 0.14), r.Range(0.2, 0.4));
  return s;
}

// A periodic pulse (a voice's source) with a changing pitch.
struct Pulse {
  double phase = 0;
  double Next(double hz) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    // A softened saw: rich in harmonics, without the aliasing of a bare one.
    return std::tanh(3 * (2 * phase - 1)) * 0.8;
  }
};

// A voiced sound: a pulse at pitch(u) through two formants f1(u), f2(u),
// with loudness env(t, u); u runs 0..1 through the sound.
Samples Voice(double seconds, const std::function<double(double)>& pitch, const std::function<double(double)>& f1,
              const std::function<double(double)>& f2, const std::function<double(double, double)>& env,
              Rng& r, double breath) {
  Samples s(Frames(seconds));
  Pulse p;
  LowPass air(3000);
  Resonator r1(f1(0), 110), r2(f2(0), 150);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, u = static_cast<double>(i) / s.size();
    // The formant filters follow the vowel, so they are remade as it moves.
    if (i % 64 == 0) {
      Resonator n1(f1(u), 110), n2(f2(u), 150);
      n1.y1 = r1.y1, n1.y2 = r1.y2, n2.y1 = r2.y1, n2.y2 = r2.y2;
      r1 = n1, r2 = n2;
    }
    const double src = p.Next(pitch(u)) + breath * air.Run(r.Noise());
    s[i] = (r1.Run(src) * 6 + r2.Run(src) * 4) * env(t, u);
  }
  return s;
}

// A soft tail, so a cut never clicks.
void FadeOut(Samples& s, double seconds) {
  const size_t n = std::min(s.size(), Frames(seconds));
  for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / n;
}

void Write(const std::filesystem::path& file, Samples s, bool fade = true) {
  if (fade) FadeOut(s, 0.01);
  double peak = 1e-9;
  for (double x : s) peak = std::max(peak, std::fabs(x));
  std::vector<int16_t> pcm(s.size());
  // Written at -6 dBFS; make-sounds sets the final level.
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(s[i] / peak * 0.5 * 32767));
  std::filesystem::create_directories(file.parent_path());
  if (!hc::WriteWave(file.string(), kRate, 1, pcm)) {
    std::perror(file.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "sfx-out";
  int written = 0;
  // A bank: `takes` sounds made by `make` from seeds 1.. into dir/NAME/.
  auto bank = [&](const std::string& name, int takes, const std::function<Samples(Rng&, int)>& make) {
    for (int k = 1; k <= takes; ++k) {
      uint64_t seed = 1469598103934665603ull;  // FNV-1a of the name: the same on every compiler
      for (char c : name) seed = (seed ^ static_cast<uint8_t>(c)) * 1099511628211ull;
      Rng r(seed + static_cast<uint64_t>(k));
      Write(dir / name / (std::to_string(k) + ".wav"), make(r, k));
      ++written;
    }
  };
  auto single = [&](const std::string& name, Samples s, bool fade = true) {
    Write(dir / (name + ".wav"), std::move(s), fade);
    ++written;
  };

  struct Named {
    const char* name;
    const Material* m;
    int shards;
    double crashHz;
  };
  const Named materials[] = {{"glass", &kGlass, 26, 9000}, {"china", &kChina, 18, 6500}, {"wood", &kWood, 8, 2200},
                             {"paper", &kPaper, 5, 1800},  {"metal", &kMetal, 6, 7000},  {"plastic", &kPlastic, 12, 4000}};
  for (const auto& n : materials) {
    bank(std::string("break_") + n.name, 4, [&](Rng& r, int) { return Shatter(r, *n.m, n.shards, n.crashHz); });
    bank(std::string("land_") + n.name, 3, [&](Rng& r, int) { return Landing(r, *n.m); });
  }
  // The breaking noise every scene knows: china, the house's most breakable.
  bank("break", 4, [&](Rng& r, int) { return Shatter(r, kChina, 16, 6000); });

  // Paws: soft, short; a hard floor clicks, a rug only breathes.
  bank("step_wood", 5, [](Rng& r, int) {
    Samples s = Burst(r, 0.07, 180, 1800, 0.012, 0.002);
    Mix(s, Strike(r, kWood, 0.07, r.Range(1.1, 1.5), 0.4), 0, 0.5);
    return s;
  });
  bank("step_tile", 5, [](Rng& r, int) {
    Samples s = Burst(r, 0.05, 1500, 7000, 0.004, 0.0005);
    Mix(s, Burst(r, 0.05, 200, 1200, 0.01, 0.002), 0, 0.6);
    return s;
  });
  bank("step_rug", 5, [](Rng& r, int) { return Burst(r, 0.09, 80, 700, 0.025, 0.006); });
  bank("step_grass", 5, [](Rng& r, int) {
    Samples s = Burst(r, 0.12, 1800, 6500, 0.03, 0.004);
    for (int k = 0; k < 6; ++k) Mix(s, Burst(r, 0.01, 3000, 8000, 0.002), r.Range(0, 0.06), r.Range(0.3, 0.7));
    return s;
  });
  // The cat coming down: a body on the floor, the game scales it by the fall.
  bank("thud", 3, [](Rng& r, int) {
    Samples s = Burst(r, 0.25, 40, 420, 0.05, 0.003);
    Samples body(Frames(0.25));
    const double hz = r.Range(70, 95);
    for (size_t i = 0; i < body.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      body[i] = std::sin(kTau * hz * t * (1 - 0.8 * t)) * std::exp(-t / 0.05) * std::min(1.0, t / 0.002);
    }
    Mix(s, body, 0, 1.2);
    return s;
  });
  // A purr: breathing in and out, each breath a train of soft low pulses. The
  // loop holds whole breaths and whole pulses, so it repeats without a seam;
  // three loops are written, and make-sounds keeps the middle one, whose
  // filters have settled. It starts a little into a breath, not in silence.
  {
    Rng r(7);
    constexpr double kBreath = 1.2, kPulseHz = 25;  // 30 pulses a breath
    Samples s(Frames(3 * 2 * kBreath));
    LowPass lp(420);
    Resonator chest(140, 90);
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate + 0.2;
      const double breath = std::fmod(t, kBreath) / kBreath;
      const double inhale = breath < 0.45;
      const double swell = std::pow(std::sin(std::numbers::pi * (inhale ? breath / 0.45 : (breath - 0.45) / 0.55)), 0.7);
      const double pulse = std::pow(0.5 + 0.5 * std::cos(kTau * kPulseHz * t), 6);
      const double src = lp.Run(r.Noise()) * (0.3 + pulse);
      s[i] = (chest.Run(src) * 8 + src * 0.6) * swell * (inhale ? 0.7 : 1.0);
    }
    single("purr", s, false);
  }
  // A mouse: quick chirps that bend up and fall away.
  bank("squeak", 4, [](Rng& r, int k) {
    const double top = r.Range(3600, 5200), len = r.Range(0.07, 0.13);
    const int chirps = 1 + k % 3;
    Samples s;
    for (int c = 0; c < chirps; ++c) {
      Samples one(Frames(len));
      double phase = 0;
      for (size_t i = 0; i < one.size(); ++i) {
        const double u = static_cast<double>(i) / one.size();
        const double hz = top * (0.75 + 0.35 * std::sin(std::numbers::pi * u)) * (1 + 0.02 * std::sin(kTau * 60 * u));
        phase += kTau * hz / kRate;
        one[i] = std::sin(phase) * std::sin(std::numbers::pi * u);
      }
      Mix(s, one, c * (len + r.Range(0.03, 0.06)), c ? 0.7 : 1.0);
    }
    return s;
  });
  // A mouse caught: a startled squeak cut short by a paw.
  bank("mouse", 3, [](Rng& r, int) {
    Samples s;
    double phase = 0;
    const double top = r.Range(3000, 4200);
    Samples sq(Frames(0.22));
    for (size_t i = 0; i < sq.size(); ++i) {
      const double u = static_cast<double>(i) / sq.size();
      phase += kTau * top * (1.1 - 0.6 * u) / kRate;
      sq[i] = std::sin(phase) * std::min(1.0, u * 20) * (1 - u);
    }
    Mix(s, sq, 0, 0.8);
    Mix(s, Burst(r, 0.15, 60, 900, 0.03), 0.05, 0.7);
    return s;
  });
  // The garden gate: a hinge's creak, then the latch.
  bank("gate", 2, [](Rng& r, int) {
    const double len = r.Range(0.45, 0.65);
    Samples creak(Frames(len));
    Resonator body(r.Range(700, 950), 60);
    double phase = 0;
    for (size_t i = 0; i < creak.size(); ++i) {
      const double u = static_cast<double>(i) / creak.size();
      const double rate = 35 + 60 * u + 15 * std::sin(kTau * 3 * u);  // stick-slip ticks of the hinge
      phase += rate / kRate;
      const double tick = phase - std::floor(phase) < 0.15 ? r.Noise() : 0.0;
      creak[i] = body.Run(tick) * 10 * std::sin(std::numbers::pi * u);
    }
    Samples s = creak;
    Mix(s, Strike(r, kMetal, 0.4, r.Range(0.8, 1.0), 1.0), len, 0.8);
    return s;
  });
  // The resident: a low, annoyed "hmmph" and a shout when the cat strikes.
  bank("grumble", 3, [](Rng& r, int) {
    const double len = r.Range(0.55, 0.8), p0 = r.Range(95, 120);
    return Voice(
        len, [&](double u) { return p0 * (1.1 - 0.25 * u) * (1 + 0.03 * std::sin(kTau * 5 * u)); },
        [](double u) { return 350 + 150 * std::sin(std::numbers::pi * u); }, [](double u) { return 900 + 300 * u; },
        [](double t, double u) { return std::min(1.0, t / 0.04) * std::pow(1 - u, 0.6); }, r, 0.05);
  });
  bank("resident_cry", 3, [](Rng& r, int) {
    const double len = r.Range(0.5, 0.7), p0 = r.Range(210, 260);
    return Voice(
        len, [&](double u) { return p0 * (1 + 0.25 * std::sin(std::numbers::pi * std::min(1.0, u * 1.6))) * (1 - 0.3 * u); },
        [](double u) { return 700 + 200 * std::sin(std::numbers::pi * u); }, [](double u) { return 1200 - 200 * u; },
        [](double t, double u) { return std::min(1.0, t / 0.02) * std::pow(1 - u, 0.8); }, r, 0.12);
  });
  bank("meow", 3, [](Rng& r, int) {
    const double len = r.Range(0.45, 0.65), p0 = r.Range(480, 620);
    return Voice(
        len, [&](double u) { return p0 * (1 + 0.45 * std::sin(std::numbers::pi * std::min(1.0, u * 1.25))); },
        [](double u) { return 600 + 500 * std::sin(std::numbers::pi * std::min(1.0, u * 1.4)); },  // "mi-a-ow"
        [](double u) { return 1800 - 700 * u; },
        [](double t, double u) { return std::min(1.0, t / 0.05) * std::pow(1 - u, 0.7); }, r, 0.04);
  });
  // A coin: two chimes a fourth or a fifth apart.
  bank("coin", 3, [](Rng& r, int k) {
    const double a = r.Range(1240, 1320), b = a * (k == 2 ? 4.0 / 3 : 1.5);
    Samples s;
    for (int c = 0; c < 2; ++c) {
      const double hz = c ? b : a;
      Samples one(Frames(0.35));
      for (size_t i = 0; i < one.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        one[i] = (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t) + 0.12 * std::sin(kTau * 3.9 * hz * t)) *
                 std::exp(-t / 0.09) * std::min(1.0, t / 0.001);
      }
      Mix(s, one, c * 0.075, 1);
    }
    return s;
  });
  {  // click: a short bright tick
    Samples s(Frames(0.04));
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      s[i] = std::sin(kTau * (1800 * t - 4000 * t * t)) * std::min(1.0, t / 0.0005) * std::exp(-t / 0.01);
    }
    single("click", s);
  }
  std::printf("wrote %d sounds to %s\n", written, dir.c_str());
  return 0;
}
