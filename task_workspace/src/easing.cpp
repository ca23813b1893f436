#include "velmo/task_workspace/easing.h"

#include <algorithm>

namespace velmo {

double cubicBezierEasing(double x1, double y1, double x2, double y2, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (t == 0 || t == 1) return t;
  auto coordinate = [](double a, double b, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
  };
  // x grows with the parameter on these curves, so bisection finds it.
  double low = 0, high = 1, s = t;
  for (int i = 0; i < 50; ++i) {
    s = (low + high) / 2;
    if (coordinate(x1, x2, s) < t) {
      low = s;
    } else {
      high = s;
    }
  }
  return coordinate(y1, y2, s);
}

}  // namespace velmo
