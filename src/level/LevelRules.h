#pragma once
// The arithmetic of a level run, kept apart from the behaviours so each rule
// can be checked on its own: the timer label, the final score, the stars and
// the loading bar. All of it is pure; nothing here touches the engine.
#include <string>

namespace hc {

// "mm:ss" of `seconds` taken to the nearest millisecond: minutes within the
// hour and whole seconds within the minute, both as two digits. Hours are
// dropped and the sign is not shown, so a hair below zero reads "00:00".
// A value that is not a finite number of seconds reads "00:00" and sets
// `valid` to false when given.
std::string FormatTimer(float seconds, bool* valid = nullptr);

// The score cap of a completed level.
inline constexpr int kMaxScore = 500;

// Remaining seconds plus the run's coin awards, summed in 32-bit floating
// point: above 500 the score is 500, otherwise the sum rounded to the nearest
// whole number with halves going to the even neighbour.
int FinalScore(float remainingSeconds, int coinAwards);

// Score as a percentage of the cap, in 32-bit floating point (score / 500 * 100).
float ScorePercentage(int score);

// One star up to 35 percent, two up to 75, three above.
int StarsForPercentage(float percentage);

// The loading bar's raw value for a load progress of 0 to 1: the whole part of
// progress x 112, so the bar fills (at 100) when the load is 90 percent along,
// which is where a background load waits for activation.
int LoadingBarValue(float progress);

// A float in its shortest decimal form ("56", "12.5"), as labels print numbers.
std::string ShortestDecimal(float value);

}  // namespace hc
