#pragma once

namespace velmo {

// The y of a cubic Bézier easing curve from (0,0) to (1,1) with control
// points (x1,y1) and (x2,y2), at x = t.
double cubicBezierEasing(double x1, double y1, double x2, double y2, double t);

inline double easeOut(double t) { return cubicBezierEasing(0.0, 0.0, 0.58, 1.0, t); }
inline double easeOutCubic(double t) { return cubicBezierEasing(0.215, 0.61, 0.355, 1.0, t); }

}  // namespace velmo
