#pragma once
// The order the autopilot takes the coins in before the last target: a walk
// from where the cat stands over the coins that pay for themselves, ending
// at the last target. Pure arithmetic on a table of walking times, so a
// handful of numbers is a whole test fixture.
#include <vector>

namespace hc {

// `seconds[i][j]`: the walking time from stop i to stop j, where stop 0 is
// the start, stops 1..n the coins and stop n+1 the last target (infinite
// where there is no way). `worth`: what a coin is worth in seconds; a coin
// whose detour in the tour costs more is left out. `budget`: the most the
// whole tour may take. Returns the coins' stops in the order to take them.
std::vector<int> PlanCoinTour(const std::vector<std::vector<float>>& seconds, float worth, float budget);

// The time the tour start -> order... -> end takes.
float CoinTourSeconds(const std::vector<std::vector<float>>& seconds, const std::vector<int>& order);

}  // namespace hc
