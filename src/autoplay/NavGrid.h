#pragma once
// Where the cat can go: a grid of floor cells baked from the house's static
// solids, with the surfaces in each column the cat's body fits on, walk links
// between neighbours, jump links up onto furniture and over low rims, and drop
// links down from it; A* on it. Pure geometry: it knows boxes, not scenes, so
// a handful of boxes is a whole test fixture.
//
// A surface counts when the cat's body (a `radius` round its centre, `height`
// tall) fits above it without touching any solid; the clearance is checked
// over the whole disc, so a gap narrower than the cat has no nodes in it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"

namespace hc {

// A static solid in world space: a box about `center`, turned by `rotation`.
struct NavBox {
  Vec3 center{0};
  Vec3 halfExtents{0.5f};  // metres
  Quat rotation{1, 0, 0, 0};
};

struct NavParams {
  float cell = 0.1f;       // metres a cell side
  float radius = 0.17f;    // metres of free space the cat needs round its centre
  float height = 0.3f;     // metres of free space it needs above a surface
  float step = 0.1f;       // a rise it walks up without a jump
  float jumpUp = 0.58f;    // the highest surface, and the highest rim in between, a jump clears
  float dropDown = 1.3f;   // the deepest drop taken on purpose
  float jumpReach = 0.9f;  // metres across a jump or a drop at most
  float jumpCost = 1.2f;   // what a jump costs on top of its length, in metres of walking
  Vec2 min{-9, -13};       // the baked area: x, z
  Vec2 max{9, 7};
};

enum class NavLink : uint8_t { Walk, Jump, Drop };

// One point of a path and how it is reached from the point before.
struct NavWaypoint {
  Vec3 point{0};
  NavLink link = NavLink::Walk;
};

// Which nodes end a search: within `reach` metres of `point` across the
// floor plane, on a surface between `minY` and `maxY`.
struct NavGoal {
  Vec3 point{0};
  float reach = 0.3f;
  float minY = -1e9f, maxY = 1e9f;
};

class NavGrid {
 public:
  void Bake(const std::vector<NavBox>& solids, const NavParams& params = {});
  const NavParams& Params() const { return params_; }

  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  Vec3 NodePosition(int node) const;
  // The node the cat at `p` stands on (the highest surface at or below its
  // feet in that cell), else the nearest within `search` metres; -1 when none.
  int NodeNear(Vec3 p, float search = 0.6f) const;
  // A node at the cell of `p` within `tolerance` of its height; -1 when none.
  int NodeAt(Vec3 p, float tolerance) const;
  // Whether the cat walks the straight line from `a` to `b` on surfaces no
  // more than a step apart, every sample a node.
  bool LineWalkable(Vec3 a, Vec3 b) const;
  // Whether no solid between heights `lo` and `hi` stands on the straight
  // line from `a` to `b` (floor plane): nothing in between, walkable or not.
  bool SegmentClear(Vec3 a, Vec3 b, float lo, float hi) const;
  // Whether a solid that hangs above the floor (its underside between `lo`
  // and `hi`, such as a bench's seat) stands over the straight line from
  // `a` to `b`: walls, which rise from the floor, do not count.
  bool SegmentUnder(Vec3 a, Vec3 b, float lo, float hi) const;
  // The highest surface in the cell of (x, z) at or below `y`, walkable or not.
  bool SurfaceBelow(float x, float z, float y, float& top) const;

  // The cheapest path from `from` to any goal node, first waypoint the start
  // node, straight walks merged. `seed` breaks ties between equal paths. False
  // when no goal node is reachable.
  bool FindPath(Vec3 from, const NavGoal& goal, std::vector<NavWaypoint>& out, uint64_t seed = 0) const;
  // Cost in metres of walking from `from` to every node (`reverse`: from every
  // node to `from`); infinity where unreachable.
  std::vector<float> CostsFrom(Vec3 from, bool reverse = false) const;
  int LinkCount() const;
  // The heap the baked grid holds, in bytes.
  size_t Bytes() const;

 private:
  struct Node {
    int cell;
    float y;
  };
  // A jump or a drop: `to` the node it lands on (reversed: the node it
  // leaves). Walks are not stored: a node's neighbour mask says which of the
  // eight cells round it it walks to, and the node there is found again.
  struct Leap {
    uint32_t to : 30;
    uint32_t kind : 2;  // a NavLink
    float cost;
  };
  struct Span {
    float lo, hi;
  };
  int CellOf(float x, float z) const;
  Vec2 CellCenter(int cell) const;
  std::span<const Span> Column(int cell) const;
  // The node in `cell` within `tolerance` of height `y`, the lowest first; -1 when none.
  int NodeIn(int cell, float y, float tolerance) const;
  // The node a walk from `node` towards neighbour `k` (of the eight) reaches.
  int WalkTo(int node, int k) const;
  // Calls `visit(to, cost, kind)` for each link out of `node` (`reverse`:
  // into it, `to` the node it comes from), walks first in neighbour order.
  template <class Visit>
  void ForEachLink(int node, bool reverse, Visit&& visit) const;
  bool LineWalkableRaw(int a, int b) const;
  // Whether a solid column along the line from `a` to `b` (samples half a
  // cell apart) has a span `meets` accepts; off the grid counts as one.
  bool AnySpanAlong(Vec3 a, Vec3 b, const std::function<bool(const Span&)>& meets) const;
  void Dijkstra(int start, bool reverse, std::vector<float>& cost, std::vector<int>* parent, const NavGoal* goal,
                uint64_t seed, int* reached) const;

  NavParams params_;
  int nx_ = 0, nz_ = 0;
  // Per cell, in one array each: the solids in its column (merged, low to
  // high) from spanStart_[cell], its nodes (low to high) from cellFirst_[cell].
  std::vector<Span> spans_;
  std::vector<uint32_t> spanStart_;
  std::vector<Node> nodes_;
  std::vector<int> cellFirst_;
  std::vector<uint8_t> walks_;           // per node: bit k, a walk to neighbour k
  std::vector<int> leapStart_;           // per node: first jump or drop in leaps_ (one past: next node's)
  std::vector<Leap> leaps_;
  std::vector<int> reverseStart_;
  std::vector<Leap> reverseLeaps_;       // per node: the jumps and drops that arrive
};

}  // namespace hc
