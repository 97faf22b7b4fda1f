#pragma once
// A smooth curve through a list of points (uniform Catmull-Rom), walked by
// distance: a follower at constant speed covers equal lengths in equal times
// however unevenly the points are spaced. Open curves start at the first point
// and end at the last; closed ones run on from the last back to the first.
#include <vector>

#include "platform/core/MathTypes.h"

namespace hc {

class CatmullRomCurve {
 public:
  CatmullRomCurve() = default;
  CatmullRomCurve(std::vector<Vec3> points, bool closed);

  const std::vector<Vec3>& Points() const { return points_; }
  bool Closed() const { return closed_; }
  bool Empty() const { return points_.empty(); }
  float Length() const { return lengths_.empty() ? 0 : lengths_.back(); }  // metres

  // Segment i runs from point i to point i+1 (wrapping when closed); t in [0, 1].
  Vec3 Evaluate(int segment, float t) const;
  // The point `distance` metres along the curve, clamped to its ends.
  Vec3 PointAt(float distance) const;
  // Unit direction of travel there (zero for a curve without length).
  Vec3 TangentAt(float distance) const;

 private:
  // Segment and parameter at an arc length, from the sampled table.
  void Locate(float distance, int& segment, float& t) const;
  int SegmentCount() const;

  static constexpr int kSamplesPerSegment = 16;
  std::vector<Vec3> points_;
  bool closed_ = false;
  std::vector<float> lengths_;  // cumulative arc length at each sample, from 0
};

}  // namespace hc
