/*
 * The constructor walks the curve in even parameter steps and stores the running sum of the
 * straight chords between samples; distance queries then read that table. PointAt has Locate turn
 * a distance into a segment and parameter and passes them to Evaluate, while TangentAt subtracts
 * two PointAt results. With fewer than two points the table stays empty, and both return before
 * Locate, which needs at least two entries.
 */
#include "platform/core/Math.h"
#include "platform/paths/CatmullRomCurve.h"

#include <algorithm>

namespace hc {

// The test reads points_, which is initialised first, because points has been moved from by then.
// Two points or fewer stay open even if closed is asked for.
CatmullRomCurve::CatmullRomCurve(std::vector<Vec3> points, bool closed)
    : points_(std::move(points)), closed_(closed && points_.size() > 2) {
  int segments = SegmentCount();
  if (segments == 0) return;
  lengths_.reserve(segments * kSamplesPerSegment + 1);
  lengths_.push_back(0);
  Vec3 prev = Evaluate(0, 0);
  for (int s = 0; s < segments; ++s)
    for (int i = 1; i <= kSamplesPerSegment; ++i) {
      Vec3 p = Evaluate(s, static_cast<float>(i) / kSamplesPerSegment);
      lengths_.push_back(lengths_.back() + glm::length(p - prev));
      prev = p;
    }
}

int CatmullRomCurve::SegmentCount() const {
  int n = static_cast<int>(points_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

Vec3 CatmullRomCurve::Evaluate(int segment, float t) const {
  int n = static_cast<int>(points_.size());
  if (n == 0) return Vec3(0);
  if (n == 1) return points_[0];
  // Open ends repeat their end point, so the curve starts and stops there.
  auto at = [&](int i) {
    if (closed_) return points_[((i % n) + n) % n];
    return points_[std::clamp(i, 0, n - 1)];
  };
  Vec3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void CatmullRomCurve::Locate(float distance, int& segment, float& t) const {
  distance = std::clamp(distance, 0.0f, Length());
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
  // At the full length upper_bound returns the end; the clamp then picks the last interval, with
  // within at 1.
  size_t i = std::clamp<size_t>(static_cast<size_t>(it - lengths_.begin()), 1, lengths_.size() - 1);
  float a = lengths_[i - 1], b = lengths_[i];
  float within = b > a ? (distance - a) / (b - a) : 0;
  float sample = static_cast<float>(i - 1) + within;
  // With two segments, sample 24 gives segment 1 and t 0.5. Sample 32 would give segment 2, so it
  // is capped to 1 and t becomes 1.
  segment = std::min(static_cast<int>(sample / kSamplesPerSegment), SegmentCount() - 1);
  t = std::clamp(sample / kSamplesPerSegment - static_cast<float>(segment), 0.0f, 1.0f);
}

Vec3 CatmullRomCurve::PointAt(float distance) const {
  if (lengths_.empty()) return points_.empty() ? Vec3(0) : points_[0];
  int s;
  float t;
  Locate(distance, s, t);
  return Evaluate(s, t);
}

Vec3 CatmullRomCurve::TangentAt(float distance) const {
  if (lengths_.empty() || Length() <= 0) return Vec3(0);
  // A short chord around the point: robust at joints and at the ends.
  float h = std::min(0.05f, Length() * 0.01f);
  float a = std::max(0.0f, distance - h), b = std::min(Length(), distance + h);
  Vec3 d = PointAt(b) - PointAt(a);
  float len = glm::length(d);
  return len > 1e-6f ? d / len : Vec3(0);
}

}  // namespace hc
