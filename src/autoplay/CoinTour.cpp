#include "autoplay/CoinTour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Improves the order in place with 2-opt (a stretch walked backwards) and
// or-opt (a run of up to three coins moved elsewhere) until neither helps.
// The walking times need not be symmetric (a drop is quicker than the jump
// up), so every candidate is priced in full.
void Improve(const std::vector<std::vector<float>>& t, std::vector<int>& order) {
  float best = CoinTourSeconds(t, order);
  const size_t n = order.size();
  for (int round = 0; round < 50; ++round) {
    bool better = false;
    for (size_t i = 0; i + 1 < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        std::vector<int> o = order;
        std::reverse(o.begin() + static_cast<long>(i), o.begin() + static_cast<long>(j) + 1);
        const float c = CoinTourSeconds(t, o);
        if (c < best - 1e-4f) order = o, best = c, better = true;
      }
    for (size_t len = 1; len <= 3 && len < n; ++len)
      for (size_t i = 0; i + len <= n; ++i)
        for (size_t k = 0; k + len <= n; ++k) {
          if (k == i) continue;
          std::vector<int> o = order;
          std::vector<int> run(o.begin() + static_cast<long>(i), o.begin() + static_cast<long>(i + len));
          o.erase(o.begin() + static_cast<long>(i), o.begin() + static_cast<long>(i + len));
          o.insert(o.begin() + static_cast<long>(k), run.begin(), run.end());
          const float c = CoinTourSeconds(t, o);
          if (c < best - 1e-4f) order = o, best = c, better = true;
        }
    if (!better) break;
  }
}

}  // namespace

float CoinTourSeconds(const std::vector<std::vector<float>>& t, const std::vector<int>& order) {
  const size_t end = t.size() - 1;
  float sum = 0;
  size_t at = 0;
  for (int c : order) {
    sum += t[at][static_cast<size_t>(c)];
    at = static_cast<size_t>(c);
  }
  return sum + t[at][end];
}

std::vector<int> PlanCoinTour(const std::vector<std::vector<float>>& t, float worth, float budget) {
  if (t.size() < 2) return {};
  const size_t end = t.size() - 1;
  // Coins with no way there and on to the target are never in the tour.
  std::vector<int> left;
  for (size_t c = 1; c < end; ++c)
    if (t[0][c] < kInf && t[c][end] < kInf) left.push_back(static_cast<int>(c));
  // Nearest coin next, then the order improved.
  std::vector<int> order;
  size_t at = 0;
  while (!left.empty()) {
    auto next = std::min_element(left.begin(), left.end(), [&](int a, int b) {
      return t[at][static_cast<size_t>(a)] < t[at][static_cast<size_t>(b)];
    });
    if (!(t[at][static_cast<size_t>(*next)] < kInf)) break;
    at = static_cast<size_t>(*next);
    order.push_back(*next);
    left.erase(next);
  }
  Improve(t, order);
  // A coin whose detour costs more than it is worth goes, the dearest first,
  // and so does any coin while the tour does not fit the budget.
  for (;;) {
    size_t worst = order.size();
    float saving = -kInf;
    for (size_t i = 0; i < order.size(); ++i) {
      const size_t prev = i == 0 ? 0 : static_cast<size_t>(order[i - 1]);
      const size_t next = i + 1 == order.size() ? end : static_cast<size_t>(order[i + 1]);
      const auto c = static_cast<size_t>(order[i]);
      const float s = t[prev][c] + t[c][next] - t[prev][next];
      if (s > saving) saving = s, worst = i;
    }
    if (worst == order.size()) break;
    if (saving <= worth && CoinTourSeconds(t, order) <= budget) break;
    order.erase(order.begin() + static_cast<long>(worst));
    Improve(t, order);
  }
  return order;
}

}  // namespace hc
