// The game's sound effects, synthesised from scratch: simple oscillators,
// noise and envelopes, written as mono 16-bit 22050 Hz WAVE files. The output
// is deterministic, so regenerating changes nothing unless this file does.
//
//   tools/sfx/make-sounds            (builds this and writes assets/sounds/)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

struct Noise {  // a fixed linear congruential generator: same sound every run
  uint32_t state = 12345;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 24) * 2 - 1;
  }
};

using Samples = std::vector<double>;

Samples Make(double seconds, const std::function<double(double t, double u)>& f) {
  Samples s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = f(double(i) / kRate, double(i) / s.size());
  return s;
}

// Attack then exponential decay; u is 0..1 through the sound.
double Env(double t, double attack, double decay) { return std::min(1.0, t / attack) * std::exp(-t / decay); }
double Fade(double u) { return std::min(1.0, (1 - u) * 30); }  // no click at the end

// A tone whose phase follows a changing frequency.
struct Osc {
  double phase = 0;
  double Sine(double hz) { phase += kTau * hz / kRate; return std::sin(phase); }
  double Square(double hz, double duty = 0.5) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    return phase < duty ? 1 : -1;
  }
  double Tri(double hz) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    return 4 * std::fabs(phase - 0.5) - 1;
  }
};

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void Write(const std::string& file, const Samples& s, double gain) {
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32000));
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::perror(file.c_str());
    std::exit(1);
  }
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, f); u32(36 + bytes); std::fwrite("WAVE", 1, 4, f);
  std::fwrite("fmt ", 1, 4, f); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  std::fwrite("data", 1, 4, f); u32(bytes);
  std::fwrite(pcm.data(), 2, pcm.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "assets/sounds";
  auto out = [&](const char* name) { return dir + "/" + name + ".wav"; };

  {  // click: a short bright tick
    Osc o;
    Write(out("click"), Make(0.05, [&](double t, double) { return o.Sine(1800 - 8000 * t) * Env(t, 0.001, 0.012); }), 0.8);
  }
  {  // coin: two quick rising chimes
    Osc a, b;
    Write(out("coin"), Make(0.35, [&](double t, double u) {
      double hz = t < 0.08 ? Note(26) : Note(31);
      return (0.7 * a.Sine(hz) + 0.3 * b.Sine(hz * 2)) * Env(t < 0.08 ? t : t - 0.08, 0.002, 0.09) * Fade(u);
    }), 0.7);
  }
  {  // break: a crash of noise with a low thud under it
    Noise n;
    Osc thud;
    double lp = 0;
    Write(out("break"), Make(0.5, [&](double t, double u) {
      lp += (n.Next() - lp) * 0.45;
      return (0.8 * lp * Env(t, 0.002, 0.09) + 0.6 * thud.Sine(90 - 60 * t) * Env(t, 0.003, 0.07)) * Fade(u);
    }), 0.9);
  }
  {  // mouse caught: a squeak that bends down
    Osc o, vib;
    Write(out("mouse"), Make(0.3, [&](double t, double u) {
      double hz = 2600 - 2200 * u + 120 * vib.Sine(35);
      return o.Tri(hz) * Env(t, 0.01, 0.12) * Fade(u);
    }), 0.5);
  }
  {  // level complete: a major arpeggio with a held top note
    Osc a, b;
    const int steps[] = {3, 7, 10, 15};
    Write(out("level_complete"), Make(1.0, [&](double t, double u) {
      int i = std::min(3, static_cast<int>(t / 0.12));
      double local = t - i * 0.12;
      double hz = Note(steps[i]);
      return (0.6 * a.Square(hz, 0.25) * 0.4 + 0.6 * b.Sine(hz)) * Env(local, 0.004, i == 3 ? 0.35 : 0.1) * Fade(u);
    }), 0.6);
  }
  {  // level failed: three falling tones, the last one drooping
    Osc a;
    const int steps[] = {3, 2, 1};
    Write(out("level_failed"), Make(1.0, [&](double t, double u) {
      int i = std::min(2, static_cast<int>(t / 0.25));
      double local = t - i * 0.25;
      double hz = Note(steps[i] - 12) * (i == 2 ? 1 - 0.15 * local : 1.0);
      return a.Square(hz, 0.5) * 0.5 * Env(local, 0.005, i == 2 ? 0.4 : 0.15) * Fade(u);
    }), 0.5);
  }
  {  // meow: a rising then falling voice through a vowel-like pair of formants
    Osc src, f1, f2;
    Write(out("meow"), Make(0.55, [&](double t, double u) {
      double pitch = 520 + 300 * std::sin(std::numbers::pi * std::min(1.0, u * 1.3));
      double voice = src.Tri(pitch);
      double vowel = 0.6 * f1.Sine(pitch * 2) + 0.3 * f2.Sine(pitch * (3 + 2 * u));
      return (0.5 * voice + 0.5 * vowel * voice) * Env(t, 0.04, 0.25) * Fade(u);
    }), 0.6);
  }
  {  // the resident's cry: a lower, rougher shout that falls
    Osc src, f1;
    Noise n;
    Write(out("resident_cry"), Make(0.6, [&](double t, double u) {
      double pitch = 260 - 110 * u;
      double v = src.Square(pitch, 0.3) * 0.6 + f1.Sine(pitch * 3) * 0.3 + n.Next() * 0.1;
      return v * Env(t, 0.02, 0.3) * Fade(u);
    }), 0.55);
  }
  {  // music: a calm four-second loop (bass, plucked melody), seamless at the seam
    Osc bass, lead;
    const int melody[] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 14, 12, 10, 7, 5};
    const int roots[] = {-21, -16, -19, -14};
    constexpr double kBeat = 0.25;
    Write(out("music"), Make(4.0, [&](double t, double) {
      int i = static_cast<int>(t / kBeat) % 16;
      double local = t - std::floor(t / kBeat) * kBeat;
      double root = Note(roots[static_cast<int>(t) % 4]);
      double b = bass.Tri(root) * 0.5 * Env(std::fmod(t, 1.0), 0.01, 0.6);
      double m = lead.Sine(Note(melody[i])) * 0.35 * Env(local, 0.005, 0.12);
      return b + m;
    }), 0.6);
  }
  std::printf("wrote 9 sounds to %s\n", dir.c_str());
  return 0;
}
