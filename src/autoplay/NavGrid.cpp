#include "autoplay/NavGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

namespace hc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A box's footprint test and vertical extent. Boxes turned only about the
// vertical are exact; any other turn is taken as its world bounds.
struct Footprint {
  Vec3 center;
  Vec2 half;       // footprint half sizes along the box's own x and z
  Vec2 ax, az;     // the box's x and z axes on the floor plane
  float lo, hi;    // world heights
  Vec2 min, max;   // world bounds on the floor plane
  bool upright;
};

// The extents along the world axes come from summing the absolute turned axes, each scaled by its
// half size. A box with half sizes 0.5 and 0.1 turned 45 degrees about the vertical gets world
// bounds of about 0.42 either way, while its exact footprint stays the narrow strip held in half,
// ax and az. Bake uses the bounds to choose cells and the strip to test them.
Footprint MakeFootprint(const NavBox& b) {
  Footprint f{};
  f.center = b.center;
  const Vec3 x = b.rotation * Vec3(1, 0, 0), y = b.rotation * Vec3(0, 1, 0), z = b.rotation * Vec3(0, 0, 1);
  const Vec3 h = b.halfExtents;
  const Vec3 ext = glm::abs(x) * h.x + glm::abs(y) * h.y + glm::abs(z) * h.z;
  f.lo = b.center.y - ext.y;
  f.hi = b.center.y + ext.y;
  f.min = {b.center.x - ext.x, b.center.z - ext.z};
  f.max = {b.center.x + ext.x, b.center.z + ext.z};
  // Allows a tilt of about 2.5 degrees, and the absolute value lets an upside-down box count as
  // upright too.
  f.upright = std::fabs(y.y) > 0.999f;
  if (f.upright) {
    // Under a slight tilt the axis loses a little length when flattened onto the floor plane, so
    // it is brought back to unit length; otherwise distances along it would come out short.
    f.ax = glm::normalize(Vec2(x.x, x.z));
    f.az = glm::normalize(Vec2(z.x, z.z));
    f.half = {h.x, h.z};
  } else {
    f.ax = {1, 0};
    f.az = {0, 1};
    f.half = {ext.x, ext.z};
  }
  return f;
}

// Distance across the floor plane from (x, z) to the footprint; 0 inside.
float FootprintDistance(const Footprint& f, float x, float z) {
  // The point is expressed in the box's own axes, and the absolute value folds it into one
  // quarter, so u and v are how far it lies past each side, negative when within it. With u = 0.3
  // and v = 0.4 the corner is 0.5 away; with v = -0.05 only u counts and the distance is 0.3.
  const Vec2 d{x - f.center.x, z - f.center.z};
  const float u = std::fabs(glm::dot(d, f.ax)) - f.half.x;
  const float v = std::fabs(glm::dot(d, f.az)) - f.half.y;
  const float ou = std::max(u, 0.0f), ov = std::max(v, 0.0f);
  if (u <= 0 && v <= 0) return 0;
  return std::sqrt(ou * ou + ov * ov);
}

// A fixed mix of the seed and a node: the tie-breaks of one seed.
float Jitter(uint64_t seed, int node) {
  // Unsigned arithmetic wraps on overflow, which the mix relies on. The result runs from 0 to 1
  // inclusive and depends on nothing but the seed and the node, so the same search gives the same
  // path again.
  uint64_t h = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(node) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 31;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 29;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

}  // namespace

int NavGrid::CellOf(float x, float z) const {
  // The floor matters below the grid's minimum: with min -9 and cells of 0.1, x = -9.05 gives
  // -0.5, which a bare cast would turn into column 0 instead of -1. The y of the params' Vec2
  // bounds holds world z.
  const int ix = static_cast<int>(std::floor((x - params_.min.x) / params_.cell));
  const int iz = static_cast<int>(std::floor((z - params_.min.y) / params_.cell));
  if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) return -1;
  return iz * nx_ + ix;
}

Vec2 NavGrid::CellCenter(int cell) const {
  // Undoes the row-by-row numbering of CellOf. With 180 columns, cell 361 is column 1 of row 2, so
  // with the default bounds its centre is at x = -8.85, z = -12.75.
  return {params_.min.x + (static_cast<float>(cell % nx_) + 0.5f) * params_.cell,
          params_.min.y + (static_cast<float>(cell / nx_) + 0.5f) * params_.cell};
}

Vec3 NavGrid::NodePosition(int node) const {
  const Vec2 c = CellCenter(nodes_[static_cast<size_t>(node)].cell);
  return {c.x, nodes_[static_cast<size_t>(node)].y, c.y};
}

namespace {

const int kDx8[8] = {1, -1, 0, 0, 1, 1, -1, -1};
const int kDz8[8] = {0, 0, 1, -1, 1, -1, 1, -1};

}  // namespace

std::span<const NavGrid::Span> NavGrid::Column(int cell) const {
  const size_t c = static_cast<size_t>(cell);
  return {spans_.data() + spanStart_[c], spans_.data() + spanStart_[c + 1]};
}

int NavGrid::NodeIn(int cell, float y, float tolerance) const {
  if (cell < 0) return -1;
  for (int n = cellFirst_[static_cast<size_t>(cell)]; n < cellFirst_[static_cast<size_t>(cell) + 1]; ++n)
    if (std::fabs(nodes_[static_cast<size_t>(n)].y - y) <= tolerance) return n;
  return -1;
}

int NavGrid::WalkTo(int node, int k) const {
  const Node& n = nodes_[static_cast<size_t>(node)];
  return NodeIn(n.cell + kDz8[k] * nx_ + kDx8[k], n.y, params_.step);
}

template <class Visit>
void NavGrid::ForEachLink(int node, bool reverse, Visit&& visit) const {
  const size_t i = static_cast<size_t>(node);
  for (int k = 0; k < 8; ++k) {
    const float cost = k >= 4 ? params_.cell * 1.41421356f : params_.cell;
    if (!reverse) {
      if (walks_[i] & (1u << k)) visit(WalkTo(node, k), cost, NavLink::Walk);
      continue;
    }
    // The walks that arrive: from the neighbour the other way, whose walk
    // towards this cell finds this node.
    const int ax = nodes_[i].cell % nx_ - kDx8[k], az = nodes_[i].cell / nx_ - kDz8[k];
    if (ax < 0 || az < 0 || ax >= nx_ || az >= nz_) continue;
    const int from = az * nx_ + ax;
    for (int a = cellFirst_[static_cast<size_t>(from)]; a < cellFirst_[static_cast<size_t>(from) + 1]; ++a)
      if ((walks_[static_cast<size_t>(a)] & (1u << k)) && WalkTo(a, k) == node) visit(a, cost, NavLink::Walk);
  }
  const auto& starts = reverse ? reverseStart_ : leapStart_;
  const auto& leaps = reverse ? reverseLeaps_ : leaps_;
  for (int l = starts[i]; l < starts[i + 1]; ++l) {
    const Leap& leap = leaps[static_cast<size_t>(l)];
    visit(static_cast<int>(leap.to), leap.cost, static_cast<NavLink>(leap.kind));
  }
}

void NavGrid::Bake(const std::vector<NavBox>& solids, const NavParams& params) {
  params_ = params;
  const float cell = params.cell;
  nx_ = std::max(1, static_cast<int>(std::ceil((params.max.x - params.min.x) / cell)));
  nz_ = std::max(1, static_cast<int>(std::ceil((params.max.y - params.min.y) / cell)));
  const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);

  // The columns, each cell's spans in one array (`near`: the solids within
  // the cat's radius, needed only while baking): counted first, then filled,
  // then sorted and merged in place, so the bake holds no vector per cell.
  std::vector<Footprint> prints;
  prints.reserve(solids.size());
  for (const NavBox& b : solids) prints.push_back(MakeFootprint(b));
  auto gather = [&](bool nearby, std::vector<Span>& out, std::vector<uint32_t>& start) {
    const float r = params.radius;
    start.assign(cells + 1, 0);
    std::vector<uint32_t> fill;
    for (int pass = 0; pass < 2; ++pass) {
      for (const Footprint& f : prints) {
        const int x0 = std::max(0, static_cast<int>(std::floor((f.min.x - r - params.min.x) / cell)));
        const int x1 = std::min(nx_ - 1, static_cast<int>(std::floor((f.max.x + r - params.min.x) / cell)));
        const int z0 = std::max(0, static_cast<int>(std::floor((f.min.y - r - params.min.y) / cell)));
        const int z1 = std::min(nz_ - 1, static_cast<int>(std::floor((f.max.y + r - params.min.y) / cell)));
        for (int iz = z0; iz <= z1; ++iz) {
          for (int ix = x0; ix <= x1; ++ix) {
            const int c = iz * nx_ + ix;
            const Vec2 p = CellCenter(c);
            const float d = FootprintDistance(f, p.x, p.y);
            if (nearby ? d > r : d > 0) continue;
            if (pass == 0) ++start[static_cast<size_t>(c) + 1];
            else out[fill[static_cast<size_t>(c)]++] = {f.lo, f.hi};
          }
        }
      }
      if (pass == 0) {
        for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
        out.assign(start[cells], {});
        fill.assign(start.begin(), start.end() - 1);
      }
    }
    uint32_t w = 0;
    for (size_t c = 0; c < cells; ++c) {
      const uint32_t b = start[c], e = start[c + 1];
      start[c] = w;
      std::sort(out.begin() + b, out.begin() + e, [](const Span& x, const Span& y) { return x.lo < y.lo; });
      for (uint32_t i = b; i < e; ++i) {
        if (w > start[c] && out[i].lo <= out[w - 1].hi + 0.005f) out[w - 1].hi = std::max(out[w - 1].hi, out[i].hi);
        else out[w++] = out[i];
      }
    }
    start[cells] = w;
    out.resize(w);
    out.shrink_to_fit();
  };
  gather(false, spans_, spanStart_);
  std::vector<Span> nearSpans;
  std::vector<uint32_t> nearStart;
  gather(true, nearSpans, nearStart);
  auto near = [&](size_t c) {
    return std::span<const Span>(nearSpans.data() + nearStart[c], nearSpans.data() + nearStart[c + 1]);
  };

  // Surfaces: the top of each solid with room above it for the cat, walkable
  // where nothing within the cat's radius rises into its body.
  nodes_.clear();
  cellFirst_.assign(cells + 1, 0);
  for (size_t c = 0; c < cells; ++c) {
    cellFirst_[c] = static_cast<int>(nodes_.size());
    const auto col = Column(static_cast<int>(c));
    for (size_t i = 0; i < col.size(); ++i) {
      const float top = col[i].hi;
      const float above = i + 1 < col.size() ? col[i + 1].lo : kInf;
      if (above - top < params.height) continue;
      bool clear = true;
      for (const Span& s : near(c)) {
        if (s.lo < top + params.height && s.hi > top + params.step) {
          clear = false;
          break;
        }
      }
      if (!clear) continue;
      nodes_.push_back({static_cast<int>(c), top});
    }
  }
  cellFirst_[cells] = static_cast<int>(nodes_.size());
  nodes_.shrink_to_fit();

  // Links, node by node.
  walks_.assign(nodes_.size(), 0);
  leapStart_.assign(nodes_.size() + 1, 0);
  leaps_.clear();
  auto leap = [](int to, float cost, NavLink kind) {
    return Leap{static_cast<uint32_t>(to), static_cast<uint32_t>(kind), cost};
  };
  for (size_t a = 0; a < nodes_.size(); ++a) {
    leapStart_[a] = static_cast<int>(leaps_.size());
    const Node na = nodes_[a];
    const int ax = na.cell % nx_, az = na.cell / nx_;
    for (int k = 0; k < 8; ++k) {
      const int bx = ax + kDx8[k], bz = az + kDz8[k];
      if (bx < 0 || bz < 0 || bx >= nx_ || bz >= nz_) continue;
      const int b = NodeIn(bz * nx_ + bx, na.y, params.step);
      if (b < 0) continue;
      if (k >= 4 && (NodeIn(az * nx_ + bx, na.y, params.step) < 0 || NodeIn(bz * nx_ + ax, na.y, params.step) < 0))
        continue;  // no cutting round a corner
      walks_[a] = static_cast<uint8_t>(walks_[a] | (1u << k));
    }
    // Jumps and drops along sixteen headings: the nearest landing on each
    // surface, a cell further in when there is room, so the feet land on it.
    const Vec2 from = CellCenter(na.cell);
    // A jump needs headroom round the cat for the whole rise.
    bool headroom = true;
    for (const Span& sp : near(static_cast<size_t>(na.cell)))
      if (sp.lo < na.y + params.jumpUp + params.height && sp.hi > na.y + params.height) headroom = false;
    for (int k = 0; k < 16; ++k) {
      const float ang = static_cast<float>(k) * 0.39269908f;
      const Vec2 dir{std::cos(ang), std::sin(ang)};
      float tallest = -kInf;  // the highest solid top passed so far
      bool jumpBlocked = false, dropBlocked = false;
      bool foundJump = false, foundDrop = false;
      for (float s = cell; s <= params.jumpReach + 1e-4f; s += cell) {
        const Vec2 p = from + dir * s;
        const int c = CellOf(p.x, p.y);
        if (c < 0) break;
        for (int b = cellFirst_[static_cast<size_t>(c)]; b < cellFirst_[static_cast<size_t>(c) + 1]; ++b) {
          const float yb = nodes_[static_cast<size_t>(b)].y;
          // Nothing over the landing below the height it is reached from
          // (the floor under a table is not reached from its top).
          bool covered = false;
          for (const Span& sp : Column(c))
            if (sp.lo > yb + 0.01f && sp.lo < std::max(na.y, yb) + params.height) covered = true;
          if (covered) continue;
          if (s < 1.5f * cell && std::fabs(yb - na.y) <= params.step) continue;  // a neighbour: walked
          const bool rim = tallest > std::max(na.y, yb) + params.step;
          auto landing = [&]() {
            const Vec2 q = p + dir * (2 * cell);
            const int further = NodeIn(CellOf(q.x, q.y), yb, params.step);
            return further >= 0 && LineWalkableRaw(b, further) ? further : b;
          };
          if (!foundJump && !jumpBlocked && headroom && (yb - na.y > params.step || rim) && yb <= na.y + params.jumpUp &&
              yb >= na.y - params.dropDown) {
            const int land = landing();
            const Vec3 pl = NodePosition(land);
            // A short hop starts under the edge it leaps onto: a run-up is dearer
            // than walking, but less so than a bump on the head.
            const float len = glm::length(Vec2(pl.x, pl.z) - from);
            leaps_.push_back(leap(land, len + params.jumpCost + 3 * std::max(0.0f, 0.6f - len), NavLink::Jump));
            foundJump = true;
          } else if (!foundDrop && !dropBlocked && na.y - yb > params.step && na.y - yb <= params.dropDown && !rim) {
            const int land = landing();
            const Vec3 pl = NodePosition(land);
            leaps_.push_back(leap(land, glm::length(Vec2(pl.x, pl.z) - from) + 0.3f, NavLink::Drop));
            foundDrop = true;
          }
        }
        // What stands in this column bars later landings: a flight clears
        // tops up to the jump's height and passes under what is above it.
        for (const Span& sp : Column(c)) {
          if (sp.lo >= na.y + params.jumpUp + params.height) continue;
          tallest = std::max(tallest, sp.hi);
          if (sp.hi > na.y + params.jumpUp) jumpBlocked = true;
          if (sp.hi > na.y + 0.02f) dropBlocked = true;
        }
        if (jumpBlocked && dropBlocked) break;
      }
    }
  }
  leapStart_[nodes_.size()] = static_cast<int>(leaps_.size());
  leaps_.shrink_to_fit();
  // The same jumps and drops by the node they arrive at, in the order of the
  // node they leave.
  reverseStart_.assign(nodes_.size() + 1, 0);
  for (const Leap& l : leaps_) ++reverseStart_[l.to + 1];
  for (size_t n = 0; n < nodes_.size(); ++n) reverseStart_[n + 1] += reverseStart_[n];
  reverseLeaps_.assign(leaps_.size(), {});
  std::vector<int> fill(reverseStart_.begin(), reverseStart_.end() - 1);
  for (size_t a = 0; a < nodes_.size(); ++a) {
    for (int l = leapStart_[a]; l < leapStart_[a + 1]; ++l) {
      const Leap& f = leaps_[static_cast<size_t>(l)];
      reverseLeaps_[static_cast<size_t>(fill[f.to]++)] = leap(static_cast<int>(a), f.cost, static_cast<NavLink>(f.kind));
    }
  }
}

int NavGrid::LinkCount() const {
  int walks = 0;
  for (const uint8_t m : walks_) walks += std::popcount(m);
  return walks + static_cast<int>(leaps_.size());
}

size_t NavGrid::Bytes() const {
  auto held = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
  return held(spans_) + held(spanStart_) + held(nodes_) + held(cellFirst_) + held(walks_) + held(leapStart_) +
         held(leaps_) + held(reverseStart_) + held(reverseLeaps_);
}

bool NavGrid::LineWalkableRaw(int a, int b) const { return LineWalkable(NodePosition(a), NodePosition(b)); }

bool NavGrid::AnySpanAlong(Vec3 a, Vec3 b, const std::function<bool(const Span&)>& meets) const {
  const float len = std::hypot(b.x - a.x, b.z - a.z);
  const int steps = std::max(1, static_cast<int>(std::ceil(len / (params_.cell * 0.5f))));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const int c = CellOf(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t);
    if (c < 0) return true;
    for (const Span& s : Column(c))
      if (meets(s)) return true;
  }
  return false;
}

bool NavGrid::SegmentClear(Vec3 a, Vec3 b, float lo, float hi) const {
  // The comparisons are strict, so a floor whose top is exactly at lo does not block the line. The
  // heights of a and b play no part.
  return !AnySpanAlong(a, b, [&](const Span& s) { return s.lo < hi && s.hi > lo; });
}

bool NavGrid::SegmentUnder(Vec3 a, Vec3 b, float lo, float hi) const {
  // Where a leg joins seat and floor, the merged span starts at the floor and is not counted; the
  // seat's other cells still are. A line that leaves the grid also gives true.
  return AnySpanAlong(a, b, [&](const Span& s) { return s.lo > lo && s.lo < hi; });
}

bool NavGrid::SurfaceBelow(float x, float z, float y, float& top) const {
  const int c = CellOf(x, z);
  if (c < 0) return false;
  bool found = false;
  for (const Span& s : Column(c)) {
    if (s.hi <= y) {
      top = s.hi;
      found = true;
    }
  }
  return found;
}

int NavGrid::NodeAt(Vec3 p, float tolerance) const {
  const int c = CellOf(p.x, p.z);
  if (c < 0) return -1;
  int best = -1;
  float bestD = kInf;
  for (int n = cellFirst_[static_cast<size_t>(c)]; n < cellFirst_[static_cast<size_t>(c) + 1]; ++n) {
    const float d = std::fabs(nodes_[static_cast<size_t>(n)].y - p.y);
    if (d <= tolerance && d < bestD) best = n, bestD = d;
  }
  return best;
}

int NavGrid::NodeNear(Vec3 p, float search) const {
  if (nodes_.empty()) return -1;
  const int c = CellOf(p.x, p.z);
  if (c >= 0) {
    int best = -1;
    for (int n = cellFirst_[static_cast<size_t>(c)]; n < cellFirst_[static_cast<size_t>(c) + 1]; ++n)
      if (nodes_[static_cast<size_t>(n)].y <= p.y + 0.15f) best = n;  // the highest at or below the feet
    if (best >= 0) return best;
  }
  const int k = static_cast<int>(std::ceil(search / params_.cell));
  const int ix = static_cast<int>(std::floor((p.x - params_.min.x) / params_.cell));
  const int iz = static_cast<int>(std::floor((p.z - params_.min.y) / params_.cell));
  int best = -1;
  float bestScore = kInf;
  for (int z = iz - k; z <= iz + k; ++z) {
    for (int x = ix - k; x <= ix + k; ++x) {
      if (x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
      const size_t cz = static_cast<size_t>(z * nx_ + x);
      for (int n = cellFirst_[cz]; n < cellFirst_[cz + 1]; ++n) {
        const Vec3 q = NodePosition(n);
        if (q.y > p.y + 0.3f) continue;
        const float d = std::hypot(q.x - p.x, q.z - p.z);
        const float score = d + 2 * std::fabs(q.y - p.y);
        if (d <= search && score < bestScore) best = n, bestScore = score;
      }
    }
  }
  return best;
}

bool NavGrid::LineWalkable(Vec3 a, Vec3 b) const {
  const Vec2 d{b.x - a.x, b.z - a.z};
  const float len = glm::length(d);
  const int steps = std::max(1, static_cast<int>(std::ceil(len / (params_.cell * 0.5f))));
  float y = a.y;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // Each sample is compared with the surface found at the previous one, so a line may climb 0,
    // 0.08, 0.16 although the total exceeds one step.
    const int n = NodeAt({a.x + d.x * t, y, a.z + d.y * t}, params_.step);
    if (n < 0) return false;
    y = nodes_[static_cast<size_t>(n)].y;
  }
  // Keeps a line that ends on the floor beneath a table from counting as reaching its top.
  return std::fabs(y - b.y) <= params_.step;
}

void NavGrid::Dijkstra(int start, bool reverse, std::vector<float>& cost, std::vector<int>* parent,
                       const NavGoal* goal, uint64_t seed, int* reached) const {
  cost.assign(nodes_.size(), kInf);
  if (parent) parent->assign(nodes_.size(), -1);
  if (start < 0) return;
  using Item = std::pair<float, int>;  // priority, node
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  auto heuristic = [&](int n) {
    if (!goal) return 0.0f;
    const Vec3 p = NodePosition(n);
    return std::max(0.0f, std::hypot(p.x - goal->point.x, p.z - goal->point.z) - goal->reach);
  };
  auto isGoal = [&](int n) {
    const Vec3 p = NodePosition(n);
    return p.y >= goal->minY && p.y <= goal->maxY &&
           std::hypot(p.x - goal->point.x, p.z - goal->point.z) <= goal->reach;
  };
  cost[static_cast<size_t>(start)] = 0;
  open.push({heuristic(start), start});
  while (!open.empty()) {
    const auto [f, n] = open.top();
    open.pop();
    const float g = cost[static_cast<size_t>(n)];
    if (f > g + heuristic(n) + 1e-5f) continue;  // a stale entry
    if (goal && isGoal(n)) {
      *reached = n;
      return;
    }
    ForEachLink(n, reverse, [&, n = n](int to, float linkCost, NavLink) {
      const float step = linkCost * (1.0f + 0.05f * Jitter(seed, to));
      const float ng = g + step;
      if (ng < cost[static_cast<size_t>(to)]) {
        cost[static_cast<size_t>(to)] = ng;
        if (parent) (*parent)[static_cast<size_t>(to)] = n;
        open.push({ng + heuristic(to), to});
      }
    });
  }
}

std::vector<float> NavGrid::CostsFrom(Vec3 from, bool reverse) const {
  std::vector<float> cost;
  Dijkstra(NodeNear(from), reverse, cost, nullptr, nullptr, 0, nullptr);
  return cost;
}

bool NavGrid::FindPath(Vec3 from, const NavGoal& goal, std::vector<NavWaypoint>& out, uint64_t seed) const {
  out.clear();
  const int start = NodeNear(from);
  if (start < 0) return false;
  std::vector<float> cost;
  std::vector<int> parent;
  int reached = -1;
  Dijkstra(start, false, cost, &parent, &goal, seed, &reached);
  if (reached < 0) {
    // No node within reach (the grid is coarser than the gap): the nearest
    // reachable one on the right surface will do when it is close.
    float best = goal.reach + 0.35f;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (!(cost[i] < kInf)) continue;
      const Vec3 q = NodePosition(static_cast<int>(i));
      const float d = std::hypot(q.x - goal.point.x, q.z - goal.point.z);
      if (q.y >= goal.minY && q.y <= goal.maxY && d < best) best = d, reached = static_cast<int>(i);
    }
    if (reached < 0) return false;
  }
  std::vector<int> chain;
  for (int n = reached; n >= 0; n = parent[static_cast<size_t>(n)]) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  auto kindOf = [&](int a, int b) {
    // The first link from a to b, as the search took it.
    std::optional<NavLink> kind;
    ForEachLink(a, false, [&](int to, float, NavLink k) {
      if (to == b && !kind) kind = k;
    });
    return kind.value_or(NavLink::Walk);
  };
  out.push_back({NodePosition(chain[0]), NavLink::Walk});
  // Straight walks merged: from each kept point, on to the furthest node of
  // the walk that a straight line still reaches.
  size_t i = 0;
  while (i + 1 < chain.size()) {
    if (kindOf(chain[i], chain[i + 1]) != NavLink::Walk) {
      out.push_back({NodePosition(chain[i + 1]), kindOf(chain[i], chain[i + 1])});
      ++i;
      continue;
    }
    size_t j = i + 1;
    const Vec3 anchor = NodePosition(chain[i]);
    while (j + 1 < chain.size() && kindOf(chain[j], chain[j + 1]) == NavLink::Walk &&
           LineWalkable(anchor, NodePosition(chain[j + 1])))
      ++j;
    out.push_back({NodePosition(chain[j]), NavLink::Walk});
    i = j;
  }
  return true;
}

}  // namespace hc
