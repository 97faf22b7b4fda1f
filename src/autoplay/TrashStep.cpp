// The trash kind of the autopilot's table (TaskSteps.h): pieces pushed, a short push
// at a time, down the walking cost into the garbage area.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "autoplay/TaskSteps.h"
#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "tasks/BrokenThings.h"

namespace hc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A piece's centre this far outside the area still touches it.
constexpr float kTouch = 0.1f;

// The push plan for the piece being pushed, and the area it goes to.
struct TrashMemory : TaskMemory {
  Vec3 areaC{0}, areaH{0};    // the garbage area's box
  bool edgeCounted = false;   // every piece touching the area counts
  std::vector<float> toArea;  // walking cost from each node to the garbage area
  Vec3 pushDir{0};
  bool pushing = false;       // lined up behind the piece and walking through it
  uint64_t pushPiece = 0;     // the piece the push memory below belongs to
  struct Ban {
    Vec3 dir;                 // a way the piece would not go, or a stand the cat did not reach
    double left;              // seconds it stays barred
  };
  std::vector<Ban> bans;
  Vec3 pushFrom{0};           // the piece where the current push began
  Vec3 planFrom{0};           // the piece where the push's way was chosen
  double approach = 0;        // seconds on the way to the chosen stand
  float bestValue = kInf;     // the piece's lowest cost to the area so far
  double sinceGain = 0;       // seconds since it last came 0.2 m nearer
  int duds = 0;               // pushes in a row that did not budge it
  Vec3 piecePrev{0};          // the piece a frame ago, for its speed
  bool piecePrevOk = false;
  double pieceSeen = 0;       // game time it was last looked at
  Vec3 pieceVel{0};
  double waited = 0;          // seconds waited for the piece to come to rest
  bool choose = true;         // a fresh way wanted
  double pushTimer = 0;

  void LetBe() override { pushing = false; }
  std::string Trace() const override { return pushing ? " pushing" : ""; }

  bool InArea(Vec3 o) const {
    // Well inside, so that the next piece pushed in does not knock it out.
    const float margin = edgeCounted ? -kTouch : 0.15f;
    return std::fabs(o.x - areaC.x) < areaH.x - margin && std::fabs(o.z - areaC.z) < areaH.z - margin;
  }
};

// The grid node on the ring of radius `r` round `q` (sixteen ways round)
// that the cat reaches from `q` with no solid between, the cheapest on
// `cost`; -1 when none is reachable. `way` gets the direction it lies in.
int CheapestOnRing(const NavGrid& grid, const std::vector<float>& cost, Vec3 q, float r, Vec3* way = nullptr) {
  int best = -1;
  float lowest = kInf;
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * 0.39269908f;
    const Vec3 u{std::cos(a), 0, std::sin(a)};
    const Vec3 at{q.x + r * u.x, 0, q.z + r * u.z};
    const int m = grid.NodeAt(at, 0.1f);
    if (m < 0 || !grid.SegmentClear(q, at, 0.04f, 0.3f)) continue;
    if (const float c = cost[static_cast<size_t>(m)]; c < lowest) {
      lowest = c;
      best = m;
      if (way) *way = u;
    }
  }
  return best;
}

}  // namespace

std::string LookAtGarbageArea(Pilot& s) {
  TrashMemory& m = s.Memory<TrashMemory>();
  SceneObject* area = Engine::Current().FindWithTag("garbgeArea");
  if (!BoxOf(area, m.areaC, m.areaH)) return "no garbage area";
  // A piece on the area's edge (hard against the bathroom wall, say) counts
  // as soon as it touches the area; the game's count tells whether the
  // pieces on it all count, and then those on the edge are done too.
  int onArea = 0;
  for (SceneObject* o : Tagged("trash"))
    if (std::fabs(o->Position().x - m.areaC.x) < m.areaH.x + kTouch &&
        std::fabs(o->Position().z - m.areaC.z) < m.areaH.z + kTouch)
      ++onArea;
  m.edgeCounted = onArea > 0 && BrokenThings::Counted() >= onArea;
  return {};
}

bool TrashInArea(Pilot& s, const SceneObject& o) { return s.Memory<TrashMemory>().InArea(o.Position()); }

// --- trash: pushed down the walking cost to the garbage area -------------------------
// Each push goes the way that takes the piece furthest down the cost map
// from the area, from a side the cat can stand on: a piece against a wall or
// a bench goes along it first.
void StepTrash(Turn& turn) {
  Pilot& s = turn.s;
  TrashMemory& m = s.Memory<TrashMemory>();
  AnimalController& cat = turn.cat;
  InputSystem& input = turn.input;
  const float dt = turn.dt;
  const Vec3 p = turn.p, o = turn.o;
  SceneObject* t = turn.t;
  const std::string& name = turn.name;
  if (m.toArea.empty()) m.toArea = s.grid.CostsFrom(Vec3(m.areaC.x, 0, m.areaC.z));
  // A place the cat cannot stand on (hard against a wall or furniture)
  // costs dearly: a piece pushed there is one the cat cannot get behind.
  auto value = [&](Vec3 q) {
    // Under something low (a seat, a shelf), or part way, the cat never
    // gets behind it.
    // A wall beside it is no roof: a piece may go along the wall.
    if (s.grid.SegmentUnder(q - Vec3(0.25f, 0, 0), q + Vec3(0.25f, 0, 0), 0.06f, 0.45f) ||
        s.grid.SegmentUnder(q - Vec3(0, 0, 0.25f), q + Vec3(0, 0, 0.25f), 0.06f, 0.45f))
      return kInf;
    // Walls on two sides are a corner, which no push leads out of.
    if (!s.grid.SegmentClear(q - Vec3(0.25f, 0, 0), q + Vec3(0.25f, 0, 0), 0.06f, 0.45f) &&
        !s.grid.SegmentClear(q - Vec3(0, 0, 0.25f), q + Vec3(0, 0, 0.25f), 0.06f, 0.45f))
      return kInf;
    // The walk's cost at the nearest place the cat stands on the piece's
    // own side of any wall: the nearest by the grid alone may lie across
    // the bathroom wall, where the area is near, and draw a piece along
    // the wrong side of it into the corner.
    int n = s.grid.NodeNear(Vec3(q.x, 0, q.z), 0.5f);
    if (n >= 0 && !s.grid.SegmentClear(q, s.grid.NodePosition(n), 0.04f, 0.3f)) {
      n = -1;
      for (float r = 0.1f; r < 0.55f && n < 0; r += 0.1f) n = CheapestOnRing(s.grid, m.toArea, q, r);
    }
    if (n < 0 || !(m.toArea[static_cast<size_t>(n)] < kInf)) return kInf;
    // Close by something low is close to losing the piece under it: a
    // light piece slides on a little past where it is aimed (under a low
    // shelf, say), so such places cost more.
    float risk = 0;
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.7853982f;
      if (s.grid.SegmentUnder(q, q + Vec3(std::cos(a), 0, std::sin(a)) * 0.45f, 0.06f, 0.45f)) risk += 0.5f;
    }
    return m.toArea[static_cast<size_t>(n)] + 4.0f * Flat(q, s.grid.NodePosition(n)) + risk;
  };
  // Whether a piece at `q` can still be pushed on down from a side the cat
  // stands on with nothing in between: a corner (behind the open front door,
  // under the shoe bench, against the wall between two doors) is a dead end.
  auto pushable = [&](Vec3 q) {
    if (m.InArea(q)) return true;
    const float here = value(q);
    for (int k = 0; k < 16; ++k) {
      const float ang = static_cast<float>(k) * 0.39269908f;
      const Vec3 d{std::cos(ang), 0, std::sin(ang)};
      const Vec3 stand = q - d * 0.45f;
      if (s.grid.NodeAt(Vec3(stand.x, 0, stand.z), 0.1f) < 0) continue;
      if (!s.grid.SegmentClear(stand, q, 0.04f, 0.3f)) continue;
      if (value(q + d * 0.4f) < here - 0.05f) return true;
    }
    return false;
  };
  // The push memory (ways barred, the best cost reached) is one piece's.
  if (m.pushPiece != HandleKey(t)) {
    m.pushPiece = HandleKey(t);
    m.piecePrevOk = false;
    m.bans.clear();
    m.bestValue = kInf;
    m.sinceGain = 0;
    m.duds = 0;
    m.pushDir = Vec3(0);
    m.pushing = false;
    m.choose = true;
  }
  for (auto& b : m.bans) b.left -= dt;
  std::erase_if(m.bans, [](const TrashMemory::Ban& b) { return b.left <= 0; });
  auto bar = [&](double seconds) {
    if (glm::length(m.pushDir) > 0.5f) m.bans.push_back({m.pushDir, seconds});
    m.pushing = false;
    m.choose = true;
    m.duds = 0;
  };
  m.pushTimer += dt;
  // No headway on the piece: a piece that comes no nearer the area for
  // eight seconds (caught on a jamb, rocking against a leg) is pushed
  // another way, even one that loses ground for now.
  const float now = value(o);
  m.sinceGain += dt;
  if (now < m.bestValue - 0.2f) m.bestValue = now, m.sinceGain = 0;
  if (m.sinceGain > 8.0) {
    bar(8.0);
    m.bestValue = now;
    m.sinceGain = 0;
  }
  // A stand the cat has not reached in six seconds is one it cannot reach
  // (behind the piece, against a leg): another way.
  if (!m.pushing) m.approach += dt;
  if (!m.pushing && m.approach > 6.0) bar(8.0);
  const Vec3 side{-m.pushDir.z, 0, m.pushDir.x};
  const Vec3 rel{p.x - o.x, 0, p.z - o.z};
  const float along = glm::dot(rel, m.pushDir), across = glm::dot(rel, side);
  // A push is short: it ends once the piece has gone 0.35 m, so a light
  // piece is not sent sliding on past where the plan aimed it (into the
  // slot behind the shoe bench, say).
  if (m.pushing &&
      (Flat(o, m.pushFrom) > 0.35f || m.pushTimer > 0.8 || along > -0.05f || std::fabs(across) > 0.2f)) {
    m.pushing = false;
    m.choose = true;
    // Two pushes in a row that did not budge it: that way is jammed.
    m.duds = Flat(o, m.pushFrom) < 0.05f ? m.duds + 1 : 0;
    if (m.duds >= 2) bar(5.0);
  }
  // Where a push sends the piece: along the line until it reaches the
  // area, meets a solid (it stops there) or slides its full run; false when
  // it passes a place no push takes it on from, or stops at one.
  // `glancing`: the run of a push that went off true (a box pushed on its
  // corner veers by as much as a sixteenth of a turn), where a solid met
  // at once only stops the piece where it lies.
  auto travelOk = [&](Vec3 d, bool glancing) {
    Vec3 last = o;
    for (float r = 0.2f; r < 1.25f; r += 0.2f) {
      const Vec3 q = o + d * r;
      if (m.InArea(q)) return true;
      if (!s.grid.SegmentClear(last, q + d * 0.1f, 0.03f, 0.2f)) return (glancing || r > 0.3f) && pushable(last);
      if (!(value(q) < kInf)) return false;
      last = q;
    }
    return pushable(last);
  };
  // A light piece slides on after a push: the next push is planned from
  // where it comes to rest, so the cat waits (off it) while it still moves.
  // (Seen last frame, or its speed starts afresh: a coin's detour between.)
  const bool seenLast = m.piecePrevOk && s.time - m.pieceSeen < 1.5 * dt;
  m.pieceVel = seenLast && dt > 0 ? m.pieceVel * 0.7f + (o - m.piecePrev) / dt * 0.3f : Vec3(0);
  m.piecePrev = o;
  m.piecePrevOk = true;
  m.pieceSeen = s.time;
  // (A piece that never settles, rocking on a rim, is not waited for long.)
  const bool sliding = glm::length(Vec3(m.pieceVel.x, 0, m.pieceVel.z)) > 0.2f;
  if (!m.pushing && sliding && Flat(p, o) < 1.0f && m.waited < 1.5) {
    m.waited += dt;
    SetStick(input, 0, 0);
    return;
  }
  if (!sliding) m.waited = 0;
  if (!m.pushing && (m.choose || glm::length(m.pushDir) < 0.5f || Flat(o, m.planFrom) > 0.25f)) {
    m.choose = false;
    m.planFrom = o;
    m.approach = 0;
    m.pushTimer = 0;
    float best = kInf;
    // Failing a push that gains, the usable side nearest the way to the area:
    // never a stand behind a wall (the bathroom's, for a piece along it).
    // The way the walk to the area goes from here, not the crow's: from
    // the bathroom that is out through its door, not at its wall.
    Vec3 toC = glm::normalize(Vec3(m.areaC.x - o.x, 0, m.areaC.z - o.z) + Vec3(1e-4f, 0, 0));
    CheapestOnRing(s.grid, m.toArea, o, 0.5f, &toC);
    Vec3 fallback = toC;
    float fallbackDot = -2;
    const Vec3 was = m.pushDir;
    for (int k = 0; k < 16; ++k) {
      const float ang = static_cast<float>(k) * 0.39269908f;
      const Vec3 d{std::cos(ang), 0, std::sin(ang)};
      const Vec3 stand = o - d * 0.45f;
      if (s.grid.NodeAt(Vec3(stand.x, 0, stand.z), 0.1f) < 0) continue;
      if (!s.grid.SegmentClear(stand, o, 0.04f, 0.3f)) continue;  // a wall between: the other side
      if (std::any_of(m.bans.begin(), m.bans.end(), [&](const TrashMemory::Ban& b) { return glm::dot(d, b.dir) > 0.7f; }))
        continue;
      // On the piece's side of the wall: a stand the walk reaches only the
      // long way round (outside the front door, through the bathroom) is
      // behind a wall the grid's thin line may have slipped past.
      if (const int ns = s.grid.NodeAt(Vec3(stand.x, 0, stand.z), 0.1f), no = s.grid.NodeNear(Vec3(o.x, 0, o.z), 0.5f);
          no >= 0 && std::fabs(m.toArea[static_cast<size_t>(ns)] - m.toArea[static_cast<size_t>(no)]) > 1.2f)
        continue;
      if (glm::dot(d, toC) > fallbackDot) fallbackDot = glm::dot(d, toC), fallback = d;
      const Vec3 to = o + d * 0.4f;
      float v = value(to) + (glm::dot(d, was) > 0.9f ? -0.05f : 0.0f);
      // A push carries the piece on past where it is aimed: the whole run
      // must stay clear of dead ends.
      if (v < best && !travelOk(d, false)) v += 50;
      // Pushes veer: a run just off true that ends in a dead end costs too.
      if (v < best) {
        for (const float turn : {-0.3927f, 0.3927f}) {
          const float c = std::cos(turn), sn = std::sin(turn);
          if (!travelOk(Vec3(d.x * c - d.z * sn, 0, d.x * sn + d.z * c), true)) v += 3.0f;
        }
      }
      if (v < best) best = v, m.pushDir = d;
    }
    if (!(best < now + 0.2f)) m.pushDir = fallback;
  }
  const Vec3 stand = o - m.pushDir * 0.45f;
  if (!m.pushing) {
    if (Flat(p, stand) < 0.2f) {
      m.pushing = true;
      m.pushTimer = 0;
      m.pushFrom = o;
    } else {
      // Round the piece, not through it: a ball knocked on the way rolls off
      // where it will.
      Vec3 via = stand;
      const Vec3 ab{stand.x - p.x, 0, stand.z - p.z};
      const float len = std::max(glm::length(ab), 1e-3f);
      const float u = std::clamp(glm::dot(Vec3(o.x - p.x, 0, o.z - p.z), ab) / (len * len), 0.0f, 1.0f);
      const Vec3 closest{p.x + ab.x * u, 0, p.z + ab.z * u};
      if (Flat(closest, o) < 0.4f && u > 0.05f && u < 0.95f) {
        const Vec3 n{-ab.z / len, 0, ab.x / len};
        const Vec3 a1 = o + n * 0.6f, a2 = o - n * 0.6f;
        // A way round on the piece's own side of a wall: a piece against the
        // bathroom wall is not gone round through the bathroom.
        auto round = [&](Vec3 a) {
          return s.grid.NodeAt(Vec3(a.x, 0, a.z), 0.1f) >= 0 && s.grid.SegmentClear(o, a, 0.04f, 0.3f);
        };
        const bool ok1 = round(a1), ok2 = round(a2);
        const bool first = ok1 && (!ok2 || Flat(p, a1) <= Flat(p, a2));
        if (ok1 || ok2) via = first ? a1 : a2;
      }
      NavGoal g{Vec3(via.x, 0, via.z), 0.15f, -0.2f, 0.2f};
      const auto st = s.mover.Step(cat, g, dt, 1.0);
      if (st == Mover::Status::Arrived && Flat(p, stand) < 0.25f) m.pushing = true, m.pushTimer = 0, m.pushFrom = o;
      else if (st != Mover::Status::Arrived) turn.NoteFail(st, name);
      return;
    }
  }
  const Vec3 aim = o + m.pushDir * 0.5f;
  SteerTowards(input, p, aim.x, aim.z, 0.55f * std::clamp(Flat(o, m.areaC) / 1.2f, 0.5f, 1.0f), false);
  if (s.onTarget > 40) turn.NoteFail(Mover::Status::Stuck, name + " (pushed for 40 s)");
}

}  // namespace hc
